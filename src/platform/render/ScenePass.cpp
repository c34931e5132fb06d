#include "platform/render/ScenePass.h"

#include <algorithm>
#include <cmath>

#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/MeshView.h"
#include "platform/render/Particles.h"
#include "platform/render/SkyPass.h"
#include "platform/render/TrailRibbon.h"
#include "platform/scene/Scene.h"

namespace bw {

namespace {

// Lighting and fog per vertex: the lighting is exact for the flat-shaded meshes (one normal per
// face), and the fog's distance changes little across the ground's 12 m cells; software GL's
// fragment work, which bounds its frame rate, stays small. A mesh out of the shadow map's reach
// hands its fragments one finished colour; one within it, the sunlit share apart, which the
// fragment dims where the map says something stands between it and the sun. (Fewer values to
// interpolate: software GL pays for each in every pixel.)
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform mat3 uNormalMatrix;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uTint;
uniform float uEmissive;
uniform float uShine;
uniform vec2 uFog;
uniform vec3 uFogColor;
out vec3 vColor;
#ifdef RECEIVES_SHADOW
out vec3 vSunlit;
out vec3 vShadow;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec3 base = aColor * uTint;
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  float facing = max(dot(n, uToLight), 0.0);
  vec3 fromCamera = world.xyz - uCameraPosition;
  vec3 halfway = normalize(uToLight - normalize(fromCamera));
  float spec = max(dot(n, halfway), 0.0);  // to the 24th power, by squaring
  spec *= spec * spec;
  spec *= spec;
  spec *= spec;
  spec *= spec;
  float highlight = facing > 0.0 ? uShine * spec : 0.0;
  vec3 lit = mix(base * ambient, base, uEmissive);
  vec3 direct = (base * facing + highlight) * uLightColor * (1.0 - uEmissive);
  float fog = clamp((length(fromCamera) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
#ifdef RECEIVES_SHADOW
  vColor = mix(lit, uFogColor, fog);
  vSunlit = direct * (1.0 - fog);
  vShadow = (uShadowMatrix * world).xyz * 0.5 + 0.5;
#else
  vColor = mix(lit + direct, uFogColor, fog);
#endif
  gl_Position = uViewProj * world;
}
)";

// Two programs from one source (see above).
const char* kLitFragment = R"(
in vec3 vColor;
#ifdef RECEIVES_SHADOW
in vec3 vSunlit;
in vec3 vShadow;
uniform mediump sampler2DShadow uShadowMap;
#endif
uniform float uAlpha;
out vec4 fragColor;
void main() {
#ifdef RECEIVES_SHADOW
  // Beyond the map's square the lookup meets its edge, which nothing is drawn into; beyond its
  // depth the comparison clamps to the far end: either way, sunlit.
  float sun = 1.0 - 0.6 * (1.0 - texture(uShadowMap, vec3(vShadow.xy, vShadow.z - 0.0015)));
  fragColor = vec4(vColor + vSunlit * sun, uAlpha);
#else
  fragColor = vec4(vColor, uAlpha);
#endif
}
)";

// Depth only, from the sun.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uShadowMatrix;
void main() {
  gl_Position = uShadowMatrix * uModel * vec4(aPosition, 1.0);
}
)";
const char* kShadowFragment = R"(
void main() {}
)";

const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPosition;
out vec4 vColor;
out vec3 vFromCamera;
void main() {
  vColor = aColor;
  vFromCamera = aPosition - uCameraPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kFlatFragment = R"(
in vec4 vColor;
in vec3 vFromCamera;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  float fog = clamp((length(vFromCamera) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - fog));
}
)";

constexpr int kFlatFloats = 7;  // position, rgba
// The light of a scene without a sun.
const Vec3 kDefaultToSun = Vec3{-0.4f, 0.8f, -0.45f}.Normalized();
constexpr Vec3 kDefaultSunColor{1, 0.96f, 0.88f};
constexpr float kMaxCasterRadius = 12;
// Software GL starts rasterizing a frame's drawing only once it is handed over: in parts of this
// many meshes, its rasterizers start on the first while the game's thread prepares the rest
// (whole, they idled while it prepared the frame after the shadow map). Each part costs them a
// pass over the screen's tiles; with the big meshes drawn in pieces (some 110 draws a frame), 16
// gave the best frame rate.
constexpr int kDrawsPerFlush = 16;
constexpr int kShadowSegments = 16;
// Meshes wider than this are drawn in pieces about this wide: a car's shadow falls on the pieces
// near it only, and those out of view are left out.
constexpr float kPieceSpan = 20;
// Past this many casters a frame, the next frame clears the whole shadow map at once.
constexpr size_t kMaxClearedSquares = 32;

bool IsWheel(MeshPrimitive shape) {
  return shape == MeshPrimitive::Wheel || shape == MeshPrimitive::Tyre;
}

}  // namespace

// The texels of a square map that a sphere can cover, seen along the sun: its centre p and radius
// in the map's -1..1 units, a texel of margin, kept inside the edge texels that are never drawn.
ScenePass::TexelRect ScenePass::SquareInMap(Vec3 p, float radius, int size) {
  auto texel = [size](float u) { return (u * 0.5f + 0.5f) * float(size); };
  const float half = radius * 0.5f * float(size) + 1;
  auto lo = [&](float u) { return std::clamp(int(std::floor(texel(u) - half)), 1, size - 1); };
  auto hi = [&](float u) { return std::clamp(int(std::ceil(texel(u) + half)), 1, size - 1); };
  const int x0 = lo(p.x), y0 = lo(p.y);
  return {x0, y0, hi(p.x) - x0, hi(p.y) - y0};
}

std::vector<MeshPiece> CutIntoPieces(const Mesh& mesh, float span) {
  std::vector<MeshPiece> pieces;
  Vec3 lo, hi;
  auto close = [&] {
    MeshPiece& p = pieces.back();
    p.centre = (lo + hi) * 0.5f;
    p.radius = (hi - lo).Length() * 0.5f;
  };
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Vec3 tlo = mesh.vertices[mesh.indices[i]], thi = tlo;
    for (size_t k = 1; k < 3; ++k) {
      Vec3 q = mesh.vertices[mesh.indices[i + k]];
      tlo = {std::min(tlo.x, q.x), std::min(tlo.y, q.y), std::min(tlo.z, q.z)};
      thi = {std::max(thi.x, q.x), std::max(thi.y, q.y), std::max(thi.z, q.z)};
    }
    Vec3 nlo{std::min(lo.x, tlo.x), std::min(lo.y, tlo.y), std::min(lo.z, tlo.z)};
    Vec3 nhi{std::max(hi.x, thi.x), std::max(hi.y, thi.y), std::max(hi.z, thi.z)};
    if (!pieces.empty() && nhi.x - nlo.x <= span && nhi.z - nlo.z <= span) {
      lo = nlo;
      hi = nhi;
      pieces.back().count += 3;
      continue;
    }
    if (!pieces.empty()) close();
    pieces.push_back({static_cast<int>(i), 3, {}, 0});
    lo = tlo;
    hi = thi;
  }
  if (!pieces.empty()) close();
  return pieces;
}

void CameraPose(const Camera* camera, Vec3& position, Quat& rotation) {
  if (camera) {
    position = camera->transform().position();
    rotation = camera->transform().rotation();
  } else {
    position = {0, 3, -10};
    rotation = Quat::FromEuler({10, 0, 0});
  }
}

ScenePass::~ScenePass() {
  for (auto& [mesh, g] : meshes_) Release(g);
  if (flatVao_) glDeleteVertexArrays(1, &flatVao_);
  if (flatVbo_) glDeleteBuffers(1, &flatVbo_);
  ReleaseShadowMap();
}

void ScenePass::ReleaseShadowMap() {
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  shadowFbo_ = shadowTex_ = 0;
  shadowSize_ = 0;
}

bool ScenePass::MakeShadowMap(int size) {
  if (shadowSize_ == size) return shadowFbo_ != 0;
  ReleaseShadowMap();
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // One depth comparison a pixel on medium; high filters four (softer edges, more work).
  GLint filter = quality_ == RenderQuality::High ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!ok) ReleaseShadowMap();
  shadowSize_ = size;
  mapNeedsClear_ = true;
  return ok;
}

bool ScenePass::Init(bool gles, std::string& error) {
  const std::string shadowedVertex = std::string("#define RECEIVES_SHADOW\n") + kLitVertex;
  const std::string shadowedFragment = std::string("#define RECEIVES_SHADOW\n") + kLitFragment;
  if (!lit_.Build(kLitVertex, kLitFragment, gles, error) ||
      !litShadowed_.Build(shadowedVertex.c_str(), shadowedFragment.c_str(), gles, error) ||
      !flat_.Build(kFlatVertex, kFlatFragment, gles, error) || !sky_.Init(gles, error) ||
      !depth_.Build(kShadowVertex, kShadowFragment, gles, error))
    return false;
  glGenVertexArrays(1, &flatVao_);
  glGenBuffers(1, &flatVbo_);
  glBindVertexArray(flatVao_);
  glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kFlatFloats * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kFlatFloats * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void ScenePass::Release(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  g.vao = g.vbo = g.ibo = 0;
}

ScenePass::GpuMesh& ScenePass::Upload(const std::shared_ptr<const Mesh>& mesh) {
  GpuMesh& g = meshes_[mesh.get()];
  g.lastUsed = frame_;
  if (g.vao && g.source.lock() == mesh) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.source = mesh;
  g.colored = mesh->colors.size() == mesh->vertices.size();
  Mesh smooth;
  const std::vector<Vec3>* normals = &mesh->normals;
  if (mesh->normals.size() != mesh->vertices.size()) {
    smooth.vertices = mesh->vertices;
    smooth.indices = mesh->indices;
    ComputeNormals(smooth);
    normals = &smooth.normals;
  }
  Vec3 lo = mesh->vertices.empty() ? Vec3{} : mesh->vertices[0], hi = lo;
  for (Vec3 p : mesh->vertices) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  g.centre = (lo + hi) * 0.5f;
  g.radius = (hi - lo).Length() * 0.5f;
  g.pieces.clear();
  if (g.radius > kPieceSpan) g.pieces = CutIntoPieces(*mesh, kPieceSpan);
  std::vector<float> data;
  data.reserve(mesh->vertices.size() * 9);
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    Vec3 p = mesh->vertices[i];
    Vec3 n = (*normals)[i];
    Vec3 c = g.colored ? mesh->colors[i] : Vec3{1, 1, 1};
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.x, c.y, c.z});
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.size() * sizeof(uint32_t),
               mesh->indices.data(), GL_STATIC_DRAW);
  for (int a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                          reinterpret_cast<void*>(a * 3 * sizeof(float)));
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<int>(mesh->indices.size());
  return g;
}

void ScenePass::Draw(const Scene& scene, int width, int height, RenderStats& stats) {
  ++frame_;
  const Camera* cam = Camera::Main(scene);
  static const Camera kDefault;
  const Camera& lens = cam ? *cam : kDefault;
  View v;
  Quat rotation;
  CameraPose(cam, v.position, rotation);
  v.aspect = height > 0 ? float(width) / float(height) : 1.0f;
  v.tanHalfFov = std::tan(lens.fieldOfView * kDegToRad * 0.5f);
  v.right = rotation * Vec3::Right();
  v.up = rotation * Vec3::Up();
  v.forward = rotation * Vec3::Forward();
  v.viewProj = Mat4::Perspective(lens.fieldOfView, v.aspect, lens.nearClip, lens.farClip) *
               Mat4::View(v.position, rotation);
  v.skyTop = lens.skyTopColor;
  v.skyHorizon = lens.skyHorizonColor;
  v.ground = lens.groundColor;
  v.fogStart = lens.fogStart;
  v.fogEnd = lens.fogEnd;
  v.farClip = lens.farClip;
  v.cloudCover = lens.cloudCover;
  v.cloudColor = lens.cloudColor;

  lastViewProj_ = v.viewProj;
  Gather(scene, v);
  const DirectionalLight* sun = scene.FindFirst<DirectionalLight>();
  SkyPass::Look sky{v.skyTop,
                    v.skyHorizon,
                    v.ground,
                    v.cloudColor,
                    v.cloudCover,
                    sun ? -sun->transform().forward() : kDefaultToSun,
                    sun ? sun->color * sun->intensity : kDefaultSunColor};
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  sky_.Prepare(sky);
  shadowsOn_ = quality_ != RenderQuality::Low && sun && DrawShadowMap(*sun, v, stats);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glClearColor(v.ground.x, v.ground.y, v.ground.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The sky goes after the opaque meshes, at the far plane: the depth test skips every pixel
  // they cover, which halves its cost on software GL. It leaves out the screen below the line
  // where it would show only the ground colour.
  DrawMeshes(scene, v, stats, false);
  sky_.Draw(v.right * (v.tanHalfFov * v.aspect), v.up * v.tanHalfFov, v.forward);
  DrawFlat(scene, v, stats);
  DrawMeshes(scene, v, stats, true);

  // Forget meshes nobody drew for a while (their scene has gone).
  if (frame_ % 120 == 0) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (frame_ - it->second.lastUsed > 120 || it->second.source.expired()) {
        Release(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

bool ScenePass::View::Sees(Vec3 centre, float radius) const {
  Vec3 d = centre - position;
  float z = Dot(d, forward);
  if (z < -radius || z - radius > farClip) return false;
  float tx = tanHalfFov * aspect, ty = tanHalfFov;
  if (std::fabs(Dot(d, right)) > z * tx + radius * std::sqrt(1 + tx * tx)) return false;
  return std::fabs(Dot(d, up)) <= z * ty + radius * std::sqrt(1 + ty * ty);
}

bool ScenePass::InShadowMap(Vec3 centre, float radius) const {
  Vec3 p = shadowMatrix_.TransformPoint(centre);
  float reach = 1 + radius * shadowScale_;
  if (std::fabs(p.x) > reach || std::fabs(p.y) > reach) return false;
  for (const ShadowReach& r : reaches_) {
    Vec3 along = r.to - r.from, to = centre - r.from;
    float t = std::clamp(Dot(to, along) / std::max(along.SqrLength(), 1e-6f), 0.0f, 1.0f);
    float near = radius + r.radius;
    if ((to - along * t).SqrLength() <= near * near) return true;
  }
  return false;
}

void ScenePass::Gather(const Scene& scene, const View& v) {
  items_.clear();
  for (Component* c : scene.components()) {
    auto* r = dynamic_cast<MeshView*>(c);
    if (!r || r->destroyed() || !r->IsActive() || r->alpha <= 0) continue;
    const std::shared_ptr<const Mesh>& mesh = r->mesh();
    if (!mesh || mesh->indices.empty()) continue;
    Item item;
    item.view = r;
    item.gpu = &Upload(mesh);
    const Transform& t = r->transform();
    Vec3 scale = WorldScale(t);
    Quat rot = t.rotation();
    float grow = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    Vec3 mid{item.gpu->centre.x * scale.x, item.gpu->centre.y * scale.y,
             item.gpu->centre.z * scale.z};
    item.centre = t.position() + rot * mid;
    item.radius = item.gpu->radius * grow;
    item.grow = grow;
    item.seen = v.Sees(item.centre, item.radius);
    item.distance = Dot(item.centre - v.position, v.forward);
    item.model = Mat4::FromPose(t.position(), rot, scale);
    NormalMatrix(rot, scale, item.normal);
    items_.push_back(item);
  }
  // Nearest point first, so software GL's depth test skips the shading of what stands behind:
  // the road and its barriers, which reach past the camera, go before the ground under them.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return a.distance - a.radius < b.distance - b.radius;
  });
}

bool ScenePass::DrawShadowMap(const DirectionalLight& sun, const View& v, RenderStats& stats) {
  int size = quality_ == RenderQuality::High ? 2048 : 1024;
  float half = quality_ == RenderQuality::High ? 55.0f : 38.0f;
  if (!MakeShadowMap(size)) return false;
  // A square of ground ahead of the camera, seen straight along the sun's rays.
  Vec3 ahead = v.forward;
  ahead.y = 0;
  ahead = ahead.SqrLength() > 1e-6f ? ahead.Normalized() : Vec3::Forward();
  Vec3 focus = v.position + ahead * (half * 0.7f);
  Quat rot = sun.transform().rotation();
  const float depth = 300;
  Vec3 eye = focus - (rot * Vec3::Forward()) * (depth * 0.5f);
  Mat4 ortho;
  float o[16] = {1 / half, 0, 0, 0, 0, 1 / half, 0, 0, 0, 0, 2 / depth, 0, 0, 0, -1, 1};
  for (int i = 0; i < 16; ++i) ortho.m[i] = o[i];
  shadowMatrix_ = ortho * Mat4::View(eye, rot);
  shadowScale_ = 1 / half;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  // Clearing the whole map each frame was software GL's largest single write: only the squares
  // drawn into last frame are cleared.
  if (mapNeedsClear_ || drawnInMap_.size() > kMaxClearedSquares) {
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    mapNeedsClear_ = false;
  } else {
    glEnable(GL_SCISSOR_TEST);
    for (const TexelRect& r : drawnInMap_) {
      glScissor(r.x, r.y, r.width, r.height);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
  }
  drawnInMap_.clear();
  // The edge texels stay clear, so a lookup from outside the square finds nothing in the way.
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 1, size - 2, size - 2);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2, 4);
  depth_.Use();
  glUniformMatrix4fv(depth_.Uniform("uShadowMatrix"), 1, GL_FALSE, shadowMatrix_.m);
  int model = depth_.Uniform("uModel");
  float reach = half * 1.5f;
  reaches_.clear();
  // A caster's shadow falls below it: as far along the rays as it takes them to drop twice its
  // radius (the sun no lower than a tenth of the way up).
  const Vec3 ray = rot * Vec3::Forward();
  const float drop = std::max(-ray.y, 0.1f);
  for (const Item& item : items_) {
    // Cars and pickups cast; the ground's big batches only receive (their trees would cost a
    // second drawing of the land for little to see). Wheels do not cast either: their shadow
    // falls within the body's, and they hold half of a car's triangles.
    if (item.view->alpha < 1 || item.view->emissive >= 1 || item.radius > kMaxCasterRadius ||
        IsWheel(item.view->shape))
      continue;
    if ((item.centre - focus).Length() > reach + item.radius) continue;
    reaches_.push_back({item.centre, item.centre + ray * (2 * item.radius / drop), item.radius});
    drawnInMap_.push_back(
        SquareInMap(shadowMatrix_.TransformPoint(item.centre), item.radius * shadowScale_, size));
    glUniformMatrix4fv(model, 1, GL_FALSE, item.model.m);
    glBindVertexArray(item.gpu->vao);
    glDrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += item.gpu->indexCount / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  return true;
}

void ScenePass::DrawMeshes(const Scene& scene, const View& v, RenderStats& stats, bool blended) {
  SetMeshPassState(blended);
  // The frame's uniforms go to both programs; a mesh takes the one it needs.
  const DirectionalLight* sun = scene.FindFirst<DirectionalLight>();
  MeshDraws d;
  if (shadowsOn_) d.shadowed = PrepareMeshProgram(litShadowed_, sun, v);
  d.plain = PrepareMeshProgram(lit_, sun, v);
  d.current = &lit_;
  // Blended meshes go far to near, over what stands behind them.
  if (blended)
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) DrawMesh(d, *it, v, blended, stats);
  else
    for (const Item& item : items_) DrawMesh(d, item, v, blended, stats);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

void ScenePass::SetMeshPassState(bool blended) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(blended ? GL_FALSE : GL_TRUE);
  // Front faces wind so that their edge cross product points out (see Mesh); with a y-up,
  // left-handed world that shows clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  if (blended) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
}

ScenePass::MeshSlots ScenePass::PrepareMeshProgram(const GlProgram& p, const DirectionalLight* sun,
                                                   const View& v) {
  Vec3 toLight = sun ? -sun->transform().forward() : kDefaultToSun;
  Vec3 lightColor = sun ? sun->color * sun->intensity : kDefaultSunColor;
  float ambient = sun ? sun->ambient : 0.4f;
  p.Use();
  glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, v.viewProj.m);
  glUniformMatrix4fv(p.Uniform("uShadowMatrix"), 1, GL_FALSE, shadowMatrix_.m);
  glUniform1i(p.Uniform("uShadowMap"), 1);
  SetUniform(p.Uniform("uCameraPosition"), v.position);
  SetUniform(p.Uniform("uToLight"), toLight);
  SetUniform(p.Uniform("uLightColor"), lightColor);
  SetUniform(p.Uniform("uAmbientSky"), (v.skyHorizon * 0.5f + Vec3{0.5f, 0.5f, 0.5f}) * ambient);
  SetUniform(p.Uniform("uAmbientGround"), (v.ground * 0.5f + Vec3{0.3f, 0.3f, 0.3f}) * ambient);
  SetUniform(p.Uniform("uFogColor"), v.skyHorizon);
  glUniform2f(p.Uniform("uFog"), v.fogStart, v.fogEnd);
  return MeshSlots{p.Uniform("uModel"), p.Uniform("uNormalMatrix"), p.Uniform("uAlpha"),
                   p.Uniform("uTint"),  p.Uniform("uEmissive"),     p.Uniform("uShine")};
}

void ScenePass::IssueMesh(MeshDraws& d, const Item& item, bool withShadow, int first, int count,
                          RenderStats& stats) {
  const GlProgram& want = withShadow ? litShadowed_ : lit_;
  if (&want != d.current) {
    want.Use();
    d.current = &want;
  }
  if (d.uniformsOf[withShadow] != &item) {
    d.uniformsOf[withShadow] = &item;
    const MeshView* r = item.view;
    const MeshSlots& u = withShadow ? d.shadowed : d.plain;
    glUniformMatrix4fv(u.model, 1, GL_FALSE, item.model.m);
    glUniformMatrix3fv(u.normal, 1, GL_FALSE, item.normal);
    glUniform1f(u.alpha, r->alpha);
    SetUniform(u.tint, item.gpu->colored ? Vec3{1, 1, 1} : r->color);
    glUniform1f(u.emissive, r->emissive);
    glUniform1f(u.shine, r->shine);
  }
  if (d.vao != item.gpu->vao) {
    d.vao = item.gpu->vao;
    glBindVertexArray(d.vao);
  }
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(sizeof(uint32_t) * size_t(first)));
  ++stats.drawCalls;
  stats.triangles += size_t(count) / 3;
  if (++d.drawn % kDrawsPerFlush == 0) glFlush();
}

void ScenePass::DrawMesh(MeshDraws& d, const Item& item, const View& v, bool blended,
                         RenderStats& stats) {
  if ((item.view->alpha < 1) != blended || !item.seen) return;
  const std::vector<MeshPiece>& pieces = item.gpu->pieces;
  if (pieces.empty()) {
    IssueMesh(d, item, shadowsOn_ && InShadowMap(item.centre, item.radius), 0, item.gpu->indexCount,
              stats);
    return;
  }
  // Neighbouring pieces in view that take the same program go in one draw.
  int first = 0, count = 0;
  bool withShadow = false;
  for (const MeshPiece& p : pieces) {
    const Vec3 centre = item.model.TransformPoint(p.centre);
    const float radius = p.radius * item.grow;
    const bool seen = v.Sees(centre, radius);
    const bool shade = seen && shadowsOn_ && InShadowMap(centre, radius);
    if (count > 0 && (!seen || shade != withShadow)) {
      IssueMesh(d, item, withShadow, first, count, stats);
      count = 0;
    }
    if (!seen) continue;
    if (count == 0) {
      first = p.first;
      withShadow = shade;
    }
    count += p.count;
  }
  if (count > 0) IssueMesh(d, item, withShadow, first, count, stats);
}

void ScenePass::UploadFlat() {
  // The buffer grows to twice what a frame needed, so steady frames only overwrite it.
  size_t bytes = flatScratch_.size() * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
  if (bytes > flatCapacity_) {
    flatCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, flatCapacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, flatScratch_.data());
}

void ScenePass::DrawFlat(const Scene& scene, const View& v, RenderStats& stats) {
  std::vector<float>& out = flatScratch_;
  out.clear();
  auto vertex = [&out](Vec3 p, Vec3 c, float a) {
    out.insert(out.end(), {p.x, p.y, p.z, c.x, c.y, c.z, a});
  };
  for (Component* c : scene.components()) {
    if (c->destroyed() || !c->IsActive()) continue;
    if (auto* s = dynamic_cast<BlobShadow*>(c)) {
      if (shadowsOn_) continue;  // the sun's shadow map draws the car's own shadow
      const Transform& t = s->transform();
      Vec3 f = t.forward();
      f.y = 0;
      f = f.SqrLength() > 1e-6f ? f.Normalized() : Vec3::Forward();
      Vec3 side = Cross(Vec3::Up(), f);
      Vec3 centre = t.position() + Vec3{0, 0.03f, 0};
      for (int i = 0; i < kShadowSegments; ++i) {
        float a0 = kTwoPi * i / kShadowSegments, a1 = kTwoPi * (i + 1) / kShadowSegments;
        Vec3 p0 = centre + side * (std::cos(a0) * s->width * 0.5f) +
                  f * (std::sin(a0) * s->length * 0.5f);
        Vec3 p1 = centre + side * (std::cos(a1) * s->width * 0.5f) +
                  f * (std::sin(a1) * s->length * 0.5f);
        vertex(centre, {0, 0, 0}, s->opacity);
        vertex(p0, {0, 0, 0}, 0);
        vertex(p1, {0, 0, 0}, 0);
      }
    } else if (auto* puffs = dynamic_cast<Particles*>(c)) {
      for (size_t i = 0; i < puffs->count(); ++i) {
        const Particles::Puff& p = puffs->at(i);
        // A soft round puff: opaque in the middle, clear at the rim.
        float a = p.alpha * (1 - p.age / p.life);
        static constexpr float kRim[7][2] = {{1, 0},  {0.5f, 0.87f},   {-0.5f, 0.87f},
                                             {-1, 0}, {-0.5f, -0.87f}, {0.5f, -0.87f},
                                             {1, 0}};
        for (int k = 0; k < 6; ++k) {
          vertex(p.position, p.color, a);
          for (int e = k; e <= k + 1; ++e)
            vertex(p.position + (v.right * kRim[e][0] + v.up * kRim[e][1]) * p.size, p.color, 0);
        }
      }
    } else if (auto* tr = dynamic_cast<TrailRibbon*>(c)) {
      size_t n = tr->pointCount();
      if (n < 2) continue;
      Vec3 up = Vec3::Up();
      float hw = tr->width * 0.5f;
      Vec3 prevL, prevR;
      for (size_t i = 0; i < n; ++i) {
        Vec3 a = tr->point(i > 0 ? i - 1 : 0), b = tr->point(i + 1 < n ? i + 1 : n - 1);
        Vec3 side = Cross(up, b - a).Normalized() * hw;
        Vec3 p = tr->point(i);
        Vec3 l = p - side, r = p + side;
        if (i > 0) {
          for (Vec3 q : {prevL, prevR, r, prevL, r, l}) vertex(q, tr->color, tr->alpha);
        }
        prevL = l;
        prevR = r;
      }
    }
  }
  if (out.empty()) return;
  UploadFlat();
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -2);
  flat_.Use();
  glUniformMatrix4fv(flat_.Uniform("uViewProj"), 1, GL_FALSE, v.viewProj.m);
  SetUniform(flat_.Uniform("uCameraPosition"), v.position);
  glUniform2f(flat_.Uniform("uFog"), v.fogStart, v.fogEnd);
  glBindVertexArray(flatVao_);
  auto count = static_cast<GLsizei>(out.size() / kFlatFloats);
  glDrawArrays(GL_TRIANGLES, 0, count);
  ++stats.drawCalls;
  stats.triangles += count / 3;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void ScenePass::DrawLines(const DebugDraw& lines) {
  std::vector<float>& out = flatScratch_;
  out.clear();
  auto segment = [&out](Vec3 a, Vec3 b, Vec3 c) {
    for (Vec3 p : {a, b}) out.insert(out.end(), {p.x, p.y, p.z, c.x, c.y, c.z, 1});
  };
  for (const DebugDraw::Line& l : lines.lines()) segment(l.from, l.to, l.color);
  constexpr int kCircle = 16;
  const Vec3 planes[3][2] = {
      {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}}};
  for (const DebugDraw::WireSphere& w : lines.spheres())
    for (const auto& pl : planes)
      for (int i = 0; i < kCircle; ++i) {
        float a0 = kTwoPi * i / kCircle, a1 = kTwoPi * (i + 1) / kCircle;
        segment(w.centre + (pl[0] * std::cos(a0) + pl[1] * std::sin(a0)) * w.radius,
                w.centre + (pl[0] * std::cos(a1) + pl[1] * std::sin(a1)) * w.radius, w.color);
      }
  if (out.empty()) return;
  UploadFlat();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  flat_.Use();
  glUniformMatrix4fv(flat_.Uniform("uViewProj"), 1, GL_FALSE, lastViewProj_.m);
  glUniform2f(flat_.Uniform("uFog"), 1e9f, 2e9f);  // no fog on the overlay
  glBindVertexArray(flatVao_);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(out.size() / kFlatFloats));
}

}  // namespace bw
