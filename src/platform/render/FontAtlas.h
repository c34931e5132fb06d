// The text atlas: DejaVu Sans regular and bold baked once with stb_truetype, printable ASCII and
// every character the message catalogues use,
// into a two-channel bitmap: each glyph's coverage, and beside it the glyph grown by its outline's
// width, so outlined text is one quad a glyph (software GL pays for every pixel it blends). A
// white corner serves solid quads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

struct GlyphQuad {
  float x0, y0, x1, y1;  // screen pixels, y down
  float u0, v0, u1, v1;
};

class FontAtlas {
 public:
  static constexpr int kWidth = 2048, kHeight = 1024;
  static constexpr float kBakedPixels = 56;
  // The characters a font must hold to be taken (U+0020 to U+00FF); the atlas bakes printable
  // ASCII and what the catalogues use.
  static constexpr uint32_t kFirst = 32, kCount = 224;
  // The outline's width in atlas pixels (about a sixteenth of the text's height), and the margin
  // that an outlined glyph's quad grows by so that its outline is not cut.
  static constexpr float kOutlinePixels = 3.4f;
  static constexpr int kOutlineMargin = 5;

  // Reads the fonts from the first folder that has them; false and a message when none does, or
  // when one of them is damaged (the message names the file and what is wrong).
  bool Load(const std::vector<std::string>& folders, std::string& error) {
    return Load(folders, {}, error);
  }
  // The same, baking printable ASCII and `extra` (the message catalogues' characters).
  bool Load(const std::vector<std::string>& folders, const std::vector<uint32_t>& extra,
            std::string& error);
  // Whether a character is baked (others draw as '?').
  bool Has(uint32_t codepoint) const;
  // The first character of UTF-8 text that is not baked, or 0.
  uint32_t FirstMissing(std::string_view text) const;
  // The same reading and checks, without baking the atlas: whether Load would find good fonts.
  static bool Check(const std::vector<std::string>& folders, std::string& error);
  // Load from the two fonts' bytes, checked the same way (the fuzz target's way in).
  bool LoadBytes(const std::vector<unsigned char>& regular, const std::vector<unsigned char>& bold,
                 std::string& error);
  // Two bytes a pixel: coverage, outline coverage.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Where a solid quad samples full coverage.
  float whiteU() const { return (kWidth - 2) / float(kWidth); }
  float whiteV() const { return (kHeight - 2) / float(kHeight); }

  // Width in pixels of UTF-8 text at a pixel height.
  float Measure(std::string_view text, float pixelHeight, bool bold) const;
  // Distance from the baseline up to the top of capitals, and down (negative) to descenders.
  float Ascent(float pixelHeight, bool bold) const;
  float Descent(float pixelHeight, bool bold) const;
  // Calls out(quad) for each visible glyph of the text, its baseline starting at (x, baseline);
  // an outlined glyph's quad takes in its outline.
  template <class F>
  void Layout(std::string_view text, float x, float baseline, float pixelHeight, bool bold,
              bool outlined, F&& out) const;

 private:
  struct Glyph {
    uint16_t x0, y0, x1, y1;
    float xoff, yoff, xoff2, yoff2, xadvance;
  };
  struct Face {
    std::vector<Glyph> glyphs;  // one for each of codepoints_
    float ascent = 0, descent = 0;
  };
  static bool Read(const std::vector<std::string>& folders, std::vector<unsigned char> data[2],
                   std::string& error);
  bool Bake(std::vector<unsigned char> data[2], std::string& error);
  void SetCharacters(const std::vector<uint32_t>& extra);
  static uint32_t NextCodepoint(std::string_view text, size_t& i);
  const Glyph& GlyphOf(uint32_t codepoint, bool bold) const;

  std::vector<uint8_t> pixels_;
  std::vector<uint32_t> codepoints_;  // sorted
  Face faces_[2];
};

template <class F>
void FontAtlas::Layout(std::string_view text, float x, float baseline, float pixelHeight, bool bold,
                       bool outlined, F&& out) const {
  float k = pixelHeight / kBakedPixels;
  const float m = outlined ? float(kOutlineMargin) : 0.0f;
  for (size_t i = 0; i < text.size();) {
    const Glyph& g = GlyphOf(NextCodepoint(text, i), bold);
    if (g.x1 > g.x0) {
      out(GlyphQuad{x + (g.xoff - m) * k, baseline + (g.yoff - m) * k, x + (g.xoff2 + m) * k,
                    baseline + (g.yoff2 + m) * k, (g.x0 - m) / float(kWidth),
                    (g.y0 - m) / float(kHeight), (g.x1 + m) / float(kWidth),
                    (g.y1 + m) / float(kHeight)});
    }
    x += g.xadvance * k;
  }
}

}  // namespace bw
