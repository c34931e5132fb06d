// The settings a track can stand in: sky, fog and sun, the palette of its land, its barriers and
// banners, and the scenery kit that grows along it. A level names one in its track's style.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace bw {

class Scene;

enum class KitPiece { Conifer, Broadleaf, Rock, Cactus, Palm, House, Lamp, Grandstand, Bush };

struct TrackSetting {
  const char* name;
  // Sky and fog (the fog fades to the horizon colour), clouds.
  Vec3 skyTop, skyHorizon, skyGround;
  float fogStart, fogEnd, cloudCover;
  Vec3 cloudColor;
  // The sun: colour, strength, ambient share, and where it stands (degrees down, compass).
  Vec3 sunColor;
  float sunIntensity, ambient, sunPitch, sunYaw;
  // The land: by the road, on the slopes, on the tops; how high the hills rise.
  Vec3 grass, slope, peak;
  float hillHeight;
  // Barrier blocks alternate between two colours; banners and boards take the accent.
  Vec3 barrierA, barrierB, accent;
  // Leaves of the trees (two shades), trunks, rocks, walls and roofs of houses.
  Vec3 leafA, leafB, trunk, rock, wall, roof;
  bool lampsLit;  // a night setting: lamps and lights glow
  // How often each piece of the kit grows, in the order of KitPiece.
  float weights[9];
};

// The named setting; the meadow for a name it does not know (see IsTrackSetting).
const TrackSetting& FindTrackSetting(const std::string& name);
bool IsTrackSetting(const std::string& name);
// Sets every camera's sky and fog and every sun of the scene to the setting's.
void ApplyTrackSetting(Scene& scene, const TrackSetting& setting);

}  // namespace bw
