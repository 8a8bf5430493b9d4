#pragma once
// A headless screen holding one slot strip on the engine's scroll view, over the cooked slot
// templates, with a record store in the harness's data directory and handlers that log what
// they are called with.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/harness/Harness.h"
#include "platform/storage/Storage.h"
#include "platform/widgets/ScrollView.h"
#include "records/RecordStore.h"
#include "records/SlotStrip.h"

namespace pennywhim::testing {

// A PNG picture of `width` x `height`, one flat colour from `seed`, as record text.
std::string PictureText(int width, int height, int seed, bool alpha = false);
SSaveData SceneWithPicture(std::string picture, std::string title);

struct Call {
  std::string handler;
  int index;
  std::string text;
  bool operator==(const Call&) const = default;
  friend void PrintTo(const Call& c, std::ostream* os) {
    *os << c.handler << "(" << c.index << (c.text.empty() ? "" : ", \"" + c.text + "\"") << ")";
  }
};

class StripFixture {
 public:
  // A scene list (vertical, spacing 350, fixed first child) or the avatar strip (horizontal).
  enum class Kind { kSceneList, kAvatarStrip, kSceneStrip, kFrameList };
  static const char* NameOf(Kind kind) {
    constexpr const char* kNames[] = {"SceneList", "AvatarStrip", "SceneStrip", "FrameList"};
    return kNames[static_cast<int>(kind)];
  }
  friend void PrintTo(Kind kind, std::ostream* os) { *os << NameOf(kind); }
  explicit StripFixture(Kind kind, SlotStripOptions options = {.decode_threads = 2});

  pw::Harness& harness() { return *harness_; }
  SlotStrip& strip() { return *strip_; }
  pw::ScrollView& scroll() { return *scroll_; }
  pw::Node& content() { return *content_; }
  pw::Storage& storage() { return *storage_; }
  RecordStore& store() { return *store_; }
  std::vector<Call> calls;

  // Writes `count` records (scene i titled "Scene i", or avatar i) with distinct pictures.
  void WriteRecords(int count);
  // The same with pictures like the app's: dolls of 600 x 1200, scenes with drawn thumbnails.
  void WriteDrawnRecords(int count);
  // Lists the store (its records are read in the background), and waits for every one.
  void List();
  void ListAndSettle();
  bool Settle(int max_frames = 600);
  // Puts the content `steps` slots toward older records (plus `extra` units) and runs a frame
  // so the scroll view reports it.
  void ScrollTo(int steps, float extra = 10);
  // Indexes whose slots show their thumbnails.
  std::vector<int> Shown() const;
  // A finger tap on a node.
  pw::Status Tap(const pw::Node& node);

 private:
  Kind kind_;
  std::unique_ptr<pw::Harness> harness_;
  std::unique_ptr<pw::Storage> storage_;
  std::unique_ptr<RecordStore> store_;
  pw::ScrollView* scroll_ = nullptr;
  pw::Node* content_ = nullptr;
  std::unique_ptr<SlotStrip> strip_;
};

}  // namespace pennywhim::testing
