/*
 * Ties the component names to their classes; the strings for ButtonView and ButtonItem match what
 * their TypeName returns.
 */
#include "catalog/CatalogComponents.h"

#include "catalog/ButtonItem.h"
#include "catalog/ButtonView.h"
#include "catalog/ScrollerController.h"
#include "platform/screen/ComponentFactory.h"

namespace pennywhim {

void RegisterCatalogComponents(pw::ComponentFactory& factory) {
  factory.Register<ScrollerController>("ScrollerController");
  factory.Register<ButtonView>("ButtonView");
  factory.Register<ButtonItem>("ButtonItem");
}

}  // namespace pennywhim
