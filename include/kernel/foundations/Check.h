#pragma once

#include <string>

// Internal consistency check of the kernel. A failed check throws the text
// "<expression> failed at [<source path>, line: <n>]" as a std::string; the
// simulator facade catches it and turns it into its status and last error.
namespace ondal {
// file is the compiler's __FILE__; the text names it by its path inside the source tree.
[[noreturn]] void throwCheckFailure(const char* expression, const char* file, int line);

// The path inside the source tree ("src/kernel/block/DepositionSet.cpp") that ends a
// compiler's file name, from the last of the tree's top folders (src, include, tests, bench)
// in it; a name without one is returned whole.
const char* pathInTree(const char* file);
}  // namespace ondal

#define QX_CHECK(expr)                                                  \
  do {                                                                  \
    if (!(expr)) ::ondal::throwCheckFailure(#expr, __FILE__, __LINE__); \
  } while (0)

// A check that raises its own text instead of the expression written: an index
// check that names its bound only, or a check on a plain record's field.
#define QX_CHECK_MSG(expr, text)                                       \
  do {                                                                 \
    if (!(expr)) ::ondal::throwCheckFailure(text, __FILE__, __LINE__); \
  } while (0)
