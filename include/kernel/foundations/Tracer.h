/*
 * Keeps the reporting state of a run in one object: a level threshold, two callbacks, a word of
 * packed on/off options, and a file name with an output stream for each of three statistics files.
 * The option setters and their queries meet in that one word through setBit and bit, so switching
 * an option touches no file and calls nobody. The file name setters likewise only store text,
 * which means a name has to be given before the matching file is opened. Levels work as a ceiling:
 * a higher threshold lets more through.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "interface/iTracer.h"

// The kernel's single message sink: filters leveled messages to one receiver,
// forwards progress reports, keeps the option flags and the statistics CSV files.
class Tracer : public iTracer {
 public:
  Tracer() = default;
  ~Tracer() override;
  // The object holds open output streams, which cannot be copied, so one instance is shared by
  // pointer or reference.
  Tracer(const Tracer&) = delete;
  Tracer& operator=(const Tracer&) = delete;

  void setMessagePrefix(int number) override { _prefix = number; }
  // Writes the same field as setLevel, so whichever of the two is called last decides. True gives
  // 4, which is also the initial level; false gives 3, after which isActive(3) still holds and
  // isActive(4) does not.
  void setVerbose(bool verbose) override { setLevel(verbose ? 4 : 3); }
  void setDebugAvulsion(bool on) override { setBit(kDebugAvulsion, on); }
  void setDebugConstruction(bool on) override { setBit(kDebugConstruction, on); }
  void setDebugAggradation(bool on) override { setBit(kDebugAggradation, on); }
  void setDebugMigration(bool on) override { setBit(kDebugMigration, on); }
  void setDebugConditioning(bool on) override { setBit(kDebugConditioning, on); }
  void setDebugManagement(bool on) override { setBit(kDebugManagement, on); }
  void setStatsEveryInterval(bool on) override { setBit(kStatsEveryInterval, on); }
  void setStatsAtAvulsion(bool on) override { setBit(kStatsAtAvulsion, on); }
  void setStatsAllProportions(bool on) override { setBit(kStatsAllProportions, on); }
  void setCenterlineStats(bool on) override { setBit(kCenterlineStats, on); }
  void setGrainsizeStats(bool on) override { setBit(kGrainsizeStats, on); }
  void setStatsInterval(unsigned int n) override;
  int getLevel() const override { return _level; }
  int getMessagePrefix() const override { return _prefix; }
  void setLevel(int level) override { _level = level; }
  void setMessageCallback(MessageCallback cb) override { _receiver = cb; }
  void setProgressCallback(ProgressCallback cb) override { _progress = cb; }
  void setStatsFileName(const std::string& path) override { _statsName = path; }
  void setCenterlineStatsFileName(const std::string& path) override { _centerlineName = path; }
  void setGrainsizeStatsFileName(const std::string& path) override { _grainsizeName = path; }
  bool openStatsFiles() override;
  void writeStats(const std::string& line) override;
  void writeCenterlineStats(const std::string& line) override;
  void writeGrainsizeStats(const std::string& line) override;
  // Closing a stream that is not open does nothing, so this may be called twice or without a prior
  // open.
  void closeStatsFile() override { closeStream(_statsFile); }
  void closeCenterlineStatsFile() override { closeStream(_centerlineFile); }
  void closeGrainsizeStatsFile() override { closeStream(_grainsizeFile); }
  ProgressCallback getProgressCallback() const override { return _progress; }
  void beginSection(const std::string& title) override;
  void endSection(const std::string& title) override;
  void print(const std::string& text, int level) override;
  // Without a callback the answer is true; otherwise the callback's own result goes back to the
  // caller unchanged.
  bool progress(int n) override { return _progress ? _progress(n) : true; }
  bool isActive(int level) const override { return _level >= level; }
  bool isDebugAvulsion() const override { return bit(kDebugAvulsion); }
  bool isDebugConstruction() const override { return bit(kDebugConstruction); }
  bool isDebugAggradation() const override { return bit(kDebugAggradation); }
  bool isDebugMigration() const override { return bit(kDebugMigration); }
  bool isDebugConditioning() const override { return bit(kDebugConditioning); }
  bool isDebugManagement() const override { return bit(kDebugManagement); }
  // Has no bit of its own: it follows the avulsion and construction switches, and clears only when
  // both are off.
  bool isDebugChannel() const override { return bit(kDebugAvulsion) || bit(kDebugConstruction); }
  bool isStatsEveryInterval() const override { return bit(kStatsEveryInterval); }
  bool isStatsAtAvulsion() const override { return bit(kStatsAtAvulsion); }
  bool isStatsAllProportions() const override { return bit(kStatsAllProportions); }
  // The all-proportions option does not count here; set alone, it leaves this false.
  bool isStatsOn() const override { return bit(kStatsEveryInterval) || bit(kStatsAtAvulsion); }
  bool isCenterlineStatsOn() const override { return bit(kCenterlineStats); }
  bool isGrainsizeStatsOn() const override { return bit(kGrainsizeStats); }
  unsigned int getStatsInterval() const override { return _statsInterval; }

  // Open one statistics file with the given mode (out creates or empties, app appends).
  bool openStatsFile(std::ios_base::openmode mode);
  bool openCenterlineStatsFile(std::ios_base::openmode mode);
  bool openGrainsizeStatsFile(std::ios_base::openmode mode);

  // The header lines of the three statistics files.
  static std::string statsHeader(bool allProportions);
  static const char* centerlineStatsHeader();
  static const char* grainsizeStatsHeader();

 private:
  // These are bit positions, not masks, and have to stay distinct and below 16 to fit the width of
  // _flags.
  enum Bit : unsigned {
    kDebugAvulsion = 0,
    kDebugConstruction = 1,
    kDebugManagement = 2,
    kDebugAggradation = 3,
    kDebugConditioning = 4,
    kStatsEveryInterval = 5,
    kStatsAtAvulsion = 6,
    kStatsAllProportions = 7,
    kCenterlineStats = 8,
    kGrainsizeStats = 9,
    kDebugMigration = 10,
  };
  // Changes one option and leaves the others as they were. With bits 0 and 5 set the flags are 33;
  // turning on bit 6 (mask 64) gives 97, and turning off bit 5 (mask 32) then gives 65. The casts
  // bring the int results of the bit operators back to 16 bits.
  void setBit(Bit b, bool on) {
    const std::uint16_t mask = static_cast<std::uint16_t>(1u << b);
    _flags = static_cast<std::uint16_t>(on ? (_flags | mask) : (_flags & ~mask));
  }
  bool bit(Bit b) const { return (_flags >> b) & 1u; }

  bool openOne(std::ofstream& stream, const std::string& name, std::ios_base::openmode mode);
  void writeLine(bool enabled, std::ofstream& stream, const std::string& line);
  static void closeStream(std::ofstream& s) {
    if (s.is_open()) s.close();
  }

  int _depth = 0;
  int _prefix = QX_NO_PREFIX;
  int _level = 4;
  MessageCallback _receiver = nullptr;
  std::string _statsName;
  std::string _centerlineName;
  std::string _grainsizeName;
  std::ofstream _statsFile;
  std::ofstream _centerlineFile;
  std::ofstream _grainsizeFile;
  // The interval in force until setStatsInterval is called.
  unsigned int _statsInterval = 50;
  ProgressCallback _progress = nullptr;
  std::uint16_t _flags = 0;
};
