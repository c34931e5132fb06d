// Content that makes no sense, one file of a copy of the shipped content at a time: car looks far
// too big, too detailed or inside out, tracks without widths or with placements beyond a lap, a
// build list too long or naming a scene twice, sound clips the mixer cannot play. `--validate`
// names the file, the object and the field of each (exit 1), quickly and in little memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "support/RunLimited.h"
#include "support/TestTable.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Throws when the text is not valid JSON, which ends the test case with that error.
json ReadContentJson(const std::string& path) {
  return json::parse(test::ReadFile(path));
}
// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on disk before the validator starts.
void WriteContentJson(const std::string& path, const json& j) {
  std::ofstream(path) << j.dump(1);
}
// Edits one JSON file of the content.
std::function<void(const std::string&)> EditJson(const std::string& file,
                                                 std::function<void(json&)> edit) {
  // File and edit are captured by value, since the returned function is stored in the test table
  // and runs long after EditJson has returned.
  return [file, edit](const std::string& content) {
    json j = ReadContentJson(content + "/" + file);
    edit(j);
    WriteContentJson(content + "/" + file, j);
  };
}
// Returns a reference into the parsed document, so assigning through it changes what gets written
// back. The keys inside have the form Object/Class.field.
json& BisonLookSet(json& look) {
  return look["set"];
}
// Finds the track by position: first component of the first object. A level whose objects come in
// another order would have the wrong component edited.
json& LevelTrack(json& level) {
  return level["objects"][0]["components"][0];
}

// A mono 16-bit WAV of `frames` silent frames at `rate`.
std::string Wav(uint32_t rate, uint32_t frames) {
  // WAV numbers are little-endian, so the lowest byte comes first.
  auto u32 = [](uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  auto u16 = [](uint32_t v) { return std::string{char(v), char(v >> 8)}; };
  const uint32_t bytes = 2 * frames;
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36, plus the samples. The format fields say PCM, one channel, rate * 2 bytes
  // a second, 2 bytes a frame, 16 bits. With 100 frames the data is 200 bytes and the RIFF size
  // 236.
  return "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
         u32(rate * 2) + u16(2) + u16(16) + "data" + u32(bytes) + std::string(bytes, '\0');
}

// One way to spoil the content and the text the validator must print for it. The name also becomes
// the test's name.
struct SenselessContent {
  const char* name;
  std::function<void(const std::string&)> damage;  // given the content folder
  const char* message;
};

// Carries no state of its own; each case works in its own temporary folder.
class SenselessContents : public testing::TestWithParam<SenselessContent> {};

TEST_P(SenselessContents, AreNamedByValidate) {
  const SenselessContent& c = GetParam();
  test::TempDir dir;
  const std::string content = dir.File("content");
  // The damage is done to a full copy, so the shipped content stays as it is and the one change is
  // all that can be reported.
  fs::copy(BEASTWAY_SOURCE_CONTENT_DIR, content, fs::copy_options::recursive);
  c.damage(content);
  // The run may take 60 seconds, or 240 in a sanitized build, and 1 GiB of memory.
  test::RunResult run = test::RunLimited({"--validate", content}, {}, dir.File("out"),
                                         test::kSanitized ? 240 : 60, size_t{1} << 30);
  // Exit code 1 is the expected outcome: problems found and reported, not a crash or a timeout.
  EXPECT_TRUE(run.Clean({1})) << run.Describe() << "\n" << run.output.substr(0, 2000);
  EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output.substr(0, 4000);
  // Sanitizers add memory of their own, so the peak is checked only in plain builds.
  if (!test::kSanitized) {
    EXPECT_LT(run.peakMegabytes, 400) << "a refused look is never built";
  }
}

BW_TEST_TABLE(
    Content, SenselessContents,
    testing::Values(
        SenselessContent{"BodyOf200000Sections",
                         EditJson("templates/BisonLook.json",
                                  [](json& j) {
                                    // Every section is sound in itself: z climbs by 0.00001 from
                                    // -2 to just below 0, within the 10 m range. Just the count is
                                    // over the limit of 64.
                                    json body = json::array();
                                    for (int i = 0; i < 200000; ++i)
                                      body.push_back({-2 + i * 1e-5, 0.9, 0.4, 1.0});
                                    BisonLookSet(j)["BodyLook/CarModel.body"] = body;
                                  }),
                         "component 'CarModel', field 'body': a car's body has at most 64 "
                         "sections (this one 200000)"},
        SenselessContent{
            "OneHundredThousandParts",
            EditJson("templates/BisonLook.json",
                     [](json& j) {
                       // Again each part is well formed, a 0.1 cube, so the refusal must come from
                       // the count.
                       json parts = json::array();
                       for (int i = 0; i < 100000; ++i)
                         parts.push_back({{"at", {0, 1, 0}}, {"size", {0.1, 0.1, 0.1}}});
                       BisonLookSet(j)["BodyLook/CarModel.parts"] = parts;
                     }),
            "field 'parts': a car's parts has at most 64 parts (this one 100000)"},
        SenselessContent{
            "NegativePartSize",
            EditJson("templates/BisonLook.json",
                     [](json& j) {
                       // One negative axis on one part is enough; the other two sizes are valid.
                       BisonLookSet(j)["BodyLook/CarModel.parts"][0]["size"] = {-1, 0.1, 0.1};
                     }),
            "field 'parts': a part's size is above 0 and at most 10 m on each axis"},
        SenselessContent{
            "SectionOf1e30Metres",
            EditJson("templates/BisonLook.json",
                     [](json& j) {
                       // The huge value is the half width, second in [z, halfWidth, bottom, top].
                       BisonLookSet(j)["BodyLook/CarModel.body"][1] = {0, 1e30, 0.4, 1.0};
                     }),
            "field 'body': a body section [z, halfWidth, bottom, top] has values "
            "within 10 m either way"},
        SenselessContent{
            "CabinFiftyMetresOutItsBody",
            EditJson("templates/BisonLook.json",
                     [](json& j) {
                       // Both z values lie within the general 10 m range, so that check lets them
                       // through and the comparison with the body, -2.20 to 2.10, has to catch
                       // them. The message counts sections from 1, so index 0 is section 1.
                       BisonLookSet(j)["BodyLook/CarModel.cabin"][0] = {-9.9, 0.8, 1.66};
                       BisonLookSet(j)["BodyLook/CarModel.cabin"][1] = {9.9, 0.8, 1.66};
                     }),
            "field 'cabin': cabin section 1 (z -9.90, half width 0.80, height 1.66) "
            "stands outside the body (z -2.20 to 2.10, half width up to 0.97)"},
        SenselessContent{"ColourOutOfRange",
                         EditJson("templates/BisonLook.json",
                                  [](json& j) {
                                    BisonLookSet(j)["BodyLook/CarModel.paint"] = {5, -3, 1e30};
                                  }),
                         "field 'paint': a colour has values from 0 to 1"},
        SenselessContent{"TrackWithEmptyWidths",
                         EditJson("scenes/Level1.json",
                                  [](json& j) { LevelTrack(j)["widths"] = json::array(); }),
                         "component 'TrackBuilder', field 'widths': give one width for all "
                         "points, or one per point"},
        SenselessContent{
            "PlacementBeyondALap",
            EditJson("scenes/Level1.json",
                     [](json& j) { LevelTrack(j)["placements"][0]["distance"] = -100000; }),
            "field 'placements': placement 1 at -100000 m lies beyond a lap of the "
            "track"},
        SenselessContent{"BuildListOf10000Scenes",
                         EditJson("scenes/build.json",
                                  [](json& j) {
                                    // The shipped list holds 7 scenes, so adding 10000 gives the
                                    // 10007 of the message. Numbering from Level7 keeps the added
                                    // names different from one another, leaving the length as the
                                    // thing to report.
                                    for (int i = 0; i < 10000; ++i)
                                      j.push_back("Level" + std::to_string(7 + i));
                                  }),
                         "scenes/build.json: 10007 scenes; a build holds at most 256"},
        SenselessContent{"BuildListNamingASceneTwice",
                         EditJson("scenes/build.json", [](json& j) { j.push_back("Level1"); }),
                         "scenes/build.json: scene 'Level1' is listed twice (build indexes 1 and "
                         "7)"},
        SenselessContent{"ClipAtFourSamplesASecond",
                         [](const std::string& content) {
                           // The file is well formed and has samples; the rate alone is out of
                           // range.
                           std::ofstream(content + "/sounds/beep.wav", std::ios::binary)
                               << Wav(4, 100);
                         },
                         "beep.wav: a sample rate of 4 Hz; the mixer plays 8000 to 192000"},
        SenselessContent{"ClipWithoutSamples",
                         [](const std::string& content) {
                           // A complete header with a data chunk of size 0, so the file parses but
                           // holds nothing to play.
                           std::ofstream(content + "/sounds/click.wav", std::ios::binary)
                               << Wav(44100, 0);
                         },
                         "/sounds/click.wav: no samples"},
        SenselessContent{
            "ClipCutShort",
            [](const std::string& content) { fs::resize_file(content + "/sounds/skid.wav", 60); },
            "/sounds/skid.wav: a chunk runs past the end of the file"},
        SenselessContent{
            "ClipMissing",
            [](const std::string& content) { fs::remove(content + "/sounds/sting_win.wav"); },
            "sound clip 'sting_win': "}),
    [](const testing::TestParamInfo<SenselessContent>& info) {
      // GoogleTest accepts only letters, digits and underscores here and wants each name once, so
      // a new case needs a name of that form.
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace bw
