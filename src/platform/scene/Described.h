// What a component class's header needs from the class registry: the builder its Describe fills,
// the names an enumeration's values have in scene files, and a button's binding to an operation.
// The builder and the field codecs themselves (platform/scene/ClassRegistry.h) are for sources:
// a header that declares a component never reads the scene file format.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace bw {

template <class T>
class ClassBuilder;

// Names of an enumeration's values for scene files; specialise for each enum a scene sets.
template <class E>
struct EnumNames;  // static constexpr std::pair<const char*, int> values[] = {...};

// A button's binding to a component operation, with an optional string argument.
struct ButtonCall {
  Ref<SceneObject> target;
  std::string component;  // class name, or empty: the first component with the operation
  std::string call;
  std::string arg;
};

}  // namespace bw
