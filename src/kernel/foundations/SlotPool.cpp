#include "kernel/foundations/SlotPool.h"

#include <new>

#include "kernel/foundations/LargeBlock.h"

#if defined(__SANITIZE_ADDRESS__)
#define QX_SLOT_POOL_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_SLOT_POOL_PLAIN 1
#endif
#endif

namespace ondal {

namespace {

constexpr std::size_t QX_SLOT_POOL_BLOCK = QX_LARGE_BLOCK_ALIGNMENT;

std::size_t roundedSlot(std::size_t bytes) {
  constexpr std::size_t a = alignof(std::max_align_t);
  const std::size_t atLeast = bytes < sizeof(void*) ? sizeof(void*) : bytes;
  return (atLeast + a - 1) / a * a;
}

}  // namespace

SlotPool::SlotPool(std::size_t slotSize) : _slotSize(roundedSlot(slotSize)) {}

SlotPool::~SlotPool() {
  for (void* block : _blocks) releaseLargeBlock(block);
}

void* SlotPool::allocate() {
#if defined(QX_SLOT_POOL_PLAIN)
  return ::operator new(_slotSize);
#else
  const std::lock_guard<std::mutex> lock(_mutex);
  if (_free != nullptr) {
    FreeSlot* slot = _free;
    _free = slot->next;
    return slot;
  }
  if (_next == nullptr || static_cast<std::size_t>(_end - _next) < _slotSize) {
    _blocks.reserve(_blocks.size() + 1);  // so that push_back cannot throw with the block held
    char* block = static_cast<char*>(acquireLargeBlock(QX_SLOT_POOL_BLOCK));
    _blocks.push_back(block);
    _next = block;
    _end = block + QX_SLOT_POOL_BLOCK;
  }
  void* slot = _next;
  _next += _slotSize;
  return slot;
#endif
}

void SlotPool::release(void* slot) noexcept {
  if (slot == nullptr) return;
#if defined(QX_SLOT_POOL_PLAIN)
  ::operator delete(slot);
#else
  const std::lock_guard<std::mutex> lock(_mutex);
  FreeSlot* freed = ::new (slot) FreeSlot{_free};
  _free = freed;
#endif
}

}  // namespace ondal
