// Breaking a label's text at spaces into lines that fit its rectangle: shared by drawing and by the
// content check that every label's longest text fits its box.
#pragma once

#include <array>
#include <string_view>

#include "platform/render/FontAtlas.h"

namespace bw {

constexpr size_t kMaxTextLines = 8;
using TextLines = std::array<std::string_view, kMaxTextLines>;

// The longest runs of whole words that fit `width`; a word longer than the width gets a line alone.
size_t WrapText(const FontAtlas& font, std::string_view text, float px, bool bold, float width,
                TextLines& lines);

// Distance between baselines of wrapped lines.
inline float LineHeight(float px) {
  return px * 1.2f;
}

// Whether the text, wrapped, fits a box of width x height at a pixel height: every line within
// the width and the block of lines within the height.
bool TextFits(const FontAtlas& font, std::string_view text, float px, bool bold, float width,
              float height);

// The player's text size (1, 1.25 or 1.5): a label's text grows by it as far as its box has room,
// so a larger size never breaks a layout that fits at 100 %.
float& TextScale();
// The pixel height a label is drawn at with the text size: `px` grown by `scale`, as far as the
// text still fits its box (text that does not fit at `px` keeps it).
float GrownTextSize(const FontAtlas& font, std::string_view text, float px, bool bold, float width,
                    float height, float scale);

}  // namespace bw
