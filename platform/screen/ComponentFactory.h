#pragma once
// Component types by the names templates use. The engine registers its own (Image, Text, ...);
// the app registers its controllers:
//
//   factory.Register<SettingController>("SettingController");
//
// A type may read fields from its entry with `Status Configure(FieldReader&)`; fields holding
// sprite paths are named in `sprite_fields` so a background load can fetch them ahead.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Component.h"
#include "platform/screen/FieldReader.h"

namespace pw {

struct ComponentType {
  std::string name;
  std::function<Result<std::unique_ptr<Component>>(FieldReader&)> create;
  std::vector<std::string> sprite_fields;
};

class ComponentFactory {
 public:
  // A factory that knows the engine's types.
  ComponentFactory();

  void Register(ComponentType type);
  template <typename T>
  void Register(const std::string& name, std::vector<std::string> sprite_fields = {});

  const ComponentType* Find(const std::string& name) const;

 private:
  std::map<std::string, ComponentType> types_;
};

template <typename T>
void ComponentFactory::Register(const std::string& name, std::vector<std::string> sprite_fields) {
  Register(ComponentType{name,
                         [](FieldReader& reader) -> Result<std::unique_ptr<Component>> {
                           auto component = std::make_unique<T>();
                           if constexpr (requires(T & t, FieldReader & r) { t.Configure(r); }) {
                             if (Status st = component->Configure(reader); !st) return st.error();
                           }
                           return std::unique_ptr<Component>(std::move(component));
                         },
                         std::move(sprite_fields)});
}

// The engine's component types (Image, SpriteRenderer, Text, Camera, Canvas, Clickable).
void RegisterEngineComponents(ComponentFactory& factory);

}  // namespace pw
