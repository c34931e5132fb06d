// The music group sinks under a source that ducks it (the countdown beeps, the stings) and comes
// back once that source has finished, in the rendered mix as well as in the gain.
#include <gtest/gtest.h>

#include "platform/audio/AudioRig.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundListener.h"
#include "platform/audio/SoundSource.h"
#include "platform/audio/SpectrumProbe.h"

namespace bw {
namespace {

const std::string kDuckContent = BEASTWAY_TEST_DATA "/audio/content";

struct DuckStage {
  test::AudioRig rig{kDuckContent};
  SoundSource* music = nullptr;
  SoundSource* beep = nullptr;
  DuckStage() {
    rig.scene->CreateObject("Ear").Add<SoundListener>();
    auto make = [&](const char* name) -> SoundSource& {
      SoundSource& s = rig.scene->CreateObject(name).Add<SoundSource>();
      s.clip = "tone441";  // 0.09 s
      s.dopplerLevel = 0;
      s.centred = true;
      s.minDistance = s.maxDistance = 100000;
      return s;
    };
    music = &make("Music");
    music->group = SoundGroup::Music;
    music->loop = true;
    beep = &make("Beep");
    beep->ducksMusic = true;
    beep->volume = 0;  // heard only through what it does to the music
  }
  double Level(int frames) { return test::Rms(test::LeftChannel(rig.Run(frames))); }
  float Gain() { return rig.scene->System<AudioSystem>()->musicGain(); }
};

TEST(MusicDucking, SinksUnderADuckingSourceAndComesBackAfterIt) {
  DuckStage stage;
  stage.music->Play();
  const double clear = stage.Level(30);
  ASSERT_GT(clear, 0.05);
  EXPECT_FLOAT_EQ(stage.Gain(), 1.0f);

  stage.beep->Play();
  stage.Level(3);  // 50 ms: most of the way down
  EXPECT_NEAR(stage.Gain(), AudioSystem::kDuckedMusic, 0.05);
  EXPECT_NEAR(stage.Level(2) / clear, AudioSystem::kDuckedMusic, 0.08);

  stage.Level(60);  // the beep ended after 0.09 s; a second later the music is back
  EXPECT_GT(stage.Gain(), 0.95f);
  EXPECT_NEAR(stage.Level(10) / clear, 1.0, 0.05);
}

TEST(MusicDucking, OtherGroupsAndAStoppedDuckerLeaveTheMusicAlone) {
  DuckStage stage;
  stage.beep->ducksMusic = false;  // an ordinary effect
  stage.music->Play();
  stage.beep->Play();
  stage.Level(3);
  EXPECT_FLOAT_EQ(stage.Gain(), 1.0f);
  stage.beep->ducksMusic = true;
  stage.beep->Play();
  stage.beep->Stop();  // stopped at once: nothing to duck under
  stage.Level(3);
  EXPECT_FLOAT_EQ(stage.Gain(), 1.0f);
}

// The player's music volume scales only the music group.
TEST(MusicDucking, TheMusicVolumeScalesOnlyTheMusic) {
  const SoundSource::Volumes kept = SoundSource::Mix();
  DuckStage stage;
  stage.music->Play();
  const double full = stage.Level(20);
  SoundSource::Mix().music = 0.5f;
  stage.Level(2);
  EXPECT_NEAR(stage.Level(10) / full, 0.5, 0.03);
  SoundSource::Mix().music = 1;
  SoundSource::Mix().effects = 0;
  stage.Level(2);
  EXPECT_NEAR(stage.Level(10) / full, 1.0, 0.03);
  SoundSource::Mix() = kept;
}

}  // namespace
}  // namespace bw
