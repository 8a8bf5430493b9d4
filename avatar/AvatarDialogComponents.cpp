/*
 * Ties the dialog component's type to the name templates use for it, after registering the avatar
 * layer.
 */
#include "avatar/AvatarDialogComponents.h"

#include "avatar/AInfoController.h"
#include "avatar/AvatarCapture.h"
#include "platform/screen/ComponentFactory.h"

namespace pennywhim {

void RegisterAvatarDialog(pw::ComponentFactory& factory) {
  RegisterAvatarLayer();
  factory.Register<AInfoController>("AInfoController");
}

}  // namespace pennywhim
