// Damaged font files: each is refused before the text atlas's rasterizer reads it, naming the
// file and what is wrong; `--validate` then fails (exit 1), and the game will not start without
// its font (exit 1), in a window or for a screenshot. Random cuts and overwritten bytes never
// crash the atlas: the font is refused or it bakes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/render/FontAtlas.h"
#include "support/RunLimited.h"
#include "support/TestTable.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using FontData = std::vector<unsigned char>;

std::string ShippedFontFolder() {
  return std::string(BEASTWAY_SOURCE_CONTENT_DIR) + "/fonts";
}

// A file that cannot be opened gives an empty vector and no error here, so a caller that needs the
// bytes must check the size.
FontData ReadFontFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return FontData(std::istreambuf_iterator<char>(in), {});
}

// Font files store numbers high byte first, so bytes 0x12 0x34 read as 0x1234 on any machine.
// Nothing checks bounds: the caller must keep `at + 1` inside the data.
uint32_t FontU16(const FontData& b, size_t at) {
  return uint32_t(b[at]) << 8 | b[at + 1];
}
uint32_t FontU32(const FontData& b, size_t at) {
  return FontU16(b, at) << 16 | FontU16(b, at + 2);
}
// Keeps only the low 16 bits of `v`; 0x10003 would be stored as 3.
void PutFontU16(FontData& b, size_t at, uint32_t v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}
void PutFontU32(FontData& b, size_t at, uint32_t v) {
  PutFontU16(b, at, v >> 16);
  PutFontU16(b, at + 2, v & 0xffff);
}

// The table directory's entry for `tag` (16 bytes: tag, checksum, offset, length).
size_t FontEntry(const FontData& b, const char* tag) {
  // The table count sits at byte 4 and the entries begin after the 12-byte header, so entry 2
  // starts at 12 + 32 = 44.
  for (uint32_t i = 0; i < FontU16(b, 4); ++i)
    if (std::memcmp(&b[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
  // ADD_FAILURE marks the test failed but does not stop it, so callers carry on with offset 0.
  ADD_FAILURE() << "the shipped font has no " << tag;
  return 0;
}
// Within an entry the table's offset is at +8 and its length at +12; the latter is what the tests
// read or overwrite directly.
size_t FontTableAt(const FontData& b, const char* tag) {
  return FontU32(b, FontEntry(b, tag) + 8);
}

// Every composite glyph's first component made the glyph itself.
void CompositesHoldThemselves(FontData& b) {
  // 'loca' has one offset per glyph plus a closing one, so a glyph's data ends where the next
  // begins. Short entries hold half the real offset, hence the doubling: a stored 50 means byte
  // 100 of 'glyf'.
  const size_t loca = FontTableAt(b, "loca"), glyf = FontTableAt(b, "glyf");
  const bool longOffsets = FontU16(b, FontTableAt(b, "head") + 50) == 1;
  const uint32_t glyphs = FontU16(b, FontTableAt(b, "maxp") + 4);
  for (uint32_t g = 0; g < glyphs; ++g) {
    const size_t at =
        glyf + (longOffsets ? FontU32(b, loca + 4 * g) : 2 * FontU16(b, loca + 2 * g));
    const size_t next =
        glyf + (longOffsets ? FontU32(b, loca + 4 * g + 4) : 2 * FontU16(b, loca + 2 * g + 2));
    // Equal offsets mean a glyph without an outline, which has no header to read. A negative
    // contour count marks a composite; after the 10-byte glyph header come 2 bytes of flags, then
    // the component's glyph index at +12.
    if (next > at && static_cast<int16_t>(FontU16(b, at)) < 0) PutFontU16(b, at + 12, g);
  }
}

struct DamagedFont {
  const char* name;
  std::function<void(FontData&)> damage;
  const char* message;  // after "FILE: not a usable font: "
};

class DamagedFonts : public testing::TestWithParam<DamagedFont> {};

// The damage goes into a copy of the whole content folder, so the shipped font stays intact and
// the font is the only thing for validation to object to.
TEST_P(DamagedFonts, AreRefusedByValidateNamingTheFile) {
  const DamagedFont& c = GetParam();
  test::TempDir dir;
  const std::string content = dir.File("content");
  fs::copy(BEASTWAY_SOURCE_CONTENT_DIR, content, fs::copy_options::recursive);
  FontData font = ReadFontFile(content + "/fonts/DejaVuSans.ttf");
  c.damage(font);
  const std::string file = content + "/fonts/DejaVuSans.ttf";
  // The stream is a temporary, closed at the end of this statement, so the damaged bytes are in
  // the file before the binary opens it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
  test::RunResult run = test::RunLimited({"--validate", content}, {}, dir.File("out"), 60, 0);
  EXPECT_TRUE(run.Clean({1})) << run.Describe() << "\n" << run.output;
  EXPECT_NE(run.output.find(file + ": not a usable font: " + c.message), std::string::npos)
      << run.output;
}

// Some expected figures follow from the damage: 0xffff widths of 4 bytes need 262140 bytes.
// Others, such as 7056 bytes at 48896 or glyph 126, describe the shipped font and must be updated
// if that font is replaced.
BW_TEST_TABLE(
    Font, DamagedFonts,
    testing::Values(
        DamagedFont{"CutTo1000Bytes", [](FontData& b) { b.resize(1000); },
                    "its 'cmap' table (7056 bytes at 48896) runs past the end of the file (1000 "
                    "bytes)"},
        DamagedFont{"CutTo8Bytes", [](FontData& b) { b.resize(8); },
                    "it is too short to be a font"},
        DamagedFont{"TextNotAFont",
                    [](FontData& b) {
                      // At 39 characters this is longer than the 12-byte header, so the refusal
                      // has to come from the content and not from the length.
                      const std::string text = "these are the notes of a level designer";
                      b.assign(text.begin(), text.end());
                    },
                    "it is not a TrueType font"},
        DamagedFont{"TableDirectoryPastTheEnd", [](FontData& b) { PutFontU16(b, 4, 0xffff); },
                    "its table directory (65535 tables) runs past the end of the file"},
        DamagedFont{"GlyphTablePastTheEnd",
                    [](FontData& b) { PutFontU32(b, FontEntry(b, "glyf") + 12, 0x7fffffff); },
                    "its 'glyf' table (2147483647 bytes at 56648) runs past the end of the file"},
        DamagedFont{"NoWidths", [](FontData& b) { b[FontEntry(b, "hmtx") + 3] = 'X'; },
                    "it has no 'hmtx' table"},
        DamagedFont{"UnknownGlyphIndexFormat",
                    [](FontData& b) { PutFontU16(b, FontTableAt(b, "head") + 50, 7); },
                    "its 'head' table names no known glyph index format"},
        DamagedFont{"NoHeight",
                    [](FontData& b) {
                      // Ascent is at +4 of 'hhea' and descent at +6; both go to 0 so that the span
                      // between them is 0.
                      PutFontU16(b, FontTableAt(b, "hhea") + 4, 0);
                      PutFontU16(b, FontTableAt(b, "hhea") + 6, 0);
                    },
                    "its heights (ascent 0, descent 0) span under 16 units"},
        DamagedFont{"NoGlyphs", [](FontData& b) { PutFontU16(b, FontTableAt(b, "maxp") + 4, 0); },
                    "it has no glyphs"},
        DamagedFont{"WidthsPastTheirTable",
                    [](FontData& b) { PutFontU16(b, FontTableAt(b, "hhea") + 34, 0xffff); },
                    "its 'hmtx' table is 24982 bytes, under the 262140 its glyphs need"},
        DamagedFont{"NoUnicodeMap",
                    [](FontData& b) {
                      const size_t cmap = FontTableAt(b, "cmap");
                      // Every record is changed, since one Unicode record left alone would still
                      // give the atlas a usable map.
                      for (uint32_t i = 0; i < FontU16(b, cmap + 2); ++i)
                        PutFontU16(b, cmap + 4 + 8 * i, 1);  // every encoding a Macintosh one
                    },
                    "it has no Unicode character map"},
        DamagedFont{"MapOfAnUnreadFormat",
                    [](FontData& b) {
                      const size_t cmap = FontTableAt(b, "cmap");
                      // A record's last 4 bytes give its subtable's offset from the start of
                      // 'cmap', and a subtable opens with its format number. Records sharing a
                      // subtable just write the same 2 again.
                      for (uint32_t i = 0; i < FontU16(b, cmap + 2); ++i)
                        PutFontU16(b, cmap + FontU32(b, cmap + 4 + 8 * i + 4), 2);
                    },
                    "its character map is of format 2, which the atlas does not read"},
        DamagedFont{"MapPastItsTable",
                    [](FontData& b) {
                      const size_t cmap = FontTableAt(b, "cmap");
                      for (uint32_t i = 0; i < FontU16(b, cmap + 2); ++i)
                        PutFontU32(b, cmap + 4 + 8 * i + 4, 0x10000000);
                    },
                    "its character map lies outside its table"},
        DamagedFont{"GlyphsPastTheirTable",
                    [](FontData& b) {
                      const size_t loca = FontTableAt(b, "loca");
                      const uint32_t size = FontU32(b, FontEntry(b, "glyf") + 12);
                      // Runs to the glyph count inclusive because of the closing offset. Offsets
                      // still rise by 4, so glyph 3 spans size + 12 to size + 16: well ordered,
                      // but outside the table. The 4-byte writes rely on the font using long
                      // offsets.
                      for (uint32_t g = 1; g <= FontU16(b, FontTableAt(b, "maxp") + 4); ++g)
                        PutFontU32(b, loca + 4 * g, size + 4 * g);
                    },
                    "glyph 3 (U+0020) lies outside the 'glyf' table"},
        DamagedFont{"CompositeGlyphsHoldingThemselves", CompositesHoldThemselves,
                    "glyph 126 (U+00BC) has component 126 that nests composite glyphs more than "
                    "8 deep (or holds itself)"}),
    [](const testing::TestParamInfo<DamagedFont>& info) { return std::string(info.param.name); });

TEST(Font, TheGameWillNotStartWithoutItsFont) {
  test::TempDir dir;
  const std::string content = dir.File("content");
  fs::copy(BEASTWAY_SOURCE_CONTENT_DIR, content, fs::copy_options::recursive);
  // Only the bold face is cut, which shows that the second font is checked as well as the regular
  // one.
  fs::resize_file(content + "/fonts/DejaVuSans-Bold.ttf", 1000);
  const std::string said =
      "cannot start without its font: " + content + "/fonts/DejaVuSans-Bold.ttf: not a usable font";
  const std::vector<std::string> env = {"BEASTWAY_CONTENT=" + content};
  const std::vector<std::vector<std::string>> runs = {
      {"--save", dir.File("p.sqlite3"), "--frames", "3"},
      {"--screenshot", dir.File("shot.png"), "--frames", "3"}};
  for (const auto& args : runs) {
    SCOPED_TRACE(args[0]);
    test::RunResult run = test::RunLimited(args, env, dir.File("out"), 60, 0);
    EXPECT_TRUE(run.Clean({1})) << run.Describe() << "\n" << run.output;
    EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
  }
  // A refused start must not leave a picture behind.
  EXPECT_FALSE(fs::exists(dir.File("shot.png")));
}

TEST(Font, CutsAndOverwrittenBytesAreRefusedOrBakeNeverCrash) {
  const FontData regular = ReadFontFile(ShippedFontFolder() + "/DejaVuSans.ttf");
  const FontData bold = ReadFontFile(ShippedFontFolder() + "/DejaVuSans-Bold.ttf");
  // Also guards the loop below: with an empty font, `rng() % font.size()` would divide by zero.
  ASSERT_GT(regular.size(), 100000u);
  // A fixed seed repeats the same damage on each run. Adding or removing a draw changes all the
  // cases after it.
  std::mt19937 rng(20270104);
  int refused = 0, baked = 0;
  for (int i = 0; i < 40; ++i) {
    FontData font = regular;
    if (i % 2 == 0) {
      // The new size is 0 to one less than the full size, so at least one byte is lost and an
      // empty font is possible.
      font.resize(rng() % font.size());
    } else {
      // A run of random bytes somewhere in the tables the atlas reads.
      static const char* const kTables[] = {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp"};
      const char* tag = kTables[rng() % std::size(kTables)];
      // The `max` with 1 keeps the remainder defined for a table of length 0.
      const size_t at = FontTableAt(font, tag) +
                        rng() % std::max<uint32_t>(FontU32(font, FontEntry(font, tag) + 12), 1);
      // The limit is drawn afresh on each pass, so the run is 1 to 16 bytes long, shorter if the
      // file ends first.
      for (size_t k = at; k < std::min(font.size(), at + 1 + rng() % 16); ++k)
        font[k] = static_cast<unsigned char>(rng());
    }
    FontAtlas atlas;
    std::string error;
    // The bold font is passed undamaged, so a refusal has to name the regular file.
    if (atlas.LoadBytes(font, bold, error)) {
      ++baked;
      continue;
    }
    ++refused;
    EXPECT_NE(error.find("DejaVuSans.ttf: not a usable font: "), std::string::npos) << error;
  }
  // Both outcomes must occur, or the 40 rounds would have exercised only one of the two paths.
  EXPECT_GT(refused, 0);
  EXPECT_GT(baked, 0);
}

}  // namespace
}  // namespace bw
