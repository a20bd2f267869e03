#include "writers/NumberFormat.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale>

#include "writers/OutputSink.h"

namespace brenlock {

namespace {

constexpr int kMaxDecimals = 60;

int CurrentWidth = 18;
int CurrentDecimals = 2;

struct TSeparators {
  char Decimal = '.';
  char Thousand = ',';
};

TSeparators Current;
TSeparators UserSeparators;
bool UserSeparatorsKnown = false;

TSeparators ReadUserLocale() {
  TSeparators s;
  try {
    const std::locale user("");  // the facet lives as long as this locale
    const auto& punct = std::use_facet<std::numpunct<char>>(user);
    if (punct.decimal_point() != '\0') s.Decimal = punct.decimal_point();
    if (punct.thousands_sep() != '\0') s.Thousand = punct.thousands_sep();
  } catch (const std::exception&) {
    // An unknown locale name in the environment: keep '.' and ','.
  }
  return s;
}

void AppendSpaces(std::string& out, std::ptrdiff_t n) {
  if (n > 0) out.append(static_cast<std::size_t>(n), ' ');
}

// The value rounded to `decimals` places, in units of 10^-decimals, computed exactly from the
// binary value when that gives what rounding its 18-digit decimal form gives. That form differs
// from the value by at most half a unit of its 18th digit, so both round alike unless the value
// lies that close to a tie; then, and outside the ranges handled here, the answer is nothing.
bool RoundedUnits(double magnitude, int decimals, std::uint64_t& units) {
  constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000};
  if (decimals > 3) return false;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;  // zero and subnormals
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // magnitude = mantissa / 2^shift
  if (shift < 1 || shift > 63) return false;
  const std::uint64_t scaled = mantissa * kPowers[decimals];  // below 2^63: exact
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
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[24];
  char* p = digits + sizeof digits;
  int d = decimals;
  for (; d >= 2; d -= 2, units /= 100) std::memcpy(p -= 2, kPairs + 2 * (units % 100), 2);
  if (d == 1) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (decimals > 0) *--p = '.';
  for (; units >= 100; units /= 100) std::memcpy(p -= 2, kPairs + 2 * (units % 100), 2);
  if (units >= 10)
    std::memcpy(p -= 2, kPairs + 2 * units, 2);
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

}  // namespace

void SetNumberFormat(int width, int decimals) noexcept {
  CurrentWidth = width;
  CurrentDecimals = decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);
}

int NumberWidth() noexcept {
  return CurrentWidth;
}
int NumberDecimals() noexcept {
  return CurrentDecimals;
}

void AppendNumber(std::string& out, double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  if (!std::isfinite(value)) {
    const std::string_view text = std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
    AppendSpaces(out, static_cast<std::ptrdiff_t>(width) + (decimals > 0 ? decimals + 1 : 0) -
                          static_cast<std::ptrdiff_t>(text.size()));
    out.append(text);
    return;
  }

  std::uint64_t units = 0;
  if (value == 0 || RoundedUnits(std::fabs(value), decimals, units)) {
    char text[NumberRoom];
    char* const end = PutUnits(text, units, value < 0 && units != 0, width, decimals);
    if (end != nullptr) {
      out.append(text, static_cast<std::size_t>(end - text));
      return;
    }
    // Wider than the room: the spaces first, then the number without them.
    char* const bare = PutUnits(text, units, value < 0 && units != 0, 0, decimals);
    AppendSpaces(out, static_cast<std::ptrdiff_t>(width) - (bare - text) + (decimals > 0 ? decimals + 1 : 0));
    out.append(text, static_cast<std::size_t>(bare - text));
    return;
  }

  // The decimal form with 18 significant digits: d.ddddddddddddddddde[+-]x
  constexpr int kDigits = 18;
  char sci[40];
  const auto res =
      std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, kDigits - 1);
  char digits[kDigits];
  digits[0] = sci[0];
  std::memcpy(digits + 1, sci + 2, kDigits - 1);
  int exponent = 0;
  std::from_chars(sci + kDigits + 2 + (sci[kDigits + 2] == '+' ? 1 : 0), res.ptr, exponent);

  // Units of 10^-decimals, rounded half away from zero: the first `keep` digits of the decimal form,
  // plus one when the first dropped digit is 5 or more.
  const int keep = exponent + 1 + decimals;
  char buf[kMaxDecimals + 330];  // 309 integer digits at most, the decimals, a carry
  int n = 0;
  if (keep >= kDigits) {
    std::memcpy(buf, digits, kDigits);
    n = kDigits;
    const int zeros = keep - kDigits;
    std::memset(buf + n, '0', static_cast<std::size_t>(zeros));
    n += zeros;
  } else if (keep >= 0) {
    // One spare place in front for a carry.
    buf[0] = '0';
    std::memcpy(buf + 1, digits, static_cast<std::size_t>(keep));
    n = keep + 1;
    if (digits[keep] >= '5') {
      int i = n - 1;
      while (buf[i] == '9') buf[i--] = '0';
      ++buf[i];
    }
  }
  // Strip leading zeros, then make at least decimals + 1 digits.
  int first = 0;
  while (first < n && buf[first] == '0') ++first;
  const bool isZero = first == n;
  int length = n - first;
  const int minLength = decimals + 1;
  const char* start = buf + first;
  char padded[kMaxDecimals + 1];
  if (length < minLength) {
    const int zeros = minLength - length;
    std::memset(padded, '0', static_cast<std::size_t>(zeros));
    std::memcpy(padded + zeros, start, static_cast<std::size_t>(length));
    start = padded;
    length = minLength;
  }
  const bool negative = value < 0 && !isZero;
  const int intLength = length - decimals;
  AppendSpaces(out, static_cast<std::ptrdiff_t>(width) - intLength - (negative ? 1 : 0));
  if (negative) out.push_back('-');
  out.append(start, static_cast<std::size_t>(intLength));
  if (decimals > 0) {
    out.push_back('.');
    out.append(start + intLength, static_cast<std::size_t>(decimals));
  }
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

std::string FormatNumber(double value) {
  std::string s;
  AppendNumber(s, value, CurrentWidth, CurrentDecimals);
  return s;
}

void WriteNumber(TOutputSink& file, double value) {
  file.Write(FormatNumber(value));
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

void UseLocaleSeparators(bool useLocale) {
  if (!useLocale) {
    Current = TSeparators{};
    return;
  }
  if (!UserSeparatorsKnown) ReadUserLocaleSeparators();
  Current = UserSeparators;
}

void ReadUserLocaleSeparators() {
  UserSeparators = ReadUserLocale();
  UserSeparatorsKnown = true;
}

char DecimalSeparator() noexcept {
  return Current.Decimal;
}
char ThousandSeparator() noexcept {
  return Current.Thousand;
}

void SetUserLocaleSeparators(char decimal, char thousand) noexcept {
  UserSeparators.Decimal = decimal != '\0' ? decimal : '.';
  UserSeparators.Thousand = thousand != '\0' ? thousand : ',';
  UserSeparatorsKnown = true;
}

}  // namespace brenlock
