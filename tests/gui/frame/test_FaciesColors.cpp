// The display's facies colours: the colour map dialog, the main window's Change, Restore,
// Load and Save colour commands, the custom colours of the colour chooser, and what the
// graphic windows show of them.
#include <GL/gl.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ColourTestSupport.h"
#include "GuiHarness.h"
#include "gui/frame/MainFrame.h"
#include "gui/pages/ObjectColorInput.h"
#include "gui/views/FaciesColorMapDialog.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "kernel/block/Domain.h"
#include "kernel/simulator/Simulator.h"
#include "support/NetworkDriver.h"
#include "support/TestSupport.h"

namespace {

using colour_test::chooseColour;
using colour_test::kChooserTitle;
using ondal::test::answerInside;
using ondal::test::answerWith;
using ondal::test::answerWithFile;
using ondal::test::childrenOf;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::GuiTest;
using ondal::test::pump;
using ondal::test::pumpUntil;

namespace fs = std::filesystem;

const std::string kData = ONDAL_TEST_DATA_DIR;

// Binary mode keeps line ends as they are in the file, so two results compare byte for byte. A
// file that cannot be opened gives an empty string and no failure, so a test that needs the file
// to exist has to check for text itself.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every colour of the two maps is the same, to the last bit.
void expectSameColours(const FaciesColorMap& a, const FaciesColorMap& b, const char* what) {
  // The two size checks come first because the loops index both maps by the size of the first. A
  // failed ASSERT leaves this helper but not the test that called it.
  ASSERT_EQ(a.getNbFacies(), b.getNbFacies()) << what;
  ASSERT_EQ(a.getNbGrainClasses(), b.getNbGrainClasses()) << what;
  for (QX_int i = 0; i < a.getNbFacies(); ++i)
    EXPECT_EQ(a.getFaciesColor(i), b.getFaciesColor(i)) << what << ": facies " << i;
  for (QX_int g = 0; g < a.getNbGrainClasses(); ++g)
    EXPECT_EQ(a.getGrainColor(g), b.getGrainColor(g)) << what << ": grain class " << g;
}

// The colours are copied into a vector, so a snapshot taken before a command stays as it was when
// the command rewrites the colour data.
std::vector<wxColour> customColours(const wxColourData& data) {
  std::vector<wxColour> colours;
  for (int i = 0; i < wxColourData::NUM_CUSTOM; ++i) colours.push_back(data.GetCustomColour(i));
  return colours;
}

// The buttons of the dialog's bottom row, in order.
std::vector<wxButton*> buttonsOf(wxDialog& dialog) {
  // The tests count three or four buttons here although the rows have buttons of their own.
  // Positions shift with the registry: Reset is at index 1 without Apply and at index 2 with it.
  return childrenOf<wxButton>(dialog);
}

// The event is handled before this returns, and that includes a chooser the handler opens. The
// chooser's answer must therefore be queued before the click. The button does not have to be on
// the visible page.
void click(wxButton& button) {
  wxCommandEvent event(wxEVT_BUTTON, button.GetId());
  event.SetEventObject(&button);
  button.ProcessWindowEvent(event);
}

// A row without a text gives an empty label, so the comparison in the test fails instead of
// front() being called on an empty vector.
wxString labelOf(ObjectColorInput& row) {
  const std::vector<wxStaticText*> labels = childrenOf<wxStaticText>(row);
  return labels.empty() ? wxString() : labels.front()->GetLabel();
}

// A key pressed in the dialog on screen, as the user types it.
void press(wxDialog& dialog, int key) {
  // The simulated key goes to whichever window holds the keyboard focus, so the dialog is raised
  // and focused first and the events are given 50 ms to take effect. The key's own handling comes
  // later still, which is why callers wait with pumpUntil() for its result.
  dialog.Raise();
  dialog.SetFocus();
  pump(50);
  wxUIActionSimulator().Char(key);
}

// Runs a real main window on a simulator of its own. The frame and the graphic windows work on raw
// pointers to objects that this fixture owns, so the fixture decides when those objects go.
class FaciesColorsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    _simulator = std::make_unique<Simulator>();
    _frame = new MainFrame(_simulator.get(), "Ondal");
    _frame->Show();
    wxTheApp->SetTopWindow(_frame);
  }
  // The order matters: the graphic windows go first, then the frame, and the network and simulator
  // they were given are freed last. wxWidgets may delete a destroyed top-level window later than
  // the Destroy() call, so the simulator is not released right after it.
  void TearDown() override {
    _frame->getGraphicWindows().reset();
    _frame->Destroy();
    GuiTest::TearDown();
    _driver.reset();
    _simulator.reset();
  }
  // This is a reference to the main window's own map: setting a colour through it changes the live
  // map at once, but the windows go on drawing their old lists until a refresh.
  FaciesColorMap& colours() { return _frame->getColorMap(); }
  // Handled synchronously: the call returns when the command is done, after the modal dialogs it
  // opened have ended. Their answers must be queued with expect() beforehand.
  void command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(_frame);
    _frame->ProcessWindowEvent(event);
  }
  // A graphic window on a block of 4 by 3 columns topped with point bar, its lists built.
  InterfaceCanvas& pointBarView() {
    testing_support::DriverSetup setup;
    setup.nx = 4;
    setup.ny = 3;
    setup.cell = 10;
    _driver = std::make_unique<testing_support::NetworkDriver>(setup);
    // One layer of point bar on each of the 12 columns gives the view a single facies on top, so
    // the pixel in its middle shows that facies's colour.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 4; ++i)
        _driver->domain.at(i, j).deposit(1.0, Facies(QX_FACIES_PB, 3), 0, _driver->massBalance);
    GraphicWindowRegistry& windows = _frame->getGraphicWindows();
    windows.setNetwork(&_driver->network);
    InterfaceCanvas* c = windows.windows().at(0)->_canvas;
    EXPECT_NE(c, nullptr);
    // The window appears and builds its lists while events are pumped, so both conditions are
    // awaited, for at most 10 seconds. Reading a pixel earlier would show a view without the
    // block.
    EXPECT_TRUE(pumpUntil([c] { return c->IsShownOnScreen() && c->_listsBuilt; }, 10000));
    return *c;
  }
  // The colour in the middle of the view, drawn from the canvas's lists as they stand: what
  // the window shows until its lists are rebuilt.
  static wxColour shown(InterfaceCanvas& c) {
    // OpenGL calls act on the current context, so this canvas's context is selected before
    // drawing. The later glFinish() waits until the drawing is complete before the pixels are
    // read.
    EXPECT_TRUE(c.SetCurrent(*c._context));
    c.render2D();
    glFinish();
    const wxImage image = ondal::test::readBackBuffer(c);
    const int x = c._viewportX + c._viewportWidth / 2;
    // The viewport is measured from the bottom and the image from the top, so the row is turned
    // over. With a height of 300 and a viewport from 0 to 300, the middle is row 300 - 1 - 150 =
    // 149.
    const int y = c._height - 1 - (c._viewportY + c._viewportHeight / 2);
    // A middle that falls outside the image gives an invalid colour instead of a read past the
    // pixels.
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return wxColour();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  }
  // Two steps of tolerance per channel absorb the rounding between real components and the bytes
  // of the frame buffer: 20 and 22 match, 20 and 23 do not.
  static bool near(const wxColour& a, const wxColour& b) {
    return std::abs(a.Red() - b.Red()) <= 2 && std::abs(a.Green() - b.Green()) <= 2 &&
           std::abs(a.Blue() - b.Blue()) <= 2;
  }
  // The entry is found by its abbreviation, so the tests do not depend on its place in the map. If
  // there is none, the failure is recorded and 0 is returned.
  QX_int pointBar() {
    QX_int position = 0;
    EXPECT_TRUE(colours().findFacies("PB", position));
    return position;
  }

  std::unique_ptr<Simulator> _simulator;
  std::unique_ptr<testing_support::NetworkDriver> _driver;
  MainFrame* _frame = nullptr;
};

TEST_F(FaciesColorsTest, ChangeColorsShowsEditsOnApplyAndCancelGivesBackTheColoursHeldBefore) {
  InterfaceCanvas& view = pointBarView();
  const QX_int pb = pointBar();
  // Colours that no byte holds, so that only the copy gives them back.
  colours().getFaciesColor(pb).set(0.8123, 0.9071, 0.1003);
  // 0.3333 times 255 is 84.99, which becomes the byte 84, and 84 / 255 is 0.3294. A colour given
  // back by way of its button would thus fail the exact comparison at the end.
  colours().getGrainColor(4).set(0.3333, 0.2221, 0.7777);
  // The colours were set directly in the map, so the lists must be rebuilt before the view can
  // show them.
  _frame->getGraphicWindows().refresh(false);
  // A copy by value, taken before the command, because the dialog edits the live map itself.
  const FaciesColorMap before = colours();
  const wxColour opening = ObjectColorInput::toColour(before.getFaciesColor(pb));
  ASSERT_TRUE(near(shown(view), opening)) << shown(view).GetAsString().utf8_str();
  const wxColour edited(20, 40, 200);

  // The answer runs while the dialog is modal inside command(). It is queued ahead of the choosers
  // because the dialog opens first and they open from within it.
  dialogs().expect(
      {DialogKind::Other, "Change Colors Dialog", "", answerInside([&](wxDialog& dialog) {
         auto* colourDialog = dynamic_cast<FaciesColorMapDialog*>(&dialog);
         // The dialog has to be ended before leaving, otherwise its modal loop would keep
         // command() from returning.
         if (colourDialog == nullptr) {
           ADD_FAILURE() << "not the colour map dialog";
           dialog.EndModal(wxID_CANCEL);
           return;
         }
         EXPECT_TRUE(pumpUntil([&dialog] { return dialog.IsShownOnScreen(); }, 10000));
         ObjectColorInput& row = *colourDialog->getFaciesRows().at(static_cast<std::size_t>(pb));
         // The main window describes each entry by its full name.
         EXPECT_EQ(labelOf(row), "PB (" + before.getFaciesFullName(pb) + ")");
         ASSERT_EQ(buttonsOf(dialog).size(), 4u);

         // The chooser's answer goes straight into the live map, while the view still draws from
         // lists built with the opening colour.
         click(*row.getButton());
         EXPECT_EQ(colours().getFaciesColor(pb), ObjectColorInput::fromColour(edited));
         EXPECT_TRUE(near(shown(view), opening)) << "no redraw before Apply";
         press(dialog, 'a');
         EXPECT_TRUE(pumpUntil([&] { return near(shown(view), edited); }, 5000))
             << "A applies: " << shown(view).GetAsString().utf8_str();

         // Reset gives back the map and the button's colour but leaves the lists alone, so the
         // view keeps the applied 20, 40, 200 although the map holds the opening colour again.
         press(dialog, 'r');
         EXPECT_TRUE(pumpUntil(
             [&] { return colours().getFaciesColor(pb) == before.getFaciesColor(pb); }, 5000))
             << "R resets";
         EXPECT_EQ(row.getButton()->GetBackgroundColour(), opening);
         EXPECT_TRUE(near(shown(view), edited)) << "Reset does not redraw";

         // Edits on both pages, then Escape.
         click(*row.getButton());
         // The grain page is not the selected one. The event goes directly to the button, so no
         // page change is needed.
         click(*colourDialog->getGrainRows().at(4)->getButton());
         EXPECT_EQ(colours().getGrainColor(4), ObjectColorInput::fromColour(edited));
         press(dialog, WXK_ESCAPE);
         if (!pumpUntil([&dialog] { return !dialog.IsModal(); }, 5000)) {
           ADD_FAILURE() << "Escape did not end the dialog";
           dialog.EndModal(wxID_CANCEL);
         }
       })});
  // One chooser for the edit before Apply and two for the edits after Reset, one on each page.
  for (int k = 0; k < 3; ++k)
    dialogs().expect({DialogKind::Other, kChooserTitle, "", chooseColour(edited)});
  // Taken before the command to show that Cancel leaves the chooser's custom colours alone, unlike
  // OK.
  const std::vector<wxColour> custom = customColours(_frame->getColourData());
  command(ID_CHANGE_COLORS);
  // The choosers' answers, then the dialog's.
  ASSERT_EQ(dialogs().results().size(), 4u);
  // Results are listed in the order the dialogs end. The three choosers end inside the colour
  // dialog, so its own result is the last of the four.
  EXPECT_EQ(dialogs().results().back(), wxID_CANCEL);
  expectSameColours(colours(), before, "after Cancel");
  EXPECT_EQ(customColours(_frame->getColourData()), custom);
  EXPECT_TRUE(near(shown(view), opening)) << "the windows redraw when the dialog ends";
}

TEST_F(FaciesColorsTest, OkKeepsTheEditAndOffersTheFirstSixteenFaciesColoursAsCustomColours) {
  // More entries than the chooser has custom colours; one with a component above 1.
  for (int k = 0; colours().getNbFacies() < 18; ++k)
    ASSERT_TRUE(colours().addFacies("X" + std::to_string(k), "Extra " + std::to_string(k),
                                    ColorRGB(1.7, 0.5, -0.3)));
  // A filler colour in all 16 slots makes a slot that OK fails to write stand out in the
  // comparison below.
  for (int i = 0; i < wxColourData::NUM_CUSTOM; ++i)
    _frame->getColourData().SetCustomColour(i, wxColour(1, 2, 3));
  const wxColour edited(10, 20, 30);
  dialogs().expect(
      {DialogKind::Other, "Change Colors Dialog", "", answerInside([&](wxDialog& dialog) {
         auto& colourDialog = dynamic_cast<FaciesColorMapDialog&>(dialog);
         EXPECT_TRUE(pumpUntil([&dialog] { return dialog.IsShownOnScreen(); }, 10000));
         // The row count is checked before a row is taken, and a wrong count ends the dialog so
         // that the command can return.
         if (colourDialog.getFaciesRows().size() != 18u) {
           ADD_FAILURE() << colourDialog.getFaciesRows().size() << " facies rows";
           dialog.EndModal(wxID_CANCEL);
           return;
         }
         click(*colourDialog.getFaciesRows().at(2)->getButton());
         // Enter is pressed with no button chosen by the test; that it ends the dialog with
         // wxID_OK is seen from the results afterwards.
         EXPECT_EQ(buttonsOf(dialog).front()->GetId(), wxID_OK);
         press(dialog, WXK_RETURN);
         if (!pumpUntil([&dialog] { return !dialog.IsModal(); }, 5000)) {
           ADD_FAILURE() << "Enter did not end the dialog";
           dialog.EndModal(wxID_CANCEL);
         }
       })});
  dialogs().expect({DialogKind::Other, kChooserTitle, "", chooseColour(edited)});
  command(ID_CHANGE_COLORS);
  ASSERT_EQ(dialogs().results().size(), 2u);
  EXPECT_EQ(dialogs().results().back(), wxID_OK);
  EXPECT_EQ(colours().getFaciesColor(2), ObjectColorInput::fromColour(edited));
  const std::vector<wxColour> custom = customColours(_frame->getColourData());
  ASSERT_EQ(custom.size(), 16u);
  // Slots 0 to 15 take facies 0 to 15; entries 16 and 17 have no slot. Components are cut to the
  // range 0 to 1 and then truncated: 1.7 gives 255, 0.5 gives 127 from 127.5, and -0.3 gives 0.
  for (QX_int i = 0; i < 16; ++i)
    EXPECT_EQ(custom[static_cast<std::size_t>(i)],
              ObjectColorInput::toColour(colours().getFaciesColor(i)))
        << i;
  EXPECT_EQ(custom[2], edited);
  // Entry 15 is an extra one: its components held to a byte.
  EXPECT_EQ(custom[15], wxColour(255, 127, 0));
}

TEST_F(FaciesColorsTest, TheDialogsPagesRowsAndButtons) {
  FaciesColorMap map;
  // Shorter than the map on purpose of the label checks: entry 1 has an empty description and
  // entry 3 has none at all, and both must show the bare abbreviation.
  const std::vector<std::string> descriptions = {"Channel lag", "", "Third"};
  {
    // The dialog is built but not shown, so these checks cover what the constructor sets up. The
    // map is declared outside the block and outlives the dialogs that edit it.
    FaciesColorMapDialog dialog(map, descriptions, _frame, nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Change Colors Dialog");
    EXPECT_TRUE(dialog.HasFlag(wxCAPTION));
    EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
    wxNotebook* pages = dialog.getNotebook();
    ASSERT_EQ(pages->GetPageCount(), 2u);
    EXPECT_EQ(pages->GetPageText(0), "Facies Colors");
    EXPECT_EQ(pages->GetPageText(1), "Grain Size Colors");
    EXPECT_EQ(pages->GetSelection(), 0);
    // A scrolled page asks for no room of its own: the dialog gives it room for many rows.
    const int rowHeight = pages->GetPage(0)->GetChildren().front()->GetBestSize().y;
    // With rows 30 pixels high, for example, the page and the dialog must each be at least 240
    // pixels high.
    EXPECT_GE(pages->GetPage(0)->GetMinClientSize().y, 8 * rowHeight);
    EXPECT_GE(dialog.GetClientSize().y, 8 * rowHeight);
    ASSERT_EQ(dialog.getFaciesRows().size(), static_cast<std::size_t>(map.getNbFacies()));
    ASSERT_EQ(dialog.getGrainRows().size(), 16u);
    // A description labels its row; an empty one, or none, leaves the abbreviation alone.
    const std::vector<wxString> labels = {map.getFaciesName(0) + " (Channel lag)",
                                          map.getFaciesName(1), map.getFaciesName(2) + " (Third)",
                                          map.getFaciesName(3)};
    for (std::size_t i = 0; i < labels.size(); ++i)
      EXPECT_EQ(labelOf(*dialog.getFaciesRows()[i]), labels[i]);
    EXPECT_EQ(labelOf(*dialog.getFaciesRows().back()), map.getFaciesName(map.getNbFacies() - 1));
    // The index is padded to two places, so " 0" lines up with "15".
    EXPECT_EQ(labelOf(*dialog.getGrainRows().front()), " 0 - Undefined");
    EXPECT_EQ(labelOf(*dialog.getGrainRows().back()), "15 - Cobble (-6,-8)");
    for (std::size_t g = 0; g < dialog.getGrainRows().size(); ++g)
      EXPECT_EQ(dialog.getGrainRows()[g]->GetParent(), pages->GetPage(1));
    EXPECT_EQ(dialog.getFaciesRows().front()->getButton()->GetBackgroundColour(),
              ObjectColorInput::toColour(map.getFaciesColor(0)));

    // Without a registry: no "Apply".
    std::vector<wxString> names;
    std::vector<int> ids;
    for (wxButton* button : buttonsOf(dialog)) {
      names.push_back(button->GetLabel());
      ids.push_back(button->GetId());
    }
    EXPECT_EQ(names, (std::vector<wxString>{"OK", "Reset", "Cancel"}));
    EXPECT_EQ(ids, (std::vector<int>{wxID_OK, 1, wxID_CANCEL}));
  }
  {
    // With a registry, Apply stands between OK and Reset and has the id 0. The empty description
    // list leaves the first row with its abbreviation alone.
    FaciesColorMapDialog dialog(map, {}, _frame, &_frame->getGraphicWindows());
    std::vector<wxString> names;
    std::vector<int> ids;
    for (wxButton* button : buttonsOf(dialog)) {
      names.push_back(button->GetLabel());
      ids.push_back(button->GetId());
    }
    EXPECT_EQ(names, (std::vector<wxString>{"OK", "Apply", "Reset", "Cancel"}));
    EXPECT_EQ(ids, (std::vector<int>{wxID_OK, 0, 1, wxID_CANCEL}));
    EXPECT_EQ(labelOf(*dialog.getFaciesRows().front()), map.getFaciesName(0));
  }
  {
    // A map without entries gives empty pages.
    FaciesColorMap empty(true);
    // Here the descriptions outnumber the entries: three texts for no facies. The rows must follow
    // the map's count, not the list's.
    FaciesColorMapDialog dialog(empty, descriptions, _frame, nullptr);
    EXPECT_TRUE(dialog.getFaciesRows().empty());
    EXPECT_TRUE(dialog.getGrainRows().empty());
    EXPECT_EQ(dialog.getNotebook()->GetPageCount(), 2u);
  }
}

TEST_F(FaciesColorsTest, ResetPutsBackTheOpeningColoursOfBothPages) {
  FaciesColorMap map;
  // Changed before the dialog opens, so Reset passes only if it returns to the opening colours and
  // not to the defaults.
  map.getGrainColor(5).set(0.111, 0.222, 0.333);
  const FaciesColorMap opening = map;
  FaciesColorMapDialog dialog(map, {}, _frame, nullptr);
  dialogs().expect({DialogKind::Other, kChooserTitle, "", chooseColour(wxColour(1, 2, 3))});
  dialogs().expect({DialogKind::Other, kChooserTitle, "", chooseColour(wxColour(4, 5, 6))});
  dialogs().expect({DialogKind::Other, kChooserTitle, "", chooseColour(wxColour(7, 8, 9))});
  // The same row is edited twice, so Reset has to go back past both edits and not just to the
  // previous colour, 1, 2, 3. The choosers answer in the order they were queued.
  click(*dialog.getFaciesRows().at(1)->getButton());
  click(*dialog.getFaciesRows().at(1)->getButton());
  click(*dialog.getGrainRows().at(5)->getButton());
  EXPECT_EQ(map.getFaciesColor(1), ObjectColorInput::fromColour(wxColour(4, 5, 6)));
  EXPECT_EQ(map.getGrainColor(5), ObjectColorInput::fromColour(wxColour(7, 8, 9)));

  // Apply without a registry does nothing, and its key's command reaches no handler that fails.
  wxCommandEvent apply(wxEVT_BUTTON, FaciesColorMapDialog::kApplyId);
  // The event is sent to the dialog itself, since without a registry there is no Apply button to
  // click.
  dialog.ProcessWindowEvent(apply);
  EXPECT_EQ(map.getGrainColor(5), ObjectColorInput::fromColour(wxColour(7, 8, 9)));

  // Index 1 is Reset here because the row has no Apply.
  click(*buttonsOf(dialog).at(1));
  expectSameColours(map, opening, "after Reset");
  EXPECT_EQ(dialog.getFaciesRows().at(1)->getButton()->GetBackgroundColour(),
            ObjectColorInput::toColour(opening.getFaciesColor(1)));
  // The components are truncated, not rounded: 0.111 * 255 = 28.3 gives 28, 0.222 * 255 = 56.6
  // gives 56 and 0.333 * 255 = 84.9 gives 84.
  EXPECT_EQ(dialog.getGrainRows().at(5)->getButton()->GetBackgroundColour(), wxColour(28, 56, 84));
}

TEST_F(FaciesColorsTest, RestoreColorsGivesTheDefaultsAndRedraws) {
  InterfaceCanvas& view = pointBarView();
  const QX_int pb = pointBar();
  colours().getFaciesColor(pb).set(0.0, 0.0, 1.0);
  colours().getGrainColor(3).set(0.0, 0.0, 1.0);
  _frame->getGraphicWindows().refresh(false);
  // The blue must really be on screen first, otherwise the check after the command could pass on a
  // view that had kept its default colour.
  ASSERT_TRUE(near(shown(view), wxColour(0, 0, 255)));
  command(ID_RESTORE_COLORS);
  const FaciesColorMap defaults;
  expectSameColours(colours(), defaults, "after Restore");
  // The test calls no refresh between the command and this reading, so the command itself has to
  // rebuild the lists before it returns.
  EXPECT_TRUE(near(shown(view), ObjectColorInput::toColour(defaults.getFaciesColor(pb))));
  EXPECT_EQ(_frame->getColourData().GetCustomColour(static_cast<int>(pb)),
            ObjectColorInput::toColour(defaults.getFaciesColor(pb)));
}

TEST_F(FaciesColorsTest, SavedColoursLoadBackToTwoDecimalsInTheFilesLayout) {
  testing_support::ScratchFolder scratch;
  const std::string path = scratch.file("colours.txt");
  dialogs().expect({DialogKind::File, "Save Facies Colormap", "", answerWithFile(path)});
  command(ID_SAVE_FACIES_COLORS);
  // Nothing has been edited yet, so the saved default colours must match the reference file byte
  // for byte.
  EXPECT_EQ(readFile(path), readFile(kData + "/facies/default_colormap.txt"));

  const QX_int pb = pointBar();
  // Values with more than two decimals show the rounding in the file: 0.126 becomes 0.13 and 0.333
  // becomes 0.33. In the next line, 0.004 becomes 0.00 and 0.996 becomes 1.00.
  colours().getFaciesColor(pb).set(0.126, 0.333, 1.0);
  colours().getFaciesColor(0).set(0.004, 0.996, 0.5);
  dialogs().expect({DialogKind::File, "Save Facies Colormap", "", answerWithFile(path)});
  command(ID_SAVE_FACIES_COLORS);
  const std::string text = readFile(path);
  const std::string pbLines = "# " + colours().getFaciesFullName(pb) + " (PB)\n0.13 0.33 1.00\n";
  EXPECT_NE(text.find(pbLines), std::string::npos) << text;
  // Position 0 means that the file begins with this text, blank after the count included.
  EXPECT_EQ(
      text.find("# Ondal Facies Colormap\n# Number of facies\n" +
                std::to_string(colours().getNbFacies()) +
                " \n# Color of facies with RGB components\n# Undefined (UDF)\n0.00 1.00 0.50\n"),
      0u)
      << text;

  // The defaults are put back first, so the values checked after loading must come from the file
  // and not from the earlier edits.
  command(ID_RESTORE_COLORS);
  dialogs().expect({DialogKind::File, "Load Facies Colormap", "", answerWithFile(path)});
  command(ID_LOAD_FACIES_COLORS);
  // The tolerance allows for the parsing of decimals but not for the unrounded colours: 0.126 in
  // place of 0.13 would fail.
  const auto expectColour = [](const ColorRGB& c, double r, double g, double b) {
    EXPECT_NEAR(c.red(), r, 1e-12);
    EXPECT_NEAR(c.green(), g, 1e-12);
    EXPECT_NEAR(c.blue(), b, 1e-12);
  };
  expectColour(colours().getFaciesColor(pb), 0.13, 0.33, 1.0);
  expectColour(colours().getFaciesColor(0), 0.0, 1.0, 0.5);
  EXPECT_EQ(_frame->getColourData().GetCustomColour(static_cast<int>(pb)),
            ObjectColorInput::toColour(colours().getFaciesColor(pb)));

  // Cancel in the file dialogs writes and reads nothing.
  const FaciesColorMap loaded = colours();
  // Queued in the order of the two commands below: load first, then save.
  dialogs().expect({DialogKind::File, "Load Facies Colormap", "", answerWith(wxID_CANCEL)});
  dialogs().expect({DialogKind::File, "Save Facies Colormap", "", answerWith(wxID_CANCEL)});
  command(ID_LOAD_FACIES_COLORS);
  command(ID_SAVE_FACIES_COLORS);
  expectSameColours(colours(), loaded, "after Cancel");
  EXPECT_EQ(readFile(path), text);
}

TEST_F(FaciesColorsTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
  testing_support::ScratchFolder scratch;
  const std::string path = scratch.file("colours.txt");
  dialogs().expect({DialogKind::File, "Save Facies Colormap", "", answerWithFile(path)});
  command(ID_SAVE_FACIES_COLORS);
  const std::string old = readFile(path);
  // A missing file also reads as empty text, and the comparison at the end would then prove
  // nothing.
  ASSERT_FALSE(old.empty());

  // The temporary file cannot be made where a folder of its name stands.
  fs::create_directories(path + ".tmp");
  // With a changed colour a new file would differ from the old one, so an equal text shows that
  // nothing was written over it.
  colours().getFaciesColor(1).set(0.0, 0.0, 0.0);
  dialogs().expect({DialogKind::File, "Save Facies Colormap", "", answerWithFile(path)});
  dialogs().expect({DialogKind::Message, "Error!", "Cannot write facies colormap file " + path,
                    answerWith(wxID_OK)});
  command(ID_SAVE_FACIES_COLORS);
  EXPECT_EQ(readFile(path), old);
}

TEST_F(FaciesColorsTest, RefusedColourFilesShowTheirAlertAndChangeNoColour) {
  testing_support::ScratchFolder scratch;
  const std::string nb = std::to_string(colours().getNbFacies());
  // One file to load: its name, its contents and the exact alert it must cause.
  struct Case {
    const char* name;
    std::string text;
    std::string alert;
  };
  // The first line that is neither blank nor a comment is the count, and it must equal the map's
  // own; without such a line it is 0. Then the colours are counted up to the first line that does
  // not parse: "malformed.txt" has a good third line, yet the alert speaks of 1 facies.
  const std::vector<Case> cases = {
      {"other_count.txt", "# Ondal Facies Colormap\n2 \n0.1 0.2 0.3\n0.4 0.5 0.6\n",
       "I have " + nb + " defined facies\nand you ask me to load 2 facies"},
      {"negative_count.txt", "-" + nb + "\n",
       "I have " + nb + " defined facies\nand you ask me to load -" + nb + " facies"},
      {"too_few.txt", nb + " \n# one\n0.1 0.2 0.3\n\n# two\n0.4 0.5 0.6\n0.7 0.8 0.9\n",
       "I have " + nb + " defined facies\nand you provide me 3 facies only"},
      {"malformed.txt", nb + " \n0.1 0.2 0.3\n0.1 zero 0.3\n0.1 0.2 0.3\n",
       "I have " + nb + " defined facies\nand you provide me 1 facies only"},
      {"comments_only.txt", "# Ondal Facies Colormap\n\n# nothing else\n",
       "I have " + nb + " defined facies\nand you ask me to load 0 facies"},
      {"empty.txt", "", "I have " + nb + " defined facies\nand you ask me to load 0 facies"},
  };
  // A colour that is not a default, so a load that fell back on the defaults would be noticed as
  // well as one that stored part of the file.
  colours().getFaciesColor(2).set(0.3141, 0.2718, 0.1414);
  const FaciesColorMap before = colours();
  for (int i = 0; i < wxColourData::NUM_CUSTOM; ++i)
    _frame->getColourData().SetCustomColour(i, wxColour(1, 2, 3));
  const std::vector<wxColour> custom = customColours(_frame->getColourData());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch.file(c.name);
    // The stream is a temporary that is closed at the end of this statement, so the contents are
    // on file before the command reads them.
    std::ofstream(path, std::ios::binary) << c.text;
    dialogs().expect({DialogKind::File, "Load Facies Colormap", "", answerWithFile(path)});
    dialogs().expect({DialogKind::Message, "Alert", c.alert, answerWith(wxID_OK)});
    command(ID_LOAD_FACIES_COLORS);
    // Checked within the loop, so a missing alert is reported under the name of its own file and
    // does not upset the next case.
    dialogs().verify();
    // "too_few.txt" has three good colours before it runs out. None of them may reach the map, so
    // the whole file has to be read before a colour is stored.
    expectSameColours(colours(), before, c.name);
    EXPECT_EQ(customColours(_frame->getColourData()), custom);
  }
}

}  // namespace
