#include "platform/render/SkyPass.h"

#include <cmath>

#include "platform/render/Gl.h"

namespace bw {

namespace {

// A fan of up to five corners on the screen, or a cube face's square; each pixel's view ray picks
// its sky colour.
const char* kSkyVertex = R"(
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uCorners[5];
out vec3 vRay;
void main() {
  vec2 p = uCorners[gl_VertexID];
  vRay = uForward + p.x * uRight + p.y * uUp;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky's colour along a ray, as baked into the cube map.
const char* kBakeFragment = R"(
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uCloudCover;
uniform vec3 uCloudColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;
// A hash of multiplies and fract: sine, like pow, is slow on software GL, which pays for it in
// every pixel of sky.
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
             mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
  vec3 ray = normalize(vRay);
  float h = ray.y;
  // The gradient climbs with the root of the height; the sun's glow is a twelfth power by
  // squaring, its disc the fourth power of a narrow ramp (close to the cosine's 900th power).
  vec3 c = h > 0.0 ? mix(uHorizon, uTop, sqrt(h)) : mix(uHorizon, uGround, min(-h * 6.0, 1.0));
  float sun = max(dot(ray, uToSun), 0.0);
  float glow = sun * sun;
  glow *= glow;
  float disc = max(1.0 - (1.0 - sun) * 225.0, 0.0);
  disc *= disc;
  c += uSunColor * (disc * disc * 1.5 + glow * glow * glow * 0.18);
  if (h > 0.0 && uCloudCover > 0.0) {
    // Clouds on a flat layer overhead: two octaves of value noise, faded towards the horizon.
    vec2 uv = ray.xz / (h + 0.06) * 1.3;
    float n = noise(uv) * 0.65 + noise(uv * 2.9 + 7.0) * 0.35;
    float cover = smoothstep(1.0 - uCloudCover, 1.15 - uCloudCover * 0.6, n) * smoothstep(0.0, 0.15, h);
    c = mix(c, uCloudColor * (0.8 + 0.25 * n), cover * 0.85);
  }
  fragColor = vec4(c, 1.0);
}
)";

// The baked sky along the pixel's ray.
const char* kDrawFragment = R"(
in vec3 vRay;
uniform samplerCube uSky;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uSky, vRay).rgb, 1.0);
}
)";

// Rays this far below the horizon (the sine of their angle) and lower see the plain ground colour,
// which the clear gives: the sky's ground fade ends at a sixth, and the cube map's filtering
// reaches less than a degree further.
constexpr float kSkyFloor = 0.18f;

// Texels along a cube face's edge: a texel spans a third of a degree, some seven pixels of a
// 1280-pixel-wide view; the gradient, glow and clouds change slowly enough for that.
constexpr int kFaceSize = 256;
// The texture unit the cube map stays on (the scene's meshes use 0 and 1).
constexpr int kSkyUnit = 2;

// The ray through each cube face's point (x, y), -1 to 1 across its texels as a framebuffer lays
// them out, is forward + x * right + y * up: GL's table of cube faces, in its order.
struct FaceBasis {
  Vec3 forward, right, up;
};
constexpr FaceBasis kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};

}  // namespace

// A ray's height is linear in the screen point and its length at most that through a corner, so
// the line is straight.
int SkyOutline(Vec3 right, Vec3 up, Vec3 forward, float corners[10]) {
  const float longest = std::sqrt(1 + right.SqrLength() + up.SqrLength());
  auto rise = [&](float x, float y) {
    return forward.y + x * right.y + y * up.y + kSkyFloor * longest;
  };
  const float square[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    const float* a = square[i];
    const float* b = square[(i + 1) % 4];
    float ra = rise(a[0], a[1]), rb = rise(b[0], b[1]);
    if (ra >= 0) {
      corners[2 * n] = a[0];
      corners[2 * n + 1] = a[1];
      ++n;
    }
    if ((ra >= 0) != (rb >= 0)) {
      float t = ra / (ra - rb);
      corners[2 * n] = a[0] + (b[0] - a[0]) * t;
      corners[2 * n + 1] = a[1] + (b[1] - a[1]) * t;
      ++n;
    }
  }
  return n;
}

SkyPass::~SkyPass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (cube_) glDeleteTextures(1, &cube_);
}

bool SkyPass::Init(bool gles, std::string& error) {
  if (!bake_.Build(kSkyVertex, kBakeFragment, gles, error) ||
      !draw_.Build(kSkyVertex, kDrawFragment, gles, error))
    return false;
  glGenVertexArrays(1, &vao_);
  glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &cube_);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
  for (int face = 0; face < 6; ++face)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, kFaceSize, kFaceSize, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
#ifdef GL_TEXTURE_CUBE_MAP_SEAMLESS
  // GL ES filters across cube faces' edges always; desktop GL when asked.
  if (!gles) glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
#endif
  draw_.Use();
  glUniform1i(draw_.Uniform("uSky"), kSkyUnit);
  return true;
}

void SkyPass::Prepare(const Look& look) {
  if (baked_ == look) return;
  baked_ = look;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, kFaceSize, kFaceSize);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  bake_.Use();
  SetUniform(bake_.Uniform("uTop"), look.top);
  SetUniform(bake_.Uniform("uHorizon"), look.horizon);
  SetUniform(bake_.Uniform("uGround"), look.ground);
  glUniform1f(bake_.Uniform("uCloudCover"), look.cloudCover);
  SetUniform(bake_.Uniform("uCloudColor"), look.cloudColor);
  SetUniform(bake_.Uniform("uToSun"), look.toSun);
  SetUniform(bake_.Uniform("uSunColor"), look.sunColor);
  const float square[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
  glUniform2fv(bake_.Uniform("uCorners"), 4, square);
  glBindVertexArray(vao_);
  for (int face = 0; face < 6; ++face) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                           GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, cube_, 0);
    SetUniform(bake_.Uniform("uForward"), kFaces[face].forward);
    SetUniform(bake_.Uniform("uRight"), kFaces[face].right);
    SetUniform(bake_.Uniform("uUp"), kFaces[face].up);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  }
}

void SkyPass::Draw(Vec3 right, Vec3 up, Vec3 forward) const {
  float corners[10];
  const int count = SkyOutline(right, up, forward, corners);
  if (count < 3) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  draw_.Use();
  SetUniform(draw_.Uniform("uRight"), right);
  SetUniform(draw_.Uniform("uUp"), up);
  SetUniform(draw_.Uniform("uForward"), forward);
  glUniform2fv(draw_.Uniform("uCorners"), count, corners);
  glActiveTexture(GL_TEXTURE0 + kSkyUnit);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLE_FAN, 0, count);
}

}  // namespace bw
