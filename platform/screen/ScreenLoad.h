#pragma once
// A screen loading in the background. Progress counts real work (the templates, each resource,
// building the tree) up to 0.9; there it holds until activation is allowed, and the swap happens
// at the end of that frame (progress 1, done).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Node.h"

namespace pw {

class ScreenLoad {
 public:
  explicit ScreenLoad(std::string screen) : screen_(std::move(screen)) {}

  const std::string& screen() const { return screen_; }
  float progress() const { return progress_; }
  bool done() const { return done_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  bool allow_activation = false;

 private:
  friend class ScreenManager;
  enum class Stage { Templates, Resources, Build, Waiting, Finished };

  std::string screen_;
  Stage stage_ = Stage::Templates;
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
  std::vector<std::string> sprites_;
  std::size_t next_sprite_ = 0;
  std::vector<std::shared_ptr<const void>> held_;  // what was loaded, kept until the swap
  std::unique_ptr<Node> built_;
};

}  // namespace pw
