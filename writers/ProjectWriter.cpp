#include "writers/ProjectWriter.h"

#include "writers/FileLibrary.h"
#include "writers/NumberFormat.h"

namespace brenlock {

bool WriteDataFiles = false;
double ProjectFeetPerMetre = 1.0 / 0.3048;

void WriteBaseLocation(TOutputSink& out, const TProjectFile& project) {
  const TProjectHeader& h = project.Header;
  std::string s = "@";
  for (double v : {h.BaseEast, h.BaseNorth, h.BaseElevation}) {
    AppendNumber(s, v, 1, 3);
    s += ',';
  }
  AppendInteger(s, h.BaseZone);
  s += ',';
  AppendNumber(s, h.BaseAngle, 1, 3);
  s += ';';
  s += LineEnd;
  s += '&';
  s += h.Datum;
  s += ';';
  s += LineEnd;
  out.Write(s);
}

void WriteProjectOptions(TOutputSink& out, const TProjectFile& project) {
  std::string s = "!";
  s += project.Header.OptionO ? 'O' : 'o';
  s += project.Header.OptionT ? 'T' : 't';
  s += ';';
  s += LineEnd;
  out.Write(s);
}

void WriteFileComment(TOutputSink& out, const TCaveFile& file) {
  std::string s(LineEnd);
  s += '/';
  const std::string_view comment = file.Header.Comment.View();
  for (std::size_t i = 0; i < comment.size(); ++i) {
    s += comment[i];
    if (comment[i] == '\n' && i + 1 < comment.size()) s += '/';
  }
  s += LineEnd;
  out.Write(s);
}

void WriteFileZone(TOutputSink& out, const TCaveFile& file) {
  if (file.Links.Count() == 0 || file.Header.UtmZone == 0) return;
  std::string s = "$";
  AppendInteger(s, file.Header.UtmZone);
  s += ';';
  s += LineEnd;
  s += '&';
  s += file.Header.Datum;
  s += ';';
  s += LineEnd;
  out.Write(s);
}

void WriteFileAngle(TOutputSink& out, const TCaveFile& file) {
  if (!(file.Header.FileAngle > -1000)) return;
  std::string s = "%";
  AppendNumber(s, file.Header.FileAngle, 1, 2);
  s += ';';
  s += LineEnd;
  out.Write(s);
}

void WriteFileName(TOutputSink& out, const TCaveFile& file) {
  std::string s = "#";
  if (file.Header.HasFolder) s += file.Header.Folder;
  s += file.Header.FileName.View();
  out.Write(s);
}

void WriteLinkStations(TOutputSink& out, const TCaveFile& file) {
  std::string s;
  for (std::int32_t i = 0; i < file.Links.Count(); ++i) {
    const TLinkStation& link = file.Links.At(i);
    s += ',';
    s += LineEnd;
    s += ' ';
    s += link.Name.View();
    if (link.HasLocation) {
      const double divisor = link.InMeters ? ProjectFeetPerMetre : 1.0;
      s += link.InMeters ? "[m," : "[f,";
      AppendNumber(s, link.X / divisor, 1, 3);
      s += ',';
      AppendNumber(s, link.Y / divisor, 1, 3);
      s += ',';
      AppendNumber(s, link.Z / divisor, 1, 3);
      s += ']';
    }
  }
  s += ';';
  s += LineEnd;
  out.Write(s);
}

void WriteFileEntry(TOutputSink& out, const TCaveFile& file) {
  WriteFileComment(out, file);
  WriteFileZone(out, file);
  WriteFileAngle(out, file);
  WriteFileName(out, file);
  WriteLinkStations(out, file);
}

void WriteProject(const std::string& path, const std::string& folder, TProjectFile& project,
                  const TWriteProgress& progress) {
  // A save that fails puts back every file it replaced and every generation of its backups, so
  // that a failed save, however often repeated, leaves the folder as it was; the oldest
  // generations go only once every new file is complete.
  TBackupRotation rotation;
  try {
    rotation.Rotate(path, ".makbk", 5);
    rotation.Creating(path);
    TFileSink out(path);
    WriteBaseLocation(out, project);
    WriteProjectOptions(out, project);
    for (std::int32_t i = 0; i < project.Files.Count(); ++i) {
      TCaveFile& file = project.Files.GetCaveFile(i);
      WriteFileEntry(out, file);
      if (!WriteDataFiles) continue;
      if (!folder.empty()) file.Header.Folder = folder;
      const std::string dataPath = file.Header.Folder + file.Header.FileName.Str();
      rotation.Rotate(dataPath, ".datbk", 5);
      rotation.Creating(dataPath);
      WriteSurveyFile(dataPath, file, progress);
    }
    out.Write("\x1A");
    out.Close();
  } catch (...) {
    // The project file was closed when the block was left.
    rotation.Undo();
    throw;
  }
  rotation.Commit();
}

void WriteProjectFile(const std::string& path, TProjectFile& project, const TWriteProgress& progress) {
  WriteProject(path, std::string(), project, progress);
}

}  // namespace brenlock
