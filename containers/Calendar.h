#pragma once
// The lengths of the months of the Gregorian calendar, for the dates of the plot model and of the
// survey project alike.

namespace brenlock {

constexpr bool IsLeapYear(int year) noexcept {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

/// The days of `month` (1..12) in `year`; 0 for any other month.
constexpr int DaysInMonth(int year, int month) noexcept {
  constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace brenlock
