// The checkpoint and lap chime is heard over the engines on the shipped levels: the player drives
// on autopilot twice, once with the chime silenced, and the difference of the two mixes (the same
// frames, the same engines) is what the chime adds. While it plays it is at most 12 dB below the
// engine mix it plays over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "ai/Autopilot.h"
#include "garage/CarSelector.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/SoundSource.h"
#include "support/TestGame.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

struct Mix {
  std::vector<int16_t> samples;  // interleaved stereo, 735 frames' worth a frame
  std::vector<int> chimeFrames;  // frames in which the chime started
  float chimeSeconds = 0;
};

Mix DriveAndListen(const char* level, int frames, bool chime) {
  const std::string content =
      (fs::path(BEASTWAY_TEST_DATA).parent_path().parent_path() / "content").string();
  auto game = MakeGame(content);
  std::string error;
  auto sound = SoundDevice::OpenLoopback(content, error);
  EXPECT_TRUE(sound) << error;
  SoundDevice& device = *sound;
  game->SetSound(std::move(sound));
  EXPECT_TRUE(game->StartScene(game->sceneList().IndexOf(level)));
  SoundSource& source = *game->scene()->Find("Chime")->Find<SoundSource>();
  if (!chime) source.volume = 0;
  Mix mix;
  mix.chimeSeconds = source.clipLength();
  Autopilot pilot;
  for (int f = 0; f < frames; ++f) {
    int plays = source.playCount();
    game->RunFrame([&pilot](Game& g) { pilot.Apply(g.scene(), g); });
    if (source.playCount() > plays) mix.chimeFrames.push_back(f);
    mix.samples.insert(mix.samples.end(), device.lastFrame().begin(), device.lastFrame().end());
  }
  return mix;
}

double Rms(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x * x;
  return v.empty() ? 0 : std::sqrt(sum / double(v.size()));
}

TEST(ChimeHeard, EveryChimeOfTheShippedLevelsIsAtMostTwelveDecibelsBelowTheEngines) {
  struct Case {
    const char* level;
    int frames;
    size_t chimes;  // lap points or checkpoints passed by then, and the finish
  } cases[] = {{"Level1", 45 * 60, 2}, {"Level2", 50 * 60, 4}};
  constexpr size_t kSamplesPerFrame = 735 * 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Mix with = DriveAndListen(c.level, c.frames, true);
    Mix without = DriveAndListen(c.level, c.frames, false);
    ASSERT_EQ(with.chimeFrames, without.chimeFrames) << "the two runs must drive alike";
    ASSERT_GE(with.chimeFrames.size(), c.chimes);
    ASSERT_GT(with.chimeSeconds, 0.1f);
    for (int start : with.chimeFrames) {
      // The chime's first half, where it carries its sound, against the engines under it.
      size_t from = size_t(start) * kSamplesPerFrame;
      size_t to =
          std::min(with.samples.size(), from + size_t(with.chimeSeconds * 0.5f * 44100) * 2);
      std::vector<double> chime, engines;
      for (size_t i = from; i < to; ++i) {
        chime.push_back(double(with.samples[i]) - double(without.samples[i]));
        engines.push_back(without.samples[i]);
      }
      double db = 20 * std::log10(std::max(Rms(chime), 1e-9) / std::max(Rms(engines), 1e-9));
      std::printf("%s chime at frame %d: %.1f dB against the engines\n", c.level, start, db);
      EXPECT_GE(db, -12.0) << "chime at frame " << start;
    }
  }
}

}  // namespace
}  // namespace bw::test
