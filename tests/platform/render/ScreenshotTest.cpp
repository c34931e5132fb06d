// Screenshots through the game binary with SDL's offscreen driver: the picture is a real scene
// (not one colour), and HUD widgets sit where their anchors put them on a 16:9 and a 20:9 screen;
// and frames drawn one after another in this process, for what a run of them leaves behind.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/app/Game.h"
#include "platform/app/SceneList.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshView.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "support/RoadStrip.h"
#include "support/TestGame.h"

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

const std::string kRenderContent = std::string(BEASTWAY_TEST_DATA) + "/render/content";

// Runs the binary; returns its exit status and loads the picture it wrote.
int Screenshot(const std::string& scene, const std::string& size, Png& png, int frames = 3,
               const std::string& content = kRenderContent, const std::string& extra = "") {
  test::TempDir dir;
  const std::string file = dir / "shot.png";
  const int status =
      test::RunBinary("--screenshot '" + file + "' --frames " + std::to_string(frames) +
                          " --scene " + scene + " --size " + size + " " + extra,
                      nullptr, "SDL_VIDEODRIVER=offscreen BEASTWAY_CONTENT='" + content + "'");
  int comp = 0;
  png.data.reset(stbi_load(file.c_str(), &png.width, &png.height, &comp, 3));
  return status;
}

// The brightness (red + green + blue) of the pixel that shows ground point (x, 0, z) to a camera at
// `eye` turned by `look` with a 60 degree field of view, in a picture of rows top first.
int GroundBrightness(const unsigned char* rgb, int width, int height, Vec3 eye, Vec3 look, float x,
                     float z) {
  const Quat rotation = Quat::FromEuler(look);
  const float ty = std::tan(30 * kDegToRad), tx = ty * float(width) / float(height);
  const Vec3 d = Vec3{x, 0, z} - eye;
  const float depth = Dot(d, rotation * Vec3::Forward());
  const float px = Dot(d, rotation * Vec3::Right()) / (depth * tx);
  const float py = Dot(d, rotation * Vec3::Up()) / (depth * ty);
  const int col = std::clamp(int((px + 1) * 0.5f * float(width)), 0, width - 1);
  const int row = std::clamp(int((1 - py) * 0.5f * float(height)), 0, height - 1);
  const unsigned char* p = rgb + (size_t(row) * width + col) * 3;
  return p[0] + p[1] + p[2];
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

// The largest difference of one colour channel between the 5x5 patches centred on two points:
// a green button over green grass differs in hue more than in brightness.
float PatchDifference(const Png& png, int ax, int ay, int bx, int by) {
  auto mean = [&](int x, int y, int shift) {
    float sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        sum +=
            (png.At(std::clamp(x + dx, 0, png.width - 1), std::clamp(y + dy, 0, png.height - 1)) >>
             shift) &
            255;
    return sum / 25;
  };
  float most = 0;
  for (int shift : {16, 8, 0})
    most = std::max(most, std::fabs(mean(ax, ay, shift) - mean(bx, by, shift)));
  return most;
}

// The shipped menu and levels on a 16:9 and a 20:9 screen: not blank, each image widget that
// matters (buttons, pedals) shows its edge where the layout puts it, and each label shows its text
// in its colour inside its rectangle.
TEST(Screenshot, ShippedScenesShowTheirWidgetsWhereTheirAnchorsPutThem) {
  struct Scene {
    const char* name;
    std::vector<const char*> images, labels;
  };
  const std::vector<const char*> pedals = {"Forward", "Backward", "SteerLeft", "SteerRight"};
  std::vector<Scene> scenes = {{"Menu", {"NextCar", "PrevCar", "LevelsButton"}, {"NextCarText"}}};
  for (const char* level : {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6"})
    scenes.push_back({level, pedals, {"SpeedText"}});
  const std::string content = BEASTWAY_SOURCE_CONTENT_DIR;
  SceneList list;
  std::string error;
  ASSERT_TRUE(list.Load(content, error)) << error;
  for (const Scene& sc : scenes) {
    SCOPED_TRACE(sc.name);
    Game game(content, list, ProgressStore::InMemory());
    ASSERT_TRUE(game.StartScene(list.IndexOf(sc.name)));
    for (int f = 0; f < 3; ++f) game.RunFrame();
    for (auto [size, width, height] :
         {std::tuple{"1280x720", 1280, 720}, {"2400x1080", 2400, 1080}}) {
      SCOPED_TRACE(size);
      Png png;
      ASSERT_EQ(Screenshot(sc.name, size, png, 3, content), 0);
      ASSERT_TRUE(png.data);
      std::set<unsigned> colours;
      for (int y = 0; y < png.height; y += 8)
        for (int x = 0; x < png.width; x += 8) colours.insert(png.At(x, y));
      EXPECT_GT(colours.size(), 20u) << "a blank or nearly blank picture";
      UiLayout layout;
      layout.Build(*game.scene(), width, height);
      auto rectOf = [&](const char* name) -> const UiRect* {
        const SceneObject* o = game.scene()->Find(name);
        const UiItem* item = o ? layout.Find(*o) : nullptr;
        EXPECT_TRUE(item) << name << " is not on the screen";
        return item ? &item->rect : nullptr;
      };
      for (const char* name : sc.images) {
        SCOPED_TRACE(name);
        const UiRect* r = rectOf(name);
        if (!r) continue;
        // Across the left and right edges the picture changes: inside, past the border a shape
        // may have and beside the icon it may hold, against outside (shapes may round corners).
        int x0 = int(r->x), x1 = int(r->x + r->width), ym = int(r->y + r->height * 0.5f);
        int in = int(r->width * 0.1f) + 2;
        EXPECT_GT(PatchDifference(png, x0 + in, ym, x0 - 4, ym), 8);
        EXPECT_GT(PatchDifference(png, x1 - in, ym, x1 + 4, ym), 8);
      }
      for (const char* name : sc.labels) {
        SCOPED_TRACE(name);
        const UiRect* r = rectOf(name);
        if (!r) continue;
        Vec3 c = game.scene()->Find(name)->Find<Label>()->color;
        int ink = 0;
        for (int y = int(r->y); y < int(r->y + r->height); ++y)
          for (int x = int(r->x); x < int(r->x + r->width); ++x) {
            unsigned p = png.At(x, y);
            ink += std::abs(int(p >> 16) - int(c.x * 255)) < 40 &&
                   std::abs(int((p >> 8) & 255) - int(c.y * 255)) < 40 &&
                   std::abs(int(p & 255) - int(c.z * 255)) < 40;
          }
        EXPECT_GT(ink, 20) << "no text in the label's colour";
      }
    }
  }
}

// Button looks: a held button darkens its image, one that takes no touches fades it.
TEST(Screenshot, HeldAndDisabledButtonsLookSo) {
  Png png;
  ASSERT_EQ(
      Screenshot("Pointers", "1280x720", png, 2, kRenderContent,
                 "--input '" + std::string(BEASTWAY_TEST_DATA) + "/render/press_forward.json'"),
      0);
  ASSERT_TRUE(png.data);
  // Forward (0.2, 0.8, 0.2) at the lower right, held: 0.7 of its colour.
  EXPECT_EQ(png.At(1280 - 30, 720 - 30), 0x248F24u);
  // SteerLeft (0.2, 0.2, 0.8) at the lower left, untouched: its own colour.
  EXPECT_EQ(png.At(30, 720 - 30), 0x3333CCu);
  // Locked (0.5 grey) in the middle, not interactable: darker and half transparent over the sky.
  unsigned locked = png.At(640 - 90, 360);
  EXPECT_LT(int(locked >> 16), 0x70);
  EXPECT_NE(locked, png.At(640 - 110, 360));
}

// The sky is drawn only over the part of the screen where it can differ from its ground colour; the
// clear gives the rest. Seen level, tilted up, pitched down and rolled, a scene of nothing but a
// camera shows sky wherever a view ray rises above a tenth below the horizon, and the plain ground
// colour wherever it falls past a third below.
TEST(Screenshot, TheSkyShowsWhereverTheViewRisesAndTheGroundColourBelow) {
  const int width = 640, height = 360;
  const float fov = 60;
  for (Vec3 angles :
       {Vec3{0, 0, 0}, Vec3{-35, 0, 0}, Vec3{30, 0, 0}, Vec3{70, 0, 0}, Vec3{15, 40, 35}}) {
    SCOPED_TRACE(testing::Message() << "pitch " << angles.x << ", roll " << angles.z);
    test::TempDir content;
    fs::create_directories(content / "scenes");
    std::ofstream(content / "scenes/build.json") << R"(["Sky"])";
    std::ofstream(content / "scenes/Sky.json")
        << R"({"objects": [{"name": "MainCamera", "rotation": [)" << angles.x << ", " << angles.y
        << ", " << angles.z << R"(], "components": [{"class": "Camera", "fieldOfView": )" << fov
        << R"(, "skyTopColor": [0, 0, 1], "skyHorizonColor": [0, 1, 1],
               "groundColor": [1, 0, 0], "cloudCover": 0}]}]})";
    Png png;
    ASSERT_EQ(Screenshot("Sky", std::to_string(width) + "x" + std::to_string(height), png, 2,
                         content.File("")),
              0);
    ASSERT_TRUE(png.data);
    const Quat rotation = Quat::FromEuler(angles);
    const float ty = std::tan(fov * 0.5f * kDegToRad), tx = ty * width / height;
    int sky = 0, ground = 0;
    for (int y = 4; y < height; y += 12)
      for (int x = 4; x < width; x += 12) {
        const float px = 2 * (x + 0.5f) / width - 1, py = 1 - 2 * (y + 0.5f) / height;
        const Vec3 ray = rotation * Vec3::Forward() + rotation * Vec3::Right() * (px * tx) +
                         rotation * Vec3::Up() * (py * ty);
        const float rise = ray.y / ray.Length();
        const unsigned colour = png.At(x, y);
        if (rise > -0.1f) {
          ++sky;
          EXPECT_NE(colour, 0xFF0000u) << "no sky at " << x << "," << y;
        } else if (rise < -0.33f) {
          ++ground;
          EXPECT_EQ(colour, 0xFF0000u) << "not the ground colour at " << x << "," << y;
        }
      }
    EXPECT_GT(sky + ground, 0);
  }
}

// At medium quality the sun's shadow map darkens what a caster shades, also on a big mesh whose
// bounds stay well clear of the caster's (a tower's long evening shadow across a field), and leaves
// the rest of that mesh lit.
TEST(Screenshot, ACastersShadowFallsOnAMeshWellApartFromIt) {
  test::TempDir content;
  fs::create_directories(content / "scenes");
  std::ofstream(content / "scenes/build.json") << R"(["Shade"])";
  const Vec3 eye{0, 20, 0}, look{50, 0, 0};
  std::ofstream(content / "scenes/Shade.json") << R"({"objects": [
    {"name": "MainCamera", "position": [0, 20, 0], "rotation": [50, 0, 0],
     "components": [{"class": "Camera", "fieldOfView": 60}]},
    {"name": "Sun", "rotation": [30, 0, 0], "components": [{"class": "DirectionalLight"}]},
    {"name": "Tower", "position": [0, 6, 0], "components": [
      {"class": "MeshView", "shape": "box", "size": [2, 12, 2], "color": [0.8, 0.2, 0.2]}]},
    {"name": "Field", "position": [0, 0, 32], "components": [
      {"class": "MeshView", "shape": "plane", "size": [30, 1, 30], "color": [0.8, 0.8, 0.8]}]}
  ]})";
  Png png;
  ASSERT_EQ(Screenshot("Shade", "640x360", png, 3, content.File(""), "--quality medium"), 0);
  ASSERT_TRUE(png.data);
  auto brightness = [&](float x, float z) {
    return GroundBrightness(png.data.get(), png.width, png.height, eye, look, x, z);
  };
  // The tower's top, 12 m up with the sun 30 degrees high, throws its shadow to 21.8 m; the
  // field starts at 17 m.
  const int shaded = brightness(0, 19.5f), lit = brightness(0, 30), beside = brightness(4, 19.5f);
  EXPECT_LT(shaded, lit * 3 / 4) << "no shadow on the field: " << shaded << " against " << lit;
  EXPECT_GT(beside, lit * 9 / 10) << "the field is dark beside the shadow too";
}

// The renderer in this process, drawing into a 640x360 target on SDL's offscreen driver, for
// what a run of frames leaves behind (a screenshot draws only its last).
class DrawnFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    window_ = Window::Open(options, error);
    ASSERT_TRUE(window_) << error;
    renderer_ = Renderer::Create(BEASTWAY_SOURCE_CONTENT_DIR, window_->gles(), error);
    ASSERT_TRUE(renderer_) << error;
    target_ = OffscreenTarget::Create(kWidth, kHeight, error);
    ASSERT_TRUE(target_) << error;
    renderer_->SetQuality(RenderQuality::Medium);
    SceneObject& camera = scene_.CreateObject("MainCamera");
    camera_ = &camera.Add<Camera>();
    camera_->fieldOfView = 60;
    camera.transform().SetPosition(kEye);
    camera.transform().SetRotation(Quat::FromEuler(kLook));
  }
  void Draw() {
    target_->Bind();
    renderer_->Draw(scene_, kWidth, kHeight);
    renderer_->EndFrame();
    target_->ReadRgb(rgb_);
  }
  int GroundAt(float x, float z) const {
    return GroundBrightness(rgb_.data(), kWidth, kHeight, kEye, kLook, x, z);
  }
  // Red, green, blue of a pixel of the last frame.
  const uint8_t* At(int x, int y) const { return rgb_.data() + (size_t(y) * kWidth + x) * 3; }

  static constexpr int kWidth = 640, kHeight = 360;
  static constexpr Vec3 kEye{0, 20, 0}, kLook{50, 0, 0};
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<OffscreenTarget> target_;
  Time time_;
  Scene scene_{"Drawn", 0, Services{&time_}};
  Camera* camera_ = nullptr;
  std::vector<uint8_t> rgb_;
};

// The shadow map is cleared only where the casters of the frame before drew: a falling block's
// shadow slides down the field frame by frame, and where it fell at first the field is lit again.
TEST_F(DrawnFrames, AMovingCastersShadowLeavesNoTrail) {
  // The sun 30 degrees up along +z: a point h metres up shades the ground 1.73 h further on.
  SceneObject& sun = scene_.CreateObject("Sun");
  sun.Add<DirectionalLight>();
  sun.transform().SetRotation(Quat::FromEuler({30, 0, 0}));
  SceneObject& field = scene_.CreateObject("Field");
  field.transform().SetPosition({0, 0, 12});
  MeshView& ground = field.Add<MeshView>();
  ground.shape = MeshPrimitive::Plane;
  ground.size = {30, 1, 30};
  SceneObject& block = scene_.CreateObject("Block");
  block.Add<MeshView>().size = {2, 2, 2};
  for (float height = 8; height >= 3; height -= 0.25f) {
    block.transform().SetPosition({-6, height, 0});
    Draw();
  }
  const float first = 8 * 1.732f, last = 3 * 1.732f;
  const int lit = GroundAt(6, first);
  EXPECT_GT(GroundAt(-6, first), lit * 9 / 10) << "the first frame's shadow is still there";
  EXPECT_LT(GroundAt(-6, last), lit * 3 / 4) << "no shadow under the block where it is now";
}

// A big mesh is drawn in pieces: those behind the camera are left out, those in view all show,
// whether or not a caster's shadow reaches them.
TEST_F(DrawnFrames, ABigMeshShowsEveryPieceInViewAndLeavesOutThoseBehind) {
  SceneObject& sun = scene_.CreateObject("Sun");
  sun.Add<DirectionalLight>();
  sun.transform().SetRotation(Quat::FromEuler({30, 0, 0}));
  SceneObject& road = scene_.CreateObject("Road");
  road.transform().SetPosition({0, 0, -100});
  MeshView& strip = road.Add<MeshView>();
  strip.SetMesh(std::make_shared<Mesh>(test::RoadStrip(40, 5)));  // 200 m, 80 triangles
  strip.color = {0.9f, 0.9f, 0.9f};
  SceneObject& block = scene_.CreateObject("Block");
  block.transform().SetPosition({0, 1, 20});
  block.Add<MeshView>().size = {2, 2, 2};
  Draw();
  const int ground = GroundAt(10, 30);
  for (float z : {5.0f, 12.0f, 30.0f, 45.0f})
    EXPECT_GT(GroundAt(0, z), ground + 150) << "no road at " << z;
  const RenderStats& stats = renderer_->stats();
  EXPECT_LT(stats.triangles, 12u + 50u) << "the pieces behind the camera were drawn";
}

// The sky is baked once for its look and again whenever the camera's colours change.
TEST_F(DrawnFrames, TheSkyFollowsTheCamerasColours) {
  scene_.Find("MainCamera")->transform().SetRotation(Quat::FromEuler({-60, 0, 0}));
  struct Case {
    Vec3 top;
    int channel;  // the one that must lead at the top of the screen
  };
  for (const Case& c :
       {Case{{0.9f, 0.1f, 0.1f}, 0}, Case{{0.1f, 0.1f, 0.9f}, 2}, Case{{0.1f, 0.9f, 0.1f}, 1}}) {
    camera_->skyTopColor = c.top;
    Draw();
    Draw();
    const uint8_t* p = At(kWidth / 2, 2);
    for (int other = 0; other < 3; ++other) {
      if (other == c.channel) continue;
      EXPECT_GT(p[c.channel], p[other] + 60) << c.channel << " " << other;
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
