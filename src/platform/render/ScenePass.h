// The 3D part of a frame: the sky gradient, the lit meshes with fog, blob shadows and trails, seen
// from the scene's main camera. Meshes are uploaded once and kept while their data lives.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/DebugDraw.h"
#include "platform/core/Mesh.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Mat4.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/SkyPass.h"

namespace bw {

class Scene;
class Camera;
class DirectionalLight;
class MeshView;

struct RenderStats {
  int drawCalls = 0;
  size_t triangles = 0;
};

// A run of a mesh's index buffer (first index and count) and a sphere around its triangles.
struct MeshPiece {
  int first = 0, count = 0;
  Vec3 centre;
  float radius = 0;
};

// Cuts a mesh's triangles, in their order, into runs whose bounds span at most `span` metres
// along x and along z (a triangle wider than that makes a run of its own).
std::vector<MeshPiece> CutIntoPieces(const Mesh& mesh, float span);

class ScenePass {
 public:
  ~ScenePass();
  bool Init(bool gles, std::string& error);
  void Draw(const Scene& scene, int width, int height, RenderStats& stats);
  // The overlay's lines, seen through everything, from the last view drawn.
  void DrawLines(const DebugDraw& lines);
  void SetQuality(RenderQuality q) { quality_ = q; }
  RenderQuality quality() const { return quality_; }

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    bool colored = false;  // the mesh has its own colours; else the renderer's colour tints it
    Vec3 centre;           // of a sphere around the mesh, for skipping it out of view
    float radius = 0;
    // A big mesh's parts (the land, the road), in its own order: each is left out of view on its
    // own and reads the shadow map only near a caster. Empty for a small mesh.
    std::vector<MeshPiece> pieces;
    int64_t lastUsed = 0;
  };
  struct View {
    Mat4 viewProj;
    Vec3 position, right, up, forward;
    float tanHalfFov = 0.5f, aspect = 1;
    Vec3 skyTop, skyHorizon, ground, cloudColor;
    float cloudCover = 0;
    float fogStart = 80, fogEnd = 400, farClip = 1000;
    // Whether a sphere of the world can show in the view.
    bool Sees(Vec3 centre, float radius) const;
  };
  // A mesh of the frame, with where it stands and whether the camera sees it.
  struct Item {
    const MeshView* view = nullptr;
    GpuMesh* gpu = nullptr;
    Mat4 model;
    float normal[9];
    Vec3 centre;
    float radius = 0, distance = 0;
    float grow = 1;  // the largest of its scale's axes
    bool seen = false;
  };
  GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
  void Gather(const Scene& scene, const View& v);
  bool MakeShadowMap(int size);
  void ReleaseShadowMap();
  // Depths of the meshes near the camera, seen from the sun; false when there is no shadow map.
  bool DrawShadowMap(const DirectionalLight& sun, const View& v, RenderStats& stats);
  // Whether a sphere of the world reaches into the square that the shadow map covers and near
  // enough to one of the meshes drawn into it for their shadow to fall on it.
  bool InShadowMap(Vec3 centre, float radius) const;
  struct TexelRect {
    int x, y, width, height;
  };
  static TexelRect SquareInMap(Vec3 centre, float radius, int size);
  void Release(GpuMesh& g);
  void DrawMeshes(const Scene& scene, const View& v, RenderStats& stats, bool blended);
  // The steps of DrawMeshes: the pass's depth, culling and blending; each program's frame
  // uniforms; each mesh's draws in view, neighbouring pieces that take one program joined.
  struct MeshSlots {
    int model, normal, alpha, tint, emissive, shine;
  };
  struct MeshDraws {
    MeshSlots shadowed{}, plain{};
    const GlProgram* current = nullptr;
    const Item* uniformsOf[2] = {nullptr, nullptr};  // the item each program was last set for
    unsigned vao = 0;
    int drawn = 0;
  };
  void SetMeshPassState(bool blended);
  MeshSlots PrepareMeshProgram(const GlProgram& p, const DirectionalLight* sun, const View& v);
  // Index buffer entries [first, first + count) of an item, with or without the shadow map.
  void IssueMesh(MeshDraws& d, const Item& item, bool withShadow, int first, int count,
                 RenderStats& stats);
  void DrawMesh(MeshDraws& d, const Item& item, const View& v, bool blended, RenderStats& stats);
  void DrawFlat(const Scene& scene, const View& v, RenderStats& stats);
  // Sends flatScratch_ to the flat vertex buffer.
  void UploadFlat();

  GlProgram lit_, litShadowed_, flat_, depth_;
  SkyPass sky_;
  RenderQuality quality_ = RenderQuality::Medium;
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  bool shadowsOn_ = false;
  Mat4 shadowMatrix_;
  float shadowScale_ = 1;  // world to shadow map units, across the sun
  std::vector<Item> items_;
  // Where each caster's shadow can fall: a capsule from its centre along the sun's rays.
  struct ShadowReach {
    Vec3 from, to;
    float radius;
  };
  std::vector<ShadowReach> reaches_;
  // The squares of the shadow map that the last frame's casters drew into: the next frame clears
  // only these, as nothing else was written since the whole map was cleared.
  std::vector<TexelRect> drawnInMap_;
  bool mapNeedsClear_ = true;
  unsigned flatVao_ = 0, flatVbo_ = 0;
  size_t flatCapacity_ = 0;
  std::vector<float> flatScratch_;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  Mat4 lastViewProj_;
  int64_t frame_ = 0;
};

// The camera's view for a screen aspect; a default view when the scene has no camera.
void CameraPose(const Camera* camera, Vec3& position, Quat& rotation);

}  // namespace bw
