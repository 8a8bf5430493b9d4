#pragma once
// What a picker list reports to the screen that hosts it. The avatar screen serves the item and
// colour picks, the scene screen the item, background and preset picks; each pick carries the
// item index of the pressed button (-1 for the none button of a make-up palette).

namespace pennywhim {

class PickerHost {
 public:
  virtual ~PickerHost() = default;
  // Avatar item lists; scene lists B to F.
  virtual void OnClickItem(int iClickedIndex) {}
  // Colour lists.
  virtual void OnClickColorItem(int iClickedIndex) {}
  // Scene list G.
  virtual void OnClickBackground(int iClickedIndex) {}
  // Scene list H.
  virtual void OnClickPreset(int iClickedIndex) {}
};

}  // namespace pennywhim
