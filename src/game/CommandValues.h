// The command line's values, read whole and in range: CLI11's own conversions let 1e23 pass as a
// frame count, -1 as a seed and nan as seconds. Each check refuses with a message that says what
// it expected.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <limits>

namespace bw {

// Runs are counted in frames that fit a signed 32-bit count: about 414 days at 60 a second.
constexpr uint64_t kMostFrames = std::numeric_limits<int32_t>::max();

// Decimal digits only, from 0 to `most`.
CLI::Validator WholeNumber(uint64_t most);
// A finite number of seconds from 0 to what kMostFrames frames last at 60 a second.
CLI::Validator Seconds();
// A name or a path: an empty one would quietly mean "none" (or the menu, or the player's save).
CLI::Validator NamedValue();

}  // namespace bw
