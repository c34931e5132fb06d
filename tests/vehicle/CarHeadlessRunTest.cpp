// The real binary, headless, on the flat test ground: the Heron (garage position 2) driven by an
// input script accelerates on the Forward pedal, shows its speed, then brakes and reverses on the
// down key.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TestGame.h"

namespace bw {
namespace {

int RunBeastway(const std::string& args, std::string& output) {
  return test::RunBinary(
      args, &output, "BEASTWAY_CONTENT=" + std::string(BEASTWAY_TEST_DATA) + "/vehicle/content");
}

TEST(CarHeadlessRun, TheHeronDrivesBrakesAndReversesFromAnInputScript) {
  test::TempDir dir;
  const std::string events = dir.File("heron.jsonl");
  std::string output;
  ASSERT_EQ(
      RunBeastway("--headless --seconds 35 --car 2 --input " + std::string(BEASTWAY_TEST_DATA) +
                      "/vehicle/drive_heron.json --events " + events,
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
  EXPECT_GE(at(1200), 139);  // the Heron's top speed is 140 mph
  EXPECT_LE(at(1200), 141);
  EXPECT_LE(at(1700), 25);  // braked to a stop, then reversing
  EXPECT_GE(at(1800), 10);
}

}  // namespace
}  // namespace bw
