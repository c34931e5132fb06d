// The low-poly pieces tracks are dressed with, appended to a batch mesh in world space: boxes and
// prisms to build with, and the kit (trees, rocks, cacti, palms, houses, lamps, grandstands,
// bushes, fences, boards, gates). Lit parts (lamp heads, windows at night, start lights) go to a
// second batch that glows.
#pragma once

#include "platform/core/Mesh.h"
#include "platform/core/Random.h"
#include "track/TrackSetting.h"

namespace bw {

struct SceneryBatch {
  Mesh solid;
  Mesh glow;
};

// A box of `size` centred on `centre`, turned by `rotation`.
void AddKitBox(Mesh& m, Vec3 centre, Quat rotation, Vec3 size, Vec3 color);
// A prism of `sides` standing on `base`: radius r0 at the foot, r1 at the top (0: a cone).
void AddKitPrism(Mesh& m, Vec3 base, float r0, float r1, float height, int sides, Vec3 color,
                 float turn = 0);
// A lumpy low-poly ball (rocks, tree crowns, bushes), flattened by `squash`.
void AddKitBlob(Mesh& m, Vec3 centre, float radius, float squash, Vec3 color, Random& random);

// One piece of the kit standing at `ground`, facing `yaw` degrees, about `scale` times its size.
void AddKitPiece(SceneryBatch& b, KitPiece piece, Vec3 ground, float yaw, float scale,
                 const TrackSetting& setting, Random& random);
// A grandstand of `length` along `yaw`, its seats facing the side `yaw` + 90 degrees looks at.
void AddGrandstand(SceneryBatch& b, Vec3 ground, float yaw, float length,
                   const TrackSetting& setting, Random& random);
// The nitro pickup: a striped canister about a metre tall, centred on the origin.
Mesh MakeNitroCanister();
// A fence stretch from a to b on the ground.
void AddFence(Mesh& m, Vec3 a, Vec3 b, Vec3 color);

}  // namespace bw
