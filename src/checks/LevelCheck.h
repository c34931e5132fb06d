// What `--validate` asks of a level (the scene "Level<n>" at build index n) beyond its file
// loading: the eight garage cars, inactive, with their CarSelect; both pedals; one race format's
// components; a waypoint path for every opponent; the win and lose panels.
#pragma once

#include <vector>

#include "platform/scene/SceneLoader.h"

namespace bw {

// Registered with the loader's scene checks; acts while content is checked.
void CheckLevelPlayable(const Scene& scene, std::vector<LoadError>& errors);

}  // namespace bw
