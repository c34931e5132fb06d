/*
 * Registers both countdown components, whose shared sequence is a header template.
 */
#include "race/StartCountdown.h"

#include "platform/scene/ClassRegistry.h"

namespace bw {

BW_REGISTER_COMPONENT(CountDownTimer);
BW_REGISTER_COMPONENT(TimedCounter);

}  // namespace bw
