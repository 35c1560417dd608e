#pragma once

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <cstdio>
#include <vector>

#include "gui/project/AggradationParams.h"
#include "gui/project/AvulsionParams.h"
#include "gui/project/DomainParams.h"
#include "gui/project/EquilibriumProfileParams.h"
#include "gui/project/ErodibilityParams.h"
#include "gui/project/GrainsizeParams.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/MassBalanceParams.h"
#include "gui/project/NetworkParams.h"
#include "gui/project/SedimentParams.h"
#include "gui/project/SimuParamParams.h"
#include "gui/project/SurfaceParams.h"
#include "gui/project/WellsParams.h"
#include "kernel/cores/UserClass.h"
#include "kernel/foundations/Geometry.h"
#include "kernel/grids/GridGeometry.h"

class Core;
class GridReal;
class iSimulator;
struct JournalBlock;

// The user interface's handle on one project folder "<name>.prj": its version file, the
// sub-folders of the imported inputs, the snapshots "iter_<N>", the output journal and the
// statistics files. It stands between the main window and the simulator (held, not owned):
// it writes the pages' parameter groups into the parameters, hands the project's files to
// the simulator and runs and journals its sequences. Its tracer is always the main
// window's, asked anew on every use. Results are true on success.
class Project {
 public:
  // An empty name makes the per-user default project (see create).
  Project(iSimulator& simulator, const wxString& journalBase, const wxString& name,
          const wxString& location);
  virtual ~Project();
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  // Makes the folder tree, private to the user, and opens it; refuses a folder that exists.
  // A step that fails removes what this call made. The default project lives in the
  // user's data folder and is held by a lock for the life of the process: a program of the
  // same user that holds it already makes this fail, and its files are left alone.
  bool create();
  bool open();
  bool checkVersion(const wxString& folder);
  bool writeVersion();
  // Loads the latest snapshot: 0 loaded, 1 nothing saved, 2 failure.
  int load();
  // The saved iterations, ascending.
  bool listIterations(std::vector<int>& iterations) const;

  // Copies the files (not the sub-folders) of source into target; both end with a
  // separator. A file of length 0 makes the copy fail.
  bool copyDirectory(const wxString& source, const wxString& target);
  // The whole content of one open file into another; false for an empty source or a short
  // read or write.
  static bool copyFile(std::FILE* source, std::FILE* target);
  // Removes a project folder, or a folder inside one, with everything in it; a symbolic
  // link is removed, never followed.
  bool removeDirectory(const wxString& folder);

  wxString getName() const;
  // The simulator the project drives (not owned).
  iSimulator& getSimulator() const { return _simulator; }
  const wxString& getDirectory() const { return _directory; }
  wxString getLocation() const;
  int getNbWells() const { return static_cast<int>(_well_names.GetCount()); }
  wxString getWellsDir() const { return subFolder("wells"); }
  wxString getErodibilityDir() const { return subFolder("erodibility"); }
  wxString getTopographyDir() const { return subFolder("topography"); }
  wxString getTectonicDir() const { return subFolder("tectonic"); }
  wxString getFlatteningDir() const { return subFolder("flattening"); }
  wxString getCenterlineDir() const { return subFolder("centerline"); }
  wxString getIterationDir(int iteration) const;

  bool isOpen() const { return _open; }
  bool isSaved() const { return _saved; }
  void setSaved(bool saved) { _saved = saved; }
  bool isDefault() const { return _default; }
  bool isJournalMode() const { return _journalMode; }
  int getSequenceStartIteration() const { return _sequenceStart; }
  int getLastSavedIteration() const { return _lastSaved; }
  const wxString& getLastError() const { return _lastError; }
  const wxString& getJournalName() const { return _journalName; }
  const wxString& getBackupJournalName() const { return _backupJournalName; }
  JournalWriter& getOutputJournal() { return _outputJournal; }

  // ---- Snapshots "iter_<N>": the simulator's files and a copy of the output journal.
  // Writes the snapshot of the sequence start; at iteration 0 it starts the output journal
  // anew and the snapshot holds only its copy. The snapshots after the last one saved or
  // loaded are discarded, but only once the new one stands whole: a failed or cancelled
  // save leaves every snapshot as it was.
  bool saveIteration();
  // Rebuilds the parameters from the snapshot's journal, then the simulator from its
  // files. A load that fails after the simulator was touched clears it: the project is
  // then at iteration 0 and its output journal is as it was.
  bool loadIteration(int n);
  bool nextSequence();
  bool previousSequence();
  // The output journal started anew with its initial block.
  bool writeInitialJournal();
  // A copy of the project under a new name and location, which becomes this project; on
  // failure nothing of it is left and this project is reopened as it was.
  bool saveAs(const wxString& name, const wxString& location);

  // ---- The replay of an input journal, sequence by sequence.
  void setInputJournalName(const wxString& path) { _inputJournalName = path; }
  const wxString& getInputJournalName() const { return _inputJournalName; }
  unsigned getJournalSequenceCount() const { return _journalSequenceCount; }
  unsigned getJournalSequenceIndex() const { return _journalSequenceIndex; }
  int getJournalSequenceLength() const { return _journalSequenceLength; }
  bool startInputJournal();
  bool nextJournalSequence();
  void closeInputJournal();
  // The output journal moved to the backup journal, which becomes the input journal.
  bool backupJournal();
  // Reads the whole journal into the parameters, counting its sequences.
  bool checkInputJournal(const wxString& path, int& count);
  bool readJournalInitialBlock(InputJournalFile& journal);
  bool readJournalSequence(InputJournalFile& journal, int& length);

  // ---- Imports into the project's folders; the name out is the stored file's name. A
  // file imported onto itself is left as it is; a failed import leaves the file of that
  // name that was there. Grids in a format without a geometry ask it in the grid import
  // dialog, preset with the block's grid when the simulator is ready, else with the
  // Domain page's grid given here (a default grid without one).
  bool importCenterline(const wxString& source, wxString& name);
  bool importErodibility(const wxString& source, wxString& name,
                         const GridParams* pageGrid = nullptr);
  bool importFlattening(const wxString& source, wxString& name,
                        const GridParams* pageGrid = nullptr);
  bool importTectonic(const wxString& source, wxString& name, const GridParams* pageGrid = nullptr);
  bool importTopography(const wxString& source, wxString& name,
                        const GridParams* pageGrid = nullptr);
  // A LAS log is stored in the program's own well format under the safe file form of its
  // WELL value, which keeps the full name inside the file.
  bool importWell(const wxString& wellFile, const wxString& trajectoryFile, wxString& name);
  // The last import that failed showed its own box: the caller adds none.
  bool importFailureShown() const { return _importFailureShown; }

  // The run: at iteration 0 initSimulator, then newSequence, run once per idle step and
  // endSequence when the run stops.
  bool initSimulator(const int& iteration, bool check);
  // What one call of run did.
  enum RunResult : int {
    RunDone = 0,          // the iterations ran
    RunReplaced = 1,      // a pending replacement was applied, no iteration ran
    RunFailed = 2,        // getLastError says why
    RunEndReached = 3,    // the end condition was reached
    RunWellsHonoured = 4  // every well is honoured
  };
  RunResult run(int n);
  // The simulator's parameter check: false after its error box, or when the user answers
  // No to its warning. A warning the user accepted is not asked again while it stays the
  // same, so a launch after a pause goes on without a question.
  bool checkParameters();
  bool newSequence();
  bool endSequence();
  bool gridChanged();
  bool resetSimulator();
  bool clearSimulator();
  bool runBatchFile(const wxString& path);

  // The project's inputs handed to the simulator; each shows its own box on failure.
  bool loadErodibility();
  bool loadFlattening();
  bool loadTectonic();
  bool loadUpperLimit();
  bool addProjectWells();

  // The groups: a getter fills the group from the parameters and adds what only the
  // project knows; a setter writes it into the parameters and records its files. Setters
  // answer the group's toParameters (true on failure). The groups that hold files of the
  // project have overloads of their own, which the calls take before the template.
  template <class Group>
  void getParams(Group& p) {
    p.fromParameters();
  }
  template <class Group>
  bool setParams(const Group& p, bool apply) {
    return p.toParameters(apply);
  }
  void getParams(DomainParams& p);
  bool setParams(const DomainParams& p, bool apply);
  void getParams(ErodibilityParams& p);
  bool setParams(const ErodibilityParams& p, bool apply);
  void getParams(NetworkParams& p);
  bool setParams(const NetworkParams& p, bool apply);
  void getParams(SurfaceParams& p);
  bool setParams(const SurfaceParams& p, bool apply);
  void getParams(WellsParams& p);
  bool setParams(const WellsParams& p, bool apply);
  // The twelve groups of a journal block, in the block's order; the setter stops at the
  // first group that fails.
  void getParams(JournalBlock& g);
  bool setParams(const JournalBlock& g, bool apply);

  // Forgets the imported grids; the centerline, toss point, wells and classes stay.
  void clearImportedInputs();
  // One core per project well, in order; a well that cannot be read stops the list there.
  bool extractWells(std::vector<Core>& cores);
  // The twelve groups into the output journal, in the journal's order: as they stood when
  // the sequence began, or refilled from the parameters when initial.
  void writeParameterGroups(bool initial);

  // The per-user folder of the default project ($XDG_DATA_HOME, absolute, else
  // ~/.local/share, then "ondal"); empty when there is no home folder.
  static wxString defaultLocation();

 private:
  wxString subFolder(const char* name) const;
  bool journalSequence();
  bool makeFolderTree();
  void debug(const wxString& text) const;
  bool removeTree(const wxString& folder);
  bool progress(int steps) const;
  bool writeSnapshotFiles(const wxString& folder);
  bool loadSnapshot(int n, const wxString& folder);
  bool importGrid(const wxString& source, wxString& name, const wxString& folder,
                  const char* debugText, const char* word, const GridParams* pageGrid);
  void importBox(const wxString& text);
  // True when the surface has a value on every node of the domain (the block's grid once
  // built, else the Domain page's); otherwise false after a box that gives both extents.
  bool coversDomain(const GridReal& surface, const wxString& source, const GridParams* pageGrid);
  // False, after its box, when the journal cannot keep the imported name.
  bool keptByJournal(const wxString& what, const wxString& name);
  void moveStatisticsFiles();

  wxString _name;
  wxString _directory;
  iSimulator& _simulator;
  wxString _lastError;
  wxString _acceptedWarning;
  bool _importFailureShown = false;
  wxString _inputJournalName;
  InputJournalFile _inputJournal;
  JournalWriter _outputJournal;
  unsigned _journalSequenceCount = 0;
  unsigned _journalSequenceIndex = 0;
  int _journalSequenceLength = 0;
  bool _open = false;
  bool _saved = true;
  bool _default = false;
  bool _journalMode = false;
  int _lastSaved = 0;
  int _sequenceStart = 0;
  wxString _journalName;
  wxString _backupJournalName;
  wxFileName _emap_file;
  bool _emap_relative = false;
  wxFileName _ulimit_file;
  wxFileName _topo_file;
  wxFileName _centerline_file;
  Point2D _toss_point;
  wxFileName _tecto_file;
  wxFileName _flattening_file;
  double _ulimit_cst;
  double _topo_cst;
  int _surface_option = 1;
  int _filling_facies = 0;
  GridParams _grid;
  double _flatteningMin;
  double _flatteningMax;
  wxArrayString _well_names;
  UserClassList _user_classes;
  DomainParams _seqDomain;
  SurfaceParams _seqSurface;
  WellsParams _seqWells;
  NetworkParams _seqNetwork;
  ErodibilityParams _seqErodibility;
  AvulsionParams _seqAvulsion;
  GrainsizeParams _seqGrainsize;
  SedimentParams _seqSediment;
  MassBalanceParams _seqMassBalance;
  AggradationParams _seqAggradation;
  EquilibriumProfileParams _seqProfile;
  SimuParamParams _seqSimulation;
};
