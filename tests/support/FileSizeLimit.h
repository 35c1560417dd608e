#pragma once

// Writes that fail part way, as on a full device: while the limit holds, a file cannot grow
// beyond the given size and the write that would make it so fails.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

namespace testing_support {

// The limit lasts as long as the object.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    _set = getrlimit(RLIMIT_FSIZE, &_old) == 0 && sigaction(SIGXFSZ, &ignore, &_oldAction) == 0;
    struct rlimit small = _old;
    small.rlim_cur = bytes;
    _set = _set && setrlimit(RLIMIT_FSIZE, &small) == 0;
    EXPECT_TRUE(_set) << "the file size limit could not be set";
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &_old);
    sigaction(SIGXFSZ, &_oldAction, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit _old {};
  struct sigaction _oldAction {};
  bool _set = false;
};

}  // namespace testing_support
