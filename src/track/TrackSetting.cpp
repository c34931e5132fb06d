/*
 * Holds the fixed table of looks, finds a row by name and copies the sky, fog and sun part of it
 * onto a scene. Rows are filled by position, so their values must stay in the order of
 * TrackSetting's fields, and a field added in the middle shifts all that follow. The table is
 * constant and lives as long as the program, so references to its rows can be kept. The land,
 * barrier and kit values are not applied here: they are only read from the row by whoever holds
 * it.
 */
#include "track/TrackSetting.h"

#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace bw {

namespace {

// clang-format off
const TrackSetting kSettings[] = {
    {"meadow",
     {0.22f, 0.45f, 0.85f}, {0.72f, 0.84f, 0.95f}, {0.35f, 0.42f, 0.3f}, 120, 520, 0.45f, {1, 1, 1},
     {1, 0.96f, 0.88f}, 1.0f, 0.42f, 48, 35,
     {0.33f, 0.6f, 0.22f}, {0.42f, 0.58f, 0.25f}, {0.55f, 0.55f, 0.5f}, 26,
     {0.82f, 0.82f, 0.8f}, {0.85f, 0.12f, 0.1f}, {0.1f, 0.35f, 0.85f},
     {0.2f, 0.5f, 0.18f}, {0.3f, 0.6f, 0.2f}, {0.4f, 0.27f, 0.15f}, {0.55f, 0.54f, 0.5f},
     {0.92f, 0.88f, 0.78f}, {0.7f, 0.2f, 0.15f}, false,
     {2, 4, 1, 0, 0, 0.6f, 0, 0.5f, 2}},
    {"dusk",
     {0.2f, 0.2f, 0.45f}, {0.98f, 0.6f, 0.38f}, {0.3f, 0.25f, 0.3f}, 90, 460, 0.5f, {1, 0.62f, 0.5f},
     {1, 0.62f, 0.38f}, 1.0f, 0.72f, 18, 250,
     {0.5f, 0.5f, 0.3f}, {0.78f, 0.68f, 0.5f}, {0.5f, 0.45f, 0.45f}, 18,
     {0.8f, 0.8f, 0.8f}, {0.15f, 0.3f, 0.7f}, {0.95f, 0.45f, 0.15f},
     {0.22f, 0.45f, 0.2f}, {0.3f, 0.5f, 0.22f}, {0.45f, 0.3f, 0.18f}, {0.6f, 0.55f, 0.5f},
     {0.95f, 0.92f, 0.85f}, {0.2f, 0.4f, 0.65f}, true,
     {0, 0, 1, 0, 4, 1.2f, 0.8f, 0.3f, 1.5f}},
    {"canyon",
     {0.25f, 0.48f, 0.82f}, {0.9f, 0.8f, 0.65f}, {0.6f, 0.45f, 0.3f}, 110, 520, 0.12f, {1, 0.97f, 0.92f},
     {1, 0.92f, 0.78f}, 1.1f, 0.4f, 58, 300,
     {0.8f, 0.62f, 0.4f}, {0.74f, 0.42f, 0.24f}, {0.62f, 0.3f, 0.18f}, 46,
     {0.95f, 0.8f, 0.1f}, {0.08f, 0.08f, 0.08f}, {0.9f, 0.3f, 0.1f},
     {0.4f, 0.55f, 0.25f}, {0.5f, 0.6f, 0.3f}, {0.5f, 0.35f, 0.2f}, {0.7f, 0.42f, 0.26f},
     {0.85f, 0.72f, 0.55f}, {0.55f, 0.3f, 0.2f}, false,
     {0, 0, 4, 3, 0, 0.3f, 0, 0.4f, 1}},
    {"autumn",
     {0.3f, 0.45f, 0.72f}, {0.85f, 0.8f, 0.7f}, {0.4f, 0.3f, 0.2f}, 90, 420, 0.6f, {0.96f, 0.94f, 0.9f},
     {1, 0.88f, 0.7f}, 0.95f, 0.45f, 35, 210,
     {0.48f, 0.5f, 0.2f}, {0.45f, 0.35f, 0.18f}, {0.45f, 0.42f, 0.38f}, 30,
     {0.8f, 0.78f, 0.74f}, {0.1f, 0.45f, 0.15f}, {0.85f, 0.25f, 0.1f},
     {0.9f, 0.42f, 0.08f}, {0.8f, 0.2f, 0.08f}, {0.35f, 0.22f, 0.12f}, {0.5f, 0.48f, 0.45f},
     {0.85f, 0.78f, 0.65f}, {0.45f, 0.2f, 0.12f}, false,
     {2.5f, 6, 0.8f, 0, 0, 0.5f, 0, 0.3f, 1.5f}},
    {"snow",
     {0.3f, 0.5f, 0.8f}, {0.85f, 0.9f, 0.95f}, {0.8f, 0.84f, 0.9f}, 70, 380, 0.55f, {0.98f, 0.98f, 1},
     {0.95f, 0.97f, 1}, 0.85f, 0.45f, 30, 150,
     {0.78f, 0.82f, 0.88f}, {0.5f, 0.53f, 0.58f}, {0.92f, 0.94f, 0.97f}, 58,
     {0.95f, 0.1f, 0.1f}, {0.2f, 0.22f, 0.26f}, {0.1f, 0.4f, 0.9f},
     {0.12f, 0.3f, 0.2f}, {0.16f, 0.36f, 0.24f}, {0.3f, 0.2f, 0.12f}, {0.45f, 0.47f, 0.5f},
     {0.6f, 0.35f, 0.2f}, {0.85f, 0.88f, 0.92f}, false,
     {6, 0, 1.5f, 0, 0, 0.5f, 0.3f, 0.2f, 0}},
    {"night",
     {0.01f, 0.02f, 0.07f}, {0.1f, 0.13f, 0.25f}, {0.03f, 0.04f, 0.06f}, 60, 320, 0.25f, {0.25f, 0.28f, 0.38f},
     {0.6f, 0.68f, 0.95f}, 0.75f, 0.75f, 40, 120,
     {0.16f, 0.3f, 0.2f}, {0.2f, 0.26f, 0.24f}, {0.3f, 0.32f, 0.38f}, 24,
     {0.8f, 0.8f, 0.8f}, {0.1f, 0.35f, 0.9f}, {0.95f, 0.75f, 0.1f},
     {0.1f, 0.28f, 0.14f}, {0.14f, 0.32f, 0.16f}, {0.3f, 0.2f, 0.12f}, {0.4f, 0.4f, 0.42f},
     {0.7f, 0.68f, 0.62f}, {0.3f, 0.15f, 0.12f}, true,
     {1.5f, 1.5f, 0.5f, 0, 0, 0.6f, 1.8f, 1.0f, 1}},
};
// clang-format on

}  // namespace

// Compares the whole name, case included: "snow" is found, "Snow" is not. Ask this first where an
// unknown name must be reported, since FindTrackSetting answers with a row either way.
bool IsTrackSetting(const std::string& name) {
  for (const TrackSetting& s : kSettings)
    if (name == s.name) return true;
  return false;
}

const TrackSetting& FindTrackSetting(const std::string& name) {
  for (const TrackSetting& s : kSettings)
    if (name == s.name) return s;
  // The fallback is whichever row stands first, so reordering the table changes what an unknown or
  // empty name gets.
  return kSettings[0];
}

// Walks the scene's components once and overwrites the look of each camera and directional light.
// Components added later keep their own values until this is called again.
void ApplyTrackSetting(Scene& scene, const TrackSetting& s) {
  for (Component* c : scene.components()) {
    if (auto* cam = dynamic_cast<Camera*>(c)) {
      cam->skyTopColor = s.skyTop;
      cam->skyHorizonColor = s.skyHorizon;
      // The colour below the horizon in the sky, not the grass of the land, which has its own
      // field.
      cam->groundColor = s.skyGround;
      cam->fogStart = s.fogStart;
      cam->fogEnd = s.fogEnd;
      cam->cloudCover = s.cloudCover;
      cam->cloudColor = s.cloudColor;
    } else if (auto* sun = dynamic_cast<DirectionalLight*>(c)) {
      sun->color = s.sunColor;
      sun->intensity = s.sunIntensity;
      sun->ambient = s.ambient;
      // Pitch comes first, then yaw, with no roll. The meadow's 48 and 35 tilt the light 48
      // degrees down and turn it 35 degrees round; the dusk's pitch of 18 gives a low sun.
      sun->transform().SetRotation(Quat::FromEuler({s.sunPitch, s.sunYaw, 0}));
    }
  }
}

}  // namespace bw
