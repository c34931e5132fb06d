// What the level's helpers (the autopilot, the race report) look up in a level scene.
#pragma once

namespace bw {

class Path;
class RigidBody;
class Scene;

// The player's car: active, tagged "Player", a body that no opponent driver steers; none before
// the level enables it.
RigidBody* FindPlayerCar(Scene& scene);
// The level's racing line: the path named "RacingLine", else the first path of the scene.
Path* FindRacingLine(Scene& scene);

}  // namespace bw
