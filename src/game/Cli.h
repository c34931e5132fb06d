// The command line of the one binary, `beastway` (see the README for its modes and exit status).
#pragma once

namespace bw {

enum ExitStatus {
  kExitOk = 0,
  kExitSceneErrors = 1,
  kExitBadCommandLine = 2,
  kExitSaveRefused = 3,       // the save file cannot be used: busy, read-only, a folder, not a file
  kExitNoDisplay = 4,         // no window or GL context could be opened
  kExitProgressNotSaved = 5,  // the run's last progress could not be written at its end
  kExitOutputFailed = 6,  // an output file (events, sound, report, screenshot) failed in writing
  kExitReplayDiverged = 7  // a replay no longer plays the same as the race it recorded
};

int RunBeastway(int argc, char** argv);

}  // namespace bw
