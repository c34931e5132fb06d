// Parses JSON text from files people edit (scenes, templates, the build list, input scripts).
// Every problem the parser finds, a number out of range included, comes back as a message with the
// line and column; nothing throws. Nesting is capped so that nothing that walks the tree later
// runs out of stack.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/scene/ClassRegistry.h"

namespace bw {

// Deepest nesting of lists and objects a file may have.
inline constexpr int kMaxJsonNesting = 256;

// False with `error` = "line L, column C: what is wrong".
bool ParseJsonText(std::string_view text, Json& out, std::string& error);

// "line L, column C" of the value at `at` in text that ParseJsonText accepted (of the last member
// of that name, as the parsed document holds it); where the path ends early, the place of the
// deepest value it reaches. Meant for messages about a value found wrong after parsing.
std::string PlaceOf(std::string_view text, const Json::json_pointer& at);

}  // namespace bw
