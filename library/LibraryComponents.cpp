/*
 * Binds the save/load window's component types to names in the factory, so that screen layouts can
 * ask for them by those names.
 */
#include "library/LibraryComponents.h"

#include "library/SSaveLoadController.h"
#include "library/SaveLoadWindow.h"
#include "library/SceneAutosave.h"
#include "platform/screen/ComponentFactory.h"

namespace pennywhim {

void RegisterLibraryComponents(pw::ComponentFactory& factory) {
  factory.Register<SSaveLoadController>("SSaveLoadController");
  factory.Register<SaveLoadWindow>("SaveLoadWindow");
  factory.Register<SceneAutosave>("SceneAutosave");
}

}  // namespace pennywhim
