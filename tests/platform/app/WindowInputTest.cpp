// Window events reach the game as a player's fingers would: each finger presses the widget under
// it and its lift releases that widget, with several fingers held at once. The events are pushed
// into SDL's queue, as a touch screen would fill it.
#include <SDL.h>
#include <gtest/gtest.h>

#include "controls/ControlBindings.h"
#include "platform/app/Game.h"
#include "platform/app/SceneList.h"
#include "platform/app/WindowInput.h"
#include "platform/ui/Widgets.h"

namespace bw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    std::string content = std::string(BEASTWAY_TEST_DATA) + "/render/content", error;
    SceneList list;
    ASSERT_TRUE(list.Load(content, error)) << error;
    game_ = std::make_unique<Game>(content, list, ProgressStore::InMemory());
    game_->SetWidgetBindings(PlayerControlBindings());
    ASSERT_TRUE(game_->StartScene(list.IndexOf("Pointers")));
    input_ = std::make_unique<WindowInput>();
    Frame();  // drop whatever the queue held before the test
  }
  void TearDown() override {
    input_.reset();
    game_.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  void Finger(Uint32 type, SDL_FingerID id, float px, float py) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = px / kWidth;
    e.tfinger.y = py / kHeight;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void Mouse(Uint32 type, int px, int py) {
    SDL_Event e{};
    e.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = px;
    e.button.y = py;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void Frame() {
    game_->RunFrame([this](Game& g) { input_->Pump(g, kWidth, kHeight, kWidth, kHeight); });
  }
  bool Pressed(const char* name) { return game_->scene()->Find(name)->Find<Button>()->pressed(); }
  std::unique_ptr<Game> game_;
  std::unique_ptr<WindowInput> input_;
};

// Widget centres at 1280x720: Forward at the lower right, SteerLeft at the lower left.
constexpr float kForwardX = 1280 - 20 - 80, kForwardY = 720 - 20 - 80;
constexpr float kSteerX = 20 + 80, kSteerY = 720 - 20 - 80;

TEST_F(WindowInputTest, TwoFingersHoldThePedalAndASteeringButtonTogether) {
  Finger(SDL_FINGERDOWN, 7, kForwardX, kForwardY + 50);  // on the pedal's label: still the pedal
  Finger(SDL_FINGERDOWN, 9, kSteerX, kSteerY);
  Frame();
  EXPECT_TRUE(Pressed("Forward"));
  EXPECT_TRUE(Pressed("SteerLeft"));
  Finger(SDL_FINGERUP, 7, kForwardX, kForwardY);
  Frame();
  EXPECT_FALSE(Pressed("Forward"));
  EXPECT_TRUE(Pressed("SteerLeft"));
  Finger(SDL_FINGERUP, 9, 0, 0);  // lifted anywhere: the widget it pressed is released
  Frame();
  EXPECT_FALSE(Pressed("SteerLeft"));
}

TEST_F(WindowInputTest, TheMouseClicksAndTouchEchoesAreNotCountedTwice) {
  Mouse(SDL_MOUSEBUTTONDOWN, int(kSteerX), int(kSteerY));
  Frame();
  EXPECT_TRUE(Pressed("SteerLeft"));
  Mouse(SDL_MOUSEBUTTONUP, int(kSteerX), int(kSteerY));
  Frame();
  EXPECT_FALSE(Pressed("SteerLeft"));
  SDL_Event echo{};
  echo.type = SDL_MOUSEBUTTONDOWN;
  echo.button.which = SDL_TOUCH_MOUSEID;
  echo.button.button = SDL_BUTTON_LEFT;
  echo.button.x = int(kSteerX);
  echo.button.y = int(kSteerY);
  SDL_PushEvent(&echo);
  Frame();
  EXPECT_FALSE(Pressed("SteerLeft"));
}

TEST_F(WindowInputTest, DisabledAndHiddenWidgetsTakeNoTouch) {
  Finger(SDL_FINGERDOWN, 1, 640, 360);  // the non-interactable button in the middle
  Finger(SDL_FINGERDOWN, 2, 100, 60);   // where the inactive one would be
  Frame();
  EXPECT_FALSE(Pressed("Locked"));
  EXPECT_EQ(input_->pointers().Held(1), nullptr);
  EXPECT_EQ(input_->pointers().Held(2), nullptr);
}

TEST_F(WindowInputTest, KeysPressThePedalsAndLosingFocusLetsEverythingGo) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_UP;
  SDL_PushEvent(&key);
  Finger(SDL_FINGERDOWN, 3, kSteerX, kSteerY);
  Frame();
  EXPECT_TRUE(Pressed("Forward"));
  EXPECT_TRUE(Pressed("SteerLeft"));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  Frame();
  EXPECT_FALSE(Pressed("Forward"));
  EXPECT_FALSE(Pressed("SteerLeft"));
}

TEST_F(WindowInputTest, AGameControllerDrivesThroughThePedalsAndAxesAndF3TogglesTheOverlay) {
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  auto axis = [&](Uint8 which, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = which;
    e.caxis.value = value;
    push(e);
  };
  auto button = [&](Uint8 which, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = which;
    push(e);
  };
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);  // the right trigger holds the accelerator
  axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);        // the stick steers full left
  button(SDL_CONTROLLER_BUTTON_A, true);          // A is the handbrake
  Frame();
  EXPECT_TRUE(Pressed("Forward"));
  EXPECT_FLOAT_EQ(game_->input().Axis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(game_->input().Axis("Jump"), 1);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  button(SDL_CONTROLLER_BUTTON_A, false);
  Frame();
  EXPECT_FALSE(Pressed("Forward"));
  EXPECT_FLOAT_EQ(game_->input().Axis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(game_->input().Axis("Jump"), 0);

  EXPECT_FALSE(input_->devOverlay());
  for (bool expected : {true, false}) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F3;
    push(key);
    key.type = SDL_KEYUP;
    push(key);
    Frame();
    EXPECT_EQ(input_->devOverlay(), expected);
  }
}

}  // namespace
}  // namespace bw
