/*
 * Converts between calendar dates and day counts. TryEncodeDate counts the days since 1 January 1
 * under the Gregorian leap rules, then shifts them by DateDelta; EncodeDate raises where it would
 * return false. DecodeDate works backwards, taking off 400-, 100-, 4- and 1-year cycles, then
 * months.
 */
#include "survey/SurveyDate.h"

#include <cmath>

#include "containers/Errors.h"

namespace brenlock {

namespace {
// Days from 1 January 1 (day 1) to 30 December 1899.
constexpr long DateDelta = 693594;
constexpr long DaysIn400Years = 146097;
constexpr long DaysIn100Years = 36524;
constexpr long DaysIn4Years = 1461;
constexpr long MaxDay = 2958465;  // 31 December 9999
constexpr long MinDay = -693593;  // 1 January 1
}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& date) noexcept {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  long dayOfYear = day;
  for (int m = 1; m < month; ++m) dayOfYear += DaysInMonth(year, m);
  const long y = year - 1;
  // For 1 January 1900: y = 1899, 693135 + 474 - 18 + 4 + 1 = 693596, minus 693594 gives 2.
  date = static_cast<TDateTime>(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear - DateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) throw EError("Invalid argument to date encode");
  return date;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) noexcept {
  year = month = day = 0;
  if (!(date >= MinDay && date < MaxDay + 1)) return;            // also rejects NaN
  long t = static_cast<long>(std::floor(date)) + DateDelta - 1;  // 0 = 1 January 1
  long y = 1;
  y += t / DaysIn400Years * 400;
  t %= DaysIn400Years;
  long i = t / DaysIn100Years;
  t %= DaysIn100Years;
  if (i == 4) {  // the last day of a 400-year cycle
    i = 3;
    t += DaysIn100Years;
  }
  y += i * 100;
  y += t / DaysIn4Years * 4;
  t %= DaysIn4Years;
  i = t / 365;
  t %= 365;
  if (i == 4) {  // the last day of a leap year
    i = 3;
    t += 365;
  }
  y += i;
  int m = 1;
  // Here t is the zero-based day of the year; each full month is taken off it.
  while (t >= DaysInMonth(static_cast<int>(y), m)) {
    t -= DaysInMonth(static_cast<int>(y), m);
    ++m;
  }
  year = static_cast<int>(y);
  month = m;
  day = static_cast<int>(t) + 1;
}

}  // namespace brenlock
