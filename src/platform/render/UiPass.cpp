/*
 * Turns the laid-out widgets of a frame into one list of coloured triangles and draws it with two
 * programs, one that samples the font atlas and one that does not. Draw walks the items in layout
 * order and appends their shapes and glyphs to vertices_; Submit then splits the list into runs,
 * uploads it and issues the draw calls. Order in the list is order on the screen, so whatever must
 * lie underneath is appended first. Init has to succeed before anything is drawn, and a GL context
 * must be current throughout, the destructor included.
 */
#include "platform/render/UiPass.h"

#include <algorithm>

#include "platform/render/Gl.h"
#include "platform/render/ScenePass.h"
#include "platform/render/TextWrap.h"
#include "platform/scene/Scene.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/Widgets.h"

namespace bw {

namespace {

// Positions come in pixels with y down from the top left, and GL wants -1 to 1 with y up: on a
// 1280 x 720 screen (320, 0) becomes (-0.5, 1).
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aOutline;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vOutline;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The atlas gives a glyph's coverage and its outline's: the text goes over its dark outline in
// one sample (vOutline is the outline's opacity, 0 for plain text and shapes).
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vOutline;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  vec2 cover = texture(uAtlas, vUv).rg;
  float text = cover.r * vColor.a;
  float alpha = text + cover.g * vOutline * (1.0 - text);
  fragColor = vec4(vColor.rgb * (text / max(alpha, 0.0001)), alpha);
}
)";

// Shapes, which sample no texture: software GL pays for a sample in every pixel it draws.
const char* kSolidFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

constexpr int kFloats = ShapeBatch::kFloats;

// A button's look over its image's colour: darker and a little smaller while held, faded while
// not interactable.
struct Look {
  // Shade multiplies the colour, fade the opacity, and shrink is the part of the size taken off
  // each side.
  float shade, fade, shrink;
};
constexpr Rgba kFocusRing{1.0f, 0.86f, 0.2f, 1};
constexpr Look kNormal{1, 1, 0}, kPressed{0.7f, 1, 0.03f}, kDisabled{0.55f, 0.5f, 0};

// The look of a widget: its own button or held state, else that of the button it sits on, so the
// icons and captions of a button fade and darken with it.
Look LookOf(const SceneObject& o) {
  const SceneObject* owner = &o;
  // Looks at the object and its direct parent, no further, so a caption nested two levels below a
  // button keeps the normal look.
  for (int up = 0; up < 2 && owner; ++up) {
    if (const Button* b = owner->Find<Button>())
      return !b->interactable() ? kDisabled : b->pressed() ? kPressed : kNormal;
    const Widget* w = owner->Find<Widget>();
    if (w && w->held()) return kPressed;
    if (owner->Find<Image>()) break;  // a picture of its own: not part of a button's face
    Transform* parent = owner->transform().parent();
    owner = parent ? &parent->object() : nullptr;
  }
  return kNormal;
}

// Takes k of the size off each side, so the centre stays put: 200 x 50 at 0.03 becomes 188 x 47.
UiRect Shrunk(const UiRect& r, float k) {
  float dx = r.width * k, dy = r.height * k;
  return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
}

}  // namespace

// Names still at 0 were not created, as when Init stopped at the font or a shader.
UiPass::~UiPass() {
  if (texture_) glDeleteTextures(1, &texture_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool UiPass::Init(const std::vector<std::string>& fontFolders,
                  const std::vector<uint32_t>& characters, bool gles, std::string& error) {
  // The font comes first, since its pixels fill the texture below.
  if (!font_.Load(fontFolders, characters, error)) return false;
  if (!program_.Build(kVertex, kFragment, gles, error) ||
      !solid_.Build(kVertex, kSolidFragment, gles, error))
    return false;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows of the atlas follow each other without padding; GL's default would round each row up to
  // four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Two channels: red for a glyph's coverage, green for its outline's, as the fragment shader
  // reads them.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, FontAtlas::kWidth, FontAtlas::kHeight, 0, GL_RG,
               GL_UNSIGNED_BYTE, font_.pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Floats per attribute: position, uv, colour, outline. They add up to kFloats and start at 0, 2,
  // 4 and 8; the order must match the shader's locations and what Quad appends.
  const int sizes[4] = {2, 2, 4, 1};
  for (int a = 0, offset = 0; a < 4; offset += sizes[a], ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, kFloats * sizeof(float),
                          reinterpret_cast<void*>(offset * sizeof(float)));
  }
  glBindVertexArray(0);
  vertices_.reserve(4096 * kFloats);
  runs_.reserve(256);
  return true;
}

// Two triangles along the diagonal from (x0, y0) to (x1, y1). There is no index buffer, so the two
// shared corners are written twice.
void UiPass::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  Rgba c, float outline) {
  const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                               {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
  for (const auto& k : corners)
    vertices_.insert(vertices_.end(), {k[0], k[1], k[2], k[3], c.r, c.g, c.b, c.a, outline});
}

// The same uv at all corners marks the quad as a shape, which Submit recognises.
void UiPass::Solid(const UiRect& r, Rgba c) {
  float u = font_.whiteU(), v = font_.whiteV();
  Quad(r.x, r.y, r.x + r.width, r.y + r.height, u, v, u, v, c);
}

void UiPass::Draw(const UiLayout& layout, const MenuFocus* focus, const Messages* messages,
                  RenderStats& stats) {
  // Clearing keeps the memory, so frames of similar size do not allocate.
  vertices_.clear();
  float s = layout.scale();
  ShapeBatch shapes(vertices_, font_.whiteU(), font_.whiteV());
  const SceneObject* focused = focus && focus->shown() ? focus->focused() : nullptr;
  // Kept for DrawLabel, which passes it to ComposeLabel.
  messages_ = messages;
  for (const UiItem& item : layout.items()) {
    if (!item.drawn) continue;
    const SceneObject& o = *item.object;
    if (&o == focused) {
      // The focus: a thick bright ring just outside the button, under its face.
      float grow = 7 * s;
      UiRect ring{item.rect.x - grow, item.rect.y - grow, item.rect.width + 2 * grow,
                  item.rect.height + 2 * grow};
      shapes.Rounded(ring, std::min(20 * s, 0.3f * ring.height), {0, 0, 0, 0}, 5 * s, kFocusRing);
    }
    // The look shrinks the drawn rectangle only; the layout's own is unchanged.
    Look look = LookOf(o);
    UiRect rect = look.shrink > 0 ? Shrunk(item.rect, look.shrink) : item.rect;
    if (const Image* img = o.Find<Image>()) {
      Vec3 c = img->color * look.shade, e = img->borderColor * look.shade;
      Rgba fill{c.x, c.y, c.z, img->alpha * look.fade};
      Rgba edge{e.x, e.y, e.z, img->borderAlpha * look.fade};
      float border = img->border * s;
      // A plain rectangle needs just one quad; borders and round corners go through the shape
      // batch.
      if (img->shape == ImageShape::Rect && border <= 0) {
        if (fill.a > 0) Solid(rect, fill);
      } else {
        // A circle takes half the shorter side. Rounded corners take 16 scaled pixels but at most
        // a quarter of the height: a bar 40 high at scale 1 gets 10.
        float radius = img->shape == ImageShape::Circle ? 0.5f * std::min(rect.width, rect.height)
                       : img->shape == ImageShape::Rounded ? std::min(16 * s, 0.25f * rect.height)
                                                           : 0;
        shapes.Rounded(rect, radius, fill, border, edge);
      }
    }
    if (const Icon* icon = o.Find<Icon>(); icon && icon->alpha > 0) {
      Vec3 c = icon->color * look.shade;
      DrawIcon(shapes, icon->icon, rect, {c.x, c.y, c.z, icon->alpha * look.fade});
    }
    if (const MapView* map = o.Find<MapView>()) DrawMap(*map, rect, s);
    // A caption or unit shows only beside a text.
    if (const Label* label = o.Find<Label>(); label && label->alpha > 0 && !label->text().empty())
      DrawLabel(*label, rect, label->fontSize * s, look.fade * label->alpha);
  }
  Submit(layout.width(), layout.height());
  // Read after Submit, which rebuilds runs_ but leaves vertices_ in place; with nothing to draw
  // both counts are zero.
  stats.drawCalls += static_cast<int>(runs_.size());
  stats.triangles += vertices_.size() / kFloats / 3;
}

void UiPass::DrawMap(const MapView& map, const UiRect& r, float scale) {
  ShapeBatch shapes(vertices_, font_.whiteU(), font_.whiteV());
  // Map coordinates run from 0 to 1 with v upwards, while the screen's y grows downwards, hence 1
  // - v.
  auto at = [&](float u, float v, float& x, float& y) {
    x = r.x + u * r.width;
    y = r.y + (1 - v) * r.height;
  };
  Rgba line{map.lineColor.x, map.lineColor.y, map.lineColor.z, map.lineAlpha};
  Rgba shade{0, 0, 0, map.lineAlpha * 0.6f};
  // The line holds u, v pairs, so there are half as many points as numbers.
  size_t n = map.line.size() / 2;
  // The whole dark underlay goes first, 2.2 times as wide. Drawn segment by segment, the shade of
  // one would cover the end of the bright line before it.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < n; ++i) {
      float x0, y0, x1, y1;
      at(map.line[2 * i], map.line[2 * i + 1], x0, y0);
      // The modulo closes the loop: of 10 points, segment 9 runs back to point 0.
      at(map.line[2 * ((i + 1) % n)], map.line[2 * ((i + 1) % n) + 1], x1, y1);
      float w = map.lineWidth * scale * (pass == 0 ? 2.2f : 1.0f);
      shapes.Line(x0, y0, x1, y1, w, pass == 0 ? shade : line);
    }
  for (const MapView::Dot& d : map.dots) {
    float x, y;
    at(d.x, d.y, x, y);
    // Half the dot's size in pixels. It hides the rectangle `r` from here on, but `at` still uses
    // the rectangle it captured.
    const float r = 0.5f * d.size * scale;
    const Rgba fill{d.color.x, d.color.y, d.color.z, 1}, edge{0, 0, 0, 0.8f};
    if (d.diamond) {
      // Corners on the axes, a dark rim first; a diamond of the same width reads larger.
      for (float k : {r * 1.25f + scale * 2.5f, r * 1.25f}) {
        const Rgba c = k > r * 1.25f ? edge : fill;
        shapes.Tri(x - k, y, x, y - k, x + k, y, c);
        shapes.Tri(x - k, y, x + k, y, x, y + k, c);
      }
      continue;
    }
    shapes.Disc(x, y, r + scale * 1.5f, edge);
    shapes.Disc(x, y, r, fill);
  }
}

void UiPass::DrawLabel(const Label& label, const UiRect& r, float px, float alpha) {
  TextLines lines;
  // The lines below are views into composed_, so it must not change until the last glyph is laid
  // out.
  ComposeLabel(label, messages_, -1, label.text(), composed_);
  // Wrapping has to follow this, since a grown size breaks the text at other places.
  px = GrownTextSize(font_, composed_, px, label.bold, r.width, r.height, TextScale());
  size_t count = WrapText(font_, composed_, px, label.bold, r.width, lines);
  float ascent = font_.Ascent(px, label.bold), descent = font_.Descent(px, label.bold);
  float lineHeight = LineHeight(px);
  // The block of lines is centred on the rectangle; each line's baseline follows.
  float baseline =
      r.y + r.height * 0.5f + (ascent + descent) * 0.5f - lineHeight * (count - 1) * 0.5f;
  Rgba rgba{label.color.x, label.color.y, label.color.z, alpha};
  // The outline, baked into the atlas: dark, as opaque as the text.
  const float outline = label.outline ? alpha : 0.0f;
  for (size_t i = 0; i < count; ++i, baseline += lineHeight) {
    // Each line is measured by itself, so the lines of a centred or right-aligned block line up
    // separately.
    float width = font_.Measure(lines[i], px, label.bold);
    float x = label.alignment == TextAlign::Left    ? r.x
              : label.alignment == TextAlign::Right ? r.x + r.width - width
                                                    : r.x + (r.width - width) * 0.5f;
    font_.Layout(lines[i], x, baseline, px, label.bold, label.outline, [&](const GlyphQuad& q) {
      Quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, rgba, outline);
    });
  }
}

// Starts a list of its own and submits it at once, so it must not be called while Draw is still
// filling vertices_. At a UI scale of 1 the text is 20 pixels high, its baseline at 23 in a band
// of 32.
void UiPass::DrawReadout(std::string_view text, int width, int height) {
  vertices_.clear();
  float px = 16 * UiScaleFor(width, height) + 4;
  float w = font_.Measure(text, px, false);
  Solid({0, 0, w + px, px * 1.6f}, {0, 0, 0, 0.6f});
  font_.Layout(text, px * 0.5f, px * 1.15f, px, false, false, [&](const GlyphQuad& q) {
    Quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, {1, 1, 0.6f, 1});
  });
  Submit(width, height);
}

void UiPass::Submit(int width, int height) {
  runs_.clear();
  if (vertices_.empty()) return;
  // Runs of triangles in drawing order, each either all shapes (the white corner's uv) or with
  // some text, drawn with the program that fits.
  const float whiteU = font_.whiteU(), whiteV = font_.whiteV();
  const size_t triangles = vertices_.size() / kFloats / 3;
  // A triangle counts as a shape only if all three corners carry exactly the white uv. Comparing
  // floats for equality works because the uvs are copied, not computed.
  for (size_t t = 0; t < triangles; ++t) {
    bool textured = false;
    for (size_t k = 0; k < 3; ++k) {
      const float* uv = &vertices_[(t * 3 + k) * kFloats + 2];
      textured = textured || uv[0] != whiteU || uv[1] != whiteV;
    }
    // Neighbours of one kind share a run: two quads, two glyphs and a quad give runs of 12, 12 and
    // 6 vertices. Sorting by kind would save calls but break the overlap.
    if (runs_.empty() || runs_.back().textured != textured)
      runs_.push_back({static_cast<int>(t * 3), 0, textured});
    runs_.back().count += 3;
  }
  size_t bytes = vertices_.size() * sizeof(float);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Grows to twice the need, so a slowly growing UI does not reallocate every frame: 10000 bytes
  // reserve 20000. A buffer that is large enough is just overwritten from its start.
  if (bytes > capacity_) {
    capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
  // Without depth or culling the drawing order alone decides what is on top, and triangles show
  // whichever way they wind.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Uniforms belong to a program, so the screen size is set in each while it is in use.
  solid_.Use();
  glUniform2f(solid_.Uniform("uScreen"), float(width), float(height));
  program_.Use();
  glUniform2f(program_.Uniform("uScreen"), float(width), float(height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glUniform1i(program_.Uniform("uAtlas"), 0);
  glBindVertexArray(vao_);
  for (const Run& run : runs_) {
    (run.textured ? program_ : solid_).Use();
    glDrawArrays(GL_TRIANGLES, run.first, run.count);
  }
  // Only blending is switched back; the depth test and culling stay off for whatever draws next.
  glDisable(GL_BLEND);
}

}  // namespace bw
