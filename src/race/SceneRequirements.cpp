/*
 * Words the errors of the load-time scene checks, naming the field at fault and what to add.
 */
#include "race/SceneRequirements.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/ui/Widgets.h"

namespace bw {

void ReportMissingInScene(const std::type_info& type, std::string_view field, CheckReport& report) {
  const ClassInfo* info = ClassRegistry::Get().Find(type);
  std::string name = info ? info->name : TypeNameOf(type);
  report.Error(field, "the scene has no " + name + ": add an object with one");
}

// An empty reference passes without an error; only an object lacking a Label is reported.
void RequireLabelOn(const Ref<SceneObject>& object, std::string_view field, CheckReport& report) {
  if (object && !object->Find<Label>())
    report.Error(field, "object '" + object->Path() + "' has no Label: point it at a text label");
}

}  // namespace bw
