// Finding the shipped content folder (scenes, templates, sounds, fonts) at run time.
#pragma once

#include <string>

namespace bw {

// Where the shipped content is: $BEASTWAY_CONTENT, else content/ beside the binary's folder or in
// it, else content/ in the working directory (the answer when none holds a build list, so that the
// error names it). `argv0` stands in for the binary's path where the system does not tell it.
std::string FindContentDir(const char* argv0 = nullptr);
// The same search without $BEASTWAY_CONTENT: the content shipped with the binary.
std::string ShippedContentDir(const char* argv0 = nullptr);

}  // namespace bw
