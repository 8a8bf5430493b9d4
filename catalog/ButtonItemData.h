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

  ButtonItemData(std::int32_t index, std::string buttonImage)
      : iIndex(index), sButtonImage(std::move(buttonImage)) {}

  std::int32_t iIndex;
  std::string sButtonImage;

  bool Selected() const { return bSelected; }
  // Notifies the listening cell only when the value changes.
  void SetSelected(bool selected);

  // One listener at a time: the cell currently showing this data. Listening again with the same
  // owner replaces the callback instead of adding a second one.
  void Listen(const void* owner, SelectedChanged callback);
  void StopListening(const void* owner);
  bool HasListener() const { return listener_owner_ != nullptr; }

 private:
  bool bSelected = false;
  const void* listener_owner_ = nullptr;
  SelectedChanged selectedChanged;
};

}  // namespace pennywhim
