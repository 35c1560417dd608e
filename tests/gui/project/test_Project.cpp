// The project: its folder tree and version file, the listing of its snapshots, copies and
// removal, the per-user default project under its lock, the groups' road into the
// parameters with the record of imported inputs, the loaders and a run's sequences, on a
// real simulator over a small block in a folder of the test's own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "JournalTestSupport.h"
#include "gui/project/Project.h"
#include "interface/iDomain.h"
#include "kernel/cores/Core.h"
#include "kernel/foundations/Constants.h"
#include "kernel/grids/GridReal.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/FileSizeLimit.h"

namespace {

namespace fs = std::filesystem;
using journal_test::readFile;
using journal_test::writeFile;
using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;

// The toolkit's error log, kept instead of shown (the harness fails on it otherwise).
class KeptLog : public wxLog {
 public:
  // Installing the new target returns the previous one, which the destructor puts back. Objects of
  // this class therefore have to be destroyed in the reverse order of their creation, as local
  // variables are.
  KeptLog() : _old(wxLog::SetActiveTarget(this)) {}
  ~KeptLog() override { wxLog::SetActiveTarget(_old); }
  // A copy would put the old target back a second time when destroyed, while the first object
  // might still be in use.
  KeptLog(const KeptLog&) = delete;
  KeptLog& operator=(const KeptLog&) = delete;
  std::vector<std::string> texts;

 protected:
  // Overriding the record stage keeps the bare message, before the toolkit adds a time stamp, so
  // tests can compare texts exactly.
  void DoLogRecord(wxLogLevel, const wxString& text, const wxLogRecordInfo&) override {
    texts.push_back(text.utf8_string());
  }

 private:
  wxLog* _old;
};

mode_t modeOf(const fs::path& p) {
  // Zeroed so that a failed stat gives mode 0 next to the recorded failure, and not whatever was
  // on the stack.
  struct stat st {};
  EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
  // Removes the file type and keeps the permission bits: a private directory reads as 040700 and
  // comes out as 0700.
  return st.st_mode & 07777;
}

class ProjectTest : public journal_test::JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    // Opening a project changes the working directory of the whole process, so the original has to
    // be remembered.
    _cwd = fs::current_path();
  }
  void TearDown() override {
    // Done before the base class cleans up, so that the process does not stay inside a folder of
    // this test and pass it on to the next one.
    fs::current_path(_cwd);
    JournalTest::TearDown();
  }
  // The most recently made simulator. A project keeps working on the one it was built with, so a
  // fresh simulator calls for a new project as well.
  iSimulator& sim() { return *_simulators.back(); }
  // Only builds the object; nothing is on disk until create() is called, and an existing folder is
  // used only after open().
  std::unique_ptr<Project> project(const std::string& name = "demo") {
    return std::make_unique<Project>(sim(), "Ondal", name, _folder.string());
  }
  // A created project on a small block.
  std::unique_ptr<Project> created() {
    useSmallBlock();
    auto p = project();
    EXPECT_TRUE(p->create());
    return p;
  }
  // Matches the default name "demo" only; a project made under another name has its own folder
  // next to this one.
  fs::path prj() const { return _folder / "demo.prj"; }
  void expectBox(const char* title, const std::string& text, int answer = wxID_OK) {
    // Queues the box and its answer. This must happen before the call that shows the box.
    dialogs().expect({DialogKind::Message, title, wxString::FromUTF8(text), answerWith(answer)});
  }
  fs::path _cwd;
};

// Creating a project also opens it, which the journal path and the working directory show. The
// folders are checked one by one because each must be closed to other users, not just the one at
// the top.
TEST_F(ProjectTest, CreateMakesAPrivateTreeAndOpensIt) {
  auto p = project();
  ASSERT_TRUE(p->create());
  EXPECT_EQ(readFile(prj() / "version.txt"), "ondal=8.601\n");
  EXPECT_EQ(modeOf(prj()), 0700u);
  for (const char* sub :
       {"wells", "erodibility", "topography", "tectonic", "flattening", "centerline"})
    EXPECT_EQ(modeOf(prj() / sub), 0700u) << sub;
  EXPECT_TRUE(p->isOpen());
  EXPECT_EQ(fs::current_path(), prj());
  EXPECT_EQ(p->getOutputJournal().getPath().utf8_string(), (prj() / "Ondal.jnl").string());
  EXPECT_EQ(p->getName(), "demo");
  EXPECT_EQ(p->getLocation().utf8_string(), _folder.string());
  // The folder getters end in a slash, so callers can append a file name directly.
  EXPECT_EQ(p->getWellsDir().utf8_string(), (prj() / "wells/").string());
  EXPECT_EQ(p->getIterationDir(12).utf8_string(), (prj() / "iter_12/").string());
  // A second project of that name is refused and the first one's tree stays.
  auto again = project();
  EXPECT_FALSE(again->create());
  EXPECT_TRUE(fs::exists(prj() / "version.txt"));
}

TEST_F(ProjectTest, CreateThatFailsLeavesNothingAndMayBeRetried) {
  auto p = project();
  {
    // A limit of zero bytes still allows folders to be made but no content to be written. Creation
    // therefore fails after its tree has been started, and the closing brace lifts the limit
    // before the retry.
    testing_support::FileSizeLimit noRoom(0);  // "version.txt" cannot be written
    EXPECT_FALSE(p->create());
  }
  // A half-made folder left here would make the retry fail, since create() refuses a name that
  // already exists.
  EXPECT_FALSE(fs::exists(prj()));
  EXPECT_TRUE(p->create());
  EXPECT_EQ(readFile(prj() / "version.txt"), "ondal=8.601\n");
}

// An older version opens, a newer one is refused, and an absent, empty or malformed file counts as
// corrupted. Numbers decide: 8.602 is above the current 8.601, and 7.5 is below it.
TEST_F(ProjectTest, VersionCheckRefusesWhatIsNoProjectOfThisVersion) {
  struct Row {
    const char* content;  // nullptr: no version file
    const char* box;      // nullptr: opens silently
  };
  // The rows keep pointers into this string, so it has to outlive them and must not be changed.
  const std::string corrupted = " is not a valid project (version.txt is corrupted)!";
  const Row rows[] = {{nullptr, corrupted.c_str()},
                      {"", corrupted.c_str()},
                      {"ondal=abc\n", corrupted.c_str()},
                      {"other=8.601\n", corrupted.c_str()},
                      {"ondal=8.602\n", " has been created with a newer version!"},
                      {"ondal=8.601\n", nullptr},
                      {"ondal=7.5\n", nullptr}};
  // Made by hand without any of the subfolders: the version file alone decides whether the project
  // opens.
  fs::create_directories(prj());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.content ? row.content : "(none)");
    fs::remove(prj() / "version.txt");
    if (row.content) writeFile(prj() / "version.txt", row.content);
    if (row.box) expectBox("Warning!", "Warning: " + (prj() / "version.txt").string() + row.box);
    auto p = project();
    // Opening must succeed in exactly the rows that expect no box.
    EXPECT_EQ(p->open(), row.box == nullptr);
    EXPECT_EQ(p->isOpen(), row.box == nullptr);
    dialogs().verify();
    // Drops whatever a failed row may have left, so that it cannot answer a box of the next row.
    dialogs().reset();
  }
  // A missing folder has a message of its own, which names the folder and not the version file.
  auto missing = project("absent");
  expectBox("Warning!",
            "Warning: " + (_folder / "absent.prj").string() + " is not a valid project path!");
  EXPECT_FALSE(missing->open());
}

TEST_F(ProjectTest, SavedIterationsListNumericallyAndOnlyFolders) {
  auto p = created();
  // Starts with an entry to show that the list is replaced, not extended.
  std::vector<int> list{7};
  ASSERT_TRUE(p->listIterations(list));
  EXPECT_TRUE(list.empty());
  for (const char* name : {"iter_2", "iter_10", "iter_9", "iter_x", "iter_", "iter_-1"})
    fs::create_directory(prj() / name);
  // The name fits the pattern, but this is a plain file and must not be listed as a saved
  // iteration.
  writeFile(prj() / "iter_3", "a file");
  ASSERT_TRUE(p->listIterations(list));
  // Sorted as numbers; sorted as text, iter_10 would come before iter_2. The names ending in x, in
  // nothing and in -1 are passed over.
  EXPECT_EQ(list, (std::vector<int>{2, 9, 10}));
  EXPECT_FALSE(project("closed")->listIterations(list));
}

TEST_F(ProjectTest, CopyDirectoryCopiesFilesOnlyAndRefusesAnEmptyOne) {
  auto p = created();
  const fs::path from = _folder / "from.prj";
  fs::create_directories(from / "sub");
  writeFile(from / "a.txt", "alpha");
  writeFile(from / ".hidden", "beta");
  writeFile(from / "sub" / "c.txt", "gamma");
  // Both paths are handed over with a trailing slash, and the target does not exist yet: the copy
  // creates it, private to its owner.
  const std::string to = (_folder / "to.prj").string() + "/";
  ASSERT_TRUE(p->copyDirectory(from.string() + "/", to));
  EXPECT_EQ(readFile(to + "a.txt"), "alpha");
  EXPECT_EQ(readFile(to + ".hidden"), "beta");
  EXPECT_FALSE(fs::exists(to + "sub"));
  EXPECT_EQ(modeOf(to), 0700u);
  // A single file without content makes the whole copy report failure, even though the other files
  // were copied without trouble before.
  writeFile(from / "empty.txt", "");
  EXPECT_FALSE(p->copyDirectory(from.string() + "/", to));
  EXPECT_FALSE(p->copyDirectory((_folder / "none").string() + "/", to));
}

// A sink that counts what it is given and keeps the last bytes.
struct Sink {
  // Counted in off_t, because the total goes past what a 32-bit int can hold.
  off_t bytes = 0;
  std::string tail;
};
ssize_t sinkWrite(void* cookie, const char* data, size_t size) {
  auto* sink = static_cast<Sink*>(cookie);
  sink->bytes += static_cast<off_t>(size);
  // Only the end of a block matters: from 4096 bytes the last 16 are taken, from a block of 5 all
  // 5.
  const std::size_t keep = std::min<std::size_t>(size, 16);
  sink->tail.append(data + size - keep, keep);
  // Small writes can add up to more than 16 bytes, so the oldest ones are dropped from the front.
  if (sink->tail.size() > 16) sink->tail.erase(0, sink->tail.size() - 16);
  // Returning the full size tells the stream that everything was accepted; a smaller number would
  // count as a write error.
  return static_cast<ssize_t>(size);
}

// A file of 3 GiB that exists only as its length: zeros, then "tail" in its last bytes. The
// kernel's reading of a sparse file's holes would cost seconds and test nothing more.
struct Source {
  off_t length = 0;
  off_t position = 0;
};
ssize_t sourceRead(void* cookie, char* data, size_t size) {
  auto* source = static_cast<Source*>(cookie);
  // At the end nothing is left, so the read returns 0, which the stream takes as end of file.
  const off_t left = source->length - source->position;
  const std::size_t n = static_cast<std::size_t>(std::min<off_t>(left, static_cast<off_t>(size)));
  std::memset(data, 0, n);
  // Writes just those tail bytes that fall into this block. The tail begins at 3221225468; a block
  // ending at 3221225470 would receive "ta" and the next one "il". For a block that ends earlier
  // the loop does not run.
  for (off_t at = std::max(source->position, source->length - 4);
       at < source->position + static_cast<off_t>(n); ++at)
    data[at - source->position] = "tail"[at - (source->length - 4)];
  source->position += static_cast<off_t>(n);
  return static_cast<ssize_t>(n);
}
int sourceSeek(void* cookie, off64_t* offset, int whence) {
  auto* source = static_cast<Source*>(cookie);
  // The offset counts from the start, the current position or the end. The stream expects the
  // resulting position back through the pointer and 0 as the sign of success.
  const off_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? source->position
                                          : source->length;
  source->position = base + *offset;
  *offset = source->position;
  return 0;
}

TEST_F(ProjectTest, CopyFileCopiesAFileAbove2GiBWhole) {
  Source source;
  // 3221225472 bytes, above the 2147483647 that a signed 32-bit offset can reach. The off_t
  // operand makes the shift happen in the wide type; in int it would overflow.
  source.length = off_t{3} << 30;
  Sink sink;
  // The order is read, write, seek, close. A null close leaves nothing to do at fclose, since both
  // cookies are local variables.
  cookie_io_functions_t in_io{&sourceRead, nullptr, &sourceSeek, nullptr};
  cookie_io_functions_t out_io{nullptr, &sinkWrite, nullptr, nullptr};
  std::FILE* in = fopencookie(&source, "r", in_io);
  std::FILE* out = fopencookie(&sink, "w", out_io);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(Project::copyFile(in, out));
  // The streams still belong to the caller after the copy. Closing the output also flushes its
  // last buffered bytes into the sink, which is why the counts are checked only afterwards.
  std::fclose(in);
  std::fclose(out);
  EXPECT_EQ(sink.bytes, source.length);
  EXPECT_EQ(sink.tail.substr(sink.tail.size() - 4), "tail");
}

TEST_F(ProjectTest, RemovalNeverFollowsALinkAndRefusesWhatIsNoProject) {
  auto p = created();
  const fs::path outside = _folder / "outside";
  fs::create_directories(outside);
  writeFile(outside / "keep.txt", "mine");
  fs::create_directories(prj() / "iter_5");
  writeFile(prj() / "iter_5" / "f.txt", "x");
  fs::create_directory_symlink(outside, prj() / "iter_5" / "link");
  fs::create_symlink(outside / "keep.txt", prj() / "filelink");
  // Creation left the process inside the project folder, so the test steps out before that folder
  // is removed.
  fs::current_path(_cwd);
  ASSERT_TRUE(p->removeDirectory(prj().string()));
  EXPECT_FALSE(fs::exists(prj()));
  // The links themselves are gone with the tree, but neither the linked folder nor the linked file
  // lost anything.
  EXPECT_EQ(readFile(outside / "keep.txt"), "mine");

  const std::string refused = "You asked remDirRF() to delete a possible root directory.";
  for (const std::string& path :
       {std::string("/"), std::string("/tm"), wxGetHomeDir().utf8_string(), outside.string(),
        (outside / ".." / "outside").string()}) {
    SCOPED_TRACE(path);
    // A new log for each path, so that a size of one means exactly one message for this attempt.
    KeptLog log;
    EXPECT_FALSE(p->removeDirectory(wxString::FromUTF8(path)));
    ASSERT_EQ(log.texts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(log.texts[0].rfind(refused, 0), 0u) << log.texts[0];
  }
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  KeptLog log;
  // The project was removed above, so this second attempt meets a missing folder and gives a
  // different message from a refusal.
  EXPECT_FALSE(p->removeDirectory(prj().string()));
  EXPECT_EQ(log.texts, std::vector<std::string>{prj().string() +
                                                " does not exist.  Could not remove directory."});
}

// ---- The default project ----

class DefaultProjectTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    _oldData = old ? old : "";
    _hadData = old != nullptr;
    // Sends the default project into the test's own folder; without this, the tests would rebuild
    // the one in the user's real data folder.
    setenv("XDG_DATA_HOME", (_folder / "data").c_str(), 1);
  }
  void TearDown() override {
    // An unset variable and an empty one are different states, so the flag decides between setting
    // it again and removing it.
    if (_hadData)
      setenv("XDG_DATA_HOME", _oldData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    ProjectTest::TearDown();
  }
  std::string _oldData;
  bool _hadData = false;
};

TEST_F(DefaultProjectTest, LivesInTheUsersDataFolderAndIsRebuiltAtEachCreate) {
  // An empty name selects the default project, and the location given with it has no effect on
  // where the folder lies.
  auto p = std::make_unique<Project>(sim(), "Ondal", "", "/ignored");
  const fs::path folder = _folder / "data" / "ondal" / "ondal8.601Default.prj";
  EXPECT_TRUE(p->isDefault());
  EXPECT_EQ(p->getName(), "Untitled Project");
  EXPECT_EQ(p->getLocation(), wxGetHomeDir());
  EXPECT_EQ(p->getDirectory().utf8_string(), folder.string());
  ASSERT_TRUE(p->create());
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(_folder / "data" / "ondal"), 0700u);
  writeFile(folder / "iter_3", "old");
  auto again = std::make_unique<Project>(sim(), "Ondal", "", "");
  // The first project is still alive here: within one program a second create() goes through,
  // while another program is turned away.
  ASSERT_TRUE(again->create());
  // The marker from the first project is gone, so the folder was built anew and not merely
  // reopened.
  EXPECT_FALSE(fs::exists(folder / "iter_3"));
  EXPECT_TRUE(fs::exists(folder / "version.txt"));
}

// The second program of the pair below: run by the first one, never on its own.
TEST_F(DefaultProjectTest, DISABLED_SecondProgram) {
  // SetUp has just pointed the variable at this process's own folder. It has to be turned to the
  // first program's folder, or the two would never compete for the same project.
  setenv("XDG_DATA_HOME", std::getenv("ONDAL_TEST_SECOND_DATA"), 1);
  Project p(sim(), "Ondal", "", "");
  EXPECT_FALSE(p.create());
  // Being refused is not enough: create() rebuilds the folder when it succeeds, so the file must
  // also have survived the failed attempt.
  EXPECT_EQ(readFile(p.getDirectory().utf8_string() + "/mine.txt"), "first program");
}

TEST_F(DefaultProjectTest, ASecondProgramCannotTakeItWhileTheFirstHoldsIt) {
  // Has to stay alive until the second program has finished, since the hold on the default project
  // goes with this object.
  Project p(sim(), "Ondal", "", "");
  ASSERT_TRUE(p.create());
  writeFile(p.getDirectory().utf8_string() + "/mine.txt", "first program");
  // An exit status of 0 means that the expectations of the other program were met, which is to say
  // that it was refused.
  EXPECT_EQ(
      ondal::test::runSecondProgram("DefaultProjectTest.DISABLED_SecondProgram",
                                    "ONDAL_TEST_SECOND_DATA=" + (_folder / "data").string(), ""),
      0)
      << "the second program took the default project";
  EXPECT_EQ(readFile(p.getDirectory().utf8_string() + "/mine.txt"), "first program");
}

// ---- The groups and the record of imported inputs ----

TEST_F(ProjectTest, GroupsRoundTripWhatTheProjectRecords) {
  auto p = created();
  // The file has to be there before it is recorded, because the project gives back only names
  // whose file exists.
  writeFile(prj() / "topography" / "surf.tgx", "grid");
  for (int option : {0, 2}) {
    SCOPED_TRACE(option);
    SurfaceParams s;
    s.fromParameters();
    s._type = 2;
    s._option = option;
    s._fillingFacies = 12;
    s._surfaceFile = "surf.tgx";
    // Through the project, no file is spelled "None" and comes back that way, unlike the empty
    // name that a journal's "none" gives.
    s._tectonicFile = "None";
    ASSERT_FALSE(p->setParams(s, true));
    SurfaceParams back;
    p->getParams(back);
    EXPECT_EQ(back._type, 2);
    EXPECT_EQ(back._surfaceFile, "surf.tgx");
    EXPECT_EQ(back._option, option);
    EXPECT_EQ(back._fillingFacies, 12);
    EXPECT_EQ(back._tectonicFile, "None");
  }
  // A recorded file holds only while it exists.
  fs::remove(prj() / "topography" / "surf.tgx");
  SurfaceParams gone;
  p->getParams(gone);
  EXPECT_NE(gone._surfaceFile, "surf.tgx");

  writeFile(prj() / "flattening" / "flat.tgx", "grid");
  DomainParams d;
  p->getParams(d);
  EXPECT_EQ(d._flatteningFile, "None");
  d._flatteningFile = "flat.tgx";
  ASSERT_FALSE(p->setParams(d, false));
  // Without apply nothing was recorded, and this call has overwritten the name in d as well, so it
  // has to be set again before the next attempt.
  p->getParams(d);
  EXPECT_EQ(d._flatteningFile, "None");
  d._flatteningFile = "flat.tgx";
  ASSERT_FALSE(p->setParams(d, true));
  p->getParams(d);
  EXPECT_EQ(d._flatteningFile, "flat.tgx");

  writeFile(prj() / "erodibility" / "e.tgx", "grid");
  ErodibilityParams e;
  e.fromParameters();
  e._mode = 2;
  e._file = "e.tgx";
  ASSERT_FALSE(p->setParams(e, true));
  ErodibilityParams eBack;
  p->getParams(eBack);
  EXPECT_EQ(eBack._mode, 2);
  EXPECT_EQ(eBack._file, "e.tgx");

  NetworkParams n;
  n.fromParameters();
  n._tossFromPoint = true;
  n._tossX = 40.0;
  // A point with one undefined coordinate is no point, so the toss setting comes back as off even
  // though the flag was set.
  n._tossY = QX_UNDEF_REAL;
  ASSERT_FALSE(p->setParams(n, true));
  NetworkParams nBack;
  p->getParams(nBack);
  EXPECT_FALSE(nBack._tossFromPoint);
  n._tossY = 55.0;
  ASSERT_FALSE(p->setParams(n, true));
  p->getParams(nBack);
  EXPECT_TRUE(nBack._tossFromPoint);
  EXPECT_EQ(nBack._tossX, 40.0);
  EXPECT_EQ(nBack._tossY, 55.0);

  // Clearing forgets the grids, not the toss point.
  p->clearImportedInputs();
  p->getParams(eBack);
  // Modes 1 and 2 depend on a recorded file and can no longer come back; which of the other two is
  // returned is decided by the parameters.
  EXPECT_TRUE(eBack._mode == 0 || eBack._mode == 3) << eBack._mode;
  p->getParams(d);
  EXPECT_EQ(d._flatteningFile, "None");
  p->getParams(nBack);
  EXPECT_TRUE(nBack._tossFromPoint);
}

TEST_F(ProjectTest, WellsAreRecordedAndExtractedInOrder) {
  auto p = created();
  // With no wells recorded, extraction succeeds and still empties the vector it was given.
  std::vector<Core> cores{Core("stale")};
  EXPECT_TRUE(p->extractWells(cores));
  EXPECT_TRUE(cores.empty());
  const fs::path well = fs::path(ONDAL_TEST_DATA_DIR) / "wells" / "vertical_standard.onw";
  fs::copy_file(well, prj() / "wells" / "a.onw");
  fs::copy_file(well, prj() / "wells" / "b.onw");
  writeFile(prj() / "wells" / "bad.onw", "no well here\n");
  WellsParams w;
  // Filled from the project first, so that only the files and their count differ from what is
  // already in force.
  p->getParams(w);
  w.well_files = {"a.onw", "b.onw", "bad.onw"};
  w.n_wells = 3;
  ASSERT_FALSE(p->setParams(w, false));
  EXPECT_EQ(p->getNbWells(), 0);
  ASSERT_FALSE(p->setParams(w, true));
  // Counts the recorded files without reading them, so the unreadable one is included.
  EXPECT_EQ(p->getNbWells(), 3);
  WellsParams back;
  p->getParams(back);
  EXPECT_EQ(back.n_wells, 3);
  EXPECT_EQ(back.well_files, w.well_files);
  expectBox("Warning!",
            "Error: Error while reading well file: " + (prj() / "wells" / "bad.onw").string());
  // One bad file makes the call return false, but the two cores read before it stay in the vector,
  // named after their files.
  EXPECT_FALSE(p->extractWells(cores));
  ASSERT_EQ(cores.size(), 2u);
  EXPECT_EQ(cores[0].getName(), "a.onw");
}

// ---- The run ----

class ProjectRunTest : public ProjectTest {
 protected:
  // A constant upper limit recorded through the Surface group (option 0, exceed).
  static void recordUpperLimit(Project& p, double elevation) {
    // Starts from the current values so that only the three surface fields change. A failed
    // assertion ends this helper alone and not the test that called it.
    SurfaceParams s;
    p.getParams(s);
    s._type = 1;
    s._option = 0;
    s._constantElevation = elevation;
    ASSERT_FALSE(p.setParams(s, true));
  }
  std::string journal() const { return readFile(prj() / "Ondal.jnl"); }
};

// Shows the order a run needs: initialise the simulator, open a sequence, run, close the sequence.
// The block is written at the end but describes the state at the beginning.
TEST_F(ProjectRunTest, ASequenceIsJournalledFromTheGroupsAsItBegan) {
  auto p = created();
  ASSERT_TRUE(p->initSimulator(0, true));
  EXPECT_FALSE(p->gridChanged());
  // Taken before the run, because closing the sequence replaces it in the table with the final
  // seed.
  const int seed = parameters()->getInt(ondal::key::SIM_SEED);
  ASSERT_TRUE(p->newSequence());
  ASSERT_EQ(p->run(50), 0);
  EXPECT_EQ(sim().getIteration(), 50);
  ASSERT_TRUE(p->endSequence());
  EXPECT_NE(parameters()->getInt(ondal::key::SIM_SEED), seed);  // the final seed was written back
  const std::string text = journal();
  // The block opens with a right-aligned "true": this writer has written no integer yet.
  EXPECT_EQ(text.rfind(std::string(11, ' ') + "true # Define a new sequence\n", 0), 0u)
      << text.substr(0, 80);
  // The journal must hold the starting seed and not the final one, otherwise replaying it would
  // give a different run.
  EXPECT_NE(text.find(std::to_string(seed)), std::string::npos);
  EXPECT_EQ(text.find(std::to_string(parameters()->getInt(ondal::key::SIM_SEED))),
            std::string::npos);
  // After an integer has been written the values are left-aligned: two digits and thirteen spaces
  // make up the same fifteen columns.
  const std::string last =
      "50" + std::string(13, ' ') + " # Number of iterations for this sequence\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  EXPECT_EQ(text.find("Domain /"), std::string::npos);  // no domain in a sequence block
  EXPECT_EQ(p->getSequenceStartIteration(), 50);

  // A sequence in which nothing ran writes nothing.
  ASSERT_TRUE(p->newSequence());
  // The iteration is still the one at which the sequence started, so there is nothing to record
  // and the call reports false.
  EXPECT_FALSE(p->endSequence());
  EXPECT_EQ(journal(), text);
}

// Two replacements are recorded with the point set last, yet the topography goes first. The order
// of the actions is fixed and does not follow the order of the setters.
TEST_F(ProjectRunTest, PendingReplacementsAreAppliedTopographyFirstWithoutAnIteration) {
  auto p = created();
  ASSERT_TRUE(p->initSimulator(0, true));
  ASSERT_TRUE(p->newSequence());
  ASSERT_EQ(p->run(3), 0);
  // The simulator saves its own topography, which gives a file that fits the present grid.
  ASSERT_TRUE(sim().saveTopo((prj() / "topography" / "top.tgx").string(), QX_GRID_TGX, "+Y +X +Z",
                             false, 2147483647u));
  SurfaceParams s;
  p->getParams(s);
  s._type = 2;
  s._option = 2;
  s._surfaceFile = "top.tgx";
  ASSERT_FALSE(p->setParams(s, true));
  NetworkParams n;
  p->getParams(n);
  n._tossFromPoint = true;
  n._tossX = 20.0;
  n._tossY = 120.0;
  ASSERT_FALSE(p->setParams(n, true));
  testing_support::clearCapturedMessages();
  // Status 1 means that replacements were applied in place of the run. None of the ten iterations
  // is carried out, and the counter goes from 3 to 5 for the two replacements.
  EXPECT_EQ(p->run(10), 1);
  EXPECT_EQ(sim().getIteration(), 5);
  std::vector<std::string> actions;
  // The captured messages are reduced to two short words, so that only their order is compared.
  for (const std::string& t : testing_support::capturedTexts()) {
    if (t.find("Replace topography from file") != std::string::npos) actions.push_back("topo");
    if (t.find("Load centerline from point") != std::string::npos) actions.push_back("point");
  }
  EXPECT_EQ(actions, (std::vector<std::string>{"topo", "point"}));
  // The replacements stay recorded until the setters record others.
  n._tossFromPoint = false;
  ASSERT_FALSE(p->setParams(n, true));
  s._type = 0;
  ASSERT_FALSE(p->setParams(s, true));
  // With nothing pending the run is an ordinary one again: status 0, and the counter goes from 5
  // to 7.
  EXPECT_EQ(p->run(2), 0);
  EXPECT_EQ(sim().getIteration(), 7);
}

// Each cause gives the same status 2, so the last error is what tells a caller which one it was.
TEST_F(ProjectRunTest, AStoppedOrUnreadySimulatorIsAFailureWithItsReason) {
  auto p = created();
  EXPECT_EQ(p->run(5), 2);
  EXPECT_EQ(p->getLastError(), "Simulator not created.");
  ASSERT_TRUE(p->initSimulator(0, true));
  EXPECT_EQ(p->run(5), 2);  // no sequence opened: status 3
  EXPECT_TRUE(p->getLastError().StartsWith("Cannot run simulator:\n"));
  ASSERT_TRUE(p->newSequence());
  // A progress callback that returns false stops the run, and a stopped run counts as a failure.
  sim().getTracer()->setProgressCallback([](int) { return false; });
  EXPECT_EQ(p->run(5), 2);
  sim().getTracer()->setProgressCallback(nullptr);
  EXPECT_EQ(p->getLastError(),
            "Cannot run simulator:\n" + wxString::FromUTF8(sim().getLastError()));
  // The sequence is still open after the stop, so no new one is needed, and success clears the old
  // error text.
  EXPECT_EQ(p->run(1), 0);
  EXPECT_TRUE(p->getLastError().empty());
}

TEST_F(ProjectRunTest, TheGridChangesWithItsCountsLagsAndElevationOnly) {
  auto p = created();
  ASSERT_TRUE(p->initSimulator(0, true));
  EXPECT_FALSE(p->gridChanged());
  struct Row {
    const char* keyword;
    // Integer parameters pass through the same double, as the 83 for the number of rows does.
    double value;
    bool changed;
  };
  // The rows build on each other, since the table keeps what earlier ones set. Tiny differences do
  // not count: a lag of 5.0000005 is taken as unchanged, while 5.1 is a new grid.
  const Row rows[] = {
      {ondal::key::DOMAIN_OX, 500.0, false},     {ondal::key::DOMAIN_GRID_DIR, 30.0, false},
      {ondal::key::DOMAIN_ZREF, 5e-7, false},    {ondal::key::DOMAIN_ZREF, 10.0, true},
      {ondal::key::DOMAIN_DX, 5.0000005, false}, {ondal::key::DOMAIN_DX, 5.1, true},
      {ondal::key::DOMAIN_NY, 83, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keyword + std::string(" ") + std::to_string(row.value));
    ASSERT_TRUE(parameters()->setValue(row.keyword, row.value));
    // A changed parameter reaches the grid only when the simulator has been reset and initialised
    // again.
    ASSERT_TRUE(p->resetSimulator());
    ASSERT_TRUE(p->initSimulator(0, true));
    EXPECT_EQ(p->gridChanged(), row.changed);
    // Asking uses the answer up: the second call reports no change until another initialisation
    // brings one.
    EXPECT_FALSE(p->gridChanged());
  }
  // A flattening surface recorded in the project is loaded at the next initialisation.
  ASSERT_TRUE(sim().saveTopo((prj() / "flattening" / "flat.tgx").string(), QX_GRID_TGX, "+Y +X +Z",
                             false, 2147483647u));
  DomainParams d;
  p->getParams(d);
  d._flatteningFile = "flat.tgx";
  ASSERT_FALSE(p->setParams(d, true));
  ASSERT_TRUE(p->resetSimulator());
  ASSERT_TRUE(p->initSimulator(0, true));
  double minimum = 0.0, maximum = 0.0;
  // The range is available only if the surface was loaded, and the next lines show that loading it
  // counts as a change of the grid.
  ASSERT_TRUE(sim().getFlatteningRange(minimum, maximum));
  EXPECT_TRUE(p->gridChanged());
  EXPECT_FALSE(p->gridChanged());
}

// ---- The loaders at a new sequence ----

TEST_F(ProjectRunTest, AStratigraphicUpperLimitIgnoresTheErodibilityFile) {
  auto p = created();
  ASSERT_TRUE(p->initSimulator(0, true));
  // Content that could not be loaded as a grid: the sequence opens only because the file is left
  // alone.
  writeFile(prj() / "erodibility" / "e.tgx", "not even a grid");
  ErodibilityParams e;
  p->getParams(e);
  e._mode = 1;
  e._file = "e.tgx";
  ASSERT_FALSE(p->setParams(e, true));
  recordUpperLimit(*p, 50.0);
  // Set after the surface has been recorded, because recording it writes this parameter too and
  // would replace the 3.
  parameters()->setInt(ondal::key::ZUL_TYPE, 3);
  expectBox("Warning!", "Warning: Upper limit is stratigraphic. EMap file will be ignored\n");
  // The box is a notice without a choice, and the sequence starts in spite of it.
  EXPECT_TRUE(p->newSequence());
}

TEST_F(ProjectRunTest, WithoutAFileTheErodibilityIsTheCoefficient) {
  auto p = created();
  parameters()->setReal(ondal::key::EROD_COEF, 2.5e-8);
  ASSERT_TRUE(p->initSimulator(0, true));
  ASSERT_TRUE(p->newSequence());
  GridReal map;
  ASSERT_TRUE(sim().getEMap(map));
  // Samples every seventh column and every fifth row, which is enough for a map expected to hold
  // one value throughout.
  for (int i = 0; i < map.getNx(); i += 7)
    for (int j = 0; j < map.getNy(); j += 5) {
      double value = 0.0;
      ASSERT_TRUE(map.getValue(i, j, value));
      EXPECT_DOUBLE_EQ(value, 2.5e-8);
    }
}

TEST_F(ProjectRunTest, ARefusedWarningStartsNoSequenceAndLoadsNothing) {
  auto p = created();
  ASSERT_TRUE(p->initSimulator(0, true));
  recordUpperLimit(*p, 500.0);
  parameters()->setInt(ondal::key::ZUL_TYPE, 1);
  parameters()->setValue(ondal::key::AG_OB_POISSON, 300);
  // The answer is No, so the call has to stop before it loads anything, which the two checks below
  // confirm.
  expectBox("Warning!", "\n\nContinue anyway ?", wxID_NO);
  EXPECT_FALSE(p->newSequence());
  // The largest int is the progress reported while no upper limit is loaded; a loaded one gives a
  // smaller number.
  EXPECT_EQ(sim().getUpperLimitProgress(), 2147483647);  // no upper limit was loaded
  EXPECT_EQ(p->run(1), 2);                               // no sequence is open
  dialogs().verify();
  expectBox("Warning!", "\n\nContinue anyway ?", wxID_YES);
  // The same call with the answer Yes goes through without any other preparation, so a refusal
  // leaves the project ready for another try.
  EXPECT_TRUE(p->newSequence());
  EXPECT_LT(sim().getUpperLimitProgress(), 2147483647);
}

TEST_F(ProjectRunTest, ABatchFileRunsOnTheProjectsSimulator) {
  auto p = created();
  const fs::path good = _folder / "good.txt";
  writeFile(good,
            "[GLOBAL]\nSTATS_IT = 5\n\n[NEW_SEQ]\nDOMAIN_NX = 40\nDOMAIN_NY = 30\n"
            "DOMAIN_DX = 10\nDOMAIN_DY = 10\nCHNL_WIDTH = 30\nCHNL_WAVELENGTH = 375\n"
            "LAUNCH_IT = 5\n");
  // The batch brings its own grid of 40 by 30 nodes and launches 5 iterations, which the counter
  // of the project's simulator then shows.
  EXPECT_TRUE(p->runBatchFile(good.string()));
  EXPECT_EQ(sim().getIteration(), 5);
  expectBox("Error!", "Error: Cannot load the batch file!");
  EXPECT_FALSE(p->runBatchFile((_folder / "missing.txt").string()));
  dialogs().verify();
  const fs::path bad = _folder / "bad.txt";
  // The same layout, but with 10 nodes along one axis and the other settings left out. It gets the
  // same box as a file that does not exist.
  writeFile(bad, "[GLOBAL]\nSTATS_IT = 5\n\n[NEW_SEQ]\nDOMAIN_NX = 10\nLAUNCH_IT = 5\n");
  ASSERT_TRUE(p->resetSimulator());
  // Refused before anything runs.
  expectBox("Error!", "Error: Cannot load the batch file!");
  EXPECT_FALSE(p->runBatchFile(bad.string()));
}

}  // namespace
