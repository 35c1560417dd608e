#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

// Storage for many objects of one size that are walked one after the other, as the points of
// a long chain: slots carved in the order they are asked for from blocks of 2 MB asked of the
// system in huge pages, a freed slot reused before a new one. A walk through 20,000 such
// objects then runs through a few megabytes of contiguous memory instead of a heap where
// each lies among its own allocations, and misses in the address translation once per block
// instead of every few objects. The blocks stay with the pool, which lasts as long as the
// program, so its memory is the most slots ever held at once.
//
// Built with the address sanitizer, every slot is a plain allocation instead, so that the
// sanitizer still sees each use after free and each double release.
namespace ondal {

class SlotPool {
 public:
  // Slots of slotSize bytes, rounded up to the alignment of any scalar.
  explicit SlotPool(std::size_t slotSize);
  SlotPool(const SlotPool&) = delete;
  SlotPool& operator=(const SlotPool&) = delete;
  ~SlotPool();

  std::size_t getSlotSize() const { return _slotSize; }
  // One slot; throws std::bad_alloc.
  void* allocate();
  // Gives back a slot that allocate returned.
  void release(void* slot) noexcept;

 private:
  struct FreeSlot {
    FreeSlot* next;
  };
  std::mutex _mutex;  // a desktop may build channels beside a running simulation
  std::size_t _slotSize;
  std::vector<void*> _blocks;
  FreeSlot* _free = nullptr;
  char* _next = nullptr;  // the first slot never used of the last block
  char* _end = nullptr;
};

}  // namespace ondal
