// The language the player's system (or browser) prefers, as a locale such as "de_DE" or "pt-BR";
// empty when it says none.
#pragma once

#include <string>

namespace bw {

std::string SystemLocale();

}  // namespace bw
