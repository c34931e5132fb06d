// The object names that input scripts, tests and lookups by name rely on (the pedals, the panels
// and their texts, the garage's buttons): each must be unique within its scene when present.
#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/SceneLoader.h"

namespace bw {

bool MustBeUnique(std::string_view name);
// One error per name of those that more than one object of `scene` uses.
void CheckUniqueNames(const Scene& scene, std::vector<LoadError>& errors);

}  // namespace bw
