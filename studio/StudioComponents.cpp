/*
 * Registers three component classes with the given factory, each under its class name as a string;
 * layouts depend on those exact strings.
 */
#include "studio/StudioComponents.h"

#include "platform/screen/ComponentFactory.h"
#include "studio/EditController.h"
#include "studio/MInfoController.h"
#include "studio/StudioController.h"

namespace pennywhim {

void RegisterStudioComponents(pw::ComponentFactory& factory) {
  factory.Register<StudioController>("StudioController");
  factory.Register<EditController>("EditController");
  factory.Register<MInfoController>("MInfoController");
}

}  // namespace pennywhim
