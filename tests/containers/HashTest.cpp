#include "containers/Hash.h"

#include <gtest/gtest.h>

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
