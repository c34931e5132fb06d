/*
 * Registers the four trigger classes, whose behaviour comes from the PassTrigger template.
 */
#include "race/PassTrigger.h"

#include "platform/scene/ClassRegistry.h"

namespace bw {

BW_REGISTER_COMPONENT(LapPointCounter);
BW_REGISTER_COMPONENT(CheckPoint);
BW_REGISTER_COMPONENT(TimedCheckPointCounter);
BW_REGISTER_COMPONENT(TimedCheckPoint);

}  // namespace bw
