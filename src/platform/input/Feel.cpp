/*
 * Sends short pulses to the browser's vibration and to a controller's rumble, and turns a tilt
 * angle into steering. The choices, the watcher and the pad are shared by the whole program, and
 * Pulse looks at them anew on each call, so a change counts from the next pulse.
 */
#include "platform/input/Feel.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>

namespace bw {

namespace {
_SDL_GameController* pulsePad = nullptr;
}

FeelChoices& PlayerFeel() {
  static FeelChoices choices;
  return choices;
}

void SetPulsePad(_SDL_GameController* pad) {
  pulsePad = pad;
}

std::function<void(int, float)>& PulseWatcher() {
  static std::function<void(int, float)> watcher;
  return watcher;
}

void Pulse(int milliseconds, float strength) {
  if (!PlayerFeel().pulses || milliseconds <= 0) return;
  const float s = std::clamp(strength, 0.0f, 1.0f);
  if (PulseWatcher()) PulseWatcher()(milliseconds, s);
#ifdef __EMSCRIPTEN__
  EM_ASM(
      {
        if (navigator.vibrate) navigator.vibrate($0);
      },
      milliseconds);
#endif
  if (pulsePad) {
    const Uint16 level = static_cast<Uint16>(s * 0xFFFF);
    SDL_GameControllerRumble(pulsePad, level, level, static_cast<Uint32>(milliseconds));
  }
}

float TiltSteer(float degrees, float deadZone, float fullLock) {
  // The second test also keeps the division below from a zero or negative span.
  if (!std::isfinite(degrees) || fullLock <= deadZone) return 0;
  const float beyond = std::max(0.0f, std::fabs(degrees) - deadZone);
  // With a dead zone of 3 and full lock at 25, a tilt of 14 gives 11 / 22 = 0.5.
  const float steer = std::min(1.0f, beyond / (fullLock - deadZone));
  return degrees < 0 ? -steer : steer;
}

bool BrowserTilt(float& degrees) {
#ifdef __EMSCRIPTEN__
  double d =
      EM_ASM_DOUBLE({ return typeof Module.tiltDegrees == "number" ? Module.tiltDegrees : NaN; });
  if (!std::isfinite(d)) return false;
  degrees = static_cast<float>(d);
  return true;
#else
  (void)degrees;
  return false;
#endif
}

}  // namespace bw
