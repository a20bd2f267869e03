#pragma once
// Blocks of address space whose pages are made only when first touched, so that a block can be
// set aside for all that an array may grow to and then grow in place; and a way to make the pages
// of such a block present ahead of use, from another thread, without touching their content.
//
// Where the system offers none of this, ReserveAddressSpace gives null and the callers allocate
// as they otherwise do; FillPages gives false and the pages come on first touch.

#include <cstddef>

namespace brenlock {

/// The size of a page of memory.
std::size_t PageSize() noexcept;

/// `bytes` rounded up to whole pages.
std::size_t WholePages(std::size_t bytes) noexcept;

/// A new block of WholePages(bytes) zeroed, readable and writable bytes, or null when none can be
/// had. Its pages cost memory only once touched.
void* ReserveAddressSpace(std::size_t bytes) noexcept;

/// Gives back the pages of a reserved block of `bytes` from WholePages(`keep`) on; `keep` 0 gives
/// back the whole block.
void ReleaseAddressSpace(void* block, std::size_t bytes, std::size_t keep = 0) noexcept;

/// The block made `newBytes` long, its content kept, where the system can do that without copying
/// (it may move); null otherwise, the block then unchanged.
void* ResizeAddressSpace(void* block, std::size_t oldBytes, std::size_t newBytes) noexcept;

/// Makes the pages of [from, from + bytes) of a reserved block present and writable, as a first
/// write would, without changing a byte; safe while other threads read and write them. False when
/// the system cannot.
bool FillPages(void* from, std::size_t bytes) noexcept;

}  // namespace brenlock
