#pragma once
// The messages of the save/load window, as the scene message dialog shows them.

namespace pennywhim {

class SceneLibraryMessages {
 public:
  virtual ~SceneLibraryMessages() = default;
  // No room: the store is full, or a write failed.
  virtual void SceneAddFull() = 0;
  // The scene's thumbnail could not be taken or encoded, so nothing was written.
  virtual void SceneCaptureError() = 0;
  // A slot's new title could not be written; the slot shows the old one again.
  virtual void SceneTitleError() = 0;
  // The data folder or the store may not be written (read-only, immutable): nothing was saved.
  virtual void SceneReadOnly() = 0;
  // A slot's file is missing or does not read (also: the list and the store disagreed).
  virtual void SceneListError() = 0;
  // The questions; an accept comes back as SceneDelete(n) / SaveData(n, 1).
  virtual void SceneDelete(int iCurrentIndex) = 0;
  virtual void SaveOverwrite(int iCurrentIndex) = 0;
  virtual void SceneCopy(bool bSuccess) = 0;
};

}  // namespace pennywhim
