// Random single edits of the shipped content, as a level designer's slip or a damaged install
// would make them: each copy is either accepted (and then runs) or refused with a message, never
// a crash, an abort, a hang or running out of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/scene/ClassRegistry.h"
#include "support/RunLimited.h"
#include "support/TestTable.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

constexpr int kShards = 8;
constexpr int kPerShard = 25;  // 200 mutations in all
constexpr uint32_t kSeed = 20261223;

// BEASTWAY_MUTATION_SEED=N tries another set of edits (to look for more faults by hand).
uint32_t Seed() {
  const char* s = std::getenv("BEASTWAY_MUTATION_SEED");
  return s && *s ? static_cast<uint32_t>(std::strtoul(s, nullptr, 10)) : kSeed;
}

std::string ContentDir() {
  return BEASTWAY_SOURCE_CONTENT_DIR;
}

// Every node of a document, as JSON pointers.
void Nodes(const Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
  out.push_back(at);
  if (j.is_object())
    for (auto& [key, value] : j.items()) Nodes(value, at / key, out);
  else if (j.is_array())
    for (size_t i = 0; i < j.size(); ++i) Nodes(j[i], at / i, out);
}

struct Mutation {
  std::string file;  // relative to the content folder
  std::string what;
  std::string text;  // the file's new text
};

// One edit of one file, drawn from `rng`; plain modulo keeps the draws the same on every library.
Mutation Mutate(const std::vector<std::string>& files, std::mt19937& rng) {
  auto pick = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
  Mutation m;
  m.file = files[pick(files.size())];
  const std::string original = test::ReadFile(ContentDir() + "/" + m.file);
  Json doc = Json::parse(original);
  std::vector<Json::json_pointer> all, numbers, members;
  Nodes(doc, Json::json_pointer(), all);
  for (auto& p : all) {
    if (doc[p].is_number()) numbers.push_back(p);
    if (!p.empty() && doc[p.parent_pointer()].is_object()) members.push_back(p);
  }
  static const char* const kExtremes[] = {"1e308",
                                          "-1e308",
                                          "3.5e38",
                                          "1e38",
                                          "2147483648",
                                          "-2147483649",
                                          "4294967296",
                                          "1e9",
                                          "-1e9",
                                          "0",
                                          "-1",
                                          "1e-30",
                                          "1e-4",
                                          "-0.000001",
                                          "1e999",
                                          "-1e999",
                                          "18446744073709551615",
                                          "9223372036854775807",
                                          "100000",
                                          "-100000"};
  static const char* const kOtherKinds[] = {
      "\"\"", "\"x\"", "[]", "{}", "null", "true", "0", "[[]]", "[0, 0, 0]", "{\"a\": 1}", "-7"};
  switch (pick(4)) {
    case 0: {  // a number to an extreme
      if (numbers.empty()) break;
      auto p = numbers[pick(numbers.size())];
      std::string value = kExtremes[pick(std::size(kExtremes))];
      m.what = "number " + p.to_string() + " to " + value;
      // Written as text: numbers beyond a double cannot be held in a document.
      doc[p] = "@@MUTATION@@";
      m.text = doc.dump(1);
      m.text.replace(m.text.find("\"@@MUTATION@@\""), 14, value);
      return m;
    }
    case 1: {  // a field dropped
      if (members.empty()) break;
      auto p = members[pick(members.size())];
      m.what = "drop " + p.to_string();
      doc[p.parent_pointer()].erase(p.back());
      m.text = doc.dump(1);
      return m;
    }
    case 2: {  // a value of another kind
      auto p = all[pick(all.size())];
      std::string value = kOtherKinds[pick(std::size(kOtherKinds))];
      m.what = "replace " + (p.empty() ? std::string("the whole file") : p.to_string()) + " with " +
               value;
      doc[p] = Json::parse(value);
      m.text = doc.dump(1);
      return m;
    }
    default:
      break;
  }
  // Cut short, as a copy that stopped part-way.
  size_t at = pick(original.size());
  m.what = "cut at byte " + std::to_string(at);
  m.text = original.substr(0, at);
  return m;
}

// The scenes of the build list that use `file`, directly or through templates.
std::vector<std::string> ScenesUsing(const std::string& file, const std::vector<std::string>& files,
                                     const std::vector<std::string>& buildList) {
  std::vector<std::string> reached = {fs::path(file).stem().string()};
  if (file.rfind("scenes/", 0) == 0) {
    if (file == "scenes/build.json") return {""};  // the first scene of the list
    return std::count(buildList.begin(), buildList.end(), reached[0]) ? reached
                                                                      : std::vector<std::string>{};
  }
  std::vector<std::string> scenes;
  for (size_t i = 0; i < reached.size(); ++i) {
    const std::string needle = "\"template\": \"" + reached[i] + "\"";
    for (const std::string& f : files) {
      const std::string name = fs::path(f).stem().string();
      if (std::count(reached.begin(), reached.end(), name)) continue;
      const std::string text = Json::parse(test::ReadFile(ContentDir() + "/" + f)).dump(1);
      if (text.find(needle) == std::string::npos) continue;
      reached.push_back(name);
      if (f.rfind("scenes/", 0) == 0) scenes.push_back(name);
    }
  }
  // Two are enough to see it run: the first and the last.
  if (scenes.size() > 2) scenes = {scenes.front(), scenes.back()};
  return scenes;
}

// A copy of the shipped content: JSON copied, sounds and fonts shared.
void CopyContent(const fs::path& copy) {
  const fs::path source = ContentDir();
  fs::create_directories(copy);
  fs::copy(source / "scenes", copy / "scenes");
  fs::copy(source / "templates", copy / "templates");
  fs::create_directory_symlink(fs::canonical(source / "sounds"), copy / "sounds");
  fs::create_directory_symlink(fs::canonical(source / "fonts"), copy / "fonts");
}

TEST(BadContent, NumbersOutOfRangeInAnyFileAreRefusedWithFileAndPlace) {
  struct Case {
    const char* file;
    const char* from;  // the first occurrence is replaced
    const char* to;
    std::vector<std::string> args;  // after the content folder is chosen
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"scenes/build.json",
       "\"Level1\"",
       "1e999",
       {"--validate", "@"},
       1,
       "scenes/build.json: line 1, column 9: number overflow parsing '1e999'"},
      {"scenes/build.json",
       "\"Level1\"",
       "1e999",
       {"--headless", "--frames", "1"},
       1,
       "scenes/build.json: line 1, column 9: number overflow parsing '1e999'"},
      {"templates/Car.json",
       "1200",
       "1e999",
       {"--validate", "@"},
       1,
       "templates/Car.json: line 5, column 23: number overflow parsing '1e999'"},
      {"scenes/Level1.json",
       "200",
       "-1e999",
       {"--headless", "--frames", "1", "--scene", "Level1"},
       1,
       "scenes/Level1.json: line "},
      {"",
       "",
       "",
       {"--headless", "--frames", "1", "--input", "@/script.json"},
       2,
       "script.json: line 1, column 44: number overflow parsing '1e999'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.args[0]);
    test::TempDir work;
    const fs::path copy = fs::path(work.path()) / "content";
    CopyContent(copy);
    std::ofstream(copy / "script.json") << R"([{"frame": 1, "axis": "Vertical", "value": 1e999}])";
    if (*c.file) {
      std::string text = test::ReadFile((copy / c.file).string());
      ASSERT_NE(text.find(c.from), std::string::npos);
      text.replace(text.find(c.from), std::string(c.from).size(), c.to);
      std::ofstream(copy / c.file) << text;
    }
    std::vector<std::string> args = c.args;
    for (auto& a : args)
      if (a[0] == '@') a = copy.string() + a.substr(1);
    test::RunResult run =
        test::RunLimited(args, {"BEASTWAY_CONTENT=" + copy.string()}, work.File("out.txt"), 120, 0);
    EXPECT_EQ(run.Describe(), "exit " + std::to_string(c.status)) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

class ContentMutation : public testing::TestWithParam<int> {};

TEST_P(ContentMutation, EachEndsInAcceptanceOrARefusalWithAMessage) {
  const fs::path source = ContentDir();
  std::vector<std::string> files;
  for (const char* dir : {"scenes", "templates"})
    for (auto& e : fs::directory_iterator(source / dir))
      if (e.path().extension() == ".json")
        files.push_back(std::string(dir) + "/" + e.path().filename().string());
  std::sort(files.begin(), files.end());
  std::vector<std::string> buildList =
      Json::parse(test::ReadFile((source / "scenes/build.json").string()));

  // One copy for the shard; each edit is undone after.
  test::TempDir work;
  const fs::path copy = fs::path(work.path()) / "content";
  CopyContent(copy);
  const std::string out = work.File("out.txt");
  const double limit = test::kSanitized ? 240 : 60;
  const size_t memory = size_t{4} << 30;

  int refused = 0, ran = 0;
  for (int i = GetParam() * kPerShard; i < (GetParam() + 1) * kPerShard; ++i) {
    std::mt19937 rng(Seed() + static_cast<uint32_t>(i));
    Mutation m = Mutate(files, rng);
    const std::string label = "mutation " + std::to_string(i) + ": " + m.file + ": " + m.what;
    std::ofstream(copy / m.file, std::ios::binary) << m.text;

    test::RunResult check = test::RunLimited({"--validate", copy.string()}, {}, out, limit, memory);
    EXPECT_TRUE(check.Clean({0, 1})) << label << ": --validate " << check.Describe() << "\n"
                                     << check.output;
    if (check.exitCode == 1) {
      ++refused;
      // A refusal says what is wrong and where.
      EXPECT_NE(check.output.find(copy.string() + "/"), std::string::npos)
          << label << ": refused without naming a file\n"
          << check.output;
    } else if (check.exitCode == 0) {
      for (const std::string& scene : ScenesUsing(m.file, files, buildList)) {
        std::vector<std::string> args = {"--headless", "--seconds", "2"};
        if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
        test::RunResult run =
            test::RunLimited(args, {"BEASTWAY_CONTENT=" + copy.string()}, out, limit, memory);
        ++ran;
        EXPECT_TRUE(run.Clean({0, 1}))
            << label << ": --headless --scene " << scene << " " << run.Describe() << "\n"
            << run.output;
      }
    }
    fs::copy_file(source / m.file, copy / m.file, fs::copy_options::overwrite_existing);
  }
  RecordProperty("refused", refused);
  RecordProperty("ran", ran);
}

BW_TEST_TABLE(Shipped, ContentMutation, testing::Range(0, kShards));

}  // namespace
}  // namespace bw
