/*
 * Builds the CLI11 validators for typed values. Each validator is a function that returns an empty
 * string to accept the text or a message to refuse it, paired with a description of its range.
 */
#include "game/CommandValues.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace bw {

CLI::Validator WholeNumber(uint64_t most) {
  return CLI::Validator(
      [most](std::string& text) -> std::string {
        uint64_t value = 0;
        const char* end = text.data() + text.size();
        auto [stop, ec] = std::from_chars(text.data(), end, value);
        // Parsing must reach the end of the text: "12x" stops at the x and "1e23" at the e, so
        // both are refused. The unsigned parse takes no sign, which refuses "-1", and too many
        // digits set ec.
        if (text.empty() || ec != std::errc() || stop != end || value > most)
          return "expected a whole number from 0 to " + std::to_string(most) + ", not '" + text +
                 "'";
        return {};
      },
      "0.." + std::to_string(most));
}

CLI::Validator Seconds() {
  // 2147483647 / 60 is about 35791394.12; the message and the range text show it rounded to
  // 35791394.
  constexpr double kMostSeconds = static_cast<double>(kMostFrames) / 60.0;
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // strtod, not from_chars: the browser build's C++ library reads no floating point there.
        char* stop = nullptr;
        // strtod skips leading white space, so " 5" would otherwise pass. Empty or space-led text
        // leaves stop null, which the check below refuses.
        const double value = text.empty() || std::isspace(static_cast<unsigned char>(text[0]))
                                 ? -1
                                 : std::strtod(text.c_str(), &stop);
        // strtod also reads "nan" and "inf" in full, hence the test for a finite value.
        if (!stop || stop != text.c_str() + text.size() || !std::isfinite(value) || value < 0 ||
            value > kMostSeconds)
          return "expected seconds from 0 to " + std::to_string(std::lround(kMostSeconds)) +
                 ", not '" + text + "'";
        return {};
      },
      "0.." + std::to_string(std::lround(kMostSeconds)));
}

CLI::Validator NamedValue() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return text.empty() ? "expected a name, not an empty text" : "";
      },
      "");
}

}  // namespace bw
