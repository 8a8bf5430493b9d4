/*
 * Teaches the component factory which class to create for a type name found in a layout or
 * template. The catalogue's types are registered first, then the scene's own. The strings must
 * stay equal to the names written in the layouts.
 */
#include "scene/SceneComponents.h"

#include "catalog/CatalogComponents.h"
#include "platform/screen/ComponentFactory.h"
#include "scene/AllowInputScroll.h"
#include "scene/DragDropController.h"
#include "scene/SInfoController.h"
#include "scene/SceneControls.h"
#include "scene/SceneController.h"
#include "scene/SpeechBubbleDisable.h"
#include "scene/Trash.h"

namespace pennywhim {

void RegisterSceneComponents(pw::ComponentFactory& factory) {
  RegisterCatalogComponents(factory);
  factory.Register<SceneController>("SceneController");
  factory.Register<SceneControls>("SceneControls");
  factory.Register<SInfoController>("SInfoController");
  factory.Register<DragDropController>("DragDropController");
  factory.Register<Trash>("Trash");
  factory.Register<SpeechBubbleDisable>("SpeechBubbleDisable");
  factory.Register<AllowInputScroll>("AllowInputScroll");
}

}  // namespace pennywhim
