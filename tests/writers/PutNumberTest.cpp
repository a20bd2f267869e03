#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "writers/NumberFormat.h"

namespace brenlock {
namespace {

// PutNumber writes what AppendNumber appends, or nothing; it takes the values of shot lines.
TEST(PutNumber, WritesWhatAppendNumberAppends) {
  std::vector<double> values = {0.0,   -0.0,  0.004,  -0.004,  0.005,     -0.005, 0.125,
                                2.675, 9.995, -9.995, 99.999,  1e15,      -1e15,  123456789.125,
                                1e17,  1e19,  1e-300, 1.5e300, 359.99999, -90.0};
  std::mt19937_64 random(9);
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::pow(10.0, static_cast<double>(random() % 12) - 3);
    values.push_back((static_cast<double>(random() % 2000001) - 1000000) / 1000000 * magnitude);
  }
  const int widths[] = {0, 1, 5, 18, 60, 63, 70};
  int written = 0;
  for (double v : values) {
    for (int width : widths) {
      for (int decimals = 0; decimals <= 4; ++decimals) {
        std::string expected;
        AppendNumber(expected, v, width, decimals);
        char text[NumberRoom];
        if (char* end = PutNumber(text, v, width, decimals)) {
          ++written;
          ASSERT_EQ(std::string(text, end), expected) << v << " " << width << " " << decimals;
        }
      }
    }
  }
  EXPECT_GT(written, static_cast<int>(values.size()) * 4 * 4);  // most are written the fast way
}

// The units WrittenUnits gives are those of the text, wherever it gives them.
TEST(PutNumber, WrittenUnitsAreThoseOfTheText) {
  std::vector<double> values = {0.0,   -0.0,  0.004, -0.004, 0.005,    -0.006,
                                0.125, 2.675, 9.995, -9.995, 359.99999};
  std::mt19937_64 random(10);
  for (int i = 0; i < 20000; ++i)
    values.push_back((static_cast<double>(random() % 2000001) - 1000000) / 1000 *
                     std::pow(10.0, static_cast<double>(random() % 8) - 2));
  int given = 0;
  for (double v : values) {
    for (int decimals = 0; decimals <= 4; ++decimals) {
      std::uint64_t units = 0;
      if (!WrittenUnits(v, decimals, units)) continue;
      ++given;
      std::string text;
      AppendNumber(text, v, 0, decimals);
      std::string digits = text;
      std::erase(digits, '.');
      std::erase(digits, '-');
      EXPECT_EQ(std::stoull(digits), units) << v << " " << decimals;
      EXPECT_EQ(text.front() == '-', v < 0 && units != 0) << v << " " << decimals;
    }
  }
  EXPECT_GT(given, static_cast<int>(values.size()) * 3);  // all but the ties and their neighbours
  std::uint64_t units = 1;
  for (double v : {0.125, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(WrittenUnits(v, 2, units)) << v;
}

TEST(PutNumber, LeavesTheRestToAppendNumber) {
  char text[NumberRoom];
  const struct {
    double value;
    int width;
    int decimals;
  } cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), 5, 2},
      {std::numeric_limits<double>::infinity(), 5, 2},
      {1e300, 5, 2},  // more integer digits than the exact way covers
      {0.125, 5, 2},  // a tie: the 18-digit rule decides
      {1.5, 5, 10},   // more decimals than the exact way covers
      {1.5, 100, 2},  // wider than the room
  };
  for (const auto& c : cases) EXPECT_EQ(PutNumber(text, c.value, c.width, c.decimals), nullptr) << c.value;
}

}  // namespace
}  // namespace brenlock
