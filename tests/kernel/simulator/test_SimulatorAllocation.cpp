// The factory when memory runs out: the global allocation functions of this program fail
// on request.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
// Allocations left before the failing one; negative: none fails.
long gAllocationsBeforeFailure = -1;
}  // namespace

void* operator new(std::size_t n) {
  if (gAllocationsBeforeFailure == 0) {
    gAllocationsBeforeFailure = -1;
    throw std::bad_alloc();
  }
  if (gAllocationsBeforeFailure > 0) --gAllocationsBeforeFailure;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

TEST(SimulatorAllocation, TheFactoryAnswersNullWhenAnAllocationFails) {
  // The simulator itself first, then each object it builds in turn, until the construction
  // passes; the sanitizer build checks that what was built before a failure is freed.
  long failures = 0;
  for (long before = 0; before < 100000; ++before) {
    gAllocationsBeforeFailure = before;
    std::unique_ptr<iSimulator> s = createSimulator();
    const bool failureHappened = gAllocationsBeforeFailure == -1;
    gAllocationsBeforeFailure = -1;
    if (!failureHappened) {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->getParameters()->getString(ondal::key::SIM_TYPE), "Fluvial");
      EXPECT_EQ(failures, before);
      EXPECT_GT(failures, 5);
      return;
    }
    EXPECT_EQ(s, nullptr) << before;
    ++failures;
  }
  ADD_FAILURE() << "the construction did not pass";
}
