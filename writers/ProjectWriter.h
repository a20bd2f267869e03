#pragma once
// The project file (.mak): base location, datum and options, then for each survey file its
// comment, zone, datum and angle lines and the line naming it with its link stations; then 0x1A.
// With WriteDataFiles on, each survey file's data file is written right after its entry. Every
// file replaced is first moved into five rotating backups (".makbk1".."5", ".datbk1".."5").

#include <string>

#include "survey/ProjectModel.h"
#include "writers/OutputSink.h"
#include "writers/SurveyWriter.h"

namespace brenlock {

/// Write the survey data files along with the project file; false at start-up.
extern bool WriteDataFiles;
/// Feet per metre for link-station locations written in metres. The application sets it from the
/// suite settings; until then it is the international foot.
extern double ProjectFeetPerMetre;

/// WriteProject with no data-file folder.
void WriteProjectFile(const std::string& path, TProjectFile& project, const TWriteProgress& progress = {});
/// Backs up and writes the project file at `path` and, with WriteDataFiles on, each survey file's
/// data file at its Folder + FileName; a non-empty `folder` is first stored as every file's Folder
/// (so it normally ends with '/'). A bare name resolves against the working directory.
void WriteProject(const std::string& path, const std::string& folder, TProjectFile& project,
                  const TWriteProgress& progress = {});

// The line writers, each writing to the open project file.
void WriteBaseLocation(TOutputSink& out, const TProjectFile& project);
void WriteProjectOptions(TOutputSink& out, const TProjectFile& project);
void WriteFileComment(TOutputSink& out, const TCaveFile& file);
void WriteFileZone(TOutputSink& out, const TCaveFile& file);
void WriteFileAngle(TOutputSink& out, const TCaveFile& file);
/// "#" and the file's name as the project names it.
void WriteFileName(TOutputSink& out, const TCaveFile& file);
/// The link stations of the file line, then ";" and the line end.
void WriteLinkStations(TOutputSink& out, const TCaveFile& file);
/// The entry of one survey file: comment, zone, angle and file line.
void WriteFileEntry(TOutputSink& out, const TCaveFile& file);

}  // namespace brenlock
