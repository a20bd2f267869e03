#include "containers/Calendar.h"

#include <gtest/gtest.h>

using namespace brenlock;

TEST(Calendar, DaysInMonth) {
  struct TCase {
    int Year, Month, Days;
  };
  const TCase cases[] = {
      {2023, 1, 31}, {2023, 2, 28},  {2023, 4, 30}, {2023, 12, 31}, {2024, 2, 29},  // every fourth year
      {1900, 2, 28},                                                                // but not a century
      {2000, 2, 29},                                                // unless it is a fourth century
      {1, 2, 28},    {9999, 12, 31}, {2023, 0, 0},  {2023, 13, 0},  // no such month
  };
  for (const TCase& c : cases) EXPECT_EQ(DaysInMonth(c.Year, c.Month), c.Days) << c.Year << "-" << c.Month;
}
