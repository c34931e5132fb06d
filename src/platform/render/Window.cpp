/*
 * Opens one SDL window with a GL context, trying the entries of kKinds in order, and releases both
 * when the Window is destroyed. ChooseVideoDriver only sets a hint that SDL reads while starting
 * video, so it must run before the first Open to have an effect. Open returns either a window
 * whose context is current, or null with the error text set, and the other methods rely on that.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include "platform/render/Gl.h"

#include <cstdlib>

#include "platform/render/DriverAllocations.h"

namespace bw {

void ChooseVideoDriver() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // An empty variable counts as unset, here and for the two display variables below.
  if (asked && *asked) return;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

namespace {

struct ContextKind {
  int profile, major, minor;
  bool gles;
};
// ES first: the phone's API. Desktop GL 3.3 core has all of ES 3.0 that the renderer uses.
constexpr ContextKind kKinds[] = {
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true},
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
};

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string& error) {
  DriverAllocations driverSetUp;
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video device: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  for (const ContextKind& k : kKinds) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, k.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, k.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, k.minor);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // SDL applies the GL attributes when it creates the window, so each attempt sets them first
    // and then makes a new window.
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  o.width, o.height, flags);
    if (!w->window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      continue;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) {
      w->gles_ = k.gles;
      break;
    }
    error = std::string("no GL context: ") + SDL_GetError();
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  // No attempt gave a context: error holds the last failure, and the destructor accepts the null
  // handles.
  if (!w->context_) return nullptr;
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  error.clear();
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // The video subsystem stays up until the process ends: quitting it unloads the GL driver, whose
  // few lasting allocations then can no longer be told apart from ours by the leak checker.
}

void Window::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::Present() {
  SDL_GL_SwapWindow(window_);
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  // SDL gives a negative index on failure and a rate of 0 when the display specifies none; both
  // lead to the fallback.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

}  // namespace bw
