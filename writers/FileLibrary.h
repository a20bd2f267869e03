#pragma once
// Rotating backups of the files a save replaces: "CAVE.mak" is moved to "CAVE.makbk1" after
// "CAVE.makbk1" has moved to "CAVE.makbk2", and so on up to the oldest generation kept.

#include <string>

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

}  // namespace brenlock
