// Draws a scene: the 3D view from its main camera, then its widgets laid out for the screen.
// Needs a current GL context (see Window). Game code never sees it; the app calls it at the end
// of each frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/ScenePass.h"
#include "platform/render/UiPass.h"
#include "platform/ui/UiLayout.h"

namespace bw {

class Scene;

class Renderer {
 public:
  // Nullptr and a message when a shader or the font does not load. Fonts come from
  // `contentDir`/fonts, else the shipped content's.
  // Where the text atlas's fonts are looked for, in order.
  static std::vector<std::string> FontFolders(const std::string& contentDir);
  static std::unique_ptr<Renderer> Create(const std::string& contentDir, bool gles,
                                          std::string& error);

  // Into the bound framebuffer, of width x height pixels.
  void Draw(const Scene& scene, int width, int height);
  // The development overlay over the last frame drawn: its lines and a readout.
  void DrawOverlay(const DebugDraw& lines, std::string_view readout, int width, int height);
  void SetQuality(RenderQuality q) { scenePass_.SetQuality(q); }
  RenderQuality quality() const { return scenePass_.quality(); }
  // Hands the frame's drawing to the driver and keeps at most one frame in flight: call once a
  // frame, after the last draw. Software GL otherwise queues frame after frame, with their
  // buffers, while nothing waits for it (an offscreen framebuffer, a window on SDL's offscreen
  // driver, a busy machine), and memory grows with every frame.
  void EndFrame();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  // Of the last frame drawn.
  const RenderStats& stats() const { return stats_; }
  const UiLayout& layout() const { return layout_; }

 private:
  Renderer() = default;
  ScenePass scenePass_;
  UiPass uiPass_;
  UiLayout layout_;
  RenderStats stats_;
  void* inFlight_ = nullptr;  // the fence of the frame handed over last (a GLsync)
};

// A framebuffer in GPU memory, for screenshots at any size whatever the window's.
class OffscreenTarget {
 public:
  static std::unique_ptr<OffscreenTarget> Create(int width, int height, std::string& error);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  void Bind() const;
  static void BindScreen();
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows top first, three bytes a pixel.
  void ReadRgb(std::vector<uint8_t>& out) const;
  // False with `error` saying why (the system's reason) when the file could not be written whole.
  bool WritePng(const std::string& path, std::string& error) const;

 private:
  OffscreenTarget() = default;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace bw
