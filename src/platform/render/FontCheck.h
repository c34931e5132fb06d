// Checks a font file before the text atlas hands it to its rasterizer, which trusts every offset
// and count in the file: a damaged or cut file would make it read past the bytes, loop on a
// composite glyph that holds itself, or abort on a form it does not know. What it reads for the
// atlas's characters is read here first, bounded by the file: the table directory and the tables
// it uses (head, hhea, maxp, hmtx, loca, glyf, cmap), the character map's lookups, and each glyph
// the characters reach, with the components of composite glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bw {

// Empty when the rasterizer can read the characters [first, first + count) of `font` safely;
// otherwise what is wrong with it, in words (the caller names the file).
std::string WhyNotAUsableFont(const std::vector<unsigned char>& font, uint32_t first,
                              uint32_t count);

}  // namespace bw
