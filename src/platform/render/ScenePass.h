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

namespace bw {

class Scene;
class Camera;

struct RenderStats {
  int drawCalls = 0;
  size_t triangles = 0;
};

class ScenePass {
 public:
  ~ScenePass();
  bool Init(bool gles, std::string& error);
  void Draw(const Scene& scene, int width, int height, RenderStats& stats);
  // The overlay's lines, seen through everything, from the last view drawn.
  void DrawLines(const DebugDraw& lines);

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    bool colored = false;  // the mesh has its own colours; else the renderer's colour tints it
    int64_t lastUsed = 0;
  };
  struct View {
    Mat4 viewProj;
    Vec3 position, right, up, forward;
    float tanHalfFov = 0.5f, aspect = 1;
    Vec3 skyTop, skyHorizon, ground, cloudColor;
    float cloudCover = 0;
    float fogStart = 80, fogEnd = 400;
  };
  GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
  void Release(GpuMesh& g);
  void DrawSky(const Scene& scene, const View& v);
  void DrawMeshes(const Scene& scene, const View& v, RenderStats& stats, bool blended);
  void DrawFlat(const Scene& scene, const View& v, RenderStats& stats);
  // Sends flatScratch_ to the flat vertex buffer.
  void UploadFlat();

  GlProgram lit_, flat_, sky_;
  unsigned skyVao_ = 0, flatVao_ = 0, flatVbo_ = 0;
  size_t flatCapacity_ = 0;
  std::vector<float> flatScratch_;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  Mat4 lastViewProj_;
  int64_t frame_ = 0;
};

// The camera's view for a screen aspect; a default view when the scene has no camera.
void CameraPose(const Camera* camera, Vec3& position, Quat& rotation);

}  // namespace bw
