#include "survey/PlotConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "containers/Errors.h"
#include "plot/PlotArray.h"

using namespace brenlock;

namespace {

// Fills a plot model the way the reader would.
class TPlotBuilder {
 public:
  TPlotBuilder& Section(const char* name) {
    TPlotSection s{};
    s.Name = name;
    s.FirstSurvey = Plot.PlotSurveys->Count();
    Plot.Sections->AddSection(s);
    return *this;
  }
  TPlotBuilder& Survey(const char* name, TPlotDate date = MakePlotDate(1, 1, 2000), const char* comment = "",
                       std::uint8_t kind = 0) {
    TPlotSurvey s{};
    s.Name = name;
    s.Date = date;
    s.Comment = comment;
    s.Kind = kind;
    s.FirstPoint = Plot.PlotPoints->Count();
    Plot.PlotSurveys->Add(s);
    return *this;
  }
  TPlotBuilder& Point(char kind, const char* station, double x, double y, double z, float left = 0,
                      float right = 0, float up = 0, float down = 0) {
    TPlotPoint p{};
    p.SetDefaults();
    p.Kind = kind;
    p.Station = station;
    p.Position = {x, y, z};
    p.Left = left;
    p.Right = right;
    p.Up = up;
    p.Down = down;
    Plot.PlotPoints->Add(p);
    return *this;
  }

  TPlotModel Plot;
};

std::vector<std::string> ShotNames(const TSurvey& survey) {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < survey.Shots.Count(); ++i) {
    const TShot& s = survey.Shots.At(i);
    names.push_back(s.FromStation.Str() + "-" + s.ToStation.Str());
  }
  return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(ShotFromPositions, BearingInclinationAndLength) {
  struct Case {
    T3DVector to;
    double length, bearing, inclination;
  };
  const double up = std::asin(12.0 / 13.0) * 57.29577951308232;
  // clang-format off
  const Case cases[] = {
      {{0, 10, 0},   10, 0,   0},    // north
      {{10, 0, 0},   10, 90,  0},    // east
      {{0, -10, 0},  10, 180, 0},    // south
      {{-10, 0, 0},  10, 270, 0},    // west
      {{-10, 10, 0}, std::sqrt(200.0), 315, 0},
      {{10, -10, 0}, std::sqrt(200.0), 135, 0},
      {{-10, -10, 0}, std::sqrt(200.0), 225, 0},
      {{0, 0, 5},    5,  90,  90},   // vertical: 0 counts as positive east
      {{0, 0, -5},   5,  90,  -90},
      {{0, 0, 0},    0,  90,  0},    // no length at all
      {{3, 4, 12},   13, std::atan(0.75) * 57.29577951308232, up},
  };
  // clang-format on
  for (const Case& c : cases) {
    const TShotGeometry g = ShotFromPositions({0, 0, 0}, c.to);
    EXPECT_NEAR(g.Length, c.length, 1e-12) << c.to.X << "," << c.to.Y << "," << c.to.Z;
    EXPECT_NEAR(g.Bearing, c.bearing, 1e-12) << c.to.X << "," << c.to.Y << "," << c.to.Z;
    EXPECT_NEAR(g.Inclination, c.inclination, 1e-12) << c.to.X << "," << c.to.Y << "," << c.to.Z;
  }
  EXPECT_NEAR(up, 67.38, 0.005);
  // Positions far from the origin still give the difference's geometry.
  const TShotGeometry g = ShotFromPositions({1e6, 2e6, 100}, {1e6 + 3, 2e6 + 4, 112});
  EXPECT_NEAR(g.Length, 13, 1e-9);
  EXPECT_NEAR(g.Inclination, up, 1e-9);
}

TEST(PlotConversion, SectionsSurveysAndShots) {
  TPlotBuilder b;
  b.Plot.Datum = "North American 1927";
  b.Plot.Zone = 13;
  b.Section("MAIN")
      .Survey("A1", MakePlotDate(7, 4, 1998), "first trip")
      .Point('M', "A0", 0, 0, 0)
      .Point('D', "A1", 0, 10, 0, 1.5f, 2.25f, 3, 0.5f)
      .Point('D', "A2", 10, 10, 0)
      .Point('D', "A3", 10, 10, 5)
      .Survey("VALUES", MakePlotDate(1, 1, 1), "", 1)
      .Point('L', "V1", 20, 10, 5)
      .Point('V', "V2", 30, 10, 5)
      .Section("SIDE")
      .Survey("B1")  // starts with a draw: from the value point visited last
      .Point('D', "B1", 30, 0, 5)
      .Point('d', "b2", 40, 0, 5)
      .Point('D', "B3", 40, 0, 0)
      .Section("EMPTY");

  TProjectFile project;
  project.Header.Datum = "kept";
  project.Files.AddCaveFile().Header.FileName = "old.dat";
  ConvertPlotToProject(b.Plot, project);

  EXPECT_EQ(project.Header.Datum, "kept");
  ASSERT_EQ(project.Files.Count(), 3);
  const TCaveFile& main = project.Files.GetCaveFile(0);
  EXPECT_EQ(main.Header.FileName.View(), "MAIN.dat");
  EXPECT_EQ(main.Header.Comment.View(), "MAIN");
  EXPECT_EQ(main.Header.Datum, "North American 1927");
  EXPECT_EQ(main.Header.UtmZone, 0);
  EXPECT_FALSE(main.Header.HasFolder);
  EXPECT_EQ(main.Header.FileAngle, 0);
  EXPECT_EQ(main.Links.Count(), 0);
  ASSERT_EQ(main.Surveys.Count(), 2);

  const TSurvey& a1 = main.Surveys.GetSurvey(0);
  EXPECT_EQ(a1.Header.CaveName.View(), "??");
  EXPECT_EQ(a1.Header.SurveyName.View(), "A1");
  EXPECT_EQ(a1.Header.Comment.View(), "first trip");
  EXPECT_EQ(a1.Header.SurveyDate, 35892);  // 7 April 1998
  EXPECT_EQ(ShotNames(a1), (Names{"A0-A1", "A1-A2", "A2-A3"}));
  const TShot& first = a1.Shots.At(0);
  EXPECT_EQ(first.Length, 10);
  EXPECT_EQ(first.Bearing, 0);
  EXPECT_EQ(first.Inclination, 0);
  EXPECT_EQ(first.Left, 1.5);
  EXPECT_EQ(first.Right, 2.25);
  EXPECT_EQ(first.Up, 3);
  EXPECT_EQ(first.Down, 0.5);
  EXPECT_TRUE(first.Comment.Empty() && first.FlagText.Empty());
  EXPECT_EQ(first.Flags, 0);
  EXPECT_EQ(a1.Shots.At(1).Bearing, 90);
  EXPECT_EQ(a1.Shots.At(2).Inclination, 90);

  const TSurvey& values = main.Surveys.GetSurvey(1);
  EXPECT_EQ(values.Header.SurveyName.View(), "VALUES");
  EXPECT_EQ(values.Header.CaveName.View(), "??");
  EXPECT_EQ(values.Shots.Count(), 0);

  const TCaveFile& side = project.Files.GetCaveFile(1);
  EXPECT_EQ(side.Header.FileName.View(), "SIDE.dat");
  ASSERT_EQ(side.Surveys.Count(), 1);
  const TSurvey& b1 = side.Surveys.GetSurvey(0);
  EXPECT_EQ(ShotNames(b1), (Names{"V2-B1", "b2-B3"}));
  EXPECT_EQ(b1.Shots.At(0).Bearing, 180);
  EXPECT_EQ(b1.Shots.At(1).Inclination, -90);

  EXPECT_EQ(project.Files.GetCaveFile(2).Surveys.Count(), 0);
}

TEST(PlotConversion, DrawWithoutAnEarlierPointVisited) {
  // The very first point of the file: nothing to draw from.
  TPlotBuilder first;
  first.Section("S").Survey("A").Point('D', "A1", 0, 0, 0).Point('D', "A2", 0, 5, 0);
  TProjectFile project;
  ConvertPlotToProject(first.Plot, project);
  EXPECT_EQ(ShotNames(project.Files.GetCaveFile(0).Surveys.GetSurvey(0)), (Names{"A1-A2"}));

  // A survey before the first section is not visited; the first draw visited starts at the point
  // before it, from which the plot drew its line.
  TPlotBuilder skipped;
  skipped.Survey("LOOSE").Point('M', "X0", 0, 0, 0);
  skipped.Section("S").Survey("B").Point('D', "B1", 0, 7, 0);
  skipped.Plot.Sections->At(0).FirstSurvey = 1;
  ConvertPlotToProject(skipped.Plot, project);
  ASSERT_EQ(project.Files.Count(), 1);
  const TSurvey& b = project.Files.GetCaveFile(0).Surveys.GetSurvey(0);
  EXPECT_EQ(ShotNames(b), (Names{"X0-B1"}));
  EXPECT_EQ(b.Shots.At(0).Length, 7);
}

TEST(PlotConversion, DateOutsideTheCalendarStopsPartWay) {
  TPlotBuilder b;
  b.Section("ONE").Survey("GOOD").Point('M', "A", 0, 0, 0).Point('D', "B", 1, 0, 0);
  b.Section("TWO").Survey("FINE").Survey("BAD", MakePlotDate(1, 1, 10000)).Point('M', "C", 0, 0, 0);
  b.Section("THREE").Survey("NEVER");
  TProjectFile project;
  try {
    ConvertPlotToProject(b.Plot, project);
    FAIL() << "no error";
  } catch (const EError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to date encode");
  }
  ASSERT_EQ(project.Files.Count(), 2);
  EXPECT_EQ(project.Files.GetCaveFile(0).Surveys.GetSurvey(0).Shots.Count(), 1);
  // The failing survey was added before its date was read, and got no shots.
  const TCaveFile& two = project.Files.GetCaveFile(1);
  ASSERT_EQ(two.Surveys.Count(), 2);
  EXPECT_EQ(two.Surveys.GetSurvey(0).Header.SurveyName.View(), "FINE");
  EXPECT_EQ(two.Surveys.GetSurvey(1).Shots.Count(), 0);
}

// The dates are checked before anything is converted: exactly when the conversion would fail on a
// date, and only on the surveys it visits (a survey before the first section of a model read in
// part belongs to no section).
TEST(PlotConversion, DateCheckFailsExactlyWhenTheConversionWould) {
  const TPlotDate bad = MakePlotDate(1, 1, 12006);
  struct TCase {
    const char* Name;
    std::function<void(TPlotBuilder&)> Build;
    bool Fails;
  };
  const TCase cases[] = {
      {"good dates",
       [](TPlotBuilder& b) { b.Section("A").Survey("S1").Survey("S2", MakePlotDate(29, 2, 2000)); }, false},
      {"last survey", [&](TPlotBuilder& b) { b.Section("A").Survey("S1").Section("B").Survey("S2", bad); },
       true},
      {"first survey", [&](TPlotBuilder& b) { b.Section("A").Survey("S1", bad).Survey("S2"); }, true},
      {"outside every section", [&](TPlotBuilder& b) { b.Survey("S0", bad).Section("A").Survey("S1"); },
       false},
      {"no sections", [&](TPlotBuilder& b) { b.Survey("S0", bad); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPlotBuilder b;
    c.Build(b);
    bool checkFails = false, conversionFails = false;
    try {
      CheckPlotDates(b.Plot);
    } catch (const EError& e) {
      checkFails = true;
      EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
    TProjectFile project;
    try {
      ConvertPlotToProject(b.Plot, project);
    } catch (const EError&) {
      conversionFails = true;
    }
    EXPECT_EQ(checkFails, c.Fails);
    EXPECT_EQ(conversionFails, c.Fails);
  }
}

TEST(PlotConversion, NoSectionsGiveNoFiles) {
  TPlotBuilder b;
  TProjectFile project;
  project.Files.AddCaveFile();
  ConvertPlotToProject(b.Plot, project);
  EXPECT_EQ(project.Files.Count(), 0);
}

TEST(PlotConversion, SectionNamesMadeSafeAndUniqueAsFileNames) {
  struct Case {
    std::vector<const char*> sections;
    Names files;
  };
  // clang-format off
  const Case cases[] = {
      {{"PLAIN", "OTHER"},               {"PLAIN.dat", "OTHER.dat"}},
      {{"../up", "a\\b:c", "x*?\"<>|y"}, {".._up.dat", "a_b_c.dat", "x______y.dat"}},
      {{"tab\there", "nl\nx\x7F"},       {"tab_here.dat", "nl_x_.dat"}},
      {{"Cave", "CAVE", "cave"},         {"Cave.dat", "CAVE_2.dat", "cave_3.dat"}},
      {{"A/B", "A_B", "A_2", "A"},       {"A_B.dat", "A_B_2.dat", "A_2.dat", "A.dat"}},
      {{"A", "A", "A_2"},                {"A.dat", "A_2.dat", "A_2_2.dat"}},
      {{"ABCDEFGHIJKLMNOPQRST", "abcdefghijklmnopqrst"},
       {"ABCDEFGHIJKLMNOPQRST.dat", "abcdefghijklmnopqrst_2.dat"}},
      {{"\xC4rger", "\xE4rger"},         {"\xC4rger.dat", "\xE4rger.dat"}},  // only ASCII letters fold
      // Names Windows keeps for devices, in any case and with any extension, get "_" behind them;
      // the case-insensitive clash rule then applies to the names so made.
      {{"CON", "prn", "Aux", "nUL"},      {"CON_.dat", "prn_.dat", "Aux_.dat", "nUL_.dat"}},
      {{"COM1", "com9", "LPT1", "lpt9"},  {"COM1_.dat", "com9_.dat", "LPT1_.dat", "lpt9_.dat"}},
      {{"CON.x", "aux.b.c", "NUL ", "PRN  .x"}, {"CON_.x.dat", "aux_.b.c.dat", "NUL_ .dat", "PRN_  .x.dat"}},
      {{"CON", "con", "CON_"},           {"CON_.dat", "con__2.dat", "CON__3.dat"}},
      {{"CON:", "C/ON", "LPT1\\"},        {"CON_.dat", "C_ON.dat", "LPT1_.dat"}},  // after the replacement
      // Not devices: other numbers, longer or shorter names, the name inside another.
      {{"COM0", "LPT10", "COM", "CONSOLE", "XCON", "CO N", ".CON"},
       {"COM0.dat", "LPT10.dat", "COM.dat", "CONSOLE.dat", "XCON.dat", "CO N.dat", ".CON.dat"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    TPlotBuilder b;
    for (const char* name : c.sections) b.Section(name);
    TProjectFile project;
    ConvertPlotToProject(b.Plot, project);
    Names files;
    for (std::int32_t i = 0; i < project.Files.Count(); ++i) {
      files.push_back(project.Files.GetCaveFile(i).Header.FileName.Str());
      // The comment keeps the name as read.
      EXPECT_EQ(project.Files.GetCaveFile(i).Header.Comment.View(), c.sections[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(files, c.files) << c.sections[0];
  }
}

namespace {

// Everything a conversion puts into a project, as text.
std::string Dump(const TProjectFile& project) {
  std::string text;
  for (std::int32_t f = 0; f < project.Files.Count(); ++f) {
    const TCaveFile& file = project.Files.GetCaveFile(f);
    text += "file " + file.Header.FileName.Str() + "|" + file.Header.Comment.Str() + "|" + file.Header.Datum +
            "\n";
    for (std::int32_t s = 0; s < file.Surveys.Count(); ++s) {
      const TSurvey& survey = file.Surveys.GetSurvey(s);
      text += " survey " + survey.Header.SurveyName.Str() + "|" + survey.Header.CaveName.Str() + "|" +
              survey.Header.Comment.Str() + "|" + std::to_string(survey.Header.SurveyDate) + "\n";
      for (std::int32_t i = 0; i < survey.Shots.Count(); ++i) {
        const TShot& shot = survey.Shots.At(i);
        char numbers[200];
        std::snprintf(numbers, sizeof numbers, "%a %a %a %a %a %a %a", shot.Length, shot.Bearing,
                      shot.Inclination, shot.Left, shot.Right, shot.Up, shot.Down);
        text += "  " + shot.FromStation.Str() + "-" + shot.ToStation.Str() + " " + numbers + "\n";
      }
    }
  }
  return text;
}

// Fills `b` with a plot of `sections` sections of uneven size, more points than a conversion on one
// thread takes.
void LargePlot(TPlotBuilder& b, int sections, bool badDateLate = false) {
  int station = 0;
  for (int s = 0; s < sections; ++s) {
    b.Section(("SEC" + std::to_string(s % 4)).c_str());  // names repeat: the file names must not
    if (s == 2) continue;                                // a section without surveys
    const int surveys = 70 + 9 * s;
    for (int v = 0; v < surveys; ++v) {
      const bool bad = badDateLate && s == sections - 2 && v == 3;
      b.Survey(
          ("S" + std::to_string(s) + "_" + std::to_string(v)).c_str(),
          bad ? MakePlotDate(1, 1, 10000)
              : MakePlotDate(1, static_cast<std::uint8_t>(1 + v % 12), static_cast<std::uint16_t>(1990 + s)));
      // Most surveys start with a move, some straight with a draw from the survey before.
      const char first = v % 5 == 0 ? 'D' : 'M';
      for (int k = 0; k < 160; ++k, ++station) {
        const char kind = k == 0 ? first : (k % 17 == 0 ? 'd' : (k % 29 == 0 ? 'M' : 'D'));
        b.Point(kind, ("P" + std::to_string(station)).c_str(), station * 1.5, (station % 13) * 0.7 - 3,
                (station % 7) * 0.3, 1, 2, 3, 4);
      }
    }
  }
}

}  // namespace

// A large plot is converted on two threads: the project is the one a conversion on one thread
// makes, whatever the sizes of the sections and wherever a survey starts with a draw.
TEST(PlotConversion, OnTwoThreadsAsOnOne) {
  for (int sections : {2, 3, 6}) {
    SCOPED_TRACE(std::to_string(sections) + " sections");
    TPlotBuilder b;
    LargePlot(b, sections);
    ASSERT_GE(b.Plot.PlotPoints->Count(), ConvertInParallelFrom);
    const std::size_t live = THugeArray::LiveBytes();
    {
      TProjectFile one, two;
      ConvertPlotToProject(b.Plot, one, 1);
      ConvertPlotToProject(b.Plot, two);
      EXPECT_EQ(Dump(two), Dump(one));
      ConvertPlotToProject(b.Plot, two);  // again into a project that holds one
      EXPECT_EQ(Dump(two), Dump(one));
    }
    // The record storage the two threads grew at the same time was all counted, and all given back.
    EXPECT_EQ(THugeArray::LiveBytes(), live);
  }
}

// A date outside the calendar late in the plot: the same error, and the same part of the project
// made, as on one thread.
TEST(PlotConversion, OnTwoThreadsAFailureLeavesWhatOneThreadLeaves) {
  TPlotBuilder b;
  LargePlot(b, 6, true);
  TProjectFile one, two;
  std::string oneError, twoError;
  try {
    ConvertPlotToProject(b.Plot, one, 1);
  } catch (const EError& e) {
    oneError = e.what();
  }
  try {
    ConvertPlotToProject(b.Plot, two);
  } catch (const EError& e) {
    twoError = e.what();
  }
  EXPECT_EQ(oneError, "Invalid argument to date encode");
  EXPECT_EQ(twoError, oneError);
  EXPECT_EQ(Dump(two), Dump(one));
  EXPECT_EQ(one.Files.Count(), 5);
}

// Memory running out part-way through a conversion on two threads: the same std::bad_alloc, and the
// same part of the project made, as on one thread, wherever the limit falls.
TEST(PlotConversion, OnTwoThreadsRunningOutOfMemoryLeavesWhatOneThreadLeaves) {
  TPlotBuilder b;
  LargePlot(b, 6);
  std::size_t whole = 0;
  {
    TProjectFile project;
    const std::size_t before = THugeArray::LiveBytes();
    ConvertPlotToProject(b.Plot, project, 1);
    whole = THugeArray::LiveBytes() - before;
  }
  for (const std::size_t part : {whole / 10, whole / 2, whole - whole / 20}) {
    SCOPED_TRACE("limit at " + std::to_string(part) + " of " + std::to_string(whole) + " bytes");
    std::string dumps[2];
    for (int threads : {1, 0}) {
      TProjectFile project;
      bool ranOut = false;
      THugeArray::SetAllocationLimit(THugeArray::LiveBytes() + part);
      try {
        ConvertPlotToProject(b.Plot, project, threads);
      } catch (const std::bad_alloc&) {
        ranOut = true;
      }
      THugeArray::SetAllocationLimit(0);
      EXPECT_TRUE(ranOut) << "threads " << threads;
      dumps[threads] = Dump(project);
    }
    EXPECT_FALSE(dumps[1].empty());
    // Large texts: where they part is told, not the whole of both.
    const auto parted = std::mismatch(dumps[0].begin(), dumps[0].end(), dumps[1].begin(), dumps[1].end());
    EXPECT_TRUE(dumps[0] == dumps[1]) << "two threads' project parts from one thread's at byte "
                                      << (parted.first - dumps[0].begin()) << " of " << dumps[1].size();
  }
}
