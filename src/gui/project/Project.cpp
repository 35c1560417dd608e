/*
 * Keeps a project as a folder on disk and drives the simulator with its inputs. create builds the
 * folder and ends in open, which checks the version and gives the journal its path. newSequence
 * copies the parameters into the _seq groups, and endSequence appends that copy to the journal
 * with the number of iterations. Imported files and constants stay in members until a loader or
 * run hands them to the simulator; getParams and setParams carry them to and from the groups. The
 * loaders return true on success, whereas setParams and the journal return true on failure.
 */
#include "gui/project/Project.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Console.h"
#include "ProjectSupport.h"
#include "gui/project/JournalBlock.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/NarrowText.h"
#include "interface/iDomain.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchRunner.h"
#include "kernel/cores/Core.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/parameters/ParameterKeys.h"

// The project's folder: its tree, version file, listing, copies and removal. The run, the
// loaders and the groups follow further down.

using namespace ondal::project;

namespace {

// The reason the kernel gave for the failure just met, as a line of its own (empty when it
// gave none): a box that sends the user to the Message Window, often hidden, says it too.
wxString failureReason() {
  const std::string& cause = ondal::lastErrorCause();
  // The line end is added here so that a missing reason leaves no blank line in the box.
  return cause.empty() ? wxString() : ondal::fromNarrow(cause) + "\n";
}

// A load of one of the project's inputs, passed through: a failure shows the box that names
// the file (with its own punctuation) and the kernel's reason.
bool reportedLoad(bool loaded, const wxString& file) {
  if (!loaded)
    errorBox("Error: Problem when reading " + file +
             "\nLook at the Message Window for more details.\n" + failureReason());
  return loaded;
}

// checkVersion recognises a project folder by this file.
const char* const QX_VERSION_FILE = "version.txt";
const char* const QX_SUB_FOLDERS[] = {"wells",    "erodibility", "topography",
                                      "tectonic", "flattening",  "centerline"};
// Copies go through a buffer of this size, whatever the file's length.
constexpr std::size_t QX_COPY_BLOCK = std::size_t{1} << 20;

// Every missing folder of the path, private to the user.
bool makeFolders(const std::string& path) {
  // An empty path is a failure and an existing folder a success; the latter also ends the
  // recursion.
  if (path.empty() || isFolder(path)) return !path.empty();
  // The search starts before the last character, so a trailing '/' is not taken for the cut. For
  // "/a/b/" it starts at index 3 and finds the '/' at 2, which gives "/a" as the parent.
  const auto cut = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  if (cut != std::string::npos && cut > 0 && !makeFolders(path.substr(0, cut))) return false;
  // A failed makeFolder still counts as success if the folder exists by then, for example because
  // another process made it in the meantime.
  return makeFolder(path) || isFolder(path);
}

// The default project's lock: one file beside its folder, locked for the life of the
// process, so that a second program of the same user never works in (or removes) the
// folder the first one uses.
int defaultLockFd = -1;
// The path that defaultLockFd is open on; it has a meaning only while that descriptor is not -1.
std::string defaultLockPath;

bool takeDefaultLock(const std::string& path) {
  // An flock lock belongs to the open file, not to the process: opening the same path again would
  // collide with the lock already held here, so a repeated request must return early.
  if (defaultLockFd >= 0 && defaultLockPath == path) return true;
  // O_CLOEXEC keeps the descriptor, and with it the lock, from passing to programs that this
  // process starts.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // LOCK_NB refuses at once instead of waiting until the other program ends.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  // The earlier lock is released only once the new one is held, so a failed attempt leaves it in
  // place.
  if (defaultLockFd >= 0) ::close(defaultLockFd);
  defaultLockFd = fd;
  defaultLockPath = path;
  return true;
}

// The folder is a project folder ("*.prj") or lies inside one.
bool isInsideProject(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t start = 0;
  while (start < p.size()) {
    std::size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    const std::string part = p.substr(start, end - start);
    // A part must be longer than the suffix, so a folder called just ".prj" does not count.
    // "/data/a.prj/wells" is accepted through its part "a.prj".
    if (part.size() > 4 && part.compare(part.size() - 4, 4, ".prj") == 0) return true;
    start = end + 1;
  }
  return false;
}

// Resolves links and ".." through realpath, which allocates the result with malloc when its second
// argument is null, hence std::free. The result is empty when the path cannot be resolved, for
// instance because it does not exist, and callers must test for that.
std::string realPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace

// Settles the names and paths without creating the project folder; create or open does the rest.
// QX_UNDEF_REAL marks a constant or a point that has not been given.
Project::Project(iSimulator& simulator, const wxString& journalBase, const wxString& name,
                 const wxString& location)
    : _name(name),
      _simulator(simulator),
      _toss_point(QX_UNDEF_REAL, QX_UNDEF_REAL),
      _ulimit_cst(QX_UNDEF_REAL),
      _topo_cst(QX_UNDEF_REAL),
      _flatteningMin(QX_UNDEF_REAL),
      _flatteningMax(QX_UNDEF_REAL) {
  wxString folder = location;
  // An empty name selects the default project, whose name carries the version and whose location
  // replaces the one passed in.
  if (_name.empty()) {
    _name = "ondal" + ondal::fromNarrow(_simulator.getParameters()->getVersion()) + "Default";
    folder = defaultLocation();
    _default = true;
  }
  _journalName = journalBase + ".jnl";
  _backupJournalName = journalBase + "_bck.jnl";
  // DirName takes the whole text as a folder, so its last part is not mistaken for a file name.
  // The location "/data" with the name "x" gives "/data/x.prj".
  wxFileName dir = wxFileName::DirName(folder);
  _directory = dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + _name + ".prj";
  moveStatisticsFiles();
}

Project::~Project() = default;

// Follows the XDG rule: XDG_DATA_HOME counts only if it is absolute, otherwise ".local/share" in
// the home folder is used. With "/srv/data/" the result is "/srv/data/ondal". It is empty when the
// home folder is not absolute either, and create treats that as a failure.
wxString Project::defaultLocation() {
  std::string data;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    data = xdg;
  } else {
    const wxString home = wxGetHomeDir();
    if (home.empty() || home[0] != '/') return wxString();
    data = narrow(home) + "/.local/share";
  }
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  return ondal::fromNarrow(data + "/ondal");
}

void Project::debug(const wxString& text) const {
  iTracer* t = tracerOf(_simulator);
  if (t != nullptr && t->isDebugManagement()) trace(_simulator, QX_LEVEL_DEBUG, text);
}

// The result ends with a separator, so a file name can be appended directly.
wxString Project::subFolder(const char* name) const {
  const wxString sep = wxFileName::GetPathSeparator();
  return _directory + sep + name + sep;
}

// Iteration 12 gives "iter_12" inside the project folder. listIterations looks for the same
// prefix, so the two must change together.
wxString Project::getIterationDir(int iteration) const {
  const wxString sep = wxFileName::GetPathSeparator();
  return _directory + sep + wxString::Format("iter_%i", iteration) + sep;
}

// The default project's folder name is internal; the user sees a neutral title instead.
wxString Project::getName() const {
  return _default ? wxString("Untitled Project") : _name;
}

// For the default project this is the home folder, not the data folder where it is really kept, so
// it must not be used to build paths into that project.
wxString Project::getLocation() const {
  if (_default) return wxGetHomeDir();
  return wxFileName(_directory).GetPath(wxPATH_GET_VOLUME);
}

// Makes a new project and leaves it open. A named project is refused if its folder exists, while
// the default one is removed and built again.
bool Project::create() {
  debug("   Creating the Project in " + _directory);
  const std::string folder = narrow(_directory);
  if (_default) {
    const std::string location = narrow(defaultLocation());
    if (location.empty() || !makeFolders(location)) {
      trace(_simulator, QX_LEVEL_ERROR, "Cannot make the folder " + ondal::fromNarrow(location));
      return false;
    }
    // The lock file must lie outside the folder, because the folder is deleted below while the
    // lock is held.
    const std::string lock = folder + ".lock";
    if (!takeDefaultLock(lock)) {
      trace(_simulator, QX_LEVEL_ERROR,
            "The default project " + _directory + " is in use by another program (lock file " +
                ondal::fromNarrow(lock) + ")");
      return false;
    }
    // Rebuilt from nothing at every start, and only under the lock.
    if (pathExists(folder)) removeDirectory(_directory);
  }
  // What still exists here is either an earlier named project or a default folder that could not
  // be removed; neither is written over.
  if (pathExists(folder)) return false;
  if (!makeFolder(folder)) return false;
  if (!makeFolderTree()) {
    // A half-built folder would make the next attempt fail at the existence test above, so it is
    // taken away again.
    removeTree(_directory);
    return false;
  }
  return open();
}

bool Project::makeFolderTree() {
  if (!writeVersion()) return false;
  const std::string folder = narrow(_directory) + "/";
  for (const char* sub : QX_SUB_FOLDERS)
    if (!makeFolder(folder + sub)) return false;
  return true;
}

// Serves new and existing projects alike. Until it succeeds _open is not set here, and
// listIterations refuses to work on a project that is not open.
bool Project::open() {
  debug("   Opening the Project in " + _directory);
  if (!checkVersion(_directory)) return false;
  if (chdir(narrow(_directory).c_str()) != 0) {
    // The working folder is a convenience; the project works without it.
  }
  _outputJournal.setPath(_directory + wxFileName::GetPathSeparator() + _journalName);
  _open = true;
  return true;
}

// Accepts a folder whose version file holds a finite number not above that of the running program,
// so projects of the same or an older version pass. Each refusal shows its own box, and callers
// need not add one.
bool Project::checkVersion(const wxString& folder) {
  debug("   Checking version for the Project in " + folder);
  if (!isFolder(narrow(folder))) {
    warningBox("Warning: " + folder + " is not a valid project path!");
    return false;
  }
  const wxString path = folder + wxFileName::GetPathSeparator() + QX_VERSION_FILE;
  // The undefined value stays if nothing is read, and the test below rejects it even when the read
  // itself reports success.
  double version = QX_UNDEF_REAL;
  bool read = false;
  {
    InDataFile file(narrow(path));
    read = file.is_open() && file.getReal("ondal", version) && std::isfinite(version) &&
           version != QX_UNDEF_REAL;
  }
  if (!read) {
    warningBox("Warning: " + path + " is not a valid project (version.txt is corrupted)!");
    return false;
  }
  if (version > _simulator.getParameters()->getVersionNumber()) {
    warningBox("Warning: " + path + " has been created with a newer version!");
    return false;
  }
  return true;
}

bool Project::writeVersion() {
  const wxString path = _directory + wxFileName::GetPathSeparator() + QX_VERSION_FILE;
  OutDataFile file(narrow(path), true);
  if (!file.is_open()) return false;
  file.writeReal("ondal", _simulator.getParameters()->getVersionNumber(), 3);
  const bool written = file.commit();
  debug("   Updating File " + path);
  return written;
}

// Collects the numbers of the iteration folders in ascending order. readdir gives entries in no
// set order, hence the sort. The vector is left untouched if the project is not open, and is empty
// if the folder cannot be opened.
bool Project::listIterations(std::vector<int>& iterations) const {
  if (!_open) return false;
  iterations.clear();
  DIR* dir = opendir(narrow(_directory).c_str());
  if (dir == nullptr) return false;
  const std::string folder = narrow(_directory) + "/";
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // A bare "iter_" has no number and is passed over.
    if (name.compare(0, 5, "iter_") != 0 || name.size() == 5) continue;
    if (!isFolder(folder + name)) continue;
    const std::string digits = name.substr(5);
    // strtol alone would accept a sign or stop at the first letter, so "iter_-3" and "iter_4a" are
    // sorted out beforehand.
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    // strtol sets errno on overflow but does not clear it on success, so an older value would be
    // taken for an error.
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(digits.c_str(), &end, 10);
    // errno catches numbers too large for long, the bound those too large for int: 2147483647 is
    // kept and 2147483648 is skipped.
    if (errno != 0 || n > 2147483647L) continue;
    iterations.push_back(static_cast<int>(n));
  }
  closedir(dir);
  std::sort(iterations.begin(), iterations.end());
  return true;
}

// Copies the whole source, whatever its read position, to the current position of the target. Both
// files stay open and belong to the caller. Null is accepted and gives false, so copyDirectory can
// pass on the result of a failed fopen; an empty source gives false as well.
bool Project::copyFile(std::FILE* source, std::FILE* target) {
  if (source == nullptr || target == nullptr) return false;
  // 64-bit offsets: files above 2 GiB copy whole.
  if (fseeko(source, 0, SEEK_END) != 0) return false;
  const off_t length = ftello(source);
  if (length < 1 || fseeko(source, 0, SEEK_SET) != 0) return false;
  std::unique_ptr<char[]> buffer(new char[QX_COPY_BLOCK]);
  off_t copied = 0;
  while (copied < length) {
    // The last block is cut to what remains: a file of 2.5 MiB is read as 1, 1 and 0.5 MiB.
    const std::size_t want = static_cast<std::size_t>(
        std::min<off_t>(length - copied, static_cast<off_t>(QX_COPY_BLOCK)));
    const std::size_t got = std::fread(buffer.get(), 1, want, source);
    // The length was measured beforehand, so a short read means an error or a file that has shrunk
    // meanwhile.
    if (got != want) return false;
    if (std::fwrite(buffer.get(), 1, got, target) != got) return false;
    copied += static_cast<off_t>(got);
  }
  // Flushing here brings a write error such as a full disk to light while it can still be
  // returned.
  return std::fflush(target) == 0 && copied == length;
}

// Copies the files of one folder without descending into its subfolders. Both paths must end with
// a separator, since names are appended directly. The first failure ends the copy, and files
// already copied stay in the target.
bool Project::copyDirectory(const wxString& source, const wxString& target) {
  debug("   Copy a Directory from " + source + " into " + target);
  const std::string from = narrow(source);
  const std::string to = narrow(target);
  if (!isFolder(to) && !makeFolder(to)) return false;
  DIR* dir = opendir(from.c_str());
  if (dir == nullptr) return false;
  bool ok = true;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // stat follows links, so a link to a file is copied as that file's content. An entry that
    // cannot be examined, such as a broken link, is skipped without counting as a failure.
    if (stat((from + name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    std::FILE* in = std::fopen((from + name).c_str(), "rb");
    // The target is opened only after the source, so an unreadable source neither creates nor
    // empties a file there.
    std::FILE* out = in != nullptr ? std::fopen((to + name).c_str(), "wb") : nullptr;
    const bool copied = copyFile(in, out);
    // fclose can still report a failed write, so its result counts as part of the copy.
    const bool closed = out == nullptr || std::fclose(out) == 0;
    if (in != nullptr) std::fclose(in);
    if (!copied || !closed) {
      ok = false;
      break;
    }
  }
  closedir(dir);
  return ok;
}

// Stands before removeTree, which has no such guards of its own: the folder must be a real one and
// lie in a project.
bool Project::removeDirectory(const wxString& folder) {
  debug("   Delete the Directory " + folder);
  std::string path = narrow(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // The comparisons use resolved paths, so a link or ".." that leads to the root or the home
  // folder is recognised. If the path does not resolve, the project test below falls back on the
  // text as given.
  const std::string real = realPath(path);
  const std::string home = realPath(narrow(wxGetHomeDir()));
  // Neither a root, nor the home folder, nor a folder outside every project.
  if (path.size() <= 3 || real == "/" || (!home.empty() && real == home) ||
      !isInsideProject(real.empty() ? path : real)) {
    wxLogError("%s",
               "You asked remDirRF() to delete a possible root directory.\nThis is disabled by "
               "default.  If you really need to delete " +
                   folder + "please alter the remDirRF() definition.");
    return false;
  }
  struct stat st;
  // lstat does not follow a link, so a link to a folder is refused here instead of having its
  // target emptied.
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    wxLogError("%s", folder + " does not exist.  Could not remove directory.");
    return false;
  }
  return removeTree(ondal::fromNarrow(path));
}

// Removes the contents depth first, then the folder itself. An entry that cannot be removed is
// logged and the loop goes on with the next, so as much as possible is deleted.
bool Project::removeTree(const wxString& folder) {
  std::string path = narrow(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) {
    wxLogError("%s", "Could not allocate new memory on the heap!");
    return false;
  }
  const std::string prefix = path + "/";
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // lstat: a link is an entry of its own, removed without looking where it points.
    if (lstat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      // The result can be ignored: whatever remains inside makes the rmdir below fail, and that
      // decides the return value.
      removeTree(ondal::fromNarrow(prefix + name));
    } else if (unlink((prefix + name).c_str()) != 0) {
      wxLogError("%s", "Could not remove file " + ondal::fromNarrow(prefix + name));
    }
  }
  closedir(dir);
  if (rmdir(path.c_str()) != 0) {
    wxLogError("%s", "Could not remove directory " + folder);
    return false;
  }
  return true;
}

// ---- The run and its sequences ----

bool Project::initSimulator(const int& iteration, bool check) {
  bool result = false;
  try {
    if (_simulator.init(check) != QX_SIM_OK) return false;
    // The flattening is loaded before the grid and its range are noted below, so that they
    // describe the simulator with its surface in place.
    result = loadFlattening();
    // A grid of 0 by 0 has not been noted yet. It becomes the reference for gridChanged; one
    // already noted is kept, so that a later change can be detected.
    if (_grid.getNx() == 0 && _grid.getNy() == 0) {
      if (iDomain* domain = _simulator.getDomain()) _grid = domain->getGridParams();
      _simulator.getFlatteningRange(_flatteningMin, _flatteningMax);
    }
    // Wells are added only when starting from iteration 0, and only if the flattening was loaded.
    if (result && iteration == 0) result = addProjectWells();
  } catch (...) {
    trace(_simulator, QX_LEVEL_ERROR, "Problem encountered during simulator initialization");
  }
  return result;
}

// Applies the pending topography and centerline first. If either was replaced, it returns
// RunReplaced without running an iteration; otherwise it runs the simulator. Failures are left as
// text in _lastError, and no box is shown here.
Project::RunResult Project::run(int n) {
  _lastError.clear();
  RunResult status = RunDone;
  if (!_simulator.isReady(true)) {
    _lastError = "Simulator not created.";
    return RunFailed;
  }
  // Without this, failureReason could quote the cause of an earlier, unrelated failure.
  ondal::clearLastErrorCause();
  // A file takes precedence over a constant, and below, a centerline file over a toss point.
  // Topography and centerline are independent, so one call may replace both.
  if (holdsFile(_topo_file)) {
    const wxString path = _topo_file.GetFullPath();
    if (!_simulator.replaceTopoFromFile(narrow(path), _surface_option, _filling_facies, true)) {
      _lastError = "Cannot replace topography by file: " + path + "\n" + failureReason() +
                   "Look at the Message Window for more details.\n";
      return RunFailed;
    }
    status = RunReplaced;
  } else if (_topo_cst != QX_UNDEF_REAL) {
    if (!_simulator.replaceTopoFromCst(_topo_cst, _surface_option, _filling_facies, true)) {
      _lastError = "Cannot replace topography by a constant.\n" + failureReason() +
                   "Look at the Message Window for more details.\n";
      return RunFailed;
    }
    status = RunReplaced;
  }
  if (holdsFile(_centerline_file)) {
    const wxString path = _centerline_file.GetFullPath();
    if (!_simulator.replaceCenterlineFromFile(narrow(path), true)) {
      _lastError = "Cannot replace centerline by file: " + path + "\n" + failureReason() +
                   "Look at the Message Window for more details.\n";
      return RunFailed;
    }
    status = RunReplaced;
  } else if (_toss_point.get_abscissa() != QX_UNDEF_REAL &&
             _toss_point.get_ordinate() != QX_UNDEF_REAL) {
    if (!_simulator.replaceCenterlineFromPoint(_toss_point, true)) {
      _lastError =
          "Cannot replace centerline from point: " +
          wxString::Format("{%f,%f}\n", _toss_point.get_abscissa(), _toss_point.get_ordinate()) +
          failureReason() + "Look at the Message Window for more details.\n";
      return RunFailed;
    }
    status = RunReplaced;
  }
  if (status == RunDone) {
    // The simulator takes an unsigned count: 0 and negative values are both passed as 0, where a
    // plain cast would turn -1 into a huge number.
    const int ran = _simulator.run(n > 0 ? static_cast<unsigned>(n) : 0u);
    if (ran == QX_SIM_OK) return RunDone;
    if (ran == QX_SIM_UPPER_LIMIT_REACHED) return RunEndReached;
    if (ran == QX_SIM_WELLS_HONORED) return RunWellsHonoured;
    _lastError = "Cannot run simulator:\n" + ondal::fromNarrow(_simulator.getLastError());
    return RunFailed;
  }
  return status;
}

// Invalid parameters are refused outright, while unusual ones are put to the user.
bool Project::checkParameters() {
  const int check = _simulator.checkParameters();
  const wxString text = ondal::fromNarrow(_simulator.getLastError());
  if (check == QX_SIM_INVALID_PARAMETERS) {
    errorBox("Error:\n" + text);
    return false;
  }
  // A warning with the same text as the last accepted one is not asked again; any change in the
  // text brings the question back.
  if (check != QX_SIM_UNUSUAL_PARAMETERS || text == _acceptedWarning) return true;
  if (wxMessageBox("Warning:\n" + text + "\n\nContinue anyway ?", "Warning!",
                   wxYES_NO | wxICON_QUESTION) != wxYES)
    return false;
  // Kept only after a yes, so a warning the user declined is asked again next time.
  _acceptedWarning = text;
  return true;
}

// Copies the parameters first and starts the simulator's sequence last, so a refused check or a
// failed input stops before it begins. The copy lets endSequence record the values from the start,
// even if the parameters are changed during the sequence.
bool Project::newSequence() {
  // These five go through getParams because the project adds its own files, constants or wells to
  // them; the others come from the kernel's parameters alone.
  getParams(_seqDomain);
  getParams(_seqSurface);
  getParams(_seqWells);
  getParams(_seqNetwork);
  getParams(_seqErodibility);
  _seqAvulsion.fromParameters();
  _seqGrainsize.fromParameters();
  _seqSediment.fromParameters();
  _seqMassBalance.fromParameters();
  _seqProfile.fromParameters();
  _seqAggradation.fromParameters();
  _seqSimulation.fromParameters();
  if (iTracer* t = tracerOf(_simulator)) {
    if (t->isDebugManagement()) _simulator.printParameters("", true);
    if (t->isDebugConditioning()) _simulator.printWells(1);
  }
  if (!checkParameters()) return false;
  // Each loader shows its own box, so nothing is reported here. Because of the short circuit, a
  // failure leaves the later inputs unloaded.
  if (!loadUpperLimit() || !loadErodibility() || !loadTectonic()) return false;
  if (_simulator.newSequence() != 0) {
    errorBox("Error: Cannot create new sequence.\nLook at the Message Window for more details.\n" +
             ondal::fromNarrow(_simulator.getLastError()));
    return false;
  }
  return true;
}

bool Project::endSequence() {
  const int ended = _simulator.endSequence();
  // Evaluated on its own line so that the sequence is journalled even when the simulator reports
  // an error; inside the return, && would skip it.
  const bool journalled = journalSequence();
  return ended == 0 && journalled;
}

bool Project::journalSequence() {
  // The length counts from the last journalled iteration: with a start of 40 and the simulator at
  // 100 it is 60.
  const int length = _simulator.getIteration() - _sequenceStart;
  if (length <= 0) {
    trace(_simulator, QX_LEVEL_ERROR,
          "Number of iteration for current sequence is negative or null!");
    return false;
  }
  // The journal's open and close return true on failure.
  if (_outputJournal.open()) {
    warningBox("Warning: Unable to open the output journal file " + _outputJournal.getPath() +
               " for writing");
    return false;
  }
  // The block is framed by this flag in front and the iteration count behind the groups, an order
  // that a reader has to follow.
  _outputJournal.writeBool("Define a new sequence", true);
  writeParameterGroups(false);
  _outputJournal.writeInt("Number of iterations for this sequence", length);
  if (_outputJournal.close()) {
    // The journal stays as it was: this sequence is counted into the next one.
    warningBox("Warning: Unable to open the output journal file " + _outputJournal.getPath() +
               " for writing\n" + ondal::fromNarrow(_outputJournal.getError()));
    return false;
  }
  // Moved on only after close has succeeded. If the block for 40 to 100 is not written, the start
  // stays at 40, and a sequence ending at 130 is then recorded with 90 iterations.
  _sequenceStart = _simulator.getIteration();
  return true;
}

void Project::writeParameterGroups(bool initial) {
  // The groups in the block's order: the values of the sequence's start.
  JournalBlock g{_seqSimulation, _seqDomain,      _seqSurface,     _seqWells,
                 _seqNetwork,    _seqErodibility, _seqAvulsion,    _seqProfile,
                 _seqGrainsize,  _seqSediment,    _seqMassBalance, _seqAggradation};
  // The initial block takes the current parameters and inputs instead of those kept by
  // newSequence.
  if (initial) getParams(g);
  g.toJournal(_outputJournal, initial);
}

// Compares the simulator's grid and flattening range with those noted last and notes the new ones
// on a difference, so a change is reported once. Without a domain there is nothing to compare and
// the answer is false.
bool Project::gridChanged() {
  iDomain* domain = _simulator.getDomain();
  if (domain == nullptr) return false;
  double minimum = QX_UNDEF_REAL;
  double maximum = QX_UNDEF_REAL;
  _simulator.getFlatteningRange(minimum, maximum);
  const GridParams grid = domain->getGridParams();
  // The tolerance absorbs rounding: 25 and 25.0000001 count as equal, 25 and 25.00001 as moved.
  const auto moved = [](double a, double b) { return std::fabs(a - b) > 1e-6; };
  const bool changed =
      grid.getNx() != _grid.getNx() || grid.getNy() != _grid.getNy() ||
      moved(grid.getDx(), _grid.getDx()) || moved(grid.getDy(), _grid.getDy()) ||
      moved(_grid.getLocation().get_elevation(), domain->getReferenceElevation()) ||
      moved(minimum, _flatteningMin) || moved(maximum, _flatteningMax);
  if (!changed) return false;
  _grid = grid;
  _flatteningMin = minimum;
  _flatteningMax = maximum;
  return true;
}

bool Project::resetSimulator() {
  // The next sequence is counted from iteration 0 again; a start left at 100 would give a negative
  // length.
  _sequenceStart = 0;
  return clearSimulator();
}

// Turns an exception from the simulator into a traced error and false, so callers need no handler.
bool Project::clearSimulator() {
  try {
    return _simulator.clear();
  } catch (...) {
    trace(_simulator, QX_LEVEL_ERROR, "Problem encountered during simulator clear");
    return false;
  }
}

bool Project::runBatchFile(const wxString& path) {
  // The cause is the last error the receiver kept during this batch: the simulator's last
  // error may be older than the batch (a warning of an earlier check) or say nothing of it.
  ondal::clearLastErrorCause();
  BatchRunner runner(&_simulator);
  if (!runner.loadBatchFile(narrow(path))) {
    // The reader says which line or value it refused; the box names it.
    const std::string& cause = ondal::lastErrorCause();
    errorBox("Error: Cannot load the batch file!" +
             (cause.empty() ? wxString() : "\n" + ondal::fromNarrow(cause)));
    return false;
  }
  // runBatch returns 0 on success, unlike loadBatchFile, which returns true. If no cause was kept,
  // the box shows the simulator's last error instead.
  if (runner.runBatch() != 0) {
    const std::string& cause = ondal::lastErrorCause();
    errorBox("Error: Cannot execute batch file!\n" +
             ondal::fromNarrow(cause.empty() ? _simulator.getLastError() : cause));
    return false;
  }
  return true;
}

// ---- The project's inputs handed to the simulator ----

bool Project::loadErodibility() {
  ondal::clearLastErrorCause();
  iParameters* parameters = ondal::currentParameters();
  bool loaded = true;
  if (holdsFile(_emap_file)) {
    // With this type of upper limit the map file is left out and the simulator is not called. It
    // still returns true, because the user has been told and newSequence should go on.
    if (ondal::upperLimitType(*parameters) == ondal::UpperLimitType::Erodibility) {
      warningBox("Warning: Upper limit is stratigraphic. EMap file will be ignored\n");
      return true;
    }
    loaded = _simulator.loadEMapFromFile(narrow(_emap_file.GetFullPath()), _emap_relative);
  } else {
    // Without a file, one coefficient from the parameters serves as the map.
    loaded = _simulator.loadEMapFromCst(parameters->getReal(ondal::key::EROD_COEF));
  }
  return reportedLoad(loaded, "the erodibility map file");
}

bool Project::loadFlattening() {
  ondal::clearLastErrorCause();
  // Without a file the flattening is reset, so a surface from an earlier load does not stay in the
  // simulator. loadTectonic works in the same way.
  const bool loaded =
      holdsFile(_flattening_file)
          ? _simulator.loadFlatteningFromFile(narrow(_flattening_file.GetFullPath()))
          : _simulator.resetFlattening();
  return reportedLoad(loaded, "the flattening surface file.");
}

bool Project::loadTectonic() {
  ondal::clearLastErrorCause();
  const bool loaded = holdsFile(_tecto_file)
                          ? _simulator.loadTectoMapFromFile(narrow(_tecto_file.GetFullPath()))
                          : _simulator.resetTectoMap();
  return reportedLoad(loaded, "the tectonic deformation file.");
}

// Tries the file, then the constant, and resets the limit if neither is given, so an older limit
// does not remain. A surface meant as topography is not handled here but in run.
bool Project::loadUpperLimit() {
  ondal::clearLastErrorCause();
  const int type = ondal::currentParameters()->getInt(ondal::key::ZUL_TYPE);
  bool loaded = true;
  if (holdsFile(_ulimit_file))
    loaded = _simulator.loadUpperLimitFromFile(narrow(_ulimit_file.GetFullPath()), type);
  else if (_ulimit_cst != QX_UNDEF_REAL)
    loaded = _simulator.loadUpperLimitFromCst(_ulimit_cst, type);
  else
    loaded = _simulator.resetUpperLimit();
  return reportedLoad(loaded, "the upper limit file.");
}

// Sets the user classes first, then adds the wells in list order and stops at the first that
// fails. Each entry serves both as the well's name and as its file name in the wells folder.
bool Project::addProjectWells() {
  bool result = _simulator.setUserClasses(_user_classes);
  for (std::size_t i = 0; result && i < _well_names.GetCount(); ++i)
    result = _simulator.addWellFromFile(narrow(_well_names[i]),
                                        narrow(getWellsDir() + _well_names[i]), "");
  return result;
}

// ---- The parameter groups and the record of imported inputs ----

void Project::getParams(JournalBlock& g) {
  getParams(g.domain);
  getParams(g.surface);
  getParams(g.wells);
  getParams(g.network);
  getParams(g.erodibility);
  getParams(g.avulsion);
  getParams(g.grainsize);
  getParams(g.sediment);
  getParams(g.massBalance);
  getParams(g.aggradation);
  getParams(g.profile);
  getParams(g.simulation);
}

// Returns true at the first group that refuses its values. The groups before it have then already
// been handed over and are not taken back.
bool Project::setParams(const JournalBlock& g, bool apply) {
  return setParams(g.simulation, apply) || setParams(g.domain, apply) ||
         setParams(g.surface, apply) || setParams(g.wells, apply) || setParams(g.network, apply) ||
         setParams(g.erodibility, apply) || setParams(g.avulsion, apply) ||
         setParams(g.grainsize, apply) || setParams(g.sediment, apply) ||
         setParams(g.massBalance, apply) || setParams(g.aggradation, apply) ||
         setParams(g.profile, apply);
}

void Project::getParams(DomainParams& p) {
  p.fromParameters();
  // Groups hold the bare file name without its folder, so the name stays usable when the project
  // is moved.
  p._flatteningFile = holdsFile(_flattening_file) ? _flattening_file.GetFullName() : "None";
}

bool Project::setParams(const DomainParams& p, bool apply) {
  if (p.toParameters(apply)) return true;
  // Puts the project's own folder in front of the name. "None" becomes a path as well, so whether
  // there is a file must be asked through holdsFile, not by testing for an empty name.
  if (apply) _flattening_file = wxFileName(getFlatteningDir() + p._flatteningFile);
  return false;
}

void Project::getParams(ErodibilityParams& p) {
  p.fromParameters();
  if (holdsFile(_emap_file)) {
    // Mode 1 is a map file taken as it is, mode 2 a relative one. Without a file the mode stays as
    // fromParameters left it.
    p._mode = _emap_relative ? 2 : 1;
    p._file = _emap_file.GetFullName();
  }
}

bool Project::setParams(const ErodibilityParams& p, bool apply) {
  if (p.toParameters(apply)) return true;
  // Cleared first, so that a mode other than 1 or 2 leaves no earlier map behind.
  _emap_file.Clear();
  _emap_relative = false;
  if (p._mode == 1 || p._mode == 2) {
    _emap_file = wxFileName(getErodibilityDir() + p._file);
    _emap_relative = p._mode == 2;
  }
  return false;
}

void Project::getParams(NetworkParams& p) {
  p.fromParameters();
  // The kernel's parameters do not set these flags, so a group filled before would otherwise keep
  // an old choice.
  p._centerlineFromFile = false;
  p._tossFromPoint = false;
  if (holdsFile(_centerline_file)) {
    p._centerlineFromFile = true;
    p._centerlineFile = _centerline_file.GetFullName();
  }
  if (_toss_point.get_abscissa() != QX_UNDEF_REAL && _toss_point.get_ordinate() != QX_UNDEF_REAL) {
    p._tossFromPoint = true;
    p._tossX = _toss_point.get_abscissa();
    p._tossY = _toss_point.get_ordinate();
  }
}

bool Project::setParams(const NetworkParams& p, bool apply) {
  if (p.toParameters(apply)) return true;
  // Both sources are cleared before the group's choice is taken, so switching from a file to a
  // toss point leaves no file that run would prefer.
  _centerline_file.Clear();
  _toss_point.set(QX_UNDEF_REAL, QX_UNDEF_REAL);
  if (p._centerlineFromFile) _centerline_file = wxFileName(getCenterlineDir() + p._centerlineFile);
  if (p._tossFromPoint) _toss_point.set(p._tossX, p._tossY);
  return false;
}

void Project::getParams(SurfaceParams& p) {
  p.fromParameters();
  // A group filled before (the sequence's own) keeps no surface the project no longer has.
  p._type = 0;
  p._surfaceFile = "None";
  if (holdsFile(_ulimit_file) || holdsFile(_topo_file)) {
    p._type = 2;
    // One field serves two uses: the upper limit's file if there is one, otherwise the
    // topography's. The option stored beside it lets setParams put the name back in the right
    // place.
    p._surfaceFile = (holdsFile(_ulimit_file) ? _ulimit_file : _topo_file).GetFullName();
    p._option = _surface_option;
    p._fillingFacies = _filling_facies;
  } else if (_ulimit_cst != QX_UNDEF_REAL || _topo_cst != QX_UNDEF_REAL) {
    p._type = 1;
    p._option = _surface_option;
    p._fillingFacies = _filling_facies;
    p._constantElevation = _ulimit_cst != QX_UNDEF_REAL ? _ulimit_cst : _topo_cst;
  }
  p._tectonicFile = holdsFile(_tecto_file) ? _tecto_file.GetFullName() : "None";
}

bool Project::setParams(const SurfaceParams& p, bool apply) {
  // From here on, the surface members are emptied and then at most one of the four is filled,
  // which keeps file and constant from competing.
  if (p.toParameters(apply)) return true;
  _ulimit_file.Clear();
  _topo_file.Clear();
  _tecto_file = wxFileName(getTectonicDir() + p._tectonicFile);
  _ulimit_cst = QX_UNDEF_REAL;
  _topo_cst = QX_UNDEF_REAL;
  _surface_option = p._option;
  _filling_facies = p._fillingFacies;
  // Type 0 means no surface, so the four members stay empty; the option and filling facies have
  // been taken over all the same.
  if (p._type == 0) return false;
  // Option 0 makes the surface an upper limit, any other value a topography. Type 2 is a file,
  // other types a constant: type 1, option 0 and elevation 12.0 set _ulimit_cst to 12.0.
  if (p._option == 0) {
    if (p._type == 2)
      _ulimit_file = wxFileName(getTopographyDir() + p._surfaceFile);
    else
      _ulimit_cst = p._constantElevation;
  } else {
    if (p._type == 2)
      _topo_file = wxFileName(getTopographyDir() + p._surfaceFile);
    else
      _topo_cst = p._constantElevation;
  }
  return false;
}

void Project::getParams(WellsParams& p) {
  p.fromParameters();
  // Emptied first because the names are appended; a group filled twice would otherwise list its
  // wells twice.
  p.well_files.clear();
  p.n_wells = static_cast<int>(_well_names.GetCount());
  for (const wxString& name : _well_names) p.well_files.push_back(name);
  p.user_classes = _user_classes;
}

bool Project::setParams(const WellsParams& p, bool apply) {
  if (p.toParameters(apply)) return true;
  if (!apply) return false;
  _well_names.Clear();
  // The count is limited to the names present, and a negative one becomes 0, so the loop cannot
  // run past the list. Three announced wells with two names add two, and the check below then does
  // not hold.
  const std::size_t count =
      std::min(p.well_files.size(), static_cast<std::size_t>(std::max(p.n_wells, 0)));
  for (std::size_t i = 0; i < count; ++i) _well_names.Add(p.well_files[i]);
  QX_CHECK(p.n_wells == static_cast<int>(_well_names.GetCount()));
  _user_classes = p.user_classes;
  return false;
}

void Project::clearImportedInputs() {
  _emap_relative = false;
  _emap_file.Clear();
  _ulimit_file.Clear();
  _topo_file.Clear();
  _tecto_file.Clear();
  _flattening_file.Clear();
  _ulimit_cst = QX_UNDEF_REAL;
  _topo_cst = QX_UNDEF_REAL;
  // A value other than 0 makes setParams and getParams treat a surface as topography, not as an
  // upper limit.
  _surface_option = 1;
  _filling_facies = 0;
}

// Reads the project's wells into cores in list order, with the user classes applied. The first
// failure shows a box and returns false, and cores then still holds the wells read before it, so
// the result must be tested before use.
bool Project::extractWells(std::vector<Core>& cores) {
  cores.clear();
  for (const wxString& name : _well_names) {
    const wxString path = getWellsDir() + name;
    Core core(narrow(name));
    if (!core.readWellFile(narrow(path), "") ||
        !_user_classes.applyToCore(tracerOf(_simulator), &core)) {
      wxMessageBox(
          "Error: Error while reading well file: " + path + ondal::fromNarrow(core.getLastError()),
          "Warning!", wxOK | wxICON_EXCLAMATION);
      return false;
    }
    cores.push_back(core);
    if (iTracer* t = tracerOf(_simulator)) t->progress(1);
  }
  return true;
}
