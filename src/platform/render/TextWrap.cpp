/*
 * Breaks text greedily into views of the caller's string, so that string must outlive the lines;
 * TextFits judges a box by running the same split that drawing uses.
 */
#include "platform/render/TextWrap.h"

#include <algorithm>

namespace bw {

size_t WrapText(const FontAtlas& font, std::string_view text, float px, bool bold, float width,
                TextLines& lines) {
  size_t count = 0;
  while (!text.empty() && count < kMaxTextLines) {
    size_t end = text.size();
    // The last line allowed takes all the remaining text, however wide, so nothing is dropped.
    if (count + 1 < kMaxTextLines && font.Measure(text, px, bold) > width) {
      size_t fit = 0;
      for (size_t space = text.find(' '); space != std::string_view::npos;
           space = text.find(' ', space + 1)) {
        if (font.Measure(text.substr(0, space), px, bold) > width) break;
        fit = space;
      }
      // No space gave a fitting run: take the first word, or the whole text when find returns
      // npos.
      if (fit == 0) fit = std::min(text.find(' '), text.size());
      end = fit;
    }
    lines[count++] = text.substr(0, end);
    // Skips the space at the break; min stops at the text's end.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return count;
}

bool TextFits(const FontAtlas& font, std::string_view text, float px, bool bold, float width,
              float height) {
  TextLines lines;
  size_t count = WrapText(font, text, px, bold, width, lines);
  if (count == kMaxTextLines && font.Measure(lines[count - 1], px, bold) > width) return false;
  constexpr float kSlack = 0.5f;  // rounding of the metrics
  for (size_t i = 0; i < count; ++i)
    if (font.Measure(lines[i], px, bold) > width + kSlack) return false;
  float block = font.Ascent(px, bold) - font.Descent(px, bold) +
                LineHeight(px) * float(count > 0 ? count - 1 : 0);
  return block <= height + kSlack;
}

}  // namespace bw
