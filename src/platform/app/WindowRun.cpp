#include "platform/app/WindowRun.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "platform/app/BrowserPage.h"
#include "platform/app/FramePacer.h"
#include "platform/app/Game.h"
#include "platform/app/PanelReplay.h"
#include "platform/app/ReplayViewer.h"
#include "platform/app/WindowInput.h"
#include "platform/audio/SoundDevice.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/DisplayChoices.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace bw {

namespace {

constexpr double kMaxFrameDelta = 0.1;  // a stall (a dragged window) is not one giant step

// Every active component adds what it shows in the development view (colliders, wheels and their
// contact, opponents' paths and sensors), then the physics world its ray casts of the frame.
void DrawDevOverlays(const Scene& scene, DebugDraw& lines) {
  lines.Clear();
  for (Component* c : scene.components())
    if (!c->destroyed() && c->IsActive()) c->DrawDevOverlay(lines);
  if (const PhysicsWorld* physics = scene.System<PhysicsWorld>())
    for (const DebugDraw::Line& l : physics->rayLines().lines())
      lines.DrawLine(l.from, l.to, l.color);
}

#ifdef __EMSCRIPTEN__
// The page decides the canvas's size (the whole window, turned with the phone) and how many of
// the device's pixels it draws (web/page.js, from the render scale): follow both.
void FitWindowToPage(SDL_Window* window, float renderScale) {
  static double shownRatio = 0;
  double ratio = EM_ASM_DOUBLE(
      {
        Module.renderScale = $0;
        return window.devicePixelRatio;
      },
      renderScale);
  int width = EM_ASM_INT({ return window.innerWidth; });
  int height = EM_ASM_INT({ return window.innerHeight; });
  int w, h;
  SDL_GetWindowSize(window, &w, &h);
  if (width > 0 && height > 0 && (width != w || height != h || ratio != shownRatio))
    SDL_SetWindowSize(window, width, height);
  shownRatio = ratio;
}

// The browser's display callback runs every frame, or every second one for the battery saver.
void FollowFrameCap(int maxFps) {
  static int shown = -1;
  if (maxFps == shown) return;
  shown = maxFps;
  emscripten_set_main_loop_timing(EM_TIMING_RAF, maxFps > 0 && maxFps <= 30 ? 2 : 1);
}

// The browser calls this once per display frame; the frame's work is the loop's body.
void RunBrowserFrame(void* frame) {
  if (!(*static_cast<std::function<bool()>*>(frame))()) emscripten_cancel_main_loop();
}
#endif

// A tap on the screen at a fraction of its width: the right third doubles the speed; elsewhere it
// pauses a watched replay and leaves one shown from an end panel.
void TapReplay(ReplayViewer& viewer, float across, bool& leave) {
  if (across > 2.0f / 3)
    viewer.ToggleSpeed();
  else if (viewer.fromPanel())
    leave = true;
  else
    viewer.TogglePause();
}

// The replay's controls: space pauses, F or the right arrow doubles the speed, escape or the
// phone's back leaves, and so does the window losing focus for an end panel's replay (a watched
// one pauses then).
void PumpReplayControls(ReplayViewer& viewer, bool& quit, bool& leave) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          if (viewer.fromPanel())
            leave = true;
          else if (!viewer.paused())
            viewer.TogglePause();
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        switch (e.key.keysym.scancode) {
          case SDL_SCANCODE_SPACE:
            viewer.TogglePause();
            break;
          case SDL_SCANCODE_F:
          case SDL_SCANCODE_RIGHT:
            viewer.ToggleSpeed();
            break;
          case SDL_SCANCODE_ESCAPE:
          case SDL_SCANCODE_AC_BACK:
            leave = true;
            break;
          default:
            break;
        }
        break;
      case SDL_FINGERDOWN:
        TapReplay(viewer, e.tfinger.x, leave);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (SDL_Window* w = SDL_GetWindowFromID(e.button.windowID)) {
          int width, height;
          SDL_GetWindowSize(w, &width, &height);
          TapReplay(viewer, static_cast<float>(e.button.x) / std::max(width, 1), leave);
        }
        break;
      default:
        break;
    }
  }
}

// The game draws every text with its font: without one (missing or damaged) it cannot start, and
// says so before a window opens.
bool HaveFont(const std::string& contentDir) {
  std::string error;
  if (FontAtlas::Check(Renderer::FontFolders(contentDir), error)) return true;
  Warn("cannot start without its font: " + error);
  return false;
}

// A windowed run's state and its frame's steps: the window and its renderer, the input, the
// replays shown in place of play, the frame clock and the quality chooser.
class WindowedPlay {
 public:
  WindowedPlay(Game& game, const DisplayOptions& display, int64_t frames,
               const std::function<void(Game&)>& extraInput, WindowReplays* replays)
      : game_(game),
        display_(display),
        frames_(frames),
        extraInput_(extraInput),
        replays_(replays),
        fullscreen_(display.fullscreen),
        frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

  // The window and its renderer; false (with a message) when there is no display.
  bool Open(const std::string& contentDir) {
    std::string error;
    WindowOptions wo;
    wo.width = display_.width;
    wo.height = display_.height;
    wo.fullscreen = display_.fullscreen;
    window_ = Window::Open(wo, error);
    if (window_) renderer_ = Renderer::Create(contentDir, window_->gles(), error);
    if (!renderer_) {
      Warn("beastway: " + error);
      return false;
    }
    if (replays_) watch_ = std::move(replays_->watch);
    render_ = [this](Game& g) { Render(g); };
    pump_ = [this](Game& g) { Pump(g); };
    game_.SetRenderStep(render_);
    last_ = SDL_GetPerformanceCounter();
    game_.time().frameDelta = 1.0 / window_->refreshRate();
    drawn_ = Quality();
    renderer_->SetQuality(drawn_);
    PlayerQuality().drawn = drawn_;
    return true;
  }

  // One frame of play, or of the replay shown; false once the run is over.
  bool Frame() {
    if (input_.quitRequested() || replayQuit_ || !game_.healthy() ||
        (frames_ >= 0 && f_ >= frames_))
      return false;
    ++f_;
#ifndef __EMSCRIPTEN__
    WaitForDisplay();
#endif
    if (ReplayViewer* viewer = Shown()) {
      ReplayFrame(*viewer);
    } else {
      PlayFrame();
    }
    TellPageFrameDone(static_cast<long>(f_));
    return true;
  }

  RunOutcome Finish() {
    if (watch_ && watch_->player().diverged()) Warn("replay: " + watch_->player().Verdict());
    panel_.reset();  // closed during the panel's replay: the game ends where the player left it
    game_.SetRenderStep({});
    game_.events().Flush();
    return game_.healthy() ? RunOutcome::Done : RunOutcome::SceneErrors;
  }

  Window& window() {
    return *window_;
  }

 private:
  ReplayViewer* Shown() {
    return panel_ ? &panel_->viewer() : watch_.get();
  }

  // The command line's quality, else the player's setting, else what the frame times allow.
  RenderQuality Quality() const {
    return display_.quality.value_or(PlayerQuality().asked.value_or(chooser_.quality()));
  }

  // The game's render step: the scene (through the replay's camera while one shows), then the
  // replay's caption or the development view with its frame readout.
  void Render(Game& g) {
    ReplayViewer* viewer = Shown();
    if (viewer && replays_ && replays_->dress && g.scene()) replays_->dress(*g.scene());
    int w, h;
    window_->DrawableSize(w, h);
    double gameMs = (SDL_GetPerformanceCounter() - frameStart_) * 1000 / frequency_;
    bool overlay = input_.devOverlay();
    if (overlay) DrawDevOverlays(*g.scene(), lines_);
    OffscreenTarget::BindScreen();
    if (viewer)
      viewer->DrawThroughCamera(g, [&] { renderer_->Draw(*g.scene(), w, h); });
    else
      renderer_->Draw(*g.scene(), w, h);
    if (viewer && !overlay) renderer_->DrawOverlay(noLines_, viewer->Caption(), w, h);
    if (overlay) {
      char readout[160];
      std::snprintf(readout, sizeof readout,
                    "frame %.1f ms   game %.2f ms   %zu triangles   %d draw calls",
                    g.time().frameDelta * 1000, gameMs, renderer_->stats().triangles,
                    renderer_->stats().drawCalls);
      renderer_->DrawOverlay(lines_, readout, w, h);
    }
    renderer_->EndFrame();
    window_->Present();
  }

  // The game's input step: the window's events, then the run's own input.
  void Pump(Game& g) {
    int w, h, ww, wh;
    window_->DrawableSize(w, h);
    SDL_GetWindowSize(window_->sdl(), &ww, &wh);
    input_.Pump(g, w, h, ww, wh);
    if (extraInput_) extraInput_(g);
  }

  // Never faster than the display shows: where the swap does not wait for it, wait here.
  void WaitForDisplay() {
    pacer_.SetInterval(FrameInterval(window_->refreshRate(), PlayerDisplay().maxFps));
    if (double wait = pacer_.WaitBefore(SDL_GetPerformanceCounter() / frequency_); wait > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }

  // The replay's own controls; the game hears nothing while it plays.
  void ReplayFrame(ReplayViewer& viewer) {
    Game& played = panel_ ? panel_->game() : game_;
    bool leave = false;
    PumpReplayControls(viewer, replayQuit_, leave);
    Uint64 now = SDL_GetPerformanceCounter();
    double took = std::min(kMaxFrameDelta, (now - last_) / frequency_);
    last_ = now;
    if (panel_ && (leave || replayQuit_ || viewer.finished())) {
      // Back at the panel, exactly as the player left it.
      panel_.reset();
      game_.time().frameDelta = took;
      return;
    }
    game_.SetRenderStep({});
    if (leave) viewer.RunToEnd(played);
    viewer.Advance(played, took);
    game_.SetRenderStep(render_);
    if (played.scene()) render_(played);
    if (leave) replayQuit_ = true;
  }

  // A frame of the game itself, then what follows from it: the end panel's replay, the sound
  // held while away, fullscreen, the next frame's delta and quality.
  void PlayFrame() {
#ifdef __EMSCRIPTEN__
    FitWindowToPage(window_->sdl(), PlayerDisplay().renderScale);
    FollowFrameCap(PlayerDisplay().maxFps);
#endif
    frameStart_ = SDL_GetPerformanceCounter();
    game_.RunFrame(pump_);
    BeginPanelReplayIfAsked();
#ifndef __EMSCRIPTEN__
    HoldSoundWhileAway();
#endif
    if (input_.fullscreenToggled()) {
      fullscreen_ = !fullscreen_;
      SDL_SetWindowFullscreen(window_->sdl(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    TimeFrame();
  }

  // The end panel's Replay button: the race just run, in a game of its own.
  void BeginPanelReplayIfAsked() {
    if (!game_.TakeReplayRequest() || !replays_ || !replays_->recorder) return;
    std::optional<Replay> race = replays_->recorder->Snapshot(game_);
    if (!race) return;
    std::string error;
    panel_ = PanelReplay::Begin(game_, std::move(*race), replays_->hooks,
                                replays_->camera ? replays_->camera() : ReplayViewer::CameraView{},
                                error);
    if (!panel_) Warn("replay: " + error);
  }

  // A hidden or minimised window (a phone's app sent to the background) holds the sound with
  // the race; it comes back with the first frame the window shows and the clock runs again (at
  // once in the menu, with the pause panel's Resume in a race). The page does this in a browser.
  void HoldSoundWhileAway() {
    const bool away =
        (SDL_GetWindowFlags(window_->sdl()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    if (away && !soundHeld_) {
      soundHeld_ = true;
      game_.sound().SetMuted(true);
    } else if (!away && soundHeld_ && game_.time().timeScale > 0) {
      soundHeld_ = false;
      game_.sound().SetMuted(false);
    }
  }

  // The next frame's delta from the clock, and the quality from the frame's work.
  void TimeFrame() {
    Uint64 now = SDL_GetPerformanceCounter();
    double took = (now - last_) / frequency_;
    game_.time().frameDelta = std::min(kMaxFrameDelta, took);
    last_ = now;
    // The chooser weighs the frame's own work: the wait for the frame cap is not its cost.
    double worked = (now - frameStart_) / frequency_;
    if (!display_.quality && !PlayerQuality().asked) chooser_.AddFrame(worked);
    if (Quality() != drawn_) {
      drawn_ = Quality();
      renderer_->SetQuality(drawn_);
      PlayerQuality().drawn = drawn_;
    }
  }

  Game& game_;
  const DisplayOptions& display_;
  const int64_t frames_;
  const std::function<void(Game&)>& extraInput_;
  WindowReplays* replays_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  WindowInput input_;
  bool fullscreen_;
  Uint64 frameStart_ = 0;
  Uint64 last_ = 0;
  DebugDraw lines_;
  const DebugDraw noLines_;
  double frequency_;
  std::unique_ptr<ReplayViewer> watch_;
  std::unique_ptr<PanelReplay> panel_;  // the end panel's replay, in a game of its own
  std::function<void(Game&)> render_;
  std::function<void(Game&)> pump_;
  QualityChooser chooser_;
  [[maybe_unused]] FramePacer pacer_;        // the browser paces its own frames
  [[maybe_unused]] bool soundHeld_ = false;  // muted while the window is away
  RenderQuality drawn_{};
  bool replayQuit_ = false;
  int64_t f_ = 0;
};

}  // namespace

RunOutcome RunScreenshot(Game& game, const std::string& contentDir, const DisplayOptions& display,
                         int64_t frames, const std::string& file,
                         const std::function<void(Game&)>& input) {
  if (!HaveFont(contentDir)) return RunOutcome::SceneErrors;
  ChooseVideoDriver();
  std::string error;
  WindowOptions wo;
  wo.width = display.width;
  wo.height = display.height;
  wo.hidden = true;
  wo.vsync = false;
  auto window = Window::Open(wo, error);
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<OffscreenTarget> target;
  if (window) renderer = Renderer::Create(contentDir, window->gles(), error);
  if (renderer) target = OffscreenTarget::Create(display.width, display.height, error);
  if (!target) {
    Warn("--screenshot: " + error);
    return RunOutcome::NoDisplay;
  }
  // The command line's quality, else the player's, else medium: never measured, so the same
  // run gives the same picture.
  auto quality = [&] {
    return display.quality.value_or(PlayerQuality().asked.value_or(RenderQuality::Medium));
  };
  PlayerQuality().drawn = quality();
  renderer->SetQuality(quality());
  // Only the last frame is drawn: nothing the game does depends on drawing, and a picture late in
  // a race costs the frames' simulation only.
  int64_t f = 0;
  game.SetRenderStep([&](Game& g) {
    PlayerQuality().drawn = quality();
    if (f + 1 < frames) return;
    renderer->SetQuality(quality());
    target->Bind();
    renderer->Draw(*g.scene(), target->width(), target->height());
    renderer->EndFrame();
  });
  for (; f < frames && game.healthy(); ++f) game.RunFrame(input);
  if (frames == 0) renderer->Draw(*game.scene(), target->width(), target->height());
  game.SetRenderStep({});
  game.events().Flush();
  if (!game.healthy()) return RunOutcome::SceneErrors;
  if (!target->WritePng(file, error)) {
    Warn("--screenshot " + file + ": writing failed (" + error + ")");
    return RunOutcome::OutputFailed;
  }
  return RunOutcome::Done;
}

RunOutcome RunWindowed(Game& game, const std::string& contentDir, const DisplayOptions& display,
                       int64_t frames, const std::function<void(Game&)>& extraInput,
                       WindowReplays* replays) {
  if (!HaveFont(contentDir)) return RunOutcome::SceneErrors;
  WindowedPlay play(game, display, frames, extraInput, replays);
  if (!play.Open(contentDir)) return RunOutcome::NoDisplay;
#ifdef __EMSCRIPTEN__
  ShowGameToPage(&game, &play.window());
  // The browser owns the loop: frames come from its display callback. Simulating an endless loop
  // keeps this function's stack, and with it the game, alive; it never returns.
  std::function<bool()> frame = [&] { return play.Frame(); };
  emscripten_set_main_loop_arg(RunBrowserFrame, &frame, 0, 1);
#else
  while (play.Frame()) {
  }
#endif
  return play.Finish();
}

}  // namespace bw
