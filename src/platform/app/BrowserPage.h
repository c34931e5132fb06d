// What the browser build tells its page: the game's frame count (the page hides its loading cover
// on the first) and whether its clock runs (the page brings back sound it held while hidden), and
// a look at a named object of the running scene for the page's own tests. What the page tells the
// game: whether the browser runs on an iPhone or iPad.
#pragma once

namespace bw {

class Game;
class Window;

// Publishes the running game to the page; a null game withdraws it.
void ShowGameToPage(Game* game, Window* window);
// After each rendered frame.
void TellPageFrameDone(long frame);
// True in a browser on an iPhone, iPad or iPod (an iPad asking for the desktop page says it is a
// Mac with a touch screen); false elsewhere and in the native build.
bool BrowserOnAppleMobile();

}  // namespace bw
