/*
 * Tests the survey (.dat) writer, both line by line and as whole files. It covers the header
 * lines, the format field, the team line, the column headers, the fixed-width shot lines with
 * flags and comments, the form feed after each survey and the 0x1A end byte. Most checks write
 * into a TStringSink and compare the text. TFailingSink acts like a full disk to show that a
 * failed write leaves a prefix of the full output and no end byte. TCommaLocale shows that number
 * text does not follow the process locale.
 */
#include "writers/SurveyWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/Errors.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TempFolder.h"

using namespace brenlock;
using namespace brenlock::test;

namespace {

// Line six as a default header writes it: zero declination and corrections, and the default format
// code.
const std::string kLine6 =
    "DECLINATION:    0.00  FORMAT: DDDDLRUDLADNT  CORRECTIONS:  0.00 0.00 0.00  CORRECTIONS2:  0.00 0.00";
// FROM is right-aligned to column 20 and TO to column 41, followed by seven 9-wide fields with two
// decimals: 20 + 21 + 7 × 9 = 104 characters.
const std::string kShotLine =
    "                  A1                   A2    12.50   271.25    -5.50     1.00     2.00     0.50     "
    "3.00";

TShot MakeShot(const char* from, const char* to, double length, double bearing, double inclination,
               double left, double up, double down, double right) {
  TShot s{};
  s.FromStation = from;
  s.ToStation = to;
  s.Length = length;
  s.Bearing = bearing;
  s.Inclination = inclination;
  s.Left = left;
  s.Up = up;
  s.Down = down;
  s.Right = right;
  return s;
}

TShot SampleShot() {
  return MakeShot("A1", "A2", 12.5, 271.25, -5.5, 1, 2, 0.5, 3);
}

std::string ShotText(const TShot& shot, const TSurveyHeader& header) {
  TStringSink out;
  WriteShot(out, shot, header);
  return out.Text;
}

// Takes the header of a fresh TSurvey, so each test starts from the same defaults a new survey
// has.
TSurveyHeader DefaultHeader() {
  TSurvey survey;
  return survey.Header;
}

// Takes `limit` bytes, then fails as a full disk would.
class TFailingSink : public TOutputSink {
 public:
  // Write throws as soon as the total would pass Limit, so Text holds only the whole writes that
  // fit. Close only records that it was called.
  explicit TFailingSink(std::size_t limit) : Limit(limit) {}
  void Write(std::string_view bytes) override {
    if (Text.size() + bytes.size() > Limit)
      throw EInOutError("Cannot write file \"test\": No space left on device");
    Text.append(bytes);
  }
  void Close() override { Closed = true; }
  std::size_t Limit;
  std::string Text;
  bool Closed = false;
};

}  // namespace

TEST(SurveyWriter, ShotLine) {
  const TSurveyHeader h = DefaultHeader();
  const std::string line = ShotText(SampleShot(), h);
  EXPECT_EQ(line, kShotLine + "\r\n");
  EXPECT_EQ(kShotLine.size(), 104u);

  // 20-character names: no space before FROM, exactly one before TO.
  const TShot longNames = MakeShot("ABCDEFGHIJKLMNOPQRST", "TSRQPONMLKJIHGFEDCBA", 0, 0, 0, 0, 0, 0, 0);
  // With 20-character names the FROM field has no padding, and TO still gets its one separating
  // space.
  EXPECT_EQ(ShotText(longNames, h).substr(0, 41), "ABCDEFGHIJKLMNOPQRST TSRQPONMLKJIHGFEDCBA");

  // A large value is written whole and pushes the rest of the line right.
  const TShot wide = MakeShot("A", "B", 123456, 0, 0, 0, 0, 0, 0);
  // "123456.00" fills all nine characters of the LENGTH column, and the writer still puts a space
  // before it. BEARING therefore starts one column later.
  EXPECT_EQ(ShotText(wide, h).substr(41, 19), " 123456.00     0.00");
}

// Set flags print as "  #|" then the letters in X, P, L, C order, then "#", whatever order the
// bits were combined in. With no flags, FlagText goes between the marks. A comment follows after
// two spaces, and an empty shot gets no tail at all.
TEST(SurveyWriter, FlagsAndComment) {
  const TSurveyHeader h = DefaultHeader();
  struct Case {
    TShotFlags flags;
    const char* flagText;
    const char* comment;
    const char* tail;
  };
  // clang-format off
  const Case cases[] = {
      {ShotFlagX | ShotFlagC, "", "", "  #|XC#"},
      {0, "ab", "", "  #|ab#"},
      {ShotFlagC | ShotFlagL | ShotFlagP | ShotFlagX, "", "", "  #|XPLC#"},
      {ShotFlagP, "", "tight squeeze", "  #|P#  tight squeeze"},
      {0, "", "just a note", "  just a note"},
      {0, "", "", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    TShot shot = SampleShot();
    shot.Flags = c.flags;
    shot.FlagText = c.flagText;
    shot.Comment = c.comment;
    EXPECT_EQ(ShotText(shot, h), kShotLine + c.tail + "\r\n") << c.tail;
  }
  EXPECT_EQ(FlagLetters(0xF0), "");  // bits beyond the four flags have no letter
}

// The date is written month, day, year. An empty comment leaves "COMMENT:" bare, and an empty team
// leaves "SURVEY TEAM: " followed by an empty line.
TEST(SurveyWriter, HeaderLinesWithDefaults) {
  TSurvey survey;
  survey.Header.CaveName = "??";
  survey.Header.SurveyName = "A1";
  survey.Header.SurveyDate = EncodeDate(1998, 4, 7);
  TStringSink out;
  WriteSurveyHeader(out, survey.Header);
  EXPECT_EQ(out.Text, "??\r\nSURVEY NAME: A1\r\nSURVEY DATE: 4 7 1998  COMMENT:\r\nSURVEY TEAM: \r\n\r\n" +
                          kLine6 + "\r\n\r\n");
  EXPECT_EQ(ColumnHeader.size(), 122u);
  EXPECT_EQ(BacksightColumnHeader.size(), 140u);
}

// CORRECTIONS is written in the order bearing, inclination, length, which is index 0, 2, 1.
// CORRECTIONS2 writes back indexes 0 and 2. The declination -12.345 rounds to -12.35.
TEST(SurveyWriter, HeaderLineSixCarriesValuesInItsOrder) {
  TSurveyHeader h = DefaultHeader();
  h.Declination = -12.345;
  h.Corrections[0] = 1.5;    // bearing
  h.Corrections[1] = 0.25;   // length
  h.Corrections[2] = -2;     // inclination
  h.BackCorrections[0] = 3;  // back bearing
  h.BackCorrections[1] = 9;  // not written
  h.BackCorrections[2] = -4;
  h.Comment = "wet";
  h.SurveyDate = EncodeDate(2024, 12, 31);
  TStringSink out;
  WriteSurveyHeader(out, h);
  EXPECT_NE(out.Text.find("SURVEY DATE: 12 31 2024  COMMENT:wet\r\n"), std::string::npos);
  EXPECT_NE(out.Text.find("DECLINATION:  -12.35  FORMAT: DDDDLRUDLADNT  CORRECTIONS:  1.50 -2.00 0.25  "
                          "CORRECTIONS2:  3.00 -4.00\r\n\r\n"),
            std::string::npos)
      << out.Text;
}

TEST(SurveyWriter, ColumnHeadersEndAtTheirColumns) {
  // Each label ends at the last character of its column: FROM at 20, TO at 41, then every 9.
  const std::vector<std::string> labels = {"FROM", "TO",   "LENGTH", "BEARING", "INC", "LEFT",
                                           "UP",   "DOWN", "RIGHT",  "AZM2",    "INC2"};
  // end starts at 20, grows by 21 after FROM to 41, then by 9 per label. After 11 labels it is
  // 131, so end - 9 = 122 is where "   FLAGS  COMMENTS" begins, and 122 + 18 = 140.
  std::size_t end = 20;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::size_t at = BacksightColumnHeader.find(" " + labels[i] + " ") + 1;
    EXPECT_EQ(at + labels[i].size(), end) << labels[i];
    end += i == 0 ? 21 : 9;
  }
  EXPECT_EQ(BacksightColumnHeader.substr(end - 9), "   FLAGS  COMMENTS");
  // Both headers share their first 104 characters, up to RIGHT. The plain one then goes straight
  // to flags and comments.
  EXPECT_EQ(ColumnHeader.substr(0, 104), BacksightColumnHeader.substr(0, 104));

  TSurveyHeader h = DefaultHeader();
  TStringSink plain;
  WriteColumnHeader(plain, h);
  EXPECT_EQ(plain.Text, std::string(ColumnHeader) + "\r\n\r\n");
  h.HasBacksights = true;
  TStringSink back;
  WriteColumnHeader(back, h);
  EXPECT_EQ(back.Text, std::string(BacksightColumnHeader) + "\r\n\r\n");
}

TEST(SurveyWriter, BacksightsAddTwoColumns) {
  TSurveyHeader h = DefaultHeader();
  h.HasBacksights = true;
  TShot shot = SampleShot();
  shot.BackBearing = 91.25;
  shot.BackInclination = 5.5;
  shot.Flags = ShotFlagL;
  // AZM2 and INC2 follow RIGHT as two more 9-wide fields, before the flags. The twelfth letter of
  // the format field becomes B instead of N.
  EXPECT_EQ(ShotText(shot, h), kShotLine + "    91.25     5.50  #|L#\r\n");
  EXPECT_EQ(FormatField(h), "DDDDLRUDLADBT");
}

TEST(SurveyWriter, FormatField) {
  TSurveyHeader h = DefaultHeader();
  EXPECT_EQ(FormatField(h), "DDDDLRUDLADNT");
  h.BearingUnits = 1;
  h.LengthUnits = 2;
  h.PassageUnits = 1;
  // Only the low bits form the code, as the matching FormatField result shows. LrudAtFrom turns
  // the last letter from T to F.
  h.InclinationUnits = 0x80 | 4;  // the high bit is not part of the code
  h.LrudOrder[0] = 3;
  h.LrudOrder[1] = 2;
  h.LrudOrder[2] = 1;
  h.LrudOrder[3] = 0;
  h.ShotOrder[0] = 0x80 | 3;
  h.ShotOrder[1] = 4;
  h.ShotOrder[2] = 1;
  h.LrudAtFrom = true;
  EXPECT_EQ(FormatField(h), "QMIWDURLadLNF");
  // Codes outside their lists take the fallback letter of their position.
  h.BearingUnits = 3;
  h.LengthUnits = 7;
  h.PassageUnits = 255;
  h.InclinationUnits = 5;
  h.LrudOrder[0] = 4;
  h.ShotOrder[0] = 5;
  h.ShotOrder[1] = 0xFF;
  h.BearingUnits = 2;
  EXPECT_EQ(FormatField(h), "RDDDLURLLLLNF");
}

TEST(SurveyWriter, TeamLine) {
  TSurveyTeam team{};
  // After ClearTeam every field is empty and the line is empty. A member with any text prints as
  // "First Last (Duty)". Members after the TeamText are joined by commas, so an empty TeamText
  // still leaves a leading comma.
  ClearTeam(team);
  EXPECT_EQ(TeamLine(team), "");
  team.Members[3].FirstName = "A";
  team.Members[3].LastName = "B";
  team.Members[3].Duty = "Tape";
  EXPECT_EQ(TeamLine(team), ",A B (Tape)");
  team.TeamText = "Survey crew";
  team.Members[7].Duty = "Sketch";
  EXPECT_EQ(TeamLine(team), "Survey crew,A B (Tape),  (Sketch)");
}

TEST(SurveyWriter, SurveyBlock) {
  TSurvey survey;
  survey.Header.CaveName = "??";
  survey.Header.SurveyName = "A1";
  survey.Header.SurveyDate = EncodeDate(1998, 4, 7);
  survey.Shots.AddShot(SampleShot());
  TStringSink out;
  WriteSurvey(out, survey);
  // Each survey block ends with CRLF, a form feed and CRLF.
  EXPECT_EQ(out.Text, "??\r\nSURVEY NAME: A1\r\nSURVEY DATE: 4 7 1998  COMMENT:\r\nSURVEY TEAM: \r\n\r\n" +
                          kLine6 + "\r\n\r\n" + std::string(ColumnHeader) + "\r\n\r\n" + kShotLine +
                          "\r\n\x0C\r\n");

  // Without shots the form feed follows the column header's empty line.
  TSurvey empty;
  TStringSink e;
  WriteSurvey(e, empty);
  EXPECT_EQ(e.Text.substr(e.Text.size() - 7), "\r\n\r\n\x0C\r\n");
}

TEST(SurveyWriter, EmptySurveyFileIsTheEndByte) {
  TCaveFile file;
  TStringSink out;
  WriteSurveyFile(out, file);
  EXPECT_EQ(out.Text, "\x1A");
}

// The callback runs once per survey with positions 0 to n-1 of n, then once with "Done" and
// 100/100.
TEST(SurveyWriter, ProgressAndFileEnd) {
  TCaveFile file;
  for (const char* name : {"S1", "S2", "S3"}) file.Surveys.AddSurvey().Header.SurveyName = name;
  std::vector<std::string> calls;
  TStringSink out;
  WriteSurveyFile(out, file, [&](const std::string& message, int position, int total) {
    calls.push_back(message + " " + std::to_string(position) + "/" + std::to_string(total));
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"Writing Files 0/3", "Writing Files 1/3", "Writing Files 2/3",
                                             "Done 100/100"}));
  EXPECT_EQ(out.Text.back(), '\x1A');
  // The next block starts right after the form feed, with its (empty) cave name.
  EXPECT_NE(out.Text.find("\x0C\r\n\r\nSURVEY NAME: S2"), std::string::npos);
}

TEST(SurveyWriter, FailedWriteLeavesWhatWasWritten) {
  TCaveFile file;
  for (int s = 0; s < 3; ++s) {
    TSurvey& survey = file.Surveys.AddSurvey();
    for (int i = 0; i < 50; ++i) survey.Shots.AddShot(SampleShot());
  }
  TStringSink whole;
  WriteSurveyFile(whole, file);

  // Half the full size makes the failure land partway through the file, after some surveys have
  // been written.
  TFailingSink failing(whole.Text.size() / 2);
  try {
    WriteSurveyFile(failing, file);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Cannot write file \"test\": No space left on device");
  }
  // What was written is a prefix of the full output, and the end byte never went out.
  EXPECT_EQ(whole.Text.compare(0, failing.Text.size(), failing.Text), 0);
  EXPECT_EQ(failing.Text.find('\x1A'), std::string::npos);

  // The bytes do not follow the user's locale: with one that writes "1.234,5" they stay the same.
  const TCommaLocale comma;
  TStringSink again;
  WriteSurveyFile(again, file);
  EXPECT_EQ(again.Text, whole.Text);
  EXPECT_NE(whole.Text.find("    12.50   271.25    -5.50"), std::string::npos);
}

TEST(SurveyWriter, FileThatCannotBeCreatedNamesThePath) {
  TTempFolder dir;
  std::filesystem::create_directory(dir / "SECTION.dat");
  TCaveFile file;
  // Both a folder sitting at the path and a missing parent folder give an EInOutError that starts
  // with the quoted path. A later write to a valid path still works.
  for (const std::string& path : {dir / "SECTION.dat", dir / "missing/SECTION.dat"}) {
    try {
      WriteSurveyFile(path, file);
      FAIL() << path;
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + path + "\": ", 0), 0u) << e.what();
    }
  }
  WriteSurveyFile(dir / "GOOD.dat", file);
  EXPECT_EQ(ReadFile(dir / "GOOD.dat"), "\x1A");
}
