#include "containers/Hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace brenlock;

TEST(HashTable, BucketsOfKnownKeys) {
  struct Case {
    const char* key;
    bool caseSensitive;
    std::int32_t bucket;
  };
  const Case cases[] = {
      {"", true, 1622}, {"abc", true, 502}, {"ABC", true, 2030}, {"ABC", false, 502}, {"abc", false, 502},
  };
  for (const Case& c : cases) {
    THashTable t(5, 20);
    t.SetCaseSensitive(c.caseSensitive);
    EXPECT_EQ(t.HashOf(c.key), c.bucket) << c.key;
    t.Add(c.key);
    EXPECT_EQ(t.LastBucket, c.bucket) << c.key;
  }
}

TEST(HashTable, NewTableFindsNothing) {
  THashTable t(5, 20);
  EXPECT_EQ(t.IndexOf(""), -1);
  EXPECT_EQ(t.IndexOf("A1"), -1);
  EXPECT_EQ(t.Add(""), 0);
  EXPECT_EQ(t.IndexOf(""), 0);
}

TEST(HashTable, DuplicatesShadowOlderEntries) {
  THashTable t(5, 20);
  EXPECT_EQ(t.Add("abc"), 0);
  EXPECT_EQ(t.Add("abc"), 1);
  EXPECT_EQ(t.IndexOf("abc"), 1);
}

TEST(HashTable, CaseSetterRehashes) {
  THashTable t(5, 20);
  t.Add("ABC");
  t.Add("abc");
  EXPECT_EQ(t.IndexOf("ABC"), 0);
  EXPECT_EQ(t.IndexOf("abc"), 1);
  t.SetCaseSensitive(false);
  EXPECT_EQ(t.IndexOf("ABC"), 1);
  EXPECT_EQ(t.IndexOf("aBc"), 1);
  EXPECT_EQ(t.HashOf("\xc9"), t.HashOf("\xc9"));
  EXPECT_NE(t.HashOf("\xc9"), t.HashOf("\xe9"));  // bytes >= 0x80 are never folded
  t.Add("\xc9");
  EXPECT_EQ(t.IndexOf("\xe9"), -1);
}

TEST(HashTable, RehashAfterKeyStoreEmptied) {
  THashTable t(5, 20);
  for (const char* k : {"A", "B", "C"}) t.Add(k);
  t.Keys().SetCount(0);
  t.Rehash();
  for (const char* k : {"A", "B", "C"}) EXPECT_EQ(t.IndexOf(k), -1) << k;
  EXPECT_EQ(t.Add("C"), 0);
  EXPECT_EQ(t.IndexOf("C"), 0);
}

TEST(HashTable, ClearEmptiesEverything) {
  THashTable t(5, 20);
  for (int i = 0; i < 100; ++i) t.Add("S" + std::to_string(i));
  t.Clear();
  EXPECT_EQ(t.Keys().Count(), 0);
  EXPECT_EQ(t.Keys().Capacity(), 5);
  EXPECT_EQ(t.IndexOf("S5"), -1);
  EXPECT_EQ(t.Add("S5"), 0);
}

TEST(HashTable, SharedChainsFindEveryKey) {
  THashTable t(5, 20);
  for (int i = 0; i < 2049; ++i) ASSERT_EQ(t.Add("K" + std::to_string(i)), i);
  for (int i = 0; i < 2049; ++i) ASSERT_EQ(t.IndexOf("K" + std::to_string(i)), i);
  EXPECT_EQ(t.IndexOf("K2049"), -1);
}

TEST(HashTable, SortThenIndexOfGivesNewPositions) {
  THashTable t(5, 20);
  for (const char* k : {"delta", "alpha", "charlie", "bravo"}) t.Add(k);
  t.Sort();
  EXPECT_EQ(t.IndexOf("alpha"), 0);
  EXPECT_EQ(t.IndexOf("bravo"), 1);
  EXPECT_EQ(t.IndexOf("delta"), 3);
  t.CustomSort([](THugeString& keys, std::int32_t a, std::int32_t b) {
    return CompareBytes(keys.View(b), keys.View(a));
  });
  EXPECT_EQ(t.IndexOf("delta"), 0);
  EXPECT_EQ(t.IndexOf("alpha"), 3);
}

TEST(HashTable, LongKeysAreCutAlikeWhenStoredAndLookedUp) {
  THashTable t(5, 20);
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  EXPECT_EQ(t.Add(name), 0);
  EXPECT_EQ(t.IndexOf(name), 0);
  EXPECT_EQ(t.IndexOf(name.substr(0, 20)), 0);
  EXPECT_EQ(t.Keys().Get(0), name.substr(0, 20));
}

namespace {

// The bucket of a key by the plain formula: FNV-1a of the bytes, folded to `bits` bits.
std::int32_t ReferenceBucket(const std::string& key, int bits) {
  std::uint32_t h = 2166136261u;
  for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::int32_t>((h ^ (h >> bits)) & ((1u << bits) - 1));
}

std::string Key(int i) {
  return "NB.ABC" + std::to_string(i);
}

}  // namespace

TEST(HashTable, KeepsItsFirst2048BucketsUpTo8192Keys) {
  THashTable t(5, 20);
  for (int i = 0; i < 8192; ++i) {
    ASSERT_EQ(t.Add(Key(i)), i);
    ASSERT_EQ(t.LastBucket, ReferenceBucket(Key(i), 11)) << i;
  }
  EXPECT_EQ(t.Bits, 11);
  EXPECT_EQ(t.BucketCount, 2048);
  EXPECT_EQ(t.BucketMask, 2047);
  EXPECT_EQ(t.HashOf("abc"), 502);
  EXPECT_EQ(t.HashOf(""), 1622);
  EXPECT_EQ(t.HashOf("ABC"), 2030);
  for (int i = 0; i < 8192; ++i) ASSERT_EQ(t.IndexOf(Key(i)), i);
}

TEST(HashTable, DoublesItsBucketsPastFourKeysABucketAndFindsEveryKey) {
  THashTable t(5, 20);
  struct Step {
    int keys;
    std::int32_t bits;
  };
  // Passing 4 x 2048 keys gives 4096 buckets, passing 4 x 4096 gives 8192, and so on.
  const Step steps[] = {{8193, 12}, {16384, 12}, {16385, 13}, {100000, 15}};
  int added = 0;
  for (const Step& s : steps) {
    for (; added < s.keys; ++added) ASSERT_EQ(t.Add(Key(added)), added);
    EXPECT_EQ(t.Bits, s.bits) << s.keys;
    EXPECT_EQ(t.BucketCount, 1 << s.bits) << s.keys;
    EXPECT_EQ(t.HashOf("abc"), ReferenceBucket("abc", s.bits)) << s.keys;
    for (int i = 0; i < added; ++i) ASSERT_EQ(t.IndexOf(Key(i)), i) << s.keys;
    EXPECT_EQ(t.IndexOf(Key(added)), -1);
  }
  // A duplicate still shadows the older entry in the larger table.
  EXPECT_EQ(t.Add(Key(7)), 100000);
  EXPECT_EQ(t.IndexOf(Key(7)), 100000);
  EXPECT_EQ(t.Keys().View(7), Key(7));
}

TEST(HashTable, EmptiedTableReturnsToItsFirstBuckets) {
  THashTable cleared(5, 20), rehashed(5, 20);
  for (int i = 0; i < 20000; ++i) {
    cleared.Add(Key(i));
    rehashed.Add(Key(i));
  }
  cleared.Clear();
  rehashed.Keys().SetCount(0);
  rehashed.Rehash();
  for (THashTable* t : {&cleared, &rehashed}) {
    EXPECT_EQ(t->Bits, 11);
    EXPECT_EQ(t->BucketCount, 2048);
    EXPECT_EQ(t->IndexOf(Key(3)), -1);
    EXPECT_EQ(t->Add("abc"), 0);
    EXPECT_EQ(t->LastBucket, 502);
    EXPECT_EQ(t->IndexOf("abc"), 0);
  }
}

TEST(HashTable, KeepsItsBucketsWhenThereIsNoRoomForMore) {
  THashTable t(9000, 20);  // keys and links have room for all the keys below
  for (int i = 0; i < 8192; ++i) t.Add(Key(i));
  THugeArray::SetAllocationLimit(THugeArray::LiveBytes() + 1000);  // not the 8 KB more buckets take
  EXPECT_EQ(t.Add(Key(8192)), 8192);
  THugeArray::SetAllocationLimit(0);
  EXPECT_EQ(t.BucketCount, 2048);
  EXPECT_EQ(t.Bits, 11);
  for (int i = 0; i <= 8192; ++i) ASSERT_EQ(t.IndexOf(Key(i)), i);
  EXPECT_EQ(t.Add(Key(8193)), 8193);  // with room again, the buckets double
  EXPECT_EQ(t.BucketCount, 4096);
  for (int i = 0; i <= 8193; ++i) ASSERT_EQ(t.IndexOf(Key(i)), i);
}

// A table told how many keys to expect has their buckets at once: adding them rehashes nothing, and
// every key lands in its bucket of the final size.
TEST(HashTable, ReservedTableHasTheBucketsOfItsKeysAtOnce) {
  THashTable t(5, 20);
  t.Reserve(100000);  // more than 4 x 2^14 keys: 2^15 buckets
  EXPECT_EQ(t.Bits, 15);
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(t.Add(Key(i)), i);
    ASSERT_EQ(t.LastBucket, ReferenceBucket(Key(i), 15)) << i;
  }
  EXPECT_EQ(t.BucketCount, 1 << 15);
  for (int i = 0; i < 100000; i += 7) ASSERT_EQ(t.IndexOf(Key(i)), i);
  EXPECT_EQ(t.IndexOf(Key(100000)), -1);
  t.Rehash();  // fitted to its keys again: the same size here
  EXPECT_EQ(t.Bits, 15);

  THashTable small(5, 20);
  small.Reserve(8192);
  EXPECT_EQ(small.Bits, 11);
  small.Add("abc");
  EXPECT_EQ(small.LastBucket, 502);

  // Without room for the buckets, the table stays as it was and works as before.
  THashTable limited(5, 20);
  limited.Add("abc");
  THugeArray::SetAllocationLimit(THugeArray::LiveBytes() + 1000);
  limited.Reserve(100000);
  THugeArray::SetAllocationLimit(0);
  EXPECT_EQ(limited.Bits, 11);
  EXPECT_EQ(limited.IndexOf("abc"), 0);
  EXPECT_EQ(limited.Add("abd"), 1);
  EXPECT_EQ(limited.IndexOf("abd"), 1);
}

// Every key is found whatever its bucket's signature holds, in both cases of letter case and after
// every rebuild; keys that are absent are not.
TEST(HashTable, SignaturesNeverHideAKey) {
  for (bool caseSensitive : {true, false}) {
    SCOPED_TRACE(caseSensitive ? "case-sensitive" : "case-insensitive");
    THashTable t(5, 20);
    t.SetCaseSensitive(caseSensitive);
    for (int i = 0; i < 30000; ++i) t.Add(Key(i));
    for (int i = 0; i < 30000; ++i) ASSERT_EQ(t.IndexOf(Key(i)), i);
    int absentFound = 0;
    for (int i = 30000; i < 60000; ++i) absentFound += t.IndexOf(Key(i)) != -1;
    EXPECT_EQ(absentFound, 0);
    EXPECT_EQ(t.IndexOf("nb.abc17"), caseSensitive ? -1 : 17);
    t.Sort();
    for (int i = 0; i < 30000; i += 13) ASSERT_EQ(t.Keys().View(t.IndexOf(Key(i))), Key(i));
  }
}
