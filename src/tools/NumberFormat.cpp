/*
 * Formats doubles by significant digits and decimals with caller-given separators, and rounds to
 * integers half to even. Format first finds the decimal exponent after rounding to the significant
 * digits, and switches to exponent form when the integer part needs more digits than that.
 * Otherwise it rounds once in fixed form at the tighter of the two limits, pads the fraction to
 * the requested decimals and groups the integer part.
 */
#include "tools/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace meridot {
namespace {

// Shortest text of the digits of |value| with `precision` digits after the
// point, in either form; never locale dependent.
std::string Chars(double value, std::chars_format form, int precision) {
  char buf[512];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, form, precision);
  if (ec != std::errc()) return {};
  return std::string(buf, end);
}

std::string Group(const std::string& digits, const std::string& separator) {
  if (separator.empty() || digits.size() <= 3) return digits;
  std::string out;
  // Example: 1234567 has 7 digits, so lead is 1 and the result is 1,234,567; 123456 has lead 3,
  // giving 123,456.
  const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, lead);
  for (std::size_t i = lead; i < digits.size(); i += 3) {
    out += separator;
    out.append(digits, i, 3);
  }
  return out;
}

bool AllZero(const std::string& text) {
  // Checked on the rounded fixed text, so -0.004 with two decimals prints 0.00 rather than -0.00.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '.'; });
}

// Exponent form for values too large for the significant digits: mantissa
// without trailing zeros, "E", the exponent with a sign only when negative.
std::string ExponentForm(double magnitude, int significant, const FormatSettings& settings) {
  // Example: 1.5e20 with 6 significant digits gives "1.50000e+20", then mantissa "1.5" and
  // exponent 20, so "1.5E20".
  std::string s = Chars(magnitude, std::chars_format::scientific, significant - 1);
  const std::size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  int exponent = std::stoi(s.substr(e + 1));
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  if (auto dot = mantissa.find('.'); dot != std::string::npos)
    mantissa.replace(dot, 1, settings.DecimalSeparator);
  return mantissa + "E" + std::to_string(exponent);
}

std::string Format(double value, int significant, int decimals, const FormatSettings& settings, bool group) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  significant = std::clamp(significant, 1, 17);
  decimals = std::clamp(decimals, 0, 18);
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);

  // Decimal exponent after rounding to the significant digits.
  int exponent = 0;
  if (magnitude != 0) {
    // The exponent is read after rounding: 99999.6 at 5 significant digits becomes 1.0000e+05,
    // exponent 5, and goes to exponent form as "1E5" instead of printing six integer digits.
    const std::string s = Chars(magnitude, std::chars_format::scientific, significant - 1);
    exponent = std::stoi(s.substr(s.find('e') + 1));
  }
  if (exponent >= significant) {
    const std::string text = ExponentForm(magnitude, significant, settings);
    return negative ? "-" + text : text;
  }

  // One rounding, at the first of the two limits.
  const int places = std::min(decimals, significant - 1 - exponent);
  std::string fixed = Chars(magnitude, std::chars_format::fixed, places);
  std::string integerPart = fixed, fraction;
  if (auto dot = fixed.find('.'); dot != std::string::npos) {
    integerPart = fixed.substr(0, dot);
    fraction = fixed.substr(dot + 1);
  }
  // places never exceeds decimals, so this only pads with zeros.
  fraction.resize(static_cast<std::size_t>(decimals), '0');

  std::string out;
  if (negative && !AllZero(fixed)) out = "-";
  out += group ? Group(integerPart, settings.ThousandSeparator) : integerPart;
  if (decimals > 0) out += settings.DecimalSeparator + fraction;
  return out;
}

}  // namespace

std::string FormatNumber(double value, int significant, int decimals, const FormatSettings& settings) {
  return Format(value, significant, decimals, settings, true);
}

std::string FormatFixed(double value, int significant, int decimals, const FormatSettings& settings) {
  return Format(value, significant, decimals, settings, false);
}

int64_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // Both bounds are tested before flooring, and the rounded-up case again below, so the cast
  // always gets a value in range.
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value < -kLimit) return std::numeric_limits<int64_t>::min();
  const double floor = std::floor(value);
  const double diff = value - floor;  // exact for doubles below 2^52
  double r = floor;
  // For negatives fmod gives -1 on odd floors, so -2.5, with floor -3 and diff 0.5, goes up to -2.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0)) r = floor + 1;
  if (r >= kLimit) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(r);
}

}  // namespace meridot
