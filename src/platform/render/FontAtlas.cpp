/*
 * Turns a regular and a bold font file into one two-channel bitmap, then answers which glyph a
 * character uses and how wide text is. Font bytes pass WhyNotAUsableFont before stb_truetype
 * parses them, whether they come from a folder through Read or directly through LoadBytes. Bake
 * packs both faces into the same atlas and records where each glyph landed. The sorted codepoints_
 * ties it together: entry i is drawn by glyphs[i] of either face, so the list is set before
 * baking. Text queries decode UTF-8, search that list and scale from kBakedPixels to the asked
 * height.
 */
#include "platform/render/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/render/FontCheck.h"

namespace bw {

namespace {

constexpr const char* kFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

// An empty file counts as unreadable, so Read passes over its folder as if the font were absent.
bool ReadFile(const std::string& path, std::vector<unsigned char>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), {});
  return !data.empty();
}

// Coverage (one byte a pixel) into coverage and outline pairs: the outline channel is the most
// coverage within the outline's width, softened over its last pixel.
std::vector<uint8_t> WithOutline(const std::vector<uint8_t>& coverage, int width, int height) {
  struct Tap {
    int dx, dy;
    float weight;
  };
  std::vector<Tap> taps;
  // With an outline of 3.4 pixels reach is 4.4 and r is 5. A tap up to 3.4 pixels away weighs 1,
  // one 4 pixels away weighs 0.4, and one 5 pixels away weighs nothing and is left out.
  const float reach = FontAtlas::kOutlinePixels + 1;
  const int r = static_cast<int>(std::ceil(reach));
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      float w = std::clamp(reach - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
      if (w > 0) taps.push_back({dx, dy, w});
    }
  // Each covered pixel spreads over its neighbours: most of the atlas is empty.
  std::vector<float> ring(coverage.size(), 0.0f);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float c = coverage[size_t(y) * width + x];
      if (c == 0) continue;
      for (const Tap& t : taps) {
        int tx = x + t.dx, ty = y + t.dy;
        if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
        float& to = ring[size_t(ty) * width + tx];
        // Taking the maximum instead of a sum keeps the ring within 255, so it fits a byte later.
        // The centre tap weighs 1, so the outline is at least the glyph's own coverage everywhere.
        to = std::max(to, c * t.weight);
      }
    }
  std::vector<uint8_t> out(coverage.size() * 2);
  for (size_t i = 0; i < coverage.size(); ++i) {
    out[2 * i] = coverage[i];
    out[2 * i + 1] = static_cast<uint8_t>(std::lround(ring[i]));
  }
  return out;
}

}  // namespace

bool FontAtlas::Read(const std::vector<std::string>& folders, std::vector<unsigned char> data[2],
                     std::string& error) {
  for (const std::string& folder : folders) {
    // Both faces must come from the same folder: if either is missing, the next folder overwrites
    // both buffers. A font that is present but damaged ends the search instead, so the message
    // names it rather than a later folder hiding it.
    if (!ReadFile(folder + "/" + kFiles[0], data[0]) ||
        !ReadFile(folder + "/" + kFiles[1], data[1]))
      continue;
    // Checked before the rasterizer, which trusts every offset in the file, sees it.
    for (int f = 0; f < 2; ++f)
      if (std::string why = WhyNotAUsableFont(data[f], kFirst, kCount); !why.empty()) {
        error = folder + "/" + kFiles[f] + ": not a usable font: " + why;
        return false;
      }
    return true;
  }
  std::string where;
  for (const std::string& folder : folders) where += (where.empty() ? "" : ", ") + folder;
  error = "no font: DejaVuSans.ttf and DejaVuSans-Bold.ttf are in none of the font folders (" +
          where + ")";
  return false;
}

bool FontAtlas::Check(const std::vector<std::string>& folders, std::string& error) {
  std::vector<unsigned char> data[2];
  return Read(folders, data, error);
}

bool FontAtlas::Load(const std::vector<std::string>& folders, const std::vector<uint32_t>& extra,
                     std::string& error) {
  SetCharacters(extra);
  std::vector<unsigned char> data[2];
  return Read(folders, data, error) && Bake(data, error);
}

// Leaves codepoints_ sorted and without duplicates, as the binary searches need. U+0020 to U+007E
// always go in, so the '?' that GlyphOf falls back on is there; extras below U+00A0 are dropped.
void FontAtlas::SetCharacters(const std::vector<uint32_t>& extra) {
  codepoints_.clear();
  for (uint32_t c = 0x20; c < 0x7F; ++c) codepoints_.push_back(c);
  for (uint32_t c : extra)
    if (c >= 0xA0) codepoints_.push_back(c);
  std::sort(codepoints_.begin(), codepoints_.end());
  codepoints_.erase(std::unique(codepoints_.begin(), codepoints_.end()), codepoints_.end());
}

bool FontAtlas::LoadBytes(const std::vector<unsigned char>& regular,
                          const std::vector<unsigned char>& bold, std::string& error) {
  SetCharacters({});
  std::vector<unsigned char> data[2] = {regular, bold};
  for (int f = 0; f < 2; ++f)
    if (std::string why = WhyNotAUsableFont(data[f], kFirst, kCount); !why.empty()) {
      error = std::string(kFiles[f]) + ": not a usable font: " + why;
      return false;
    }
  return Bake(data, error);
}

bool FontAtlas::Bake(std::vector<unsigned char> data[2], std::string& error) {
  std::vector<uint8_t> coverage(size_t(kWidth) * kHeight, 0);
  stbtt_pack_context pack;
  // Glyphs stand apart by more than an outline and its margin, so neither reaches a neighbour.
  if (!stbtt_PackBegin(&pack, coverage.data(), kWidth, kHeight, 0, 2 * kOutlineMargin + 1,
                       nullptr)) {
    error = "cannot start the font atlas";
    return false;
  }
  if (codepoints_.empty()) SetCharacters({});
  std::vector<int> asked(codepoints_.begin(), codepoints_.end());
  std::vector<stbtt_packedchar> chars(codepoints_.size());
  for (int f = 0; f < 2; ++f) {
    // The range only points at asked and chars, so both must outlive the packing call. The second
    // face reuses chars, which is why the results are copied into faces_ before the loop goes
    // round.
    stbtt_pack_range range{};
    range.font_size = kBakedPixels;
    range.array_of_unicode_codepoints = asked.data();
    range.num_chars = static_cast<int>(asked.size());
    range.chardata_for_range = chars.data();
    if (!stbtt_PackFontRanges(&pack, data[f].data(), 0, &range, 1)) {
      stbtt_PackEnd(&pack);
      error = std::string("cannot bake ") + kFiles[f] +
              " into the atlas: " + std::to_string(asked.size()) + " characters a face do not fit";
      return false;
    }
    faces_[f].glyphs.resize(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
      const stbtt_packedchar& c = chars[i];
      faces_[f].glyphs[i] = {c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xoff2, c.yoff2, c.xadvance};
    }
    stbtt_fontinfo info;
    stbtt_InitFont(&info, data[f].data(), stbtt_GetFontOffsetForIndex(data[f].data(), 0));
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // This scale makes ascent minus descent span kBakedPixels, the same sizing the packer applies
    // to a positive font_size, so the stored heights match the baked glyphs.
    float s = stbtt_ScaleForPixelHeight(&info, kBakedPixels);
    faces_[f].ascent = ascent * s;
    faces_[f].descent = descent * s;
  }
  stbtt_PackEnd(&pack);
  // The white corner for solid quads, bottom right: the packer fills rows from the top left, so
  // the corner is free while the lowest glyph, with its outline's margin, stays above it.
  int lowest = 0;
  for (const Face& face : faces_)
    for (const Glyph& g : face.glyphs) lowest = std::max(lowest, g.y1 + kOutlineMargin);
  if (lowest > kHeight - 4) {
    error = "the font atlas has no room left for its white corner";
    return false;
  }
  // Filled before WithOutline runs, so both channels are full here. The block covers columns 2044
  // to 2047, and whiteU falls at 2046, its middle, so a linear filter blends white pixels only.
  for (int y = kHeight - 4; y < kHeight; ++y)
    for (int x = kWidth - 4; x < kWidth; ++x) coverage[size_t(y) * kWidth + x] = 255;
  pixels_ = WithOutline(coverage, kWidth, kHeight);
  return true;
}

// Needs i below s.size() and moves it past at least one byte, so callers' loops end. The lead byte
// sets how many bytes follow: C3 A9 gives 3, then (3 << 6) | 0x29 = U+00E9. A stray continuation
// byte becomes '?', and a sequence cut off by the end of the text stops there.
uint32_t FontAtlas::NextCodepoint(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  uint32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (s[i++] & 0x3F);
  return extra == 0 ? '?' : cp;
}

// The position found in codepoints_ indexes either face's glyphs. The fallback search for '?'
// succeeds because SetCharacters put it in.
const FontAtlas::Glyph& FontAtlas::GlyphOf(uint32_t cp, bool bold) const {
  auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), cp);
  if (it == codepoints_.end() || *it != cp)
    it = std::lower_bound(codepoints_.begin(), codepoints_.end(), uint32_t('?'));
  return faces_[bold ? 1 : 0].glyphs[size_t(it - codepoints_.begin())];
}

bool FontAtlas::Has(uint32_t cp) const {
  return std::binary_search(codepoints_.begin(), codepoints_.end(), cp);
}

uint32_t FontAtlas::FirstMissing(std::string_view text) const {
  for (size_t i = 0; i < text.size();)
    if (uint32_t cp = NextCodepoint(text, i); !Has(cp)) return cp;
  return 0;
}

// Adds up the same advances that Layout moves its pen by, without kerning, so the width agrees
// with the drawn text. At a pixel height of 28 the sum of baked advances is halved.
float FontAtlas::Measure(std::string_view text, float pixelHeight, bool bold) const {
  float w = 0;
  for (size_t i = 0; i < text.size();) w += GlyphOf(NextCodepoint(text, i), bold).xadvance;
  return w * pixelHeight / kBakedPixels;
}

float FontAtlas::Ascent(float pixelHeight, bool bold) const {
  return faces_[bold ? 1 : 0].ascent * pixelHeight / kBakedPixels;
}

// The result stays negative, as stb_truetype gives descent below the baseline.
float FontAtlas::Descent(float pixelHeight, bool bold) const {
  return faces_[bold ? 1 : 0].descent * pixelHeight / kBakedPixels;
}

}  // namespace bw
