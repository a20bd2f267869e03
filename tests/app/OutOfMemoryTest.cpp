// Running out of memory: the reader stops where the memory ran out, warns, keeps the records it
// had and lets the load go on; the conversion and the save, short of memory, end with "Out of
// memory" and leave the earlier files in place. Memory runs out through the record arrays' limit
// and, for the save, through a failing allocation of this test program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/Driver.h"
#include "check/ConversionCheck.h"
#include "containers/Errors.h"
#include "containers/HugeArry.h"
#include "plot/PlotArray.h"
#include "plot/PlotReader.h"
#include "survey/PlotConversion.h"
#include "survey/ProjectModel.h"
#include "tests/app/ConverterFixture.h"
#include "tests/support/TempFolder.h"

using namespace brenlock;
using brenlock::test::ReadFile;
using brenlock::test::TTempFolder;
using brenlock::test::WriteFile;
namespace fs = std::filesystem;

// --- a failing allocation --------------------------------------------------------------------------
// While armed, the allocation numbered FailAt (from 0) throws std::bad_alloc once; the others go
// through. Every other allocation of the program passes straight to malloc and free.

namespace {
long FailAt = -1;  // -1: not armed
long Allocations = 0;

void* Allocate(std::size_t size) {
  if (FailAt >= 0 && Allocations++ == FailAt) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// Arms the failing allocation for its lifetime; Count() tells how many allocations it saw.
class TFailingAllocation {
 public:
  explicit TFailingAllocation(long failAt) {
    Allocations = 0;
    FailAt = failAt;
  }
  ~TFailingAllocation() { FailAt = -1; }
  TFailingAllocation(const TFailingAllocation&) = delete;
  TFailingAllocation& operator=(const TFailingAllocation&) = delete;
  static long Count() { return Allocations; }
};

// The record arrays may hold `bytes` more than they hold now, for the object's lifetime.
class TArrayBudget {
 public:
  explicit TArrayBudget(std::size_t bytes) {
    THugeArray::SetAllocationLimit(THugeArray::LiveBytes() + bytes);
  }
  ~TArrayBudget() { Lift(); }
  TArrayBudget(const TArrayBudget&) = delete;
  TArrayBudget& operator=(const TArrayBudget&) = delete;
  static void Lift() { THugeArray::SetAllocationLimit(0); }
};

class TWindow : public IMainWindow {
 public:
  void SetTitle(const std::string& title) override { Title = title; }
  void SetFieldText(TDisplayField, const std::string&) override {}
  std::optional<std::string> AskOpenFileName(const TOpenRequest&) override { return std::nullopt; }
  std::optional<std::string> AskSaveFileName(const std::string&) override { return std::nullopt; }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void SetTree(const std::vector<TTreeNode>& nodes) override {
    Tree = nodes;
    TreeSizes.push_back(nodes.size());
  }
  void SelectTreeNode(int) override {}
  void AddRecentFile(const std::string&) override {}
  void ShowSurveyView(const TSurveyView&) override {}
  void ShowWarning(const std::string& text) override {
    Warnings.push_back(text);
    // The user closes other programs before pressing OK.
    if (FreeMemoryOnWarning) TArrayBudget::Lift();
  }

  void CheckStarted() override { ++ChecksStarted; }
  void ShowCheck() override { ++ChecksShown; }

  bool FreeMemoryOnWarning = true;
  int ChecksStarted = 0, ChecksShown = 0;
  std::string Title;
  std::vector<std::string> Messages, Warnings;
  std::vector<TTreeNode> Tree;
  std::vector<std::size_t> TreeSizes;
};

// A plot of 4 sections of 30 surveys of 100 draws each, with LF line ends.
std::string LargePlot() {
  std::string text = "Z -1 1 -1 1 -1 1\n";
  int station = 0;
  for (int s = 0; s < 4; ++s) {
    text += "SSECTION" + std::to_string(s) + "\n";
    for (int v = 0; v < 30; ++v) {
      text += "N S" + std::to_string(s) + "_" + std::to_string(v) + " D 3 4 2001 C survey\n";
      text += "M 0 0 0 SP" + std::to_string(station) + " P 1 1 1 1 I 0\n";
      for (int d = 0; d < 100; ++d) {
        ++station;
        text += "D " + std::to_string(station) + " " + std::to_string(d) + " 1 SP" + std::to_string(station) +
                " P 1 2 3 4 I 0 F \"c\"\n";
      }
      text += "X 0 1 0 1 0 1\n";
    }
  }
  return text;
}

struct TPointKey {
  double X, Y;
  std::string Station;
  bool operator==(const TPointKey&) const = default;
};

std::vector<TPointKey> Points() {
  std::vector<TPointKey> keys;
  const TPlotArray& points = *PlotModel().PlotPoints;
  for (std::int32_t i = 0; i < points.Count(); ++i)
    keys.push_back(
        {points.At(i).Position.X, points.At(i).Position.Y, std::string(points.At(i).Station.View())});
  return keys;
}

class OutOfMemory : public brenlock::test::TConverterTest {
 protected:
  void SetUp() override {
    TConverterTest::SetUp();
    WriteFile(Dir / "small.plt", "SMALL\r\nN A\r\nM 0 0 0 SA1\r\nD 1 0 0 SA2\r\nX 0 0 0 0 0 0\r\n");
    WriteFile(Dir / "big.plt", LargePlot());
  }
  void TearDown() override {
    TArrayBudget::Lift();
    TConverterTest::TearDown();
  }
};

}  // namespace

TEST_F(OutOfMemory, ReaderKeepsWhatItReadAtSeveralPointsAndTheLoadGoesOn) {
  TWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(Dir / "big.plt");
  const std::vector<TPointKey> whole = Points();
  ASSERT_EQ(whole.size(), 4u * 30 * 101);

  std::int32_t previous = 0;
  for (std::size_t budget : {48u << 10, 160u << 10, 512u << 10, 1280u << 10}) {
    SCOPED_TRACE("budget " + std::to_string(budget));
    driver.LoadAndConvert(Dir / "small.plt");  // the arrays back at their first sizes
    window = TWindow();
    {
      TArrayBudget limit(budget);
      driver.LoadAndConvert(Dir / "big.plt");
    }
    ASSERT_EQ(window.Warnings, std::vector<std::string>{std::string(OutOfMemoryMessage)});
    // The records read before memory ran out, whole and as a complete read gives them.
    const std::vector<TPointKey> partial = Points();
    EXPECT_GT(partial.size(), static_cast<std::size_t>(previous));
    EXPECT_LT(partial.size(), whole.size());
    EXPECT_TRUE(std::equal(partial.begin(), partial.end(), whole.begin()));
    previous = static_cast<std::int32_t>(partial.size());
    // The load went on: tree, project and title as after a complete read.
    const TPlotModel& model = PlotModel();
    EXPECT_TRUE(model.PlotLoaded);
    EXPECT_EQ(window.Title, "Brenlock - big.plt");
    ASSERT_GT(model.Sections->Count(), 0);
    EXPECT_EQ(window.Tree.front().Text, "SECTION0");
    EXPECT_EQ(driver.Project().Files.Count(), model.Sections->Count());
    EXPECT_EQ(driver.Project().Files.GetCaveFile(0).Surveys.Count(),
              std::min<std::int32_t>(model.PlotSurveys->Count(), 30));
    // And the partial project saves.
    const std::string written = driver.SaveProjectTo(Dir / "big.mak");
    EXPECT_EQ(ReadFile(written).back(), '\x1a');
  }
}

TEST_F(OutOfMemory, ConversionUnderTheSameLimitFailsWithAMessage) {
  ASSERT_EQ(RunConvert({"-q", Dir / "small.plt"}, std::cout, std::cerr), ExitOk);
  for (std::size_t budget : {48u << 10, 512u << 10}) {
    SCOPED_TRACE("budget " + std::to_string(budget));
    std::ostringstream out, err;
    int exit;
    {
      TArrayBudget limit(budget);
      exit = RunConvert({"-o", Dir / "out/big.mak", Dir / "big.plt"}, out, err);
    }
    EXPECT_EQ(exit, ExitFailed);
    EXPECT_EQ(err.str(),
              "brenlock-convert: warning: Out of Memory - File Partially Loaded\n"
              "Close Applications or Install More Memory\n" +
                  (Dir / "big.plt") + ": Out of memory\n");
    EXPECT_FALSE(fs::exists(Dir / "out"));
  }
  // With the memory back, the same conversion succeeds.
  std::ostringstream out, err;
  EXPECT_EQ(RunConvert({"-q", Dir / "big.plt"}, out, err), ExitOk);
  EXPECT_EQ(err.str(), "");
}

// The save runs out of memory at each of its allocations in turn: every time, it either succeeds
// or ends with "Out of memory" and leaves the earlier files as they were.
TEST_F(OutOfMemory, SaveFailingAtEachAllocationLosesNothing) {
  fs::copy_file(BRENLOCK_SOURCE_DIR "/samples/cave.plt", Dir / "cave.plt");
  TWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(Dir / "cave.plt");
  const char* const outputs[] = {"cave.mak", "ENTRANCE.dat", "NORTH_BRANCH.dat", "LOWER_LEVEL.dat"};
  auto writeEarlier = [&] {
    fs::remove_all(Dir / "Recon");
    fs::create_directory(Dir / "Recon");
    for (const char* name : outputs)
      WriteFile(Dir / (std::string("Recon/") + name), std::string("earlier ") + name);
  };
  auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(Dir / "Recon"))
      files[entry.path().filename().string()] = ReadFile(entry.path()).substr(0, 24);
    return files;
  };

  const std::string chosen = Dir / "cave.mak";
  writeEarlier();
  long total;
  {
    TFailingAllocation counting(std::numeric_limits<long>::max());
    driver.SaveProjectTo(chosen);
    total = TFailingAllocation::Count();
  }
  ASSERT_GT(total, 10);

  std::set<std::string> messages;
  int failures = 0;
  for (long at = 0; at < total; ++at) {
    writeEarlier();
    const auto before = snapshot();
    std::optional<std::string> error;
    {
      TFailingAllocation failing(at);
      try {
        driver.SaveProjectTo(chosen);
      } catch (const EError& e) {
        FailAt = -1;
        error = e.what();
      }
    }
    if (error) {
      ++failures;
      messages.insert(*error);
      EXPECT_EQ(snapshot(), before) << "allocation " << at << ": " << *error;
    } else {
      EXPECT_EQ(ReadFile(Dir / "Recon/cave.makbk1"), "earlier cave.mak") << "allocation " << at;
      EXPECT_EQ(ReadFile(Dir / "Recon/cave.mak").back(), '\x1a') << "allocation " << at;
    }
  }
  EXPECT_GT(failures, 0);
  EXPECT_EQ(messages, std::set<std::string>{"Out of memory"});
}

// Memory already short when the next load begins: emptying the model still works (it only gives
// memory back), so the model is consistent however little of the new file fits.
TEST_F(OutOfMemory, LoadStartingShortOfMemoryEmptiesTheModelFirst) {
  TWindow window;
  TMainDriver driver(window);
  driver.LoadAndConvert(Dir / "big.plt");
  THugeArray::SetAllocationLimit(THugeArray::LiveBytes() / 2);
  driver.LoadAndConvert(Dir / "big.plt");
  ASSERT_EQ(window.Warnings.size(), 1u);
  const TPlotModel& model = PlotModel();
  EXPECT_LT(model.PlotPoints->Count(), 4 * 30 * 101);
  for (std::int32_t i = 0; i < model.PlotSurveys->Count(); ++i)
    EXPECT_LE(model.PlotSurveys->At(i).FirstPoint, model.PlotPoints->Count());
  for (std::int32_t i = 0; i < model.Sections->Count(); ++i)
    EXPECT_LE(model.Sections->At(i).FirstSurvey, model.PlotSurveys->Count());
}

// A load never holds two projects: the new one takes the place of the one shown, once nothing but
// memory can fail. A conversion that then runs out of memory leaves the window showing no file.
TEST_F(OutOfMemory, ALoadHoldsOneProjectAndOneShortOfMemoryShowsNoFile) {
  // The bytes of the big plot's records and of its project.
  std::size_t modelBytes, projectBytes;
  {
    const std::size_t empty = THugeArray::LiveBytes();
    TPlotModel model;
    const TPlotReaderHooks hooks;
    TPlotReader(model, hooks).LoadPlotFile(Dir / "big.plt");
    modelBytes = THugeArray::LiveBytes() - empty;
    const std::size_t read = THugeArray::LiveBytes();
    TProjectFile project;
    ConvertPlotToProject(model, project);
    projectBytes = THugeArray::LiveBytes() - read;
  }
  ASSERT_GT(projectBytes, 100000u);

  {
    SCOPED_TRACE("room for one project");
    TWindow window;
    TMainDriver driver(window);
    driver.LoadAndConvert(Dir / "big.plt");
    window = TWindow();
    TArrayBudget limit(projectBytes / 2);
    driver.LoadAndConvert(Dir / "big.plt");
    EXPECT_EQ(window.Warnings, std::vector<std::string>{});
    EXPECT_EQ(window.TreeSizes, (std::vector<std::size_t>{4 + 4 * 30}));
    EXPECT_EQ(window.Title, "Brenlock - big.plt");
    ASSERT_EQ(driver.Project().Files.Count(), 4);
    EXPECT_EQ(driver.Project().Files.GetCaveFile(3).Surveys.Count(), 30);
    EXPECT_EQ(driver.Project().Files.GetCaveFile(3).Surveys.GetSurvey(29).Shots.Count(), 100);
  }
  {
    SCOPED_TRACE("room for none");
    TWindow window;
    TMainDriver driver(window);
    driver.LoadAndConvert(Dir / "small.plt");
    window = TWindow();
    // The big plot can be read, but not converted.
    THugeArray::SetAllocationLimit(THugeArray::LiveBytes() + modelBytes + projectBytes / 2);
    try {
      driver.LoadAndConvert(Dir / "big.plt");
      ADD_FAILURE() << "no error";
    } catch (const EError& e) {
      EXPECT_STREQ(e.what(), "Out of memory");
    }
    TArrayBudget::Lift();
    EXPECT_EQ(window.Warnings, std::vector<std::string>{});
    EXPECT_EQ(window.TreeSizes, std::vector<std::size_t>{0});
    EXPECT_EQ(window.Title, "Brenlock");
    EXPECT_EQ(driver.Project().Files.Count(), 0);
    EXPECT_EQ(driver.SaveAs(), std::nullopt);
    EXPECT_EQ(window.Messages, std::vector<std::string>{"No PLT file loaded."});
  }
}

// A file only partly read (the user was warned) is shown, and checked, as far as it was read.
TEST_F(OutOfMemory, APartlyLoadedFileIsCheckedAsFarAsItWasRead) {
  TWindow window;
  TMainDriver driver(window);
  driver.SetCheckLoads(true);
  driver.LoadAndConvert(Dir / "big.plt");
  ASSERT_NE(driver.LoadCheck(), nullptr);
  const std::int64_t whole = driver.LoadCheck()->StationsRebuilt;
  // Each survey but the first starts at the last station of the one before, moved to the origin:
  // one name at two positions per survey, the rest stations of their own.
  EXPECT_EQ(whole, 4 * 30 * 101 - (4 * 30 - 1));
  EXPECT_EQ(driver.LoadCheck()->DuplicateNames.size(), 4u * 30 - 1);
  driver.LoadAndConvert(Dir / "small.plt");
  window = TWindow();
  {
    TArrayBudget limit(512u << 10);
    driver.LoadAndConvert(Dir / "big.plt");
  }
  ASSERT_EQ(window.Warnings.size(), 1u);
  EXPECT_EQ(window.ChecksShown, 1);
  ASSERT_NE(driver.LoadCheck(), nullptr);
  const TCheckResult& check = *driver.LoadCheck();
  // Every point record read is a station of the check, but for the names given twice.
  EXPECT_EQ(check.StationsRebuilt + static_cast<std::int64_t>(check.DuplicateNames.size()),
            PlotModel().PlotPoints->Count());
  EXPECT_LT(check.StationsRebuilt, whole);
  EXPECT_EQ(CheckSummary(check), CheckSummary(CheckConversion(PlotModel(), driver.Project())));
}

// The check runs short of memory at each of its allocations in turn: the load stays whole, and the
// check says why it was not made.
TEST_F(OutOfMemory, ACheckShortOfMemoryLeavesTheLoadWhole) {
  fs::copy_file(BRENLOCK_SOURCE_DIR "/samples/cave.plt", Dir / "cave.plt");
  TWindow window;
  TMainDriver driver(window);
  auto countAllocations = [&](bool check) {
    driver.SetCheckLoads(check);
    window = TWindow();  // as each load below finds it: the window's lists allocate anew
    TFailingAllocation counting(std::numeric_limits<long>::max());
    driver.LoadAndConvert(Dir / "cave.plt");
    return TFailingAllocation::Count();
  };
  // The arrays at their sizes for this file, and what the first check of the process sets up
  // once behind it.
  countAllocations(true);
  const long load = countAllocations(false);
  ASSERT_EQ(countAllocations(false), load);
  const long checked = countAllocations(true);
  ASSERT_EQ(countAllocations(true), checked);
  ASSERT_GT(checked, load + 5);
  for (long at = load; at < checked; ++at) {
    SCOPED_TRACE("allocation " + std::to_string(at));
    window = TWindow();
    {
      TFailingAllocation failing(at);
      driver.LoadAndConvert(Dir / "cave.plt");
    }
    EXPECT_EQ(window.Title, "Brenlock - cave.plt");
    EXPECT_EQ(window.ChecksStarted, 1);
    EXPECT_EQ(window.ChecksShown, 1);
    EXPECT_EQ(driver.LoadCheck(), nullptr);
    EXPECT_EQ(driver.LoadCheckFailure(), "Out of memory");
    EXPECT_EQ(driver.Project().Files.Count(), 3);
  }
  // The next load checks again.
  window = TWindow();
  driver.LoadAndConvert(Dir / "cave.plt");
  ASSERT_NE(driver.LoadCheck(), nullptr);
  EXPECT_EQ(driver.LoadCheckFailure(), "");
}

// A conversion short of memory shows no file: nor its check.
TEST_F(OutOfMemory, NoFileShownNoCheck) {
  std::size_t modelBytes, projectBytes;
  {
    const std::size_t empty = THugeArray::LiveBytes();
    TPlotModel model;
    TPlotReader(model, TPlotReaderHooks{}).LoadPlotFile(Dir / "big.plt");
    modelBytes = THugeArray::LiveBytes() - empty;
    const std::size_t read = THugeArray::LiveBytes();
    TProjectFile project;
    ConvertPlotToProject(model, project);
    projectBytes = THugeArray::LiveBytes() - read;
  }
  TWindow window;
  TMainDriver driver(window);
  driver.SetCheckLoads(true);
  driver.LoadAndConvert(Dir / "small.plt");
  ASSERT_NE(driver.LoadCheck(), nullptr);
  window = TWindow();
  THugeArray::SetAllocationLimit(THugeArray::LiveBytes() + modelBytes + projectBytes / 2);
  EXPECT_THROW(driver.LoadAndConvert(Dir / "big.plt"), EError);
  TArrayBudget::Lift();
  ASSERT_EQ(window.Title, "Brenlock");
  EXPECT_EQ(window.ChecksStarted, 0);
  EXPECT_EQ(window.ChecksShown, 1);
  EXPECT_EQ(driver.LoadCheck(), nullptr);
  EXPECT_EQ(driver.LoadCheckFailure(), "");
}
