#pragma once
// A small reader and writer of INI settings files: "[Section]" lines, then "Key=Value" lines.
// A missing file, section or key reads as the default. Writing keeps every other section and key.
// Reads CR LF and LF line ends; writes CR LF.

#include <cstdint>
#include <string>

namespace brenlock {

class TIniFile {
 public:
  explicit TIniFile(std::string path);
  const std::string& Path() const noexcept { return FileName; }

  /// The integer of Section/Key; `def` when missing or not an integer.
  std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t def) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  /// Writes Section/Key = value into the file now. Throws EInOutError when the file cannot be written.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
  /// Removes a whole section from the file. Throws EInOutError when the file cannot be written.
  void EraseSection(const std::string& section);

 private:
  std::string FileName;
};

}  // namespace brenlock
