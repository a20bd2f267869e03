#pragma once
// A second thread that makes the pages of reserved blocks present a little ahead of the work that
// will write them. Making a page (the system zeroes and maps it on its first touch) costs about as
// much as a plain pass over a large block of memory; done here, that cost leaves the working
// thread, which then meets pages already made. Nothing in the blocks is read or written: their
// content is the working thread's alone.
//
// Where the system cannot make pages ahead, or no thread can be started, the work goes on as
// before and makes its pages itself.

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace brenlock {

class THugeArray;

class TPrefaulter {
 public:
  TPrefaulter() = default;
  /// Stops the thread and waits for it.
  ~TPrefaulter();
  TPrefaulter(const TPrefaulter&) = delete;
  TPrefaulter& operator=(const TPrefaulter&) = delete;

  /// Adds the first `bytes` of a reserved block, to be written from its front as the work goes
  /// on. Only before Start; the block must stay reserved until Stop.
  void Add(void* block, std::size_t bytes);
  /// Adds the first `bytes` of the block `array` reserved (THugeArray::Reserve); nothing when it
  /// has none. The array must keep its block until Stop.
  void Add(const THugeArray& array, std::size_t bytes);
  /// Starts the thread; false when there is nothing to do or no thread could be started.
  bool Start() noexcept;
  /// The share of the work done so far, 0 to 1: the thread makes the pages of every block from
  /// that share of it on, and no longer those behind it.
  void Progress(double share) noexcept { Share.store(share, std::memory_order_relaxed); }
  /// Stops the thread and waits for it; nothing when none runs.
  void Stop() noexcept;
  /// Bytes whose pages the thread has made so far.
  std::size_t FilledBytes() const noexcept { return Filled.load(std::memory_order_relaxed); }

 private:
  struct TBlock {
    char* Start;
    std::size_t Bytes;
    std::size_t Done;  // pages made up to here
  };
  void Run() noexcept;

  std::vector<TBlock> Blocks;
  std::atomic<double> Share{0};
  std::atomic<bool> Stopping{false};
  std::atomic<std::size_t> Filled{0};
  std::thread Thread;
};

}  // namespace brenlock
