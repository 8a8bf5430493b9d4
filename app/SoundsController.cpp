/*
 * Plays a screen's effects by position: the first five audio components found on the node fill the
 * slots in order, so reordering them in a layout changes which sound an operation makes.
 */
#include "app/SoundsController.h"

#include "app/AudioSourceComponent.h"
#include "platform/core/Node.h"

namespace pennywhim {

void SoundsController::TakeSources() {
  // Without a node the flag stays down, so a later Play tries again.
  if (taken_ || !node()) return;
  taken_ = true;
  std::size_t next = 0;
  for (const auto& component : node()->components()) {
    if (next == sources_.size()) break;
    if (auto* source = dynamic_cast<AudioSourceComponent*>(component.get())) {
      sources_[next++] = source;
    }
  }
}

AudioSourceComponent* SoundsController::source(int index) const {
  if (index < 0 || index >= static_cast<int>(sources_.size())) return nullptr;
  return sources_[index].get();
}

void SoundsController::Play(int index) {
  TakeSources();
  if (AudioSourceComponent* s = source(index)) s->source().Play();
}

SoundsController* SoundsController::OfScreen(pw::Node* node) {
  if (!node) return nullptr;
  pw::Node* root = node;
  while (root->parent()) root = root->parent();
  return root->FindChild<SoundsController>("Sounds");
}

}  // namespace pennywhim
