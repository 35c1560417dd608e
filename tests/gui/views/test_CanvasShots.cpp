// Screenshots and video frames of the canvas on a small block whose cells the test colours:
// the file names the grab proposes, the TIFF images against the frame drawn, the numbered
// frames of two windows, a hidden canvas, and saves that fail without harm.
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "CanvasTestSupport.h"
#include "GuiHarness.h"
#include "gui/frame/MainFrame.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/network/Network.h"
#include "kernel/simulator/Simulator.h"
#include "support/NetworkDriver.h"

namespace fs = std::filesystem;

namespace {

using ondal::test::CanvasTest;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::pumpUntil;

const std::uint8_t kFamilies[6] = {QX_FACIES_CL, QX_FACIES_PB,  QX_FACIES_SP,
                                   QX_FACIES_LV, QX_FACIES_CSI, QX_FACIES_CCH};

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class CanvasShotsTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    testing_support::DriverSetup setup;
    setup.nx = 6;
    setup.ny = 4;
    startDriver(setup);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 6; ++i)
        _driver->domain.at(i, j).deposit(1.0, Facies(kFamilies[i]), 0, _driver->massBalance);
    openFrame();
    _folder = fs::path(ONDAL_TEST_WORK_DIR) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(_folder);
    fs::create_directories(_folder);
  }
  void TearDown() override {
    if (!_oldFolder.empty()) wxSetWorkingDirectory(_oldFolder);
    CanvasTest::TearDown();
    std::error_code ignored;
    fs::permissions(_folder / "locked", fs::perms::owner_all, ignored);
  }
  // The canvas of window k with the scale bars out of the picture.
  InterfaceCanvas& shownCanvas(std::size_t k = 0) {
    InterfaceCanvas& c = canvas(k);
    c._hScaleX = c._hScaleY = c._vScaleX = c._vScaleY = -1000;
    c.rebuildDisplayLists();
    return c;
  }
  void resize(InterfaceCanvas& c, int width, int height) {
    auto* window = dynamic_cast<GraphicWindow*>(c.GetParent());
    ASSERT_NE(window, nullptr);
    window->SetClientSize(window->GetClientSize() - c.GetClientSize() + wxSize(width, height));
    ASSERT_TRUE(pumpUntil([&] { return c._width == width && c._height == height; }));
    c.rebuildDisplayLists();
  }
  // The image pixel of the centre of cell (i, j) in the aerial view.
  static wxPoint cellPixel(const InterfaceCanvas& c, int i, int j) {
    double sx = 0;
    double sy = 0;
    c.getPixelSize(sx, sy);
    const int px = c._viewportX + static_cast<int>((i * 10.0 - c._xMin._value) / sx);
    const int py = c._viewportY + static_cast<int>((j * 10.0 - c._yMin._value) / sy);
    return wxPoint(px, c._height - 1 - py);
  }
  // The TIFF at path is the canvas's size and shows each column's family at the centres of
  // the two lower rows, clear of the banner.
  void expectTheBlock(InterfaceCanvas& c, const fs::path& path) {
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path.string(), wxBITMAP_TYPE_TIF)) << path;
    ASSERT_EQ(image.GetWidth(), c._width);
    ASSERT_EQ(image.GetHeight(), c._height);
    for (int i = 0; i < 6; ++i) {
      for (int j : {0, 1}) {
        const wxPoint p = cellPixel(c, i, j);
        const ColorRGB expected = c._colorMap->getFamilyColor(kFamilies[i]);
        EXPECT_NEAR(image.GetRed(p.x, p.y), expected.red() * 255, 2) << i << "," << j;
        EXPECT_NEAR(image.GetGreen(p.x, p.y), expected.green() * 255, 2) << i << "," << j;
        EXPECT_NEAR(image.GetBlue(p.x, p.y), expected.blue() * 255, 2) << i << "," << j;
      }
    }
  }
  void workIn(const fs::path& folder) {
    _oldFolder = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(folder.string()));
  }

  fs::path _folder;
  wxString _oldFolder;
};

TEST_F(CanvasShotsTest, GrabProposesNumberedNamesAndSavesTheView) {
  InterfaceCanvas& c = shownCanvas();
  resize(c, 200, 150);
  InterfaceCanvas::grabCounter = 0;
  wxString proposed;
  wxString wildcard;
  const auto answer = [&proposed, &wildcard](ondal::test::DialogAnswer then) {
    return [&proposed, &wildcard, then](wxDialog& dialog) {
      auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
      proposed = chooser.GetFilename();
      wildcard = chooser.GetWildcard();
      return then(dialog);
    };
  };
  // The first through the window's "Snap." tool, cancelled.
  dialogs().expect(
      {DialogKind::File, "Grab graphic window", "", answer(ondal::test::answerWith(wxID_CANCEL))});
  auto* window = dynamic_cast<GraphicWindow*>(c.GetParent());
  ASSERT_NE(window, nullptr);
  wxCommandEvent snap(wxEVT_TOOL, ID_TOOL_SNAPSHOT);
  snap.SetEventObject(window->_toolbar);
  window->ProcessWindowEvent(snap);
  EXPECT_EQ(proposed, "image001.tif");
  EXPECT_EQ(wildcard, "*.tif");
  EXPECT_TRUE(namesIn(_folder).empty());

  const fs::path shot = _folder / "mine.tif";
  dialogs().expect({DialogKind::File, "Grab graphic window", "",
                    answer(ondal::test::answerWithFile(shot.string()))});
  c.grab();
  dialogs().verify();
  EXPECT_EQ(proposed, "image002.tif") << "the cancelled grab counted";
  expectTheBlock(c, shot);
  EXPECT_EQ(namesIn(_folder), (std::set<std::string>{"mine.tif"}));
  // The new file has the permissions of any file the user writes.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(static_cast<unsigned>(fs::status(shot).permissions() & fs::perms::all),
            static_cast<unsigned>(0666 & ~mask));

  // A width that is not a multiple of 4: each row starts at its first pixel. The older
  // image is replaced.
  resize(c, 203, 150);
  ASSERT_TRUE(c.render());
  ASSERT_TRUE(c.saveScreenshot(shot.string()));
  expectTheBlock(c, shot);
  resize(c, 201, 150);
  ASSERT_TRUE(c.render());
  ASSERT_TRUE(c.saveScreenshot(shot.string()));
  expectTheBlock(c, shot);
  EXPECT_EQ(namesIn(_folder), (std::set<std::string>{"mine.tif"}));
}

TEST_F(CanvasShotsTest, VideoFramesOfTwoWindowsAndAHiddenOne) {
  for (int k = 0; k < 3; ++k) _frame->getGraphicWindows().newWindow();
  InterfaceCanvas& first = shownCanvas(0);
  InterfaceCanvas& second = shownCanvas(1);
  InterfaceCanvas& third = shownCanvas(2);
  EXPECT_EQ(second._number, "02");
  workIn(_folder);

  first._videoMode = true;
  first.redraw();
  first.redraw();
  EXPECT_EQ(namesIn(_folder), (std::set<std::string>{"shot_01_001.tif", "shot_01_002.tif"}));
  expectTheBlock(first, _folder / "shot_01_002.tif");
  first._videoMode = false;
  first.redraw();
  first._videoMode = true;
  first.redraw();
  EXPECT_TRUE(fs::exists(_folder / "shot_01_003.tif")) << "the numbers go on";
  EXPECT_EQ(namesIn(_folder).size(), 3u);

  second._videoMode = true;
  second.redraw();
  EXPECT_TRUE(fs::exists(_folder / "shot_02_001.tif")) << "a sequence of its own";

  // A hidden window draws nothing and writes no frame.
  third._videoMode = true;
  third.GetParent()->Hide();
  ASSERT_TRUE(pumpUntil([&third] { return !third.IsShownOnScreen(); }));
  first._videoMode = second._videoMode = false;
  const std::set<std::string> before = namesIn(_folder);
  third.redraw();
  EXPECT_EQ(third._frameCount, 0);
  EXPECT_EQ(namesIn(_folder), before);
}

// A save that cannot be made is reported and leaves every file as it was, and nothing
// beside it.
TEST_F(CanvasShotsTest, AFailedSaveLeavesTheFilesWhole) {
  InterfaceCanvas& c = shownCanvas();
  ASSERT_TRUE(c.render());

  const fs::path missing = _folder / "missing" / "shot.tif";
  dialogs().expect(
      {DialogKind::Message, "Warning!", missing.string(), ondal::test::answerWith(wxID_OK)});
  {
    ondal::test::StdoutCapture capture;
    EXPECT_FALSE(c.saveScreenshot(missing.string(), true));
    const std::string out = capture.text();
    EXPECT_NE(out.find("##  ERROR  ## : Cannot save the image file " + missing.string()),
              std::string::npos)
        << out;
  }
  dialogs().verify();
  EXPECT_FALSE(fs::exists(_folder / "missing"));

  // A folder of the chosen name stays, with what it holds.
  const fs::path taken = _folder / "taken.tif";
  fs::create_directories(taken);
  std::ofstream(taken / "inside.txt") << "kept";
  EXPECT_FALSE(c.saveScreenshot(taken.string()));
  EXPECT_EQ(contentOf(taken / "inside.txt"), "kept");
  EXPECT_EQ(namesIn(_folder), (std::set<std::string>{"taken.tif"}));
}

// A folder that cannot be written keeps its file whole (not checkable as the superuser, who
// writes anywhere).
TEST_F(CanvasShotsTest, AReadOnlyFolderKeepsItsFile) {
  InterfaceCanvas& c = shownCanvas();
  ASSERT_TRUE(c.render());
  const fs::path locked = _folder / "locked";
  fs::create_directories(locked);
  std::ofstream(locked / "keep.tif") << "old picture";
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  if (access(locked.c_str(), W_OK) == 0) {
    fs::permissions(locked, fs::perms::owner_all);
    GTEST_SKIP() << "the folder stays writable for this user";
  }
  dialogs().expect({DialogKind::Message, "Warning!", "keep.tif", ondal::test::answerWith(wxID_OK)});
  EXPECT_FALSE(c.saveScreenshot((locked / "keep.tif").string(), true));
  dialogs().verify();
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(contentOf(locked / "keep.tif"), "old picture");
  EXPECT_EQ(namesIn(locked), (std::set<std::string>{"keep.tif"}));
}

}  // namespace
