// Drawing takes no more memory the longer it runs: the busiest shipped level drawn for a few frames
// and for many, as a screenshot and in a window on SDL's offscreen driver (software GL), peaks at
// the same resident size. A frame the driver is never handed keeps its buffers queued.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunLimited.h"

namespace bw {
namespace {

TEST(FrameMemory, StaysFlatOverFramesAsAScreenshotAndInAWindow) {
  if (test::kSanitized) GTEST_SKIP() << "the address sanitizer holds freed memory back on purpose";
  test::TempDir dir;
  const std::string shot = dir / "shot.png", save = dir / "save.sqlite3";
  struct Mode {
    const char* name;
    std::vector<std::string> args;
  } modes[] = {{"screenshot", {"--screenshot", shot, "--scene", "Level6"}},
               {"window", {"--scene", "Level6", "--save", save}}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    auto run = [&](int frames) {
      std::vector<std::string> args = m.args;
      args.insert(args.end(), {"--frames", std::to_string(frames)});
      // On SDL's offscreen driver, whatever this process was given.
      test::RunResult result =
          test::RunLimited(args, {"SDL_VIDEODRIVER=offscreen"}, dir / "out.txt", 600, 0);
      EXPECT_TRUE(result.Clean({0})) << result.Describe() << "\n" << result.output;
      return result.peakMegabytes;
    };
    double few = run(120), many = run(420);
    std::printf("%s: %.0f MB after 120 frames, %.0f MB after 420\n", m.name, few, many);
    EXPECT_LT(many - few, 20.0) << "drawing grows by " << (many - few) / 300 << " MB a frame";
  }
}

}  // namespace
}  // namespace bw
