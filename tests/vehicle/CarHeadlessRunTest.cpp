// The real binary, headless, on the flat test ground: the Heron (garage position 2) driven by an
// input script accelerates on the Forward pedal, shows its speed, then brakes and reverses on the
// down key.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace bw {
namespace {

int RunBeastway(const std::string& args, std::string& output) {
  const std::string content = std::string(BEASTWAY_TEST_DATA) + "/vehicle/content";
  const std::string cmd =
      "BEASTWAY_CONTENT=" + content + " " + BEASTWAY_BINARY + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CarHeadlessRun, TheHeronDrivesBrakesAndReversesFromAnInputScript) {
  const auto events = std::filesystem::temp_directory_path() /
                      ("beastway-heron-" + std::to_string(getpid()) + ".jsonl");
  std::string output;
  ASSERT_EQ(
      RunBeastway("--headless --seconds 35 --car 2 --input " + std::string(BEASTWAY_TEST_DATA) +
                      "/vehicle/drive_heron.json --events " + events.string(),
                  output),
      0)
      << output;
  // The speed label's values by frame.
  std::vector<std::pair<int64_t, int>> speeds;
  std::ifstream in(events);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["type"] == "text" && j["object"] == "CarSpeedText")
      speeds.emplace_back(j["frame"].get<int64_t>(), std::stoi(j["value"].get<std::string>()));
  }
  std::filesystem::remove(events);
  ASSERT_FALSE(speeds.empty());
  auto at = [&](int64_t frame) {
    int v = 0;
    for (auto& [f, s] : speeds)
      if (f <= frame) v = s;
    return v;
  };
  EXPECT_LE(at(10), 2);      // settling on its springs
  EXPECT_GE(at(1200), 134);  // the Heron's top speed is 135 mph
  EXPECT_LE(at(1200), 136);
  EXPECT_LE(at(1700), 25);  // braked to a stop, then reversing
  EXPECT_GE(at(1800), 10);
}

}  // namespace
}  // namespace bw
