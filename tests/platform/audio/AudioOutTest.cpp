// The headless --audio-out run: the game's mix in a WAV file, one frame of samples per frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/audio/SpectrumProbe.h"
#include "platform/audio/WavFile.h"
#include "support/TestGame.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string errors;
};

// The given assignments join the content folder in one env prefix, so they reach the child process
// alone and leave the test's own environment unchanged.
Outcome Beastway(const std::string& env, const std::string& args) {
  Outcome run;
  run.status = test::RunBinary(
      args, &run.errors, "env BEASTWAY_CONTENT='" BEASTWAY_TEST_DATA "/audio/content' " + env);
  return run;
}

// A file that cannot be opened reads as an empty string, so two missing files would compare equal;
// the caller rules that out by parsing one of them first.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(AudioOut, WritesOneFrameOfSamplesPerFrameAndRepeatsExactly) {
  test::TempDir dir;
  fs::path a = dir.File("a.wav"), b = dir.File("b.wav");
  for (const fs::path& p : {a, b}) {
    Outcome run = Beastway("", "--headless --frames 90 --seed 7 --audio-out '" + p.string() + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
  }
  PcmSound pcm;
  std::string error;
  ASSERT_TRUE(ReadWav(a.string(), pcm, error)) << error;
  EXPECT_EQ(pcm.sampleRate, 44100);
  EXPECT_EQ(pcm.channels, 2);
  // At 44100 Hz and 60 game frames a second each frame carries 735 stereo pairs, so 90 frames make
  // 66150.
  EXPECT_EQ(pcm.frames(), 90 * 735);
  EXPECT_EQ(Slurp(a), Slurp(b));
  // The scene's tone, 10 m away with a minimum distance of 5: heard at half its level.
  std::vector<float> left = test::LeftChannel(pcm.samples);
  EXPECT_NEAR(test::DominantFrequency(left, 44100), 441.0, 2.0);
  // The product is 0.125: 5 / 10 is the distance gain and 1 / sqrt(2) a sine's RMS for its peak.
  EXPECT_NEAR(test::Rms(left), 0.5 * 0.5 / std::sqrt(2.0) * std::sqrt(0.5), 0.03);
}

TEST(AudioOut, AnUnwritableFileIsABadCommandLine) {
  Outcome run = Beastway("", "--headless --frames 1 --audio-out /nonexistent-dir/out.wav");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("--audio-out"), std::string::npos) << run.errors;
}

TEST(AudioOut, WithoutASoundCardTheGameRunsSilentAndSaysSoOnce) {
  // OpenAL Soft tries the drivers named here and no others, so no device opens even on a machine
  // with a sound card.
  Outcome run = Beastway("ALSOFT_DRIVERS=no-such-driver", "--frames 5");
  EXPECT_EQ(run.status, 0) << run.errors;
  size_t first = run.errors.find("runs silent");
  ASSERT_NE(first, std::string::npos) << run.errors;
  // Five frames are run so that a message repeated each frame would be found by this second
  // search.
  EXPECT_EQ(run.errors.find("runs silent", first + 1), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace bw
