// `beastway --validate [DIR]`: loads every scene and template of a content folder and lists every
// problem. Returns the number of problems found.
#pragma once

#include <ostream>
#include <string>

namespace bw {

int ValidateContent(const std::string& contentDir, std::ostream& out);

}  // namespace bw
