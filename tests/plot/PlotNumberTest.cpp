#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "plot/PlotReader.h"

namespace brenlock::test {
namespace {

// The correctly rounded value of a real's text, sign apart, as the general conversion gives it.
double Reference(const std::string& text) {
  const bool negative = text[0] == '-';
  const std::size_t skip = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  double v = 0;
  std::from_chars(text.data() + skip, text.data() + text.size(), v);
  return negative ? -v : v;
}

// Coordinates are read bit for bit as the general conversion reads them, for the short decimals
// of every plot and for the long, exponent and boundary forms that take the general way.
TEST(PlotNumbers, CoordinatesReadExactly) {
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "+0",
                                    "0.00",
                                    "-0.00",
                                    ".5",
                                    "5.",
                                    "-.25",
                                    "0.1",
                                    "0.3",
                                    "123.45",
                                    "-221.88",
                                    "9007199254740992",
                                    "9007199254740993",
                                    "900719925474099.3",
                                    "0.9007199254740993",
                                    "1234567890123456789",
                                    "12345678901234567890",
                                    "0.0000000000000000000001",
                                    "0.00000000000000000000001",
                                    "1e5",
                                    "-2.5E-3",
                                    "1.7976931348623157e308",
                                    "4.9e-324",
                                    "1e-400",
                                    "00000000000000000000001.5"};
  std::mt19937_64 random(5);
  for (int i = 0; i < 3000; ++i) {
    // Random decimals of 1 to 19 digits with 0 to 19 of them after the point, either sign.
    const int digits = 1 + static_cast<int>(random() % 19);
    const int decimals = static_cast<int>(random() % static_cast<std::uint64_t>(digits + 1));
    std::string t = random() % 2 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == digits - decimals) t += '.';
      t += static_cast<char>('0' + random() % 10);
    }
    texts.push_back(t);
  }
  std::string plot;
  for (std::size_t i = 0; i < texts.size(); i += 3)
    plot +=
        "M " + texts[i] + " " + texts[(i + 1) % texts.size()] + " " + texts[(i + 2) % texts.size()] + "\r\n";

  TPlotModel model;
  const TPlotReaderHooks hooks;
  TPlotReader(model, hooks).ParsePlotText(plot);
  ASSERT_EQ(static_cast<std::size_t>(model.PlotPoints->Count()), (texts.size() + 2) / 3);
  for (std::int32_t p = 0; p < model.PlotPoints->Count(); ++p) {
    const T3DVector& v = model.PlotPoints->At(p).Position;
    const double read[3] = {v.Y, v.X, v.Z};
    for (int k = 0; k < 3; ++k) {
      const std::string& text =
          texts[(static_cast<std::size_t>(p) * 3 + static_cast<std::size_t>(k)) % texts.size()];
      EXPECT_EQ(std::bit_cast<std::uint64_t>(read[k]), std::bit_cast<std::uint64_t>(Reference(text))) << text;
    }
  }
}

// A number may end at a blank, a line end or the end of the text; letters right after it make it
// a text the general way rejects.
TEST(PlotNumbers, NumbersEndWhereTheirTextEnds) {
  const struct {
    const char* text;
    double z;
  } cases[] = {{"M 1 2 -3.25", -3.25}, {"M 1 2 7\r\n", 7}, {"M 1 2 0.5\tS", 0.5}, {"M 1 2 12.5 SA", 12.5}};
  for (const auto& c : cases) {
    TPlotModel model;
    const TPlotReaderHooks hooks;
    TPlotReader(model, hooks).ParsePlotText(c.text);
    ASSERT_EQ(model.PlotPoints->Count(), 1) << c.text;
    EXPECT_EQ(model.PlotPoints->At(0).Position.Z, c.z) << c.text;
    EXPECT_EQ(model.PlotPoints->At(0).Position.X, 2) << c.text;
  }
  TPlotModel model;
  const TPlotReaderHooks hooks;
  EXPECT_THROW(TPlotReader(model, hooks).ParsePlotText("M 1 2 3.5x\r\n"), EPlotInOutError);
}

}  // namespace
}  // namespace brenlock::test
