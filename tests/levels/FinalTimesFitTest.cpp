// The final times on every shipped level's win and lose panels fit their boxes and never run into
// each other: minutes, seconds and the unrounded tenths as a race clock at 30 to 144 frames a
// second leaves them, measured with the game's own font on a 16:9 and a 20:9 screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "garage/CarSelector.h"
#include "platform/core/Format.h"
#include "platform/render/FontAtlas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "support/TestGame.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// The widest tenths text a running clock can stop at: it adds Δt × 10 a frame and starts again
// from 0 at 10.
std::string WidestTenths(const FontAtlas& font, float px) {
  std::string widest;
  for (float dt : {1 / 30.0f, 1 / 60.0f, 1 / 144.0f})
    for (float m = 0; m < 10.0f;) {
      m += dt * 10.0f;
      std::string text = FormatGeneral(m);
      if (font.Measure(text, px, false) > font.Measure(widest, px, false)) widest = text;
    }
  return widest;
}

struct Span {
  float left, right;
};

// Where a label's text lies across its box, as the drawing places it.
Span TextSpan(const Label& label, const UiRect& box, float width) {
  float x = label.alignment == TextAlign::Left    ? box.x
            : label.alignment == TextAlign::Right ? box.x + box.width - width
                                                  : box.x + (box.width - width) * 0.5f;
  return {x, x + width};
}

TEST(FinalTimes, FitTheirBoxesOnEveryWinAndLosePanel) {
  const fs::path content = fs::path(BEASTWAY_TEST_DATA).parent_path().parent_path() / "content";
  FontAtlas font;
  std::string error;
  ASSERT_TRUE(font.Load({(content / "fonts").string()}, error)) << error;
  auto game = MakeGame(content.string());
  for (int level = 1; level < game->sceneList().count(); ++level) {
    ASSERT_TRUE(game->StartScene(level));
    for (const char* panel : {"Win", "Lose"}) {
      std::string p = panel;
      game->scene()->Find(p + "Panel")->SetActive(true);
      for (auto [width, height] : {std::pair{1280, 720}, {2400, 1080}}) {
        SCOPED_TRACE(game->scene()->name() + " " + p + "Panel at " + std::to_string(width));
        UiLayout layout;
        layout.Build(*game->scene(), width, height);
        std::vector<Span> spans;
        for (const char* part : {"Minute", "Second", "Milli"}) {
          const SceneObject* o = game->scene()->Find(p + part + "Text");
          ASSERT_TRUE(o);
          const Label& label = *o->Find<Label>();
          const UiItem* item = layout.Find(*o);
          ASSERT_TRUE(item);
          float px = label.fontSize * layout.scale();
          std::string text = std::string(part) == "Milli" ? WidestTenths(font, px) : "59.";
          float w = font.Measure(text, px, label.bold);
          Span s = TextSpan(label, item->rect, w);
          EXPECT_GE(s.left, item->rect.x - 0.5f) << part << " '" << text << "' leaves its box";
          EXPECT_LE(s.right, item->rect.x + item->rect.width + 0.5f)
              << part << " '" << text << "' leaves its box";
          spans.push_back(s);
        }
        for (size_t i = 1; i < spans.size(); ++i)
          EXPECT_LT(spans[i - 1].right, spans[i].left) << "the times run into each other";
      }
    }
  }
}

}  // namespace
}  // namespace bw::test
