// A car's drawn body from a short description in its look template: cross sections of the body
// and of the cabin along the car, the wheels' places for the arches, a livery and extra parts.
// The builder lofts the sections into a low-poly, flat-shaded mesh with bumpers, grille, plates,
// mirrors and lights, and a second mesh of the tail lights, which the brake lights swap.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Mesh.h"

namespace bw {

// A body cross section: at `z` along the car (rear negative), half as wide as the car there,
// from `bottom` (the sill) to `top` (the bonnet, belt line or boot lid).
struct CarSection {
  float z = 0, halfWidth = 0.9f, bottom = 0.4f, top = 0.9f;
};

// A cabin cross section: at `z`, the roof (or glass) `height` and half width at that height.
// Where the cabin's top climbs steeply between two sections it is glass (windscreen, rear window).
struct CabinSection {
  float z = 0, halfWidth = 0.7f, height = 1.4f;
};

// An extra box: bull bar, roof rack, spoiler, spots, scoop. `color` names a livery colour
// ("paint", "accent", "trim", "glass", "chrome", "light", "dark") or is empty for `rgb`.
struct CarPart {
  Vec3 at, size{0.1f, 0.1f, 0.1f};
  std::string color = "trim";
  Vec3 rgb;
  float tilt = 0;  // degrees about the car's cross axis, nose down positive
};

struct CarLivery {
  Vec3 paint{0.7f, 0.7f, 0.72f};
  Vec3 accent{0.95f, 0.95f, 0.95f};  // stripes, spots, roof when asked
  Vec3 trim{0.1f, 0.1f, 0.11f};      // bumpers, sills, arches
  Vec3 glass{0.12f, 0.16f, 0.22f};
  float stripeWidth = 0;  // a centre stripe over bonnet, roof and boot in the accent colour
  bool accentRoof = false;
  bool accentSides = false;  // the lower half of the sides in the accent colour
};

struct CarModelSpec {
  std::vector<CarSection> body;     // rear to front, at least two
  std::vector<CabinSection> cabin;  // rear to front; none for an open car
  // Wheels for the arches: half track, centre height, front and rear axle z, tyre radius.
  float wheelX = 0.8f, wheelY = 0.35f, frontAxle = 1.3f, rearAxle = -1.3f, wheelRadius = 0.35f;
  CarLivery livery;
  std::vector<CarPart> parts;
  int smoothing = 2;  // lofted steps between two body sections
};

struct CarModelMeshes {
  Mesh body;         // with its own colours
  Mesh tailLights;   // with its own colours, dim
  Mesh brakeLights;  // the same lights, lit
};

// Empty meshes when the description has fewer than two body sections.
CarModelMeshes BuildCarModel(const CarModelSpec& spec);

}  // namespace bw
