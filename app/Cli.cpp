/*
 * Runs the brenlock-convert command: it parses the arguments into options, loads and converts the
 * plot file through a TMainDriver, and then either prints the sections and surveys (--list,
 * --show) or saves the project and checks what was written. The driver talks only to
 * TCommandLineWindow, which stands in for the main window. That class keeps the survey tree the
 * driver hands it, turns the driver's read counts into a progress line on the error stream, and
 * records whether the reader warned. Progress lines share the error stream with messages, so every
 * error path first calls EndProgress. The window must be built before the driver, because the
 * driver holds a reference to it.
 */
#include "app/Cli.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "app/Driver.h"
#include "app/SuiteSettings.h"
#include "check/CheckReport.h"
#include "check/ConversionCheck.h"
#include "containers/FilePaths.h"
#include "plot/PlotArray.h"
#include "plot/PlotReader.h"
#include "survey/ProjectModel.h"

namespace brenlock {

namespace {

// Prefix of every message and usage hint written to the error stream.
constexpr std::string_view Program = "brenlock-convert";

// The optional fields tell "not given" apart from "given empty", so that "--output=" can be
// rejected instead of falling back to the default name.
struct TOptions {
  std::string PlotFile;
  std::optional<std::string> Output;
  std::optional<std::string> Show;
  std::optional<std::string> CheckReport;
  bool List = false;
  bool NoCheck = false;
  bool Strict = false;
  bool Quiet = false;
  bool Version = false;
  bool Help = false;
};

// A mistake in the command line: the message, then a hint at --help; exit code 2.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments left to right; any mistake throws EUsage, which RunConvert turns into exit
// code 2.
TOptions ParseArguments(const std::vector<std::string>& args) {
  TOptions options;
  bool plotFileSeen = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After "--", and for an empty argument, a word without a leading '-', or a lone "-", the
    // argument is the plot file; a second such argument is an error.
    if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
      if (plotFileSeen) throw EUsage("more than one plot file given: '" + a + "'");
      options.PlotFile = a;
      plotFileSeen = true;
      continue;
    }
    // The value of an option: "--name=value", "-ovalue", or the next argument.
    auto value = [&](std::string_view name) -> std::string {
      // The value is glued on: "--show=A" skips the '=' and gives "A", and "-ofoo" gives "foo".
      // Otherwise the next argument is consumed whatever it looks like, so "--show --list" shows a
      // section named "--list".
      if (a.size() > name.size() && a.compare(0, name.size(), name) == 0) {
        const std::size_t skip = name.size() + (a[name.size()] == '=' ? 1 : 0);
        return a.substr(skip);
      }
      if (i + 1 >= args.size()) throw EUsage("option '" + std::string(name) + "' needs a value");
      return args[++i];
    };
    // Matches "--show" and "--show=…" but not "--showx", so a longer unknown option falls through
    // to the error. The index is in range because a starts with name and is not equal to it.
    auto is = [&](std::string_view name) {
      return a == name || (a.starts_with(name) && a[name.size()] == '=');
    };

    if (a == "--") {
      optionsEnded = true;
    } else if (a == "-h" || a == "--help") {
      options.Help = true;
    } else if (a == "--version") {
      options.Version = true;
    } else if (a == "-q" || a == "--quiet") {
      options.Quiet = true;
    } else if (a == "--list") {
      options.List = true;
    } else if (is("--show")) {
      options.Show = value("--show");
    } else if (a == "--no-check") {
      options.NoCheck = true;
    } else if (a == "--strict") {
      options.Strict = true;
    } else if (is("--check-report")) {
      options.CheckReport = value("--check-report");
    } else if (is("--output")) {
      options.Output = value("--output");
    } else if (a.starts_with("-o") && !a.starts_with("--")) {
      options.Output = value("-o");
    } else {
      throw EUsage("unknown option '" + a + "'");
    }
  }
  // Help and version end the checks early, so they work without a plot file and alongside
  // otherwise conflicting options.
  if (options.Help || options.Version) return options;
  if (!plotFileSeen) throw EUsage("no plot file given");
  if (options.Output && options.Output->empty()) throw EUsage("the project file name is empty");
  if (options.Output && (options.List || options.Show))
    throw EUsage("--output cannot be used with --list or --show, which write nothing");
  if (options.CheckReport && options.CheckReport->empty())
    throw EUsage("the check report's file name is empty");
  // --check-report and --strict share the same two conflicts: both need a conversion that is
  // checked.
  for (const auto& [given, name] : {std::pair{options.CheckReport.has_value(), "--check-report"},
                                    std::pair{options.Strict, "--strict"}}) {
    if (!given) continue;
    if (options.List || options.Show)
      throw EUsage(std::string(name) + " cannot be used with --list or --show, which convert nothing");
    if (options.NoCheck) throw EUsage(std::string(name) + " cannot be used with --no-check");
  }
  return options;
}

// The command line's window: it has no tree or fields to show, so it keeps what the driver hands
// it and turns the read counts into a progress line on the error stream.
class TCommandLineWindow : public IMainWindow {
 public:
  // showProgress is already false under -q; PlotFile only names the file in the progress line.
  TCommandLineWindow(std::ostream& err, bool showProgress, std::string plotFile)
      : Err(err), ShowProgress(showProgress), PlotFile(std::move(plotFile)) {}

  void SetTitle(const std::string&) override {}
  // The driver sets the survey count before the point count, both while reading and once the load
  // ends. Only the point count triggers a line, so it always shows the latest surveys. Other
  // fields are ignored.
  void SetFieldText(TDisplayField field, const std::string& text) override {
    if (field == TDisplayField::SurveyDis) Surveys = text;
    if (field == TDisplayField::ShotDis)
      Progress("Reading " + PlotFile + ": " + Surveys + " surveys, " + text + " points");
  }
  // Returning nothing means the driver's open dialog never loads a file; the command loads by name
  // instead.
  std::optional<std::string> AskOpenFileName(const TOpenRequest&) override { return std::nullopt; }
  std::optional<std::string> AskSaveFileName(const std::string& initialName) override { return initialName; }
  void ShowMessage(const std::string& text) override {
    EndProgress();
    Err << Program << ": " << text << '\n';
  }
  void ShowWarning(const std::string& text) override {
    // Turns CRLF pairs in the reader's warning into single newlines, so the terminal gets plain
    // line ends.
    std::string lines = text;
    // (The count-and-character form of replace: for the string form GCC 12 at -O3 reports an
    // overlap that cannot happen.)
    for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos;) lines.replace(at, 2, 1, '\n');
    EndProgress();
    Err << Program << ": warning: " << lines << '\n';
    // LoadPlot reads this after the load and refuses to save.
    Warned = true;
  }
  void SetTree(const std::vector<TTreeNode>& nodes) override { Nodes = nodes; }
  void SelectTreeNode(int) override {}
  void AddRecentFile(const std::string&) override {}  // the window's recent-files list is not ours
  void ShowSurveyView(const TSurveyView&) override {}

  /// Shows a progress line in place of the one before.
  void Progress(const std::string& line) {
    // The carriage return goes back to the start of the line and the escape clears what is left of
    // a longer earlier line. The flush shows the line without waiting for a newline.
    if (!ShowProgress) return;
    Err << '\r' << line << "\x1b[K" << std::flush;
    ProgressShown = true;
  }
  /// Ends the progress line so that what follows starts on a line of its own.
  void EndProgress() {
    // Only a shown progress line needs ending, so messages with no progress before them get no
    // blank line.
    if (!ProgressShown) return;
    Err << '\n' << std::flush;
    ProgressShown = false;
  }

  // The last tree handed over by SetTree: a level-1 node per section, followed by level-2 nodes
  // for its surveys. --list and --show read it.
  std::vector<TTreeNode> Nodes;
  /// The reader ran out of memory and kept only part of the file.
  bool Warned = false;

 private:
  std::ostream& Err;
  bool ShowProgress;
  std::string PlotFile;
  // Starts at "0" so that a point count arriving first still gives a readable line.
  std::string Surveys = "0";
  bool ProgressShown = false;
};

std::int32_t ShotCount(const TCaveFile& file) {
  std::int32_t shots = 0;
  for (std::int32_t j = 0; j < file.Surveys.Count(); ++j) shots += file.Surveys.GetSurvey(j).Shots.Count();
  return shots;
}

// Only exactly 1 takes the singular, for example Plural(0, "shot", "shots") gives "0 shots".
std::string Plural(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The driver sets ImageIndex to the survey kind plus one, so 2 and 3 are the two labelled kinds.
// Other values print no label.
const char* KindText(int imageIndex) {
  switch (imageIndex) {
    case 2:
      return " (value group)";
    case 3:
      return " (value group with range)";
    default:
      return "";
  }
}

// Sections print as "0 Name: 2 surveys, 15 shots" and surveys as indented "0/1 Name: 3 shots".
// Nodes whose indices lie outside the converted project are skipped.
void PrintList(std::ostream& out, const std::vector<TTreeNode>& nodes, const TProjectFile& project) {
  for (const TTreeNode& node : nodes) {
    if (node.SectionIndex >= project.Files.Count()) continue;
    const TCaveFile& file = project.Files.GetCaveFile(node.SectionIndex);
    if (node.Level == 1) {
      out << node.SectionIndex << ' ' << node.Text << ": "
          << Plural(file.Surveys.Count(), "survey", "surveys") << ", "
          << Plural(ShotCount(file), "shot", "shots") << '\n';
    } else if (node.SurveyIndex < file.Surveys.Count()) {
      out << "  " << node.SectionIndex << '/' << node.SurveyIndex << ' ' << node.Text << ": "
          << Plural(file.Surveys.GetSurvey(node.SurveyIndex).Shots.Count(), "shot", "shots")
          << KindText(node.ImageIndex) << '\n';
    }
  }
}

// Accepts only a whole non-negative decimal. "-1" parses but fails the sign test, "+1", "1x" and
// "" fail the parse or the end test, and a number too large for int32 fails with out_of_range.
std::optional<std::int32_t> IndexText(std::string_view text) {
  std::int32_t value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

// The node a --show argument names: "SECTION" or "SECTION/SURVEY", each a name or an index. A
// name wins over an index that reads the same; names may themselves hold '/'.
std::optional<TTreeNode> FindNode(const std::vector<TTreeNode>& nodes, const std::string& what) {
  // Within each lookup, an exact name is tried before an index, so a section named "2" wins over
  // the section at index 2.
  auto section = [&](std::string_view text) -> std::optional<std::int32_t> {
    for (const TTreeNode& n : nodes)
      if (n.Level == 1 && n.Text == text) return n.SectionIndex;
    const auto index = IndexText(text);
    for (const TTreeNode& n : nodes)
      if (n.Level == 1 && index && n.SectionIndex == *index) return n.SectionIndex;
    return std::nullopt;
  };
  auto survey = [&](std::int32_t s, std::string_view text) -> std::optional<TTreeNode> {
    for (const TTreeNode& n : nodes)
      if (n.Level == 2 && n.SectionIndex == s && n.Text == text) return n;
    const auto index = IndexText(text);
    for (const TTreeNode& n : nodes)
      if (n.Level == 2 && n.SectionIndex == s && index && n.SurveyIndex == *index) return n;
    return std::nullopt;
  };

  // The whole text is tried as a section first, so a section name holding '/' is found before any
  // split.
  if (const auto s = section(what)) {
    TTreeNode node;
    node.SectionIndex = *s;
    return node;
  }
  // Each '/' is tried as the split point, from left to right. "A/B/C" tries section "A" with
  // survey "B/C", then section "A/B" with survey "C"; the first match wins.
  for (std::size_t slash = what.find('/'); slash != std::string::npos; slash = what.find('/', slash + 1)) {
    if (const auto s = section(std::string_view(what).substr(0, slash)))
      if (const auto n = survey(*s, std::string_view(what).substr(slash + 1))) return n;
  }
  return std::nullopt;
}

void PrintView(std::ostream& out, const TSurveyView& view) {
  out << "Survey Filename: " << view.FileName << '\n';
  out << "Datum: " << view.Datum << '\n';
  out << "Zone: " << view.Zone << '\n';
  // A section-only --show ends after the file fields, since ShowSurvey leaves HasSurvey false
  // without a survey.
  if (!view.HasSurvey) return;
  out << "Name: " << view.Name << '\n';
  out << "Date: " << view.DateText << '\n';
  out << "Comment: " << view.Comment << '\n';
  out << '\n';

  static const std::array<std::string, 10> header = {"#",    "From", "To",    "Tape", "Comp.",
                                                     "Inc.", "Left", "Right", "Up",   "Down"};
  // Each column is as wide as its longest cell, header included. For example, "Tape" is 4 wide,
  // but a cell "123.4 ft" widens it to 8.
  std::array<std::size_t, 10> width{};
  for (std::size_t c = 0; c < header.size(); ++c) width[c] = header[c].size();
  for (const auto& row : view.Rows)
    for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());

  // Station names to the left, numbers to the right, two blanks between columns.
  auto line = [&](const std::array<std::string, 10>& cells) {
    std::string text;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const std::string pad(width[c] - cells[c].size(), ' ');
      if (c > 0) text += "  ";
      // Columns 1 and 2 are the From and To station names, padded on the right; all other columns
      // are padded on the left.
      text += (c == 1 || c == 2) ? cells[c] + pad : pad + cells[c];
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << '\n';
  };
  line(header);
  for (const auto& row : view.Rows) line(row);
}

void PrintUsageError(std::ostream& err, const std::string& message) {
  err << Program << ": " << message << '\n' << "Try '" << Program << " --help' for more information.\n";
}

// The check of a written conversion: its line after the summary (with -q only when stations are
// off), the report when asked for, and the exit code (1 with --strict when stations are off, or
// when the report cannot be written).
int CheckWrittenProject(const TOptions& options, const TProjectFile& project, TCommandLineWindow& window,
                        std::ostream& out, std::ostream& err) {
  // PlotModel() still holds what the load read, since no later load replaced it. The check
  // therefore compares that plot with the project as written.
  const TCheckResult result =
      CheckConversion(PlotModel(), project, [&window](std::int64_t done, std::int64_t total) {
        // A total of zero shows 100% instead of dividing by zero; for example, 50 of 200 shows
        // 25%.
        window.Progress("Checking the conversion: " + std::to_string(total > 0 ? done * 100 / total : 100) +
                        "%");
      });
  window.EndProgress();
  // With -q the summary still appears when any station lies beyond rounding.
  if (!options.Quiet || !result.AllWithinRounding()) out << CheckSummary(result) << '\n';
  if (options.CheckReport) {
    try {
      WriteCheckReport(*options.CheckReport, result, project);
    } catch (const std::exception& e) {
      err << *options.CheckReport << ": " << e.what() << '\n';
      // A report that cannot be written fails the command even without --strict.
      return ExitFailed;
    }
  }
  return options.Strict && !result.AllWithinRounding() ? ExitFailed : ExitOk;
}

// "NAME" without an extension gets ".mak", as the save dialog's default extension gives it.
std::string WithProjectExtension(const std::string& name) {
  // Only the final name's extension counts: "cave" gets ".mak" and "dir.v2/cave" becomes
  // "dir.v2/cave.mak", while "cave.txt" is kept as given.
  return PathFromText(name).has_extension() ? name : name + ".mak";
}

}  // namespace

// Written to the output stream by --help.
std::string ConvertUsage() {
  return "Usage: brenlock-convert [options] PLOTFILE\n"
         "Rebuilds the survey data of a plot file (.plt, .plf) and saves it as a survey project:\n"
         "the project file and one survey data file per section, in the sub-folder \"Recon\" of the\n"
         "project file's folder (in that folder itself when it is named \"Recon\"). Without -o the\n"
         "project is named after the plot file.\n"
         "\n"
         "Options:\n"
         "  -o, --output NAME.mak  save the project under this name; its folder gets \"Recon\"\n"
         "      --list             print the sections and surveys with their shot counts; write nothing\n"
         "      --show SEC[/SUR]   print a section's file, or a survey's fields and shots; write nothing\n"
         "                         (SEC and SUR are names or indices as --list prints them)\n"
         "      --no-check         skip the check that rebuilds the stations from the written shots\n"
         "      --check-report FILE\n"
         "                         write the check's off, duplicate and unreached stations to FILE\n"
         "                         as CSV\n"
         "      --strict           exit with 1 when the check finds stations off (after writing)\n"
         "  -q, --quiet            print nothing but errors, and the check's line when stations are off\n"
         "      --version          print the version and exit\n"
         "  -h, --help             print this help and exit\n"
         "\n"
         "After writing, the check rebuilds every station from the shots as the data files hold them\n"
         "and prints one line: how far the rebuilt stations lie from the plot's, and whether each\n"
         "lies within what the rounding of the written numbers explains.\n"
         "\n"
         "Exit status: 0 done, 1 the plot file could not be read or held no plot data, the project\n"
         "or the check report was not saved, or (with --strict) stations are off; 2 a mistake in\n"
         "the command line.\n";
}

namespace {

// Reads the plot file and converts it; false, with the error printed, when that failed or the file
// could be read only in part.
bool LoadPlot(TMainDriver& driver, TCommandLineWindow& window, const std::string& plotFile,
              std::ostream& err) {
  // LoadAndConvert restores the earlier counts on failure, which can redraw the progress line, so
  // the line is ended here before the error.
  try {
    driver.LoadAndConvert(plotFile);
  } catch (const std::exception& e) {
    window.EndProgress();
    err << plotFile;
    // Errors that PlotErrorLine locates in the file print as "file:12: message"; others print
    // without a line number.
    if (const std::int32_t line = PlotErrorLine(e); line > 0) err << ':' << line;
    err << ": " << e.what() << '\n';
    return false;
  }
  window.EndProgress();
  // The window goes on with the part it could read; a converter that did so would pass off a
  // partial project as the whole one.
  if (window.Warned) {
    // The reader's warning has already been printed by ShowWarning; this line adds the outcome.
    err << plotFile << ": the file could only be read in part; nothing was written\n";
    return false;
  }
  return true;
}

// --list and --show: prints what was read and writes nothing; returns the exit code.
int ListAndShow(const TOptions& options, const TMainDriver& driver, const TCommandLineWindow& window,
                const TProjectFile& project, std::ostream& out, std::ostream& err) {
  // The list and the view come from the tree and project just loaded; nothing is written to disk.
  if (options.List) PrintList(out, window.Nodes, project);
  if (options.Show) {
    const auto node = FindNode(window.Nodes, *options.Show);
    if (!node) {
      // An unknown --show name exits with 2 like a command-line mistake, even when --list output
      // has already been printed.
      PrintUsageError(err, "no section or survey '" + *options.Show + "' in " + options.PlotFile);
      return ExitUsage;
    }
    // A blank line separates the list from the view when both are asked for.
    if (options.List) out << '\n';
    PrintView(out, driver.ShowSurvey(node->SectionIndex, node->SurveyIndex));
  }
  return ExitOk;
}

// Saves the project as Save As does, under the name `chosen`, with a progress line per data file;
// false, with the error printed, when the save failed.
bool SaveProject(TMainDriver& driver, TCommandLineWindow& window, const std::string& chosen,
                 const std::string& projectPath, std::ostream& err) {
  int filesWritten = 0;
  // Read before saving for the "of N" part of the progress line.
  const std::int32_t fileCount = driver.Project().Files.Count();
  try {
    // Each progress message reading "Done" is counted as one finished data file, giving for
    // example "Writing x.mak: 3 of 5 data files".
    driver.SaveProjectTo(chosen, [&](const std::string& message, int, int) {
      if (message != "Done") return;
      ++filesWritten;
      window.Progress("Writing " + projectPath + ": " + std::to_string(filesWritten) + " of " +
                      Plural(fileCount, "data file", "data files"));
    });
  } catch (const std::exception& e) {
    window.EndProgress();
    err << projectPath << ": " << e.what() << '\n';
    return false;
  }
  window.EndProgress();
  return true;
}

// What a save wrote: the project file, each data file with its counts, and the totals.
void PrintReport(std::ostream& out, const TProjectFile& project, const std::string& projectPath,
                 const std::string& plotFile) {
  // Totals are summed in 64 bits while the per-file lines are printed.
  const std::int32_t fileCount = project.Files.Count();
  std::int64_t surveys = 0, shots = 0;
  out << "Wrote " << projectPath << '\n';
  for (std::int32_t i = 0; i < fileCount; ++i) {
    const TCaveFile& file = project.Files.GetCaveFile(i);
    const std::int32_t fileShots = ShotCount(file);
    surveys += file.Surveys.Count();
    shots += fileShots;
    // Folder plus file name is the path the data file was given in the project.
    out << "  " << file.Header.Folder << file.Header.FileName.View() << ": "
        << Plural(file.Surveys.Count(), "survey", "surveys") << ", " << Plural(fileShots, "shot", "shots")
        << '\n';
  }
  out << "Converted " << plotFile << ": " << Plural(fileCount, "section", "sections") << ", "
      << Plural(surveys, "survey", "surveys") << ", " << Plural(shots, "shot", "shots") << '\n';
}

}  // namespace

int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool showProgress) {
  // Parse errors are handled before anything else is set up, so a bad command line touches no
  // settings or files.
  TOptions options;
  try {
    options = ParseArguments(args);
  } catch (const EUsage& e) {
    PrintUsageError(err, e.what());
    return ExitUsage;
  }
  if (options.Help) {
    out << ConvertUsage();
    return ExitOk;
  }
  // Help is answered before the suite settings are initialised; --version is answered after.
  InitSuiteSettings();
  if (options.Version) {
    out << "Brenlock " << VersionText << '\n' << YearNotice << '\n';
    return ExitOk;
  }

  // The window is declared before the driver, which keeps a reference to it, so the window
  // outlives the driver.
  TCommandLineWindow window(err, showProgress && !options.Quiet, options.PlotFile);
  TMainDriver driver(window);
  if (!LoadPlot(driver, window, options.PlotFile, err)) return ExitFailed;
  // --list and --show stop after the load; nothing is saved or checked.
  if (options.List || options.Show) return ListAndShow(options, driver, window, driver.Project(), out, err);

  // Without -o the driver's proposal is the loaded plot file's name with ".mak" in place of its
  // extension.
  const std::string chosen =
      options.Output ? WithProjectExtension(*options.Output) : driver.ProposedProjectName();
  // ProjectPathFor puts the project in a "Recon" sub-folder unless the chosen folder is itself
  // named "Recon" (letters compared in one case). SaveProjectTo works out the same path again;
  // this copy is only for messages.
  const std::string projectPath = TMainDriver::ProjectPathFor(chosen);
  if (!SaveProject(driver, window, chosen, projectPath, err)) return ExitFailed;
  // The check runs only after a successful save, and -q suppresses only the written-files report.
  if (!options.Quiet) PrintReport(out, driver.Project(), projectPath, options.PlotFile);
  if (options.NoCheck) return ExitOk;
  return CheckWrittenProject(options, driver.Project(), window, out, err);
}

}  // namespace brenlock
