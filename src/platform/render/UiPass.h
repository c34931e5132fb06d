// The widgets of a frame, over the 3D view: images and buttons as solid rectangles in their looks,
// labels as text from the font atlas. One vertex buffer and one draw call per frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/GlProgram.h"
#include "platform/ui/UiLayout.h"

namespace bw {

struct RenderStats;

class UiPass {
 public:
  ~UiPass();
  bool Init(const std::vector<std::string>& fontFolders, bool gles, std::string& error);
  void Draw(const UiLayout& layout, RenderStats& stats);
  // Lines of text at the top left over a dark band (the development overlay's readout).
  void DrawReadout(std::string_view text, int width, int height);
  const FontAtlas& font() const { return font_; }

 private:
  struct Rgba {
    float r, g, b, a;
  };
  void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba c);
  void Solid(const UiRect& r, Rgba c);
  void Submit(int width, int height);

  FontAtlas font_;
  GlProgram program_;
  unsigned texture_ = 0, vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;
  std::vector<float> vertices_;
};

}  // namespace bw
