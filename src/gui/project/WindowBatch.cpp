// A batch file run in the main window as the project's own sequences: what its journal can
// record, checked before anything changes; the parameters and grids of each sequence handed
// to the project; the global exports at the end.
#include "gui/project/WindowBatch.h"

#include <wx/filename.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <utility>

#include "Console.h"
#include "ProjectSupport.h"
#include "gui/project/ErodibilityParams.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalBlock.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/Project.h"
#include "gui/project/SurfaceParams.h"
#include "gui/project/WellsParams.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Constants.h"

using namespace ondal::project;

namespace {

// The facies a replaced surface may be filled with: those the Surface section of a journal
// names.
bool journalFillingFacies(int id) {
  // Must match the ids of the facies words in the surface journal. An id without a word, such as
  // 3, would be written as "undefined" and replay as 0.
  for (int known : {0, 2, 7, 8, 9, 10, 11, 12, 13})
    if (id == known) return true;
  return false;
}

// A value in the default stream format, as the system's messages give numbers.
std::string number(double x) {
  // Six significant digits by default: 0.123456789 shows as 0.123457, so a refused value may look
  // rounded in the message.
  std::ostringstream os;
  os << x;
  return os.str();
}

// The block written as a journal writes it and read back as a replay reads it: what the
// journal's text keeps of it. True on success.
bool throughJournal(const JournalBlock& g, bool initial, const wxString& path, JournalBlock& back) {
  // The journal calls return true on failure, the opposite of this function. The writer is closed
  // before the reader opens the same path, so that the whole text is there to read.
  JournalWriter writer(path);
  if (writer.initiate() || writer.open()) return false;
  g.toJournal(writer, initial);
  writer.close();
  InputJournalFile reader(path);
  if (reader.open()) return false;
  const bool failed = back.fromJournal(reader, initial);
  reader.close();
  return !failed;
}

}  // namespace

WindowBatch::WindowBatch(iSimulator& simulator) : _simulator(simulator), _runner(&simulator) {}

bool WindowBatch::load(const wxString& path, wxString& error) {
  // The reader says which line or value it refused; the caller's box names it.
  ondal::clearLastErrorCause();
  if (_runner.loadBatchFile(narrow(path))) return true;
  const std::string& cause = ondal::lastErrorCause();
  error = "Error: Cannot load the batch file!" +
          (cause.empty() ? wxString() : "\n" + ondal::fromNarrow(cause));
  return false;
}

// The recorded cause comes first; the simulator's last error stands in when there is none.
wxString WindowBatch::exportError() const {
  const std::string& cause = ondal::lastErrorCause();
  return "Error: Cannot execute batch file!\n" +
         ondal::fromNarrow(cause.empty() ? _simulator.getLastError() : cause);
}

// Drops the folders: "maps/a/e1.txt" becomes "e1.txt", the name the file has inside the project.
// Files from different folders can therefore collide, which the check below looks for.
wxString WindowBatch::storedName(const std::string& path) {
  return path.empty() ? wxString() : wxFileName(ondal::fromNarrow(path)).GetFullName();
}

// Gathers one line for each thing a journal cannot record, instead of stopping at the first; an
// empty text means the batch can run. The trial of the parameters changes both the simulator and
// the project for a while, so both are set aside before it and put back after it.
wxString WindowBatch::unjournalled(Project& project) {
  std::vector<std::string> lines;
  const auto refuse = [&lines](const std::string& text) { lines.push_back(text); };
  const BatchRunner& r = _runner;
  if (!r._wells.files.empty()) refuse("WELL_FILE: conditioning wells");
  if (r._userClasses.type != QX_CLASSES_STANDARD) refuse("USER_CLASS_TYPE: user classes");
  if (!r._basementTopoFile.empty()) refuse("BASEMENT_TOPO: a basement topography");
  if (!r._flatteningFile.empty()) refuse("FLATTENING_FILE: a flattening surface");
  if (r._stats.conditioningOn) refuse("STATS_COND_FILE: conditioning statistics");

  // A sequence as constructed supplies the default values: a setting that differs from them is
  // refused, since the journal has no place for it.
  const BatchSequence plain(nullptr);
  // The grids the project keeps under one name each.
  std::map<wxString, std::string> emaps;
  // Checked apart from the maps, because begin copies the two kinds into different project
  // folders.
  std::map<wxString, std::string> topographies;
  for (std::size_t i = 0; i < r._sequences.size(); ++i) {
    const BatchSequence& s = r._sequences[i];
    const std::string where = " (sequence " + std::to_string(i + 1) + ")";
    const auto unless = [&](bool kept, const std::string& what) {
      if (!kept) refuse(what + where);
    };
    unless(!s._snapLoadOn, "SNAP_LOAD_DIR: a snapshot loaded");
    unless(!s._snapSaveOn, "SNAP_SAVE_DIR: a snapshot saved");
    unless(!s._nexusOn, "NEXUS_*: parameters inferred from targets");
    unless(!s._neqsusOn, "NEQSUS_*: parameters inferred from targets");
    unless(s._sedimentLoadVolumes.empty(), "SED_LOAD_VOL: a sediment template");
    unless(!s._eraseOn, "ERASE_FACIES: an erosion of the block");
    unless(!s._eraseFakeOn, "ERASE_FACIES_FK: an erosion of the block");
    unless(!s._upperLimitOn, "ZUL_FILE, ZUL_TOPO or LAUNCH_ZUL: an upper limit");
    unless(!s._newCenterlineOn, "NEW_CL_FILE or NEW_CL_POINT: a new centerline");
    unless(!s._tectoOn, "TECTO_FILE: a tectonic deformation map");
    unless(!s._emapOffsetOn, "EMAP_OFFSET: an erodibility map made relative");
    unless(!s._periodicExport, "TGX_IT: the block exported during the run");
    // Zero iterations pass: such a sequence may still replace a surface, and begin adds no run
    // step for it.
    unless(s._nbIterations != QX_UNDEF_INT && s._nbIterations >= 0,
           "LAUNCH_IT: a sequence run until its end condition");
    if (s._newTopoOn) {
      // The mode becomes the surface's import option, where 0 would mean an upper limit instead of
      // a replacement.
      unless(s._newTopoMode >= 1 && s._newTopoMode <= 4,
             "NEW_TOPO_MODE = " + std::to_string(s._newTopoMode));
      unless(journalFillingFacies(s._newTopoFacies),
             "NEW_TOPO_FACIES = " + std::to_string(s._newTopoFacies));
    }
    unless(s._sinuosityInterval == plain._sinuosityInterval, "SINUOSITY_INTERVAL");
    unless(s._curvaturePointsNumber == plain._curvaturePointsNumber, "CURVATURE_PTS_NB");
    unless(s._scourFactor == plain._scourFactor, "SCOUR_FACTOR");
    unless(s._frictionCoefficient == plain._frictionCoefficient, "FRICTION_COEFF");
    unless(s._bankErodibility == plain._bankErodibility, "BANK_EROD_COEFF");
    unless(s._turbiditeAggradationHeight == plain._turbiditeAggradationHeight,
           "TURB_AGG_HEIGHT_COEF");
    unless(s._condMigrationFactor == plain._condMigrationFactor, "COND_MIG_WELLS_FACTOR");
    unless(s._condAvulsion == plain._condAvulsion, "COND_AV_WELLS");
    unless(s._condForceAvulsion == plain._condForceAvulsion, "COND_WELLS_FORCE_AV");
    unless(s._condAvulsionMP == plain._condAvulsionMP, "COND_WELLS_AV_MP");
    unless(s._condBlockAvulsion == plain._condBlockAvulsion, "COND_WELLS_BLOCK_AV");
    const auto oneName = [&](std::map<wxString, std::string>& kept, const std::string& path,
                             const char* keyword) {
      const wxString name = storedName(path);
      // The first path keeps the name. "a/m.txt" used twice passes, but "b/m.txt" after it is
      // refused, since its copy would overwrite the first one.
      const auto [at, added] = kept.emplace(name, path);
      unless(added || at->second == path,
             std::string(keyword) + ": two files named " + ondal::toNarrow(name));
    };
    if (s._emapOn) oneName(emaps, s._emapFile, "EMAP_FILE");
    if (s._newTopoOn) oneName(topographies, s._newTopoFile, "NEW_TOPO");
  }

  // The parameters each sequence sets, through a journal block and back: a value the block
  // does not hold, or holds with fewer digits, would replay as another one.
  iParameters* p = _simulator.getParameters();
  // One file holds the real parameters during the trial, the other the journal written for each
  // sequence. An empty name means that the file could not be created.
  const wxString saved = wxFileName::CreateTempFileName("ondal-batch");
  const wxString scratch = wxFileName::CreateTempFileName("ondal-batch");
  // The project's own block is kept as well, because each trial hands it another one.
  JournalBlock before;
  project.getParams(before);
  if (saved.empty() || scratch.empty() || !p->saveParameters(narrow(saved))) {
    refuse("the parameters could not be set aside for the check");
  } else {
    const auto defaults = [this, p]() {
      if (_runner._turbiditeOption == 0)
        p->setFluvial();
      else
        p->setTurbidite();
    };
    // Values add up over the sequences: if the first sets one keyword and the second another, the
    // second trial runs with both.
    std::map<std::string, double> reached;
    for (std::size_t i = 0; i < r._sequences.size(); ++i) {
      const bool initial = i == 0;
      std::vector<std::pair<std::string, double>> changed;
      for (const auto& [keyword, value] : r._sequences[i]._userParameters) {
        const auto at = reached.find(keyword);
        // The first sequence has all its values checked, a later one only those that are new or
        // different. A value repeated unchanged was checked before and would only bring a second
        // message.
        if (initial || at == reached.end() || at->second != value)
          changed.emplace_back(keyword, value);
        reached[keyword] = value;
      }
      if (changed.empty()) continue;
      // Each trial starts from the defaults and sets the accumulated values again, so nothing an
      // earlier trial left behind can leak in.
      defaults();
      for (const auto& [keyword, value] : reached) p->setValue(keyword, value);
      JournalBlock g;
      project.getParams(g);
      JournalBlock back;
      const bool read = throughJournal(g, initial, scratch, back);
      // The defaults must return before the block read back is applied. Otherwise a value lost in
      // the journal would still stand in the parameters from the step above, and the comparison
      // below would miss the loss.
      defaults();
      // Here true from setParams means failure. The values are not compared then, and the next
      // trial starts from the defaults anyway.
      if (!read || project.setParams(back, initial)) {
        refuse("the parameters of sequence " + std::to_string(i + 1) +
               " could not be read back from a journal");
        continue;
      }
      // The comparison is exact on purpose: had the journal kept 0.3333 of 0.33333333, the
      // sequence would replay with another value.
      for (const auto& [keyword, value] : changed)
        if (p->getValue(keyword) != value)
          refuse(keyword + " = " + number(value) + " (sequence " + std::to_string(i + 1) + ")");
    }
    // The block goes back first and the saved file last, because applying a block also writes
    // parameters; the file then has the final word.
    project.setParams(before, true);
    p->loadParameters(narrow(saved));
  }
  if (!saved.empty()) std::remove(narrow(saved).c_str());
  if (!scratch.empty()) std::remove(narrow(scratch).c_str());

  wxString text;
  for (const std::string& line : lines) text += ondal::fromNarrow(line) + "\n";
  return text;
}

// Sets the project up for the batch and lays out its steps; applyNext then takes them one by one.
// On a failed copy it returns false with the error filled in, after the defaults and the cleared
// inputs have already taken effect.
bool WindowBatch::begin(Project& project, wxString& error) {
  iParameters* p = _simulator.getParameters();
  // As the batch mode does: the defaults of its system type, whatever the pages held.
  if (_runner._turbiditeOption == 0)
    p->setFluvial();
  else
    p->setTurbidite();
  if (iTracer* t = tracerOf(_simulator)) {
    t->setLevel(_runner._traceLevel);
    // The statistics go to the project's own files, at the batch's pace.
    const BatchStatistics& stats = _runner._stats;
    // The interval is converted to unsigned below, where a negative one would turn into a huge
    // number.
    if (stats.on && stats.interval > 0) {
      t->setStatsEveryInterval(true);
      t->setStatsInterval(static_cast<unsigned int>(stats.interval));
    }
    if (stats.on) {
      t->setStatsAtAvulsion(stats.atAvulsion);
      t->setStatsAllProportions(stats.allProportions);
      t->setCenterlineStats(stats.centerline);
    }
  }
  project.clearImportedInputs();
  WellsParams wells;
  // Read before it is emptied, so that the relaxation and closure settings survive while files and
  // classes go.
  project.getParams(wells);
  wells.n_wells = 0;
  wells.well_files.clear();
  wells.user_classes = UserClassList();
  project.setParams(wells, true);

  _steps.clear();
  _next = 0;
  for (std::size_t i = 0; i < _runner._sequences.size(); ++i) {
    const BatchSequence& s = _runner._sequences[i];
    const auto copy = [&error](const std::string& source, const wxString& folder) {
      const wxString target = folder + storedName(source);
      // A source that already lies in the project folder under that name is left alone.
      if (isSameFile(source, narrow(target)) || copyReplacing(source, narrow(target))) return true;
      error = "Error: Cannot copy " + ondal::fromNarrow(source) + " into the project as " + target;
      return false;
    };
    if (s._emapOn && !copy(s._emapFile, project.getErodibilityDir())) return false;
    if (s._newTopoOn && !copy(s._newTopoFile, project.getTopographyDir())) return false;
    // The replacement comes before the iterations that run on the new surface. A first sequence
    // with a new surface and 100 iterations gives two steps, {0, true, 1} and {0, false, 100}; one
    // with neither gives none.
    if (s._newTopoOn) _steps.push_back({i, true, 1});
    if (s._nbIterations > 0) _steps.push_back({i, false, s._nbIterations});
  }
  return true;
}

// Applies one step to the project and returns how many iterations to run for it. Each call uses up
// a step and the index is not checked, so a step must remain when it is called.
int WindowBatch::applyNext(Project& project) {
  const Step step = _steps[_next++];
  const BatchSequence& s = _runner._sequences[step.sequence];
  // The iterations after a sequence's replacement go on with the parameters it set, and
  // with the seed the replacement's sequence wrote back.
  const bool first = step.replacement || !s._newTopoOn;
  // Of the steps {0, true, 1} and {0, false, 100}, only the first sets the parameters; without a
  // replacement the iteration step sets them itself.
  if (first) {
    iParameters* p = _simulator.getParameters();
    for (const auto& [keyword, value] : s._userParameters) p->setValue(keyword, value);
  }
  ErodibilityParams erodibility;
  project.getParams(erodibility);
  if (s._emapOn) {
    erodibility._mode = 1;
    // The bare name is enough, since begin put a copy into the project's erodibility folder.
    erodibility._file = storedName(s._emapFile);
  } else if (erodibility._mode != 3) {
    // A sequence without its own map goes back to the constant erodibility.
    erodibility._mode = 0;
    erodibility._file.clear();
  }
  project.setParams(erodibility, true);
  SurfaceParams surface;
  project.getParams(surface);
  if (step.replacement) {
    // Type 2 takes the surface from a file, here the copy in the project's topography folder.
    surface._type = 2;
    surface._option = s._newTopoMode;
    surface._surfaceFile = storedName(s._newTopoFile);
    surface._fillingFacies = s._newTopoFacies;
  } else {
    // Without this the surface of an earlier replacement would still be set and be applied again.
    surface._type = 0;
  }
  project.setParams(surface, true);
  return step.iterations;
}

int WindowBatch::finish() {
  // Drops causes left by earlier work, so that exportError tells only of these exports.
  ondal::clearLastErrorCause();
  return _runner.writeGlobalExports();
}
