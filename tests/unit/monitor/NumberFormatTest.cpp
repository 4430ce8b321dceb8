/*
 * Pins down the number formatting with table-driven expectations. FormatNumber rounds a value to
 * at most n significant digits, shows d decimals and groups thousands. It switches to an exponent
 * form when the integer part needs more digits than n allows. Separators come from FormatSettings,
 * and a default-constructed one gives '.' for decimals and ',' for groups. Ties are rounded half
 * to even throughout, and RoundHalfEven also saturates at the int64 limits.
 */
#include "tools/NumberFormat.h"

#include <gtest/gtest.h>

namespace meridot {
namespace {

TEST(NumberFormat, SignificantDigitsDecimalsAndGrouping) {
  const FormatSettings dot;
  // Each case gives the value, the significant digits n, the decimals d and the exact expected
  // text.
  struct Case { double value; int n, d; const char* text; };
  for (Case c : {
           // Zero is still padded out to d decimals.
           Case{0, 15, 4, "0.0000"},
           Case{1234567.891, 15, 4, "1,234,567.8910"},
           Case{-4086, 15, 4, "-4,086.0000"},
           Case{-0.5, 15, 4, "-0.5000"},
           Case{999, 15, 4, "999.0000"},
           Case{1000, 15, 4, "1,000.0000"},
           Case{-123456, 15, 1, "-123,456.0"},
           // 15 significant digits win over the 4 decimals.
           Case{123456789012.345678, 15, 4, "123,456,789,012.3460"},
           Case{0.1 + 0.2, 15, 4, "0.3000"},
           Case{99999.99999, 15, 4, "100,000.0000"},
           Case{359.99999999999994, 15, 4, "360.0000"},
           // A negative value that rounds to zero carries no sign.
           Case{-0.00001, 15, 4, "0.0000"},
           Case{-0.0, 15, 4, "0.0000"},
           // Too many integer digits for the significant digits.
           Case{1.5e20, 15, 4, "1.5E20"},
           Case{-123456, 3, 2, "-1.23E5"},
       }) {
    // Streaming the value names the failing case, because inside the loop the failure line is the
    // same for every case.
    EXPECT_EQ(FormatNumber(c.value, c.n, c.d, dot), c.text) << c.value;
  }
}

// 2.5, 0.125 and 0.375 are exact in binary, so they are true ties: 0.125 goes down to 0.12 and
// 0.375 goes up to 0.38, each to the even last digit.
TEST(NumberFormat, ExactHalvesGoToTheEvenNeighbour) {
  const FormatSettings dot;
  EXPECT_EQ(FormatNumber(2.5, 15, 0, dot), "2");
  EXPECT_EQ(FormatNumber(3.5, 15, 0, dot), "4");
  EXPECT_EQ(FormatNumber(-2.5, 15, 0, dot), "-2");
  EXPECT_EQ(FormatNumber(0.125, 15, 2, dot), "0.12");
  EXPECT_EQ(FormatNumber(0.375, 15, 2, dot), "0.38");
  EXPECT_EQ(FormatNumber(2500.5, 4, 2, dot), "2,500.00");  // rounded at the 4th significant digit
  EXPECT_EQ(FormatNumber(2501.5, 4, 2, dot), "2,502.00");
  // With 5 significant digits the .5 of 2500.5 is kept, so no tie arises.
  EXPECT_EQ(FormatNumber(2500.5, 5, 2, dot), "2,500.50");
}

TEST(NumberFormat, SeparatorsComeFromTheSettings) {
  // The outputs show that the first member is the decimal separator and the second the group
  // separator.
  FormatSettings recording{".", "'"};
  EXPECT_EQ(FormatNumber(-1234567.25, 15, 4, recording), "-1'234'567.2500");
  FormatSettings comma{",", "."};
  EXPECT_EQ(FormatNumber(1234.5, 15, 1, comma), "1.234,5");
  // FormatFixed uses the decimal separator but no grouping.
  EXPECT_EQ(FormatFixed(1234.5, 15, 2, comma), "1234,50");
  EXPECT_EQ(FormatNumber(1.5e20, 15, 4, comma), "1,5E20");
}

TEST(NumberFormat, NonFiniteValues) {
  const FormatSettings dot;
  // Non-finite values come out in upper case, and -INF keeps its sign.
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), 15, 4, dot), "NAN");
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), 15, 4, dot), "-INF");
}

TEST(RoundHalfEven, Table) {
  struct Case { double value; int64_t rounded; };
  // 0.5 goes to the even 0, values beyond the int64 range clamp to its ends, and NaN gives 0.
  for (Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4}, Case{0.5, 0}, Case{1.5, 2},
                 Case{2.4999, 2}, Case{2.5001, 3}, Case{-0.4, 0}, Case{1e300, INT64_MAX},
                 Case{-1e300, INT64_MIN}, Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  }
}

}  // namespace
}  // namespace meridot
