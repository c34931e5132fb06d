// The game's checks over every loaded scene, in the order their errors are reported.
#include "checks/LevelCheck.h"
#include "checks/UniqueNames.h"

namespace bw {

namespace {
const bool kRegistered = [] {
  SceneChecks().push_back(&CheckUniqueNames);
  SceneChecks().push_back(&CheckLevelPlayable);
  return true;
}();
}  // namespace

}  // namespace bw
