/*
 * Breaks text greedily at spaces, tests whether the lines fit a box, and searches for the largest
 * size at which they do. Lines are views into the caller's text, so that text must outlive them
 * unchanged. GrownTextSize tries sizes through TextFits, which wraps anew each time, as the breaks
 * move with the size.
 */
#include "platform/render/TextWrap.h"

namespace bw {

size_t WrapText(const FontAtlas& font, std::string_view text, float px, bool bold, float width,
                TextLines& lines) {
  size_t count = 0;
  while (!text.empty() && count < kMaxTextLines) {
    size_t end = text.size();
    // The last line allowed takes all the text left, unmeasured; TextFits checks its width.
    if (count + 1 < kMaxTextLines && font.Measure(text, px, bold) > width) {
      size_t fit = 0;
      for (size_t space = text.find(' '); space != std::string_view::npos;
           space = text.find(' ', space + 1)) {
        if (font.Measure(text.substr(0, space), px, bold) > width) break;
        fit = space;
      }
      // Not even the first word fits, so it goes out whole; the min turns a missing space into the
      // text's end.
      if (fit == 0) fit = std::min(text.find(' '), text.size());
      end = fit;
    }
    lines[count++] = text.substr(0, end);
    // Drops the space at the break too, so each pass makes progress.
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

float& TextScale() {
  static float scale = 1;
  return scale;
}

float GrownTextSize(const FontAtlas& font, std::string_view text, float px, bool bold, float width,
                    float height, float scale) {
  if (scale <= 1 || px <= 0) return px;
  if (TextFits(font, text, px * scale, bold, width, height)) return px * scale;
  // The largest size in between that still fits, to a few per cent; text that does not fit at
  // its own size keeps it.
  if (!TextFits(font, text, px, bold, width, height)) return px;
  float low = px, high = px * scale;
  // Six halvings leave 1/64 of the gap: between 20 and 30, about 0.16. `low` has passed TextFits
  // at each step, so the result fits.
  for (int step = 0; step < 6; ++step) {
    float mid = 0.5f * (low + high);
    (TextFits(font, text, mid, bold, width, height) ? low : high) = mid;
  }
  return low;
}

}  // namespace bw
