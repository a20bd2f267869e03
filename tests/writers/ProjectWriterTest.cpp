/*
 * Tests the project (.mak) writer, both one line at a time against a TStringSink and as
 * whole-project writes into a TTempFolder, comparing the bytes with literal text or with golden
 * files. Small helpers build TProjectFile, TCaveFile, link-station and shot values in memory.
 * WriteDataFiles is a global shared by every test. TDataFilesSwitch sets it for one test and
 * restores it in its destructor, so the setting does not carry into later tests. The whole-project
 * tests also check the numbered backups, that files from a failed run are taken back, and that
 * errors name the path.
 */
#include "writers/ProjectWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "containers/Errors.h"
#include "tests/support/TempFolder.h"
#include "writers/NumberFormat.h"

using namespace brenlock;
using namespace brenlock::test;
namespace fs = std::filesystem;

namespace {

// Sets WriteDataFiles for one test and puts it back afterwards.
class TDataFilesSwitch {
 public:
  // The old value is saved before it is overwritten, so the destructor can restore it even when a
  // failed ASSERT or an exception ends the test early.
  explicit TDataFilesSwitch(bool on) : Saved(WriteDataFiles) { WriteDataFiles = on; }
  ~TDataFilesSwitch() { WriteDataFiles = Saved; }

 private:
  bool Saved;
};

TCaveFile& AddFile(TProjectFile& project, const char* name, const char* comment) {
  TCaveFile& file = project.Files.AddCaveFile();
  file.Header.FileName = name;
  file.Header.Comment = comment;
  return file;
}

// The defaults give a bare station, which the writer prints as its name alone (P2, C9). With
// inMeters the coordinates are still passed in feet. The writer divides by ProjectFeetPerMetre, so
// 10 * ProjectFeetPerMetre prints as m,10.000.
TLinkStation Link(const char* name, bool hasLocation = false, bool inMeters = false, double x = 0,
                  double y = 0, double z = 0) {
  TLinkStation link{};
  link.Name = name;
  link.HasLocation = hasLocation;
  link.InMeters = inMeters;
  link.X = x;
  link.Y = y;
  link.Z = z;
  return link;
}

// Renders a single file's entry: the "/" comment lines, the "%" angle line, the "$" zone and "&"
// datum lines, and the "#" name line with its link stations.
std::string Entry(const TCaveFile& file) {
  TStringSink out;
  WriteFileEntry(out, file);
  return out.Text;
}

// Zero-initialised, so LRUD, backsights, flags and comment stay empty unless the caller sets them.
TShot Shot(const char* from, const char* to, double length, double bearing, double inclination) {
  TShot s{};
  s.FromStation = from;
  s.ToStation = to;
  s.Length = length;
  s.Bearing = bearing;
  s.Inclination = inclination;
  return s;
}

// A project touching every line of both file formats.
void MakeSampleProject(TProjectFile& project) {
  // These values carry more decimals than the header line prints, so the golden SAMPLE.mak also
  // pins the rounding.
  project.Header.BaseEast = 512345.678;
  project.Header.BaseNorth = 4123456.7891;
  project.Header.BaseElevation = -12.3456;
  project.Header.BaseZone = 13;
  project.Header.BaseAngle = 0.0005;
  project.Header.Datum = "North American 1983";
  project.Header.OptionO = true;

  // The embedded newline gives a second "/" line inside the same entry, as the FileComments cases
  // show.
  TCaveFile& main = AddFile(project, "MAIN.dat", "Main passage\nlower level");
  main.Header.UtmZone = 13;
  main.Header.Datum = "North American 1983";
  main.Header.FileAngle = 1.005;
  // A0 is held in feet but marked as metres, so it comes out as 100, 200 and -3.5 metres. B7 stays
  // in feet, and its 0.0004 rounds to 0.000 at three decimals.
  main.Links.Add(Link("A0", true, true, 100 * ProjectFeetPerMetre, 200 * ProjectFeetPerMetre,
                      -3.5 * ProjectFeetPerMetre));
  main.Links.Add(Link("B7", true, false, 10.25, -20.125, 0.0004));
  main.Links.Add(Link("C9"));

  TSurvey& a = main.Surveys.AddSurvey();
  a.Header.CaveName = "??";
  a.Header.SurveyName = "A";
  a.Header.SurveyDate = EncodeDate(1998, 4, 7);
  a.Header.Comment = "first trip";
  a.Header.Team.TeamText = "Crew";
  a.Header.Team.Members[0].FirstName = "Ann";
  a.Header.Team.Members[0].LastName = "Bell";
  a.Header.Team.Members[0].Duty = "Tape";
  TShot a1 = Shot("A0", "A1", 12.5, 271.25, -5.5);
  a1.Left = 1;
  a1.Up = 2;
  a1.Down = 0.5;
  a1.Right = 3;
  a.Shots.AddShot(a1);
  TShot a2 = Shot("A1", "A2", 0.125, 359.995, 0.0049);
  a2.Flags = ShotFlagX | ShotFlagC;
  a2.Comment = "squeeze";
  a.Shots.AddShot(a2);

  TSurvey& b = main.Surveys.AddSurvey();
  b.Header.CaveName = "??";
  b.Header.SurveyName = "B";
  b.Header.SurveyDate = EncodeDate(2000, 2, 29);
  b.Header.HasBacksights = true;
  b.Header.LrudAtFrom = true;
  b.Header.Declination = 11.875;
  b.Header.Corrections[0] = 0.5;
  b.Header.BackCorrections[2] = -1;
  // A 20-character TO name is the widest that keeps the single separating space. The length is
  // wider than its 9-character column and pushes the rest of the shot line right.
  TShot b1 = Shot("B1", "ABCDEFGHIJKLMNOPQRST", 123456.789, 90, 89.999);
  b1.BackBearing = 270;
  b1.BackInclination = -89.999;
  b1.FlagText = "P";
  b.Shots.AddShot(b1);

  TCaveFile& side = AddFile(project, "SIDE.dat", "Side\n");
  // An angle of -1000 or below suppresses the "%" line for this file.
  side.Header.FileAngle = -1000;
  // A survey with a name but no shots, so its block has headers only.
  side.Surveys.AddSurvey().Header.SurveyName = "EMPTY";
}

}  // namespace

// The .mak text is the "@" base location, the "&" datum and the "!" options, then one entry per
// file, then the 0x1A end byte. When no option is set, the letters appear in lower case ("ot").
TEST(ProjectWriter, OneSectionProject) {
  TTempFolder dir;
  TDataFilesSwitch dataFiles(false);
  TProjectFile project;
  AddFile(project, "SECTION.dat", "SECTION");
  WriteProjectFile(dir / "CAVE.mak", project);
  EXPECT_EQ(ReadFile(dir / "CAVE.mak"),
            "@0.000,0.000,0.000,0,0.000;\r\n&;\r\n!ot;\r\n\r\n/SECTION\r\n%0.00;\r\n#SECTION.dat;\r\n\x1A");
  EXPECT_FALSE(Exists(dir / "SECTION.dat"));  // data files only when asked for

  // Writing over an existing CAVE.mak first keeps the old text as CAVE.makbk1. The empty project
  // has no file entries at all.
  TProjectFile empty;
  WriteProjectFile(dir / "CAVE.mak", empty);
  EXPECT_EQ(ReadFile(dir / "CAVE.mak"), "@0.000,0.000,0.000,0,0.000;\r\n&;\r\n!ot;\r\n\x1A");
  EXPECT_TRUE(Exists(dir / "CAVE.makbk1"));
}

TEST(ProjectWriter, HeaderLines) {
  TProjectFile project;
  project.Header.BaseEast = 1234.5;
  project.Header.BaseNorth = -0.0001;
  project.Header.BaseElevation = -7.0005;  // 18 digits: -7.00049999999999972
  project.Header.BaseZone = -12;
  project.Header.BaseAngle = 359.9996;
  project.Header.Datum = "WGS 1984";
  project.Header.OptionO = true;
  project.Header.OptionT = true;
  TStringSink out;
  WriteBaseLocation(out, project);
  WriteProjectOptions(out, project);
  // A flag that is set prints its letter in upper case. -0.0001 prints as 0.000 with no minus
  // sign, and 359.9996 rounds up to 360.000.
  EXPECT_EQ(out.Text, "@1234.500,0.000,-7.000,-12,360.000;\r\n&WGS 1984;\r\n!OT;\r\n");
}

// The comment is split only at "\n", and each piece gets a "/". The pieces are joined by that
// "\n", so a preceding "\r" stays in the text. A trailing "\n" gives an empty last "/" line, and
// the whole entry is framed by CRLFs.
TEST(ProjectWriter, FileComments) {
  struct Case {
    const char* comment;
    const char* lines;
  };
  // clang-format off
  const Case cases[] = {
      {"a\nb", "\r\n/a\n/b\r\n"},
      {"a\n", "\r\n/a\n\r\n"},
      {"", "\r\n/\r\n"},
      {"one\r\ntwo\n\nthree", "\r\n/one\r\n/two\n/\n/three\r\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    TCaveFile file;
    file.Header.Comment = c.comment;
    TStringSink out;
    WriteFileComment(out, file);
    EXPECT_EQ(out.Text, c.lines) << c.comment;
  }
}

TEST(ProjectWriter, AngleLine) {
  struct Case {
    double angle;
    const char* line;
  };
  // -999.99 is the lowest angle that is written, with two decimals. -1000 and -1000.5 give no
  // line. 12.345 prints as 12.35, and -0.001 rounds to 0.00 with no sign.
  for (Case c : {Case{-1000, ""}, Case{-999.99, "%-999.99;\r\n"}, Case{0, "%0.00;\r\n"}, Case{-1000.5, ""},
                 Case{12.345, "%12.35;\r\n"}, Case{-0.001, "%0.00;\r\n"}}) {
    TCaveFile file;
    file.Header.FileAngle = c.angle;
    TStringSink out;
    WriteFileAngle(out, file);
    EXPECT_EQ(out.Text, c.line) << c.angle;
  }
}

// The "$" zone and "&" datum lines appear only once the file has a link station. With UtmZone 0
// both lines go, not just the zone. Stations follow the name after a comma, each on its own line
// with one leading space, and the last one ends with ";".
TEST(ProjectWriter, ZoneLinesNeedALinkStation) {
  TCaveFile file;
  file.Header.FileName = "A.dat";
  file.Header.UtmZone = 12;
  file.Header.Datum = "NAD27";
  file.Header.FileAngle = -1000;
  EXPECT_EQ(Entry(file), "\r\n/\r\n#A.dat;\r\n");
  file.Links.Add(Link("P1"));
  EXPECT_EQ(Entry(file), "\r\n/\r\n$12;\r\n&NAD27;\r\n#A.dat,\r\n P1;\r\n");
  file.Header.UtmZone = 0;
  EXPECT_EQ(Entry(file), "\r\n/\r\n#A.dat,\r\n P1;\r\n");
}

TEST(ProjectWriter, LinkStationsInMetresOrFeet) {
  TCaveFile file;
  file.Header.FileName = "A.dat";
  file.Header.FileAngle = -1000;
  file.Links.Add(
      Link("P1", true, true, 10 * ProjectFeetPerMetre, 20 * ProjectFeetPerMetre, 3 * ProjectFeetPerMetre));
  file.Links.Add(Link("P2"));
  EXPECT_EQ(Entry(file), "\r\n/\r\n#A.dat,\r\n P1[m,10.000,20.000,3.000],\r\n P2;\r\n");

  TCaveFile feet;
  feet.Header.FileName = "B.dat";
  feet.Header.FileAngle = -1000;
  feet.Links.Add(Link("Q", true, false, 32.8084, -0.0004, 1e6));
  TStringSink out;
  WriteLinkStations(out, feet);
  EXPECT_EQ(out.Text, ",\r\n Q[f,32.808,0.000,1000000.000];\r\n");

  // With the survey foot of the suite settings the same feet are other metres.
  TCaveFile far;
  // 100000 / 0.3048 feet, times 0.304800609601 metres per foot, is about 100000.2 metres. The test
  // sets the global for this one call and restores it before asserting.
  far.Links.Add(Link("R", true, true, 100000 / 0.3048, 0, 0));
  const double saved = ProjectFeetPerMetre;
  ProjectFeetPerMetre = 1 / 0.304800609601;
  TStringSink survey;
  WriteLinkStations(survey, far);
  ProjectFeetPerMetre = saved;
  EXPECT_EQ(survey.Text, ",\r\n R[m,100000.200,0.000,0.000];\r\n");
}

// Both data files are created in their Folder. Only the one with HasFolder set gets the folder
// path written into its "#" line. A data file with no surveys is the single 0x1A byte.
TEST(ProjectWriter, FolderInFrontOfTheName) {
  TTempFolder dir;
  fs::create_directory(dir / "data");
  TDataFilesSwitch dataFiles(true);
  TProjectFile project;
  TCaveFile& named = AddFile(project, "A.dat", "A");
  named.Header.HasFolder = true;
  named.Header.Folder = dir / "data/";
  TCaveFile& bare = AddFile(project, "B.dat", "B");
  bare.Header.Folder = dir / "data/";
  WriteProjectFile(dir / "P.mak", project);
  const std::string mak = ReadFile(dir / "P.mak");
  EXPECT_NE(mak.find("\r\n#" + (dir / "data/A.dat") + ";\r\n"), std::string::npos) << mak;
  EXPECT_NE(mak.find("\r\n#B.dat;\r\n"), std::string::npos) << mak;
  EXPECT_EQ(ReadFile(dir / "data/A.dat"), "\x1A");
  EXPECT_EQ(ReadFile(dir / "data/B.dat"), "\x1A");
}

// WriteProject writes the .mak and every data file into the given folder, and sets each file's
// Folder to it.
TEST(ProjectWriter, WholeProjectMatchesGoldenFiles) {
  TTempFolder dir;
  TDataFilesSwitch dataFiles(true);
  TProjectFile project;
  MakeSampleProject(project);
  WriteProject(dir / "SAMPLE.mak", dir / "", project);
  EXPECT_EQ(project.Files.GetCaveFile(1).Header.Folder, dir / "");  // the folder is kept

  const std::string golden = std::string(BRENLOCK_SOURCE_DIR) + "/tests/writers/data/";
  for (const char* name : {"SAMPLE.mak", "MAIN.dat", "SIDE.dat"}) {
    // BRENLOCK_UPDATE_GOLDEN=1 writes the current output as the new golden files (review the diff).
    if (std::getenv("BRENLOCK_UPDATE_GOLDEN") != nullptr) WriteFile(golden + name, ReadFile(dir / name));
    EXPECT_EQ(ReadFile(dir / name), ReadFile(golden + name)) << name;
  }
  // Exactly three entries means a first save leaves no backup files behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

// Each save moves the previous .mak and .dat to the next free numbered backup: bk1 on the second
// save, bk2 on the third.
TEST(ProjectWriter, SecondSaveKeepsTheFirstAsBackup) {
  TTempFolder dir;
  TDataFilesSwitch dataFiles(true);
  TProjectFile project;
  AddFile(project, "S.dat", "S").Surveys.AddSurvey().Header.SurveyName = "FIRST";
  WriteProject(dir / "P.mak", dir / "", project);
  const std::string firstMak = ReadFile(dir / "P.mak");
  const std::string firstDat = ReadFile(dir / "S.dat");
  project.Files.GetCaveFile(0).Surveys.GetSurvey(0).Header.SurveyName = "SECOND";
  WriteProject(dir / "P.mak", dir / "", project);
  EXPECT_EQ(ReadFile(dir / "P.makbk1"), firstMak);
  EXPECT_EQ(ReadFile(dir / "S.datbk1"), firstDat);
  EXPECT_NE(ReadFile(dir / "S.dat").find("SURVEY NAME: SECOND"), std::string::npos);

  // Without data files only the project file and its backups change.
  WriteDataFiles = false;
  const std::string secondDat = ReadFile(dir / "S.dat");
  WriteProject(dir / "P.mak", dir / "", project);
  EXPECT_TRUE(Exists(dir / "P.makbk2"));
  EXPECT_FALSE(Exists(dir / "S.datbk2"));
  EXPECT_EQ(ReadFile(dir / "S.dat"), secondDat);
}

// The run stops at the first data file it cannot create. The error message starts with "Cannot
// create file" and the quoted path.
TEST(ProjectWriter, FailingDataFileEndsTheRun) {
  TTempFolder dir;
  TDataFilesSwitch dataFiles(true);
  TProjectFile project;
  AddFile(project, "ONE.dat", "ONE").Surveys.AddSurvey().Header.SurveyName = "S1";
  AddFile(project, "TWO.dat", "TWO");
  AddFile(project, "THREE.dat", "THREE");
  fs::create_directory(dir / "TWO.dat");  // no file can be created there
  try {
    WriteProject(dir / "P.mak", dir / "", project);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + (dir / "TWO.dat") + "\"", 0), 0u)
        << e.what();
  }
  // The failed run takes back the files it wrote (this was the first save: none stays), and
  // never got to the third file.
  EXPECT_FALSE(Exists(dir / "P.mak"));
  EXPECT_FALSE(Exists(dir / "ONE.dat"));
  EXPECT_TRUE(fs::is_directory(dir / "TWO.dat"));
  EXPECT_FALSE(Exists(dir / "THREE.dat"));
}

// With P.makbk4 taken and a folder occupying P.makbk5, the backup step fails. The test expects an
// EError and an unchanged P.mak.
TEST(ProjectWriter, BackupFailureLeavesTheProjectFileAlone) {
  TTempFolder dir;
  TDataFilesSwitch dataFiles(false);
  WriteFile(dir / "P.mak", "old project");
  WriteFile(dir / "P.makbk4", "four");
  fs::create_directory(dir / "P.makbk5");
  TProjectFile project;
  EXPECT_THROW(WriteProjectFile(dir / "P.mak", project), EError);
  EXPECT_EQ(ReadFile(dir / "P.mak"), "old project");
  // A project file in a missing folder is an I/O error naming it.
  try {
    WriteProjectFile(dir / "Recon/P.mak", project);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(dir / "Recon/P.mak"), std::string::npos);
  }
}
