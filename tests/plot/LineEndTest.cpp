// Line ends the plot reader meets in the wild: CR LF, LF alone, and CR alone.

#include <gtest/gtest.h>

#include <string>

#include "plot/PlotReader.h"
#include "tests/plot/PlotTestSupport.h"

using namespace brenlock;
using brenlock::test::DumpModel;

namespace {

std::string Parse(const std::string& text) {
  TPlotModel model;
  TPlotReaderHooks hooks;
  TPlotReader(model, hooks).ParsePlotText(text);
  return DumpModel(model);
}

const std::string Lines[] = {"SMAIN",
                             "N A D 1 2 2000 C first",
                             "M 0 0 0 SA1 P 1 2 3 4",
                             "D 3 4 0 SA2 P 0 0 0 0 I 1 F \"c\"",
                             "X 0 3 0 4 0 0",
                             "R 0 A1 A1 A2 S 2",
                             "G 17",
                             "O datum"};

std::string Joined(const std::string& lineEnd) {
  std::string text;
  for (const std::string& line : Lines) text += line + lineEnd;
  return text;
}

}  // namespace

TEST(PlotLineEnds, CarriageReturnsAloneReadAsCrLf) {
  const std::string crlf = Parse(Joined("\r\n"));
  EXPECT_NE(crlf.find("section 0 [MAIN]"), std::string::npos);
  EXPECT_EQ(Parse(Joined("\r")), crlf);
  EXPECT_EQ(Parse(Joined("\r") + "\x1a\r\rG 5\r"), crlf);
  // Without a final line end as well.
  EXPECT_EQ(Parse(Joined("\r") + "X 0 0 0 0 0 0"), Parse(Joined("\r\n") + "X 0 0 0 0 0 0"));
}

TEST(PlotLineEnds, LoneCarriageReturnInsideALineOfACrLfFileStaysAsItWas) {
  // A file that has LF line ends keeps reading a CR alone as the end of a field only: the rest of
  // its line is skipped, not read as a record.
  const std::string text = "SMAIN\r\nN A C one\rD x\r\nM 1 2 3\r\n";
  TPlotModel model;
  TPlotReaderHooks hooks;
  EXPECT_NO_THROW(TPlotReader(model, hooks).ParsePlotText(text));
  EXPECT_EQ(model.PlotPoints->Count(), 1);
}
