#include "writers/NumberFormat.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "writers/OutputSink.h"

namespace brenlock {

namespace {

constexpr int MaxDecimals = 60;
// The digits of the decimal form that a number's rounding starts from.
constexpr int SignificantDigits = 18;

void AppendSpaces(std::string& out, std::ptrdiff_t n) {
  if (n > 0) out.append(static_cast<std::size_t>(n), ' ');
}

// The value rounded to `decimals` places, in units of 10^-decimals, computed exactly from the
// binary value when that gives what rounding its 18-digit decimal form gives. That form differs
// from the value by at most half a unit of its 18th digit, so both round alike unless the value
// lies that close to a tie; then, and outside the ranges handled here, the answer is nothing.
bool RoundedUnits(double magnitude, int decimals, std::uint64_t& units) {
  constexpr std::uint64_t powers[] = {1, 10, 100, 1000};
  if (decimals > 3) return false;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;  // zero and subnormals
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // magnitude = mantissa / 2^shift
  if (shift < 1 || shift > 63) return false;
  const std::uint64_t scaled = mantissa * powers[decimals];  // below 2^63: exact
  const std::uint64_t whole = scaled >> shift;
  const std::uint64_t fraction = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const std::uint64_t distance = fraction > half ? fraction - half : half - fraction;
  // Half a unit of the 18th digit, in the units of `fraction`, is below scaled / 10^17; keep twice that.
  if (static_cast<double>(distance) <= static_cast<double>(scaled) * 2e-17) return false;
  units = whole + (fraction >= half ? 1 : 0);
  return true;
}

// Writes at `at` the spaces, sign and digits of a number of `units` units of 10^-decimals (at most
// 3 decimals); the end of what was written, or null (nothing written) when it takes more than
// NumberRoom characters. The width counts the spaces, the sign and the integer digits.
char* PutUnits(char* at, std::uint64_t units, bool negative, int width, int decimals) noexcept {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[24];
  char* p = digits + sizeof digits;
  int d = decimals;
  for (; d >= 2; d -= 2, units /= 100) std::memcpy(p -= 2, pairs + 2 * (units % 100), 2);
  if (d == 1) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (decimals > 0) *--p = DecimalPoint;
  for (; units >= 100; units /= 100) std::memcpy(p -= 2, pairs + 2 * (units % 100), 2);
  if (units >= 10)
    std::memcpy(p -= 2, pairs + 2 * units, 2);
  else
    *--p = static_cast<char>('0' + units);
  if (negative) *--p = '-';
  const std::ptrdiff_t length = digits + sizeof digits - p;
  const std::ptrdiff_t integer = length - (decimals > 0 ? decimals + 1 : 0);
  const std::ptrdiff_t spaces = width > integer ? width - integer : 0;
  if (spaces + length > NumberRoom) return nullptr;
  if (spaces <= 8)
    std::memcpy(at, "        ", 8);  // the few spaces of a column at once; the digits follow over the rest
  else
    std::memset(at, ' ', static_cast<std::size_t>(spaces));
  at += spaces;
  std::memcpy(at, p, static_cast<std::size_t>(length));
  return at + length;
}

// "NaN", "Inf" or "-Inf", right-justified in the width of a normal number.
void AppendNonFinite(std::string& out, double value, int width, int decimals) {
  const std::string_view text = std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
  AppendSpaces(out, static_cast<std::ptrdiff_t>(width) + (decimals > 0 ? decimals + 1 : 0) -
                        static_cast<std::ptrdiff_t>(text.size()));
  out.append(text);
}

// Appends a number of `units` units of 10^-decimals (at most 3 decimals), as PutUnits writes it.
void AppendUnits(std::string& out, std::uint64_t units, bool negative, int width, int decimals) {
  char text[NumberRoom];
  if (char* const end = PutUnits(text, units, negative, width, decimals)) {
    out.append(text, static_cast<std::size_t>(end - text));
    return;
  }
  // Wider than the room: the spaces first, then the number without them.
  char* const bare = PutUnits(text, units, negative, 0, decimals);
  AppendSpaces(out, static_cast<std::ptrdiff_t>(width) - (bare - text) + (decimals > 0 ? decimals + 1 : 0));
  out.append(text, static_cast<std::size_t>(bare - text));
}

// Room for the digits of RoundedDigits: 309 integer digits at most, the decimals and a carry.
constexpr int DigitsRoom = MaxDecimals + 330;

// The general method: the magnitude in units of 10^-decimals, rounded half away from zero as its
// decimal form with 18 significant digits gives it; its digits without leading zeros (none for
// zero), written into `buffer` (DigitsRoom characters).
std::string_view RoundedDigits(double magnitude, int decimals, char* buffer) {
  // The decimal form with 18 significant digits: d.ddddddddddddddddde[+-]x
  char sci[40];
  const auto res =
      std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, SignificantDigits - 1);
  char digits[SignificantDigits];
  digits[0] = sci[0];
  std::memcpy(digits + 1, sci + 2, SignificantDigits - 1);
  int exponent = 0;
  std::from_chars(sci + SignificantDigits + 2 + (sci[SignificantDigits + 2] == '+' ? 1 : 0), res.ptr,
                  exponent);

  // The first `keep` digits of the decimal form, plus one when the first dropped digit is 5 or more.
  const int keep = exponent + 1 + decimals;
  int n = 0;
  if (keep >= SignificantDigits) {
    std::memcpy(buffer, digits, SignificantDigits);
    n = SignificantDigits;
    const int zeros = keep - SignificantDigits;
    std::memset(buffer + n, '0', static_cast<std::size_t>(zeros));
    n += zeros;
  } else if (keep >= 0) {
    // One spare place in front for a carry.
    buffer[0] = '0';
    std::memcpy(buffer + 1, digits, static_cast<std::size_t>(keep));
    n = keep + 1;
    if (digits[keep] >= '5') {
      int i = n - 1;
      while (buffer[i] == '9') buffer[i--] = '0';
      ++buffer[i];
    }
  }
  int first = 0;
  while (first < n && buffer[first] == '0') ++first;
  return {buffer + first, static_cast<std::size_t>(n - first)};
}

// Appends the number whose units of 10^-decimals have the digits `digits` (no leading zeros):
// spaces up to `width`, the sign, the integer digits (at least one) and the decimals.
void AppendDigits(std::string& out, std::string_view digits, bool negative, int width, int decimals) {
  const std::size_t minLength = static_cast<std::size_t>(decimals) + 1;
  const std::size_t zeros = digits.size() < minLength ? minLength - digits.size() : 0;
  const auto intLength = static_cast<std::ptrdiff_t>(digits.size() + zeros) - decimals;
  AppendSpaces(out, static_cast<std::ptrdiff_t>(width) - intLength - (negative ? 1 : 0));
  if (negative) out.push_back('-');
  out.append(zeros, '0');
  out.append(digits);
  if (decimals > 0) out.insert(out.end() - decimals, DecimalPoint);
}

}  // namespace

void AppendNumber(std::string& out, double value, int width, int decimals) {
  decimals = decimals < 0 ? 0 : (decimals > MaxDecimals ? MaxDecimals : decimals);
  if (!std::isfinite(value)) {
    AppendNonFinite(out, value, width, decimals);
    return;
  }
  std::uint64_t units = 0;
  if (value == 0 || RoundedUnits(std::fabs(value), decimals, units)) {
    AppendUnits(out, units, value < 0 && units != 0, width, decimals);
    return;
  }
  char buffer[DigitsRoom];
  const std::string_view digits = RoundedDigits(std::fabs(value), decimals, buffer);
  AppendDigits(out, digits, value < 0 && !digits.empty(), width, decimals);
}

char* PutNumber(char* at, double value, int width, int decimals) noexcept {
  std::uint64_t units = 0;
  if (!std::isfinite(value) || decimals < 0) return nullptr;
  if (value != 0 && !RoundedUnits(std::fabs(value), decimals, units)) return nullptr;
  return PutUnits(at, units, value < 0 && units != 0, width, decimals);
}

bool WrittenUnits(double value, int decimals, std::uint64_t& units) noexcept {
  units = 0;
  if (!std::isfinite(value) || decimals < 0) return false;
  return value == 0 || RoundedUnits(std::fabs(value), decimals, units);
}

std::string FormatNumber(double value, int width, int decimals) {
  std::string s;
  AppendNumber(s, value, width, decimals);
  return s;
}

void WriteNumber(TOutputSink& file, double value, int width, int decimals) {
  file.Write(FormatNumber(value, width, decimals));
}

void AppendInteger(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, res.ptr);
}

void AppendRightJustified(std::string& out, std::string_view text, int width) {
  AppendSpaces(out, static_cast<std::ptrdiff_t>(width) - static_cast<std::ptrdiff_t>(text.size()));
  out.append(text);
}

void WriteRightJustified(TOutputSink& file, std::string_view text, int width) {
  std::string s;
  AppendRightJustified(s, text, width);
  file.Write(s);
}

void WriteLineEnd(TOutputSink& file) {
  file.Write(LineEnd);
}

}  // namespace brenlock
