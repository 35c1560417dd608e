#pragma once

// What every benchmark shares with the others: standard output holds the results alone
// (JSON with --benchmark_format=json), so the kernel's messages go nowhere; scratch files go
// to the temporary folder (TMPDIR, else /tmp).

#include <unistd.h>

#include <filesystem>
#include <string>

#include "interface/iTracer.h"
#include "kernel/foundations/Tracer.h"

namespace bench_support {

inline void dropMessage(const char* /*text*/, int /*level*/) {}

// Sends a tracer's messages nowhere.
inline void silence(iTracer& tracer) {
  tracer.setMessageCallback(dropMessage);
}

// A tracer whose messages go nowhere, for the kernel objects a benchmark builds itself.
class QuietTracer : public Tracer {
 public:
  QuietTracer() { silence(*this); }
};

// A file of the temporary folder named for this process, so that two runs do not meet.
inline std::string scratchPath(const std::string& stem, const std::string& extension) {
  const std::string name = stem + "_" + std::to_string(static_cast<long>(::getpid())) + extension;
  return (std::filesystem::temp_directory_path() / name).string();
}

}  // namespace bench_support
