/*
 * Offers ShowReplay as a named operation and passes it to the replay service; without that service
 * it does nothing.
 */
#include "records/RaceReplay.h"

#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void RaceReplay::Describe(ClassBuilder<RaceReplay>& c) {
  c.Op("ShowReplay", &RaceReplay::ShowReplay);
}
BW_REGISTER_COMPONENT(RaceReplay);

void RaceReplay::ShowReplay() {
  if (ReplayRequests* replays = scene().services().replays) replays->ShowLastRace();
}

}  // namespace bw
