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

}  // namespace bw
