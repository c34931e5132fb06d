// The widgets of a frame, over the 3D view: images and buttons as flat shapes in their looks,
// icons, maps, labels as outlined text from the font atlas. One vertex buffer a frame, drawn in
// runs of shapes and of text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/GlProgram.h"
#include "platform/render/UiShapes.h"
#include "platform/ui/UiLayout.h"

namespace bw {

struct RenderStats;
class Label;
class MenuFocus;
class Messages;

class UiPass {
 public:
  ~UiPass();
  // Bakes the font's ASCII and `characters` (the catalogues').
  bool Init(const std::vector<std::string>& fontFolders, const std::vector<uint32_t>& characters,
            bool gles, std::string& error);
  // The focus ring goes round the menu's focused button while it is shown.
  void Draw(const UiLayout& layout, const MenuFocus* focus, const Messages* messages,
            RenderStats& stats);
  // Lines of text at the top left over a dark band (the development overlay's readout).
  void DrawReadout(std::string_view text, int width, int height);
  const FontAtlas& font() const { return font_; }

 private:
  void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba c,
            float outline = 0);
  void Solid(const UiRect& r, Rgba c);
  // A label's text, broken at spaces into lines that fit its rectangle, the block centred on it.
  void DrawLabel(const Label& label, const UiRect& r, float px, float alpha);
  void DrawMap(const MapView& map, const UiRect& r, float scale);
  void Submit(int width, int height);

  FontAtlas font_;
  GlProgram program_, solid_;  // text from the atlas; flat shapes
  unsigned texture_ = 0, vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;
  std::vector<float> vertices_;
  struct Run {
    int first, count;
    bool textured;
  };
  std::vector<Run> runs_;
  const Messages* messages_ = nullptr;
  std::string composed_;  // a label's prefix, text and suffix, its memory kept between frames
};

}  // namespace bw
