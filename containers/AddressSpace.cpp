/*
 * Wraps the system's paged memory: reserves anonymous mappings whose pages cost memory only once
 * touched, gives back trailing pages, regrows a block by remapping rather than copying, and makes
 * pages present ahead of use. Without mmap each function reports failure (null or false) so
 * callers allocate as usual. Sizes all pass through WholePages, so a block's byte count should be
 * given the same way to each call.
 */
#include "AddressSpace.h"

#include <cstdint>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define BRENLOCK_HAS_MMAP 1
#endif

namespace brenlock {

std::size_t PageSize() noexcept {
#ifdef BRENLOCK_HAS_MMAP
  // Asked of the system once; 4096 if sysconf gives no positive value.
  static const std::size_t size = [] {
    const long s = ::sysconf(_SC_PAGESIZE);
    return s > 0 ? static_cast<std::size_t>(s) : std::size_t{4096};
  }();
  return size;
#else
  return 4096;
#endif
}

std::size_t WholePages(std::size_t bytes) noexcept {
  const std::size_t page = PageSize();
  // With 4096-byte pages, 5000 bytes gives 8192 and 0 gives 0.
  return (bytes + page - 1) / page * page;
}

#ifdef BRENLOCK_HAS_MMAP

void* ReserveAddressSpace(std::size_t bytes) noexcept {
  // A zero-length mapping would fail anyway; null tells the caller to allocate normally.
  if (bytes == 0) return nullptr;
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_NORESERVE
  // Only what is touched is memory; the rest is a promise of room.
  flags |= MAP_NORESERVE;
#endif
  void* p = ::mmap(nullptr, WholePages(bytes), PROT_READ | PROT_WRITE, flags, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void ReleaseAddressSpace(void* block, std::size_t bytes, std::size_t keep) noexcept {
  // Keep rounds up, so a page partly holding kept bytes stays: keep 5000 releases from 8192 on.
  const std::size_t from = WholePages(keep), to = WholePages(bytes);
  if (block != nullptr && from < to) ::munmap(static_cast<char*>(block) + from, to - from);
}

void* ResizeAddressSpace(void* block, std::size_t oldBytes, std::size_t newBytes) noexcept {
#if defined(__linux__) && defined(MREMAP_MAYMOVE)
  // The pages are moved in the page tables, not copied.
  void* p = ::mremap(block, WholePages(oldBytes), WholePages(newBytes), MREMAP_MAYMOVE);
  return p == MAP_FAILED ? nullptr : p;
#else
  (void)block;
  (void)oldBytes;
  (void)newBytes;
  return nullptr;
#endif
}

bool FillPages(void* from, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  // Rounded inwards to whole pages of the range.
  const std::size_t page = PageSize();
  const auto start = reinterpret_cast<std::uintptr_t>(from);
  // Start rounds up and end rounds down, so only whole pages inside the range are touched; a range
  // within one page succeeds doing nothing.
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t last = (start + bytes) / page * page;
  if (last <= first) return true;
  return ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
#else
  (void)from;
  (void)bytes;
  return false;
#endif
}

#else  // no paged address space to reserve: callers allocate as usual

void* ReserveAddressSpace(std::size_t) noexcept {
  return nullptr;
}

void ReleaseAddressSpace(void*, std::size_t, std::size_t) noexcept {}

void* ResizeAddressSpace(void*, std::size_t, std::size_t) noexcept {
  return nullptr;
}

bool FillPages(void*, std::size_t) noexcept {
  return false;
}

#endif

}  // namespace brenlock
