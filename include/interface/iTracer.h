/*
 * Carries the kernel's messages, progress and statistics lines to one abstract receiver. Kernel
 * code traces through the traceMessage macro, which tests the level, builds the whole line in a
 * local stream and hands it to print with that level. Beside that path stand debug and statistics
 * switches, set by one group of methods and read back by another, and three statistics outputs.
 * Each output has its own file name, write and close, but one call opens them.
 */
#pragma once

#include <sstream>
#include <string>

// Message levels of the kernel.
constexpr int QX_LEVEL_FATAL = 1;
constexpr int QX_LEVEL_ERROR = 2;
constexpr int QX_LEVEL_WARNING = 3;
constexpr int QX_LEVEL_INFO = 4;
constexpr int QX_LEVEL_DEBUG = 5;
// Not a sixth step of severity: traceMessage tests for this value before it would ask isActive.
constexpr int QX_LEVEL_LISTING = 6;

// Message prefix number that means "no prefix".
constexpr int QX_NO_PREFIX = 2147483647;

using MessageCallback = void (*)(const char* text, int level);
using ProgressCallback = bool (*)(int n);

// The kernel's message sink. The order of the operations is part of the interface.
class iTracer {
 public:
  virtual ~iTracer() = default;

  // Callers compiled separately reach a virtual by its position, so inserting or moving one here
  // shifts the later ones for them.
  virtual void setMessagePrefix(int number) = 0;
  virtual void setVerbose(bool verbose) = 0;
  virtual void setDebugAvulsion(bool on) = 0;
  virtual void setDebugConstruction(bool on) = 0;
  virtual void setDebugAggradation(bool on) = 0;
  virtual void setDebugMigration(bool on) = 0;
  virtual void setDebugConditioning(bool on) = 0;
  virtual void setDebugManagement(bool on) = 0;
  virtual void setStatsEveryInterval(bool on) = 0;
  virtual void setStatsAtAvulsion(bool on) = 0;
  virtual void setStatsAllProportions(bool on) = 0;
  virtual void setCenterlineStats(bool on) = 0;
  virtual void setGrainsizeStats(bool on) = 0;
  // The count is unsigned: an int of -1, the default of BatchStatistics::interval, would arrive as
  // 4294967295 where int has 32 bits.
  virtual void setStatsInterval(unsigned int n) = 0;
  virtual int getLevel() const = 0;
  virtual int getMessagePrefix() const = 0;
  virtual void setLevel(int level) = 0;
  // A plain function pointer carries no object, so a lambda given here cannot capture anything.
  virtual void setMessageCallback(MessageCallback cb) = 0;
  virtual void setProgressCallback(ProgressCallback cb) = 0;
  virtual void setStatsFileName(const std::string& path) = 0;
  virtual void setCenterlineStatsFileName(const std::string& path) = 0;
  virtual void setGrainsizeStatsFileName(const std::string& path) = 0;
  // Takes no path, so the file names have to be set before it; one opening is matched by three
  // separate closes.
  virtual bool openStatsFiles() = 0;
  virtual void writeStats(const std::string& line) = 0;
  virtual void writeCenterlineStats(const std::string& line) = 0;
  virtual void writeGrainsizeStats(const std::string& line) = 0;
  virtual void closeStatsFile() = 0;
  virtual void closeCenterlineStatsFile() = 0;
  virtual void closeGrainsizeStatsFile() = 0;
  virtual ProgressCallback getProgressCallback() const = 0;
  virtual void beginSection(const std::string& title) = 0;
  virtual void endSection(const std::string& title) = 0;
  // From traceMessage the text already holds its prefix and final newline, and it is a temporary
  // that ends with the call: copy whatever must be kept.
  virtual void print(const std::string& text, int level) = 0;
  virtual bool progress(int n) = 0;
  // Asked before any formatting, so a refused message costs only this call; code that calls print
  // directly skips the test.
  virtual bool isActive(int level) const = 0;
  virtual bool isDebugAvulsion() const = 0;
  virtual bool isDebugConstruction() const = 0;
  virtual bool isDebugAggradation() const = 0;
  virtual bool isDebugMigration() const = 0;
  virtual bool isDebugConditioning() const = 0;
  virtual bool isDebugManagement() const = 0;
  // Unlike the six debug queries above, this one has no setter of its own in the interface.
  virtual bool isDebugChannel() const = 0;
  virtual bool isStatsEveryInterval() const = 0;
  virtual bool isStatsAtAvulsion() const = 0;
  virtual bool isStatsAllProportions() const = 0;
  virtual bool isStatsOn() const = 0;
  virtual bool isCenterlineStatsOn() const = 0;
  virtual bool isGrainsizeStatsOn() const = 0;
  virtual unsigned int getStatsInterval() const = 0;
};

// The 16-character prefix written before a message of the given level ("" for other levels).
const char* tracePrefix(int level);

// traceMessage(tracer, level, a << b << c): the insertions are evaluated and formatted
// only when the message is emitted. Levels 1 to 5 need the verbosity; level-6 listing
// lines always reach the receiver. A null tracer drops the message.
#define traceMessage(tracer, level, message)                                                \
  do {                                                                                      \
    iTracer* qx_tracer_ = (tracer);                                                         \
    const int qx_level_ = (level);                                                          \
    if (qx_tracer_ && (qx_level_ == QX_LEVEL_LISTING || qx_tracer_->isActive(qx_level_))) { \
      std::ostringstream qx_stream_;                                                        \
      qx_stream_ << tracePrefix(qx_level_) << message << "\n";                              \
      qx_tracer_->print(qx_stream_.str(), qx_level_);                                       \
    }                                                                                       \
  } while (0)
