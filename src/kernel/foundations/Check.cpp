#include "kernel/foundations/Check.h"

#include <cstring>

namespace ondal {

const char* pathInTree(const char* file) {
  // The compiler's name is absolute (the build machine's folder) or relative to the build
  // folder (a compiler cache may rewrite it so); either way the tree's own path ends it.
  static const char* const kTopFolders[] = {"src/", "include/", "tests/", "bench/"};
  const char* found = file;
  for (const char* p = file; *p != '\0'; ++p) {
    if (p != file && p[-1] != '/') continue;
    for (const char* top : kTopFolders)
      if (std::strncmp(p, top, std::strlen(top)) == 0) found = p;
  }
  return found;
}

void throwCheckFailure(const char* expression, const char* file, int line) {
  throw std::string(expression) + " failed at [" + pathInTree(file) +
      ", line: " + std::to_string(line) + "]";
}

}  // namespace ondal
