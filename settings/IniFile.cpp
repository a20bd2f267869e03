#include "settings/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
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

// The file's new text goes to a file beside it, which then takes its place: a write that fails
// part-way (a full disk, a crash) leaves the old file whole. A link keeps pointing at the file,
// and the file keeps its permissions.
void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  namespace fs = std::filesystem;
  const std::string failure = "Unable to write to " + path;
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  std::error_code ec;
  fs::path target = PathFromText(path);
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  if (fs::is_directory(target, ec)) throw EInOutError(failure);
  // A name no one uses yet; opening it exclusively makes sure of that.
  std::string temporary;
  std::FILE* file = nullptr;
  for (int n = 1; file == nullptr; ++n) {
    temporary = TextFromPath(target) + ".tmp" + (n > 1 ? std::to_string(n) : std::string());
    errno = 0;
    file = OpenFile(temporary, "wbx");
    if (file == nullptr && (errno != EEXIST || n >= 100)) throw EInOutError(failure);
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = std::fclose(file) == 0;
  if (written && closed) {
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(PathFromText(temporary), old.permissions(), ec);
    fs::rename(PathFromText(temporary), target, ec);
    if (!ec) return;
  }
  fs::remove(PathFromText(temporary), ec);
  throw EInOutError(failure);
}

// The integer of a value: optional sign and decimal digits within 32 bits, else `def`.
std::int32_t IntegerOf(std::string_view text, std::int32_t def) noexcept {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return def;
  }
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return def;
  return value;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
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

TIniSection::TIniSection(TIniEntries entries) : FEntries(std::move(entries)) {
  for (std::size_t i = 0; i < FEntries.size(); ++i) Index.emplace(Upper(FEntries[i].first), i);
}

std::optional<std::string> TIniSection::String(std::string_view key) const {
  const auto found = Index.find(Upper(key));
  if (found == Index.end()) return std::nullopt;
  return FEntries[found->second].second;
}

std::int32_t TIniSection::Integer(std::string_view key, std::int32_t def) const {
  const std::optional<std::string> text = String(key);
  return text ? IntegerOf(*text, def) : def;
}

TIniFile::TIniFile(std::string path) : FPath(std::move(path)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  const std::vector<std::string> lines = ReadLines(FPath);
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
  return IntegerOf(ReadString(section, key, std::string()), def);
}

TIniSection TIniFile::ReadSection(const std::string& section) const {
  const std::vector<std::string> lines = ReadLines(FPath);
  TIniEntries entries;
  if (const auto range = FindSection(lines, section)) {
    for (std::size_t i = range->first; i < range->second; ++i)
      if (const auto entry = EntryOf(lines[i])) entries.emplace_back(entry->first, entry->second);
  }
  return TIniSection(std::move(entries));
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::vector<std::string> lines = ReadLines(FPath);
  std::string entry = key + "=" + value;
  if (const auto range = FindSection(lines, section)) {
    for (std::size_t i = range->first; i < range->second; ++i) {
      const auto e = EntryOf(lines[i]);
      if (e && SameName(e->first, key)) {
        lines[i] = std::move(entry);
        WriteLines(FPath, lines);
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
  WriteLines(FPath, lines);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteSection(const std::string& section, const TIniEntries& entries) {
  std::vector<std::string> lines = ReadLines(FPath);
  std::vector<std::string> replacement;
  replacement.reserve(entries.size() + 1);
  replacement.push_back("[" + section + "]");
  for (const auto& [key, value] : entries) replacement.push_back(key + "=" + value);
  std::optional<std::size_t> at;
  // Every section of that name goes, as a reader would otherwise find the next one.
  while (const auto range = FindSection(lines, section)) {
    std::size_t end = range->second;
    // The blank lines that part it from the next section stay.
    while (end > range->first && Trim(lines[end - 1]).empty()) --end;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->first - 1),
                lines.begin() + static_cast<std::ptrdiff_t>(end));
    if (!at) at = range->first - 1;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at.value_or(lines.size())), replacement.begin(),
               replacement.end());
  WriteLines(FPath, lines);
}

void TIniFile::EraseSection(const std::string& section) {
  std::vector<std::string> lines = ReadLines(FPath);
  bool erased = false;
  // Every section of that name goes, as a reader would otherwise find the next one.
  while (const auto range = FindSection(lines, section)) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->first - 1),
                lines.begin() + static_cast<std::ptrdiff_t>(range->second));
    erased = true;
  }
  if (erased) WriteLines(FPath, lines);
}

}  // namespace brenlock
