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
  std::string error;
  WindowOptions wo;
  wo.width = display.width;
  wo.height = display.height;
  wo.fullscreen = display.fullscreen;
  auto window = Window::Open(wo, error);
  std::unique_ptr<Renderer> renderer;
  if (window) renderer = Renderer::Create(contentDir, window->gles(), error);
  if (!renderer) {
    Warn("beastway: " + error);
    return RunOutcome::NoDisplay;
  }
  WindowInput input;
  bool fullscreen = display.fullscreen;
  Uint64 frameStart = 0;
  DebugDraw lines;
  double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  std::unique_ptr<ReplayViewer> watch = replays ? std::move(replays->watch) : nullptr;
  std::unique_ptr<PanelReplay> panel;  // the end panel's replay, in a game of its own
  auto shown = [&]() -> ReplayViewer* { return panel ? &panel->viewer() : watch.get(); };
  const DebugDraw noLines;
  std::function<void(Game&)> render = [&](Game& g) {
    ReplayViewer* viewer = shown();
    if (viewer && replays && replays->dress && g.scene()) replays->dress(*g.scene());
    int w, h;
    window->DrawableSize(w, h);
    double gameMs = (SDL_GetPerformanceCounter() - frameStart) * 1000 / frequency;
    bool overlay = input.devOverlay();
    if (overlay) DrawDevOverlays(*g.scene(), lines);
    OffscreenTarget::BindScreen();
    if (viewer)
      viewer->DrawThroughCamera(g, [&] { renderer->Draw(*g.scene(), w, h); });
    else
      renderer->Draw(*g.scene(), w, h);
    if (viewer && !overlay) renderer->DrawOverlay(noLines, viewer->Caption(), w, h);
    if (overlay) {
      char readout[160];
      std::snprintf(readout, sizeof readout,
                    "frame %.1f ms   game %.2f ms   %zu triangles   %d draw calls",
                    g.time().frameDelta * 1000, gameMs, renderer->stats().triangles,
                    renderer->stats().drawCalls);
      renderer->DrawOverlay(lines, readout, w, h);
    }
    renderer->EndFrame();
    window->Present();
  };
  game.SetRenderStep(render);
  bool replayQuit = false;
  auto pump = [&](Game& g) {
    int w, h, ww, wh;
    window->DrawableSize(w, h);
    SDL_GetWindowSize(window->sdl(), &ww, &wh);
    input.Pump(g, w, h, ww, wh);
    if (extraInput) extraInput(g);
  };
  Uint64 last = SDL_GetPerformanceCounter();
  game.time().frameDelta = 1.0 / window->refreshRate();
  QualityChooser chooser;
  [[maybe_unused]] FramePacer pacer;        // the browser paces its own frames
  [[maybe_unused]] bool soundHeld = false;  // muted while the window is away
  // The command line's quality, else the player's setting, else what the frame times allow.
  auto quality = [&] {
    return display.quality.value_or(PlayerQuality().asked.value_or(chooser.quality()));
  };
  RenderQuality drawn = quality();
  renderer->SetQuality(drawn);
  PlayerQuality().drawn = drawn;
  int64_t f = 0;
  // One frame of play; false once the run is over.
  std::function<bool()> frame = [&] {
    if (input.quitRequested() || replayQuit || !game.healthy() || (frames >= 0 && f >= frames))
      return false;
    ++f;
#ifndef __EMSCRIPTEN__
    // Never faster than the display shows: where the swap does not wait for it, wait here.
    pacer.SetInterval(FrameInterval(window->refreshRate(), PlayerDisplay().maxFps));
    if (double wait = pacer.WaitBefore(SDL_GetPerformanceCounter() / frequency); wait > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
#endif
    if (ReplayViewer* viewer = shown()) {
      // The replay's own controls; the game hears nothing while it plays.
      Game& played = panel ? panel->game() : game;
      bool leave = false;
      PumpReplayControls(*viewer, replayQuit, leave);
      Uint64 now = SDL_GetPerformanceCounter();
      double took = std::min(kMaxFrameDelta, (now - last) / frequency);
      last = now;
      if (panel && (leave || replayQuit || viewer->finished())) {
        // Back at the panel, exactly as the player left it.
        panel.reset();
        game.time().frameDelta = took;
        TellPageFrameDone(static_cast<long>(f));
        return true;
      }
      game.SetRenderStep({});
      if (leave) viewer->RunToEnd(played);
      viewer->Advance(played, took);
      game.SetRenderStep(render);
      if (played.scene()) render(played);
      if (leave) replayQuit = true;
      TellPageFrameDone(static_cast<long>(f));
      return true;
    }
#ifdef __EMSCRIPTEN__
    FitWindowToPage(window->sdl(), PlayerDisplay().renderScale);
    FollowFrameCap(PlayerDisplay().maxFps);
#endif
    frameStart = SDL_GetPerformanceCounter();
    game.RunFrame(pump);
    if (game.TakeReplayRequest() && replays && replays->recorder) {
      if (std::optional<Replay> race = replays->recorder->Snapshot(game)) {
        panel = PanelReplay::Begin(game, std::move(*race), replays->hooks,
                                   replays->camera ? replays->camera() : ReplayViewer::CameraView{},
                                   error);
        if (!panel) Warn("replay: " + error);
      }
    }
#ifndef __EMSCRIPTEN__
    // A hidden or minimised window (a phone's app sent to the background) holds the sound with
    // the race; it comes back with the first frame the window shows and the clock runs again (at
    // once in the menu, with the pause panel's Resume in a race). The page does this in a browser.
    const bool away =
        (SDL_GetWindowFlags(window->sdl()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    if (away && !soundHeld) {
      soundHeld = true;
      game.sound().SetMuted(true);
    } else if (!away && soundHeld && game.time().timeScale > 0) {
      soundHeld = false;
      game.sound().SetMuted(false);
    }
#endif
    if (input.fullscreenToggled()) {
      fullscreen = !fullscreen;
      SDL_SetWindowFullscreen(window->sdl(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double took = (now - last) / frequency;
    game.time().frameDelta = std::min(kMaxFrameDelta, took);
    last = now;
    // The chooser weighs the frame's own work: the wait for the frame cap is not its cost.
    double worked = (now - frameStart) / frequency;
    if (!display.quality && !PlayerQuality().asked) chooser.AddFrame(worked);
    if (quality() != drawn) {
      drawn = quality();
      renderer->SetQuality(drawn);
      PlayerQuality().drawn = drawn;
    }
    TellPageFrameDone(static_cast<long>(f));
    return true;
  };
#ifdef __EMSCRIPTEN__
  ShowGameToPage(&game, window.get());
  // The browser owns the loop: frames come from its display callback. Simulating an endless loop
  // keeps this function's stack, and with it the game, alive; it never returns.
  emscripten_set_main_loop_arg(RunBrowserFrame, &frame, 0, 1);
#else
  while (frame()) {
  }
#endif
  if (watch && watch->player().diverged()) Warn("replay: " + watch->player().Verdict());
  panel.reset();  // closed during the panel's replay: the game ends where the player left it
  game.SetRenderStep({});
  game.events().Flush();
  return game.healthy() ? RunOutcome::Done : RunOutcome::SceneErrors;
}

}  // namespace bw
