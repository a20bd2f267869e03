/*
 * Tests the survey date arithmetic and the in-memory project tree. Dates are whole day counts from
 * 1899-12-30, encoded from year, month and day and decoded back. A project holds cave files, a
 * cave file holds surveys and links, and a survey holds shots. The tests build that tree, clear or
 * delete parts of it, and check which headers survive. Text fields cut long values to a fixed
 * length.
 */
#include "survey/ProjectModel.h"

#include <gtest/gtest.h>

#include <string>

#include "containers/Errors.h"
#include "survey/SurveyDate.h"

using namespace brenlock;

// Worked example: 1900-03-01 is day 2 plus 31 days of January plus 28 of February, giving 61,
// because 1900 is a century year not divisible by 400 and has no leap day. 2000 is divisible by
// 400, so 2000-02-29 exists.
TEST(SurveyDate, DayCountsOfKnownDates) {
  struct Case {
    int year, month, day;
    double days;
  };
  // clang-format off
  const Case cases[] = {
      {1899, 12, 30, 0},       {1900, 1, 1, 2},        {1899, 12, 29, -1},
      {1900, 3, 1, 61},        {1998, 4, 7, 35892},    {2000, 2, 29, 36585},
      {2000, 3, 1, 36586},     {1, 1, 1, -693593},     {9999, 12, 31, 2958465},
      {1600, 12, 31, -109206}, {2100, 3, 1, 73110},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
    int y = 0, m = 0, d = 0;
    DecodeDate(c.days, y, m, d);
    // Packing the decoded date into one number compares year, month and day in a single check and
    // prints one readable value on failure.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.days;
  }
}

// This visits every day from 0001-01-01 to 9999-12-31, about 3.65 million. ASSERT stops at the
// first mismatch instead of flooding the log.
TEST(SurveyDate, EveryDayRoundTrips) {
  // Walk the calendar day by day through the whole range: each date is the next day count.
  double expected = EncodeDate(1, 1, 1);
  for (int y = 1; y <= 9999; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= DaysInMonth(y, m); ++d) {
        ASSERT_EQ(EncodeDate(y, m, d), expected) << y << "-" << m << "-" << d;
        int yy, mm, dd;
        // Adding 0.75 checks that decoding ignores the fraction rather than rounding it up into
        // the next day.
        DecodeDate(expected + 0.75, yy, mm, dd);  // the time of day plays no part
        ASSERT_TRUE(yy == y && mm == m && dd == d) << expected;
        expected += 1;
      }
}

TEST(SurveyDate, InvalidDatesRaise) {
  struct Case {
    int year, month, day;
  };
  // The cases cover years outside 1..9999, a leap day in a century year that is not a leap year,
  // month 0 and 13, day 31 of a 30-day month, and day 0.
  for (Case c : {Case{10000, 1, 1}, Case{0, 1, 1}, Case{65535, 12, 31}, Case{1900, 2, 29}, Case{2001, 13, 1},
                 Case{2001, 0, 1}, Case{2001, 4, 31}, Case{2001, 4, 0}}) {
    try {
      EncodeDate(c.year, c.month, c.day);
      // Reached only when EncodeDate returned instead of throwing.
      ADD_FAILURE() << c.year << "-" << c.month << "-" << c.day;
    } catch (const EError& e) {
      EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
  }
}

TEST(SurveyDate, DecodeOutsideTheCalendarGivesZeros) {
  // -693594 is one day before 0001-01-01 (-693593), and 2958466 is one day after 9999-12-31
  // (2958465). Huge values and NaN must also decode to zeros.
  for (double days : {-693594.0, 2958466.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
    // Starting at 1 rather than 0 shows that DecodeDate really wrote the outputs.
    int y = 1, m = 1, d = 1;
    DecodeDate(days, y, m, d);
    EXPECT_EQ(y + m + d, 0) << days;
  }
}

TEST(ProjectModel, FreshSurveyHasDefaultHeader) {
  TSurvey survey;
  const TSurveyHeader& h = survey.Header;
  EXPECT_TRUE(h.CaveName.Empty() && h.SurveyName.Empty() && h.Comment.Empty());
  // Day 2 is 1900-01-01, as the first test shows.
  EXPECT_EQ(h.SurveyDate, 2.0);
  EXPECT_EQ(std::string(h.ShotOrder, h.ShotOrder + 3), std::string("\1\0\2", 3));
  EXPECT_EQ(std::string(h.LrudOrder, h.LrudOrder + 4), std::string("\0\1\2\3", 4));
  EXPECT_EQ(h.LengthUnits + h.BearingUnits + h.InclinationUnits + h.PassageUnits, 0);
  EXPECT_FALSE(h.HasBacksights);
  EXPECT_FALSE(h.LrudAtFrom);
  EXPECT_EQ(h.Declination, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.Corrections[i] + h.BackCorrections[i], 0);
  EXPECT_TRUE(h.Team.TeamText.Empty());
  for (const TTeamMember& m : h.Team.Members) EXPECT_FALSE(MemberPresent(m));
  EXPECT_EQ(survey.Shots.Count(), 0);
}

// 7 files each get 9 surveys of 11 shots and one link, so clearing has a deep tree to free.
TEST(ProjectModel, ClearingKeepsHeadersAndDropsContent) {
  TProjectFile project;
  project.Header.Datum = "WGS 1984";
  project.Header.BaseZone = 13;
  for (int f = 0; f < 7; ++f) {
    TCaveFile& file = project.Files.AddCaveFile();
    file.Header.FileName = "F" + std::to_string(f) + ".dat";
    for (int s = 0; s < 9; ++s) {
      TSurvey& survey = file.Surveys.AddSurvey();
      TShot shot{};
      for (int k = 0; k < 11; ++k) survey.Shots.AddShot(shot);
    }
    file.Links.Add(TLinkStation{});
  }
  ASSERT_EQ(project.Files.Count(), 7);
  EXPECT_EQ(project.Files.GetCaveFile(6).Header.FileName.View(), "F6.dat");
  EXPECT_EQ(project.Files.GetCaveFile(3).Surveys.GetSurvey(8).Shots.Count(), 11);

  TCaveFile& first = project.Files.GetCaveFile(0);
  first.Clear();
  EXPECT_EQ(first.Surveys.Count(), 0);
  EXPECT_EQ(first.Links.Count(), 0);
  EXPECT_EQ(first.Header.FileName.View(), "F0.dat");

  // Deleting shifts the later files down, so index 2 now holds what was F3.
  project.Files.Delete(2);  // frees that file and everything under it
  EXPECT_EQ(project.Files.GetCaveFile(2).Header.FileName.View(), "F3.dat");

  project.Clear();  // the sanitizer build reports any survey or file left behind
  EXPECT_EQ(project.Files.Count(), 0);
  // Clearing the project keeps its header and drops only its files.
  EXPECT_EQ(project.Header.Datum, "WGS 1984");
  EXPECT_EQ(project.Header.BaseZone, 13);
  project.Files.AddCaveFile();  // usable again after Clear
  EXPECT_EQ(project.Files.Count(), 1);
}

// Cutting happens on assignment, so the stored text is already 20 characters before it is copied
// into the shot array. Cave names are capped at 80 characters.
TEST(ProjectModel, LongTextsAreCut) {
  TShot shot{};
  shot.FromStation = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  EXPECT_EQ(shot.FromStation.View(), "ABCDEFGHIJKLMNOPQRST");
  TShotArray shots;
  shots.AddShot(shot);
  EXPECT_EQ(shots.GetShot(0).FromStation.View(), "ABCDEFGHIJKLMNOPQRST");
  TSurveyHeader h{};
  h.CaveName = std::string(100, 'c');
  EXPECT_EQ(h.CaveName.size(), 80u);
}
