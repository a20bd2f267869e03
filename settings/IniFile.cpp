#include "settings/IniFile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "containers/Errors.h"
#include "containers/FilePaths.h"

namespace brenlock {

namespace {

// Section and key names compare without regard to ASCII letter case, as in the suite's other
// programs that share these files.
bool SameName(std::string_view a, std::string_view b) noexcept {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::string_view Trim(std::string_view s) noexcept {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The name of a "[Section]" line, or nothing for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) noexcept {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// Splits a "Key=Value" line; comment lines (';' or '#') and lines without '=' are not entries.
std::optional<std::pair<std::string_view, std::string_view>> EntryOf(std::string_view line) noexcept {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return std::nullopt;
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return std::pair{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// The file as lines without their ends; a missing or unreadable file is empty.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::error_code ec;
  const std::filesystem::path file = PathFromText(path);
  if (std::filesystem::is_directory(file, ec)) return lines;
  std::ifstream in(file, std::ios::binary);
  if (!in) return lines;
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return lines;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(PathFromText(path), std::ios::binary | std::ios::trunc);
  if (out) {
    for (const std::string& line : lines) {
      out.write(line.data(), static_cast<std::streamsize>(line.size()));
      out.write("\r\n", 2);
    }
    out.flush();
  }
  if (!out) throw EInOutError("Unable to write to " + path);
}

// Index range [first, last) of the entry lines of a section: from the line after its header to
// the next header. Nothing when the file has no such section.
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const std::vector<std::string>& lines,
                                                               std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionOf(lines[i]);
    if (!name || !SameName(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !SectionOf(lines[end])) ++end;
    return std::pair{i + 1, end};
  }
  return std::nullopt;
}

}  // namespace

TIniFile::TIniFile(std::string path) : FileName(std::move(path)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  const std::vector<std::string> lines = ReadLines(FileName);
  const auto range = FindSection(lines, section);
  if (!range) return def;
  for (std::size_t i = range->first; i < range->second; ++i) {
    const auto entry = EntryOf(lines[i]);
    if (entry && SameName(entry->first, key)) return std::string(entry->second);
  }
  return def;
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t def) const {
  const std::string text = ReadString(section, key, std::string());
  std::string_view digits = text;
  if (digits.starts_with('+')) {
    digits.remove_prefix(1);
    if (digits.starts_with('-')) return def;
  }
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return def;
  return value;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::vector<std::string> lines = ReadLines(FileName);
  std::string entry = key + "=" + value;
  if (const auto range = FindSection(lines, section)) {
    for (std::size_t i = range->first; i < range->second; ++i) {
      const auto e = EntryOf(lines[i]);
      if (e && SameName(e->first, key)) {
        lines[i] = std::move(entry);
        WriteLines(FileName, lines);
        return;
      }
    }
    // After the section's last entry, before any blank lines that separate it from the next one.
    std::size_t at = range->second;
    while (at > range->first && Trim(lines[at - 1]).empty()) --at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  } else {
    lines.push_back("[" + section + "]");
    lines.push_back(std::move(entry));
  }
  WriteLines(FileName, lines);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::EraseSection(const std::string& section) {
  std::vector<std::string> lines = ReadLines(FileName);
  bool erased = false;
  // Every section of that name goes, as a reader would otherwise find the next one.
  while (const auto range = FindSection(lines, section)) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->first - 1),
                lines.begin() + static_cast<std::ptrdiff_t>(range->second));
    erased = true;
  }
  if (erased) WriteLines(FileName, lines);
}

}  // namespace brenlock
