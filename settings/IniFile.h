#pragma once
// A small reader and writer of INI settings files: "[Section]" lines, then "Key=Value" lines.
// A missing file, section or key reads as the default. Writing keeps every other section and key.
// Reads CR LF and LF line ends; writes CR LF. The files are shared with the suite's other programs,
// so a write replaces the file whole or not at all: the new text goes to a file beside it, which
// then takes its place.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brenlock {

/// The entries of a section, key and value, in file order.
using TIniEntries = std::vector<std::pair<std::string, std::string>>;

/// A section as read once, for look-ups that do not read the file again. Keys compare without
/// regard to ASCII letter case; of two entries with one key, the first counts.
class TIniSection {
 public:
  TIniSection() = default;
  explicit TIniSection(TIniEntries entries);

  const TIniEntries& Entries() const noexcept { return FEntries; }
  /// The value of `key`, or nothing when the section has no such key.
  std::optional<std::string> String(std::string_view key) const;
  /// The integer of `key`; `def` when missing or not an integer.
  std::int32_t Integer(std::string_view key, std::int32_t def) const;

 private:
  TIniEntries FEntries;
  std::unordered_map<std::string, std::size_t> Index;  // key in upper case -> its first entry
};

class TIniFile {
 public:
  explicit TIniFile(std::string path);
  const std::string& Path() const noexcept { return FPath; }

  /// The integer of Section/Key; `def` when missing or not an integer.
  std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t def) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  /// The first section of that name, read once; empty when there is none.
  TIniSection ReadSection(const std::string& section) const;
  /// Writes Section/Key = value into the file now. Throws EInOutError "Unable to write to PATH" when
  /// the file cannot be written; it then stays as it was.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
  /// Replaces every section of that name by one holding exactly `entries`, where the first one
  /// stood (at the end when there was none), in one write. Errors as WriteString.
  void WriteSection(const std::string& section, const TIniEntries& entries);
  /// Removes a whole section from the file. Errors as WriteString.
  void EraseSection(const std::string& section);

 private:
  std::string FPath;
};

}  // namespace brenlock
