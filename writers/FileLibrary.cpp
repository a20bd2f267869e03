#include "writers/FileLibrary.h"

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

void ClearReadOnly(const std::string& path) noexcept {
  try {
#ifdef _WIN32
    // The read-only attribute off and the archive attribute on (the file is to be backed up),
    // the others kept.
    const std::wstring wide = WideFromText(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
      SetFileAttributesW(wide.c_str(),
                         (attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) | FILE_ATTRIBUTE_ARCHIVE);
#else
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, ec);
#endif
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

}  // namespace brenlock
