#pragma once
// Fixed-width number and text formatting shared by the survey data and project writers.
//
// number(W, D): the value rounded to D decimals, half away from zero, as its decimal form with 18
// significant digits gives it (0.125 is "0.13" at 2 decimals); the part before the '.', sign
// included, left-padded with spaces to at least W characters and never cut; no sign on a value
// that rounds to zero. The decimal separator is always DecimalPoint, whatever the locale.
//
// Not-a-number and infinities, which no file reader of the suite accepts either way, are written
// as "NaN", "Inf" and "-Inf", right-justified in the W + 1 + D characters of a normal value (W
// when D is 0), so that the columns of a line stay where they are.

#include <cstdint>
#include <string>
#include <string_view>

namespace brenlock {

class TOutputSink;

/// The decimal separator of every number in the files, whatever the user's locale; the files
/// carry no thousands separator. The numbers are made with std::to_chars, which knows no locale.
inline constexpr char DecimalPoint = '.';

/// Appends number(width, decimals) of the value.
void AppendNumber(std::string& out, double value, int width, int decimals);
/// Room PutNumber may need.
inline constexpr int NumberRoom = 64;
/// Writes number(width, decimals) of the value at `at` and returns its end, when the value is one
/// of the many that are written without the general method and it takes at most NumberRoom
/// characters; otherwise writes nothing and returns null (AppendNumber then writes it).
char* PutNumber(char* at, double value, int width, int decimals) noexcept;
/// number(width, decimals) of the value.
std::string FormatNumber(double value, int width, int decimals);
void WriteNumber(TOutputSink& file, double value, int width, int decimals);
/// Appends the integer in decimal, '-' before a negative one, without leading zeros.
void AppendInteger(std::string& out, std::int64_t value);
/// The number that number(W, D) writes for the value, as a count of units of 10^-decimals (the
/// text then carries a '-' when the value is negative and the count is not 0): true when the
/// writers take their exact integer way for it, as for most values; false when only the text
/// tells (a value at or very near a rounding tie, out of that way's range, or not finite).
bool WrittenUnits(double value, int decimals, std::uint64_t& units) noexcept;

/// Appends width - length(text) spaces (none when the text is longer), then the text, whole.
void AppendRightJustified(std::string& out, std::string_view text, int width);
void WriteRightJustified(TOutputSink& file, std::string_view text, int width);
/// CR LF.
void WriteLineEnd(TOutputSink& file);
inline constexpr std::string_view LineEnd = "\r\n";

}  // namespace brenlock
