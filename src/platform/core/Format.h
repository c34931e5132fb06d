// Number texts as the game's labels show them.
#pragma once

#include <cstdint>
#include <string>

namespace bw {

// Decimal digits of an integer, "-" first when negative.
std::string FormatInt(int64_t value);
// Fixed point with no decimals ("F0"): halves go away from zero.
std::string FormatF0(float value);
// The general text of a float: at most seven significant digits, no trailing zeros, exponent form
// only for very large or small magnitudes ("4.25", "0.1", "1E+08").
std::string FormatGeneral(float value);
// The clocks' two-digit form: 0 to 9 as "0N", anything else as its decimal digits.
std::string FormatTwoDigits(int32_t value);
// Head-up and coin labels: one blank, then the digits.
std::string FormatBlankNumber(int64_t value);
// A float shown as a blank and the nearest integer (halves to even).
std::string FormatBlankRounded(float value);

}  // namespace bw
