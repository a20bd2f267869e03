#include "writers/FileLibrary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "containers/Errors.h"
#include "containers/FilePaths.h"

namespace brenlock {

namespace fs = std::filesystem;

namespace {

void AddLeadingDot(std::string& ext) {
  if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
}

// Where the file name starts: after the last folder separator, or on Windows after the drive's ':'
// ("C:CAVE.mak" is CAVE.mak in the working folder of drive C).
std::size_t FileNameStart(const std::string& path) {
#ifdef _WIN32
  const std::size_t last = path.find_last_of("/\\:");
#else
  const std::size_t last = path.find_last_of('/');
#endif
  return last == std::string::npos ? 0 : last + 1;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status s = fs::status(PathFromText(path), ec);
  return !ec && fs::exists(s) && !fs::is_directory(s);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(PathFromText(path), ec));
}

}  // namespace

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && dot >= FileNameStart(path)) return path.substr(0, dot) + ext;
  return path + ext;
}

namespace {

// ClearReadOnly of a path in the system's form; allocates nothing.
void ClearReadOnlyAt(const fs::path& path) noexcept {
#ifdef _WIN32
  // The read-only attribute off and the archive attribute on (the file is to be backed up), the
  // others kept.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(path.c_str(), (attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) | FILE_ATTRIBUTE_ARCHIVE);
#else
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, ec);
#endif
}

}  // namespace

void ClearReadOnly(const std::string& path) noexcept {
  try {
    ClearReadOnlyAt(PathFromText(path));
  } catch (...) {
    // Even the copy of the path fails when memory runs out; like every failure here, it is ignored.
  }
}

bool BackupFile(const std::string& path, std::string ext) {
  AddLeadingDot(ext);
  if (!IsFile(path)) return false;
  const std::string target = ChangeFileExt(path, ext);
  const fs::path targetPath = PathFromText(target);
  if (Exists(target)) {
    ClearReadOnly(target);
    std::error_code ec;
    // Only a file is deleted: a folder standing at the backup's name is a failure, not something
    // to remove along with whatever it holds.
    if (fs::is_directory(fs::symlink_status(targetPath, ec)) || !fs::remove(targetPath, ec) || ec)
      throw EError("Cannot Delete Old Backup File");
  }
  ClearReadOnly(path);
  std::error_code ec;
  fs::rename(PathFromText(path), targetPath, ec);
  if (ec) throw EError("Cannot Rename File");
  return true;
}

void RotateBackups(const std::string& path, std::string ext, int generations) {
  AddLeadingDot(ext);
  for (int g = generations; g >= 2; --g)
    BackupFile(ChangeFileExt(path, ext + std::to_string(g - 1)), ext + std::to_string(g));
  BackupFile(path, ext + "1");
}

void TBackupRotation::Rotate(const std::string& path, std::string ext, int generations) {
  AddLeadingDot(ext);
  // Every name and every record is made before the first move, so that running out of memory
  // never comes between a move and its record.
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(generations) + 1);
  names.push_back(path);
  for (int g = 1; g <= generations; ++g) names.push_back(ChangeFileExt(path, ext + std::to_string(g)));
  // Room grows by doubling: a save rotates once per data file, and growing by one rotation at a
  // time would copy every record made so far each time (quadratic in the number of sections).
  if (const std::size_t needed = Steps.size() + 2 * names.size(); needed > Steps.capacity())
    Steps.reserve(std::max(needed, 2 * Steps.capacity()));
  for (std::size_t g = names.size() - 1; g >= 1; --g) Move(names[g - 1], names[g]);
}

void TBackupRotation::Move(const std::string& from, const std::string& to) {
  if (!IsFile(from)) return;  // a missing generation is skipped
  if (Exists(to)) {
    std::error_code ec;
    // Only a file is set aside: a folder standing at the backup's name is a failure.
    if (fs::is_directory(fs::symlink_status(PathFromText(to), ec)))
      throw EError("Cannot Delete Old Backup File");
    std::string aside = to + ".old";
    for (int n = 2; Exists(aside); ++n) aside = to + ".old" + std::to_string(n);
    TStep step{TKind::SetAside, PathFromText(to), PathFromText(aside)};
    fs::rename(step.From, step.To, ec);
    if (ec) throw EError("Cannot Delete Old Backup File");
    Steps.push_back(std::move(step));
  }
  TStep step{TKind::Moved, PathFromText(from), PathFromText(to)};
  ClearReadOnly(from);
  std::error_code ec;
  fs::rename(step.From, step.To, ec);
  if (ec) throw EError("Cannot Rename File");
  Steps.push_back(std::move(step));
}

void TBackupRotation::Creating(const std::string& path) {
  Steps.push_back({TKind::Created, PathFromText(path), {}});
}

void TBackupRotation::Commit() noexcept {
  for (const TStep& step : Steps) {
    if (step.Kind != TKind::SetAside) continue;
    std::error_code ec;
    ClearReadOnlyAt(step.To);
    if (fs::is_regular_file(fs::symlink_status(step.To, ec))) fs::remove(step.To, ec);
  }
  Steps.clear();
}

void TBackupRotation::Undo() noexcept {
  for (auto step = Steps.rbegin(); step != Steps.rend(); ++step) {
    std::error_code ec;
    if (step->Kind == TKind::Created) {
      // Only a file the save made: a folder that stood in the way stays.
      if (fs::is_regular_file(fs::symlink_status(step->From, ec))) fs::remove(step->From, ec);
    } else if (!fs::exists(fs::symlink_status(step->From, ec))) {
      fs::rename(step->To, step->From, ec);
    }
  }
  Steps.clear();
}

}  // namespace brenlock
