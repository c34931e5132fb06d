// What replays need to know of the game: the class-wide values a race starts from (the garage
// position, the coin balance), which scenes are races, how a race ended, the player car's pose
// and the lap points passed.
#pragma once

#include "platform/app/ReplayRecorder.h"

namespace bw {

ReplayHooks RaceReplayHooks();
// A replayed race shows no driving controls: nobody drives it.
void DressReplay(Scene& scene);

}  // namespace bw
