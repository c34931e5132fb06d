/*
 * Turns numbers into label text. Rounding differs by function: 2.5 becomes "3" in FormatF0 but "
 * 2" in FormatBlankRounded, which relies on RoundToInt.
 */
#include "platform/core/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Math.h"

namespace bw {

std::string FormatInt(int64_t value) {
  return std::to_string(value);
}

std::string FormatF0(float value) {
  // Rounded before printing because "%.0f" by itself would turn 2.5 into "2".
  double r = std::round(static_cast<double>(value));  // std::round: halves away from zero
  if (r == 0) r = 0;                                  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", r);
  return buf;
}

std::string FormatGeneral(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Negative zero also compares equal to 0, so it prints without a sign.
  if (value == 0) return "0";
  char buf[64];
  // %G switches to exponent form below 0.0001 and once the rounded value needs more than seven
  // digits: 12345678 gives "1.234568E+07".
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  std::string s = buf;
  auto e = s.find('E');
  std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
  std::string exponent = e == std::string::npos ? "" : s.substr(e);
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  if (!exponent.empty()) {
    // "E+08" style: sign and at least two digits.
    char sign = exponent[1];
    int digits = std::atoi(exponent.c_str() + 2);
    std::snprintf(buf, sizeof buf, "E%c%02d", sign, digits);
    exponent = buf;
  }
  return mantissa + exponent;
}

std::string FormatTwoDigits(int32_t value) {
  if (value >= 0 && value <= 9) return "0" + std::to_string(value);
  return std::to_string(value);
}

std::string FormatBlankNumber(int64_t value) {
  // The blank comes before the sign too: -5 gives " -5".
  return " " + std::to_string(value);
}

std::string FormatBlankRounded(float value) {
  return FormatBlankNumber(RoundToInt(value));
}

}  // namespace bw
