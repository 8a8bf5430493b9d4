#pragma once
// What the avatar strip asks or tells the user. The scene message dialog implements it: on "yes"
// to AvatarAdd or AvatarEdit it calls SceneController::AvatarAddEdit(), on "yes" to AvatarDelete
// SceneController::AvatarDelete(); the others only inform.

namespace pennywhim {

class AvatarQuestions {
 public:
  virtual ~AvatarQuestions() = default;
  // `bStageUnsaved`: the stage holds something not saved, which going to the avatar maker loses.
  virtual void AvatarAdd(bool bStageUnsaved) = 0;
  virtual void AvatarEdit(bool bStageUnsaved) = 0;
  virtual void AvatarDelete() = 0;
  // true: the copy was made; false: there is no space left for it.
  virtual void AvatarCopy(bool bDone) = 0;
  virtual void AvatarAddFull() = 0;
  // The avatar's record file is gone or cannot be read.
  virtual void AvatarFileError() = 0;
};

}  // namespace pennywhim
