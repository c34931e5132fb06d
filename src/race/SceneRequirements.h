// Load-time checks for what race components find by class when their scene starts: a scene that
// lacks one is rejected with what to add, instead of failing mid-race.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/scene/Described.h"
#include "platform/scene/Scene.h"

namespace bw {

class CheckReport;

void ReportMissingInScene(const std::type_info& type, std::string_view field, CheckReport& report);

template <class T>
void RequireInScene(const Component& c, std::string_view field, CheckReport& report) {
  if (!c.scene().template FindFirst<T>(/*includeInactive=*/true))
    ReportMissingInScene(typeid(T), field, report);
}

// Shows or hides an object the scene gave (gone objects are left alone).
inline void SetObjectActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// Rejects a reference to an object without a text label.
void RequireLabelOn(const Ref<SceneObject>& object, std::string_view field, CheckReport& report);

}  // namespace bw
