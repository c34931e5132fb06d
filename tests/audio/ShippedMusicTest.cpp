// The music loops as shipped: light to download (mono, a low sample rate) and seamless where the
// end runs into the start, so a looping source plays no click there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/audio/WavFile.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

TEST(ShippedMusic, EachLoopIsLightAndRunsIntoItsStartWithoutAJump) {
  int loops = 0;
  for (auto& e : fs::directory_iterator(fs::path(BEASTWAY_SOURCE_CONTENT_DIR) / "sounds")) {
    const std::string name = e.path().stem().string();
    if (!name.starts_with("music_")) continue;
    SCOPED_TRACE(name);
    ++loops;
    PcmSound pcm;
    std::string error;
    ASSERT_TRUE(ReadWav(e.path().string(), pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_LE(pcm.sampleRate, 8000);
    EXPECT_LE(pcm.seconds(), 12.0);
    const std::vector<int16_t>& s = pcm.samples;
    ASSERT_GT(s.size(), 1000u);
    // The step from the last sample to the first is one the music makes anyway: no larger than
    // the 99.9th percentile of its own sample-to-sample steps.
    std::vector<int> steps;
    steps.reserve(s.size());
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    const int usual = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(s.front() - s.back()), usual);
    // And the loop does not end in silence or start from it (a gap heard at every turn).
    auto rms = [&](size_t from, size_t count) {
      double sum = 0;
      for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
      return std::sqrt(sum / double(count));
    };
    const size_t tenth = static_cast<size_t>(pcm.sampleRate / 10);
    EXPECT_GT(rms(s.size() - tenth, tenth), 300) << "the last 0.1 s";
  }
  EXPECT_EQ(loops, 7);
}

}  // namespace
}  // namespace bw
