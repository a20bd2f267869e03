#include "writers/NumberFormat.h"

#include <charconv>
#include <cmath>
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

}  // namespace

void SetNumberFormat(int width, int decimals) noexcept {
  CurrentWidth = width;
  CurrentDecimals = decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);
}

int NumberWidth() noexcept { return CurrentWidth; }
int NumberDecimals() noexcept { return CurrentDecimals; }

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

  // The decimal form with 18 significant digits: d.ddddddddddddddddde[+-]x
  constexpr int kDigits = 18;
  char sci[40];
  const auto res = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, kDigits - 1);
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

std::string FormatNumber(double value) {
  std::string s;
  AppendNumber(s, value, CurrentWidth, CurrentDecimals);
  return s;
}

void WriteNumber(TOutputSink& file, double value) { file.Write(FormatNumber(value)); }

void AppendRightJustified(std::string& out, std::string_view text, int width) {
  AppendSpaces(out, static_cast<std::ptrdiff_t>(width) - static_cast<std::ptrdiff_t>(text.size()));
  out.append(text);
}

void WriteRightJustified(TOutputSink& file, std::string_view text, int width) {
  std::string s;
  AppendRightJustified(s, text, width);
  file.Write(s);
}

void WriteLineEnd(TOutputSink& file) { file.Write(LineEnd); }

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

char DecimalSeparator() noexcept { return Current.Decimal; }
char ThousandSeparator() noexcept { return Current.Thousand; }

void SetUserLocaleSeparators(char decimal, char thousand) noexcept {
  UserSeparators.Decimal = decimal != '\0' ? decimal : '.';
  UserSeparators.Thousand = thousand != '\0' ? thousand : ',';
  UserSeparatorsKnown = true;
}

}  // namespace brenlock
