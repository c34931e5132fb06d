// The content check of screens: every label's longest expected text fits its box in every
// language, with characters the text atlas has, and on each
// screen size no two visible widgets overlap unless one holds the other or is a deliberate
// overlay; a widget inside a framed panel stays inside its frame, and every widget on the screen.
// Each state a screen can show is checked: the scene as it starts, and each hidden panel shown.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/SceneLoader.h"

namespace bw {

class FontAtlas;
class Messages;
class Scene;

// Labels are checked in every language of the catalogues.
void CheckLayout(const Scene& scene, const FontAtlas& font, const Messages& messages,
                 const std::string& file, std::vector<LoadError>& errors);

}  // namespace bw
