#pragma once
// The check's report: a CSV file (RFC 4180: comma-separated, CR LF line ends, fields that hold a
// comma, a double quote, a line break or an outer blank in double quotes) with a header line and
// one line per off, duplicate and unreached station.

#include <string>

#include "check/ConversionCheck.h"

namespace brenlock {

class TOutputSink;

/// The header line's fields: station, section and survey names, plotted and rebuilt x (east), y
/// (north), z (up), deviation and bound, all in feet, and the status ("off", "duplicate",
/// "unreached"). Fields that do not apply are empty.
inline constexpr const char* CheckReportHeader =
    "station,section,survey,plotted x,plotted y,plotted z,rebuilt x,rebuilt y,rebuilt "
    "z,deviation,bound,status";

/// Writes the report of `result`, whose indices name sections and surveys of `project`, and closes
/// the sink.
void WriteCheckReport(TOutputSink& out, const TCheckResult& result, const TProjectFile& project);
/// The same into a new (or truncated) file; raises EInOutError naming it when it cannot be written.
void WriteCheckReport(const std::string& path, const TCheckResult& result, const TProjectFile& project);

/// The status word of the report.
const char* CheckStatusText(TCheckStatus status) noexcept;

}  // namespace brenlock
