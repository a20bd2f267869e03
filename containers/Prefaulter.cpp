#include "Prefaulter.h"

#include <algorithm>
#include <system_error>

#include "AddressSpace.h"
#include "HugeArry.h"

namespace brenlock {

namespace {
// Pages are made in steps of this many bytes a block, so that a stop is noticed soon.
constexpr std::size_t StepBytes = std::size_t{1} << 20;
// Every round makes at least this share more of every block; the round starts at the work's share.
constexpr double RoundShare = 1.0 / 256;
}  // namespace

TPrefaulter::~TPrefaulter() {
  Stop();
}

void TPrefaulter::Add(void* block, std::size_t bytes) {
  if (block != nullptr && bytes > 0) Blocks.push_back({static_cast<char*>(block), bytes, 0});
}

void TPrefaulter::Add(const THugeArray& array, std::size_t bytes) {
  Add(array.ReservedBlock(), std::min(bytes, array.ReservedBytes()));
}

bool TPrefaulter::Start() noexcept {
  if (Blocks.empty() || Thread.joinable()) return false;
  Stopping.store(false);
  try {
    Thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void TPrefaulter::Stop() noexcept {
  Stopping.store(true);
  if (Thread.joinable()) Thread.join();
}

void TPrefaulter::Run() noexcept {
  double reach = 0;
  for (;;) {
    const double share = std::clamp(Share.load(std::memory_order_relaxed), 0.0, 1.0);
    reach = std::min(1.0, std::max(reach, share) + RoundShare);
    bool more = false;
    for (TBlock& block : Blocks) {
      // Pages behind the work are made already, by the work itself if not here.
      std::size_t from =
          std::max(block.Done, static_cast<std::size_t>(share * static_cast<double>(block.Bytes)));
      const std::size_t to =
          reach >= 1.0 ? block.Bytes : static_cast<std::size_t>(reach * static_cast<double>(block.Bytes));
      while (from < to) {
        if (Stopping.load(std::memory_order_relaxed)) return;
        const std::size_t n = std::min(StepBytes, to - from);
        // A system that cannot make pages ahead makes them on first touch: nothing is lost.
        if (!FillPages(block.Start + from, n)) return;
        from += n;
        Filled.fetch_add(n, std::memory_order_relaxed);
      }
      block.Done = std::max(block.Done, to);
      if (block.Done < block.Bytes) more = true;
    }
    if (!more || Stopping.load(std::memory_order_relaxed)) return;
  }
}

}  // namespace brenlock
