// The project's snapshots "iter_<N>": saving, loading and moving between them, the output
// journal's initial block, and Save As.
#include <cstdio>
#include <vector>

#include "ProjectSupport.h"
#include "gui/project/Project.h"
#include "interface/iDomain.h"
#include "interface/iParameters.h"
#include "kernel/foundations/Constants.h"
#include "kernel/parameters/ParameterKeys.h"

using namespace ondal::project;

namespace {

// writeSnapshotFiles and loadSnapshot share these names, so changing one makes the snapshots
// already saved unreadable under it.
const char* const QX_EMAP_FILE = "erodibility.txt";
const char* const QX_BLOCK_FILE = "simulation.dat";
const char* const QX_DYPARAMS_FILE = "current_params.txt";
const char* const QX_CENTERLINE_FILE = "centerline.txt";
// The channel and the network's pending draws exactly as they were: the run goes on as if
// it had not stopped.
const char* const QX_NETWORK_FILE = "network.txt";
const char* const QX_READ_MORE = "\nLook at the Message Window for more details.\n";

wxString journalCopyName(int iteration) {
  return wxString::Format("journal_%i.jnl", iteration);
}

}  // namespace

// Callers first pass the negated total of the steps ahead, then 1 for each step done. A false
// answer makes most of them give up; without a tracer the work goes on.
bool Project::progress(int steps) const {
  iTracer* t = tracerOf(_simulator);
  return t == nullptr || t->progress(steps);
}

// The paths are built from _directory, so this has to run after the project has moved to its new
// folder.
void Project::moveStatisticsFiles() {
  if (iTracer* t = tracerOf(_simulator)) {
    const std::string base = narrow(_directory) + "/";
    t->setStatsFileName(base + "Stats.csv");
    t->setCenterlineStatsFileName(base + "CenterlineStats.csv");
    t->setGrainsizeStatsFileName(base + "GrainsizeStats.csv");
  }
}

// The journal's calls answer true on failure, while this method answers true on success. The
// result of writing the groups is not looked at here; the check on close is what reports an error.
bool Project::writeInitialJournal() {
  const wxString path = _outputJournal.getPath();
  if (_outputJournal.initiate()) {
    warningBox("Warning: Unable to initiate the output journal file " + path);
    return false;
  }
  if (_outputJournal.open()) {
    warningBox("Warning: Unable to open the output journal file " + path + " for writing");
    return false;
  }
  writeParameterGroups(true);
  if (_outputJournal.close()) {
    warningBox("Warning: Unable to open the output journal file " + path + " for writing\n" +
               ondal::fromNarrow(_outputJournal.getError()));
    return false;
  }
  return true;
}

// The folder must end with a separator, since file names are appended to it directly. The first
// failure stops the work and leaves the files already written for saveIteration to remove with its
// staging folder.
bool Project::writeSnapshotFiles(const wxString& folder) {
  const auto step = [this](const wxString& text, const wxString& path) {
    // The step is counted before the file is written, so a refusal to go on skips that file and
    // ends the save.
    if (!progress(1)) return false;
    debug(text + path);
    return true;
  };
  const wxString emap = folder + QX_EMAP_FILE;
  if (!step("   Saving the Erodibility Map ", emap) ||
      !_simulator.saveEMap(narrow(emap), QX_GRID_TGX, "+Y +X +Z"))
    return false;
  const wxString block = folder + QX_BLOCK_FILE;
  if (!step("   Saving the Simulation ", block) || !_simulator.saveDomain(narrow(block)))
    return false;
  const wxString dyparams = folder + QX_DYPARAMS_FILE;
  if (!step("   Saving the Dynamic Parameters ", dyparams) ||
      !_simulator.saveDyParams(narrow(dyparams)))
    return false;
  for (const wxString& name : _well_names) {
    const wxString path = folder + name + ".dat";
    if (!step("   Saving the Well " + name + " in ", path) ||
        !_simulator.saveWell(narrow(name), narrow(path)))
      return false;
  }
  const wxString centerline = folder + QX_CENTERLINE_FILE;
  if (!step("   Saving the Centerline ", centerline)) return false;
  // A missing centerline is only a warning, because loadSnapshot accepts a snapshot without a
  // channel.
  if (!_simulator.saveCenterline(narrow(centerline)))
    trace(_simulator, QX_LEVEL_WARNING, "No centerline saved for the current iteration");
  const wxString network = folder + QX_NETWORK_FILE;
  debug("   Saving the Network State " + network);
  return _simulator.saveNetworkState(narrow(network));
}

// The snapshot saved is that of _sequenceStart. Iteration 0 holds only the initial journal and
// needs no simulator, while a later one needs a ready simulator. Without an open project there is
// nothing to save, and that counts as success.
bool Project::saveIteration() {
  if (!_open) return true;
  const int m = _sequenceStart;
  std::vector<int> saved;
  if (!listIterations(saved)) return false;
  if (m != 0 && !_simulator.isReady(true)) return false;
  // One line of history: what lies after the last snapshot saved or loaded goes, and so
  // does the old snapshot of m, which the new one replaces.
  std::vector<int> discarded;
  bool replaces = false;
  for (const int n : saved) {
    if (n == m) replaces = true;
    // With 0, 100, 200 and 300 saved and _lastSaved at 100, saving 250 discards 200 and 300.
    // Saving 200 instead replaces 200 and discards only 300.
    if (n > _lastSaved && n != m) discarded.push_back(n);
  }
  const int t = 2 + static_cast<int>(discarded.size()) + (replaces ? 1 : 0);
  const iDomain* domain = _simulator.getDomain();
  const int nx = domain != nullptr ? domain->getNx() : 0;
  // For iteration 0 the total is exact: the folder, the journal and the closing step, plus one for
  // each discarded snapshot and one for a replaced one, which is t + 1.
  progress(m != 0 ? -(t + nx + 5) : -(t + 1));

  // The new snapshot is made whole in a hidden sibling folder, then renamed into place; the
  // old one is moved aside first and removed last.
  const wxString sep = wxFileName::GetPathSeparator();
  const wxString target = getIterationDir(m);
  const wxString stage = _directory + sep + wxString::Format(".iter_%i.saving", m) + sep;
  const wxString aside = _directory + sep + wxString::Format(".iter_%i.old", m);
  // Leftovers of an earlier save of the same iteration must go first: old files would mix into the
  // new snapshot, and the old one could not be renamed onto a folder that is not empty.
  if (pathExists(narrow(stage))) removeTree(stage);
  if (pathExists(narrow(aside))) removeTree(aside);
  const auto failed = [&] {
    if (pathExists(narrow(stage))) removeTree(stage);
    return false;
  };
  if (!makeFolder(narrow(stage)) || !progress(1)) return failed();
  // This must come before the journal is copied below: for iteration 0 it writes the very output
  // journal that the copy takes.
  if (m != 0 ? !writeSnapshotFiles(stage) : !writeInitialJournal()) return failed();
  if (!progress(1)) return failed();
  const wxString copy = stage + journalCopyName(m);
  debug("   Saving the Journal File " + copy);
  debug("   Copy the Journal File from " + _outputJournal.getPath() + " to " + copy);
  if (!copyReplacing(narrow(_outputJournal.getPath()), narrow(copy))) return failed();

  std::string folder = narrow(target);
  // The folder paths end with a separator, which is dropped so that rename gets the plain folder
  // name, as "iter_200" from "iter_200/".
  folder.pop_back();
  if (replaces && std::rename(folder.c_str(), narrow(aside).c_str()) != 0) return failed();
  std::string staged = narrow(stage);
  staged.pop_back();
  if (std::rename(staged.c_str(), folder.c_str()) != 0) {
    // The old snapshot goes back under its own name, so a failed swap does not lose it.
    if (replaces) std::rename(narrow(aside).c_str(), folder.c_str());
    return failed();
  }
  if (replaces) {
    removeTree(aside);
    progress(1);
  }
  // The abandoned future goes only now that the new snapshot stands.
  bool removed = true;
  // removeDirectory stands first in the expression so that each folder is tried even after one
  // could not be removed.
  for (const int n : discarded) removed = removeDirectory(getIterationDir(n)) && removed;
  for (std::size_t k = 0; k < discarded.size(); ++k) progress(1);
  if (!removed) return false;
  if (!progress(1) || !writeVersion()) return false;
  _saved = true;
  // The next save counts its abandoned snapshots from here.
  _lastSaved = m;
  return true;
}

// The snapshot's journal is checked before the simulator is touched, so an unreadable one leaves
// the running simulation as it was. The same check passes the journal's parameters to setParams,
// and this method reads them nowhere else.
bool Project::loadIteration(int n) {
  if (!_open) return false;
  const wxString folder = getIterationDir(n);
  const wxString copy = folder + journalCopyName(n);
  int count = 0;
  if (!checkInputJournal(copy, count)) {
    errorBox("Error: Cannot read parameters from journal file." + wxString(QX_READ_MORE));
    return false;
  }
  progress(n != 0 ? -(ondal::currentParameters()->getInt(ondal::key::DOMAIN_NX) + 10) : -4);
  if (!progress(1)) return false;
  // Iteration 0 has no simulation files, only its journal, so loading it means clearing the
  // simulator.
  if (n == 0) {
    _sequenceStart = 0;
    clearSimulator();
    if (!progress(1)) return false;
  } else if (!loadSnapshot(n, folder)) {
    // Never half a simulation: the project goes back to iteration 0.
    clearSimulator();
    _sequenceStart = 0;
    return false;
  }
  // The output journal goes back to its state at iteration n, so that later sequences continue
  // that history. It is overwritten last, after the simulation has loaded, so a failed load leaves
  // it alone.
  if (!progress(1) || !copyReplacing(narrow(copy), narrow(_outputJournal.getPath()))) {
    if (n != 0) {
      clearSimulator();
      _sequenceStart = 0;
    }
    return false;
  }
  _saved = true;
  // Loading deletes nothing: later snapshots stay within reach of nextSequence until a save drops
  // them.
  _lastSaved = n;
  return true;
}

// The box speaks of a cleared simulation, but the clearing itself is done by loadIteration when
// this returns false. A refusal from progress returns false without a box.
bool Project::loadSnapshot(int n, const wxString& folder) {
  const wxString cleared = "The simulation has been cleared.\n";
  const auto fail = [&cleared](const wxString& text) {
    errorBox(text + cleared);
    return false;
  };
  if (!initSimulator(n, false))
    return fail("Error: Cannot initialize simulator.\n" +
                ondal::fromNarrow(_simulator.getLastError()) + "\n");
  if (!progress(1)) return false;
  if (!_simulator.loadDyParams(narrow(folder + QX_DYPARAMS_FILE)))
    return fail("Error: The format of the Dynamic Parameters file is not correct." +
                wxString(QX_READ_MORE));
  // The load succeeded, so a message left by the simulator is shown as a warning and loading goes
  // on.
  if (!_simulator.getLastError().empty())
    wxMessageBox(
        "Warning while reading parameters.\n" + ondal::fromNarrow(_simulator.getLastError()),
        "Warning!", wxOK | wxICON_ERROR);
  // The folder's number wins over the iteration stored in the parameters file.
  if (_simulator.getIteration() != n) {
    wxMessageBox("Inconsistency between age and folder name iteration (old project detected).\n" +
                     ondal::fromNarrow(_simulator.getLastError()),
                 "Warning!", wxOK | wxICON_ERROR);
    _simulator.setIteration(n);
  }
  if (!progress(1)) return false;
  if (!_simulator.loadEMapFromFile(narrow(folder + QX_EMAP_FILE), false))
    return fail("Error: Problem when reading the erodibility map file." + wxString(QX_READ_MORE));
  if (!progress(1)) return false;
  // The block file holds each column's erodibility profile: read after the map, it keeps
  // the profiles of a layered map, of which the map file holds only the current values.
  if (!_simulator.loadDomain(narrow(folder + QX_BLOCK_FILE)))
    return fail("Error: The format of the binary simulation file is not correct." +
                wxString(QX_READ_MORE));
  if (!progress(1)) return false;
  // If a later step fails, loadIteration sets this back to 0.
  _sequenceStart = n;
  if (!loadUpperLimit()) return fail("");
  if (!progress(1)) return false;
  for (const wxString& name : _well_names) {
    if (!_simulator.loadWell(narrow(folder + name + ".dat")))
      return fail(
          "Error: The format of the binary well file is not correct or binary file is "
          "absent." +
          wxString(QX_READ_MORE));
  }
  if (!progress(1)) return false;
  const wxString network = folder + QX_NETWORK_FILE;
  const wxString centerline = folder + QX_CENTERLINE_FILE;
  if (isRegularFile(narrow(network))) {
    // The channel as it was saved, nothing deposited; a snapshot of an earlier layout
    // rebuilds it from its centerline.
    if (!_simulator.loadNetworkState(narrow(network)))
      return fail("Error: The network state file has a bad format." + wxString(QX_READ_MORE));
    // A state file can be read correctly and still hold no channel, which is not an error.
    if (_simulator.getChannel() == nullptr)
      trace(_simulator, QX_LEVEL_WARNING,
            "No centerline at this time of the simulation(will be created at next launch)");
  } else if (isRegularFile(narrow(centerline))) {
    if (!_simulator.replaceCenterlineFromFile(narrow(centerline), false))
      return fail("Error: Input centerline file has a bad format or centerline is too short." +
                  wxString(QX_READ_MORE));
    // A new channel starts the network's counters (cutoffs, avulsions) afresh: the saved
    // ones are read once more, so the status line goes on from the saved run. The
    // iteration stays the folder's, as settled above.
    if (!_simulator.loadDyParams(narrow(folder + QX_DYPARAMS_FILE)))
      return fail("Error: The format of the Dynamic Parameters file is not correct." +
                  wxString(QX_READ_MORE));
    _simulator.setIteration(n);
  } else {
    trace(_simulator, QX_LEVEL_WARNING,
          "No centerline at this time of the simulation(will be created at next launch)");
  }
  return true;
}

// Returns 0 when the last snapshot is loaded, 1 when none is saved, and 2 when no project is open
// or the listing or loading fails. Taking the last element as the latest relies on listIterations
// giving ascending order.
int Project::load() {
  std::vector<int> saved;
  if (!_open || !listIterations(saved)) return 2;
  if (saved.empty()) {
    trace(_simulator, QX_LEVEL_DEBUG, "No saved iteration found in your project.");
    return 1;
  }
  debug("   Loading the Project in " + _directory);
  return loadIteration(saved.back()) ? 0 : 2;
}

// False means either that no later snapshot exists or that loading it failed.
bool Project::nextSequence() {
  std::vector<int> saved;
  if (!_open || !listIterations(saved) || saved.empty() || saved.back() <= _sequenceStart)
    return false;
  debug("   Loading next sequence in " + _directory);
  for (const int n : saved)
    if (n > _sequenceStart) return loadIteration(n);
  return false;
}

bool Project::previousSequence() {
  std::vector<int> saved;
  if (!_open || !listIterations(saved) || saved.empty() || saved.front() > _sequenceStart)
    return false;
  // The scan stops at the first snapshot not below _sequenceStart and takes the one before it:
  // with 0, 100 and 200 saved, a start of 200 or 150 loads 100. Starting at 1 keeps the index
  // valid, and a start of 0 loads 0 again.
  std::size_t i = 1;
  while (i < saved.size() && saved[i] < _sequenceStart) ++i;
  debug("   Loading previous sequence in " + _directory);
  return loadIteration(saved[i - 1]);
}

// The project's name and directory are switched to the target first, then create, the copies and
// saveIteration work there through the usual getters. A failure on the way returns to the old
// project.
bool Project::saveAs(const wxString& name, const wxString& location) {
  if (name.empty() || location.empty()) return false;
  const wxString sep = wxFileName::GetPathSeparator();
  const wxString folder = location + sep + name + ".prj";
  debug("   Save the project as " + folder);
  const wxString oldName = _name;
  const wxString oldDirectory = _directory;
  const wxString oldJournal = _outputJournal.getPath();
  const bool oldDefault = _default;
  // These paths have to be taken before _directory changes, because the same calls name the new
  // project's folders further down. Both arrays must keep the same order, as they are copied
  // pairwise.
  const wxString oldInputs[] = {getWellsDir(),    getErodibilityDir(), getTopographyDir(),
                                getTectonicDir(), getFlatteningDir(),  getCenterlineDir()};
  std::vector<int> saved;
  const bool running = _simulator.getIteration() != 0;
  const bool listed = running && listIterations(saved);
  const bool journalled = isRegularFile(narrow(oldJournal));
  // Nothing of a refused target is touched, a folder already there least of all.
  const bool existed = pathExists(narrow(folder));
  _name = name;
  _directory = folder;
  _default = false;
  const int steps = 5 + (listed ? static_cast<int>(saved.size()) : 0) + (journalled ? 1 : 0);
  progress(-steps);
  // The unfinished copy is removed while _directory still names it, and only then are the old
  // values restored and the old project reopened. It answers false so that each failing step can
  // return it directly.
  const auto restore = [&] {
    if (!existed && pathExists(narrow(_directory))) removeDirectory(_directory);
    _name = oldName;
    _directory = oldDirectory;
    _default = oldDefault;
    open();
    return false;
  };
  if (existed || !create()) return restore();
  const wxString newInputs[] = {getWellsDir(),    getErodibilityDir(), getTopographyDir(),
                                getTectonicDir(), getFlatteningDir(),  getCenterlineDir()};
  for (std::size_t k = 0; k < 6; ++k) {
    if (!copyDirectory(oldInputs[k], newInputs[k]) || !progress(1)) return restore();
  }
  if (listed) {
    for (const int n : saved) {
      // The old path is spelled out because getIterationDir already answers for the new project.
      const wxString from = oldDirectory + sep + wxString::Format("iter_%i", n) + sep;
      if (!copyDirectory(from, getIterationDir(n)) || !progress(1)) return restore();
    }
  }
  if (journalled) {
    if (!copyReplacing(narrow(oldJournal), narrow(_outputJournal.getPath())) || !progress(1))
      return restore();
  }
  // The output journal must be in place by now, since saveIteration copies it into the snapshot.
  if (!saveIteration()) return restore();
  // The statistics move only once the save has succeeded, so a failed one leaves them with the old
  // project.
  moveStatisticsFiles();
  return true;
}
