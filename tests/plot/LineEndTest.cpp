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

TEST(PlotLineEnds, EveryLoneCarriageReturnEndsItsLine) {
  // A CR not followed by LF ends its line as CR LF does, wherever it stands: in a CR-only file with
  // a stray or a final LF, and in a CR LF or LF file.
  const std::string crlf = Parse("N A\r\nM 0 0 0 SA\r\nD 1 0 0 SB\r\nX 0 0 0 0 0 0\r\n");
  ASSERT_NE(crlf.find("survey 0 [A]"), std::string::npos);
  ASSERT_NE(crlf.find("point 1 D [B]"), std::string::npos);
  const char* const forms[] = {
      "N A\rM 0 0 0 SA\rD 1 0 0 SB\rX 0 0 0 0 0 0\r\n",    // a final CR LF
      "N A\rM 0 0 0 SA\r\nD 1 0 0 SB\rX 0 0 0 0 0 0\r",    // a stray LF
      "N A\nM 0 0 0 SA\rD 1 0 0 SB\nX 0 0 0 0 0 0\n",      // LF line ends and one CR
      "N A\r\nM 0 0 0 SA\rD 1 0 0 SB\r\nX 0 0 0 0 0 0\r",  // CR LF line ends and two CRs
  };
  for (const char* form : forms) EXPECT_EQ(Parse(form), crlf) << form;
}

TEST(PlotLineEnds, ALoneCarriageReturnEndsFieldsAndOptionsOfItsLine) {
  // The comment ends at the CR; the record after it is read, and its bad number reported on the
  // line the CR began.
  TPlotModel model;
  TPlotReaderHooks hooks;
  try {
    TPlotReader(model, hooks).ParsePlotText("SMAIN\r\nN A C one\rD x\r\nM 1 2 3\r\n");
    FAIL() << "no error";
  } catch (const EPlotInOutError& e) {
    EXPECT_STREQ(e.what(), "Invalid numeric input");
    EXPECT_EQ(e.Line, 3);
  }
  EXPECT_EQ(Parse("N A C one\rM 1 2 3 SB\r\n"), Parse("N A C one\r\nM 1 2 3 SB\r\n"));
  // CR CR LF is an empty line between two.
  EXPECT_EQ(Parse("G 5\r\r\nM 1 2 3\r\n"), Parse("G 5\r\n\r\nM 1 2 3\r\n"));
}
