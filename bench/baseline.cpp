// The physical floor for a whole conversion on this machine: read the plot file once, touch every
// byte, and write the same number of bytes the converter writes, with plain buffered I/O.
// Usage: brenlock-baseline PLOTFILE OUTFILE BYTES

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: brenlock-baseline PLOTFILE OUTFILE BYTES\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in) return 1;
  std::vector<char> buffer(1 << 20);
  unsigned long lines = 0;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    for (std::size_t i = 0; i < n; ++i) lines += buffer[i] == '\n';
  std::fclose(in);

  unsigned long long bytes = 0;
  std::from_chars(argv[3], argv[3] + std::strlen(argv[3]), bytes);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  std::memset(buffer.data(), ' ', buffer.size());
  while (bytes > 0) {
    const std::size_t chunk = bytes < buffer.size() ? static_cast<std::size_t>(bytes) : buffer.size();
    if (std::fwrite(buffer.data(), 1, chunk, out) != chunk) return 1;
    bytes -= chunk;
  }
  if (std::fclose(out) != 0) return 1;
  return lines == 0 ? 0 : 0;
}
