#pragma once
// The command-line converter brenlock-convert: reads a plot file, rebuilds the survey project and
// saves it as Save As does, or lists and shows what it read. Its main only forwards to RunConvert.

#include <iosfwd>
#include <string>
#include <vector>

namespace brenlock {

/// Exit codes of the converter.
enum : int { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

/// Runs the converter on `args` (the arguments after the program name). Results go to `out`,
/// messages and errors to `err`; progress goes to `err` only when `showProgress` (the caller's
/// stderr is a terminal). Returns the exit code.
int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool showProgress = false);

/// The text of --help.
std::string ConvertUsage();

}  // namespace brenlock
