// Screenshots through the game binary with SDL's offscreen driver: the picture is a real scene
// (not one colour), and HUD widgets sit where their anchors put them on a 16:9 and a 20:9 screen.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "platform/app/Game.h"
#include "platform/app/SceneList.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

struct Png {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, stbi_image_free};
  // Red, green, blue of a pixel, packed 0xRRGGBB.
  unsigned At(int x, int y) const {
    const unsigned char* p = data.get() + (size_t(y) * width + x) * 3;
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
};

const std::string kContent = std::string(BEASTWAY_TEST_DATA) + "/render/content";

// Runs the binary; returns its exit status and loads the picture it wrote.
int Screenshot(const std::string& scene, const std::string& size, Png& png, int frames = 3,
               const std::string& content = kContent) {
  fs::path file = fs::temp_directory_path() / ("beastway_shot_" + scene + "_" + size + "_" +
                                               std::to_string(::getpid()) + ".png");
  std::string command = "SDL_VIDEODRIVER=offscreen BEASTWAY_CONTENT='" + content + "' '" +
                        BEASTWAY_BINARY + "' --screenshot '" + file.string() + "' --frames " +
                        std::to_string(frames) + " --scene " + scene + " --size " + size;
  int status = std::system(command.c_str());
  int comp = 0;
  png.data.reset(stbi_load(file.c_str(), &png.width, &png.height, &comp, 3));
  fs::remove(file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Screenshot, DrawsTheSceneAndPutsAnchoredWidgetsInPlace) {
  struct Case {
    const char* size;
    int width, height;
    float scale;  // the design size of 1280x720 fitted to the screen
  };
  for (const Case& c : {Case{"1280x720", 1280, 720, 1.0f}, Case{"2400x1080", 2400, 1080, 1.5f}}) {
    SCOPED_TRACE(c.size);
    Png png;
    ASSERT_EQ(Screenshot("RenderTest", c.size, png), 0);
    ASSERT_TRUE(png.data);
    ASSERT_EQ(png.width, c.width);
    ASSERT_EQ(png.height, c.height);

    std::set<unsigned> colours;
    for (int y = 0; y < png.height; y += 8)
      for (int x = 0; x < png.width; x += 8) colours.insert(png.At(x, y));
    EXPECT_GT(colours.size(), 50u) << "a blank or nearly blank picture";

    // The magenta pedal: 160x120 design pixels, 20 in from the lower left corner.
    const float s = c.scale;
    auto inside = [&](float x, float y) { return png.At(int(x), int(y)); };
    float left = 20 * s, bottom = c.height - 20 * s, right = left + 160 * s, top = bottom - 120 * s;
    EXPECT_EQ(inside(left + 2, bottom - 2), 0xFF00FFu);
    EXPECT_EQ(inside(right - 2, top + 2), 0xFF00FFu);
    EXPECT_NE(inside(left - 3, bottom - 2), 0xFF00FFu);
    EXPECT_NE(inside(left + 2, bottom + 3), 0xFF00FFu);
    EXPECT_NE(inside(right + 3, top + 2), 0xFF00FFu);

    // The speed label's cyan box at the upper right, with dark text in its middle.
    float boxRight = c.width - 20 * s, boxLeft = boxRight - 240 * s, boxTop = 20 * s,
          boxBottom = boxTop + 80 * s;
    EXPECT_EQ(inside(boxLeft + 2, boxTop + 2), 0x00FFFFu);
    EXPECT_EQ(inside(boxRight - 2, boxBottom - 2), 0x00FFFFu);
    EXPECT_NE(inside(boxRight + 3, boxTop + 2), 0x00FFFFu);
    int dark = 0;
    for (int y = int(boxTop); y < int(boxBottom); ++y)
      for (int x = int(boxLeft); x < int(boxRight); ++x) dark += png.At(x, y) < 0x202020u;
    EXPECT_GT(dark, 200 * s * s) << "no text in the speed box";
  }
}

// The shipped menu: its buttons show their colour where the layout puts them, on both screens.
TEST(Screenshot, TheMenusButtonsAreWhereTheirAnchorsPutThem) {
  const std::string content = BEASTWAY_SOURCE_CONTENT_DIR;
  SceneList list;
  std::string error;
  ASSERT_TRUE(list.Load(content, error)) << error;
  Game game(content, list, ProgressStore::InMemory());
  ASSERT_TRUE(game.StartScene(list.IndexOf("Menu")));
  for (auto [size, width, height] :
       {std::tuple{"1280x720", 1280, 720}, {"2400x1080", 2400, 1080}}) {
    SCOPED_TRACE(size);
    Png png;
    ASSERT_EQ(Screenshot("Menu", size, png, 3, content), 0);
    ASSERT_TRUE(png.data);
    UiLayout layout;
    layout.Build(*game.scene(), width, height);
    for (const char* name : {"NextCar", "PrevCar", "LevelsButton"}) {
      SCOPED_TRACE(name);
      const SceneObject* o = game.scene()->Find(name);
      ASSERT_TRUE(o && layout.Find(*o));
      const UiRect& r = layout.Find(*o)->rect;
      Vec3 c = o->GetComponent<Image>()->color;
      auto expected = [](float v) { return int(v * 255 + 0.5f); };
      for (auto [x, y] : {std::pair{r.x + 3, r.y + 3}, {r.x + r.width - 4, r.y + r.height - 4}}) {
        unsigned got = png.At(int(x), int(y));
        EXPECT_NEAR(int(got >> 16), expected(c.x), 2);
        EXPECT_NEAR(int((got >> 8) & 255), expected(c.y), 2);
        EXPECT_NEAR(int(got & 255), expected(c.z), 2);
      }
    }
  }
}

TEST(Screenshot, RefusesABadSizeAndAnUnknownScene) {
  Png png;
  EXPECT_EQ(Screenshot("RenderTest", "12x", png), 2);
  EXPECT_EQ(Screenshot("NoSuchScene", "1280x720", png), 2);
}

}  // namespace
}  // namespace bw
