#pragma once
// A hash table from short byte-string keys (station names) to dense indices 0, 1, 2, ... in the
// order of addition. Chains live in two integer arrays and the keys in one string array, so no
// node is allocated per entry.
//
// The table starts with 2^11 = 2048 buckets and doubles them whenever the key count passes four
// keys a bucket, so that chains stay short at a million stations. A table of up to 8192 keys keeps
// its 2048 buckets: every bucket number and chain order is then that of a fixed 2048-bucket table.
//
// Beside each bucket the table keeps a 64-bit signature: the union of a few bits drawn from a
// second hash of every key in the bucket. A key whose bits are not all in its bucket's signature
// is not in the table, and is answered without walking the chain: most names a plot reader looks
// up are new stations, and in a large table each step of a chain is a cache miss.

#include <cstdint>
#include <memory>
#include <string_view>

#include "HugeArry.h"

namespace brenlock {

class TCustomHashTable {
 public:
  TCustomHashTable();
  virtual ~TCustomHashTable();
  TCustomHashTable(const TCustomHashTable&) = delete;
  TCustomHashTable& operator=(const TCustomHashTable&) = delete;

  virtual void Clear();

  /// Bits of a new or cleared table, and the keys a bucket holds on average before the bucket
  /// count doubles.
  static constexpr std::int32_t FirstBits = 11;
  static constexpr std::int32_t KeysPerBucket = 4;

  std::int32_t LastBucket = 0;
  std::int32_t Bits = FirstBits;
  std::int32_t BucketCount = 1 << FirstBits;
  std::int32_t BucketMask = (1 << FirstBits) - 1;

 protected:
  /// Sets Bits, BucketCount and BucketMask and makes Heads that many empty buckets.
  void SetBits(std::int32_t bits);
  /// The bits for `keys` keys: FirstBits, or more until keys <= KeysPerBucket x 2^bits.
  static std::int32_t BitsFor(std::int32_t keys) noexcept;

  // Heads[b]: the newest key of bucket b, or -1. Links[i]: the next older key of key i's chain, or -1.
  std::unique_ptr<THugeInteger> Heads;
  std::unique_ptr<THugeInteger> Links;
};

class THashTable : public TCustomHashTable {
 public:
  /// An empty, case-sensitive table; keys longer than `maxKeyLength` are cut to it, alike when
  /// stored and when looked up, so IndexOf finds what Add stored for the same name.
  THashTable(std::int32_t initialCapacity, std::int32_t maxKeyLength);
  ~THashTable() override;

  /// The bucket of `key`: 32-bit FNV-1a of its bytes (ASCII letters folded to lower case when not
  /// case-sensitive), folded to Bits bits.
  std::int32_t HashOf(std::string_view key) const noexcept;
  std::int32_t Add(std::string_view key) { return AddObject(key, nullptr); }
  /// Appends the key and links it in; no duplicate check (a newer equal key shadows the older).
  /// When the key count passes KeysPerBucket x BucketCount, the bucket count doubles (Rehash).
  std::int32_t AddObject(std::string_view key, void* object);
  /// Index of the most recently added key equal to `key`, or -1.
  std::int32_t IndexOf(std::string_view key);
  /// Starts bringing into the processor's cache what IndexOf and Add of `key` will read first (its
  /// bucket's head and signature), so that work done meanwhile hides the wait. Changes nothing.
  void Prefetch(std::string_view key) const noexcept;

  /// Prepares the table for `keys` keys in all: room set aside in the key store and the links
  /// (THugeArray::Reserve), and at once the buckets that many keys take, so that adding them
  /// rehashes nothing. A table for up to KeysPerBucket x 2048 keys keeps its 2048 buckets. When
  /// the buckets cannot be had, the table stays as it was.
  void Reserve(std::int32_t keys) noexcept;
  void Clear() override;
  /// Rebuilds Heads, Links and the signatures from Keys, with the bucket count that fits the key
  /// count.
  virtual void Rehash();
  virtual void CustomSort(const THugeString::TStringCompare& compare);
  virtual void Sort();

  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  void SetCaseSensitive(bool value);

  /// The key store: read key i in index order. A caller that changes it must call Rehash.
  THugeString& Keys() noexcept { return *FKeys; }
  const THugeString& Keys() const noexcept { return *FKeys; }
  /// The signatures of the buckets, one 64-bit record per bucket.
  const THugeRecordArray<std::uint64_t>& Signatures() const noexcept { return *FSignatures; }

 private:
  std::string_view Cut(std::string_view key) const noexcept;
  /// Rehash with 2^bits buckets.
  void RehashTo(std::int32_t bits);
  struct TKeyHashes {
    std::uint32_t Hash;       // FNV-1a of the key's bytes (folded when not case-sensitive)
    std::uint64_t Signature;  // the key's three of the 64 bits of its bucket's signature
  };
  TKeyHashes Compute(std::string_view key) const noexcept;
  /// Compute, for the last key asked about without computing again.
  TKeyHashes HashesOf(std::string_view key) const noexcept;
  std::int32_t BucketOf(std::uint32_t hash) const noexcept {
    return static_cast<std::int32_t>((hash ^ (hash >> static_cast<unsigned>(Bits))) &
                                     static_cast<std::uint32_t>(BucketMask));
  }
  /// Makes the signatures one empty record per bucket; room first, as SetBits.
  void ClearSignatures();

  bool FCaseSensitive = true;
  std::unique_ptr<THugeString> FKeys;
  std::unique_ptr<THugeRecordArray<std::uint64_t>> FSignatures;
  // The last key hashed and its hashes.
  static constexpr std::size_t NoKey = 256;
  mutable std::size_t CachedLength = NoKey;
  mutable TKeyHashes Cached{};
  mutable char CachedKey[255];
};

}  // namespace brenlock
