#include "Hash.h"

namespace brenlock {

TCustomHashTable::TCustomHashTable()
    : Heads(std::make_unique<THugeInteger>(2048)), Links(std::make_unique<THugeInteger>(5)) {
  TCustomHashTable::Clear();
}

TCustomHashTable::~TCustomHashTable() = default;

void TCustomHashTable::Clear() {
  Links->Clear();
  Heads->SetCapacity(BucketCount);
  Heads->SetCount(BucketCount);
  Heads->Fill(-1);
}

THashTable::THashTable(std::int32_t initialCapacity, std::int32_t maxKeyLength)
    : KeyStore(std::make_unique<THugeString>(initialCapacity, maxKeyLength)) {
  Links = std::make_unique<THugeInteger>(initialCapacity);
}

THashTable::~THashTable() {
  // The key store goes first, then the links, then the heads.
  KeyStore.reset();
  Links.reset();
  Heads.reset();
}

std::string_view THashTable::Cut(std::string_view key) const noexcept {
  const auto max = static_cast<std::size_t>(KeyStore->MaxLength());
  return key.size() > max ? key.substr(0, max) : key;
}

std::int32_t THashTable::HashOf(std::string_view key) const noexcept {
  std::uint32_t h = 2166136261u;
  if (CaseSensitiveValue) {
    for (unsigned char c : key) {
      h ^= c;
      h *= 16777619u;
    }
  } else {
    for (unsigned char c : key) {
      if (c >= 'A' && c <= 'Z') c += 0x20;
      h ^= c;
      h *= 16777619u;
    }
  }
  return static_cast<std::int32_t>((h ^ (h >> static_cast<unsigned>(Bits))) & static_cast<std::uint32_t>(BucketMask));
}

std::int32_t THashTable::AddObject(std::string_view key, void* object) {
  key = Cut(key);
  const std::int32_t b = HashOf(key);
  LastBucket = b;
  const std::int32_t i = KeyStore->AddObject(key, object);
  const std::int32_t link = Links->Add(Heads->Get(b));
  Heads->Put(b, link);
  return i;
}

std::int32_t THashTable::IndexOf(std::string_view key) {
  key = Cut(key);
  const std::int32_t b = HashOf(key);
  LastBucket = b;
  std::int32_t i = Heads->Get(b);
  while (i != -1 && !KeyStore->Matches(key, i)) i = Links->Get(i);
  return i;
}

void THashTable::Rehash() {
  Heads->Fill(-1);
  const std::int32_t n = KeyStore->Count();
  if (n > Links->Capacity()) Links->SetCapacity(n);
  Links->SetCount(n);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t b = HashOf(KeyStore->View(i));
    LastBucket = b;
    Links->Put(i, Heads->Get(b));
    Heads->Put(b, i);
  }
}

void THashTable::Clear() {
  TCustomHashTable::Clear();
  KeyStore->Clear();
}

void THashTable::SetCaseSensitive(bool value) {
  if (value == CaseSensitiveValue) return;
  CaseSensitiveValue = value;
  KeyStore->CaseSensitive = value;
  Rehash();
}

void THashTable::Sort() {
  KeyStore->Sort();
  Rehash();
}

void THashTable::CustomSort(const THugeString::TStringCompare& compare) {
  KeyStore->CustomSort(compare);
  Rehash();
}

}  // namespace brenlock
