// Moving a damaged save file out of the way without ever deleting or overwriting anything.
#pragma once

#include <string>

namespace bw {

// Renames `path` and its SQLite companions (-wal, -shm, -journal) to a name beside it that nothing
// uses yet: "<path>.damaged-YYYYMMDD-HHMMSS", then "-2", "-3", ... Returns the new name of `path`,
// or an empty string with `error` filled when the file (or a companion) could not be moved; a
// companion left behind would be read back into the fresh file, so that counts as a failure.
std::string SetAside(const std::string& path, std::string& error);

}  // namespace bw
