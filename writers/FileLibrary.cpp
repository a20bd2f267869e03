#include "writers/FileLibrary.h"

#include <filesystem>
#include <system_error>

#include "containers/Errors.h"

namespace brenlock {

namespace fs = std::filesystem;

namespace {

void AddLeadingDot(std::string& ext) {
  if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status s = fs::status(path, ec);
  return !ec && fs::exists(s) && !fs::is_directory(s);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    return path.substr(0, dot) + ext;
  return path + ext;
}

void ClearReadOnly(const std::string& path) noexcept {
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, ec);
}

bool BackupFile(const std::string& path, std::string ext) {
  AddLeadingDot(ext);
  if (!IsFile(path)) return false;
  const std::string target = ChangeFileExt(path, ext);
  if (Exists(target)) {
    ClearReadOnly(target);
    std::error_code ec;
    // Only a file is deleted: a folder standing at the backup's name is a failure, not something
    // to remove along with whatever it holds.
    if (fs::is_directory(fs::symlink_status(target, ec)) || !fs::remove(target, ec) || ec)
      throw EError("Cannot Delete Old Backup File");
  }
  ClearReadOnly(path);
  std::error_code ec;
  fs::rename(path, target, ec);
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
