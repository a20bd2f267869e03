#pragma once
// While it lives, the program's global C++ locale writes numbers the way many users' locales do:
// ',' as decimal separator and '.' between groups of three digits (1234.5 as "1.234,5"). For
// tests that what goes into a file does not follow the user's locale.

#include <locale>
#include <string>

namespace brenlock::test {

class TCommaLocale {
 public:
  TCommaLocale() : Before(std::locale::global(std::locale(std::locale::classic(), new TCommaPunct))) {}
  ~TCommaLocale() { std::locale::global(Before); }
  TCommaLocale(const TCommaLocale&) = delete;
  TCommaLocale& operator=(const TCommaLocale&) = delete;

 private:
  struct TCommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale Before;
};

}  // namespace brenlock::test
