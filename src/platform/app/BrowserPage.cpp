#include "platform/app/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/app/Game.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#endif

namespace bw {

#ifdef __EMSCRIPTEN__
namespace {
Game* shownGame = nullptr;
Window* shownWindow = nullptr;
std::string answer;

// Quotes a label's text for JSON: escapes quotes, backslashes and control characters.
void AppendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}
}  // namespace

void ShowGameToPage(Game* game, Window* window) {
  shownGame = game;
  shownWindow = window;
}

void TellPageFrameDone(long frame) {
  const bool running = shownGame && shownGame->time().timeScale > 0;
  EM_ASM(
      {
        Module.frameCount = $0;
        if ($0 == 1 && window.beastwayStarted) window.beastwayStarted();
        if (Module.frameDone) Module.frameDone(!!$1);
      },
      frame, running);
}

bool BrowserOnAppleMobile() {
  return EM_ASM_INT({
    var ua = navigator.userAgent || "";
    return / iPhone | iPad | iPod /.test(ua) ||
           (/ Macintosh /.test(ua) && navigator.maxTouchPoints > 1);
  });
}

}  // namespace bw

// The page's look at an object of the running scene, as JSON: whether it is there and active, a
// label's text, and where a widget shows in CSS pixels of the page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* beastway_inspect(const char* name) {
  using namespace bw;
  answer = "{\"found\":false}";
  if (!shownGame || !shownGame->scene() || !name) return answer.c_str();
  Scene& scene = *shownGame->scene();
  SceneObject* object = scene.Find(name);
  if (!object) return answer.c_str();
  answer = "{\"found\":true,\"scene\":";
  AppendQuoted(answer, scene.name());
  answer += ",\"active\":";
  answer += object->IsActive() ? "true" : "false";
  if (const Label* label = object->Find<Label>()) {
    answer += ",\"text\":";
    AppendQuoted(answer, label->text());
  }
  int w, h, ww, wh;
  shownWindow->DrawableSize(w, h);
  SDL_GetWindowSize(shownWindow->sdl(), &ww, &wh);
  UiLayout layout;
  layout.Build(scene, w, h);
  if (const UiItem* item = layout.Find(*object); item && ww > 0) {
    const float css = static_cast<float>(ww) / static_cast<float>(w);
    char box[128];
    std::snprintf(box, sizeof box, ",\"box\":[%.1f,%.1f,%.1f,%.1f]", item->rect.x * css,
                  item->rect.y * css, item->rect.width * css, item->rect.height * css);
    answer += box;
  }
  answer += '}';
  return answer.c_str();
}

// Every control a finger presses on the screen now, with where it shows in CSS pixels, as a JSON
// list of {"name", "box"}: the page's tests hold each to a thumb's size.
extern "C" EMSCRIPTEN_KEEPALIVE const char* beastway_targets() {
  using namespace bw;
  answer = "[";
  if (!shownGame || !shownGame->scene()) return (answer += "]").c_str();
  int w, h, ww, wh;
  shownWindow->DrawableSize(w, h);
  SDL_GetWindowSize(shownWindow->sdl(), &ww, &wh);
  UiLayout layout;
  layout.Build(*shownGame->scene(), w, h);
  const float css = ww > 0 ? static_cast<float>(ww) / static_cast<float>(w) : 1.0f;
  for (const UiItem& item : layout.items()) {
    if (!item.drawn || !PressedByFinger(*item.object)) continue;
    if (answer.size() > 1) answer += ',';
    answer += "{\"name\":";
    AppendQuoted(answer, item.object->name());
    char box[128];
    std::snprintf(box, sizeof box, ",\"box\":[%.1f,%.1f,%.1f,%.1f]}", item.rect.x * css,
                  item.rect.y * css, item.rect.width * css, item.rect.height * css);
    answer += box;
  }
  answer += ']';
  return answer.c_str();
}

#else

void ShowGameToPage(Game*, Window*) {}
void TellPageFrameDone(long) {}
bool BrowserOnAppleMobile() {
  return false;
}

}  // namespace bw
#endif
