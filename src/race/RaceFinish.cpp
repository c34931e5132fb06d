/*
 * Registers the two finish classes, whose behaviour comes from the RaceFinish template.
 */
#include "race/RaceFinish.h"

#include "platform/scene/ClassRegistry.h"

namespace bw {

BW_REGISTER_COMPONENT(LevelFinish);
BW_REGISTER_COMPONENT(CheckPointCounter);

}  // namespace bw
