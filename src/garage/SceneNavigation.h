// Scene changes the menu and the panels' buttons ask for. Only scenes of the build list load: a
// name or index outside it is refused with a message on standard error and nothing changes.
#pragma once

#include <string_view>

namespace bw {

struct Services;

// Loads the scene with this name at time scale 1. A refused name leaves the time scale alone, so
// a paused scene stays paused.
bool LoadSceneAtNormalSpeed(const Services& services, std::string_view name);

}  // namespace bw
