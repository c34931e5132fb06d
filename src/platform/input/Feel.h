// What the player feels and tilts: short pulses (the phone's vibration in the browser, a game
// controller's rumble natively), and the phone's tilt as a steering source. The game's settings
// set the choices; the window's input reads the tilt and hands the pad for the rumble.
#pragma once

#include <functional>

struct _SDL_GameController;

namespace bw {

struct FeelChoices {
  bool pulses = true;                        // vibration and rumble
  bool tilt = false;                         // the phone's tilt steers
  float tiltFullLock = 25;                   // degrees of tilt for a full turn
  static constexpr float kTiltDeadZone = 3;  // degrees around level that steer nothing
};
FeelChoices& PlayerFeel();

// A pulse of `milliseconds` at `strength` (0 to 1) where the player has something to feel it
// with and the setting allows; nothing otherwise.
void Pulse(int milliseconds, float strength);
// Sees every pulse sent, for the tests (a phone's vibration cannot be read back).
std::function<void(int milliseconds, float strength)>& PulseWatcher();
// The game controller the rumble goes to (the window's open one), or none.
void SetPulsePad(_SDL_GameController* pad);

// The steering a tilt of `degrees` (positive: turned clockwise, to the right) asks for, -1 to 1:
// nothing within the dead zone, then in proportion up to full lock.
float TiltSteer(float degrees, float deadZone, float fullLock);
// The browser's last reading of the phone's tilt in degrees, as web/page.js turns it into the
// screen's frame; false where there is none (natively, or no motion sensor).
bool BrowserTilt(float& degrees);

}  // namespace bw
