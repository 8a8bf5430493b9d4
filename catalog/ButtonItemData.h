#pragma once
// The data behind one picker button. The selection mark lives here, not on the cell, so a mark
// survives the list view recycling its rows; the cell showing the data listens for changes.

#include <cstdint>
#include <functional>
#include <string>

namespace pennywhim {

class ButtonItemData {
 public:
  using SelectedChanged = std::function<void(bool selected)>;
  using Gone = std::function<void()>;

  ButtonItemData(std::int32_t index, std::string buttonImage)
      : iIndex(index), sButtonImage(std::move(buttonImage)) {}
  // A cell holds the address of the data it shows, so data that moves or dies tells its
  // listener to let go; the listener does not follow the move.
  ButtonItemData(ButtonItemData&& other) noexcept;
  ButtonItemData& operator=(ButtonItemData&& other) noexcept;
  ButtonItemData(const ButtonItemData&) = delete;
  ButtonItemData& operator=(const ButtonItemData&) = delete;
  ~ButtonItemData();

  std::int32_t iIndex;
  std::string sButtonImage;

  bool Selected() const { return bSelected; }
  // Notifies the listening cell only when the value changes.
  void SetSelected(bool selected);

  // One listener at a time: the cell currently showing this data. Listening again with the same
  // owner replaces the callbacks instead of adding a second one. `gone` runs when this data is
  // destroyed or moved from while still listened to.
  void Listen(const void* owner, SelectedChanged changed, Gone gone = {});
  void StopListening(const void* owner);
  bool HasListener() const { return listener_owner_ != nullptr; }
  bool IsListenedToBy(const void* owner) const { return owner && listener_owner_ == owner; }

 private:
  void LetListenerGo();

  bool bSelected = false;
  const void* listener_owner_ = nullptr;
  SelectedChanged selectedChanged;
  Gone gone_;
};

}  // namespace pennywhim
