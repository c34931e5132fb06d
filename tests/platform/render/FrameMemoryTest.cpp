// Drawing takes no more memory the longer it runs: the busiest shipped level drawn for a few frames
// and for many, as a screenshot and in a window on SDL's offscreen driver (software GL), peaks at
// the same resident size. A frame the driver is never handed keeps its buffers queued.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bw {
namespace {

namespace fs = std::filesystem;

// Runs the game binary with `args` on SDL's offscreen driver; its peak resident size in MB.
double PeakMegabytes(std::vector<std::string> args) {
  args.insert(args.begin(), BEASTWAY_BINARY);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen"};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("SDL_VIDEODRIVER=", 0) != 0) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  EXPECT_EQ(spawned, 0);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run failed";
  return usage.ru_maxrss / 1024.0;
}

TEST(FrameMemory, StaysFlatOverFramesAsAScreenshotAndInAWindow) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer holds freed memory back on purpose";
#endif
  const fs::path dir = fs::temp_directory_path() / ("beastway_memory_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string shot = (dir / "shot.png").string(), save = (dir / "save.sqlite3").string();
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
      return PeakMegabytes(args);
    };
    double few = run(120), many = run(420);
    std::printf("%s: %.0f MB after 120 frames, %.0f MB after 420\n", m.name, few, many);
    EXPECT_LT(many - few, 20.0) << "drawing grows by " << (many - few) / 300 << " MB a frame";
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bw
