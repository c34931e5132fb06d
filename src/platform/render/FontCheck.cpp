/*
 * Decides whether a TrueType font can be handed to stb_truetype, by making the reads that library
 * would make but with bounds checks. Directory locates the tables, Metrics checks their sizes
 * against the glyph count, and CharacterMap picks the encoding; each relies on what the one before
 * it established. Then every requested character is looked up and its glyph walked, components
 * included. Errors travel as text, with an empty string for success, and the first one ends the
 * check.
 */
#include "platform/render/FontCheck.h"

#include <cstdio>

namespace bw {

namespace {

// Composite glyphs nest this deep at most (a cycle would nest forever), and a character's glyph
// with all its components' counts at most this many pieces (each is drawn again where used).
constexpr int kMostNesting = 8;
constexpr int64_t kMostPieces = 4096;

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", v);
  return buf;
}

// Big-endian reads that fail, rather than read, outside [begin, end) of the file.
class Bytes {
 public:
  // The range must itself lie inside the file, since reads are tested only against it. Directory
  // proves that for tables and Extent for glyphs.
  Bytes(const std::vector<unsigned char>& data, uint64_t begin, uint64_t end)
      : d_(data), begin_(begin), end_(end) {}
  bool ok() const { return ok_; }
  // Compares n with the space left instead of adding it to at, so a huge offset cannot wrap round.
  // Zero bytes at exactly end_ are allowed, and a false answer here does not clear ok_.
  bool Has(uint64_t at, uint64_t n) const { return at >= begin_ && at <= end_ && n <= end_ - at; }
  uint32_t U8(uint64_t at) { return Has(at, 1) ? d_[at] : Fail(); }
  uint32_t U16(uint64_t at) { return Has(at, 2) ? uint32_t(d_[at]) << 8 | d_[at + 1] : Fail(); }
  int32_t S16(uint64_t at) { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(uint64_t at) {
    return Has(at, 4) ? uint32_t(d_[at]) << 24 | uint32_t(d_[at + 1]) << 16 |
                            uint32_t(d_[at + 2]) << 8 | d_[at + 3]
                      : Fail();
  }

 private:
  // A failed read yields 0 and the flag stays down. Callers can therefore read several fields in a
  // row and test ok() once, before they rely on the values.
  uint32_t Fail() {
    ok_ = false;
    return 0;
  }
  const std::vector<unsigned char>& d_;
  uint64_t begin_, end_;
  bool ok_ = true;
};

// A table's byte offset from the start of the file and its length, both as the file states them
// until Directory has compared them with the file's size.
struct Table {
  uint32_t at = 0, size = 0;
};

class FontChecker {
 public:
  explicit FontChecker(const std::vector<unsigned char>& font) : font_(font) {}

  std::string Check(uint32_t first, uint32_t count) {
    if (std::string why = Directory(); !why.empty()) return why;
    if (std::string why = Metrics(); !why.empty()) return why;
    if (std::string why = CharacterMap(); !why.empty()) return why;
    // Sized only now, because the glyph count comes from Metrics. The cache is shared by all the
    // characters, so a component used by many letters is walked once.
    pieces_.assign(numGlyphs_, -1);
    // The range excludes first + count: 32 and 224 cover U+0020 to U+00FF. A character the map
    // lacks gives glyph 0, which is checked like the others.
    for (uint32_t c = first; c < first + count; ++c) {
      uint32_t glyph = 0;
      if (!Lookup(c, glyph))
        return "its character map reads past its end (looking up " + Hex(c) + ")";
      if (glyph >= numGlyphs_)
        return "its character map gives " + Hex(c) + " glyph " + std::to_string(glyph) +
               ", beyond its " + std::to_string(numGlyphs_) + " glyphs";
      if (std::string why = Glyph(glyph, 0); !why.empty())
        return "glyph " + std::to_string(glyph) + " (" + Hex(c) + ") " + why;
    }
    return {};
  }

 private:
  std::string Directory() {
    Bytes file(font_, 0, font_.size());
    const uint32_t version = file.U32(0);
    if (!file.ok() || font_.size() < 12) return "it is too short to be a font";
    if (version != 0x00010000 && version != 0x74727565)  // TrueType outlines ('true')
      return "it is not a TrueType font (its first bytes are no TrueType header)";
    const uint32_t tables = file.U16(4);
    // Proves all the 16-byte entries lie in the file, which the direct access to font_[entry]
    // below depends on.
    if (!file.Has(12, uint64_t{16} * tables))
      return "its table directory (" + std::to_string(tables) +
             " tables) runs past the end of the file";
    struct Wanted {
      const char* tag;
      Table* table;
      // For example, Metrics reads two bytes at offset 50 of 'head' and at 34 of 'hhea', within
      // these minimums. A least of 0 marks tables whose needed size depends on the glyph count or
      // on the glyphs used.
      uint32_t least;  // the bytes the rasterizer reads at fixed places
    } wanted[] = {{"cmap", &cmap_, 4}, {"head", &head_, 54}, {"hhea", &hhea_, 36},
                  {"maxp", &maxp_, 6}, {"hmtx", &hmtx_, 0},  {"loca", &loca_, 0},
                  {"glyf", &glyf_, 0}};
    for (Wanted& w : wanted) {
      bool found = false;
      // The first entry of a tag is the one the rasterizer takes.
      for (uint32_t i = 0; i < tables && !found; ++i) {
        const uint64_t entry = 12 + uint64_t{16} * i;
        if (std::string(reinterpret_cast<const char*>(&font_[entry]), 4) != w.tag) continue;
        found = true;
        w.table->at = file.U32(entry + 8);
        w.table->size = file.U32(entry + 12);
      }
      const std::string name = std::string("'") + w.tag + "' table";
      if (!found) return "it has no " + name;
      if (!file.Has(w.table->at, w.table->size))
        return "its " + name + " (" + std::to_string(w.table->size) + " bytes at " +
               std::to_string(w.table->at) + ") runs past the end of the file (" +
               std::to_string(font_.size()) + " bytes)";
      if (w.table->size < w.least)
        return "its " + name + " is " + std::to_string(w.table->size) + " bytes, under " +
               std::to_string(w.least);
    }
    return {};
  }

  std::string Metrics() {
    // These reads need no ok() test: Directory has already required tables long enough for them.
    Bytes head = In(head_), hhea = In(hhea_), maxp = In(maxp_);
    locaLong_ = head.U16(head_.at + 50);
    if (locaLong_ > 1) return "its 'head' table names no known glyph index format";
    const int32_t ascent = hhea.S16(hhea_.at + 4), descent = hhea.S16(hhea_.at + 6);
    // The atlas scales by the height between them: nothing, or a sliver, would blow glyphs up.
    if (ascent - descent < 16)
      return "its heights (ascent " + std::to_string(ascent) + ", descent " +
             std::to_string(descent) + ") span under 16 units";
    longMetrics_ = hhea.U16(hhea_.at + 34);
    numGlyphs_ = maxp.U16(maxp_.at + 4);
    if (numGlyphs_ == 0) return "it has no glyphs";
    if (longMetrics_ == 0) return "its 'hhea' table gives no glyph widths";
    // Glyphs with a full entry take 4 bytes and the rest 2. With 100 glyphs and 60 full entries
    // that is 240 + 80 = 320 bytes. The condition keeps the unsigned subtraction from wrapping
    // when there are more entries than glyphs.
    const uint64_t metrics =
        uint64_t{4} * longMetrics_ +
        (numGlyphs_ > longMetrics_ ? 2 * uint64_t{numGlyphs_ - longMetrics_} : 0);
    if (metrics > hmtx_.size)
      return "its 'hmtx' table is " + std::to_string(hmtx_.size) + " bytes, under the " +
             std::to_string(metrics) + " its glyphs need";
    // One entry more than there are glyphs, because a glyph ends where the next begins. A hundred
    // glyphs need 202 bytes with short offsets or 404 with long ones.
    const uint64_t locaBytes = uint64_t{numGlyphs_ + 1} * (locaLong_ ? 4 : 2);
    if (locaBytes > loca_.size)
      return "its 'loca' table is " + std::to_string(loca_.size) + " bytes, under the " +
             std::to_string(locaBytes) + " of " + std::to_string(numGlyphs_) + " glyphs";
    return {};
  }

  std::string CharacterMap() {
    Bytes cmap = In(cmap_);
    const uint32_t tables = cmap.U16(cmap_.at + 2);
    if (!cmap.Has(cmap_.at + 4, uint64_t{8} * tables))
      return "its character map's list of encodings runs past its end";
    // The last Unicode encoding listed is the one the rasterizer keeps.
    bool found = false;
    for (uint32_t i = 0; i < tables; ++i) {
      const uint64_t record = cmap_.at + 4 + uint64_t{8} * i;
      const uint32_t platform = cmap.U16(record), encoding = cmap.U16(record + 2);
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
        // Stored as an offset from the start of the file. It may still point outside the table
        // here; the read of the format below fails in that case, and one ok() test covers it and
        // the records.
        map_ = uint64_t{cmap_.at} + cmap.U32(record + 4);
        found = true;
      }
    }
    if (!found) return "it has no Unicode character map";
    mapFormat_ = cmap.U16(map_);
    if (!cmap.ok()) return "its character map lies outside its table";
    const uint32_t known[] = {0, 4, 6, 12, 13};
    for (uint32_t k : known)
      if (mapFormat_ == k) return {};
    return "its character map is of format " + std::to_string(mapFormat_) +
           ", which the atlas does not read";
  }

  // The rasterizer's lookup, step for step, with every read inside the character map's table.
  bool Lookup(uint32_t c, uint32_t& glyph) {
    Bytes m = In(cmap_);
    glyph = 0;
    const uint64_t at = map_;
    if (mapFormat_ == 0) {
      // The length includes a 6-byte header, so a length of 262 serves characters 0 to 255. Signed
      // arithmetic keeps a length under 6 from turning into a huge limit.
      const int64_t bytes = m.U16(at + 2);
      if (int64_t{c} < bytes - 6) glyph = m.U8(at + 6 + c);
    } else if (mapFormat_ == 6) {
      const uint32_t first = m.U16(at + 6), count = m.U16(at + 8);
      if (c >= first && c < first + count) glyph = m.U16(at + 10 + uint64_t{c - first} * 2);
    } else if (mapFormat_ == 4) {
      const uint32_t segments = m.U16(at + 6) >> 1;
      uint32_t range = m.U16(at + 8) >> 1;
      uint32_t selector = m.U16(at + 10);
      const uint32_t shift = m.U16(at + 12) >> 1;
      const uint64_t ends = at + 14;
      uint64_t search = ends;
      // This format holds 16-bit characters only, so a larger one is simply absent.
      if (c > 0xffff) return m.ok();
      // Finds the first segment whose end is not below c. With ends 7E, FF, FFFF, shift 1, range 2
      // and selector 1, U+00E9 is below FF, so the search starts just before the list. The halved
      // step passes 7E, and the final move of 2 lands on item 1, the segment ending at FF.
      if (c >= m.U16(search + shift * 2)) search += shift * 2;
      search -= 2;
      // The rasterizer halves its step as many times as the file says: past 16 it stays 0.
      for (; selector > 0 && m.ok(); --selector) {
        range >>= 1;
        if (c > m.U16(search + uint64_t{range} * 2)) search += uint64_t{range} * 2;
        if (range == 0) break;
      }
      search += 2;
      const uint32_t item = static_cast<uint16_t>((search - ends) >> 1);
      const uint32_t start = m.U16(at + 14 + segments * 2 + 2 + 2 * uint64_t{item});
      const uint32_t last = m.U16(ends + 2 * uint64_t{item});
      // The search looks at ends alone, so c may fall in the gap before this segment's start. The
      // test also covers a wrong segment reached through inconsistent header values.
      if (c < start || c > last) return m.ok();
      const uint64_t offsetAt = at + 14 + segments * 6 + 2 + 2 * uint64_t{item};
      const uint32_t offset = m.U16(offsetAt);
      // The sum wraps at 16 bits: character 65 with a delta of -29 gives glyph 36.
      if (offset == 0)
        glyph = static_cast<uint16_t>(c + m.S16(at + 14 + segments * 4 + 2 + 2 * uint64_t{item}));
      else
        glyph = m.U16(offsetAt + offset + uint64_t{c - start} * 2);
    } else {  // 12 or 13
      const uint32_t groups = m.U32(at + 12);
      // Each pass at least halves the span, so even a false 32-bit group count ends in about 32
      // steps, or sooner when a read fails.
      int64_t low = 0, high = groups;
      while (low < high && m.ok()) {
        const int64_t mid = low + ((high - low) >> 1);
        const uint64_t group = at + 16 + uint64_t(mid) * 12;
        const uint32_t startChar = m.U32(group), endChar = m.U32(group + 4);
        if (c < startChar) {
          high = mid;
        } else if (c > endChar) {
          low = mid + 1;
        } else {
          const uint32_t startGlyph = m.U32(group + 8);
          // Format 12 numbers glyphs along the group: one starting at U+0020 with glyph 3 gives
          // U+0041 glyph 36. Format 13 uses one glyph for the whole group.
          glyph = mapFormat_ == 12 ? startGlyph + (c - startChar) : startGlyph;
          break;
        }
      }
    }
    return m.ok();
  }

  // Where glyph `g` lies in the file: [begin, end); empty for a glyph with no outline.
  bool Extent(uint32_t g, uint64_t& begin, uint64_t& end) {
    Bytes loca = In(loca_);
    // Short entries store half the offset: 50 and 60 mean bytes 100 to 120 of 'glyf'. The caller
    // must pass g below numGlyphs_, for which Metrics has made sure both entries exist.
    const uint64_t a = locaLong_ ? loca.U32(loca_.at + uint64_t{g} * 4)
                                 : uint64_t{loca.U16(loca_.at + uint64_t{g} * 2)} * 2;
    const uint64_t b = locaLong_ ? loca.U32(loca_.at + uint64_t{g} * 4 + 4)
                                 : uint64_t{loca.U16(loca_.at + uint64_t{g} * 2 + 2)} * 2;
    begin = glyf_.at + a;
    end = glyf_.at + b;
    return loca.ok() && a <= b && b <= glyf_.size;
  }

  // The glyph and, for a composite, its components: "" when the rasterizer reads them safely.
  std::string Glyph(uint32_t g, int depth) {
    // A count is stored only once a glyph has passed, after all its components. A glyph that
    // contains itself therefore never finds one here and recurses until the depth test stops it.
    if (pieces_[g] >= 0) return {};
    if (depth > kMostNesting)
      return "nests composite glyphs more than " + std::to_string(kMostNesting) +
             " deep (or holds itself)";
    uint64_t begin = 0, end = 0;
    if (!Extent(g, begin, end)) return "lies outside the 'glyf' table";
    if (begin == end) {
      pieces_[g] = 1;
      return {};
    }
    Bytes b(font_, begin, end);
    // The sign chooses the kind of glyph: positive for a simple outline, zero for nothing to draw,
    // negative for a composite.
    const int32_t contours = b.S16(begin);
    const int32_t x0 = b.S16(begin + 2), y0 = b.S16(begin + 4), x1 = b.S16(begin + 6),
                  y1 = b.S16(begin + 8);
    if (!b.ok()) return "is cut short";
    if (x0 > x1 || y0 > y1) return "has a box turned inside out";
    if (contours > 0) return Outline(b, begin, contours, x0, y0, x1, y1, g);
    if (contours == 0) {
      pieces_[g] = 1;
      return {};
    }
    int64_t pieces = 1;
    uint64_t at = begin + 10;
    for (bool more = true; more;) {
      // Each component is flags and a glyph number, then offsets and an optional scale of varying
      // length. Flags 0x2B (32 + 8 + 2 + 1) mean 4 bytes of offsets, 2 of scale, and another
      // component after this one.
      const uint32_t flags = b.U16(at), part = b.U16(at + 2);
      at += 4;
      if (!b.ok()) return "is cut short in its components";
      if (!(flags & 2)) return "places a component by matching points, which the atlas cannot";
      at += (flags & 1) ? 4 : 2;
      at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
      // The offsets and scale were skipped without being read, so this checks that the skip stayed
      // inside the glyph.
      if (!b.Has(at, 0)) return "is cut short in its components";
      // Set before the skip of an unknown part below, so that the continue still ends the loop
      // after the last component.
      more = flags & 32;
      if (part >= numGlyphs_) continue;  // drawn as nothing
      // Named once, from the character's own glyph.
      if (std::string why = Glyph(part, depth + 1); !why.empty())
        return depth > 0 ? why : "has component " + std::to_string(part) + " that " + why;
      // A composite counts itself plus its parts: two simple parts make 3, and two of those
      // composites make 7. Testing after each addition keeps the total small however many
      // components follow.
      pieces += pieces_[part];
      if (pieces > kMostPieces)
        return "is made of more than " + std::to_string(kMostPieces) + " pieces";
    }
    pieces_[g] = pieces;
    return {};
  }

  // A simple glyph's contours: their ends, flags and coordinates inside the glyph, its points
  // inside its box, and no contour that starts off the curve on the glyph's last point (the
  // rasterizer then reads a point past its list).
  std::string Outline(Bytes& b, uint64_t begin, int32_t contours, int32_t x0, int32_t y0,
                      int32_t x1, int32_t y1, uint32_t g) {
    const uint64_t endsAt = begin + 10;
    const uint32_t instructions = b.U16(endsAt + uint64_t(contours) * 2);
    // The last contour's end is the highest point index, so ends 3 and 9 mean 10 points. This
    // relies on contours being positive, which Glyph has checked.
    const uint32_t n = 1 + b.U16(endsAt + uint64_t(contours) * 2 - 2);
    uint64_t at = endsAt + uint64_t(contours) * 2 + 2 + instructions;
    if (!b.ok()) return "is cut short in its contours";
    std::vector<uint8_t> flags(n);
    for (uint32_t i = 0, repeat = 0, f = 0; i < n; ++i) {
      if (repeat == 0) {
        f = b.U8(at++);
        // Bit 8 says that a count follows: flag 9 with count 3 covers four points, this one and
        // three more.
        if (f & 8) repeat = b.U8(at++);
      } else {
        --repeat;
      }
      flags[i] = static_cast<uint8_t>(f);
    }
    if (!b.ok()) return "is cut short in its flags";
    std::vector<int32_t> xs(n), ys(n);
    // All x values precede all y values, so at carries on from one axis to the next. A short value
    // is one byte whose sign is in sameBit: byte 20 with that bit clear moves by -20. Otherwise a
    // set sameBit repeats the last coordinate and a clear one adds a signed 16-bit step.
    for (int axis = 0; axis < 2; ++axis) {
      const uint32_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
      std::vector<int32_t>& out = axis == 0 ? xs : ys;
      int32_t v = 0;
      for (uint32_t i = 0; i < n; ++i) {
        if (flags[i] & shortBit) {
          const int32_t d = static_cast<int32_t>(b.U8(at++));
          v += (flags[i] & sameBit) ? d : -d;
        } else if (!(flags[i] & sameBit)) {
          v += b.S16(at);
          at += 2;
        }
        out[i] = static_cast<int16_t>(v);
      }
    }
    if (!b.ok()) return "is cut short in its points";
    for (uint32_t i = 0; i < n; ++i)
      if (xs[i] < x0 || xs[i] > x1 || ys[i] < y0 || ys[i] > y1)
        return "has point " + std::to_string(i) + " outside its box";
    // The contours as the rasterizer walks them.
    uint32_t nextMove = 0;
    int32_t contour = 0;
    for (uint32_t i = 0; i < n; ++i) {
      // Only points that start a contour matter here. Ends 3 and 9 put the starts at points 0 and
      // 4, and the next start, 10, is past the last point.
      if (nextMove != i) continue;
      if (contour >= contours) return "has more contours than it lists";
      if (!(flags[i] & 1)) {
        if (i + 1 >= n) return "starts a contour off the curve at its last point";
        // When the first point is off the curve and the next is on it, the contour starts from
        // that next point, so the walk steps over it.
        if (flags[i + 1] & 1) ++i;
      }
      nextMove = 1 + b.U16(endsAt + uint64_t(contour) * 2);
      ++contour;
    }
    pieces_[g] = 1;
    return {};
  }

  // Each call gives a reader with its own ok flag, so a failed read in one step does not carry
  // into another. Valid only once Directory has placed the table.
  Bytes In(const Table& t) { return Bytes(font_, t.at, uint64_t{t.at} + t.size); }

  const std::vector<unsigned char>& font_;
  Table cmap_, head_, hhea_, maxp_, hmtx_, loca_, glyf_;
  uint32_t locaLong_ = 0, longMetrics_ = 0, numGlyphs_ = 0, mapFormat_ = 0;
  uint64_t map_ = 0;
  std::vector<int64_t> pieces_;  // per glyph once checked: pieces it draws; -1 before
};

}  // namespace

// An empty result means the font passed. Otherwise the text is a phrase about the font, ready to
// follow a file name as in FontAtlas. Each call uses a new checker, so nothing carries over
// between fonts.
std::string WhyNotAUsableFont(const std::vector<unsigned char>& font, uint32_t first,
                              uint32_t count) {
  return FontChecker(font).Check(first, count);
}

}  // namespace bw
