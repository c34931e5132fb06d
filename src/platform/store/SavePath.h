// Whether a path can hold a save at all, checked before SQLite touches it: SQLite would make its
// -wal, -shm and -journal files beside anything it is given (a device, a folder's name) and its
// own message for a missing or read-only folder is only "unable to open database file".
#pragma once

#include <string>

namespace bw {

// Empty when `path` is a regular file (or a file still to be made) in a folder the game can write
// in; otherwise what is wrong, in words for the player, naming the file or folder.
std::string WhyNotASavePath(const std::string& path);

}  // namespace bw
