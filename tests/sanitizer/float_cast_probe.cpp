// A real converted to an int out of range, on purpose: the sanitizer build must stop here,
// so that such a conversion, were it to come back in the kernel, would not go unreported.

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  // From the command line, so that the compiler cannot fold the conversion away.
  const double v = argc > 1 ? std::strtod(argv[1], nullptr) : 0.0;
  const int n = static_cast<int>(v);
  std::printf("%d\n", n);
  return 0;
}
