#pragma once
// The survey data file (.dat): for each survey of a survey file a block of header lines and one
// fixed-column line per shot, then the byte 0x1A. Lines end with CR LF; texts are written byte for
// byte; numbers carry '.' whatever the locale.

#include <functional>
#include <string>
#include <string_view>

#include "survey/ProjectModel.h"
#include "writers/NumberFormat.h"
#include "writers/OutputSink.h"

namespace brenlock {

/// The format of every number of a shot line: number(ShotNumberWidth, ShotNumberDecimals).
inline constexpr int ShotNumberWidth = 5;
inline constexpr int ShotNumberDecimals = 2;

/// Progress of a write: (message, position, total).
using TWriteProgress = std::function<void(const std::string& message, int position, int total)>;

inline constexpr std::string_view ColumnHeader =
    "                FROM                   TO   LENGTH  BEARING      INC     LEFT       UP     DOWN    RIGHT"
    "   FLAGS  COMMENTS";
inline constexpr std::string_view BacksightColumnHeader =
    "                FROM                   TO   LENGTH  BEARING      INC     LEFT       UP     DOWN    RIGHT"
    "     AZM2     INC2   FLAGS  COMMENTS";

/// Creates (or truncates) the file at `path` and writes the survey file into it. Raises
/// EInOutError naming the file when it cannot be created or written; what was written stays.
void WriteSurveyFile(const std::string& path, const TCaveFile& file, const TWriteProgress& progress = {});
/// The same into a sink, which is closed at the end.
void WriteSurveyFile(TOutputSink& out, const TCaveFile& file, const TWriteProgress& progress = {});

/// One survey block.
void WriteSurvey(TOutputSink& out, const TSurvey& survey);
/// Lines 1 to 7 of a survey block.
void WriteSurveyHeader(TOutputSink& out, const TSurveyHeader& header);
/// The column header and the empty line after it.
void WriteColumnHeader(TOutputSink& out, const TSurveyHeader& header);
/// One shot line with its line end.
void WriteShot(TOutputSink& out, const TShot& shot, const TSurveyHeader& header);
/// Appends one shot line, without line end, to `line`.
void AppendShot(std::string& line, const TShot& shot, const TSurveyHeader& header);

/// The 13 letters of the format field ("DDDDLRUDLADNT" for the defaults).
std::string FormatField(const TSurveyHeader& header);
/// TeamText, then "," + first + " " + last + " (" + duty + ")" for each member present.
std::string TeamLine(const TSurveyTeam& team);
/// The letters of the flags set, in the order X, P, L, C.
std::string FlagLetters(TShotFlags flags);

}  // namespace brenlock
