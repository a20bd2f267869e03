#pragma once
// The plot reader: reads one plot file, front to back in one pass, into the plot model, the
// station graph and the loops. A window it does not know takes part through plain hooks: the
// progress callback, a hook that processes the window's pending messages at each progress point,
// the busy cursor, and the warning shown when memory runs out.
//
// Reading rules worth knowing beyond the format itself:
// - A CR not followed by LF, and an LF that does not follow a CR, each end their line as CR LF
//   does: files with CR-only, LF-only or mixed line ends read like CR LF files.
// - A field that ends at the line end leaves every later option of its line absent; the search
//   for an option never runs on into the next line.
// - A fixed station before any section is dropped; a draw before any point joins nothing; an F
//   header before any N header keeps day 1, month 1, year 1 and an empty comment; value points
//   take a range of 0, 0 until an F header with a range was read.
// - Surveys before the first section (all of them when there is none) go to a section "(None)"
//   put in front.
// - A loop whose count asks for names beyond the end of the file stops at the end.
// - Numbers: a leading '+' is a sign; "inf", "nan", hexadecimal forms, values too large for a
//   double and integers outside 32 bits are "Invalid numeric input"; values too small for a
//   double read as 0.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "containers/Errors.h"
#include "plot/PlotArray.h"

namespace brenlock {

/// Called at each progress point with the headers and point records read so far.
using TPlotProgressEvent = std::function<void(std::int32_t Surveys, std::int32_t Points)>;

/// The reader's ways into the window. Any of them may be empty.
struct TPlotReaderHooks {
  /// Lets the window process its pending messages; called at every progress point.
  std::function<void()> ProcessMessages;
  /// How far the load has come: the bytes of the plot text read so far and its length (line ends
  /// counted as CR LF); called at every progress point, before ProcessMessages.
  std::function<void(std::uint64_t Done, std::uint64_t Total)> Position;
  /// Show and take back the busy cursor; BusyEnd is called however the load ends.
  std::function<void()> BusyBegin;
  std::function<void()> BusyEnd;
  /// Shows a warning with an OK button (the out-of-memory message).
  std::function<void(const std::string& Message)> Warning;
};

/// The hooks the program's window installs for LoadPlotFile(FileName, OnProgress).
TPlotReaderHooks& PlotReaderHooks();

/// The warning shown when memory runs out during a load.
inline constexpr std::string_view OutOfMemoryMessage =
    "Out of Memory - File Partially Loaded\r\nClose Applications or Install More Memory";

/// "Invalid numeric input", with the line of the plot file where the text stood (from 1).
class EPlotInOutError : public EInOutError {
 public:
  EPlotInOutError(const std::string& message, std::int32_t line) : EInOutError(message), Line(line) {}
  std::int32_t Line;
};

/// "'x' is not a valid floating point value", with the line of the plot file (from 1).
class EPlotConvertError : public EConvertError {
 public:
  EPlotConvertError(const std::string& message, std::int32_t line) : EConvertError(message), Line(line) {}
  std::int32_t Line;
};

/// The plot-file line at which a load stopped with `e`, or 0 when `e` names no line (the file
/// could not be opened, for example).
std::int32_t PlotErrorLine(const std::exception& e) noexcept;

class TPlotReader {
 public:
  explicit TPlotReader(TPlotModel& model = PlotModel(), const TPlotReaderHooks& hooks = PlotReaderHooks())
      : Model(model), Hooks(hooks) {}

  /// Reads the plot file `FileName` into the model. Failures arrive as exceptions (EInOutError
  /// when the file cannot be read, EPlotInOutError or EPlotConvertError for bad numbers); running
  /// out of memory is reported through the Warning hook and the load returns normally with what
  /// was read.
  void LoadPlotFile(const std::string& FileName, const TPlotProgressEvent& OnProgress = {});
  /// Parses the file last given to LoadPlotFile (or Bind) into the model.
  void ParsePlotFile(const TPlotProgressEvent& OnProgress = {});
  /// Binds the file that ParsePlotFile reads.
  void Bind(const std::string& FileName) { BoundFile = FileName; }
  /// Parses plot text held in memory, as ParsePlotFile parses a file's content.
  void ParsePlotText(std::string_view text, const TPlotProgressEvent& OnProgress = {});

 private:
  // Reads the file when `file` is given, else parses `text`.
  void Run(const std::string* file, std::string_view text, const TPlotProgressEvent& OnProgress);

  TPlotModel& Model;
  TPlotReaderHooks Hooks;
  std::string BoundFile;
};

/// Reads `FileName` into PlotModel() with the hooks of PlotReaderHooks().
void LoadPlotFile(const std::string& FileName, const TPlotProgressEvent& OnProgress = {});

}  // namespace brenlock
