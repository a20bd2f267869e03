#pragma once
// Rotating backups of the files a save replaces: "CAVE.mak" is moved to "CAVE.makbk1" after
// "CAVE.makbk1" has moved to "CAVE.makbk2", and so on up to the oldest generation kept.

#include <filesystem>
#include <string>
#include <vector>

namespace brenlock {

/// The path with its extension replaced by `ext` (appended when the name has none). The extension
/// is the part of the file name from its last '.' on; a '.' in a folder name does not count. The
/// file name follows the last '/', and on Windows the last '\' or a drive's ':' ("C:CAVE").
std::string ChangeFileExt(const std::string& path, const std::string& ext);

/// Moves `path` to its name with the extension `ext` (a missing leading '.' is added), replacing
/// what stands there. Returns false, doing nothing, when no file exists at `path`. Raises EError
/// "Cannot Delete Old Backup File" when the old backup cannot be removed (`path` is then left
/// alone) and "Cannot Rename File" when the move fails.
bool BackupFile(const std::string& path, std::string ext);

/// Shifts the backups of `path` up one generation (ext + "1" becomes ext + "2" ... up to
/// ext + generations, whose old file is dropped), then makes `path` generation 1. Missing
/// generations are skipped. Errors as BackupFile; what was moved before an error stays moved.
void RotateBackups(const std::string& path, std::string ext, int generations);

/// Makes the file writable again: on Windows clears its read-only attribute and sets its archive
/// attribute; elsewhere gives its owner write permission. Failures are ignored.
void ClearReadOnly(const std::string& path) noexcept;

/// The backup rotations of one save, kept so that a save that fails can put back every file and
/// every generation as it found them. Rotate moves the generations up as RotateBackups does, except
/// that a file standing where one moves to (the oldest generation) is set aside under a free name
/// rather than deleted; Commit deletes what was set aside once the save is complete; Undo removes
/// the files the save created and moves everything back, newest move first.
class TBackupRotation {
 public:
  TBackupRotation() = default;
  TBackupRotation(const TBackupRotation&) = delete;
  TBackupRotation& operator=(const TBackupRotation&) = delete;

  /// Errors as RotateBackups ("Cannot Delete Old Backup File" when the file in the way cannot be
  /// set aside); the moves made before an error are kept for Undo.
  void Rotate(const std::string& path, std::string ext, int generations);
  /// The save is about to create `path`: Undo removes the file it finds there.
  void Creating(const std::string& path);
  /// The new files are complete: the generations set aside are deleted. Failures are ignored.
  void Commit() noexcept;
  /// Puts back what the rotations moved and removes what the save created. Failures are ignored.
  void Undo() noexcept;

 private:
  enum class TKind { Moved, SetAside, Created };
  struct TStep {
    TKind Kind;
    std::filesystem::path From;  // where the file was (Moved, SetAside) or is made (Created)
    std::filesystem::path To;    // where it went
  };
  void Move(const std::string& from, const std::string& to);

  std::vector<TStep> Steps;
};

}  // namespace brenlock
