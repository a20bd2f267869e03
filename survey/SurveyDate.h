#pragma once
// Calendar dates of the survey model: a count of days held in a double, day 0 being
// 30 December 1899 (so 1 January 1900 is 2.0). Years run from 1 to 9999.

#include "containers/Calendar.h"

namespace brenlock {

using TDateTime = double;

/// The day count of a date. Raises EError "Invalid argument to date encode" when the year is not
/// within 1..9999, the month not within 1..12 or the day not a day of that month.
TDateTime EncodeDate(int year, int month, int day);
/// EncodeDate without raising: false for an invalid date.
bool TryEncodeDate(int year, int month, int day, TDateTime& date) noexcept;
/// The calendar date of a day count (its whole days; the time of day is ignored). A count outside
/// 1 January 1 .. 31 December 9999, or not a number, gives 0, 0, 0.
void DecodeDate(TDateTime date, int& year, int& month, int& day) noexcept;

}  // namespace brenlock
