#pragma once
// A part of a screen that shows lists of the stores (the save/load window, the avatar strip, the
// studio's lists): told when a restore has changed the stores under it, so that it lists them
// again at once and its next save or copy goes where the store now ends.

namespace pw {
class Node;
}

namespace pennywhim {

class StoresListener {
 public:
  virtual ~StoresListener() = default;
  virtual void OnStoresRestored() = 0;
};

// Tells every listener among the components of `root` and everything below it.
void TellStoresRestored(pw::Node& root);

}  // namespace pennywhim
