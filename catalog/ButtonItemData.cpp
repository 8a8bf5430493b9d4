/*
 * Keeps the selection mark and a single listener slot made of an owner and two callbacks.
 * SetSelected reports through the slot, while moving, destroying or a new owner's Listen empties
 * it through LetListenerGo, which tells the old listener.
 */
#include "catalog/ButtonItemData.h"

namespace pennywhim {

ButtonItemData::ButtonItemData(ButtonItemData&& other) noexcept
    : iIndex(other.iIndex),
      sButtonImage(std::move(other.sButtonImage)),
      bSelected(other.bSelected) {
  other.LetListenerGo();
}

ButtonItemData& ButtonItemData::operator=(ButtonItemData&& other) noexcept {
  if (this == &other) return *this;
  LetListenerGo();
  iIndex = other.iIndex;
  sButtonImage = std::move(other.sButtonImage);
  bSelected = other.bSelected;
  other.LetListenerGo();
  return *this;
}

ButtonItemData::~ButtonItemData() { LetListenerGo(); }

void ButtonItemData::LetListenerGo() {
  // The slot is emptied before the callback runs, so a listener that calls back in finds no owner
  // left.
  Gone gone = std::move(gone_);
  listener_owner_ = nullptr;
  selectedChanged = nullptr;
  gone_ = nullptr;
  if (gone) gone();
}

void ButtonItemData::SetSelected(bool selected) {
  if (bSelected == selected) return;
  bSelected = selected;
  if (selectedChanged) selectedChanged(bSelected);
}

void ButtonItemData::Listen(const void* owner, SelectedChanged changed, Gone gone) {
  if (listener_owner_ && listener_owner_ != owner) LetListenerGo();
  listener_owner_ = owner;
  selectedChanged = std::move(changed);
  gone_ = std::move(gone);
}

void ButtonItemData::StopListening(const void* owner) {
  // An owner that was already displaced must not remove its successor's callbacks.
  if (listener_owner_ != owner) return;
  listener_owner_ = nullptr;
  selectedChanged = nullptr;
  gone_ = nullptr;
}

}  // namespace pennywhim
