/*
 * Checks the fixed-width number text written into the data files: AppendNumber and its helpers pad
 * the integer part to a width W, write D decimals, and round half away from zero on the value's
 * 18-significant-digit decimal form. Wider values are written whole, values that round to zero
 * carry no sign, and NaN and infinities are right-justified in W + 1 + D characters. A
 * hand-written reference checks the rounding on thousands of doubles next to ties.
 */
#include "writers/NumberFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "tests/support/CommaLocale.h"
#include "writers/OutputSink.h"

using namespace brenlock;

namespace {

std::string Number(double value, int width, int decimals) {
  std::string s;
  AppendNumber(s, value, width, decimals);
  return s;
}

}  // namespace

// Width counts only the integer part, so 12.5 with W = 5 and D = 2 fills 5 + 1 + 2 = 8 characters;
// 99999.995 stays at .99 because its 18-digit form lies just below the tie.
TEST(NumberFormat, FixedWidthRoundedHalfAwayFromZero) {
  struct Case {
    double value;
    int width, decimals;
    const char* expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // clang-format off
  const Case cases[] = {
      {12.5, 5, 2, "   12.50"},   {-5.5, 5, 2, "   -5.50"},   {0, 4, 2, "   0.00"},
      {0, 1, 2, "0.00"},          {271.25, 5, 2, "  271.25"}, {123456, 5, 2, "123456.00"},
      {-123456, 5, 2, "-123456.00"}, {99999.994, 5, 2, "99999.99"}, {99999.995, 5, 2, "99999.99"}, {99999.996, 5, 2, "100000.00"},
      // Half away from zero on the 18-digit decimal form (0.125 is exact; 2.675 is 2.67499999...).
      {0.125, 1, 2, "0.13"},      {-0.125, 1, 2, "-0.13"},    {0.375, 1, 2, "0.38"},
      {2.675, 1, 2, "2.67"},      {1.005, 1, 2, "1.00"},      {0.005, 1, 2, "0.01"},
      {99.995, 1, 2, "100.00"},   {9.995, 1, 2, "9.99"},      {0.045, 1, 2, "0.04"},
      {2.5, 1, 0, "3"},           {-2.5, 3, 0, " -3"},        {0.5, 1, 0, "1"},
      {0.4999999999999999, 1, 0, "0"},  // 0.499999999999999889 to 18 digits
      {0.49999999999999999, 1, 0, "1"},  // the double next to 0.5 is 0.5 itself
      // No sign on what rounds to zero.
      {-0.001, 1, 2, "0.00"},     {-0.0, 4, 2, "   0.00"},    {-0.004999, 1, 2, "0.00"},
      {-0.005, 1, 2, "-0.01"},    {1e-20, 1, 2, "0.00"},      {-4.9e-324, 1, 3, "0.000"},
      // Other widths and decimals.
      {1234.5, 1, 3, "1234.500"}, {10, 1, 3, "10.000"},       {-999.99, 1, 2, "-999.99"},
      {3.28083989501312336, 1, 3, "3.281"}, {7, 6, 0, "     7"}, {0.1, 1, 5, "0.10000"},
      {1e20, 1, 2, "100000000000000000000.00"},
      {123456789012345678.0, 1, 1, "123456789012345680.0"},
      {0.1234567890123456789, 1, 20, "0.12345678901234567700"},
      // Not numbers keep the column: right-justified in W + 1 + D.
      {std::nan(""), 5, 2, "     NaN"}, {inf, 5, 2, "     Inf"}, {-inf, 5, 2, "    -Inf"}, {inf, 1, 0, "Inf"},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(Number(c.value, c.width, c.decimals), c.expected)
        << c.value << " (" << c.width << ", " << c.decimals << ")";
}

TEST(NumberFormat, LargestValuesAreWrittenWhole) {
  const std::string max = Number(DBL_MAX, 5, 2);
  EXPECT_EQ(max.size(), 309u + 3u);
  EXPECT_EQ(max.substr(0, 19), "1797693134862315710");
  // DBL_MAX has 309 integer digits, but only 18 significant ones are written: the other 309 - 18 =
  // 291 are zeros, and .00 makes 312 characters.
  EXPECT_EQ(max.substr(18), std::string(291, '0') + ".00");
  // With D = 0 no point is written: 309 digits and the sign.
  EXPECT_EQ(Number(-DBL_MAX, 1, 0).size(), 310u);
}

TEST(NumberFormat, HelpersTakeTheirFormat) {
  EXPECT_EQ(FormatNumber(0, 4, 2), "   0.00");
  EXPECT_EQ(FormatNumber(-0.0004, 1, 3), "0.000");
  TStringSink out;
  WriteNumber(out, 2.5, 1, 3);
  // Text longer than the width is written whole, not cut, and WriteLineEnd writes CR LF.
  WriteRightJustified(out, "A1", 5);
  WriteRightJustified(out, "LONGERNAME", 5);
  WriteLineEnd(out);
  EXPECT_EQ(out.Text, "2.500   A1LONGERNAME\r\n");
  EXPECT_EQ(FormatNumber(1, 18, 2), std::string(17, ' ') + "1.00");
  std::string integers;
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{7}, std::int64_t{-7}, std::int64_t{1900},
                         std::int64_t{-2147483648}, std::int64_t{9223372036854775807}}) {
    AppendInteger(integers, v);
    integers += ' ';
  }
  EXPECT_EQ(integers, "0 7 -7 1900 -2147483648 9223372036854775807 ");
}

TEST(NumberFormat, FilesCarryAPointWhateverTheLocale) {
  std::string written;
  {
    // The comma locale holds only while this object is alive; numbers written then must still use
    // a point.
    const brenlock::test::TCommaLocale comma;
    written = Number(1234.5, 5, 2) + " " + Number(-0.125, 1, 2) + " " + Number(1e20, 1, 3) + " " +
              Number(0.1234567, 1, 6) + " " + FormatNumber(2.5, 1, 1);
  }
  EXPECT_EQ(written, " 1234.50 -0.13 100000000000000000000.000 0.123457 2.5");
}

namespace {

// A plain reference for number(1, 2): the 18-digit decimal form as text, rounded by hand.
std::string ReferenceTwoDecimals(double v) {
  // to_chars with 17 digits after the point gives the leading digit at index 0, the other 17 at
  // indices 2 to 18, an e at 19 and the signed exponent from index 20.
  char sci[64];
  *std::to_chars(sci, sci + 63, std::fabs(v), std::chars_format::scientific, 17).ptr = '\0';
  std::string digits = std::string(1, sci[0]) + std::string(sci + 2, 17);
  const int exponent = std::atoi(sci + 20);
  // Place the digits on a grid from 10^20 (index 0) down to 10^-20 and round at 10^-2.
  std::string grid(41, '0');
  for (int i = 0; i < 18; ++i) {
    const int pos = 20 - exponent + i;  // index of the digit for 10^(exponent - i)
    if (pos >= 0 && pos < 41) grid[static_cast<std::size_t>(pos)] = digits[static_cast<std::size_t>(i)];
  }
  // Index 20 is 10^0, so indices 0 to 22 keep 10^20 down to 10^-2 and index 23 decides the
  // rounding; e.g. 2.675 has digits 267499999999999982 and exponent 0, so index 23 holds 4 and the
  // result is 2.67.
  std::string kept = grid.substr(0, 23);  // 10^20 down to 10^-2
  if (grid[23] >= '5') {
    // Carry: trailing nines become zeros until a digit can be raised.
    int i = 22;
    while (kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    ++kept[static_cast<std::size_t>(i)];
  }
  std::string whole = kept.substr(0, 21);
  // Strips leading zeros but keeps at least the units digit.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  // A value that rounds to zero gets no minus sign.
  const bool zero = kept.find_first_not_of('0') == std::string::npos;
  return (v < 0 && !zero ? "-" : "") + whole + "." + kept.substr(21);
}

}  // namespace

TEST(NumberFormat, ValuesNextToTiesRoundLikeTheirDecimalForm) {
  // Halfway values k + 0.005 and the doubles around them, over a wide range of magnitudes.
  int checked = 0;
  for (double scale : {1.0, 10.0, 1000.0, 123456.0, 1e9, 1e13}) {
    for (int k = -300; k <= 300; ++k) {
      // For scale 1 and k = 2 this starts at 0.035.
      double v = (scale * k + 0.5 * k) / 100 + 0.005;
      // Six steps down, so the twelve checks cover the six doubles below the start, the start and
      // the five above it.
      for (int step = 0; step < 6; ++step) v = std::nextafter(v, -1e300);
      for (int step = 0; step < 12; ++step, v = std::nextafter(v, 1e300)) {
        ASSERT_EQ(Number(v, 1, 2), ReferenceTwoDecimals(v)) << std::hexfloat << v;
        ++checked;
      }
    }
  }
  // 6 scales, 601 values of k and 12 doubles each give 43272 checks.
  EXPECT_GT(checked, 40000);
}
