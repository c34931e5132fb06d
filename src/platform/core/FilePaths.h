// Checks made on a path before anything is written to it, so that a run that cannot keep its
// output is refused before it starts rather than after: each answer is empty when all is well,
// else what is wrong, naming the file or folder.
#pragma once

#include <string>

namespace bw {

// The folder exists, is a folder, and takes new files.
std::string WhyNotAFolderToWriteIn(const std::string& folder);
// The folder that holds `path` ("." for a bare name).
std::string FolderOf(const std::string& path);
// An output (events, sound, picture): an existing file that is not a folder, or a new one in a
// folder that takes new files. Devices such as /dev/null are fine.
std::string WhyNotAnOutputPath(const std::string& path);
// True when the two paths name one regular file, or one place for a file not made yet; a device
// (/dev/null) takes any number of writers.
bool SameFile(const std::string& a, const std::string& b);

// Reads a whole file into `text`; false with "<path>: cannot be read" in `error` when it cannot
// be opened or a read fails part way.
bool ReadFileText(const std::string& path, std::string& text, std::string& error);

}  // namespace bw
