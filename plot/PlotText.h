#pragma once
// The bytes of a plot file as the reader reads them: read whole, cut at the first Ctrl-Z, with
// every line end made CR LF (a CR not followed by LF, and an LF that does not follow a CR, each end
// their line as CR LF does, so that files with CR-only, LF-only or mixed line ends read exactly as
// CR LF files), and counted on the way: how many lines begin with each record letter that fills a
// large list of the plot model.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace brenlock {

/// Lines by their first letter. Every record begins a line, so each is an upper bound of the
/// records of that kind a read can find.
struct TPlotCensus {
  std::int64_t Points = 0;  // M, D, d, L
  std::int64_t Draws = 0;   // D, d
  std::int64_t Bounds = 0;  // X (a survey each)
};

class TPlotText {
 public:
  /// The text of a file. Raises EInOutError with the system's message when the file cannot be
  /// opened or read ("File not found" for a missing file or folder); std::bad_alloc when there is
  /// no memory for it.
  static TPlotText ReadFile(const std::string& fileName);
  /// Text held by the caller, who keeps it unchanged while this object lives; it is copied only
  /// when its line ends have to be mended.
  explicit TPlotText(std::string_view text);
  ~TPlotText();
  TPlotText(TPlotText&& other) noexcept;
  TPlotText& operator=(TPlotText&&) = delete;
  TPlotText(const TPlotText&) = delete;
  TPlotText& operator=(const TPlotText&) = delete;

  const unsigned char* Begin() const noexcept { return reinterpret_cast<const unsigned char*>(Data); }
  const unsigned char* End() const noexcept { return Begin() + Length; }
  std::size_t Size() const noexcept { return Length; }
  const TPlotCensus& Census() const noexcept { return FCensus; }

 private:
  // Bytes this object owns: a reserved block for large texts, else an ordinary allocation.
  class TBuffer;
  struct TScan;

  TPlotText() = default;
  // Cuts the text at `length` and the first Ctrl-Z of what `scan` saw, and mends its line ends.
  void Finish(TScan& scan);

  std::unique_ptr<TBuffer> Owned;
  const char* Data = nullptr;
  std::size_t Length = 0;
  TPlotCensus FCensus;
};

}  // namespace brenlock
