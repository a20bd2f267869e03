#pragma once
// File names between the program's text and the system. The program keeps every path as UTF-8
// text (what the command line, the window and the settings hand it); these functions give the
// system the form it takes: the same bytes on Linux, UTF-16 on Windows, so that a folder named
// with any letters opens there.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace brenlock {

/// The path that `text` names. On Windows a byte that does not belong to a UTF-8 sequence is read
/// as a character of the system's ANSI code page: the single-byte names that plot files carry
/// (a section "H\xF6hle" gives the data file "Höhle.dat" on a Western system, as the suite's
/// other programs read that name), also when they follow a UTF-8 folder.
std::filesystem::path PathFromText(std::string_view text);

/// The text of `path`, UTF-8 on Windows; on Linux its bytes as they are.
std::string TextFromPath(const std::filesystem::path& path);

/// std::fopen of the path that `path` names; null with errno set when it cannot be opened. The
/// mode "wbx" makes a new file only, on Windows too. On Windows the conversion of the name may
/// raise std::bad_alloc.
std::FILE* OpenFile(const std::string& path, const char* mode);

#ifdef _WIN32
/// UTF-16 text of the system (arguments, environment) as UTF-8, and back; an unpaired surrogate
/// becomes U+FFFD.
std::string TextFromWide(std::wstring_view wide);
std::wstring WideFromText(std::string_view text);
#endif

}  // namespace brenlock
