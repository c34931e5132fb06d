/*
 * Registers the two time-limit watchers; their shared template does the work.
 */
#include "race/RaceTimeLimit.h"

namespace bw {

BW_REGISTER_COMPONENT(LevelManager);
BW_REGISTER_COMPONENT(CheckPointLevelManager);

}  // namespace bw
