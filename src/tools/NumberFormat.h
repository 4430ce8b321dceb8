#pragma once
// The one number formatter of the tool: "N significant digits and D
// decimals", with or without thousands separators, and rounding to the
// nearest integer with a half going to the even neighbour.
//
// The separators come from one FormatSettings object that the program owns
// and hands to the operations that format numbers; the operations documented
// to change the separators (CSV writers, the fast recording) change that
// object. The formatter never looks at the C locale.

#include <cstdint>
#include <string>

namespace meridot {

struct FormatSettings {
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
};

// The value rounded once, at whichever comes first of the significant-th
// significant digit and the decimals-th decimal, then printed with exactly
// `decimals` decimals (zeros fill the places beyond the significant digits)
// and the integer part grouped by thousands. An exact half goes to the even
// neighbour. A value whose integer part has more digits than `significant`
// is printed in exponent form ("1.5E20"). A result that rounds to zero never
// carries a minus sign. NaN and infinities print "NAN", "INF", "-INF".
// significant is taken within 1 to 17, decimals within 0 to 18.
std::string FormatNumber(double value, int significant, int decimals, const FormatSettings& settings);

// The same without thousands separators.
std::string FormatFixed(double value, int significant, int decimals, const FormatSettings& settings);

// Nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). Values outside the 64-bit range are clamped to it; NaN gives 0.
int64_t RoundHalfEven(double value);

}  // namespace meridot
