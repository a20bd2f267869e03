#pragma once
// How an owning array (TOwningArray) makes and frees its objects: one by one on the heap, or in
// blocks of many (a pool), which spares the heap's bookkeeping and a call to it for every object,
// and lets the pages of a block be made ahead (TPrefaulter). A pooled object's memory comes back
// when its array is emptied or goes, not when the object alone is freed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace brenlock {

/// Objects made one by one with new and freed with delete.
template <typename T>
struct THeapObjects {
  using TDeleter = std::default_delete<T>;
  template <typename... TArgs>
  std::unique_ptr<T, TDeleter> Make(TArgs&&... args) {
    return std::make_unique<T>(std::forward<TArgs>(args)...);
  }
  void Reserve(std::int32_t) noexcept {}
  void* ReservedBlock() const noexcept { return nullptr; }
  /// Every object is freed by now.
  void Clear() noexcept {}
};

/// Memory for pooled objects: blocks of whole pages set aside for large blocks, ordinary
/// allocations for small ones.
struct TPoolBlock {
  void* Memory = nullptr;
  std::size_t Slots = 0;
  std::size_t Bytes = 0;
  bool Reserved = false;
  /// A block of `slotCount` slots of `slotBytes`; std::bad_alloc when there is no memory.
  static TPoolBlock Allocate(std::size_t slotCount, std::size_t slotBytes);
  void Free() noexcept;
};

/// Objects made in blocks. The block in use is filled slot by slot; a full one is followed by a new
/// block of a quarter of all slots so far (at least 64).
template <typename T>
class TPooledObjects {
  static_assert(alignof(T) <= alignof(std::max_align_t), "slots are aligned as the allocator aligns");

 public:
  /// Frees the object's resources; its slot is given back only with the whole pool.
  struct TDeleter {
    void operator()(T* p) const noexcept { p->~T(); }
  };

  TPooledObjects() = default;
  ~TPooledObjects() { Clear(); }
  TPooledObjects(const TPooledObjects&) = delete;
  TPooledObjects& operator=(const TPooledObjects&) = delete;

  /// A new object in the next free slot. std::bad_alloc, with nothing changed, when no block can
  /// be had; an exception of T's constructor leaves the slot free.
  template <typename... TArgs>
  std::unique_ptr<T, TDeleter> Make(TArgs&&... args) {
    if (Blocks.empty() || Used == Blocks.back().Slots) AddBlock(std::max<std::size_t>(64, Total / 4));
    T* p = new (static_cast<char*>(Blocks.back().Memory) + Used * SlotBytes) T(std::forward<TArgs>(args)...);
    ++Used;
    ++Total;
    return std::unique_ptr<T, TDeleter>(p);
  }
  /// Room for `objects` more objects in one block, so that their slots follow one another; nothing
  /// when there is none.
  void Reserve(std::int32_t objects) noexcept {
    const std::size_t wanted = objects > 0 ? static_cast<std::size_t>(objects) : 0;
    if (wanted == 0 || (!Blocks.empty() && Blocks.back().Slots - Used >= wanted)) return;
    try {
      AddBlock(wanted);
    } catch (const std::bad_alloc&) {
    }
  }
  /// The block the next objects go to, when it is a reserved one (for TPrefaulter); else null.
  void* ReservedBlock() const noexcept {
    return !Blocks.empty() && Blocks.back().Reserved
               ? static_cast<char*>(Blocks.back().Memory) + Used * SlotBytes
               : nullptr;
  }
  /// Gives back every block; every object is freed by now.
  void Clear() noexcept {
    for (TPoolBlock& block : Blocks) block.Free();
    Blocks.clear();
    Blocks.shrink_to_fit();
    Used = 0;
    Total = 0;
  }

  static constexpr std::size_t SlotBytes = (sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T);

 private:
  void AddBlock(std::size_t slotCount) {
    Blocks.reserve(Blocks.size() + 1);  // the room first: the block is not lost when it fails
    Blocks.push_back(TPoolBlock::Allocate(slotCount, SlotBytes));
    Used = 0;
  }

  std::vector<TPoolBlock> Blocks;
  std::size_t Used = 0;   // slots used in the last block
  std::size_t Total = 0;  // objects made since the last Clear
};

}  // namespace brenlock
