#include "platform/render/UiPass.h"

#include "platform/render/Gl.h"

#include <algorithm>

#include "platform/render/ScenePass.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace bw {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

constexpr int kFloats = 8;  // position, uv, rgba

// A button's look over its image's colour: darker while held, faded while not interactable.
struct Look {
  float shade, fade;
};
constexpr Look kNormal{1, 1}, kPressed{0.7f, 1}, kDisabled{0.55f, 0.5f};

}  // namespace

UiPass::~UiPass() {
  if (texture_) glDeleteTextures(1, &texture_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool UiPass::Init(const std::vector<std::string>& fontFolders, bool gles, std::string& error) {
  if (!font_.Load(fontFolders, error)) return false;
  if (!program_.Build(kVertex, kFragment, gles, error)) return false;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kWidth, FontAtlas::kHeight, 0, GL_RED,
               GL_UNSIGNED_BYTE, font_.pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const int sizes[3] = {2, 2, 4};
  for (int a = 0, offset = 0; a < 3; offset += sizes[a], ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, kFloats * sizeof(float),
                          reinterpret_cast<void*>(offset * sizeof(float)));
  }
  glBindVertexArray(0);
  vertices_.reserve(4096 * kFloats);
  return true;
}

void UiPass::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  Rgba c) {
  const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                               {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
  for (const auto& k : corners)
    vertices_.insert(vertices_.end(), {k[0], k[1], k[2], k[3], c.r, c.g, c.b, c.a});
}

void UiPass::Solid(const UiRect& r, Rgba c) {
  float u = font_.whiteU(), v = font_.whiteV();
  Quad(r.x, r.y, r.x + r.width, r.y + r.height, u, v, u, v, c);
}

void UiPass::Draw(const UiLayout& layout, RenderStats& stats) {
  vertices_.clear();
  float s = layout.scale();
  for (const UiItem& item : layout.items()) {
    const SceneObject& o = *item.object;
    Look look = kNormal;
    if (const Button* b = o.Find<Button>())
      look = !b->interactable() ? kDisabled : b->pressed() ? kPressed : kNormal;
    if (const Image* img = o.Find<Image>()) {
      Vec3 c = img->color * look.shade;
      if (img->alpha > 0) Solid(item.rect, {c.x, c.y, c.z, img->alpha * look.fade});
    }
    if (const Label* label = o.Find<Label>(); label && !label->text().empty())
      DrawLabel(*label, item.rect, label->fontSize * s, look.fade);
  }
  Submit(layout.width(), layout.height());
  if (!vertices_.empty()) {
    ++stats.drawCalls;
    stats.triangles += vertices_.size() / kFloats / 3;
  }
}

size_t UiPass::WrapLines(std::string_view text, float px, bool bold, float width,
                         std::array<std::string_view, kMaxLines>& lines) const {
  size_t count = 0;
  while (!text.empty() && count < kMaxLines) {
    // The longest run of whole words that fits; a word longer than the width gets a line alone.
    size_t end = text.size();
    if (count + 1 < kMaxLines && font_.Measure(text, px, bold) > width) {
      size_t fit = 0;
      for (size_t space = text.find(' '); space != std::string_view::npos;
           space = text.find(' ', space + 1)) {
        if (font_.Measure(text.substr(0, space), px, bold) > width) break;
        fit = space;
      }
      if (fit == 0) fit = std::min(text.find(' '), text.size());
      end = fit;
    }
    lines[count++] = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return count;
}

void UiPass::DrawLabel(const Label& label, const UiRect& r, float px, float alpha) {
  std::array<std::string_view, kMaxLines> lines;
  size_t count = WrapLines(label.text(), px, label.bold, r.width, lines);
  float ascent = font_.Ascent(px, label.bold), descent = font_.Descent(px, label.bold);
  float lineHeight = px * 1.2f;
  // The block of lines is centred on the rectangle; each line's baseline follows.
  float baseline =
      r.y + r.height * 0.5f + (ascent + descent) * 0.5f - lineHeight * (count - 1) * 0.5f;
  Rgba rgba{label.color.x, label.color.y, label.color.z, alpha};
  for (size_t i = 0; i < count; ++i, baseline += lineHeight) {
    float width = font_.Measure(lines[i], px, label.bold);
    float x = label.alignment == TextAlign::Left    ? r.x
              : label.alignment == TextAlign::Right ? r.x + r.width - width
                                                    : r.x + (r.width - width) * 0.5f;
    font_.Layout(lines[i], x, baseline, px, label.bold, [&](const GlyphQuad& q) {
      Quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, rgba);
    });
  }
}

void UiPass::DrawReadout(std::string_view text, int width, int height) {
  vertices_.clear();
  float px = 16 * UiScaleFor(width, height) + 4;
  float w = font_.Measure(text, px, false);
  Solid({0, 0, w + px, px * 1.6f}, {0, 0, 0, 0.6f});
  font_.Layout(text, px * 0.5f, px * 1.15f, px, false, [&](const GlyphQuad& q) {
    Quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, {1, 1, 0.6f, 1});
  });
  Submit(width, height);
}

void UiPass::Submit(int width, int height) {
  if (vertices_.empty()) return;
  size_t bytes = vertices_.size() * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  if (bytes > capacity_) {
    capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(program_.Uniform("uScreen"), float(width), float(height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glUniform1i(program_.Uniform("uAtlas"), 0);
  glBindVertexArray(vao_);
  auto count = static_cast<GLsizei>(vertices_.size() / kFloats);
  glDrawArrays(GL_TRIANGLES, 0, count);
  glDisable(GL_BLEND);
}

}  // namespace bw
