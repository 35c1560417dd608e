// The graphic settings file "graphics.txt": the windows of a project written with their
// frames and display states, and reopened from it, also from files that are old, edited
// by hand, cut short, made for another grid or that cannot be written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "gui/frame/MainFrame.h"
#include "gui/project/SettingsTextReader.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "kernel/network/Network.h"
#include "kernel/simulator/Simulator.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"

namespace {

namespace fs = std::filesystem;
using ondal::test::GuiTest;
using ondal::test::pumpUntil;

// Lines that one window takes in the file. The window count stands alone on the first line, so a
// file of three windows has 1 + 3 * 52 = 157 lines.
constexpr std::size_t kBlock = 52;

// A file that cannot be opened gives an empty list. Only the '\n' is removed, so a carriage return
// before it would stay at the end of the line.
std::vector<std::string> readLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Replaces the whole file. Binary mode writes the line end just as it is passed, which lets a test
// produce "\r\n" on any platform.
void writeLines(const fs::path& path, const std::vector<std::string>& lines,
                const char* end = "\n") {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << end;
}

// Line n (1-based) of block b (0-based).
std::size_t at(std::size_t b, std::size_t n) {
  return 1 + b * kBlock + n - 1;
}

// Runs each test with a main window, a simulator and a scratch folder of its own. The networks
// belong to the fixture, while the graphic windows belong to the main window's registry, so the
// windows have to go before the networks they draw.
class GraphicSettingsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The test's name keeps the folders of different tests apart; the folder is emptied first
    // because an interrupted run may have left files in it.
    _folder = fs::path(ONDAL_TEST_WORK_DIR) / (std::string("settings_") + info->name());
    fs::remove_all(_folder);
    fs::create_directories(_folder);
    _simulator = std::make_unique<Simulator>();
    _frame = new MainFrame(_simulator.get(), "Ondal");
    _frame->Show();
    wxTheApp->SetTopWindow(_frame);
    _simulator->getTracer()->setMessageCallback(&testing_support::captureMessage);
    // The line about saving is a debug message, so the tests that compare the captured texts need
    // this level.
    _simulator->getTracer()->setLevel(QX_LEVEL_DEBUG);
  }
  void TearDown() override {
    // The registry is reached through the frame and its canvases point into the networks, so it is
    // reset first. Destroying a top-level window is deferred by wxWidgets, hence the drivers and
    // the simulator are released only after the base class has finished.
    registry().reset();
    _frame->Destroy();
    GuiTest::TearDown();
    _drivers.clear();
    _simulator.reset();
    fs::remove_all(_folder);
  }
  // A network on a block of nx by ny columns of 100 m.
  Network* network(int nx, int ny) {
    // The driver is kept in _drivers until TearDown. The vector holds pointers, so a network
    // returned earlier stays valid when a second one is added.
    testing_support::DriverSetup setup;
    setup.nx = nx;
    setup.ny = ny;
    setup.cell = 100;
    _drivers.push_back(std::make_unique<testing_support::NetworkDriver>(setup));
    return &_drivers.back()->network;
  }
  GraphicWindowRegistry& registry() { return _frame->getGraphicWindows(); }
  GraphicWindow& window(std::size_t k) { return *registry().windows().at(k); }
  InterfaceCanvas& canvas(std::size_t k) { return *window(k)._canvas; }
  // Windows on the network, the first k shown with their lists built.
  void open(Network* net, std::size_t count) {
    // Setting the network can already open the first window, so the loop below adds only those
    // still lacking. A failed assertion in here ends this helper, not the test that called it.
    registry().setNetwork(net);
    while (registry().windows().size() < count) registry().newWindow();
    for (GraphicWindow* w : registry().windows()) {
      InterfaceCanvas* c = w->_canvas;
      ASSERT_TRUE(pumpUntil([c] { return c->IsShownOnScreen() && c->_listsBuilt; }));
    }
  }
  fs::path file() const { return _folder / "graphics.txt"; }
  bool save() { return registry().save(wxString(_folder.string())); }
  bool load(Network* net) { return registry().load(net, wxString(_folder.string())); }

  fs::path _folder;
  std::unique_ptr<Simulator> _simulator;
  // Owns the networks handed out by network(); a test with two grids has two entries.
  std::vector<std::unique_ptr<testing_support::NetworkDriver>> _drivers;
  MainFrame* _frame = nullptr;
};

TEST_F(GraphicSettingsTest, ThreeWindowsWrittenAndReopenedInOrder) {
  Network* net = network(12, 8);
  open(net, 3);
  InterfaceCanvas& a = canvas(0);
  a.setViewType(1);
  // The slider value counts columns from 0 and the section number from 1, so column 2 is section
  // 3. The two are separate fields and have to be set together.
  a._xSection._value = 2;
  a._xSectionNumber = 3;
  a._display.showEquilibriumProfile = true;
  // More digits than the file keeps: it is written with six significant ones, as 1.23457, and
  // comes back as that number.
  a._zSlice = 1.23456789;
  window(0).SetSize(20, 30, 500, 400);
  InterfaceCanvas& b = canvas(1);
  b.setViewType(3);
  b._display.showCube = true;
  // Only the default is changed. The current distance stays 4, so the file shows both, and the 7
  // can reach the current value only through the view reset on loading.
  b._distance._default = 7;
  b._topographyCoding = true;
  window(1).SetSize(60, 70, 520, 410);
  InterfaceCanvas& c = canvas(2);
  c.setViewType(2);
  c._ySection._value = 5;
  c._ySectionNumber = 6;
  c._display.showSectionCursors = true;
  c._arrowsMoveX = false;
  c._display.showRealChannel = false;
  window(2).SetSize(100, 110, 540, 420);
  // A window manager may apply moves and sizes later than the calls. Saving before that could
  // write the old frames.
  ASSERT_TRUE(pumpUntil([this] { return window(2).GetPosition() == wxPoint(100, 110); }));

  testing_support::clearCapturedMessages();
  ASSERT_TRUE(save());
  EXPECT_EQ(testing_support::capturedTexts(),
            std::vector<std::string>{"    Debug     : Save graphics.txt\n"});
  // Saving goes through this temporary name, and nothing may be left under it after a success.
  EXPECT_FALSE(fs::exists(_folder / "graphics.txt.tmp"));
  const std::vector<std::string> lines = readLines(file());
  ASSERT_EQ(lines.size(), 1 + 3 * kBlock);
  EXPECT_EQ(lines[0], "3");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 5),
            (std::vector<std::string>{"20", "30", "500", "400"}));
  EXPECT_EQ(lines[at(0, 7)], "1");   // the equilibrium profile
  EXPECT_EQ(lines[at(0, 22)], "1");  // X section
  // The columns are 100 m wide with their centres at 0 to 1100, so the 12 of them reach from -50
  // to 1150, half a cell beyond the outer centres.
  EXPECT_EQ(lines[at(0, 23)], "-50 -50 100 -50 1150 0");
  EXPECT_EQ(lines[at(0, 29)], "3");
  // The second number is the current column, 2, set above; the fifth is the last column, 11 of 0
  // to 11.
  EXPECT_EQ(lines[at(0, 32)], "0 2 1 0 11 0");
  EXPECT_EQ(lines[at(0, 34)], "1.23457");
  EXPECT_EQ(lines[at(1, 11)], "1");  // 3D
  EXPECT_EQ(lines[at(1, 22)], "0");
  EXPECT_EQ(lines[at(1, 40)], "1");
  // The default comes first and the current value second: 7 was set above, 4 is what the canvas
  // still uses.
  EXPECT_EQ(lines[at(1, 46)], "7 4 0.1 0.1 20 0");
  EXPECT_EQ(lines[at(1, 51)], "1");
  EXPECT_EQ(lines[at(2, 6)], "0");   // no real channel
  EXPECT_EQ(lines[at(2, 15)], "0");  // the arrows move Y
  EXPECT_EQ(lines[at(2, 30)], "6");
  EXPECT_EQ(lines[at(2, 39)], "1");
  EXPECT_EQ(lines[at(2, 48)], "0 0 5 0 360 360");

  // With the old windows gone, whatever is checked below must come from the file.
  registry().closeAll();
  ASSERT_TRUE(load(net));
  ASSERT_EQ(registry().windows().size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(window(k).GetTitle(), wxString::Format("Graphic Window #%02d", int(k) + 1));
    ASSERT_NE(window(k)._canvas, nullptr);
  }
  EXPECT_EQ(canvas(0)._view, 1);
  EXPECT_FALSE(canvas(0)._view3D);
  EXPECT_EQ(canvas(0)._xSectionNumber, 3);
  EXPECT_EQ(canvas(0)._xSection._value, 2);
  EXPECT_TRUE(canvas(0)._display.showEquilibriumProfile);
  EXPECT_EQ(canvas(0)._zSlice, 1.23457);
  EXPECT_TRUE(canvas(1)._view3D);
  EXPECT_TRUE(canvas(1)._display.showCube);
  EXPECT_TRUE(canvas(1)._topographyCoding);
  EXPECT_EQ(canvas(1)._distance._value, 7);  // the view reset takes the default read
  // The toolbar has its own button states, so a restored canvas does not prove that the buttons
  // were brought in line with it.
  EXPECT_TRUE(window(1)._toolbar->GetToolState(ID_TOOL_3D));
  EXPECT_EQ(canvas(2)._view, 2);
  EXPECT_EQ(canvas(2)._ySectionNumber, 6);
  EXPECT_TRUE(canvas(2)._display.showSectionCursors);
  EXPECT_FALSE(canvas(2)._arrowsMoveX);
  EXPECT_FALSE(canvas(2)._display.showRealChannel);
  EXPECT_FALSE(window(2)._toolbar->GetToolState(ID_TOOL_REAL_CHANNEL));
  const wxRect frames[3] = {{20, 30, 500, 400}, {60, 70, 520, 410}, {100, 110, 540, 420}};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(window(k).GetRect(), frames[k]) << k;
  }
}

TEST_F(GraphicSettingsTest, CountOfWindows) {
  Network* net = network(12, 8);
  open(net, 1);
  // The count alone would not show a window that was closed and replaced by another, so the
  // pointer is compared as well.
  GraphicWindow* before = &window(0);
  // Missing, unreadable or out of bounds: the windows stay as they are.
  EXPECT_FALSE(load(net));
  EXPECT_FALSE(registry().load(nullptr, wxString(_folder.string())));
  // One above the accepted range, one below it, a word, an empty line, and a number that overflows
  // an int.
  for (const char* count : {"65", "-1", "many", "", "99999999999"}) {
    writeLines(file(), {count});
    EXPECT_FALSE(load(net)) << count;
    ASSERT_EQ(registry().windows().size(), 1u) << count;
    EXPECT_EQ(&window(0), before) << count;
  }
  // None: one window with the default views; two without their blocks: two such windows.
  for (const auto& [text, windows] : {std::pair{"0", 1u}, std::pair{"2", 2u}}) {
    // Puts the window in 3D beforehand, so that a view left over from it would fail the checks for
    // the default view.
    canvas(0).setViewType(3);
    writeLines(file(), {text});
    EXPECT_TRUE(load(net)) << text;
    ASSERT_EQ(registry().windows().size(), windows) << text;
    for (GraphicWindow* w : registry().windows()) {
      ASSERT_NE(w->_canvas, nullptr);
      EXPECT_FALSE(w->_canvas->_view3D);
      EXPECT_EQ(w->_canvas->_view, 0);
      // The default section is the middle one: 12 columns / 2 = 6.
      EXPECT_EQ(w->_canvas->_xSectionNumber, 6);
    }
  }

  // Saving with no network leaves the file as it was.
  writeLines(file(), {"older"});
  registry().setNetwork(nullptr);
  // Having nothing to save counts as success, so the result alone does not tell that a file was
  // written.
  EXPECT_TRUE(save());
  EXPECT_EQ(readLines(file()), std::vector<std::string>{"older"});
}

TEST_F(GraphicSettingsTest, OldAndEditedBlocks) {
  Network* net = network(12, 8);
  open(net, 1);
  // These settings differ from those of a new canvas, so each value found after loading shows
  // whether it was read or left at its default.
  canvas(0).setViewType(3);
  canvas(0)._display.showDiscretizedChannel = true;
  canvas(0)._topographyCoding = true;
  canvas(0)._display.showCube = true;
  canvas(0)._distance._default = 7;
  ASSERT_TRUE(save());
  const std::vector<std::string> saved = readLines(file());
  ASSERT_EQ(saved.size(), 1 + kBlock);

  // Without line 40 (older files): the coding stays as the new canvas has it, the lines
  // after it are read in their places; with CRLF line ends.
  std::vector<std::string> old = saved;
  old.erase(old.begin() + static_cast<long>(at(0, 40)));
  writeLines(file(), old, "\r\n");
  ASSERT_TRUE(load(net));
  EXPECT_FALSE(canvas(0)._topographyCoding);
  EXPECT_TRUE(canvas(0)._display.showCube);
  EXPECT_EQ(canvas(0)._distance._value, 7);
  EXPECT_TRUE(canvas(0)._view3D);

  // A flag of 2 is false; a 3D block is 3D whatever its view type; numbers that are not
  // finite are missing.
  std::vector<std::string> edited = saved;
  edited[at(0, 5)] = "2";
  edited[at(0, 22)] = "2";
  // The default and the current distance are both unusable here, so the new canvas keeps its own 4
  // instead of the saved 7.
  edited[at(0, 46)] = "nan inf 0.1 0.1 20 0";
  writeLines(file(), edited);
  ASSERT_TRUE(load(net));
  EXPECT_FALSE(canvas(0)._display.showDiscretizedChannel);
  EXPECT_TRUE(canvas(0)._view3D);
  EXPECT_EQ(canvas(0)._view, 0);
  EXPECT_EQ(canvas(0)._distance._value, 4);
}

TEST_F(GraphicSettingsTest, DamagedFilesOpenWhatTheyCan) {
  Network* net = network(12, 8);
  open(net, 2);
  canvas(1).setViewType(2);
  ASSERT_TRUE(save());
  const std::vector<std::string> saved = readLines(file());
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::size_t windows;
  };
  std::vector<Case> cases;
  // The count line survives each cut, so two windows are always due. A cut at 53 = 1 + 52 keeps
  // the first block whole and leaves nothing of the second; 20 ends inside the first block, 100
  // inside the second.
  for (std::size_t cut : {2u, 20u, 30u, 41u, 53u, 60u, 100u}) {
    cases.push_back({"cut", std::vector<std::string>(saved.begin(), saved.begin() + long(cut)), 2});
  }
  std::vector<std::string> words(saved.size(), "word");
  words[0] = "2";
  cases.push_back({"words", words, 2});
  std::vector<std::string> huge = saved;
  for (std::size_t n : {1u, 2u, 3u, 4u, 16u, 22u, 29u, 30u, 34u})
    huge[at(0, n)] = n % 2 == 0 ? "-99999999" : "2147483647";
  huge[at(0, 23)] = "1e300 -1e300 0 0 0 0";
  huge[at(0, 42)] = "-5 2147483647 0 0 0 0";
  huge[at(0, 43)] = "99999 -99999";
  cases.push_back({"huge", huge, 2});
  for (const Case& c : cases) {
    writeLines(file(), c.lines);
    ASSERT_TRUE(load(net)) << c.what << " " << c.lines.size();
    ASSERT_EQ(registry().windows().size(), c.windows) << c.what;
    for (GraphicWindow* w : registry().windows()) {
      const InterfaceCanvas& v = *w->_canvas;
      EXPECT_GE(v._xSectionNumber, 1) << c.what;
      EXPECT_LE(v._xSectionNumber, 12) << c.what;
      // Whatever number the damaged text leads to, the slider must follow it: section 12 goes with
      // column 11. If they drifted apart, the number and the slider would name different columns.
      EXPECT_EQ(v._xSection._value, v._xSectionNumber - 1) << c.what;
      EXPECT_GE(v._boxIMin._value, 0) << c.what;
      EXPECT_LE(v._boxIMax._value, 11) << c.what;
      EXPECT_GE(v._xMin._value, -50) << c.what;
      EXPECT_LE(v._xMax._value, 1150) << c.what;
      EXPECT_GT(w->GetSize().GetWidth(), 0) << c.what;
      EXPECT_LT(w->GetSize().GetWidth(), 32001) << c.what;
    }
    // What was read is drawn without a failed check.
    for (GraphicWindow* w : registry().windows()) {
      // Bad limits or section numbers might show up only when the display lists are built, so
      // loading alone is not enough.
      InterfaceCanvas* v = w->_canvas;
      ASSERT_TRUE(pumpUntil([v] { return v->IsShownOnScreen() && v->_listsBuilt; })) << c.what;
    }
  }
  // A file far larger than any settings file is not read.
  writeLines(file(), {"1", std::string(2u << 20, '7')});
  EXPECT_FALSE(load(net));
  EXPECT_EQ(registry().windows().size(), 2u);
}

TEST_F(GraphicSettingsTest, FileOfAnotherGrid) {
  Network* big = network(30, 20);
  open(big, 1);
  canvas(0)._xSection._value = 24;
  canvas(0)._xSectionNumber = 25;
  canvas(0)._ySection._value = 17;
  canvas(0)._ySectionNumber = 18;
  canvas(0).setViewType(3);
  canvas(0)._display.showSectionCursors = true;
  // Column 20 exists among the 30 columns of this grid but not among the 10 of the next.
  canvas(0)._boxIMin._default = 20;
  ASSERT_TRUE(save());
  // Detaches the large network and drops its windows, so that loading starts without any canvas of
  // the old size.
  registry().setNetwork(nullptr);
  registry().reset();

  Network* small = network(10, 7);
  ASSERT_TRUE(load(small));
  InterfaceCanvas& c = canvas(0);
  // Section 25 is brought down to the last of 10 columns, and its slider to 9. In the same way Y
  // section 18 becomes 7, with its slider at 6.
  EXPECT_EQ(c._xSectionNumber, 10);
  EXPECT_EQ(c._xSection._value, 9);
  EXPECT_EQ(c._ySectionNumber, 7);
  EXPECT_EQ(c._ySection._value, 6);
  // The saved lower limit of 20 is cut to column 9, where the upper limit ends too: the box
  // shrinks to one column and does not turn inside out.
  EXPECT_EQ(c._boxIMin._value, 9);
  EXPECT_EQ(c._boxIMax._value, 9);
  EXPECT_EQ(c._boxIMax._upper_boundary, 9);
  // The last column's centre is at 900, and half a cell of 50 is added.
  EXPECT_DOUBLE_EQ(c._xMax._value, 950);
  EXPECT_TRUE(c._view3D);
  ASSERT_TRUE(pumpUntil([&c] { return c.IsShownOnScreen() && c._listsBuilt; }));
  c.setViewType(1);  // the section at the last column, drawn
  c.setViewType(2);
}

TEST_F(GraphicSettingsTest, FailedWriteKeepsTheOlderFile) {
  Network* net = network(12, 8);
  open(net, 1);
  writeLines(file(), {"older"});
  // The temporary file cannot be made: a folder holds its name.
  fs::create_directories(_folder / "graphics.txt.tmp");
  // A folder with something in it cannot be removed by a plain remove, so the name stays taken
  // even if saving tries to clear it first.
  writeLines(_folder / "graphics.txt.tmp" / "keep", {"x"});
  testing_support::clearCapturedMessages();
  EXPECT_FALSE(save());
  const std::string path = (_folder / "graphics.txt").string();
  // The debug line comes before the attempt to write, so it appears on failure too and is no proof
  // of a saved file.
  EXPECT_EQ(testing_support::capturedTexts(),
            (std::vector<std::string>{
                "    Debug     : Save graphics.txt\n",
                "##  ERROR  ## : Cannot write graphical properties file " + path + "\n"}));
  EXPECT_EQ(readLines(file()), std::vector<std::string>{"older"});
}

TEST(SettingsTextReader, WordsLinesAndNumbers) {
  // The literal is split after the byte order mark because a hex escape takes in all hex digits
  // that follow, and "\xBF12" would be read as one escape. The text mixes "\r\n", a lone '\r' and
  // '\n' as line ends.
  SettingsTextReader in(
      "\xEF\xBB\xBF"
      "12 \r\n-3\rword\n 4 5\n\nx 1.5e3\t\n7");
  int v = 0;
  EXPECT_TRUE(in.readInt(v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(in.readInt(v));
  EXPECT_EQ(v, -3);
  // Reading -3 has also consumed the lone carriage return behind it; otherwise this line would
  // come back empty.
  EXPECT_EQ(in.readLine(), "word");
  EXPECT_EQ(in.readLine(), " 4 5");
  EXPECT_EQ(in.readLine(), "");
  // A word that is no number is passed over and the target keeps its old value, so the next read
  // finds 1.5e3 on the same line.
  EXPECT_FALSE(in.readInt(v));  // "x"
  EXPECT_EQ(v, -3);
  double r = 0;
  EXPECT_TRUE(in.readReal(r));
  EXPECT_EQ(r, 1500);
  EXPECT_FALSE(in.atEnd());
  // The 7 is consumed although it counts as false, which is why the end is reached right after it.
  EXPECT_FALSE(in.readFlag());  // 7
  EXPECT_TRUE(in.atEnd());
  EXPECT_FALSE(in.readInt(v));
  EXPECT_EQ(in.readLine(), "");
  // The 9 set before each call shows that a refused word leaves the target alone. 1e400 is well
  // formed but beyond the range of a double.
  for (const char* word : {"", "nan", "inf", "-inf", "abc", "1e400"}) {
    r = 9;
    EXPECT_FALSE(SettingsTextReader::parseReal(word, r)) << word;
    EXPECT_EQ(r, 9) << word;
  }
  // The two long numbers lie just outside an int, by one at either end.
  for (const char* word : {"", "2147483648", "-2147483649", "z1"}) {
    v = 9;
    EXPECT_FALSE(SettingsTextReader::parseInt(word, v)) << word;
    EXPECT_EQ(v, 9) << word;
  }
  // Spaces, tabs and the carriage return all separate words, and a run of them yields no empty
  // word.
  EXPECT_EQ(SettingsTextReader::split(" a\tb  c\r"), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
