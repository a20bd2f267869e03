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
///
/// The data files of a large project go out on two threads. The files, the progress calls (all on
/// the calling thread, in file order) and a failure (its message, and every file and backup put
/// back) are those of a save on one thread, which writes the project file's entries and the data
/// files in turn. `threads` 1 keeps the work on the calling thread; 0 lets the size decide.
void WriteProject(const std::string& path, const std::string& folder, TProjectFile& project,
                  const TWriteProgress& progress = {}, int threads = 0);

/// Projects of fewer shots than this are saved on one thread.
inline constexpr std::int64_t WriteInParallelFrom = 20000;

/// Whether WriteProject writes the data files of `project` on two threads: a project of at least
/// WriteInParallelFrom shots in two files or more, whose files (the project file at `path`
/// included) all have names of their own, told apart for sure on every file system whatever their
/// folders: files of one name are written, and backed up, one after the other.
bool DataFilesInParallel(const std::string& path, const TProjectFile& project);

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
