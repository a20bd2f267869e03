#include "plot/PlotText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "containers/AddressSpace.h"
#include "containers/Errors.h"
#include "containers/FilePaths.h"
#include "containers/HugeArry.h"
#include "containers/Prefaulter.h"

namespace brenlock {

namespace {

constexpr char CR = 13;
constexpr char LF = 10;
constexpr char CtrlZ = 26;

// The text is read, counted and looked through in pieces of this size, each while it is still in
// the processor's cache.
constexpr std::size_t PieceBytes = std::size_t{1} << 20;

}  // namespace

class TPlotText::TBuffer {
 public:
  /// Room for `capacity` bytes; std::bad_alloc when there is none.
  explicit TBuffer(std::size_t capacity) { Allocate(std::max<std::size_t>(capacity, 1)); }
  ~TBuffer() { Free(); }
  TBuffer(const TBuffer&) = delete;
  TBuffer& operator=(const TBuffer&) = delete;

  /// Room for `capacity` bytes, the bytes so far kept; std::bad_alloc when there is none.
  void Grow(std::size_t capacity) {
    if (Reserved) {
      if (void* p = ResizeAddressSpace(Bytes, Capacity, capacity)) {
        Bytes = static_cast<char*>(p);
        Capacity = WholePages(capacity);
        return;
      }
    }
    TBuffer larger(capacity);
    std::memcpy(larger.Bytes, Bytes, Size);
    std::swap(Bytes, larger.Bytes);
    std::swap(Capacity, larger.Capacity);
    std::swap(Reserved, larger.Reserved);
    std::swap(Heap, larger.Heap);
  }

  char* Bytes = nullptr;
  std::size_t Capacity = 0;
  std::size_t Size = 0;
  // Large texts live in a block of address space, so that their pages can be made ahead.
  bool Reserved = false;

 private:
  void Allocate(std::size_t capacity) {
    if (capacity >= THugeArray::ReserveFrom) {
      if (void* p = ReserveAddressSpace(capacity)) {
        Bytes = static_cast<char*>(p);
        Capacity = WholePages(capacity);
        Reserved = true;
        return;
      }
    }
    Heap = std::make_unique_for_overwrite<char[]>(capacity);
    Bytes = Heap.get();
    Capacity = capacity;
  }
  void Free() noexcept {
    if (Reserved) ReleaseAddressSpace(Bytes, Capacity);
  }
  std::unique_ptr<char[]> Heap;
};

/// What one pass over the text finds: its line ends, its first Ctrl-Z and its census. Positions are
/// offsets, so that the text may move between pieces.
struct TPlotText::TScan {
  std::size_t Next = 0;     // where the search for the next LF goes on
  std::size_t Counted = 0;  // the bytes before this have been looked at for CR and Ctrl-Z
  bool AtLineStart = true;
  bool Cut = false;  // a Ctrl-Z was found at Counted
  std::size_t CRs = 0, LFs = 0, LoneLFs = 0;
  TPlotCensus Census;

  /// Looks at the bytes of `text` up to `end` that are new since the last call.
  void Scan(const char* text, std::size_t end) noexcept {
    if (Cut || end <= Counted) return;
    if (const void* z = std::memchr(text + Counted, CtrlZ, end - Counted)) {
      end = static_cast<std::size_t>(static_cast<const char*>(z) - text);
      Cut = true;
    }
    CRs += static_cast<std::size_t>(std::count(text + Counted, text + end, CR));
    Counted = end;
    std::size_t p = Next;
    while (p < end) {
      if (AtLineStart) {
        switch (text[p]) {
          case 'D':
          case 'd':
            ++Census.Draws;
            [[fallthrough]];
          case 'M':
          case 'L':
            ++Census.Points;
            break;
          case 'X':
            ++Census.Bounds;
            break;
          default:
            break;
        }
        AtLineStart = false;
      }
      const void* lf = std::memchr(text + p, LF, end - p);
      if (lf == nullptr) {
        p = end;
        break;
      }
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - text);
      ++LFs;
      if (at == 0 || text[at - 1] != CR) ++LoneLFs;
      p = at + 1;
      AtLineStart = true;
    }
    Next = p;
  }

  /// Looks at all of `text` in pieces.
  void ScanAll(const char* text, std::size_t length) noexcept {
    for (std::size_t end = 0; end < length;) {
      end = std::min(length, end + PieceBytes);
      Scan(text, end);
    }
  }
};

TPlotText::TPlotText(std::string_view text) : Data(text.data()), Length(text.size()) {
  TScan scan;
  scan.ScanAll(Data, Length);
  Finish(scan);
}

TPlotText::~TPlotText() = default;

TPlotText::TPlotText(TPlotText&& other) noexcept
    : Owned(std::move(other.Owned)), Data(other.Data), Length(other.Length), FCensus(other.FCensus) {}

TPlotText TPlotText::ReadFile(const std::string& fileName) {
  auto osError = [](int error) {
    if (error == ENOENT || error == ENOTDIR) return std::string("File not found");
    return std::generic_category().message(error);
  };
  // A folder is named as one before it is opened: Windows refuses to open it at all, with a
  // message that would not say why.
  const std::filesystem::path path = PathFromText(fileName);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) throw EInOutError(std::generic_category().message(EISDIR));
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(fileName, "rb"), &std::fclose);
  if (!file) throw EInOutError(osError(errno));
  std::size_t expected = 0;
  if (std::filesystem::is_regular_file(status)) {
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) expected = static_cast<std::size_t>(size);
  }
  // Read straight into the text, not through a buffer of the stream.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);

  TPlotText text;
  // One byte more than the file holds: a read that finds the end of the file finds it there.
  text.Owned = std::make_unique<TBuffer>(std::max<std::size_t>(expected + 1, 1 << 16));
  TBuffer& buffer = *text.Owned;
  // A second thread makes the pages of the text ahead of the reads that fill them.
  TPrefaulter prefaulter;
  if (buffer.Reserved) prefaulter.Add(buffer.Bytes, expected);
  prefaulter.Start();
  TScan scan;
  for (;;) {
    if (buffer.Size == buffer.Capacity) {
      // The file is longer than it was: no more pages are made ahead of a moving text.
      prefaulter.Stop();
      buffer.Grow(buffer.Capacity * 2);
    }
    const std::size_t want = std::min(PieceBytes, buffer.Capacity - buffer.Size);
    errno = 0;
    const std::size_t n = std::fread(buffer.Bytes + buffer.Size, 1, want, file.get());
    buffer.Size += n;
    scan.Scan(buffer.Bytes, buffer.Size);
    if (expected > 0) prefaulter.Progress(static_cast<double>(buffer.Size) / static_cast<double>(expected));
    if (n < want) {
      if (std::ferror(file.get())) throw EInOutError(osError(errno ? errno : EIO));
      break;
    }
  }
  prefaulter.Stop();
  if (std::fclose(file.release()) != 0) throw EInOutError(osError(errno ? errno : EIO));
  text.Data = buffer.Bytes;
  text.Length = buffer.Size;
  text.Finish(scan);
  return text;
}

void TPlotText::Finish(TScan& scan) {
  if (scan.Cut) Length = scan.Counted;
  // Each LF after a CR ends a CR LF pair; every other LF, and every CR outside a pair, is a lone
  // line end that becomes CR LF.
  const std::size_t pairs = scan.LFs - scan.LoneLFs;
  const std::size_t lone = scan.LoneLFs + (scan.CRs - pairs);
  if (lone == 0) {
    FCensus = scan.Census;
    return;
  }
  auto mended = std::make_unique<TBuffer>(Length + lone);
  char* out = mended->Bytes;
  const char* p = Data;
  const char* const end = Data + Length;
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, LF, static_cast<std::size_t>(end - p)));
    const char* lineEnd = lf != nullptr ? lf : end;
    // The CR of a CR LF pair stays one; every other CR of the line is a line end of its own.
    const char* pieceEnd = lf != nullptr && lineEnd > p && lineEnd[-1] == CR ? lineEnd - 1 : lineEnd;
    for (const char* q = p; q < pieceEnd;) {
      const char* cr = static_cast<const char*>(std::memchr(q, CR, static_cast<std::size_t>(pieceEnd - q)));
      const char* upTo = cr != nullptr ? cr + 1 : pieceEnd;
      std::memcpy(out, q, static_cast<std::size_t>(upTo - q));
      out += upTo - q;
      if (cr != nullptr) *out++ = LF;
      q = upTo;
    }
    if (lf == nullptr) break;
    *out++ = CR;
    *out++ = LF;
    p = lf + 1;
  }
  mended->Size = static_cast<std::size_t>(out - mended->Bytes);
  Data = mended->Bytes;
  Length = mended->Size;
  Owned = std::move(mended);
  TScan again;
  again.ScanAll(Data, Length);
  FCensus = again.Census;
}

}  // namespace brenlock
