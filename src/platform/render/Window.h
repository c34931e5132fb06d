// The game's window and its GL context (OpenGL ES 3.0, or desktop GL 3.3 core where ES is not
// offered; the renderer uses only what both have). With no display, SDL's offscreen driver gives
// a context that draws into memory, which is how screenshots are taken on servers.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace bw {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;  // screenshots draw into an offscreen buffer; the window need not show
  bool vsync = true;
  std::string title = "Beastway";
};

class Window {
 public:
  // Nullptr and a message when there is no video device or no GL context.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The size of the drawable in pixels (more than the window size on high-density screens).
  void DrawableSize(int& width, int& height) const;
  void Present();
  bool gles() const { return gles_; }
  // The display's refresh rate in hertz, 60 when it does not say.
  int refreshRate() const;
  SDL_Window* sdl() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
};

// Chooses SDL's offscreen video driver when no display is reachable and none was asked for.
void ChooseVideoDriver();

}  // namespace bw
