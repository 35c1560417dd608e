#pragma once

#include <cstdint>
#include <initializer_list>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/batch/BatchFiles.h"
#include "kernel/batch/BatchKeywords.h"
#include "kernel/batch/BatchSequence.h"

class iSimulator;
class iTracer;

// The batch's own status beside the simulator's (1 to 9): the simulation ran to its end and
// every block export was written, but a result drawn from it (an inference, a histogram, an
// extracted well, the conditioning statistics) could not be made. The block is whole.
constexpr int QX_BATCH_DERIVED_MISSING = 10;

// The sequence a batch is running, for a progress display: its index, the iteration it
// started its iterations from and the iteration it runs to (the largest int: until its
// end condition).
struct RunningSequence {
  int index = 0;
  int firstIteration = 0;
  int targetIteration = 0;
};

// The settings of a global section, by what they serve; the keywords that set them are
// BatchRunner::keywords().

// The conditioning wells: their files, names and trajectories, in the same order.
struct BatchWells {
  std::vector<std::string> files;
  std::vector<std::string> names;
  std::vector<std::string> trajectoryFiles;
};

// The user classes of the wells' attributes: type 1 none, 2 discrete, 3 continuous.
struct BatchUserClasses {
  int type = 1;
  std::vector<std::uint8_t> faciesIds;
  std::vector<std::string> attributes;
  std::vector<double> minIntervals;
  std::vector<double> maxIntervals;
};

// The tracer's statistics files, and the conditioning statistics written at the end.
struct BatchStatistics {
  bool on = false;
  std::string file;
  int interval = -1;
  bool atAvulsion = false;
  bool allProportions = false;
  bool centerline = false;
  std::string centerlineFile;
  bool conditioningOn = false;
  std::string conditioningFile;
};

// The horizontal slices: one file per level.
struct BatchSlices {
  bool on = false;
  std::vector<std::string> files;
  std::vector<double> levels;
};

// The histogram by level, and those of the inferences from the input and extracted wells.
struct BatchHistogram {
  bool on = false;
  std::string file;
  double dz = -1.0;
  double nz = -1.0;
  std::string inWellsFile;
  std::string outWellsFile;
};

// The block export: at the end, or every interval iterations when it is above 0.
struct BatchBlockExport {
  bool on = false;
  std::string file;
  bool facies = false;
  bool grain = false;
  bool age = false;
  double dz = -1.0;
  int interval = 0;
  double zbot = -1.0;
  double ztop = -1.0;
  std::string order = "+Y +X +Z";
};

// The wells extracted from the block: a cell (1-based), an interval and a file each.
struct BatchExtractedWells {
  bool on = false;
  std::vector<std::pair<int, int>> cells;
  std::vector<std::pair<double, double>> intervals;
  std::vector<std::string> files;
};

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
  // holds the section line that ended it, or is empty at the end of the stream. A value
  // that does not read, a keyword the section does not know or one given twice that may
  // stand only once refuses the section, naming its line.
  bool readGlobalSection(ondal::BatchLineReader& reader, std::string& line);
  // The keywords of the global section, in the order the README lists them.
  static const std::vector<ondal::BatchKeyword<BatchRunner>>& keywords();

  // Runs every sequence in file order, then the global exports: 0, 1 when a block export
  // failed, QX_BATCH_DERIVED_MISSING when only a derived result failed, 3 without a
  // simulator, 9 when a stop was asked, or the status of the first sequence that failed.
  int runBatch();
  // Initialises the simulator and loads the inputs of the global section: 0, 3 without a
  // simulator, the status of a refused initialisation, 2 for any other failure.
  int prepareGlobalInputs();
  // The cells of the wells to extract lie on the block: otherwise the error and false.
  bool checkExportWellCells();
  // Writes the block between the export elevations (fixed by the first export when left
  // at -1), with the iteration on six digits or more in the file name when asked.
  bool exportBlock(bool withIteration);

  // The exports of the global section after the last sequence, in their order, each tried
  // whatever the others gave: 0, 1 when a block export failed, QX_BATCH_DERIVED_MISSING
  // when only derived results failed, 9 when a stop was asked (the export under way
  // finishes, the later ones are not started). Each of the three below reports its own
  // failure and answers false.
  int writeGlobalExports();
  // One facies grid per slice level: the facies family at that level in every column, 255
  // where there is no deposit.
  bool exportSlices();
  // The cores of the EXP_WELL cells in the own well format, then the Nexus targets they
  // suggest (reported only).
  bool exportWells();
  // Every conditioning well's statistics and their total.
  bool exportConditioningStatistics();

  // Asked between two writes: true when the batch must stop (a signal came). The write
  // under way is never cancelled by it.
  void setStopQuery(bool (*query)()) { _stopQuery = query; }
  bool stopRequested() const { return _stopQuery != nullptr && _stopQuery(); }
  // A file is being written (a block export, a snapshot): a stop waits for its end.
  bool writing() const { return _writing; }
  void setWriting(bool writing) { _writing = writing; }

  // The sequence whose iterations are running; none between them.
  const std::optional<RunningSequence>& runningSequence() const { return _running; }
  void setRunningSequence(const std::optional<RunningSequence>& running) { _running = running; }

  int _traceLevel = 4;
  int _turbiditeOption = 0;
  bool _forceSimu = false;
  std::vector<BatchSequence> _sequences;
  BatchWells _wells;
  BatchUserClasses _userClasses;
  std::string _basementTopoFile;
  int _basementFacies = 0;
  std::string _flatteningFile;
  BatchStatistics _stats;
  BatchSlices _slices;
  BatchHistogram _histogram;
  BatchBlockExport _block;
  BatchExtractedWells _extracted;
  bool _topoOn = false;
  std::string _topoFile;
  iSimulator* _simulator = nullptr;

 private:
  iTracer* tracer() const;
  static std::string readExportWell(BatchRunner& runner, const ondal::BatchKeywordValue& value);
  bool checkGlobalSection(const std::string& batchDirectory, const std::string& batchName);
  // The steps of that check: the inputs, then each export given or named after the batch
  // (`base`, the batch's path without its extension).
  bool checkWellInputs();
  bool checkUserClasses();
  bool checkSurfaceInputs();
  bool checkBlockExport(const std::string& base);
  bool checkStatisticsExports(const std::string& base);
  bool checkSliceExports(const std::string& base);
  bool checkHistogramExports(const std::string& base);
  // True when the file can be replaced (its temporary file made and removed beside it),
  // else the error "<what><file> is not writable".
  bool writable(const std::string& what, const std::string& file,
                std::initializer_list<const char*> keywords) const;
  bool checkDistinctExports();
  // An export file of the global section and the keywords that name it, first the one whose
  // line a refusal names.
  struct ExportFile {
    std::string file;
    std::vector<const char*> keywords;
  };
  // Every export file of the global section (the periodic block's files aside).
  std::vector<ExportFile> exportFiles() const;
  // No export may replace the batch file or a file the run reads (its wells, its surfaces,
  // the inputs of its sequences): the next run of the batch would read the export instead.
  bool checkExportsSpareTheInputs(const std::string& batchPath) const;
  // What the run would find only once it reaches it, found before its first iteration
  // (BatchRunCheck.cpp): each sequence's files read by the reader that will read them, its
  // centerline on the domain, its snapshot folder's parent, the parameters the
  // initialisation refuses, every export within what its writer takes, and the memory the
  // block, its substrate and the largest export ask within what the machine has.
  bool checkBeforeRun(const std::string& batchPath);
  bool error(const std::string& text) const;
  // The error of a check of the global section, closed by the line of the first of the
  // keywords given, else of the section's header.
  bool errorAt(const std::string& text, const std::vector<const char*>& keywords) const;
  // The line of the first of the keywords given, else of the section's header.
  int globalLine(const std::vector<const char*>& keywords) const;
  // The error of a global export, also kept to be named again at the end of the run.
  bool exportError(const std::string& text);

  // The statistics files of the tracer, written under temporary names while the
  // sequences run and put in place only when all of them ended well (BatchRun.cpp).
  bool configureStatistics();
  bool commitStatistics();
  void discardStatistics();

  std::optional<RunningSequence> _running;
  bool (*_stopQuery)() = nullptr;
  // The line of each keyword of the global section, for the checks before the run.
  std::map<std::string, int> _globalLines;
  int _globalHeaderLine = 0;
  std::string _batchPath;
  bool _writing = false;
  // The failures of the global exports, named together at the end.
  std::vector<std::string> _exportFailures;
  // The failure of the inference from the input wells whose histogram was asked for.
  std::string _inputWellsInference;
};

// The runner is writing a file for the lifetime of this object.
class BatchWritingScope {
 public:
  explicit BatchWritingScope(BatchRunner& runner) : _runner(runner) { _runner.setWriting(true); }
  ~BatchWritingScope() { _runner.setWriting(false); }
  BatchWritingScope(const BatchWritingScope&) = delete;
  BatchWritingScope& operator=(const BatchWritingScope&) = delete;

 private:
  BatchRunner& _runner;
};
