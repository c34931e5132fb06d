/*
 * Registers both time-limit watchers; their behaviour is in the header template.
 */
#include "race/RaceTimeLimit.h"

#include "platform/scene/ClassRegistry.h"

namespace bw {

BW_REGISTER_COMPONENT(LevelManager);
BW_REGISTER_COMPONENT(CheckPointLevelManager);

}  // namespace bw
