#include "catalog/ButtonItemData.h"

namespace pennywhim {

void ButtonItemData::SetSelected(bool selected) {
  if (bSelected == selected) return;
  bSelected = selected;
  if (selectedChanged) selectedChanged(bSelected);
}

void ButtonItemData::Listen(const void* owner, SelectedChanged callback) {
  listener_owner_ = owner;
  selectedChanged = std::move(callback);
}

void ButtonItemData::StopListening(const void* owner) {
  if (listener_owner_ != owner) return;
  listener_owner_ = nullptr;
  selectedChanged = nullptr;
}

}  // namespace pennywhim
