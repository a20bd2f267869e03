#include "ObjectPool.h"

#include <cstdlib>

#include "AddressSpace.h"
#include "HugeArry.h"

namespace brenlock {

TPoolBlock TPoolBlock::Allocate(std::size_t slotCount, std::size_t slotBytes) {
  TPoolBlock block;
  block.Slots = slotCount;
  block.Bytes = slotCount * slotBytes;
  if (block.Bytes >= THugeArray::ReserveFrom) block.Memory = ReserveAddressSpace(block.Bytes);
  block.Reserved = block.Memory != nullptr;
  if (!block.Reserved) {
    // Objects of the pool are at most as strictly aligned as the allocator's blocks.
    block.Memory = std::malloc(block.Bytes);
    if (block.Memory == nullptr) throw std::bad_alloc();
  }
  return block;
}

void TPoolBlock::Free() noexcept {
  if (Reserved)
    ReleaseAddressSpace(Memory, Bytes);
  else
    std::free(Memory);
  Memory = nullptr;
}

}  // namespace brenlock
