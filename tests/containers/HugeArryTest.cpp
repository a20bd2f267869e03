#include "containers/HugeArry.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "containers/Errors.h"
#include "containers/ShortString.h"

using namespace brenlock;

namespace {

std::vector<std::int32_t> Values(const THugeInteger& a) {
  std::vector<std::int32_t> v;
  for (std::int32_t i = 0; i < a.Count(); ++i) v.push_back(a.Get(i));
  return v;
}

std::vector<std::string> Strings(const THugeString& a) {
  std::vector<std::string> v;
  for (std::int32_t i = 0; i < a.Count(); ++i) v.push_back(a.Get(i));
  return v;
}

}  // namespace

TEST(HugeArray, GrowthStepsFollowCount) {
  THugeInteger a(10);
  std::vector<std::int32_t> capacities;
  for (int i = 0; i < 120; ++i) {
    const std::int32_t before = a.Capacity();
    a.Add(i);
    if (a.Capacity() != before) capacities.push_back(a.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<std::int32_t>{26, 42, 58, 74, 92, 115, 143}));
  EXPECT_EQ(a.GrowBy(), 28);
  THugeInteger small(1);
  small.Add(1);
  small.Add(2);
  EXPECT_EQ(small.Capacity(), 5);  // grows by 4 while Count <= 8
}

TEST(HugeArray, ZeroSizedAllocationFails) {
  struct Case {
    std::int32_t capacity, recordSize;
  };
  for (Case c : {Case{0, 4}, Case{10, 0}, Case{-1, 4}}) {
    try {
      THugeArray a(c.capacity, c.recordSize);
      FAIL() << c.capacity << " x " << c.recordSize;
    } catch (const EError& e) {
      EXPECT_STREQ(e.what(), "Empty Array Allocation");
    }
  }
  THugeInteger a(3);
  EXPECT_THROW(a.SetCapacity(0), EError);
}

TEST(HugeArray, ClearReturnsToInitialCapacity) {
  THugeInteger a(3);
  int changes = 0;
  a.OnChange = [&](THugeArray&) { ++changes; };
  static int marker;
  for (int i = 0; i < 40; ++i) a.AddObject(i, i == 5 ? &marker : nullptr);
  EXPECT_EQ(a.Objects(5), &marker);
  a.Clear();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 3);
  EXPECT_EQ(a.Objects(5), nullptr);
  EXPECT_EQ(changes, 41);
}

TEST(HugeArray, InsertAndDeleteIndexRules) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> start;
    bool insert;
    std::int32_t index;
    std::vector<std::int32_t> expected;
  };
  // clang-format off
  const Case cases[] = {
      {"insert at Count appends", {1, 2}, true, 2, {1, 2, 9}},
      {"insert at 0", {1, 2}, true, 0, {9, 1, 2}},
      {"insert in the middle", {1, 2}, true, 1, {1, 9, 2}},
      {"insert at Count + 1 ignored", {1, 2}, true, 3, {1, 2}},
      {"insert at -1 ignored", {1, 2}, true, -1, {1, 2}},
      {"delete at Count ignored", {1, 2}, false, 2, {1, 2}},
      {"delete at -1 ignored", {1, 2}, false, -1, {1, 2}},
      {"delete first", {1, 2, 3}, false, 0, {2, 3}},
      {"delete last", {1, 2, 3}, false, 2, {1, 2}},
      {"delete only", {7}, false, 0, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    THugeInteger a(1);
    for (auto v : c.start) a.Add(v);
    const std::int32_t capacity = a.Capacity();
    if (c.insert)
      a.Insert(9, c.index);
    else
      a.Delete(c.index);
    EXPECT_EQ(Values(a), c.expected) << c.name;
    if (!c.insert) {
      EXPECT_EQ(a.Capacity(), capacity) << c.name;
    }
  }
}

TEST(HugeArray, ObjectsFollowTheirRecords) {
  THugeInteger a(2);
  int x = 0, y = 0;
  a.Add(1);
  a.AddObject(2, &x);
  a.AddObject(3, &y);
  a.Insert(0, 0);
  EXPECT_EQ(a.Objects(0), nullptr);
  EXPECT_EQ(a.Objects(2), &x);
  a.Exchange(2, 3);
  EXPECT_EQ(a.Get(2), 3);
  EXPECT_EQ(a.Objects(2), &y);
  EXPECT_EQ(a.Objects(3), &x);
  a.Delete(1);
  EXPECT_EQ(a.Objects(1), &y);
  EXPECT_EQ(a.Objects(2), &x);
}

TEST(HugeArray, FillTouchesOnlyRecordsInUse) {
  THugeInteger a(10);
  a.Add(1);
  a.Add(2);
  a.Add(3);
  a.SetCount(2);
  a.Fill(7);
  a.SetCount(3);  // the spare record keeps what it held
  EXPECT_EQ(Values(a), (std::vector<std::int32_t>{7, 7, 3}));
}

TEST(HugeArray, IntegerSortBothDirections) {
  struct Case {
    std::vector<std::int32_t> in;
    bool ascending;
    std::vector<std::int32_t> out;
  };
  const Case cases[] = {
      {{}, true, {}},
      {{5}, true, {5}},
      {{3, 1, 2, 3, -7, 0}, true, {-7, 0, 1, 2, 3, 3}},
      {{3, 1, 2, 3, -7, 0}, false, {3, 3, 2, 1, 0, -7}},
      {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11}, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}},
  };
  for (const Case& c : cases) {
    THugeInteger a(1);
    for (auto v : c.in) a.Add(v);
    a.Ascending = c.ascending;
    a.Sort();
    EXPECT_EQ(Values(a), c.out);
  }
}

TEST(HugeArray, CustomSortKeepsObjectsWithRecordsAndPivotFollows) {
  // Many equal keys around the pivot: a pivot that stayed at its address after a swap would
  // compare against the wrong value and leave the array unsorted.
  THugeInteger a(4);
  std::vector<int> tags(200);
  for (int i = 0; i < 200; ++i) a.AddObject((i * 7919) % 13, &tags[static_cast<size_t>(i)]);
  std::vector<std::pair<std::int32_t, void*>> before;
  for (int i = 0; i < 200; ++i) before.emplace_back(a.Get(i), a.Objects(i));
  a.Sort();
  for (int i = 1; i < 200; ++i) ASSERT_LE(a.Get(i - 1), a.Get(i));
  for (int i = 0; i < 200; ++i) {
    const auto* tag = static_cast<int*>(a.Objects(i));
    EXPECT_EQ(before[static_cast<size_t>(tag - tags.data())].first, a.Get(i));
  }
}

TEST(HugeString, CutsStoresAndMatches) {
  THugeString s(2, 5);
  EXPECT_EQ(s.RecordSize(), 6);
  s.Add("abcdefgh");
  s.Add("ABC");
  EXPECT_EQ(s.Get(0), "abcde");
  EXPECT_TRUE(s.Matches("abcdefXYZ", 0));  // compared as stored
  EXPECT_FALSE(s.Matches("abc", 1));
  s.CaseSensitive = false;
  EXPECT_TRUE(s.Matches("abc", 1));
  EXPECT_FALSE(s.Matches("ab", 1));
  EXPECT_FALSE(
      s.Matches("\xe9"
                "BC",
                1));
  s.Put(1,
        "\xc9"
        "bc");
  EXPECT_FALSE(
      s.Matches("\xe9"
                "BC",
                1));  // bytes >= 0x80 are never folded
  EXPECT_TRUE(
      s.Matches("\xc9"
                "BC",
                1));
}

TEST(HugeString, SortOrders) {
  struct Case {
    bool caseSensitive, ascending;
    std::vector<std::string> out;
  };
  const std::vector<std::string> in = {"b", "AB", "a", "ab", "B", "", "\x80"};
  const Case cases[] = {
      {true, true, {"", "AB", "B", "a", "ab", "b", "\x80"}},
      {true, false, {"\x80", "b", "ab", "a", "B", "AB", ""}},
  };
  for (const Case& c : cases) {
    THugeString s(1, 10);
    for (const auto& v : in) s.Add(v);
    s.CaseSensitive = c.caseSensitive;
    s.Ascending = c.ascending;
    s.Sort();
    EXPECT_EQ(Strings(s), c.out);
  }
  THugeString folded(1, 10);
  for (const auto& v : in) folded.Add(v);
  folded.CaseSensitive = false;
  folded.Sort();
  const auto out = Strings(folded);
  for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(CompareFolded(out[i - 1], out[i]), 0);
  THugeString empty(1, 10);
  empty.Sort();
  EXPECT_EQ(empty.Count(), 0);
}

TEST(Huge3DVector, StoresVectors) {
  THuge3DVector v(1);
  v.Add(T3DVector{1, 2, 3});
  v.Insert(T3DVector{4, 5, 6}, 0);
  v.Put(1, T3DVector{7, 8, 9});
  EXPECT_EQ(v.Get(0).X, 4);
  EXPECT_EQ(v.Get(1).Z, 9);
}

TEST(HugeArray, AllocationLimitThrowsBadAlloc) {
  THugeInteger a(4);
  THugeArray::SetAllocationLimit(THugeArray::LiveBytes() + 64);
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i) a.Add(i);
      },
      std::bad_alloc);
  THugeArray::SetAllocationLimit(0);
  EXPECT_GE(a.Count(), 4);
  for (std::int32_t i = 0; i < a.Count(); ++i) EXPECT_EQ(a.Get(i), i);
}

TEST(ShortString, CutsOnAssignment) {
  TShortString<20> s;
  s = "A12345678901234567890XYZ";
  EXPECT_EQ(s.View(), "A1234567890123456789");
  s = "";
  EXPECT_TRUE(s.Empty());
}

// Small blocks live inside the array and large ones outside it: records survive every move between
// the two, whichever way the capacity changes.
TEST(HugeArray, RecordsSurviveEveryChangeOfCapacity) {
  THugeInteger a(2);
  std::vector<std::int32_t> expected;
  auto same = [&](const char* step) {
    ASSERT_EQ(a.Count(), static_cast<std::int32_t>(expected.size())) << step;
    for (std::int32_t i = 0; i < a.Count(); ++i)
      ASSERT_EQ(a.Get(i), expected[static_cast<std::size_t>(i)]) << step;
  };
  for (int i = 0; i < 40; ++i) {  // 8, 24, 40 ... bytes: in the array, then out of it
    a.Add(i * 7 - 3);
    expected.push_back(i * 7 - 3);
  }
  same("grown");
  a.SetCapacity(5);  // back inside, the first five kept
  expected.resize(5);
  same("shrunk");
  a.SetCapacity(100);
  a.Insert(99, 0);
  expected.insert(expected.begin(), 99);
  same("grown again");
  a.Clear();
  EXPECT_EQ(a.Capacity(), 2);
  a.Add(1);
  EXPECT_EQ(a.Get(0), 1);
  const std::size_t before = THugeArray::LiveBytes();
  {
    THuge3DVector v(1);  // 24 bytes: inside
    v.Add(T3DVector{1, 2, 3});
    v.Add(T3DVector{4, 5, 6});  // outside
    EXPECT_EQ(v.Get(0).Z, 3);
    EXPECT_EQ(v.Get(1).X, 4);
    EXPECT_EQ(THugeArray::LiveBytes(), before + v.AllocatedBytes());
  }
  EXPECT_EQ(THugeArray::LiveBytes(), before);
}

// Arrays made on one thread and freed on another, the threads ended in between: the count of live
// bytes (and so the allocation limit) stays right for all of them together.
TEST(HugeArray, LiveBytesCountArraysOfEveryThread) {
  const std::size_t before = THugeArray::LiveBytes();
  std::vector<std::unique_ptr<THugeInteger>> made(8);
  std::size_t bytes = 0;
  {
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < made.size(); ++t)
      threads.emplace_back([&made, t] {
        made[t] = std::make_unique<THugeInteger>(4);
        for (std::int32_t i = 0; i < 1000 * static_cast<std::int32_t>(t + 1); ++i) made[t]->Add(i);
      });
    for (std::thread& thread : threads) thread.join();
  }
  for (const auto& array : made) bytes += array->AllocatedBytes();
  EXPECT_EQ(THugeArray::LiveBytes(), before + bytes);
  // Freed on other threads than made them, half while those threads still run.
  std::thread freer([&made] {
    for (std::size_t t = 0; t < made.size(); t += 2) made[t].reset();
  });
  freer.join();
  std::size_t left = 0;
  for (const auto& array : made)
    if (array) left += array->AllocatedBytes();
  EXPECT_EQ(THugeArray::LiveBytes(), before + left);
  made.clear();
  EXPECT_EQ(THugeArray::LiveBytes(), before);
  // The limit sees the bytes of every thread.
  THugeInteger held(4);
  std::thread([&held] {
    for (std::int32_t i = 0; i < 10000; ++i) held.Add(i);
  }).join();
  THugeArray::SetAllocationLimit(THugeArray::LiveBytes() + 64);
  THugeInteger more(4);
  EXPECT_THROW(for (std::int32_t i = 0; i < 10000; ++i) more.Add(i), std::bad_alloc);
  THugeArray::SetAllocationLimit(0);
}

namespace {

// An object that counts how many of its kind are alive.
struct TCounted {
  explicit TCounted(int value = 0) : Value(value) { ++Alive; }
  ~TCounted() { --Alive; }
  TCounted(const TCounted&) = delete;
  TCounted& operator=(const TCounted&) = delete;
  int Value;
  static inline int Alive = 0;
};

std::vector<int> Values(const TOwningArray<TCounted>& a) {
  std::vector<int> v;
  for (std::int32_t i = 0; i < a.Count(); ++i) v.push_back(a.Item(i).Value);
  return v;
}

}  // namespace

TEST(OwningArray, OwnsWhatItHoldsAndFreesItOnEveryWayOut) {
  {
    TOwningArray<TCounted> a(1);
    a.AddNew(1);
    a.Add(std::make_unique<TCounted>(3));
    ASSERT_NE(a.Insert(std::make_unique<TCounted>(2), 1), nullptr);
    ASSERT_NE(a.Insert(std::make_unique<TCounted>(4), 3), nullptr);  // at Count: appended
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 4}));
    // Outside 0..Count the object is freed and nothing changes.
    EXPECT_EQ(a.Insert(std::make_unique<TCounted>(9), 5), nullptr);
    EXPECT_EQ(a.Insert(std::make_unique<TCounted>(9), -1), nullptr);
    EXPECT_EQ(TCounted::Alive, 4);

    a.Delete(0);
    a.Delete(3);  // out of range: nothing
    EXPECT_EQ(Values(a), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(TCounted::Alive, 3);
    a.Item(1).Value = 30;  // the objects themselves, not copies
    const TOwningArray<TCounted>& view = a;
    EXPECT_EQ(view.Item(1).Value, 30);

    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(TCounted::Alive, 0);
    a.AddNew(5);
    a.AddNew(6);
  }
  EXPECT_EQ(TCounted::Alive, 0);  // the destructor frees what is left

  // Without room for the record, the object offered is freed and the array stays as it was.
  TOwningArray<TCounted> full(4);
  for (int i = 0; i < 4; ++i) full.AddNew(i);
  THugeArray::SetAllocationLimit(THugeArray::LiveBytes());
  EXPECT_THROW(full.Add(std::make_unique<TCounted>(7)), std::bad_alloc);
  EXPECT_THROW(full.Insert(std::make_unique<TCounted>(8), 0), std::bad_alloc);
  THugeArray::SetAllocationLimit(0);
  EXPECT_EQ(Values(full), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(TCounted::Alive, 4);
}

// Room set aside for growth changes nothing a caller sees but where the records live: growth keeps
// its steps and counts, the records stay in place while they fit, and they survive every way out
// of the room (growing past it, shrinking, emptying).
TEST(HugeArray, ReservedRoomIsGrownIntoInPlace) {
  const std::int32_t room = 600000;  // 2.4 MB of integers
  THugeInteger reserved(10), plain(10);
  const std::size_t live = THugeArray::LiveBytes();
  reserved.Reserve(room);
  if (reserved.ReservedBlock() == nullptr) GTEST_SKIP() << "no address space to set aside here";
  EXPECT_GE(reserved.ReservedBytes(), room * sizeof(std::int32_t));
  EXPECT_EQ(reserved.Capacity(), 10);
  EXPECT_EQ(THugeArray::LiveBytes(), live);

  const void* block = reserved.ReservedBlock();
  std::vector<std::int32_t> capacities, plainCapacities;
  for (std::int32_t i = 0; i < room; ++i) {
    const std::int32_t before = reserved.Capacity();
    reserved.Add(i * 3);
    plain.Add(i * 3);
    if (reserved.Capacity() != before) capacities.push_back(reserved.Capacity());
    if (plain.Capacity() != before) plainCapacities.push_back(plain.Capacity());
  }
  EXPECT_EQ(capacities, plainCapacities);
  EXPECT_EQ(reserved.GrowBy(), plain.GrowBy());
  EXPECT_EQ(reserved.AllocatedBytes(), plain.AllocatedBytes());
  EXPECT_EQ(reserved.ItemPtr(0), block);  // never moved
  EXPECT_EQ(Values(reserved), Values(plain));

  // Past the room, the records go along wherever the block goes.
  for (std::int32_t i = 0; i < 300000; ++i) reserved.Add(-i);
  ASSERT_EQ(reserved.Count(), room + 300000);
  EXPECT_EQ(reserved.Get(room - 1), (room - 1) * 3);
  EXPECT_EQ(reserved.Get(room + 299999), -299999);

  // Shrinking keeps the first records and gives back the rest; emptying returns to the start.
  reserved.SetCapacity(400000);
  EXPECT_EQ(reserved.Count(), 400000);
  EXPECT_LT(reserved.ReservedBytes(), room * sizeof(std::int32_t));
  EXPECT_EQ(reserved.Get(399999), 399999 * 3);
  reserved.SetCapacity(5);  // small enough to live in the array itself
  EXPECT_EQ(reserved.ReservedBlock(), nullptr);
  EXPECT_EQ(Values(reserved), (std::vector<std::int32_t>{0, 3, 6, 9, 12}));
  reserved.Clear();
  EXPECT_EQ(reserved.Capacity(), 10);
  reserved.Add(7);
  EXPECT_EQ(reserved.Get(0), 7);
  plain.Clear();
  EXPECT_EQ(THugeArray::LiveBytes(), live);
}

TEST(HugeArray, ReserveLeavesSmallBlocksAndTheAllocationLimitAlone) {
  THugeInteger small(4);
  small.Reserve(1000);  // 4 KB: below ReserveFrom
  EXPECT_EQ(small.ReservedBlock(), nullptr);
  small.Reserve(2);  // fewer than there is room for
  EXPECT_EQ(small.ReservedBlock(), nullptr);

  // The limit counts what was grown, not what was set aside: growth fails where it would without
  // the room.
  auto countUnderLimit = [](bool reserve) {
    THugeInteger a(4);
    if (reserve) a.Reserve(1 << 20);
    THugeArray::SetAllocationLimit(THugeArray::LiveBytes() + 4096);
    std::int32_t n = 0;
    try {
      for (;;) a.Add(n++);
    } catch (const std::bad_alloc&) {
    }
    THugeArray::SetAllocationLimit(0);
    EXPECT_EQ(a.Get(a.Count() - 1), a.Count() - 1);
    return std::make_pair(a.Count(), a.Capacity());
  };
  EXPECT_EQ(countUnderLimit(true), countUnderLimit(false));
}

namespace {

// A counted object whose constructor fails on demand.
struct TFragile : TCounted {
  explicit TFragile(int value) : TCounted(value) {
    if (value < 0) throw std::runtime_error("refused");
  }
};

using TPooledArray = TOwningArray<TFragile, TPooledObjects<TFragile>>;

}  // namespace

// Objects made in blocks: freed on every way out as heap objects are, never moved while the list of
// pointers grows, and an object that cannot be made leaves nothing behind.
TEST(OwningArray, PooledObjectsLiveAndGoAsHeapObjectsDo) {
  {
    TPooledArray a(1);
    std::vector<const TFragile*> addresses;
    for (int i = 0; i < 1000; ++i) addresses.push_back(&a.AddNew(i));
    EXPECT_EQ(TCounted::Alive, 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(&a.Item(i), addresses[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(a.Item(999).Value, 999);

    EXPECT_THROW(a.AddNew(-1), std::runtime_error);
    EXPECT_EQ(a.Count(), 1000);
    EXPECT_EQ(TCounted::Alive, 1000);
    {
      TPooledArray::TPointer dropped = a.Make(5);  // made, never added
      EXPECT_EQ(TCounted::Alive, 1001);
    }
    EXPECT_EQ(TCounted::Alive, 1000);
    ASSERT_NE(a.Insert(a.Make(7), 0), nullptr);
    EXPECT_EQ(a.Insert(a.Make(8), 5000), nullptr);  // outside 0..Count: freed
    EXPECT_EQ(a.Item(0).Value, 7);
    a.Delete(0);
    EXPECT_EQ(TCounted::Alive, 1000);
    a.Clear();
    EXPECT_EQ(TCounted::Alive, 0);
    a.AddNew(1);
    a.AddNew(2);
  }
  EXPECT_EQ(TCounted::Alive, 0);  // the destructor frees what is left

  // Room made for many objects in one reserved block: they follow one another in it.
  TPooledArray reserved(1);
  const std::int32_t many = 300000;  // 1.2 MB of slots: a reserved block
  reserved.ReserveObjects(many);
  auto* block = static_cast<char*>(reserved.ObjectBlock());
  if (block == nullptr) GTEST_SKIP() << "no address space to set aside here";
  for (int i = 0; i < many; ++i)
    ASSERT_EQ(reinterpret_cast<char*>(&reserved.AddNew(i)),
              block + static_cast<std::size_t>(i) * TPooledObjects<TFragile>::SlotBytes);
  reserved.Clear();
  EXPECT_EQ(TCounted::Alive, 0);
}
