// The sky behind the scene: a gradient up from the horizon, the sun's disc and glow, and clouds on
// a layer overhead. Its look is baked into a cube map whenever it changes, so a frame's sky costs
// one texture lookup a pixel, and drawn only where the sky can show.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/GlProgram.h"

namespace bw {

class SkyPass {
 public:
  struct Look {
    Vec3 top, horizon, ground;  // the ground colour shows below the horizon's fade
    Vec3 cloudColor;
    float cloudCover = 0;
    Vec3 toSun, sunColor;
    bool operator==(const Look&) const = default;
  };

  ~SkyPass();
  bool Init(bool gles, std::string& error);
  // Bakes the cube map when the look differs from the one baked; binds other framebuffers and
  // viewports meanwhile, which the caller restores.
  void Prepare(const Look& look);
  // At the far plane, behind what the depth buffer holds, for a view whose rays through the screen
  // are forward + x * right + y * up (x, y from -1 to 1).
  void Draw(Vec3 right, Vec3 up, Vec3 forward) const;

 private:
  GlProgram bake_, draw_;
  unsigned vao_ = 0, cube_ = 0, fbo_ = 0;
  std::optional<Look> baked_;
};

// The screen, in GL's -1..1 square, cut to the side of the line above which a view ray (as Draw
// takes them) can rise higher than the sky's floor below the horizon; below it the sky would show
// only the ground colour, which the frame's clear gives. Returns the corners kept (0 to 5).
int SkyOutline(Vec3 right, Vec3 up, Vec3 forward, float corners[10]);

}  // namespace bw
