#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "kernel/batch/BatchFiles.h"
#include "kernel/batch/BatchKeywords.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Geometry.h"
#include "kernel/hydraulics/MeanderCalculator.h"

class BatchRunner;
class iSimulator;
class iTracer;

// One "[NEW_SEQ]" section of a batch file: what a sequence replaces at its start, how long
// it runs, the parameters it sets and what it does at its end. A plain record, copied by
// value into the runner's list; it observes its simulator and never owns it.
class BatchSequence {
 public:
  explicit BatchSequence(iSimulator* simulator);

  // Reads the keyword lines after a "[NEW_SEQ]" line and checks the record. On return
  // line holds the trimmed line without '=' that ended the section, or is empty at the
  // end of the stream. Relative paths are taken in batchDirectory (the batch file's
  // directory, with its trailing separator, or empty). A value that does not read, a
  // keyword that neither the section nor the parameter table knows, a keyword given
  // twice and a section without any keyword are refused, naming their line.
  bool readSequence(ondal::BatchLineReader& reader, std::string& line, int index, bool forceSimu,
                    const std::string& batchDirectory);
  // The keywords of a sequence section, in the order the README lists them; any other
  // keyword names a parameter of the table.
  static const std::vector<ondal::BatchKeyword<BatchSequence>>& keywords();
  // The consistency check of a read record; its first failure is reported as an error.
  bool checkSequence();
  // COND_WELL_STOP_HONORED is among the user parameters with a value other than 0.
  bool stopsWhenWellsHonored() const;
  // Runs the sequence on the simulator: its snapshot, inference, parameters and inputs
  // (the runner's global inputs first while the simulator is not initialised), its
  // iterations with the runner's periodic block export, its end, erasing and snapshot.
  // 0 or 7 when it ran to its end (8 too: every conditioning well honoured, as asked),
  // 1 when erasing or saving the snapshot failed, 2 when preparing it failed, 3 without
  // a simulator, otherwise the status of the simulator's operation that failed.
  int runSequence(BatchRunner& runner);

  int _index = QX_UNDEF_INT;
  bool _forceSimu = false;
  bool _nexusOn = false;
  NexusTargets _nexusTargets;
  bool _neqsusOn = false;
  NexusTargets _neqsusTargets;
  std::map<std::string, double> _userParameters;
  std::vector<int> _sedimentLoadVolumes;
  iSimulator* _simulator = nullptr;
  int _nbIterations = QX_UNDEF_INT;
  unsigned int _sinuosityInterval = 1;
  int _curvaturePointsNumber = 3;
  double _scourFactor = -1.0;
  double _frictionCoefficient = -1.0;
  double _bankErodibility = QX_UNDEF_REAL;
  double _turbiditeAggradationHeight = 1.0;
  int _condMigrationFactor = -1;
  bool _condAvulsion = true;
  bool _condForceAvulsion = true;
  bool _condAvulsionMP = false;
  bool _condBlockAvulsion = true;
  bool _periodicExport = false;
  int _periodicExportInterval = -1;
  bool _upperLimitOn = false;
  double _upperLimitValue = QX_UNDEF_REAL;
  std::string _upperLimitFile;
  bool _emapOn = false;
  std::string _emapFile;
  double _emapOffset = QX_UNDEF_REAL;
  bool _emapOffsetOn = false;
  bool _newCenterlineOn = false;
  std::string _newCenterlineFile;
  Point2D _newCenterlinePoint{QX_UNDEF_REAL, QX_UNDEF_REAL};
  bool _newTopoOn = false;
  std::string _newTopoFile;
  int _newTopoMode = 1;
  int _newTopoFacies = 0;
  bool _tectoOn = false;
  std::string _tectoFile;
  bool _snapLoadOn = false;
  std::string _snapLoadDir;
  bool _snapSaveOn = false;
  std::string _snapSaveDir;
  bool _eraseOn = false;
  double _eraseElevation = 0.0;
  bool _eraseFakeOn = false;
  double _eraseFakeElevation = 0.0;
  // The line of each keyword in the batch file and of the section's header, and the file,
  // for the refusals of the checks.
  std::map<std::string, int> _keywordLines;
  int _headerLine = 0;
  std::string _batchPath;

 private:
  iTracer* tracer() const;
  static std::string readCenterlinePoint(BatchSequence& sequence,
                                         const ondal::BatchKeywordValue& value);
  static std::string readSedimentLoad(BatchSequence& sequence,
                                      const ondal::BatchKeywordValue& value);

  // The steps of runSequence (BatchSequenceRun.cpp); each answers 0 or its status.
  void announce() const;
  int runInference(bool neqsus);
  int applyUserParameters();
  int applySedimentTemplate();
  void applyOptions();
  int loadInputs();
  int checkParameters();
  int runIterations(BatchRunner& runner, int status);
  void reportEnd() const;
  int eraseAndSave(BatchRunner& runner, int status);
  // The error with the simulator's last error as a detail line, when it holds one.
  void actionError(const std::string& action) const;
};
