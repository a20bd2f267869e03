#include "containers/FilePaths.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#endif

namespace brenlock {

#ifdef _WIN32

namespace {

void AppendUtf16(std::wstring& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<wchar_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The length of the UTF-8 sequence at the start of `text` and its code point; 0 when the first
// byte starts no well-formed sequence (a stray continuation byte, an overlong form, a surrogate,
// a sequence cut short, or a value above U+10FFFF).
std::size_t Utf8Sequence(std::string_view text, char32_t& c) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b = byte(0);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b < 0x80) {
    c = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    c = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    c = b & 0x0Fu;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    c = b & 0x07u;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    c = (c << 6) | (next & 0x3Fu);
  }
  return length;
}

// One character of the ANSI code page at the start of `text` (two bytes for the lead byte of a
// double-byte code page); U+FFFD when the code page has no such character.
std::size_t AnsiCharacter(std::string_view text, std::wstring& out) {
  const std::size_t length = text.size() >= 2 && IsDBCSLeadByte(static_cast<BYTE>(text[0])) ? 2 : 1;
  wchar_t wide[2];
  const int made =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(length), wide, 2);
  if (made <= 0)
    out.push_back(L'\xFFFD');
  else
    out.append(wide, static_cast<std::size_t>(made));
  return length;
}

}  // namespace

std::wstring WideFromText(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  while (!text.empty()) {
    char32_t c = 0;
    std::size_t used = Utf8Sequence(text, c);
    if (used > 0)
      AppendUtf16(wide, c);
    else
      used = AnsiCharacter(text, wide);
    text.remove_prefix(used);
  }
  return wide;
}

std::string TextFromWide(std::wstring_view wide) {
  std::string text;
  text.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = static_cast<char16_t>(wide[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(wide[i + 1]) - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(text, c);
  }
  return text;
}

std::filesystem::path PathFromText(std::string_view text) {
  return std::filesystem::path(WideFromText(text));
}

std::string TextFromPath(const std::filesystem::path& path) {
  return TextFromWide(path.native());
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  const std::wstring widePath = WideFromText(path);
  if (std::string_view(mode).find('x') != std::string_view::npos) {
    // The system's C library knows no "x" (create, but only a new file): the file is made so.
    const int fd = _wopen(widePath.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) _close(fd);
    return file;
  }
  const std::wstring wideMode = WideFromText(mode);
  return _wfopen(widePath.c_str(), wideMode.c_str());
}

#else

std::filesystem::path PathFromText(std::string_view text) {
  return std::filesystem::path(text);
}

std::string TextFromPath(const std::filesystem::path& path) {
  return path.native();
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

#endif

}  // namespace brenlock
