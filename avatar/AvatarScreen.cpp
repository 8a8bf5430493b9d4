/*
 * Registers component types with the engine's registry in one call: the catalog's first, then the
 * avatar controller by name and the dialog's own.
 */
#include "avatar/AvatarScreen.h"

#include "avatar/AvatarController.h"
#include "avatar/AvatarDialogComponents.h"
#include "catalog/CatalogComponents.h"
#include "platform/engine/Engine.h"

namespace pennywhim {

void InstallAvatarScreen(pw::Engine& engine, const AppServices& services) {
  (void)services;
  RegisterCatalogComponents(engine.components());
  engine.components().Register<AvatarController>("AvatarController");
  RegisterAvatarDialog(engine.components());
}

}  // namespace pennywhim
