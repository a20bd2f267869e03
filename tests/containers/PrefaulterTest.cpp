#include "containers/Prefaulter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "containers/AddressSpace.h"
#include "containers/HugeArry.h"

using namespace brenlock;

// A reserved block reads as zeroes, keeps what is written to it, and gives back its tail or moves
// whole with its content.
TEST(AddressSpace, ReservedBlocksHoldTheirBytesThroughEveryChange) {
  const std::size_t bytes = 3 * PageSize() + 100;
  auto* block = static_cast<unsigned char*>(ReserveAddressSpace(bytes));
  if (block == nullptr) GTEST_SKIP() << "no address space to set aside here";
  EXPECT_EQ(WholePages(bytes), 4 * PageSize());
  for (std::size_t i = 0; i < bytes; ++i) ASSERT_EQ(block[i], 0) << i;
  for (std::size_t i = 0; i < bytes; ++i) block[i] = static_cast<unsigned char>(i * 7);
  // Made present (where the system can): nothing changes.
  FillPages(block, bytes);
  for (std::size_t i = 0; i < bytes; ++i) ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7)) << i;
  // The last two pages go; the first two stay.
  ReleaseAddressSpace(block, bytes, PageSize() + 1);
  for (std::size_t i = 0; i < 2 * PageSize(); ++i)
    ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7)) << i;
  if (auto* moved = static_cast<unsigned char*>(ResizeAddressSpace(block, 2 * PageSize(), 10 * PageSize()))) {
    block = moved;
    for (std::size_t i = 0; i < 2 * PageSize(); ++i)
      ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7)) << i;
    EXPECT_EQ(block[10 * PageSize() - 1], 0);
    ReleaseAddressSpace(block, 10 * PageSize());
  } else {
    ReleaseAddressSpace(block, 2 * PageSize());
  }
}

// The prefaulter never touches the content: this thread fills a block while the second thread
// makes its pages, and every byte is what this thread wrote.
TEST(Prefaulter, MakesPagesWithoutChangingWhatTheWorkWrites) {
  THugeRecordArray<std::uint64_t> array(16);
  const std::int32_t records = 2'000'000;  // 16 MB
  array.Reserve(records);
  if (array.ReservedBlock() == nullptr) GTEST_SKIP() << "no address space to set aside here";
  TPrefaulter prefaulter;
  prefaulter.Add(array, static_cast<std::size_t>(records) * sizeof(std::uint64_t));
  ASSERT_TRUE(prefaulter.Start());
  for (std::int32_t i = 0; i < records; ++i) {
    array.AppendRecord() = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15u;
    if (i % 4096 == 0) prefaulter.Progress(static_cast<double>(i) / records);
  }
  prefaulter.Stop();
  for (std::int32_t i = 0; i < records; ++i)
    ASSERT_EQ(array.At(i), static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15u) << i;
  EXPECT_LE(prefaulter.FilledBytes(), static_cast<std::size_t>(records) * sizeof(std::uint64_t));
}

TEST(Prefaulter, FillsEveryBlockAheadOfWorkNotYetBegun) {
  const std::size_t bytes = 8 << 20;
  void* a = ReserveAddressSpace(bytes);
  void* b = ReserveAddressSpace(bytes / 2);
  if (a == nullptr || b == nullptr) GTEST_SKIP() << "no address space to set aside here";
  {
    TPrefaulter prefaulter;
    prefaulter.Add(a, bytes);
    prefaulter.Add(b, bytes / 2);
    prefaulter.Add(nullptr, 100);  // nothing to add
    ASSERT_TRUE(prefaulter.Start());
    EXPECT_FALSE(prefaulter.Start());  // one thread at a time
    // Left alone, it makes the pages of both blocks whole (where the system can).
    for (int wait = 0; wait < 2000 && prefaulter.FilledBytes() < bytes + bytes / 2; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!FillPages(a, PageSize())) GTEST_SKIP() << "no pages made ahead here";
    EXPECT_EQ(prefaulter.FilledBytes(), bytes + bytes / 2);
  }  // stopped and joined here, before the blocks go
  EXPECT_EQ(static_cast<const char*>(a)[bytes - 1], 0);
  ReleaseAddressSpace(a, bytes);
  ReleaseAddressSpace(b, bytes / 2);
}

TEST(Prefaulter, WithNothingToFillNoThreadStarts) {
  TPrefaulter empty;
  EXPECT_FALSE(empty.Start());
  empty.Stop();  // nothing to stop
  THugeInteger small(5);
  TPrefaulter prefaulter;
  prefaulter.Add(small, 1000);  // no reserved block: nothing added
  EXPECT_FALSE(prefaulter.Start());
  EXPECT_EQ(prefaulter.FilledBytes(), 0u);
}
