#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/batch/BatchSequence.h"

class iSimulator;
class iTracer;

// The batch mode: the settings of a batch file's global section and its sequences, read
// and checked before anything runs on the simulator it observes (never owned).
class BatchRunner {
 public:
  explicit BatchRunner(iSimulator* simulator);
  ~BatchRunner();
  BatchRunner(const BatchRunner&) = default;
  BatchRunner& operator=(const BatchRunner&) = default;

  // Every setting back to its default, no sequence; the simulator is kept.
  void reset();
  // Reads the whole batch file; true when it was read and accepted. The simulator is not
  // changed: the settings reach it when the batch runs.
  bool loadBatchFile(const std::string& path);
  // Reads and checks the global section from the line after "[GLOBAL]"; on return line
  // holds the section line that ended it, or is empty at the end of the stream.
  bool readGlobalSection(const std::string& path, std::istream& batch, std::string& line);

  int _traceLevel = 4;
  int _turbiditeOption = 0;
  bool _forceSimu = false;
  std::vector<BatchSequence> _sequences;
  std::vector<std::string> _wellFiles;
  std::vector<std::string> _wellNames;
  std::vector<std::string> _wellTrajectoryFiles;
  int _userClassType = 1;
  std::vector<std::uint8_t> _userClassFaciesIds;
  std::vector<std::string> _userClassAttributes;
  std::vector<double> _userClassMinIntervals;
  std::vector<double> _userClassMaxIntervals;
  std::string _basementTopoFile;
  int _basementFacies = 0;
  std::string _flatteningFile;
  bool _statsOn = false;
  std::string _statsFile;
  int _statsInterval = -1;
  bool _statsAtAvulsion = false;
  bool _statsAllProportions = false;
  bool _centerlineStats = false;
  std::string _centerlineStatsFile;
  bool _condStatsOn = false;
  std::string _condStatsFile;
  bool _slicesOn = false;
  std::vector<std::string> _sliceFiles;
  std::vector<double> _sliceLevels;
  bool _histoOn = false;
  std::string _histoFile;
  double _histoDz = -1.0;
  double _histoNz = -1.0;
  std::string _inWellsHistoFile;
  std::string _outWellsHistoFile;
  bool _tgxOn = false;
  std::string _tgxFile;
  bool _tgxFacies = false;
  bool _tgxGrain = false;
  bool _tgxAge = false;
  double _tgxDz = -1.0;
  int _tgxInterval = 0;
  double _tgxZbot = -1.0;
  double _tgxZtop = -1.0;
  std::string _tgxOrder = "+Y +X +Z";
  bool _exportWellsOn = false;
  std::vector<std::pair<int, int>> _exportWellCells;
  std::vector<std::pair<double, double>> _exportWellIntervals;
  std::vector<std::string> _exportWellFiles;
  bool _topoOn = false;
  std::string _topoFile;
  iSimulator* _simulator = nullptr;

 private:
  iTracer* tracer() const;
  // False when the reading must stop at this line.
  bool readTextKeyword(const std::string& keyword, const std::string& value,
                       const std::string& line, const std::string& batchDirectory, bool& known);
  bool readNumberKeyword(const std::string& keyword, const std::string& value, double number);
  bool resolveWellPath(const std::string& value, const std::string& batchDirectory,
                       const char* error, std::vector<std::string>& files);
  void readExportWell(const std::string& value, const std::string& line,
                      const std::string& batchDirectory);
  bool checkGlobalSection(const std::string& batchDirectory, const std::string& batchName);
  bool checkDistinctExports();
  bool error(const std::string& text) const;
};
