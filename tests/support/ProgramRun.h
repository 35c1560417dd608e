#pragma once

// Starts the built program as a user does: its arguments, a working folder, its standard
// output and error caught in files, its exit status.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace testing_support {

struct ProgramResult {
  // The exit status, or -1 when the program did not exit by itself (a signal, an abort).
  int status = -1;
  std::string out;
  std::string err;
  // The program's peak resident memory, in kilobytes.
  long peakKilobytes = 0;
};

// Runs ONDAL_PROGRAM with args in the folder workDir; the streams go to files in captureDir.
// With addressSpace (bytes), the program's address space is limited to it.
inline ProgramResult runProgram(const std::vector<std::string>& args, const std::string& workDir,
                                const std::string& captureDir, rlim_t addressSpace = 0) {
  const std::string outPath = captureDir + "/stdout.txt";
  const std::string errPath = captureDir + "/stderr.txt";
  std::vector<std::string> words{ONDAL_PROGRAM};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  ProgramResult result;
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || dup2(in, 0) < 0 ||
        chdir(workDir.c_str()) != 0)
      _exit(127);
    const rlimit limit{addressSpace, addressSpace};
    if (addressSpace > 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wstatus = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &wstatus, 0, &usage) == child) {
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    result.peakKilobytes = usage.ru_maxrss;
  }
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

}  // namespace testing_support
