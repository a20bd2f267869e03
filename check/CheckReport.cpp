/*
 * Writes the check result as CSV text, one line per finding. Each line holds the station, the
 * section comment and survey name looked up in `project` by the finding's indices, the plotted and
 * rebuilt coordinates, the deviation and bound, and the status word. The text builds up in one
 * string and goes to the sink whenever it passes 64 KiB. The rest goes after the loop, and only
 * then is the sink closed.
 */
#include "check/CheckReport.h"

#include <string_view>

#include "survey/ProjectModel.h"
#include "writers/NumberFormat.h"
#include "writers/OutputSink.h"

namespace brenlock {

namespace {

// Quotes only when needed, doubling inner quotes: a,b becomes "a,b" and say "hi" becomes "say
// ""hi""", while a leading or trailing blank also forces quotes.
void AppendField(std::string& line, std::string_view text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    line += text;
    return;
  }
  line += '"';
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// AppendNumber with width 1 may still pad on the left, so the leading blanks are cut before the
// number joins the line.
void AppendValue(std::string& line, double value, int decimals) {
  std::string text;
  AppendNumber(text, value, 1, decimals);
  line += std::string_view(text).substr(text.find_first_not_of(' '));
}

}  // namespace

const char* CheckStatusText(TCheckStatus status) noexcept {
  switch (status) {
    case TCheckStatus::Off:
      return "off";
    case TCheckStatus::Duplicate:
      return "duplicate";
    case TCheckStatus::Unreached:
      return "unreached";
  }
  // A status outside the three cases gives an empty field.
  return "";
}

void WriteCheckReport(TOutputSink& out, const TCheckResult& result, const TProjectFile& project) {
  std::string text = CheckReportHeader;
  text += "\r\n";
  for (const TCheckFinding& f : result.Findings) {
    AppendField(text, f.Station);
    text += ',';
    // When the section index is out of range, one comma stands for both the section and survey
    // fields, so every line keeps its column count. An out-of-range survey index alone leaves only
    // the survey field empty.
    if (f.SectionIndex >= 0 && f.SectionIndex < project.Files.Count()) {
      const TCaveFile& file = project.Files.GetCaveFile(f.SectionIndex);
      AppendField(text, file.Header.Comment.View());
      text += ',';
      if (f.SurveyIndex >= 0 && f.SurveyIndex < file.Surveys.Count())
        AppendField(text, file.Surveys.GetSurvey(f.SurveyIndex).Header.SurveyName.View());
    } else {
      text += ',';
    }
    for (double v : {f.Plotted.X, f.Plotted.Y, f.Plotted.Z}) {
      text += ',';
      AppendValue(text, v, 3);
    }
    for (double v : {f.RebuiltPosition.X, f.RebuiltPosition.Y, f.RebuiltPosition.Z}) {
      text += ',';
      // Findings never rebuilt still get their commas, leaving the rebuilt and deviation columns
      // empty but aligned.
      if (f.Rebuilt) AppendValue(text, v, 3);
    }
    for (double v : {f.Deviation, f.Bound}) {
      text += ',';
      if (f.Rebuilt) AppendValue(text, v, 4);
    }
    text += ',';
    text += CheckStatusText(f.Status);
    text += "\r\n";
    if (text.size() > (1 << 16)) {
      out.Write(text);
      text.clear();
    }
  }
  out.Write(text);
  out.Close();
}

void WriteCheckReport(const std::string& path, const TCheckResult& result, const TProjectFile& project) {
  TFileSink out(path);
  WriteCheckReport(out, result, project);
}

}  // namespace brenlock
