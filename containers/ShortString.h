#pragma once
// A short string: a length byte followed by at most N single-byte characters, stored inline so
// that records holding it stay plain bytes. A longer value is cut to N characters on assignment.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace brenlock {

template <std::size_t N>
struct TShortString {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");
  static constexpr std::size_t MaxLength = N;

  std::uint8_t Length;
  char Chars[N];

  void Assign(std::string_view s) noexcept {
    const std::size_t n = s.size() < N ? s.size() : N;
    Length = static_cast<std::uint8_t>(n);
    if (n) std::memcpy(Chars, s.data(), n);
  }
  TShortString& operator=(std::string_view s) noexcept {
    Assign(s);
    return *this;
  }
  void Clear() noexcept { Length = 0; }
  bool Empty() const noexcept { return Length == 0; }
  std::size_t size() const noexcept { return Length; }
  std::string_view View() const noexcept { return {Chars, Length}; }
  std::string Str() const { return std::string(Chars, Length); }
  operator std::string_view() const noexcept { return View(); }

  friend bool operator==(const TShortString& a, std::string_view b) noexcept { return a.View() == b; }
};

/// Builds a short string from text (cut to N).
template <std::size_t N>
TShortString<N> MakeShortString(std::string_view s) noexcept {
  TShortString<N> r;
  r.Assign(s);
  return r;
}

static_assert(std::is_trivially_copyable_v<TShortString<20>>);
static_assert(sizeof(TShortString<20>) == 21);

}  // namespace brenlock
