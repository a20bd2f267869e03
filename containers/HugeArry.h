#pragma once
// Growable arrays of fixed-size records kept in one contiguous block.
//
// Records are plain bytes: they are moved with memcpy/memmove and never constructed or destroyed,
// so a record type holds only numbers, short strings and non-owning pointers. Beside the records
// runs a parallel list of object pointers, one per record; the array never owns those objects.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ObjectPool.h"

namespace brenlock {

/// Three 64-bit components. In the plot model X is east, Y is north and Z is up, in feet.
struct T3DVector {
  double X;
  double Y;
  double Z;
};

class THugeArray;

/// What few arrays carry: the change function, the objects beside the records and the room set
/// aside for growth. Held out of line, so that the many arrays with none spend one pointer on all.
struct THugeArrayExtras {
  std::function<void(THugeArray&)> Event;
  // Empty (every object is null) or exactly one entry per record.
  std::vector<void*> Objects;
  // Bytes of the reserved block the records live in (see THugeArray::Reserve); 0 while they live
  // in an ordinary allocation.
  std::size_t ReservedBytes = 0;
};

/// The change callback of an array: empty, or a function that Changed calls.
class TChangeHook {
 public:
  using TEvent = std::function<void(THugeArray&)>;

  TChangeHook() = default;
  TChangeHook(const TChangeHook&) = delete;
  TChangeHook& operator=(const TChangeHook&) = delete;

  /// Sets the function; an empty function clears the hook.
  template <typename F>
  requires(!std::is_same_v<std::decay_t<F>, TChangeHook> &&
           !std::is_same_v<std::decay_t<F>, std::nullptr_t>) TChangeHook&
  operator=(F&& f) {
    TEvent event(std::forward<F>(f));
    if (event || Extras) Made().Event = std::move(event);
    return *this;
  }
  TChangeHook& operator=(std::nullptr_t) noexcept {
    if (Extras) Extras->Event = nullptr;
    return *this;
  }
  explicit operator bool() const noexcept { return Extras && Extras->Event; }
  void operator()(THugeArray& array) const { Extras->Event(array); }

 private:
  friend class THugeArray;
  THugeArrayExtras& Made() {
    if (!Extras) Extras = std::make_unique<THugeArrayExtras>();
    return *Extras;
  }
  std::unique_ptr<THugeArrayExtras> Extras;
};

class THugeArray {
 public:
  using TChangeEvent = TChangeHook::TEvent;
  /// Compares two records by address: negative, zero or positive.
  using TCompare = std::function<int(const void* a, const void* b)>;

  /// Allocates room for `capacity` records of `recordSize` bytes. A zero-byte block fails with
  /// "Empty Array Allocation"; a block that cannot be allocated throws std::bad_alloc.
  THugeArray(std::int32_t capacity, std::int32_t recordSize);
  virtual ~THugeArray();
  THugeArray(const THugeArray&) = delete;
  THugeArray& operator=(const THugeArray&) = delete;

  // Address of record `index`; no bounds check. Valid until the next growth, SetCapacity or Clear.
  void* ItemPtr(std::int32_t index) noexcept {
    return Data + static_cast<std::size_t>(index) * static_cast<std::size_t>(FRecordSize);
  }
  const void* ItemPtr(std::int32_t index) const noexcept {
    return Data + static_cast<std::size_t>(index) * static_cast<std::size_t>(FRecordSize);
  }

  virtual void Changed();
  virtual std::int32_t Add(const void* record);
  virtual void Delete(std::int32_t index);
  virtual void Exchange(std::int32_t a, std::int32_t b);
  virtual void CustomSort(const TCompare& compare);
  virtual void Sort() {}
  virtual void Clear();

  bool Append(const void* record);
  std::int32_t AddObject(const void* record, void* object);
  void Put(const void* record, std::int32_t index);
  void Insert(const void* record, std::int32_t index);
  void Fill(const void* record) noexcept;
  void SetCapacity(std::int32_t n);
  /// Makes room for one more record: nothing while Count < Capacity, else grows by 4 (Count <= 8),
  /// 16 (Count 9..64) or Count / 4.
  void Grow() {
    if (FCount >= FCapacity) GrowStep();
  }
  /// Sets address space aside for `records` records, so that growing up to them moves no record:
  /// the block then grows in place. Nothing else changes: growth keeps its steps, and Capacity,
  /// AllocatedBytes and LiveBytes count only what was grown; the pages set aside cost memory only
  /// once records are written to them. Only blocks of at least ReserveFrom bytes are set aside;
  /// where the system has no such room, or none is left, nothing happens.
  void Reserve(std::int32_t records) noexcept;
  /// The reserved block the records live in and its bytes, or null and 0.
  void* ReservedBlock() const noexcept { return ReservedBytes() ? Data : nullptr; }
  std::size_t ReservedBytes() const noexcept { return OnChange.Extras ? OnChange.Extras->ReservedBytes : 0; }
  static constexpr std::size_t ReserveFrom = 1 << 20;

  std::int32_t Count() const noexcept { return FCount; }
  /// Sets the number of records in use (0..Capacity); the object list follows.
  void SetCount(std::int32_t n);
  std::int32_t Capacity() const noexcept { return FCapacity; }
  std::int32_t InitialCapacity() const noexcept { return FInitialCapacity; }
  std::int32_t RecordSize() const noexcept { return FRecordSize; }
  std::int32_t GrowBy() const noexcept { return FGrowBy; }
  std::size_t AllocatedBytes() const noexcept {
    return static_cast<std::size_t>(FCapacity) * static_cast<std::size_t>(FRecordSize);
  }

  /// The object beside record `index` (null when none was given).
  void* Objects(std::int32_t index) const noexcept {
    const std::vector<void*>* objects = ObjectList();
    return objects && static_cast<std::size_t>(index) < objects->size()
               ? (*objects)[static_cast<std::size_t>(index)]
               : nullptr;
  }
  void PutObject(std::int32_t index, void* object);

  TChangeHook OnChange;

  /// Test seam: when non-zero, a growth that would bring the bytes held by all arrays above this
  /// limit throws std::bad_alloc, as if memory had run out. Shrinking never fails.
  static void SetAllocationLimit(std::size_t bytes) noexcept { AllocationLimit.store(bytes); }
  /// Bytes of record storage currently held by all arrays together.
  static std::size_t LiveBytes() noexcept { return FLiveBytes.load(); }

 protected:
  /// Appends a record in place without Changed, as the model classes do: the caller writes the
  /// record through the returned pointer.
  void* AppendInPlace();

  std::uint8_t* Data = nullptr;

 private:
  void GrowStep();
  void Reallocate(std::int32_t n);
  // Moves the records into a block of `bytes`: reserved (when `reserved`) or allocated; false when
  // none can be had, the records then where they were.
  bool MoveTo(std::size_t bytes, bool reserved) noexcept;
  void FreeBlock() noexcept;

  std::vector<void*>* ObjectList() const noexcept {
    return OnChange.Extras ? &OnChange.Extras->Objects : nullptr;
  }
  bool HasObjects() const noexcept { return OnChange.Extras && !OnChange.Extras->Objects.empty(); }
  std::vector<void*>& ObjectsMade() { return OnChange.Made().Objects; }

  // The fields are ordered to leave no padding: the station graph holds two arrays per station.
  std::int32_t FRecordSize;
  std::int32_t FGrowBy = 4;
  std::int32_t FInitialCapacity;
  std::int32_t FCapacity = 0;
  std::int32_t FCount = 0;

 public:
  bool Ascending = true;

 private:
  // The block of a small array (the integer lists the station graph keeps for every station) lives
  // here rather than in an allocation of its own.
  static constexpr std::size_t InlineBytes = 24;
  alignas(8) std::uint8_t InlineBlock[InlineBytes];

  // Arrays of different threads (a conversion shares its work out) grow at the same time.
  static inline std::atomic<std::size_t> AllocationLimit{0};
  static inline std::atomic<std::size_t> FLiveBytes{0};
};

/// A huge array of one trivially copyable record type, with typed access.
template <typename T>
class THugeRecordArray : public THugeArray {
  static_assert(std::is_trivially_copyable_v<T>, "records are copied as plain bytes");

 public:
  explicit THugeRecordArray(std::int32_t capacity)
      : THugeArray(capacity, static_cast<std::int32_t>(sizeof(T))) {}

  using THugeArray::Add;
  std::int32_t Add(const T& record) { return THugeArray::Add(&record); }
  T& At(std::int32_t index) noexcept { return *static_cast<T*>(ItemPtr(index)); }
  const T& At(std::int32_t index) const noexcept { return *static_cast<const T*>(ItemPtr(index)); }
  T Get(std::int32_t index) const noexcept { return At(index); }
  /// Appends without Changed and returns the new record for the caller to fill.
  T& AppendRecord() { return *static_cast<T*>(AppendInPlace()); }
};

/// A huge array of pointers to objects that it owns, one object a record: Delete, Clear and the
/// destructor free them. Objects come in only through Add and Insert, which take them over, made by
/// Make or AddNew. TObjects says how objects are made and freed: one by one on the heap
/// (THeapObjects), or in blocks (TPooledObjects), where an object's memory comes back only with
/// Clear or the array's end.
template <typename T, typename TObjects = THeapObjects<T>>
class TOwningArray : public THugeArray {
 public:
  /// An object made for this array and not yet in it; freed when dropped.
  using TPointer = std::unique_ptr<T, typename TObjects::TDeleter>;

  explicit TOwningArray(std::int32_t capacity)
      : THugeArray(capacity, static_cast<std::int32_t>(sizeof(T*))) {}
  ~TOwningArray() override {
    FreeAll();
    Made.Clear();
  }

  /// The object of record `index`; no bounds check.
  T& Item(std::int32_t index) noexcept { return *Pointer(index); }
  const T& Item(std::int32_t index) const noexcept { return *Pointer(index); }

  /// A new object made from `args`, for Add or Insert.
  template <typename... TArgs>
  TPointer Make(TArgs&&... args) {
    return Made.Make(std::forward<TArgs>(args)...);
  }
  /// Appends the object, without Changed, and takes it over. When there is no room, the object
  /// is freed and std::bad_alloc raised.
  T& Add(TPointer object) {
    T** record = static_cast<T**>(AppendInPlace());
    *record = object.release();
    return **record;
  }
  /// Appends a new object made from `args`.
  template <typename... TArgs>
  T& AddNew(TArgs&&... args) {
    return Add(Make(std::forward<TArgs>(args)...));
  }
  /// Puts the object at `index` (0..Count) and takes it over; returns it, or null (the object
  /// freed) when `index` is outside that range. When there is no room, as Add.
  T* Insert(TPointer object, std::int32_t index) {
    if (index < 0 || index > Count()) return nullptr;
    T* p = object.get();
    THugeArray::Insert(&p, index);
    return object.release();
  }
  /// Room for `objects` more objects made in one piece (TPooledObjects::Reserve); nothing for
  /// objects made one by one.
  void ReserveObjects(std::int32_t objects) noexcept { Made.Reserve(objects); }
  /// Where the next objects will be made, when that is a reserved block (for TPrefaulter).
  void* ObjectBlock() const noexcept { return Made.ReservedBlock(); }

  void Delete(std::int32_t index) override {
    if (index < 0 || index >= Count()) return;
    const TPointer doomed(Pointer(index));
    THugeArray::Delete(index);
  }
  void Clear() override {
    FreeAll();
    Made.Clear();
    THugeArray::Clear();
  }

 private:
  // Records are owning pointers: the raw-record forms of the base are not offered.
  using THugeArray::Add;
  using THugeArray::AddObject;
  using THugeArray::Append;
  using THugeArray::Insert;
  using THugeArray::Put;

  T* Pointer(std::int32_t index) const noexcept { return *static_cast<T* const*>(ItemPtr(index)); }
  // Frees every object and empties the list without touching its storage (so it cannot fail).
  void FreeAll() noexcept {
    const typename TObjects::TDeleter free;
    for (std::int32_t i = 0; i < Count(); ++i) free(Pointer(i));
    SetCount(0);
  }

  TObjects Made;
};

class THugeInteger : public THugeArray {
 public:
  explicit THugeInteger(std::int32_t capacity);

  using THugeArray::Add;
  using THugeArray::AddObject;
  using THugeArray::Fill;
  using THugeArray::Insert;
  using THugeArray::Put;
  std::int32_t Add(std::int32_t value) { return AddObject(value, nullptr); }
  std::int32_t Get(std::int32_t index) const noexcept {
    return static_cast<const std::int32_t*>(ItemPtr(index))[0];
  }
  void Fill(std::int32_t value) noexcept { THugeArray::Fill(&value); }
  virtual void Put(std::int32_t index, std::int32_t value);
  virtual std::int32_t AddObject(std::int32_t value, void* object);
  virtual void Insert(std::int32_t value, std::int32_t index);
  void Sort() override;
};

class THugeString : public THugeArray {
 public:
  /// Comparison of records a and b of the array, by index.
  using TStringCompare = std::function<int(THugeString& array, std::int32_t a, std::int32_t b)>;

  /// Strings of up to `maxLength` (1..255) characters; a longer string is cut on storing.
  THugeString(std::int32_t capacity, std::int32_t maxLength);

  // The raw-record Add of the base is out of reach here (see the private part); a string literal
  // takes the form for C strings, which is a better match than the record address.
  std::int32_t Add(std::string_view s) { return AddObject(s, nullptr); }
  std::int32_t Add(const char* s) { return AddObject(std::string_view(s), nullptr); }
  std::string Get(std::int32_t index) const;
  /// The stored characters of record `index`, without copying.
  std::string_view View(std::int32_t index) const noexcept {
    const auto* p = static_cast<const char*>(ItemPtr(index));
    return {p + 1, static_cast<std::uint8_t>(p[0])};
  }
  virtual void Put(std::int32_t index, std::string_view s);
  virtual std::int32_t AddObject(std::string_view s, void* object);
  virtual void Insert(std::string_view s, std::int32_t index);
  /// Whether `s` equals record `index`: byte for byte, or under ASCII case folding when not
  /// CaseSensitive. `s` is compared as it would be stored (cut to MaxLength).
  bool Matches(std::string_view s, std::int32_t index) const noexcept;
  void Exchange(std::int32_t a, std::int32_t b) override;
  void Clear() override;
  void Sort() override;
  void CustomSort(const TStringCompare& compare);
  using THugeArray::CustomSort;

  std::int32_t MaxLength() const noexcept { return FMaxLength; }
  bool CaseSensitive = true;

 private:
  using THugeArray::Add;
  void StoreTo(void* record, std::string_view s) const noexcept;
  std::int32_t FMaxLength;
};

class THuge3DVector : public THugeArray {
 public:
  explicit THuge3DVector(std::int32_t capacity);

  using THugeArray::Add;
  using THugeArray::AddObject;
  using THugeArray::Insert;
  using THugeArray::Put;
  virtual void Put(std::int32_t index, const T3DVector& v);
  virtual std::int32_t Add(const T3DVector& v) { return AddObject(v, nullptr); }
  virtual std::int32_t AddObject(const T3DVector& v, void* object);
  virtual void Insert(const T3DVector& v, std::int32_t index);
  const T3DVector& Get(std::int32_t index) const noexcept {
    return *static_cast<const T3DVector*>(ItemPtr(index));
  }
};

/// Compares two byte strings with ASCII letters folded to upper case; bytes of 0x80 and above are
/// compared as they are. Returns <0, 0, >0 like memcmp, a proper prefix first.
int CompareFolded(std::string_view a, std::string_view b) noexcept;
/// Byte-wise comparison as unsigned characters, a proper prefix first.
int CompareBytes(std::string_view a, std::string_view b) noexcept;

}  // namespace brenlock
