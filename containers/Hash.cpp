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
    : FKeys(std::make_unique<THugeString>(initialCapacity, maxKeyLength)) {
  Links = std::make_unique<THugeInteger>(initialCapacity);
}

THashTable::~THashTable() {
  // The key store goes first, then the links, then the heads.
  FKeys.reset();
  Links.reset();
  Heads.reset();
}

std::string_view THashTable::Cut(std::string_view key) const noexcept {
  const auto max = static_cast<std::size_t>(FKeys->MaxLength());
  return key.size() > max ? key.substr(0, max) : key;
}

std::int32_t THashTable::HashOf(std::string_view key) const noexcept {
  std::uint32_t h = 2166136261u;
  if (FCaseSensitive) {
    for (const char ch : key) {
      h ^= static_cast<unsigned char>(ch);
      h *= 16777619u;
    }
  } else {
    for (const char ch : key) {
      auto c = static_cast<unsigned char>(ch);
      if (c >= 'A' && c <= 'Z') c += 0x20;
      h ^= c;
      h *= 16777619u;
    }
  }
  return static_cast<std::int32_t>((h ^ (h >> static_cast<unsigned>(Bits))) &
                                   static_cast<std::uint32_t>(BucketMask));
}

std::int32_t THashTable::AddObject(std::string_view key, void* object) {
  key = Cut(key);
  const std::int32_t b = HashOf(key);
  LastBucket = b;
  const std::int32_t i = FKeys->AddObject(key, object);
  const std::int32_t link = Links->Add(Heads->Get(b));
  Heads->Put(b, link);
  if (static_cast<std::int64_t>(FKeys->Count()) > static_cast<std::int64_t>(KeysPerBucket) * BucketCount) {
    try {
      Rehash();
    } catch (const std::bad_alloc&) {
      // No room for more buckets: the ones there are still find every key, in longer chains.
    }
  }
  return i;
}

std::int32_t THashTable::IndexOf(std::string_view key) {
  key = Cut(key);
  const std::int32_t b = HashOf(key);
  LastBucket = b;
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

void THashTable::Rehash() {
  const std::int32_t n = FKeys->Count();
  // Everything that may fail for want of memory comes before the first change.
  if (n > Links->Capacity()) Links->SetCapacity(n);
  SetBits(BitsFor(n));
  Links->SetCount(n);
  auto* heads = static_cast<std::int32_t*>(Heads->ItemPtr(0));
  auto* links = static_cast<std::int32_t*>(Links->ItemPtr(0));
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t b = HashOf(FKeys->View(i));
    LastBucket = b;
    links[i] = heads[b];
    heads[b] = i;
  }
}

void THashTable::Clear() {
  TCustomHashTable::Clear();
  FKeys->Clear();
}

void THashTable::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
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
