#include "writers/ProjectWriter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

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

namespace {

// The data files of a save, written by this thread and a second one, each taking the next file not
// yet taken. What each file's write reported and how it ended is kept, and handed on in file order
// on this thread: the progress calls as they were made, then its failure, if any.
class TParallelDataFiles {
 public:
  TParallelDataFiles(const TProjectFile& project, const std::vector<std::string>& paths, bool recordProgress)
      : Project(project), Paths(paths), Results(paths.size()), RecordProgress(recordProgress) {}
  ~TParallelDataFiles() {
    // No later file is begun; the one in hand is finished before the save goes on.
    Stopping.store(true);
    if (Second.joinable()) Second.join();
  }
  TParallelDataFiles(const TParallelDataFiles&) = delete;
  TParallelDataFiles& operator=(const TParallelDataFiles&) = delete;

  /// Writes every file; calls `progress` as the files' writes did, in file order, and raises the
  /// failure of the first file that failed, after the calls its write made.
  void Run(const TWriteProgress& progress) {
    try {
      Second = std::thread([this] {
        while (WriteNext()) {
        }
      });
    } catch (const std::system_error&) {
      // No second thread: this one writes them all.
    }
    for (std::size_t next = 0; next < Results.size(); ++next) {
      // Write files while the next one to hand on is not done; then wait for it.
      while (!Results[next].Done.load(std::memory_order_acquire) && WriteNext()) {
      }
      {
        std::unique_lock<std::mutex> lock(Mutex);
        DoneChanged.wait(lock, [&] { return Results[next].Done.load(std::memory_order_acquire); });
      }
      TResult& result = Results[next];
      if (progress)
        for (const TEvent& event : result.Events) progress(event.Message, event.Position, event.Total);
      if (result.Error) std::rethrow_exception(result.Error);
    }
  }

 private:
  struct TEvent {
    std::string Message;
    int Position;
    int Total;
  };
  struct TResult {
    std::vector<TEvent> Events;
    std::exception_ptr Error;
    std::atomic<bool> Done{false};
  };

  // Takes the next file and writes it; false when none is left (or the save is stopping).
  bool WriteNext() noexcept {
    const std::size_t i = Next.fetch_add(1);
    if (i >= Results.size()) return false;
    TResult& result = Results[i];
    // After a failure, later files are of no use: the save fails with the first.
    if (!Stopping.load() && i < FirstFailure.load()) {
      try {
        TWriteProgress record;
        if (RecordProgress)
          record = [&result](const std::string& message, int position, int total) {
            result.Events.push_back({message, position, total});
          };
        WriteSurveyFile(Paths[i], Project.Files.GetCaveFile(static_cast<std::int32_t>(i)), record);
      } catch (...) {
        result.Error = std::current_exception();
        std::size_t first = FirstFailure.load();
        while (i < first && !FirstFailure.compare_exchange_weak(first, i)) {
        }
      }
    }
    {
      const std::lock_guard<std::mutex> lock(Mutex);
      result.Done.store(true, std::memory_order_release);
    }
    DoneChanged.notify_all();
    return true;
  }

  const TProjectFile& Project;
  const std::vector<std::string>& Paths;
  std::vector<TResult> Results;
  const bool RecordProgress;
  std::atomic<std::size_t> Next{0};
  std::atomic<std::size_t> FirstFailure{static_cast<std::size_t>(-1)};
  std::atomic<bool> Stopping{false};
  std::mutex Mutex;
  std::condition_variable DoneChanged;
  std::thread Second;
};

// The name a file system may take `name` for, in upper case; empty when it cannot be told for sure
// which other names it could stand for: a byte outside ASCII (letter case beyond ASCII, names in a
// code page), '~' (a short name of another file), a folder separator or a ':' (a stream of
// another file). Trailing dots and spaces are dropped, as Windows drops them.
std::string NameKey(std::string_view name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  std::string key(name);
  for (char& c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || c == '~' || c == '/' || c == '\\' || c == ':') return {};
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace

bool DataFilesInParallel(const std::string& path, const TProjectFile& project) {
  const std::int32_t count = project.Files.Count();
  if (count < 2) return false;
  std::int64_t shots = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const TCaveFile& file = project.Files.GetCaveFile(i);
    for (std::int32_t j = 0; j < file.Surveys.Count(); ++j) shots += file.Surveys.GetSurvey(j).Shots.Count();
  }
  if (shots < WriteInParallelFrom) return false;
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(count) + 1);
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\");
#else
  const std::size_t slash = path.find_last_of('/');
#endif
  keys.push_back(NameKey(slash == std::string::npos ? std::string_view(path)
                                                    : std::string_view(path).substr(slash + 1)));
  for (std::int32_t i = 0; i < count; ++i)
    keys.push_back(NameKey(project.Files.GetCaveFile(i).Header.FileName.Str()));
  if (std::any_of(keys.begin(), keys.end(), [](const std::string& key) { return key.empty(); })) return false;
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

void WriteProject(const std::string& path, const std::string& folder, TProjectFile& project,
                  const TWriteProgress& progress, int threads) {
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
    if (WriteDataFiles && threads != 1 && DataFilesInParallel(path, project)) {
      // The entries and the backups of the data files in turn, as on one thread, without the data
      // files themselves; these then go out together. A failure on the way ends the save only
      // after the data files before it: on one thread, they came first.
      std::vector<std::string> paths;
      std::exception_ptr failed;
      try {
        for (std::int32_t i = 0; i < project.Files.Count(); ++i) {
          TCaveFile& file = project.Files.GetCaveFile(i);
          WriteFileEntry(out, file);
          if (!folder.empty()) file.Header.Folder = folder;
          std::string dataPath = file.Header.Folder + file.Header.FileName.Str();
          rotation.Rotate(dataPath, ".datbk", 5);
          rotation.Creating(dataPath);
          paths.push_back(std::move(dataPath));
        }
      } catch (...) {
        failed = std::current_exception();
      }
      TParallelDataFiles(project, paths, static_cast<bool>(progress)).Run(progress);
      if (failed) std::rethrow_exception(failed);
    } else {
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
    }
    out.Write("\x1A");
    out.Close();
  } catch (...) {
    // The project file was closed when the block was left, and every data file finished.
    rotation.Undo();
    throw;
  }
  rotation.Commit();
}

void WriteProjectFile(const std::string& path, TProjectFile& project, const TWriteProgress& progress) {
  WriteProject(path, std::string(), project, progress);
}

}  // namespace brenlock
