// What the browser build tells its page: the game's frame count (the page hides its loading cover
// on the first), and a look at a named object of the running scene for the page's own tests.
#pragma once

namespace bw {

class Game;
class Window;

// Publishes the running game to the page; a null game withdraws it.
void ShowGameToPage(Game* game, Window* window);
// After each rendered frame.
void TellPageFrameDone(long frame);

}  // namespace bw
