#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/foundations/SlotPool.h"

namespace {

struct Slot {
  unsigned char* bytes;
  unsigned char tag;
};

// Enough slots of a chain point's size to span several of the pool's blocks: each slot is
// filled with its own tag, so that two slots sharing bytes (at a block's end or after a
// reuse) show as a changed tag.
TEST(SlotPool, SlotsNeverOverlapAcrossBlocksAndReuse) {
  const std::size_t size = 330;
  ondal::SlotPool pool(size);
  EXPECT_EQ(pool.getSlotSize() % alignof(std::max_align_t), 0u);
  EXPECT_GE(pool.getSlotSize(), size);
  const std::size_t n = 20000;
  std::vector<Slot> slots;
  const auto add = [&](std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
      Slot s{static_cast<unsigned char*>(pool.allocate()),
             static_cast<unsigned char>(slots.size() % 251)};
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.bytes) % alignof(std::max_align_t), 0u);
      std::memset(s.bytes, s.tag, size);
      slots.push_back(s);
    }
  };
  const auto check = [&] {
    for (const Slot& s : slots)
      for (std::size_t b = 0; b < size; ++b) ASSERT_EQ(s.bytes[b], s.tag);
  };
  add(n);
  check();
  // Every other slot back to the pool, then as many asked again: the freed ones serve first
  // and must not overlap the ones still held.
  std::vector<Slot> kept;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (k % 2 == 0)
      pool.release(slots[k].bytes);
    else
      kept.push_back(slots[k]);
  }
  slots = kept;
  add(n);
  check();
  for (const Slot& s : slots) pool.release(s.bytes);
  pool.release(nullptr);
}

}  // namespace
