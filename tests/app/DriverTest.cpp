/*
 * Drives TMainDriver through TFakeWindow, a window that records each call the driver makes and
 * answers its dialogs and overwrite question with values a test sets beforehand. Each test loads
 * plots from a temporary folder, then reads back what the window was told: title, fields, tree,
 * selection, recent files, progress positions and the order of calls in Log. Shown turns the
 * window and driver state into one text, so comparing it before and after a failed load shows the
 * load changed nothing. Saving into Recon, the check of a load, survey views, totals, find and
 * project paths are checked against the files written and against golden copies of the sample's
 * conversion.
 */
#include "app/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "containers/Errors.h"
#include "plot/PlotArray.h"
#include "plot/PlotReader.h"
#include "survey/ProjectModel.h"
#include "tests/support/TempFolder.h"

using namespace brenlock;
using brenlock::test::ReadFile;
using brenlock::test::TTempFolder;
using brenlock::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Records what the driver asks of its window.
class TFakeWindow : public IMainWindow {
 public:
  void SetTitle(const std::string& title) override { Title = title; }
  void SetFieldText(TDisplayField field, const std::string& text) override { Fields[field] = text; }
  // Records the request and answers with OpenAnswer; leaving it empty acts as a cancelled dialog.
  std::optional<std::string> AskOpenFileName(const TOpenRequest& request) override {
    OpenRequests.push_back(request);
    return OpenAnswer;
  }
  // Records the proposed name and answers with SaveAnswer, where an empty answer cancels the save.
  std::optional<std::string> AskSaveFileName(const std::string& initialName) override {
    SaveProposals.push_back(initialName);
    return SaveAnswer;
  }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  // Builds are counted so a test can show that a failed load did not rebuild the tree. They are
  // also logged, to check the order of tree, clear and select.
  void SetTree(const std::vector<TTreeNode>& nodes) override {
    Tree = nodes;
    ++TreeBuilds;
    Log.push_back("tree");
  }
  void SelectTreeNode(int position) override {
    Selected = position;
    Log.push_back("select " + std::to_string(position));
  }
  void AddRecentFile(const std::string& path) override { Recent.push_back(path); }
  void ShowSurveyView(const TSurveyView&) override {}
  void ClearSurveyView() override {
    ++Clears;
    Log.push_back("clear");
  }
  // Records the path asked about; ConfirmAnswer decides whether the driver may replace it.
  bool ConfirmOverwrite(const std::string& projectPath) override {
    Confirms.push_back(projectPath);
    return ConfirmAnswer;
  }
  void LoadStarted(const std::string& fileName) override { Loads.push_back(fileName); }
  // Each pair holds bytes done and bytes in all, as reported during a read.
  void ShowReadPosition(std::uint64_t done, std::uint64_t total) override {
    Positions.emplace_back(done, total);
  }
  void SaveStarted(const std::string& projectPath) override { Saves.push_back(projectPath); }
  // Recorded only between CheckStarted and ShowCheck, so CheckLog shows whether the window got to
  // work between check positions.
  void ProcessMessages() override {
    if (Checking) CheckLog.push_back("process");
  }
  // The check's hooks, with the driver's check as ShowCheck finds it.
  void CheckStarted() override {
    Log.push_back("check");
    Checking = true;
  }
  void ShowCheckPosition(std::int64_t done, std::int64_t total) override {
    CheckLog.push_back(std::to_string(done) + "/" + std::to_string(total));
  }
  void ShowCheck() override {
    Log.push_back("check shown");
    Checking = false;
    // Reads the driver's check at the moment it is shown, which needs Driver to be set. "none"
    // means no check was available then.
    ShownChecks.push_back(Driver && Driver->LoadCheck() ? CheckSummary(*Driver->LoadCheck()) : "none");
  }

  std::string Title = "Brenlock";
  std::map<TDisplayField, std::string> Fields;
  std::vector<TOpenRequest> OpenRequests;
  std::optional<std::string> OpenAnswer;
  std::vector<std::string> SaveProposals;
  std::optional<std::string> SaveAnswer;
  std::vector<std::string> Messages;
  std::vector<TTreeNode> Tree;
  int TreeBuilds = 0;
  int Selected = -2;  // -2: never selected
  std::vector<std::string> Recent;
  int Clears = 0;
  std::vector<std::string> Confirms;
  bool ConfirmAnswer = true;
  std::vector<std::string> Log;
  std::vector<std::string> Loads, Saves;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> Positions;
  const TMainDriver* Driver = nullptr;  // the driver whose check ShowCheck records
  bool Checking = false;
  std::vector<std::string> CheckLog, ShownChecks;
};

// What the window shows and the driver would save, as text: the title, the fields, the tree, the
// selection, the recent files, the proposed project name and the project's files, surveys and shots.
std::string Shown(const TFakeWindow& window, const TMainDriver& driver) {
  // Fields come out in the map's key order, so the same state always gives the same text.
  std::string text = "title " + window.Title + "\n";
  for (const auto& [field, value] : window.Fields)
    text += "field " + std::to_string(static_cast<int>(field)) + " [" + value + "]\n";
  for (const TTreeNode& node : window.Tree)
    text += "node " + std::to_string(node.Level) + " " + node.Text + "\n";
  text += "selected " + std::to_string(window.Selected) + "\n";
  for (const std::string& path : window.Recent) text += "recent " + path + "\n";
  // The proposed project name is part of the state, so a failed load that changed the remembered
  // plot would show up here.
  text += "proposed " + driver.ProposedProjectName() + "\n";
  const TProjectFile& project = const_cast<TMainDriver&>(driver).Project();
  // Each file's name, and each survey's name, date and shot count, represent the converted
  // project.
  for (std::int32_t i = 0; i < project.Files.Count(); ++i) {
    const TCaveFile& file = project.Files.GetCaveFile(i);
    text += "file " + file.Header.FileName.Str() + "\n";
    for (std::int32_t j = 0; j < file.Surveys.Count(); ++j) {
      const TSurvey& survey = file.Surveys.GetSurvey(j);
      text += "  survey " + survey.Header.SurveyName.Str() + " " + std::to_string(survey.Header.SurveyDate) +
              " " + std::to_string(survey.Shots.Count()) + "\n";
    }
  }
  return text;
}

// Plot file text from lines, with CR LF line ends.
std::string PlotText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The sample plot in the source tree. Tests copy it when its folder matters, for Recon or for the
// proposed name.
std::string SamplePlot() {
  return BRENLOCK_SOURCE_DIR "/samples/cave.plt";
}

std::string Golden(const std::string& name) {
  return ReadFile(fs::path(BRENLOCK_SOURCE_DIR "/tests/app/data/cave") / name);
}

// Plot files that fail to load, each with the message of its failure.
struct TFailingLoad {
  const char* Name;
  std::string Text;  // the file's bytes; no file at all when "<missing>"
  std::string Message;
};

// Built on each call from the sample's bytes, so the cases that extend the sample fail only after
// a full valid plot.
std::vector<TFailingLoad> FailingLoads() {
  std::string sample = ReadFile(SamplePlot());
  sample.pop_back();  // its Ctrl-Z, so that lines can follow
  return {
      // Past the 200th point, so that the counters have moved on when the read fails.
      {"BadNumberAfterManyPoints", sample + "D 1 x 0 SX\r\n", "Invalid numeric input"},
      {"MissingFile", "<missing>", "File not found"},
      {"EmptyFile", "", "no plot data (no section, survey or point records)"},
      {"TextFile", "hello caver,\r\nthe plots follow.\r\n",
       "no plot data (no section, survey or point records)"},
      // The read completes; the conversion fails at the last survey, after the tree was built.
      {"SurveyYearBeyondTheCalendar",
       sample + PlotText({"SLAST", "N LATE D 1 1 12006", "M 0 0 0 SL1", "D 1 0 0 SL2", "X 0 0 0 0 0 0"}),
       "Invalid argument to date encode"},
  };
}

}  // namespace

TEST(Driver, SaveAsBeforeAnyLoadOnlySaysSo) {
  PlotModel().PlotLoaded = false;  // the state of a program that has read nothing yet
  TTempFolder dir;
  TFakeWindow window;
  window.SaveAnswer = dir / "x.mak";
  TMainDriver driver(window);
  // With nothing loaded, the save stops at a message before asking for a name, so no name is
  // proposed and the folder stays empty.
  EXPECT_EQ(driver.SaveAs(), std::nullopt);
  EXPECT_EQ(window.Messages, std::vector<std::string>{"No PLT file loaded."});
  EXPECT_TRUE(window.SaveProposals.empty());
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(Driver, LoadShowsTheFileBuildsTheTreeAndSelectsTheFirstSurvey) {
  TTempFolder dir;
  fs::copy_file(SamplePlot(), dir / "cave.plt");
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "cave.plt");

  // The title and the file field show the bare file name, while recent files and the current
  // folder get the full path and its folder.
  EXPECT_EQ(window.Title, "Brenlock - cave.plt");
  EXPECT_EQ(window.Fields[TDisplayField::FilenameDis], "cave.plt");
  EXPECT_EQ(window.Recent, std::vector<std::string>{dir / "cave.plt"});
  // Position 1 is the first survey, since each section's node comes before its surveys.
  EXPECT_EQ(window.Selected, 1);
  EXPECT_EQ(driver.CurrentFolder(), dir.Path().string());
  // The last progress report is the end of the read: all headers and point records.
  EXPECT_EQ(window.Fields[TDisplayField::SurveyDis], "19");
  EXPECT_EQ(window.Fields[TDisplayField::ShotDis], "301");

  // A section node has level 1, image 0 and survey index -1. Its survey nodes have level 2, image
  // 1 and their index within the section.
  ASSERT_GE(window.Tree.size(), 3u);
  const TTreeNode& section = window.Tree[0];
  EXPECT_EQ(section.Level, 1);
  EXPECT_EQ(section.Text, "ENTRANCE");
  EXPECT_EQ(section.ImageIndex, 0);
  EXPECT_EQ(section.SectionIndex, 0);
  EXPECT_EQ(section.SurveyIndex, -1);
  const TTreeNode& survey = window.Tree[1];
  EXPECT_EQ(survey.Level, 2);
  EXPECT_EQ(survey.Text, "A");
  EXPECT_EQ(survey.ImageIndex, 1);
  EXPECT_EQ(survey.SectionIndex, 0);
  EXPECT_EQ(survey.SurveyIndex, 0);

  // Tree and project meet by position: section i is survey file i, survey j of it is survey j.
  const TProjectFile& project = driver.Project();
  int sections = 0;
  for (const TTreeNode& node : window.Tree) {
    ASSERT_LT(node.SectionIndex, project.Files.Count());
    const TCaveFile& file = project.Files.GetCaveFile(node.SectionIndex);
    if (node.Level == 1) {
      ++sections;
      // A section node's text is its data file's name without ".dat".
      EXPECT_EQ(file.Header.FileName.Str(), node.Text + ".dat");
    } else {
      ASSERT_LT(node.SurveyIndex, file.Surveys.Count());
      EXPECT_EQ(file.Surveys.GetSurvey(node.SurveyIndex).Header.SurveyName.Str(), node.Text);
    }
  }
  // There is one section node per survey file, so every file is reachable from the tree.
  EXPECT_EQ(sections, project.Files.Count());
}

TEST(Driver, TreeIconsFollowTheSurveyKind) {
  TTempFolder dir;
  WriteFile(dir / "k.plt",
            PlotText({"SMAIN", "N S1 D 1 1 2000", "M 0 0 0 SA1", "X 0 0 0 0 0 0", "F V1",
                      "L 0 0 0 SA1 P 0 0 0 0 V 3", "X 0 0 0 0 0 0", "F V2 R 1 9", "X 0 0 0 0 0 0"}));
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "k.plt");
  // One section and three surveys with different headers. With a single section, each survey's
  // index is its tree position minus one, and the images follow the tree positions 0 to 3.
  ASSERT_EQ(window.Tree.size(), 4u);
  const int images[] = {0, 1, 2, 3};
  const char* texts[] = {"MAIN", "S1", "V1", "V2"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(window.Tree[i].ImageIndex, images[i]) << i;
    EXPECT_EQ(window.Tree[i].Text, texts[i]) << i;
    EXPECT_EQ(window.Tree[i].SurveyIndex, static_cast<int>(i) - 1) << i;
  }
}

TEST(Driver, SmallTreesLoadWithoutErrorAndSelectWhatThereIs) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::size_t nodes;
    int selected;
  };
  // Position 1 is selected whenever there are two or more nodes, even when it is a section node,
  // as in "first section empty". With a single node, 0 is selected.
  const Case cases[] = {
      {"one section, no survey", {"SONLY"}, 1, 0},
      {"a survey without section", {"N A D 1 1 2000", "X 0 0 0 0 0 0"}, 2, 1},  // in section "(None)"
      {"first section empty", {"SFIRST", "SSECOND", "N A D 1 1 2000", "X 0 0 0 0 0 0"}, 3, 1},
      {"one survey", {"SMAIN", "N A D 1 1 2000", "X 0 0 0 0 0 0"}, 2, 1},
  };
  for (const Case& c : cases) {
    TTempFolder dir;
    WriteFile(dir / "p.plt", PlotText(c.lines));
    TFakeWindow window;
    TMainDriver driver(window);
    ASSERT_NO_THROW(driver.LoadAndConvert(dir / "p.plt")) << c.name;
    EXPECT_EQ(window.Tree.size(), c.nodes) << c.name;
    EXPECT_EQ(window.Selected, c.selected) << c.name;
    EXPECT_EQ(window.Title, "Brenlock - p.plt") << c.name;
  }
  // With no nodes there is nothing to select.
  EXPECT_EQ(TMainDriver::FirstSelection(0), -1);
}

TEST(Driver, FailedLoadKeepsWhatTheWindowShowed) {
  TTempFolder dir;
  fs::copy_file(SamplePlot(), dir / "cave.plt");
  WriteFile(dir / "bad.plt", PlotText({"SMAIN", "N A D 1 1 2000", "M 0 0 0 SA1", "D 1 x 0 SA2"}));
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "cave.plt");
  const std::vector<TTreeNode> tree = window.Tree;
  const std::int32_t files = driver.Project().Files.Count();

  // The bad plot fails on its fourth line, the D record with "x" in place of a number.
  try {
    driver.LoadAndConvert(dir / "bad.plt");
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Invalid numeric input");
    EXPECT_EQ(PlotErrorLine(e), 4);
  }
  // The tree was built once, for cave.plt. The failed load rebuilt nothing and kept the title,
  // recent files and project.
  EXPECT_EQ(window.TreeBuilds, 1);
  EXPECT_EQ(window.Tree.size(), tree.size());
  EXPECT_EQ(window.Title, "Brenlock - cave.plt");
  EXPECT_EQ(window.Recent.size(), 1u);
  EXPECT_EQ(driver.Project().Files.Count(), files);
  // A file that does not exist fails with the same exception type.
  EXPECT_THROW(driver.LoadAndConvert(dir / "missing.plt"), EInOutError);
}

// --- loading ---------------------------------------------------------------------------------------

TEST(Driver, FailedLoadsKeepThePreviousFileInFull) {
  // Each failing load is tried twice, so any partial state left by the first attempt would show up
  // in the second comparison.
  for (const TFailingLoad& c : FailingLoads()) {
    SCOPED_TRACE(c.Name);
    TTempFolder dir;
    fs::copy_file(SamplePlot(), dir / "cave.plt");
    const std::string bad = dir / (std::string(c.Name) + ".plt");
    if (c.Text != "<missing>") WriteFile(bad, c.Text);
    TFakeWindow window;
    TMainDriver driver(window);
    driver.LoadAndConvert(dir / "cave.plt");
    const std::string before = Shown(window, driver);
    const int treeBuilds = window.TreeBuilds;
    for (int attempt = 1; attempt <= 2; ++attempt) {
      try {
        driver.LoadAndConvert(bad);
        ADD_FAILURE() << "no error";
      } catch (const EError& e) {
        EXPECT_EQ(e.what(), c.Message);
      }
      EXPECT_EQ(Shown(window, driver), before);
      EXPECT_EQ(window.TreeBuilds, treeBuilds);
    }
    // Save As writes the file the window shows.
    window.SaveAnswer = dir / "saved.mak";
    // Save As then writes the file still shown: it proposes cave.mak beside that plot, and every
    // file matches the golden conversion byte for byte.
    ASSERT_EQ(driver.SaveAs(), dir / "Recon/saved.mak");
    EXPECT_EQ(window.SaveProposals, std::vector<std::string>{dir / "cave.mak"});
    EXPECT_EQ(ReadFile(dir / "Recon/saved.mak"), Golden("cave.mak"));
    for (const char* name : {"ENTRANCE.dat", "NORTH_BRANCH.dat", "LOWER_LEVEL.dat"})
      EXPECT_EQ(ReadFile(dir / (std::string("Recon/") + name)), Golden(name)) << name;
  }
}

TEST(Driver, AFailedFirstLoadLeavesTheStartState) {
  for (const TFailingLoad& c : FailingLoads()) {
    SCOPED_TRACE(c.Name);
    TTempFolder dir;
    const std::string bad = dir / (std::string(c.Name) + ".plt");
    if (c.Text != "<missing>") WriteFile(bad, c.Text);
    TFakeWindow window;
    TMainDriver driver(window);
    const std::string before = Shown(window, driver);
    // The failure may come during the read or, for the late survey year, during the conversion.
    // Either way nothing of the load reaches the window or the project.
    EXPECT_THROW(driver.LoadAndConvert(bad), EError);
    EXPECT_EQ(window.Title, "Brenlock");
    EXPECT_EQ(window.TreeBuilds, 0);
    EXPECT_EQ(driver.Project().Files.Count(), 0);
    EXPECT_EQ(window.Fields[TDisplayField::FilenameDis], "");
    EXPECT_EQ(window.Fields[TDisplayField::SurveyDis], "");
    EXPECT_EQ(window.Fields[TDisplayField::ShotDis], "");
    // A project whose conversion failed is never written.
    window.SaveAnswer = dir / "saved.mak";
    // Save As stops at the same message as before any load, and no Recon is made.
    EXPECT_EQ(driver.SaveAs(), std::nullopt);
    EXPECT_EQ(window.Messages, std::vector<std::string>{"No PLT file loaded."});
    EXPECT_FALSE(fs::exists(dir / "Recon"));
  }
}

TEST(Driver, AFileWithoutPlotDataNamesItself) {
  TTempFolder dir;
  // These bytes contain no plot records.
  WriteFile(dir / "picture.plt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  TFakeWindow window;
  TMainDriver driver(window);
  try {
    driver.LoadAndConvert(dir / "picture.plt");
    FAIL() << "no error";
  } catch (const ENoPlotData& e) {
    EXPECT_STREQ(e.what(), "no plot data (no section, survey or point records)");
    // The exception carries the file's full path for the caller to show.
    EXPECT_EQ(e.FileName, dir / "picture.plt");
  }
}

TEST(Driver, EachLoadEmptiesTheSurveyFieldsBeforeItSelects) {
  TTempFolder dir;
  fs::copy_file(SamplePlot(), dir / "cave.plt");
  WriteFile(dir / "sections.plt", PlotText({"SFIRST", "SSECOND"}));
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "cave.plt");
  // A successful load builds the tree, clears the survey view and then selects, in that order. The
  // view is cleared first even when the node selected is a section, as in sections.plt.
  EXPECT_EQ(window.Log, (std::vector<std::string>{"tree", "clear", "select 1"}));
  window.Log.clear();
  driver.LoadAndConvert(dir / "sections.plt");  // position 1 is the second section's node
  EXPECT_EQ(window.Log, (std::vector<std::string>{"tree", "clear", "select 1"}));
  window.Log.clear();
  EXPECT_THROW(driver.LoadAndConvert(dir / "missing.plt"), EError);
  // A load that fails calls none of the three.
  EXPECT_EQ(window.Log, std::vector<std::string>{});
}

// --- saving ----------------------------------------------------------------------------------------

TEST(Driver, SaveAsWritesProjectAndDataFilesIntoRecon) {
  TTempFolder dir;
  fs::create_directory(dir / "plots");
  WriteFile(dir / "plots/Two.PLT",
            PlotText({"SNORTH", "N A D 1 1 2000", "M 0 0 0 SA1", "D 10 0 0 SA2", "X 0 0 0 0 0 0", "SSOUTH",
                      "N B D 1 1 2000", "M 0 0 0 SA1", "D -10 0 0 SB1", "X 0 0 0 0 0 0"}));
  const fs::path workingFolder = fs::current_path();
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "plots/Two.PLT");
  // Loading leaves the working folder as it was, so relative paths elsewhere keep their meaning.
  EXPECT_EQ(fs::current_path(), workingFolder);

  window.SaveAnswer = std::nullopt;  // cancelled: nothing is written
  EXPECT_EQ(driver.SaveAs(), std::nullopt);
  // The proposed name is the plot's name with ".mak", in the plot's folder, even though the plot's
  // extension is in capitals.
  EXPECT_EQ(window.SaveProposals, std::vector<std::string>{dir / "plots/Two.mak"});
  EXPECT_FALSE(fs::exists(dir / "plots/Recon"));

  window.SaveAnswer = dir / "plots/Two.mak";
  // SaveAs returns the project's path inside Recon next to the chosen name. The data files go
  // there too, not beside the chosen name and not into the working folder.
  EXPECT_EQ(driver.SaveAs(), dir / "plots/Recon/Two.mak");
  EXPECT_TRUE(fs::is_regular_file(dir / "plots/Recon/NORTH.dat"));
  EXPECT_TRUE(fs::is_regular_file(dir / "plots/Recon/SOUTH.dat"));
  EXPECT_FALSE(fs::exists(dir / "plots/NORTH.dat"));
  EXPECT_FALSE(fs::exists(workingFolder / "NORTH.dat"));
  // The project names its data files by their bare names, which resolve beside it.
  EXPECT_EQ(
      ReadFile(dir / "plots/Recon/Two.mak"),
      "@0.000,0.000,0.000,0,0.000;\r\n&;\r\n!ot;\r\n\r\n/NORTH\r\n%0.00;\r\n#NORTH.dat;\r\n\r\n/SOUTH\r\n"
      "%0.00;\r\n#SOUTH.dat;\r\n\x1a");

  // An existing Recon folder is used as it is; the earlier files become backups.
  EXPECT_EQ(driver.SaveAs(), dir / "plots/Recon/Two.mak");
  EXPECT_TRUE(fs::is_regular_file(dir / "plots/Recon/Two.makbk1"));
  EXPECT_TRUE(fs::is_regular_file(dir / "plots/Recon/NORTH.datbk1"));
  EXPECT_TRUE(fs::is_regular_file(dir / "plots/Recon/SOUTH.datbk1"));
}

TEST(Driver, SaveFailsWhenReconCannotBeMade) {
  TTempFolder dir;
  WriteFile(dir / "p.plt", PlotText({"SMAIN", "N A D 1 1 2000", "X 0 0 0 0 0 0"}));
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "p.plt");

  WriteFile(dir / "Recon", "a file where the folder should be");
  try {
    // SaveProjectTo saves to the given name without asking. A plain file named Recon blocks the
    // folder, and the message names it with the system's reason.
    driver.SaveProjectTo(dir / "p.mak");
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create folder \"" + (dir / "Recon") + "\": File exists");
  }
  // Only one level is created: the chosen folder must exist.
  EXPECT_THROW(driver.SaveProjectTo(dir / "no/such/p.mak"), EInOutError);
  // The failed save left none of the missing folders behind.
  EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST(Driver, ShowSurveyFillsFieldsAndGrid) {
  TTempFolder dir;
  std::vector<std::string> lines = {
      "ONorth American 1927",
      "SMAIN",
      "N A1 D 4 7 1998 C  first trip",
      "M 0 0 0 SA1",
      "D 10 0 0 SA2 P 1 2 3 4",                // due north, 10 ft; left, up, down, right
      "D 10 10 0 SA3 P 0.25 0.35 12.34 0.04",  // due east
      "D 10 10 -10 SA4",                       // straight down
      "D 1010 9.302 -10 SA5",                  // 359.96 degrees
      "D 2010 10 -10 SA6",                     // 0.04 degrees
      "X 0 0 0 0 0 0",
      "N LONG D 1 1 2000",
      "M 0 0 0 SL0",
  };
  // Thirty shots give the second survey more rows than the grid's 25.
  for (int i = 1; i <= 30; ++i) lines.push_back("D " + std::to_string(i) + " 0 0 SL" + std::to_string(i));
  lines.push_back("X 0 0 0 0 0 0");
  WriteFile(dir / "grid.plt", PlotText(lines));
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "grid.plt");

  // The indices are the section's and the survey's positions, as in the tree nodes.
  const TSurveyView view = driver.ShowSurvey(0, 0);
  ASSERT_TRUE(view.HasFile);
  ASSERT_TRUE(view.HasSurvey);
  EXPECT_EQ(view.FileName, "MAIN.dat");
  EXPECT_EQ(view.Datum, "North American 1927");
  EXPECT_EQ(view.Zone, "0");
  EXPECT_EQ(view.Name, "A1");
  // The comment keeps the spaces that follow "C" in the record.
  EXPECT_EQ(view.Comment, "  first trip");
  EXPECT_EQ(view.Year, 1998);
  EXPECT_EQ(view.Month, 4);
  EXPECT_EQ(view.Day, 7);
  EXPECT_EQ(view.DateText, "1998-04-07");
  // Five shots keep the grid at 25 rows. In the rows, the plot's left, up, down, right values
  // appear as left, right, up, down: 1, 2, 3, 4 shows as 1.0, 4.0, 2.0, 3.0. The second row's 0.25
  // and 0.35 both show as 0.3. An azimuth of 359.96 shows as "360.0", and 0.04 shows as "0.0".
  EXPECT_EQ(view.RowCount, 25);
  using TRow = std::array<std::string, 10>;
  // clang-format off
  const std::vector<TRow> rows = {
      {"1", "A1", "A2", "10.0 ft", "0.0",   "0.0",   "1.0 ft", "4.0 ft", "2.0 ft", "3.0 ft"},
      {"2", "A2", "A3", "10.0 ft", "90.0",  "0.0",   "0.3 ft", "0.0 ft", "0.3 ft", "12.3 ft"},
      {"3", "A3", "A4", "10.0 ft", "90.0",  "-90.0", "0.0 ft", "0.0 ft", "0.0 ft", "0.0 ft"},
      {"4", "A4", "A5", "1000.0 ft", "360.0", "0.0", "0.0 ft", "0.0 ft", "0.0 ft", "0.0 ft"},
      {"5", "A5", "A6", "1000.0 ft", "0.0", "0.0",   "0.0 ft", "0.0 ft", "0.0 ft", "0.0 ft"},
  };
  // clang-format on
  EXPECT_EQ(view.Rows, rows);

  // The 30 shots all show, and the row count grows to one more than the number of shots.
  const TSurveyView longer = driver.ShowSurvey(0, 1);
  EXPECT_EQ(longer.Rows.size(), 30u);
  EXPECT_EQ(longer.RowCount, 31);
  EXPECT_EQ(longer.Rows[29][0], "30");
  EXPECT_EQ(longer.DateText, "2000-01-01");
}

TEST(Driver, ShowSurveyOfSectionNodesAndIndicesOutOfRange) {
  TTempFolder dir;
  WriteFile(dir / "p.plt", PlotText({"SMAIN", "N A D 1 1 2000", "X 0 0 0 0 0 0"}));
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "p.plt");

  // Survey index -1 means a section node: the file's fields are filled, the survey part and the
  // rows stay empty, and the grid keeps its 25 rows.
  const TSurveyView section = driver.ShowSurvey(0, -1);
  EXPECT_TRUE(section.HasFile);
  EXPECT_FALSE(section.HasSurvey);
  EXPECT_EQ(section.FileName, "MAIN.dat");
  EXPECT_TRUE(section.Rows.empty());
  EXPECT_EQ(section.RowCount, 25);

  // A survey index past the section's surveys still finds the file. A section index out of range,
  // or a negative one, finds neither.
  EXPECT_FALSE(driver.ShowSurvey(0, 1).HasSurvey);
  EXPECT_TRUE(driver.ShowSurvey(0, 1).HasFile);
  EXPECT_FALSE(driver.ShowSurvey(1, 0).HasFile);
  EXPECT_FALSE(driver.ShowSurvey(-1, 0).HasFile);
}

TEST(Driver, OpenPlotFileAsksInThePlotFolder) {
  TTempFolder dir;
  WriteFile(dir / "p.plt", PlotText({"SMAIN"}));
  TFakeWindow window;
  TMainDriver driver(window);
  // OpenAnswer is empty, so the dialog counts as cancelled and nothing loads.
  driver.OpenPlotFile();  // cancelled
  ASSERT_EQ(window.OpenRequests.size(), 1u);
  EXPECT_EQ(window.OpenRequests[0].Title, "Open Plot File");
  EXPECT_EQ(window.OpenRequests[0].Filter, "Quarvel Plot Files|*.plt;*.plf|All Files|*.*");
  EXPECT_EQ(window.OpenRequests[0].InitialName, "*.PLT;*.PLF");
  // Before any load the dialog starts in the working folder. After a load it starts in that plot's
  // folder.
  EXPECT_EQ(window.OpenRequests[0].InitialFolder, fs::current_path().string());
  EXPECT_EQ(window.TreeBuilds, 0);

  window.OpenAnswer = dir / "p.plt";
  driver.OpenPlotFile();
  EXPECT_EQ(window.TreeBuilds, 1);
  EXPECT_EQ(window.Title, "Brenlock - p.plt");
  driver.OpenPlotFile();
  EXPECT_EQ(window.OpenRequests.back().InitialFolder, dir.Path().string());
}

TEST(Driver, ProjectPathIsInReconUnlessTheChosenFolderIsRecon) {
  const struct {
    std::string Chosen, Project;
  } cases[] = {
      {"/caves/cave.mak", "/caves/Recon/cave.mak"},
      {"/caves/Recon/cave.mak", "/caves/Recon/cave.mak"},
      {"/caves/rECON/cave.mak", "/caves/rECON/cave.mak"},
      {"/caves/Recon/x/cave.mak", "/caves/Recon/x/Recon/cave.mak"},
      {"/caves/Recon2/cave.mak", "/caves/Recon2/Recon/cave.mak"},
      {"/caves/Recon/./cave.mak", "/caves/Recon/./cave.mak"},
      {"out/cave.mak", "out/Recon/cave.mak"},
  };
  // With '/' for the system's separator, which Windows puts between the folder and "Recon".
  auto projectPath = [](const std::string& chosen) {
    std::string path = TMainDriver::ProjectPathFor(chosen);
    if (fs::path::preferred_separator != '/') std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  };
  // The last folder of the chosen path counts as Recon in any case of letters. A deeper folder, or
  // a name like "Recon2", gets its own Recon, and a relative path stays relative.
  for (const auto& c : cases) EXPECT_EQ(projectPath(c.Chosen), c.Project) << c.Chosen;

  // A bare name is in the working folder, which may itself be "Recon".
  TTempFolder dir;
  fs::create_directories(dir / "Recon");
  const fs::path working = fs::current_path();
  // The working folder is set back before any expectation is checked, so a failure cannot leave it
  // changed for later tests.
  fs::current_path(dir.Path());
  const std::string outside = projectPath("cave.mak");
  fs::current_path(dir / "Recon");
  const std::string inside = projectPath("cave.mak");
  fs::current_path(working);
  // Outside Recon a bare name gets "Recon/" in front. Inside, the working folder itself is Recon,
  // and the path becomes "./cave.mak".
  EXPECT_EQ(outside, "Recon/cave.mak");
  EXPECT_EQ(inside, "./cave.mak");
}

TEST(Driver, SaveAsAsksAboutTheProjectFileItReallyReplaces) {
  TTempFolder dir;
  fs::create_directory(dir / "plots");
  WriteFile(dir / "plots/Two.PLT",
            PlotText({"SNORTH", "N A D 1 1 2000", "M 0 0 0 SA1", "D 10 0 0 SA2", "X 0 0 0 0 0 0"}));
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "plots/Two.PLT");

  // The chosen name exists, the project file in Recon does not: no question.
  WriteFile(dir / "plots/Two.mak", "not ours");
  window.SaveAnswer = dir / "plots/Two.mak";
  // Only the project file the save would replace counts. The file at the chosen name is left
  // untouched and no question is asked.
  EXPECT_EQ(driver.SaveAs(), dir / "plots/Recon/Two.mak");
  EXPECT_EQ(window.Confirms, std::vector<std::string>{});
  EXPECT_EQ(ReadFile(dir / "plots/Two.mak"), "not ours");
  const std::string written = ReadFile(dir / "plots/Recon/Two.mak");

  // The project file in Recon exists: the question names it; "no" writes nothing.
  window.ConfirmAnswer = false;
  EXPECT_EQ(driver.SaveAs(), std::nullopt);
  // A refusal returns no path and writes nothing, not even backups.
  EXPECT_EQ(window.Confirms, std::vector<std::string>{dir / "plots/Recon/Two.mak"});
  EXPECT_FALSE(fs::exists(dir / "plots/Recon/Two.makbk1"));
  EXPECT_FALSE(fs::exists(dir / "plots/Recon/NORTH.datbk1"));

  // Choosing that very file in Recon asks about it and replaces it, without another Recon.
  window.ConfirmAnswer = true;
  for (const char* folder : {"Recon", "recon"}) {
    SCOPED_TRACE(folder);
    // Recon is renamed to each spelling and back after each round, so both spellings are tested
    // against the same files.
    fs::rename(dir / "plots/Recon", dir / (std::string("plots/") + folder));
    window.Confirms.clear();
    window.SaveAnswer = dir / (std::string("plots/") + folder + "/Two.mak");
    // Choosing the file inside Recon asks about that very path. The save rewrites it with the same
    // bytes, keeps the old file as a backup and makes no nested Recon.
    EXPECT_EQ(driver.SaveAs(), *window.SaveAnswer);
    EXPECT_EQ(window.Confirms, std::vector<std::string>{*window.SaveAnswer});
    EXPECT_EQ(ReadFile(*window.SaveAnswer), written);
    EXPECT_EQ(ReadFile(dir / (std::string("plots/") + folder + "/Two.makbk1")), written);
    EXPECT_FALSE(fs::exists(dir / (std::string("plots/") + folder + "/Recon")));
    fs::rename(dir / (std::string("plots/") + folder), dir / "plots/Recon");
  }
}

TEST(Driver, SaveAsRefusesAProjectNamedLikeADataFile) {
  TTempFolder dir;
  WriteFile(dir / "p.plt", PlotText({"SMAIN", "N A D 1 1 2000", "M 0 0 0 SA1", "D 1 0 0 SA2", "X 0 0 0 0 0 0",
                                     "S SIDE WAY", "N B D 1 1 2000", "X 0 0 0 0 0 0"}));
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "p.plt");
  const struct {
    std::string Name, Section;
  } cases[] = {{"MAIN.dat", "MAIN"}, {"main.DAT", "MAIN"}, {" side way.dat", " SIDE WAY"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The section name keeps its leading space in the message, while the match with the file name
    // ignores case.
    const std::string message = "The project file " + c.Name +
                                " would be overwritten by the data file of section " + c.Section +
                                "; choose another name.";
    window.SaveAnswer = dir / c.Name;
    try {
      driver.SaveAs();
      ADD_FAILURE() << "no error";
    } catch (const EError& e) {
      EXPECT_EQ(e.what(), message);
    }
    try {
      driver.SaveProjectTo(dir / c.Name);
      ADD_FAILURE() << "no error";
    } catch (const EError& e) {
      EXPECT_EQ(e.what(), message);
    }
    // The name is refused before any overwrite question and before Recon is made, by SaveAs and
    // SaveProjectTo alike.
    EXPECT_EQ(window.Confirms, std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir / "Recon"));
  }
}

// --- the check of a load ---------------------------------------------------------------------------

// The README's check line of the sample.
constexpr const char* SampleCheckLine =
    "Check: 247 stations rebuilt from the shots; worst 0.027 ft, mean 0.012 ft; all within rounding; 15 plot "
    "stations in no shot";

// Two sections. SIDE's survey B gives A1 a second position, from which the shot to B2 starts: B2 is
// rebuilt from A1's first position, 70.711 ft from where the plot has it.
std::string TwicePlot() {
  // A1 is plotted at (0,0,0) and again at (50,50,0), 50√2 ≈ 70.711 ft apart. B2 is rebuilt from
  // A1's first position, so it lands that same distance from its plotted point. A3 is plotted
  // twice at the same point.
  return PlotText({"SMAIN", "N A D 1 1 2000", "M 0 0 0 SA1", "D 0 10 0 SA2", "D 10 10 0 SA3", "X 0 0 0 0 0 0",
                   "SSIDE", "N B D 1 1 2000", "M 10 10 0 SA3", "D 20 10 0 SB1", "M 50 50 0 SA1",
                   "D 50 60 0 SB2", "X 0 0 0 0 0 0"});
}
// Five stations are rebuilt: A1, A2, A3, B1 and B2. Only B2 is off, so the mean is 70.711 / 5 =
// 14.142 ft. A3 is not named, because its two records agree.
constexpr const char* TwiceCheckLine =
    "Check: 5 stations rebuilt from the shots; worst 70.711 ft at B2, mean 14.142 ft; 1 off; 1 name at two "
    "positions: A1";

TEST(Driver, LoadsAreCheckedOnlyWhenAsked) {
  TTempFolder dir;
  fs::copy_file(SamplePlot(), dir / "cave.plt");
  TFakeWindow window;
  TMainDriver driver(window);
  window.Driver = &driver;
  driver.LoadAndConvert(dir / "cave.plt");
  EXPECT_EQ(window.Log, (std::vector<std::string>{"tree", "clear", "select 1"}));
  // Checks are off by default: none runs and nothing is kept.
  EXPECT_EQ(driver.LoadCheck(), nullptr);
  EXPECT_TRUE(driver.CheckEntries().empty());

  // Once the new file is shown, the check runs, and the window is told when it has ended.
  driver.SetCheckLoads(true);
  window.Log.clear();
  driver.LoadAndConvert(dir / "cave.plt");
  // The check runs after the selection, between CheckStarted and ShowCheck, and ShowCheck already
  // finds the finished check on the driver.
  EXPECT_EQ(window.Log, (std::vector<std::string>{"tree", "clear", "select 1", "check", "check shown"}));
  EXPECT_EQ(window.ShownChecks, std::vector<std::string>{SampleCheckLine});
  ASSERT_NE(driver.LoadCheck(), nullptr);
  EXPECT_EQ(driver.LoadCheckFailure(), "");
  EXPECT_TRUE(driver.CheckEntries().empty());  // the 15 unreached stations are not listed
  EXPECT_EQ(driver.LoadCheck()->UnreachedCount, 15);
}

TEST(Driver, TheCheckStaysWithTheFileShown) {
  TTempFolder dir;
  fs::copy_file(SamplePlot(), dir / "cave.plt");
  WriteFile(dir / "twice.plt", TwicePlot());
  // For each plot loaded first, every kind of failing load is tried after it.
  for (const char* shown : {"cave.plt", "twice.plt"}) {
    const std::string line = std::string(shown) == "cave.plt" ? SampleCheckLine : TwiceCheckLine;
    for (const TFailingLoad& c : FailingLoads()) {
      SCOPED_TRACE(std::string(shown) + ", then " + c.Name);
      const std::string bad = dir / (std::string(c.Name) + ".plt");
      // Removes the file left by the previous round, so the missing-file case really has no file.
      fs::remove(bad);
      if (c.Text != "<missing>") WriteFile(bad, c.Text);
      TFakeWindow window;
      TMainDriver driver(window);
      window.Driver = &driver;
      driver.SetCheckLoads(true);
      driver.LoadAndConvert(dir / shown);
      const std::size_t entries = driver.CheckEntries().size();
      window.Log.clear();
      EXPECT_THROW(driver.LoadAndConvert(bad), EError);
      // The failed load touched neither the check nor the window's view of it.
      EXPECT_EQ(window.Log, std::vector<std::string>{});
      ASSERT_NE(driver.LoadCheck(), nullptr);
      EXPECT_EQ(CheckSummary(*driver.LoadCheck()), line);
      EXPECT_EQ(driver.CheckEntries().size(), entries);
    }
  }
}

TEST(Driver, CheckEntriesNameWhereToLookForTheirStations) {
  TTempFolder dir;
  WriteFile(dir / "twice.plt", TwicePlot());
  TFakeWindow window;
  TMainDriver driver(window);
  driver.SetCheckLoads(true);
  driver.LoadAndConvert(dir / "twice.plt");
  const std::vector<TCheckEntry> entries = driver.CheckEntries();
  ASSERT_EQ(entries.size(), 2u);
  // A1 at its second position, 50 ft east and north of the first: the survey that gives it.
  EXPECT_EQ(entries[0].Station, "A1");
  EXPECT_EQ(entries[0].Status, TCheckStatus::Duplicate);
  // The indices and names point at SIDE's survey B, which gives A1 its second position, not at
  // MAIN, where A1 was first placed.
  EXPECT_EQ(entries[0].SectionIndex, 1);
  EXPECT_EQ(entries[0].SurveyIndex, 0);
  EXPECT_EQ(entries[0].Section, "SIDE");
  EXPECT_EQ(entries[0].Survey, "B");
  EXPECT_TRUE(entries[0].Rebuilt);
  EXPECT_NEAR(entries[0].Deviation, 50 * std::sqrt(2.0), 1e-9);
  // B2: off, in the survey of the shot that placed it.
  EXPECT_EQ(entries[1].Station, "B2");
  EXPECT_EQ(entries[1].Status, TCheckStatus::Off);
  EXPECT_EQ(entries[1].Section, "SIDE");
  EXPECT_EQ(entries[1].Survey, "B");
  EXPECT_TRUE(entries[1].Rebuilt);
  EXPECT_NEAR(entries[1].Deviation, 50 * std::sqrt(2.0), 0.01);
  // The bound grows with the shot's length: 0.005 + 10 × 0.01 × π/180 ≈ 0.00675 for B2's 10 ft
  // shot.
  EXPECT_NEAR(entries[1].Bound, 0.005 + 10 * 0.01 * 3.14159265358979 / 180, 1e-9);

  // The first shot of a survey with the station at either end, by its whole name.
  struct TCase {
    std::int32_t File, Survey;
    const char* Station;
    std::int32_t Shot;
  };
  // In SIDE's survey B, shot 0 joins A3 to B1 and shot 1 joins A1 to B2. In MAIN, shot 0 ends at
  // A2 and shot 1 at A3. "A" and "B" match no station, since only whole names count, and any index
  // out of range gives -1.
  const TCase cases[] = {{1, 0, "A1", 1},  {1, 0, "B2", 1},  {1, 0, "A3", 0},   {1, 0, "B1", 0},
                         {0, 0, "A2", 0},  {0, 0, "A3", 1},  {1, 0, "A", -1},   {1, 0, "B", -1},
                         {1, 1, "A1", -1}, {2, 0, "A1", -1}, {-1, 0, "A1", -1}, {1, -1, "A1", -1}};
  for (const TCase& c : cases)
    EXPECT_EQ(driver.FirstShotWith(c.File, c.Survey, c.Station), c.Shot)
        << c.File << "/" << c.Survey << " " << c.Station;
}

TEST(Driver, ALongCheckShowsItsProgressAndLetsTheWindowWork) {
  TTempFolder dir;
  std::vector<std::string> lines{"SMAIN", "N A D 1 1 2000", "M 0 0 0 SA0"};
  // 30000 shots make the check long enough to report its position several times.
  for (int i = 1; i <= 30000; ++i) lines.push_back("D " + std::to_string(i) + " 0 0 SA" + std::to_string(i));
  lines.push_back("X 0 0 0 0 0 0");
  WriteFile(dir / "long.plt", PlotText(lines));
  TFakeWindow window;
  TMainDriver driver(window);
  window.Driver = &driver;
  driver.SetCheckLoads(true);
  driver.LoadAndConvert(dir / "long.plt");
  // Positions rising to the end, the window's messages processed after each but the last.
  ASSERT_GE(window.CheckLog.size(), 3u);
  std::int64_t before = -1, total = -1;
  for (std::size_t i = 0; i < window.CheckLog.size(); ++i) {
    const std::string& entry = window.CheckLog[i];
    const bool last = i + 1 == window.CheckLog.size();
    // Odd entries are the window's processing and even ones are positions. Each position is larger
    // than the one before and carries the same total.
    if (i % 2 == 1) {
      EXPECT_EQ(entry, "process") << i;
      continue;
    }
    const std::size_t slash = entry.find('/');
    ASSERT_NE(slash, std::string::npos) << entry;
    const std::int64_t done = std::stoll(entry.substr(0, slash));
    if (total < 0) total = std::stoll(entry.substr(slash + 1));
    EXPECT_EQ(std::stoll(entry.substr(slash + 1)), total);
    EXPECT_GT(done, before);
    // Only the last position reaches the total, and no processing follows it.
    EXPECT_EQ(done == total, last) << entry;
    before = done;
  }
  EXPECT_EQ(window.ShownChecks.size(), 1u);
}

// --- status: how far a load is, totals of tree nodes, find ----------------------------------------

TEST(Driver, LoadsTellTheWindowTheirFileAndTheBytesRead) {
  TTempFolder dir;
  fs::copy_file(SamplePlot(), dir / "cave.plt");
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "cave.plt");
  EXPECT_EQ(window.Loads, std::vector<std::string>{dir / "cave.plt"});
  // One position at each progress point (301 points, 19 headers: 200, 10 and the end), up to all
  // of the plot text: the file without its final Ctrl-Z.
  ASSERT_EQ(window.Positions.size(), 3u);
  const auto size = static_cast<std::uint64_t>(fs::file_size(dir / "cave.plt")) - 1;
  EXPECT_LT(window.Positions[0].first, window.Positions[1].first);
  EXPECT_EQ(window.Positions.back(), std::make_pair(size, size));
  // Every report carries the same total.
  for (const auto& [done, total] : window.Positions) EXPECT_EQ(total, size);

  // A failed load has started too.
  EXPECT_THROW(driver.LoadAndConvert(dir / "missing.plt"), EError);
  // The window is told about the load even when the file then fails to open.
  EXPECT_EQ(window.Loads.back(), dir / "missing.plt");
}

TEST(Driver, TotalsOfTheProjectASectionAndASurvey) {
  TTempFolder dir;
  WriteFile(
      dir / "t.plt",
      PlotText({"SMAIN", "N A D 1 1 2000", "M 0 0 0 SA0", "D 10 0 0 SA1", "D 10 5 0 SA2", "X 0 0 0 0 0 0",
                "N B D 1 1 2000", "M 0 0 0 SB0", "D 3 4 0 SB1", "X 0 0 0 0 0 0", "SSIDE", "N C D 1 1 2000",
                "M 0 0 0 SC0", "D 0 0 2.5 SC1", "X 0 0 0 0 0 0", "N EMPTY D 1 1 2000", "X 0 0 0 0 0 0"}));
  TFakeWindow window;
  TMainDriver driver(window);
  // Before any load, the totals are all zero.
  EXPECT_EQ(driver.Totals().Sections, 0);
  driver.LoadAndConvert(dir / "t.plt");
  // MAIN's survey A has shots of 10 and 5 ft, and survey B one of 5 ft, so MAIN has 3 shots and 20
  // ft. SIDE's survey C has one shot of 2.5 ft. EMPTY has no shots but still counts as a survey,
  // so the project has 2 sections, 4 surveys, 4 shots and 22.5 ft. A survey node counts itself, a
  // section node counts itself and its surveys, and an index out of range gives zeros.
  struct TCase {
    const char* Name;
    TTotals Totals;
    TTotals Expected;
  };
  // clang-format off
  const TCase cases[] = {
      {"project",         driver.Totals(),           {2, 4, 4, 22.5}},
      {"section MAIN",    driver.NodeTotals(0, -1),  {1, 2, 3, 20}},
      {"section SIDE",    driver.NodeTotals(1, -1),  {1, 2, 1, 2.5}},
      {"survey A",        driver.NodeTotals(0, 0),   {0, 1, 2, 15}},
      {"survey B",        driver.NodeTotals(0, 1),   {0, 1, 1, 5}},
      {"survey EMPTY",    driver.NodeTotals(1, 1),   {0, 1, 0, 0}},
      {"no such survey",  driver.NodeTotals(0, 2),   {0, 0, 0, 0}},
      {"no such section", driver.NodeTotals(2, -1),  {0, 0, 0, 0}},
      {"negative",        driver.NodeTotals(-1, 0),  {0, 0, 0, 0}},
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Totals.Sections, c.Expected.Sections);
    EXPECT_EQ(c.Totals.Surveys, c.Expected.Surveys);
    EXPECT_EQ(c.Totals.Shots, c.Expected.Shots);
    EXPECT_NEAR(c.Totals.Length, c.Expected.Length, 1e-9);
  }
}

TEST(Driver, FindSurveyByNameOrStationInTreeOrder) {
  TTempFolder dir;
  WriteFile(dir / "f.plt", PlotText({"SMAIN", "N ALPHA D 1 1 2000", "M 0 0 0 SA0", "D 1 0 0 SA1",
                                     "X 0 0 0 0 0 0", "N BATS D 1 1 2000", "M 0 0 0 SA1", "D 1 0 0 SB1",
                                     "D 2 0 0 SLOWER.LEVEL.Q3", "X 0 0 0 0 0 0", "SSIDE", "N C D 1 1 2000",
                                     "M 0 0 0 Sq3x", "D 1 0 0 SC1", "X 0 0 0 0 0 0", "SEMPTY"}));
  TFakeWindow window;
  TMainDriver driver(window);
  EXPECT_EQ(driver.FindSurvey("a", -1, -1), std::nullopt);  // nothing loaded
  driver.LoadAndConvert(dir / "f.plt");
  // The search ignores case and matches part of a survey's name or of a station's name. It starts
  // at the survey after the given node, wraps to the top and checks the given node last. A station
  // match also gives the first shot holding the station, and a name match gives -1. "q3" is found
  // in BATS's second shot, whose station is LOWER.LEVEL.Q3.
  struct TCase {
    const char* Text;
    std::int32_t File, Survey;                       // the node the search starts behind
    std::int32_t FoundFile, FoundSurvey, FoundShot;  // -2: nothing found
  };
  // clang-format off
  const TCase cases[] = {
      {"alpha", -1, -1,   0, 0, -1},  // a name, letters in any case
      {"Alp",   -1, -1,   0, 0, -1},  // a part of it
      {"q3",    -1, -1,   0, 1,  1},  // a station: the survey and the first shot that has it
      {"Q3",     0,  1,   1, 0,  0},  // the next match behind BATS is C (its from-station q3x)
      {"q3",     1,  0,   0, 1,  1},  // behind the last survey the search starts again at the top
      {"ts",     0, -1,   0, 1, -1},  // from a section node its first survey is searched first
      {"c1",     1,  0,   1, 0,  0},  // the node itself comes last
      {"a1",    -1, -1,   0, 0,  0},  // ALPHA's stations come before BATS, which has A1 too
      {"a1",     0,  0,   0, 1,  0},
      {"",      -1, -1,  -2, 0,  0},
      {"zzz",   -1, -1,  -2, 0,  0},
      {"b",      7,  3,   0, 1, -1},  // a node beyond the tree searches from the top
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " behind " + std::to_string(c.File) + "/" + std::to_string(c.Survey));
    const std::optional<TFoundSurvey> found = driver.FindSurvey(c.Text, c.File, c.Survey);
    if (c.FoundFile == -2) {
      EXPECT_EQ(found.has_value(), false);
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->FileIndex, c.FoundFile);
    EXPECT_EQ(found->SurveyIndex, c.FoundSurvey);
    EXPECT_EQ(found->ShotIndex, c.FoundShot);
  }
}

TEST(Driver, SaveTellsTheWindowItsProjectFileBeforeItFails) {
  TTempFolder dir;
  WriteFile(dir / "p.plt",
            PlotText({"SMAIN", "N A D 1 1 2000", "M 0 0 0 SA1", "D 1 0 0 SA2", "X 0 0 0 0 0 0"}));
  TFakeWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(dir / "p.plt");
  window.SaveAnswer = dir / "MAIN.dat";  // refused: the name of a data file
  EXPECT_THROW(driver.SaveAs(), EError);
  window.SaveAnswer = dir / "cave.mak";
  EXPECT_EQ(driver.SaveAs(), dir / "Recon/cave.mak");
  // The window is told the project path before a data-file name is refused, so the first entry is
  // the refused Recon/MAIN.dat and the second is the save that succeeds.
  EXPECT_EQ(window.Saves, (std::vector<std::string>{dir / "Recon/MAIN.dat", dir / "Recon/cave.mak"}));
}
