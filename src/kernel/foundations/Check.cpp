#include "kernel/foundations/Check.h"

namespace ondal {

void throwCheckFailure(const char* expression, const char* file, int line) {
  throw std::string(expression) + " failed at [" + file + ", line: " + std::to_string(line) + "]";
}

}  // namespace ondal
