// Every screen a player reads, through the game binary on a 16:9, a 20:9 and a 4:3 screen: the
// menu, a locked car, the level select, a race at its start and on its way, pause, settings, win
// and lose. Each is reached as a player would (input scripts, the autopilot) and shows its marker
// label's text in its colour where the layout puts it.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/app/Game.h"
#include "platform/app/SceneList.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "support/TestGame.h"
#include "support/TestTable.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

struct ScreenState {
  const char* name;
  const char* scene;
  int frames;
  const char* input;  // a script in tests/data/render/screens, or ""
  bool autopilot;
  const char* marker;   // a label the state shows
  const char* variant;  // how the content is changed to reach the state quickly, or ""
};

const ScreenState kStates[] = {
    {"Menu", "Menu", 5, "", false, "LevelsButtonText", ""},
    {"LockedCar", "Menu", 5, "locked_car.json", false, "MoosePriceText", ""},
    {"LevelSelect", "Menu", 5, "level_select.json", false, "Level1ButtonText", ""},
    {"Settings", "Menu", 5, "settings.json", false, "SettingsTitleText", ""},
    {"RaceStart", "Level1", 100, "", false, "CountDownText", ""},
    {"MidRace", "Level3", 600, "", true, "SpeedText", ""},
    {"Pause", "Level2", 420, "pause.json", true, "PauseTitleText", ""},
    // A finish 40 m ahead of the grid with no checkpoint to pass, and a limit of 2 s.
    {"Win", "Level2", 560, "", true, "WinTitleText", "win"},
    {"Lose", "Level1", 420, "", false, "LoseTitleText", "lose"},
};

struct Size {
  int width, height;
};
const Size kSizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};

// The shipped content, or a copy of it in `work` with one level changed so its end comes within
// seconds.
std::string VariantContent(const std::string& variant, const test::TempDir& work) {
  const fs::path shipped = BEASTWAY_SOURCE_CONTENT_DIR;
  if (variant.empty()) return shipped.string();
  const fs::path dir = work / "content";
  fs::copy(shipped, dir, fs::copy_options::recursive);
  const std::string level = variant == "win" ? "Level2" : "Level1";
  fs::path file = dir / "scenes" / (level + ".json");
  Json j = Json::parse(std::ifstream(file));
  for (Json& o : j["objects"]) {
    if (!o.contains("components")) continue;
    for (Json& c : o["components"]) {
      if (variant == "win" && c["class"] == "ScoreManager") c["CheckPointMet"] = 0;
      if (variant == "win" && c["class"] == "TrackBuilder")
        for (Json& p : c["placements"])
          if (p["object"] == "Finish") p["distance"] = 72;
      if (variant == "lose" && c["class"] == "LevelManager") {
        c["LevelFinishTimer"] = 0;
        c["SecLevelFinishTimer"] = 2;
      }
    }
  }
  std::ofstream(file) << j.dump(1);
  return dir.string();
}

class ScreenStates : public ::testing::TestWithParam<std::tuple<ScreenState, Size>> {};

TEST_P(ScreenStates, ShowTheirMarkerWhereTheLayoutPutsIt) {
  const auto& [state, size] = GetParam();
  test::TempDir work;
  const std::string content = VariantContent(state.variant, work);
  const std::string sizeText = std::to_string(size.width) + "x" + std::to_string(size.height);
  const std::string png = work / "state.png";
  std::string args = "--screenshot '" + png + "' --frames " + std::to_string(state.frames) +
                     " --scene " + state.scene + " --size " + sizeText +
                     (state.autopilot ? " --autopilot" : "");
  if (*state.input)
    args += std::string(" --input '") + BEASTWAY_TEST_DATA + "/render/screens/" + state.input + "'";
  std::string output;
  ASSERT_EQ(test::RunBinary(args, &output,
                            "SDL_VIDEODRIVER=offscreen BEASTWAY_CONTENT='" + content + "'"),
            0)
      << args << "\n"
      << output;
  int w = 0, h = 0, comp = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(png.c_str(), &w, &h, &comp, 3),
                                                         stbi_image_free);
  ASSERT_TRUE(pixels);
  ASSERT_EQ(w, size.width);
  ASSERT_EQ(h, size.height);
  auto at = [&](int x, int y) {
    const unsigned char* p = pixels.get() + (size_t(y) * w + x) * 3;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  std::set<int> colours;
  for (int y = 0; y < h; y += 8)
    for (int x = 0; x < w; x += 8)
      colours.insert((at(x, y)[0] << 16) | (at(x, y)[1] << 8) | at(x, y)[2]);
  EXPECT_GT(colours.size(), 20u) << "a blank or nearly blank picture";

  // Where the marker sits: the scene laid out here with the marker and what holds it shown.
  SceneList list;
  std::string error;
  ASSERT_TRUE(list.Load(BEASTWAY_SOURCE_CONTENT_DIR, error)) << error;
  Game game(BEASTWAY_SOURCE_CONTENT_DIR, list, ProgressStore::InMemory());
  ASSERT_TRUE(game.StartScene(list.IndexOf(state.scene)));
  game.RunFrame();
  SceneObject* marker = game.scene()->Find(state.marker);
  ASSERT_TRUE(marker) << state.marker;
  for (Transform* t = &marker->transform(); t; t = t->parent()) t->object().SetActive(true);
  UiLayout layout;
  layout.Build(*game.scene(), size.width, size.height);
  const UiItem* item = layout.Find(*marker);
  ASSERT_TRUE(item) << state.marker << " is not on the screen";
  Vec3 c = marker->Find<Label>()->color;
  int ink = 0;
  for (int y = std::max(0, int(item->rect.y));
       y < std::min(h, int(item->rect.y + item->rect.height)); ++y)
    for (int x = std::max(0, int(item->rect.x));
         x < std::min(w, int(item->rect.x + item->rect.width)); ++x) {
      auto p = at(x, y);
      ink += std::abs(p[0] - int(c.x * 255)) < 40 && std::abs(p[1] - int(c.y * 255)) < 40 &&
             std::abs(p[2] - int(c.z * 255)) < 40;
    }
  EXPECT_GT(ink, 20) << "no text of " << state.marker << " in its colour";
}

std::string StateName(const ::testing::TestParamInfo<std::tuple<ScreenState, Size>>& info) {
  const ScreenState& state = std::get<0>(info.param);
  const Size& size = std::get<1>(info.param);
  return std::string(state.name) + "_" + std::to_string(size.width) + "x" +
         std::to_string(size.height);
}

BW_TEST_TABLE(EveryScreen, ScreenStates,
              ::testing::Combine(::testing::ValuesIn(kStates), ::testing::ValuesIn(kSizes)),
              StateName);

}  // namespace
}  // namespace bw
