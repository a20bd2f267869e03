/*
 * Keeps every array's records in one block that lives in one of three places: the 24-byte block
 * inside the object, a malloc'd block, or reserved address space. Reallocate moves a block between
 * these places as the capacity changes. FLiveBytes sums the record bytes of all arrays, and the
 * test limit is checked against it. Most changes end in Changed, which calls the OnChange hook.
 * The per-record object list and the reserved size live in the hook's lazily made extras. The
 * typed classes below pass record addresses to the base. Strings are stored as a length byte and
 * then their characters.
 */
#include "HugeArry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "AddressSpace.h"
#include "Errors.h"

namespace brenlock {

namespace {

// Thrown when a capacity or record size is zero or negative.
constexpr const char* EmptyAllocation = "Empty Array Allocation";

// Sorts records l..r of the array (Hoare partition, recursion on the left part, a loop on the right)
// with compare(a, b) on record indices; records change places through the array's Exchange. The
// pivot is a record, not a value: when it is swapped, the index that follows it goes along.
template <typename TCompareIndices>
void SortRange(THugeArray& array, std::int32_t l, std::int32_t r, const TCompareIndices& compare) {
  // Declared outside the loop because the outer loop's condition tests it.
  std::int32_t i;
  do {
    i = l;
    std::int32_t j = r;
    // The midpoint is added in unsigned arithmetic, so l + r near the int32 limit cannot overflow.
    std::int32_t p =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(l) + static_cast<std::uint32_t>(r)) >> 1);
    do {
      while (compare(i, p) < 0) ++i;
      while (compare(j, p) > 0) --j;
      if (i <= j) {
        array.Exchange(i, j);
        // The pivot index follows its record through the swap. For example, with p = 2, i = 2 and
        // j = 3, the exchange moves the pivot to 3, so p becomes 3.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // Only the left part is sorted by recursion; the right part is sorted by the next pass of the
    // loop.
    if (l < j) SortRange(array, l, j, compare);
    l = i;
  } while (i < r);
}

}  // namespace

// The station graph keeps two arrays per station: their size is a good part of its memory.
static_assert(sizeof(void*) != 8 || sizeof(THugeArray) == 72, "THugeArray has grown");

THugeArray::THugeArray(std::int32_t capacity, std::int32_t recordSize)
    : FRecordSize(recordSize), FInitialCapacity(capacity) {
  // Rejected before Reallocate, so no zero-byte block is ever requested.
  if (capacity <= 0 || recordSize <= 0) throw EError(EmptyAllocation);
  Reallocate(capacity);
}

THugeArray::~THugeArray() {
  // The bytes are taken off the shared total before the block goes, while Data and FCapacity still
  // describe it.
  FLiveBytes -= AllocatedBytes();
  FreeBlock();
}

void THugeArray::FreeBlock() noexcept {
  // The inline block is part of the object, so there is nothing to free.
  if (Data == InlineBlock) return;
  // A reserved block is given back as address space, and the recorded size is reset so the next
  // block is not taken for a reserved one.
  if (const std::size_t reserved = ReservedBytes()) {
    ReleaseAddressSpace(Data, reserved);
    OnChange.Extras->ReservedBytes = 0;
  } else {
    std::free(Data);
  }
}

bool THugeArray::MoveTo(std::size_t bytes, bool reserved) noexcept {
  void* p = reserved ? ReserveAddressSpace(bytes) : std::malloc(bytes);
  if (p == nullptr) return false;
  // Copies only as many old bytes as fit in the new block, and frees the old block only after the
  // copy. On failure, Data still points at the old block.
  std::memcpy(p, Data, std::min(bytes, AllocatedBytes()));
  FreeBlock();
  Data = static_cast<std::uint8_t*>(p);
  if (reserved) OnChange.Extras->ReservedBytes = WholePages(bytes);
  return true;
}

void THugeArray::Reallocate(std::int32_t n) {
  // Sizes in 64 bits: capacity x record size can exceed 2 GiB.
  const std::size_t bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(FRecordSize);
  // Read before anything changes: the final FLiveBytes update needs the old size.
  const std::size_t held = AllocatedBytes();
  // Only growth can run out of memory: a block that shrinks gives memory back, so emptying the
  // arrays (a new load's first step) always succeeds.
  if (const std::size_t limit = AllocationLimit.load();
      limit != 0 && bytes > held && FLiveBytes.load() - held + bytes > limit)
    throw std::bad_alloc();
  // Taken before Data is reassigned, because the branches below change it.
  const bool wasInline = Data == InlineBlock;
  if (const std::size_t reserved = ReservedBytes()) {
    // Shrinking to 24 bytes or less copies the records inline and releases the whole reservation.
    if (bytes <= InlineBytes) {
      std::memcpy(InlineBlock, Data, std::min(bytes, AllocatedBytes()));
      FreeBlock();
      Data = InlineBlock;
    } else if (bytes <= reserved) {
      // In place; a block that shrinks gives back the pages past its new end.
      if (bytes < AllocatedBytes()) {
        ReleaseAddressSpace(Data, reserved, bytes);
        OnChange.Extras->ReservedBytes = WholePages(bytes);
      }
    } else if (void* p = ResizeAddressSpace(Data, reserved, bytes)) {
      Data = static_cast<std::uint8_t*>(p);
      OnChange.Extras->ReservedBytes = WholePages(bytes);
    } else if (!MoveTo(bytes, true) && !MoveTo(bytes, false)) {
      throw std::bad_alloc();
    }
  } else if (bytes <= InlineBytes) {
    // On the constructor's first call Data is null, so nothing is copied, and free(nullptr) does
    // nothing.
    if (!wasInline) {
      if (Data != nullptr) std::memcpy(InlineBlock, Data, std::min(bytes, AllocatedBytes()));
      std::free(Data);
      Data = InlineBlock;
    }
  } else if (wasInline) {
    void* p = std::malloc(bytes);
    if (p == nullptr) throw std::bad_alloc();
    // The old inline capacity is at most 24 bytes, so the whole old block is copied.
    std::memcpy(p, InlineBlock, AllocatedBytes());
    Data = static_cast<std::uint8_t*>(p);
  } else {
    // On the constructor's first call with more than 24 bytes, Data is null, and realloc acts as
    // malloc.
    void* p = std::realloc(Data, bytes);
    if (p == nullptr) throw std::bad_alloc();
    Data = static_cast<std::uint8_t*>(p);
  }
  FLiveBytes += bytes - held;  // modulo 2^64: a block that shrinks takes its bytes off
  // Set only after success, so a throw leaves the capacity, the block and the total as they were.
  FCapacity = n;
}

void THugeArray::Reserve(std::int32_t records) noexcept {
  if (records <= FCapacity) return;
  // Growth passes `records` by at most one step: room for that too, so that the block does not
  // move at the last growth.
  const std::size_t most =
      static_cast<std::size_t>(records) + std::max<std::size_t>(16, static_cast<std::size_t>(records) / 4);
  const std::size_t bytes = most * static_cast<std::size_t>(FRecordSize);
  const std::size_t reserved = ReservedBytes();
  if (bytes < ReserveFrom || bytes <= reserved) return;
  try {
    // The reserved size is kept in the extras, so they must exist first. Failing to make them is
    // swallowed, because Reserve is noexcept.
    OnChange.Made();
  } catch (const std::bad_alloc&) {
    return;
  }
  // An existing reservation is first widened in place, so the records do not move.
  if (reserved != 0) {
    if (void* p = ResizeAddressSpace(Data, reserved, bytes)) {
      Data = static_cast<std::uint8_t*>(p);
      OnChange.Extras->ReservedBytes = WholePages(bytes);
      return;
    }
  }
  // The result is ignored: on failure the records stay where they were.
  MoveTo(bytes, true);
}

void THugeArray::SetCapacity(std::int32_t n) {
  if (n <= 0) throw EError(EmptyAllocation);
  Reallocate(n);
  // Shrinking below Count drops the records past the new capacity, together with their objects.
  if (FCount > n) SetCount(n);
}

void THugeArray::GrowStep() {
  // Example steps: Count 5 grows by 4, Count 40 by 16, and Count 1000 by 250.
  std::int32_t step = FCount > 64 ? FCount / 4 : (FCount > 8 ? 16 : 4);
  // Near INT32_MAX the step is cut to what still fits; a full array throws.
  if (FCount > std::numeric_limits<std::int32_t>::max() - step) {
    if (FCount == std::numeric_limits<std::int32_t>::max()) throw std::bad_alloc();
    step = std::numeric_limits<std::int32_t>::max() - FCount;
  }
  SetCapacity(FCount + step);
  FGrowBy = step;
}

void THugeArray::SetCount(std::int32_t n) {
  n = std::clamp(n, 0, FCapacity);
  // A non-empty object list is kept at exactly one entry per record.
  if (HasObjects()) ObjectList()->resize(static_cast<std::size_t>(n), nullptr);
  FCount = n;
}

void THugeArray::PutObject(std::int32_t index, void* object) {
  if (!HasObjects()) {
    // A null object needs no list, since Objects already answers null. Otherwise the list is first
    // padded with nulls to Count.
    if (object == nullptr) return;
    ObjectsMade().resize(static_cast<std::size_t>(FCount), nullptr);
  }
  (*ObjectList())[static_cast<std::size_t>(index)] = object;
}

void THugeArray::Changed() {
  if (OnChange) OnChange(*this);
}

std::int32_t THugeArray::Add(const void* record) {
  return AddObject(record, nullptr);
}

bool THugeArray::Append(const void* record) {
  Add(record);
  return true;
}

// Does not call Changed. The new record's bytes are left for the caller to write.
void* THugeArray::AppendInPlace() {
  Grow();
  void* p = ItemPtr(FCount);
  ++FCount;
  if (HasObjects()) ObjectList()->push_back(nullptr);
  return p;
}

std::int32_t THugeArray::AddObject(const void* record, void* object) {
  const std::int32_t i = FCount;
  Grow();
  // Integers and pointers, the most frequent records, are copied without a call.
  void* to = ItemPtr(i);
  if (FRecordSize == 4)
    std::memcpy(to, record, 4);
  else if (FRecordSize == 8)
    std::memcpy(to, record, 8);
  else
    std::memcpy(to, record, static_cast<std::size_t>(FRecordSize));
  // The list is made only when a non-null object arrives. resize(i) pads the earlier records with
  // nulls.
  if (HasObjects() || object != nullptr) {
    std::vector<void*>& objects = ObjectsMade();
    objects.resize(static_cast<std::size_t>(i), nullptr);
    objects.push_back(object);
  }
  ++FCount;
  // Called after the count is raised, so the hook sees the new record.
  Changed();
  return i;
}

void THugeArray::Put(const void* record, std::int32_t index) {
  std::memcpy(ItemPtr(index), record, static_cast<std::size_t>(FRecordSize));
  Changed();
}

void THugeArray::Insert(const void* record, std::int32_t index) {
  // An index equal to Count appends; any other index outside 0..Count is ignored.
  if (index < 0 || index > FCount) return;
  Grow();
  const std::size_t size = static_cast<std::size_t>(FRecordSize);
  // memmove, because the source and destination overlap.
  std::memmove(ItemPtr(index + 1), ItemPtr(index), static_cast<std::size_t>(FCount - index) * size);
  std::memcpy(ItemPtr(index), record, size);
  if (HasObjects()) ObjectList()->insert(ObjectList()->begin() + index, nullptr);
  ++FCount;
  Changed();
}

void THugeArray::Delete(std::int32_t index) {
  if (index < 0 || index >= FCount) return;
  const std::size_t size = static_cast<std::size_t>(FRecordSize);
  std::memmove(ItemPtr(index), ItemPtr(index + 1), static_cast<std::size_t>(FCount - index - 1) * size);
  if (HasObjects()) ObjectList()->erase(ObjectList()->begin() + index);
  --FCount;
  Changed();
}

void THugeArray::Exchange(std::int32_t a, std::int32_t b) {
  // Record bytes are swapped in place. Changed is called after every exchange, so a sort calls the
  // hook once per swap.
  std::swap_ranges(static_cast<std::uint8_t*>(ItemPtr(a)),
                   static_cast<std::uint8_t*>(ItemPtr(a)) + FRecordSize,
                   static_cast<std::uint8_t*>(ItemPtr(b)));
  if (HasObjects())
    std::swap((*ObjectList())[static_cast<std::size_t>(a)], (*ObjectList())[static_cast<std::size_t>(b)]);
  Changed();
}

// Fill does not call Changed.
void THugeArray::Fill(const void* record) noexcept {
  for (std::int32_t i = 0; i < FCount; ++i)
    std::memcpy(ItemPtr(i), record, static_cast<std::size_t>(FRecordSize));
}

void THugeArray::CustomSort(const TCompare& compare) {
  if (FCount > 0)
    SortRange(*this, 0, FCount - 1,
              [this, &compare](std::int32_t a, std::int32_t b) { return compare(ItemPtr(a), ItemPtr(b)); });
}

void THugeArray::Clear() {
  FCount = 0;
  if (std::vector<void*>* objects = ObjectList()) {
    objects->clear();
    // Gives back the object list's memory, not only its entries.
    objects->shrink_to_fit();
  }
  // Capacity returns to its size at construction, which can shrink the block.
  SetCapacity(FInitialCapacity);
  Changed();
}

// ---------------------------------------------------------------------------------------------

THugeInteger::THugeInteger(std::int32_t capacity) : THugeArray(capacity, sizeof(std::int32_t)) {}

void THugeInteger::Put(std::int32_t index, std::int32_t value) {
  THugeArray::Put(&value, index);
}

std::int32_t THugeInteger::AddObject(std::int32_t value, void* object) {
  return THugeArray::AddObject(&value, object);
}

void THugeInteger::Insert(std::int32_t value, std::int32_t index) {
  THugeArray::Insert(&value, index);
}

void THugeInteger::Sort() {
  // Ascending is copied once, so the comparison reads no member during the sort.
  const bool ascending = Ascending;
  CustomSort([ascending](const void* a, const void* b) {
    const std::int32_t x = *static_cast<const std::int32_t*>(a);
    const std::int32_t y = *static_cast<const std::int32_t*>(b);
    // Avoids computing x - y, which could overflow, for example with x = INT32_MAX and y = -1.
    const int c = (x > y) - (x < y);
    return ascending ? c : -c;
  });
}

// ---------------------------------------------------------------------------------------------

int CompareBytes(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  // memcmp is skipped for an empty view, whose data pointer may be null.
  const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c;
  // When one string is a prefix of the other, the shorter comes first: "ab" sorts before "abc".
  return (a.size() > b.size()) - (a.size() < b.size());
}

namespace {
inline unsigned char FoldUpper(unsigned char c) noexcept {
  // Folding to upper case puts '_' (0x5F) after every letter.
  return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
}
}  // namespace

int CompareFolded(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = FoldUpper(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldUpper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

THugeString::THugeString(std::int32_t capacity, std::int32_t maxLength)
    : THugeArray(capacity, std::clamp(maxLength, 0, 255) + 1), FMaxLength(std::clamp(maxLength, 0, 255)) {}

void THugeString::StoreTo(void* record, std::string_view s) const noexcept {
  // Cut to FMaxLength. The bytes past n are left as they were.
  const std::size_t n = std::min(s.size(), static_cast<std::size_t>(FMaxLength));
  auto* p = static_cast<char*>(record);
  p[0] = static_cast<char>(n);
  if (n) std::memcpy(p + 1, s.data(), n);
}

std::string THugeString::Get(std::int32_t index) const {
  return std::string(View(index));
}

void THugeString::Put(std::int32_t index, std::string_view s) {
  StoreTo(ItemPtr(index), s);
  Changed();
}

std::int32_t THugeString::AddObject(std::string_view s, void* object) {
  // 256 bytes hold the longest record: a length byte plus 255 characters.
  char buffer[256];
  StoreTo(buffer, s);
  return THugeArray::AddObject(buffer, object);
}

void THugeString::Insert(std::string_view s, std::int32_t index) {
  char buffer[256];
  StoreTo(buffer, s);
  THugeArray::Insert(buffer, index);
}

bool THugeString::Matches(std::string_view s, std::int32_t index) const noexcept {
  // Cut as StoreTo cuts, so an over-long name matches the shortened name that was stored for it.
  if (s.size() > static_cast<std::size_t>(FMaxLength)) s = s.substr(0, static_cast<std::size_t>(FMaxLength));
  const std::string_view stored = View(index);
  // Strings of different lengths cannot match, under either comparison.
  if (stored.size() != s.size()) return false;
  if (CaseSensitive) return std::memcmp(stored.data(), s.data(), s.size()) == 0;
  return CompareFolded(stored, s) == 0;
}

void THugeString::Exchange(std::int32_t a, std::int32_t b) {
  THugeArray::Exchange(a, b);
}

void THugeString::Clear() {
  THugeArray::Clear();
}

void THugeString::Sort() {
  CustomSort([](THugeString& array, std::int32_t a, std::int32_t b) {
    // CaseSensitive and Ascending are read again at each comparison.
    const int c = array.CaseSensitive ? CompareBytes(array.View(a), array.View(b))
                                      : CompareFolded(array.View(a), array.View(b));
    return array.Ascending ? c : -c;
  });
}

void THugeString::CustomSort(const TStringCompare& compare) {
  if (Count() > 0)
    SortRange(*this, 0, Count() - 1,
              [this, &compare](std::int32_t a, std::int32_t b) { return compare(*this, a, b); });
}

// ---------------------------------------------------------------------------------------------

THuge3DVector::THuge3DVector(std::int32_t capacity) : THugeArray(capacity, sizeof(T3DVector)) {}

void THuge3DVector::Put(std::int32_t index, const T3DVector& v) {
  THugeArray::Put(&v, index);
}

std::int32_t THuge3DVector::AddObject(const T3DVector& v, void* object) {
  return THugeArray::AddObject(&v, object);
}

void THuge3DVector::Insert(const T3DVector& v, std::int32_t index) {
  THugeArray::Insert(&v, index);
}

}  // namespace brenlock
