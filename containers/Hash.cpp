#include "Hash.h"

#include <cstring>
#include <new>

namespace brenlock {

TCustomHashTable::TCustomHashTable()
    : Heads(std::make_unique<THugeInteger>(1 << FirstBits)), Links(std::make_unique<THugeInteger>(5)) {
  TCustomHashTable::Clear();
}

TCustomHashTable::~TCustomHashTable() = default;

void TCustomHashTable::SetBits(std::int32_t bits) {
  // The room first: when it cannot be had, the table is left as it was.
  const std::int32_t count = std::int32_t{1} << bits;
  Heads->SetCapacity(count);
  Heads->SetCount(count);
  Heads->Fill(-1);
  Bits = bits;
  BucketCount = count;
  BucketMask = count - 1;
}

std::int32_t TCustomHashTable::BitsFor(std::int32_t keys) noexcept {
  std::int32_t bits = FirstBits;
  while (static_cast<std::int64_t>(keys) > (static_cast<std::int64_t>(KeysPerBucket) << bits)) ++bits;
  return bits;
}

void TCustomHashTable::Clear() {
  Links->Clear();
  SetBits(FirstBits);
}

THashTable::THashTable(std::int32_t initialCapacity, std::int32_t maxKeyLength)
    : FKeys(std::make_unique<THugeString>(initialCapacity, maxKeyLength)),
      FSignatures(std::make_unique<THugeRecordArray<std::uint64_t>>(1 << FirstBits)) {
  Links = std::make_unique<THugeInteger>(initialCapacity);
  ClearSignatures();
}

THashTable::~THashTable() {
  // The key store goes first, then the links, then the heads.
  FKeys.reset();
  Links.reset();
  Heads.reset();
}

void THashTable::ClearSignatures() {
  // Never more room than before (SetBits took the room first), so this cannot fail.
  FSignatures->SetCapacity(BucketCount);
  FSignatures->SetCount(BucketCount);
  std::memset(FSignatures->ItemPtr(0), 0, static_cast<std::size_t>(BucketCount) * sizeof(std::uint64_t));
}

std::string_view THashTable::Cut(std::string_view key) const noexcept {
  const auto max = static_cast<std::size_t>(FKeys->MaxLength());
  return key.size() > max ? key.substr(0, max) : key;
}

THashTable::TKeyHashes THashTable::Compute(std::string_view key) const noexcept {
  char folded[256];
  if (!FCaseSensitive) {
    // ASCII capitals to lower case; every other byte stays as it is.
    for (std::size_t i = 0; i < key.size(); ++i) {
      const auto c = static_cast<unsigned char>(key[i]);
      folded[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
    }
    key = {folded, key.size()};
  }
  TKeyHashes hashes;
  // FNV-1a, byte by byte: the bucket.
  std::uint32_t fnv = 2166136261u;
  for (const char ch : key) {
    fnv ^= static_cast<unsigned char>(ch);
    fnv *= 16777619u;
  }
  hashes.Hash = fnv;
  // The signature: eight bytes a step, each mixed in by a multiply; then a final mix spreads every
  // byte over every bit, of which three groups of six name the three bits.
  std::uint64_t h = 0x9E3779B97F4A7C15u ^ key.size();
  const char* p = key.data();
  std::size_t n = key.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * 0xBF58476D1CE4E5B9u;
    h ^= h >> 31;
  }
  if (n > 0) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i)
      word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ word) * 0xBF58476D1CE4E5B9u;
    h ^= h >> 31;
  }
  h *= 0x94D049BB133111EBu;
  h ^= h >> 29;
  hashes.Signature = (std::uint64_t{1} << (h & 63)) | (std::uint64_t{1} << ((h >> 6) & 63)) |
                     (std::uint64_t{1} << ((h >> 12) & 63));
  return hashes;
}

THashTable::TKeyHashes THashTable::HashesOf(std::string_view key) const noexcept {
  // A name is hashed when the reader prefetches it, again when it is looked up and again when it is
  // added: the last key's hashes are kept.
  if (key.size() == CachedLength && (key.empty() || std::memcmp(key.data(), CachedKey, key.size()) == 0))
    return Cached;
  if (key.size() > sizeof CachedKey) return Compute(key);
  Cached = Compute(key);
  CachedLength = key.size();
  if (!key.empty()) std::memcpy(CachedKey, key.data(), key.size());
  return Cached;
}

std::int32_t THashTable::HashOf(std::string_view key) const noexcept {
  return BucketOf(HashesOf(key).Hash);
}

std::int32_t THashTable::AddObject(std::string_view key, void* object) {
  key = Cut(key);
  const TKeyHashes hashes = HashesOf(key);
  const std::int32_t b = BucketOf(hashes.Hash);
  LastBucket = b;
  const std::int32_t i = FKeys->AddObject(key, object);
  const std::int32_t link = Links->Add(Heads->Get(b));
  Heads->Put(b, link);
  FSignatures->At(b) |= hashes.Signature;
  if (static_cast<std::int64_t>(FKeys->Count()) > static_cast<std::int64_t>(KeysPerBucket) * BucketCount) {
    try {
      Rehash();
    } catch (const std::bad_alloc&) {
      // No room for more buckets: the ones there are still find every key, in longer chains.
    }
  }
  return i;
}

void THashTable::Prefetch(std::string_view key) const noexcept {
#if defined(__GNUC__)
  const std::int32_t b = BucketOf(HashesOf(Cut(key)).Hash);
  __builtin_prefetch(FSignatures->ItemPtr(b));
  __builtin_prefetch(Heads->ItemPtr(b));
#else
  (void)key;
#endif
}

std::int32_t THashTable::IndexOf(std::string_view key) {
  key = Cut(key);
  const TKeyHashes hashes = HashesOf(key);
  const std::int32_t b = BucketOf(hashes.Hash);
  LastBucket = b;
  if ((FSignatures->At(b) & hashes.Signature) != hashes.Signature) return -1;
  const auto* links = static_cast<const std::int32_t*>(Links->ItemPtr(0));
  std::int32_t i = Heads->Get(b);
  if (!FCaseSensitive) {
    while (i != -1 && !FKeys->Matches(key, i)) i = links[i];
    return i;
  }
  // Byte for byte: the length byte first, then the characters.
  const std::size_t n = key.size();
  while (i != -1) {
    const auto* record = static_cast<const unsigned char*>(FKeys->ItemPtr(i));
    if (record[0] == n && std::memcmp(record + 1, key.data(), n) == 0) break;
    i = links[i];
  }
  return i;
}

void THashTable::Reserve(std::int32_t keys) noexcept {
  FKeys->Reserve(keys);
  Links->Reserve(keys);
  const std::int32_t bits = BitsFor(keys);
  if (bits <= Bits) return;
  try {
    RehashTo(bits);
  } catch (const std::bad_alloc&) {
    // The buckets there are find every key all the same.
  }
}

void THashTable::Rehash() {
  RehashTo(BitsFor(FKeys->Count()));
}

void THashTable::RehashTo(std::int32_t bits) {
  const std::int32_t n = FKeys->Count();
  // Everything that may fail for want of memory comes before the first change.
  if (n > Links->Capacity()) Links->SetCapacity(n);
  if ((std::int32_t{1} << bits) > FSignatures->Capacity()) FSignatures->SetCapacity(std::int32_t{1} << bits);
  SetBits(bits);
  ClearSignatures();
  Links->SetCount(n);
  auto* heads = static_cast<std::int32_t*>(Heads->ItemPtr(0));
  auto* links = static_cast<std::int32_t*>(Links->ItemPtr(0));
  auto* signatures = static_cast<std::uint64_t*>(FSignatures->ItemPtr(0));
  for (std::int32_t i = 0; i < n; ++i) {
    const TKeyHashes hashes = Compute(FKeys->View(i));
    const std::int32_t b = BucketOf(hashes.Hash);
    LastBucket = b;
    links[i] = heads[b];
    heads[b] = i;
    signatures[b] |= hashes.Signature;
  }
}

void THashTable::Clear() {
  TCustomHashTable::Clear();
  FKeys->Clear();
  ClearSignatures();
}

void THashTable::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  CachedLength = NoKey;
  FKeys->CaseSensitive = value;
  Rehash();
}

void THashTable::Sort() {
  FKeys->Sort();
  Rehash();
}

void THashTable::CustomSort(const THugeString::TStringCompare& compare) {
  FKeys->CustomSort(compare);
  Rehash();
}

}  // namespace brenlock
