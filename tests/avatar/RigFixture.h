#pragma once
// The real rig template, built headless, for tests that read or dress its nodes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Node.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/harness/Harness.h"

namespace pennywhim::testing {

class RigFixture : public ::testing::Test {
 public:
  // Shows `code` of its category's art folder on the node, as dressing would.
  static void Wear(pw::Node& rig, const char* node, const std::string& code);
  static void TakeOff(pw::Node& rig, const char* node) {
    rig.FindInSubtree(node)->SetActive(false);
  }

 protected:
  void SetUp() override;

  // A fresh copy of "Prefab/GO_Avatar" under the test's root.
  pw::Node* BuildRig();
  std::unique_ptr<pw::Harness> h_;
  pw::Node* root_ = nullptr;
};

}  // namespace pennywhim::testing
