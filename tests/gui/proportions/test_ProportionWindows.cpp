// The proportion windows: the drawing of one proportion into a bitmap, the panel layout,
// the parameters dialog and its linked check boxes, the vertical proportion curve and
// histogram windows on a simulated block and on wells, their parameter loop and the main
// window's Compute commands.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "JournalTestSupport.h"
#include "gui/frame/MainFrame.h"
#include "gui/project/Project.h"
#include "gui/proportions/HistogramCanvas.h"
#include "gui/proportions/ProportionCanvas.h"
#include "gui/proportions/ProportionObserver.h"
#include "gui/proportions/ProportionParametersDialog.h"
#include "gui/proportions/VPCCanvas.h"
#include "gui/widgets/NumericControl.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/proportions/Proportion.h"
#include "kernel/proportions/VerticalProportionCurve.h"
#include "support/MessageCapture.h"
#include "support/SimulatorTestAccess.h"

namespace {

namespace fs = std::filesystem;
using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::GuiTest;

// ---- The drawing ----

// A proportion of the given shares per level (rows: levels), between min and max.
VerticalProportionCurve shares(const std::vector<std::vector<double>>& levels, double min,
                               double max) {
  // Only the fields set here are filled in. The shares are not normalised, so a test that wants
  // full levels must pass rows that add up to 1 together with the removed and unavailable parts.
  VerticalProportionCurve p;
  p._nl = static_cast<QX_int>(levels.size());
  p._min = min;
  p._max = max;
  // The first row fixes the number of attributes. Later rows are indexed without a check, so each
  // needs at least as many entries. An empty list gives a curve with no attributes.
  const std::size_t n = levels.empty() ? 0 : levels[0].size();
  for (std::size_t j = 0; j < n; ++j) p._att_names.push_back("A" + std::to_string(j));
  // The storage is attribute first, then level, the transpose of the argument: the share
  // levels[0][2] ends up in _patt[2][0].
  p._patt.assign(n, std::vector<double>(levels.size(), 0.0));
  for (std::size_t i = 0; i < levels.size(); ++i)
    for (std::size_t j = 0; j < n; ++j) p._patt[j][i] = levels[i][j];
  // One entry per level is needed here too. The tests that want removed or unavailable parts
  // overwrite these zeros afterwards.
  p._psand.assign(levels.size(), 0.0);
  p._premoved.assign(levels.size(), 0.0);
  p._punavailable.assign(levels.size(), 0.0);
  return p;
}

// Three facies entries in red, green and blue; three grain classes in yellow, cyan, magenta.
FaciesColorMap primaries() {
  FaciesColorMap map(true);
  map.addFacies("A0", "first", ColorRGB(1, 0, 0));
  map.addFacies("A1", "second", ColorRGB(0, 1, 0));
  map.addFacies("A2", "third", ColorRGB(0, 0, 1));
  while (map.getNbGrainClasses() > 0) map.removeGrainClass(0);
  // The list has just been emptied, so the three classes take the indexes 0, 1 and 2. Tests rely
  // on this: removing class 2 takes away the magenta one.
  map.addGrainClass("g0", ColorRGB(1, 1, 0));
  map.addGrainClass("g1", ColorRGB(0, 1, 1));
  map.addGrainClass("g2", ColorRGB(1, 0, 1));
  return map;
}

// A bitmap cleared to grey, drawn into by the observer, read back.
class Picture {
 public:
  // The depth of 24 bits keeps the colours exact, so pixels can be compared for equality. The grey
  // is none of the colours given by primaries, nor black or white, so a grey pixel is one that
  // nothing painted.
  Picture(int width, int height) : _bitmap(width, height, 24) {
    _dc.SelectObject(_bitmap);
    _dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
    _dc.Clear();
  }
  wxDC& dc() { return _dc; }
  wxImage image() {
    // The bitmap has to leave the context before it is converted. After this call nothing more can
    // be drawn into the picture, so it must be the last use of dc.
    _dc.SelectObject(wxNullBitmap);
    return _bitmap.ConvertToImage();
  }

 private:
  // The bitmap is declared before the context so that it is destroyed after it. A bitmap must not
  // go away while a context still has it selected.
  wxBitmap _bitmap;
  wxMemoryDC _dc;
};

wxColour at(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class ObserverTest : public GuiTest {};

TEST_F(ObserverTest, OneLevelBandsEndAtTheirCumulatedShares) {
  // One level fills the whole levels axis, so every line along the shares axis crosses the same
  // bands: A0 from 0 to 0.25, A1 from 0.25 to 0.75 and A2 from 0.75 to 1.
  const VerticalProportionCurve p = shares({{0.25, 0.5, 0.25}}, 0.0, 10.0);
  FaciesColorMap map = primaries();
  for (const bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    ProportionObserver observer;
    observer._color_map = &map;
    observer._vertical = vertical;
    Picture picture(300, 220);
    // The rectangle the labels leave, as the observer lays them out on this context.
    int x = 10, y = 10, w = 280, h = 200;
    {
      // The margins depend on the font of the context, so drawAxisLabels is asked for them and
      // shrinks x, y, w and h in place. It runs on a separate picture because it also draws, and
      // the tested picture should only hold what draw puts there.
      Picture scratch(300, 220);
      observer.drawAxisLabels(p, scratch.dc(), x, y, w, h);
    }
    // If the labels took no room, the layout being tested would not have happened and the
    // positions below would prove little.
    ASSERT_LT(w, 280);
    observer.draw(p, picture.dc(), 10, 10, 280, 200);
    const wxImage image = picture.image();
    // Inside each band, away from its edges by 3 pixels.
    const std::vector<std::pair<double, wxColour>> bands = {
        {0.125, *wxRED}, {0.5, *wxGREEN}, {0.875, *wxBLUE}};
    // The sampled shares are the middles of the bands: 0.125 lies in 0 to 0.25, 0.5 in 0.25 to
    // 0.75 and 0.875 in 0.75 to 1.
    for (const auto& [share, colour] : bands) {
      const int px = vertical ? x + static_cast<int>(w * share) : x + w / 2;
      // Pixel rows count downwards while shares grow upwards, so in the horizontal case the share
      // is measured from the bottom edge of the frame.
      const int py = vertical ? y + h / 2 : y + h - static_cast<int>(h * share);
      EXPECT_EQ(at(image, px, py), colour) << share;
    }
    // The edges between bands sit at 1/4 and 3/4 of the axis.
    for (const double edge : {0.25, 0.75}) {
      if (vertical) {
        // With x = 50 and w = 200, for example, the edges fall at 100 and 150. Sampling 3 pixels
        // to each side leaves room for rounding of the band limits.
        const int ex = static_cast<int>(w * edge + x);
        EXPECT_NE(at(image, ex - 3, y + h / 2), at(image, ex + 3, y + h / 2)) << edge;
        EXPECT_EQ(at(image, ex - 3, y + h / 2), edge == 0.25 ? *wxRED : *wxGREEN);
      } else {
        // Larger rows are lower on the bitmap, so ey + 3 is in the band below the edge, the one
        // with the smaller shares: red under green at 0.25, green under blue at 0.75.
        const int ey = static_cast<int>(y + h - h * edge);
        EXPECT_EQ(at(image, x + w / 2, ey + 3), edge == 0.25 ? *wxRED : *wxGREEN);
        EXPECT_EQ(at(image, x + w / 2, ey - 3), edge == 0.25 ? *wxGREEN : *wxBLUE);
      }
    }
    // The frame is black; outside it the grey stays.
    EXPECT_EQ(at(image, x, y + h / 2), *wxBLACK);
    EXPECT_EQ(at(image, x + w / 2, y + h), *wxBLACK);
    // The rectangle passed to draw ends at column 290 and row 210, so this pixel lies outside it
    // on both axes.
    EXPECT_EQ(at(image, 295, 215), wxColour(128, 128, 128));
  }
}

TEST_F(ObserverTest, LabelsNameTheRangeOnTheLevelsAxis) {
  // The limits are chosen to show the rounding to two significant digits: 12.3 becomes 12, and 347
  // becomes 3.5e+02 because its exponent no longer fits two digits.
  const VerticalProportionCurve p = shares({{1.0}}, 12.3, 347.0);
  ProportionObserver observer;
  // The texts come in a fixed order: the lower and upper end of the upright axis, then the left
  // and right end of the level one. The orientation only decides which pair holds the range and
  // which holds 0 and 1.
  const std::array<wxString, 4> vertical = observer.axisTexts(p);
  EXPECT_EQ(vertical[0], "12");
  EXPECT_EQ(vertical[1], "3.5e+02");
  EXPECT_EQ(vertical[2], "0");
  EXPECT_EQ(vertical[3], "1");
  observer._vertical = false;
  const std::array<wxString, 4> horizontal = observer.axisTexts(p);
  EXPECT_EQ(horizontal[0], "0");
  EXPECT_EQ(horizontal[1], "1");
  EXPECT_EQ(horizontal[2], "12");
  EXPECT_EQ(horizontal[3], "3.5e+02");

  // The margins follow the texts' extents on the context.
  Picture picture(200, 200);
  wxCoord w[4], h[4];
  for (int i = 0; i < 4; ++i)
    picture.dc().GetTextExtent(vertical[static_cast<std::size_t>(i)], &w[i], &h[i]);
  // The flag was turned off for the second set of texts. It has to be back on, since the extents
  // measured above belong to the vertical ones.
  observer._vertical = true;
  int x = 0, y = 0, width = 200, height = 200;
  observer.drawAxisLabels(p, picture.dc(), x, y, width, height);
  // Texts 0 and 1 stand wholly left of the frame and need their full width, while text 2 is
  // centred under the left corner and needs half. With widths 14, 50 and 8 the margin is max(14,
  // 50, 4) + 1 = 51.
  const int left = std::max({w[0], w[1], w[2] / 2}) + 1;
  // The same reasoning turned round: texts 2 and 3 stand wholly below the frame, and text 0 is
  // centred on its lower corner, so half its height hangs below.
  const int bottom = std::max({h[2], h[3], h[0] / 2}) + 1;
  EXPECT_EQ(x, left);
  // Text 3 is centred under the right corner, so half its width is kept free there. Half the
  // height of text 1 is kept free above the frame in the same way.
  EXPECT_EQ(width, 200 - left - w[3] / 2);
  EXPECT_EQ(y, h[1] / 2);
  EXPECT_EQ(height, 200 - h[1] / 2 - bottom);
}

TEST_F(ObserverTest, ARectangleSmallerThanTheMarginsGetsNoLabelAndIsFilledWhole) {
  const VerticalProportionCurve p = shares({{1.0, 0.0, 0.0}}, 12.3, 347.0);
  FaciesColorMap map = primaries();
  ProportionObserver observer;
  observer._color_map = &map;
  Picture picture(40, 40);
  // A width of 8 pixels is less than the margin the labels would take. The rectangle must then
  // come back unchanged rather than with a negative size.
  int x = 5, y = 5, w = 8, h = 30;
  observer.drawAxisLabels(p, picture.dc(), x, y, w, h);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(w, 8);
  observer.draw(p, picture.dc(), 5, 5, 8, 30);
  const wxImage image = picture.image();
  // The rectangle covers columns 5 to 13 with the frame on its edges, so columns 6 to 12 are its
  // whole inside. All of them being red shows that no margin was taken.
  for (int px = 6; px < 13; ++px) EXPECT_EQ(at(image, px, 20), *wxRED) << px;
}

TEST_F(ObserverTest, RemovedUnavailableGrainColoursAndEmptyProportions) {
  FaciesColorMap map = primaries();
  ProportionObserver observer;
  observer._color_map = &map;
  // Half removed, a quarter unavailable, a quarter of A0: white and black bands follow A0.
  VerticalProportionCurve p = shares({{0.25, 0.0, 0.0}}, 0.0, 1.0);
  // Together with the 0.25 of A0 these make a full level. The bands run from 0 to 0.25, 0.25 to
  // 0.75 and 0.75 to 1, so their middles are at 1/8, 1/2 and 7/8 of the width, where the pixels
  // are read below.
  p._premoved[0] = 0.5;
  p._punavailable[0] = 0.25;
  {
    Picture picture(100, 100);
    observer.draw(p, picture.dc(), 0, 0, 100, 100);
    const wxImage image = picture.image();
    int x = 0, y = 0, w = 100, h = 100;
    Picture scratch(100, 100);
    observer.drawAxisLabels(p, scratch.dc(), x, y, w, h);
    EXPECT_EQ(at(image, x + w / 8, y + h / 2), *wxRED);
    EXPECT_EQ(at(image, x + w / 2, y + h / 2), *wxWHITE);
    EXPECT_EQ(at(image, x + w * 7 / 8, y + h / 2), *wxBLACK);
  }
  // Grain-size mode takes the class colours; an entry beyond the list is white.
  observer._color_mode = 1;
  // With both parts switched off, only the four attribute bands are left to draw.
  observer._removed = false;
  observer._unavailable = false;
  VerticalProportionCurve four = shares({{0.25, 0.25, 0.25, 0.25}}, 0.0, 1.0);
  // Two classes remain for four attributes, so entries 2 and 3 both lie beyond the list. This
  // checks that the second missing entry is handled like the first.
  map.removeGrainClass(2);
  {
    Picture picture(100, 100);
    observer.draw(four, picture.dc(), 0, 0, 100, 100);
    const wxImage image = picture.image();
    int x = 0, y = 0, w = 100, h = 100;
    // The margins are worked out again because the labels depend on the curve and the drawing
    // area, not on the earlier scope.
    Picture scratch(100, 100);
    observer.drawAxisLabels(four, scratch.dc(), x, y, w, h);
    EXPECT_EQ(at(image, x + w / 8, y + h / 2), *wxYELLOW);
    EXPECT_EQ(at(image, x + w * 3 / 8, y + h / 2), *wxCYAN);
    EXPECT_EQ(at(image, x + w * 5 / 8, y + h / 2), *wxWHITE);
    EXPECT_EQ(at(image, x + w * 7 / 8, y + h / 2), *wxWHITE);
  }
  // A proportion without levels: its frame and labels, nothing thrown.
  VerticalProportionCurve empty;
  // The share vectors stay empty here, so a drawing step that read a level without looking at the
  // count would go out of bounds.
  empty._nl = 0;
  empty._min = 0.0;
  empty._max = 5.0;
  empty._att_names = {"A0"};
  Picture picture(100, 100);
  EXPECT_NO_THROW(observer.draw(empty, picture.dc(), 0, 0, 100, 100));
  const wxImage image = picture.image();
  // Column 99 is in the half text width kept free at the right, so it lies outside the frame. The
  // pixel at 60, 50 is inside it and stays grey because there is no level to fill it.
  EXPECT_EQ(at(image, 99, 50), wxColour(128, 128, 128));
  EXPECT_EQ(at(image, 60, 50), wxColour(128, 128, 128));
}

// ---- The panel layout ----

TEST(PanelLayout, PanelsGoColumnByColumnFromTheBottomLeft) {
  // A gap of 4 pixels surrounds each panel: (640 - 3 * 4) / 2 = 314 wide and (480 - 3 * 4) / 2 =
  // 234 high. The second column starts at 4 + 314 + 4 = 322 and the lower row at 4 + 234 + 4 =
  // 242.
  const std::vector<wxRect> matrix = ProportionCanvas::panelLayout(2, 2, 640, 480);
  const std::vector<wxRect> expected = {wxRect(4, 242, 314, 234), wxRect(4, 4, 314, 234),
                                        wxRect(322, 242, 314, 234), wxRect(322, 4, 314, 234)};
  EXPECT_EQ(matrix, expected);
  // A single panel only loses the gap on both sides: 400 - 2 * 4 = 392. The tests that read the
  // pixels of a one-curve window use the same rectangle.
  EXPECT_EQ(ProportionCanvas::panelLayout(1, 1, 400, 400),
            std::vector<wxRect>{wxRect(4, 4, 392, 392)});
  // A window too small for its panels has none (and the layout ends).
  EXPECT_TRUE(ProportionCanvas::panelLayout(3, 1, 10, 400).empty());
  EXPECT_TRUE(ProportionCanvas::panelLayout(1, 1, 0, 0).empty());
}

// ---- The parameters dialog ----

class ParametersDialogTest : public GuiTest {};

TEST_F(ParametersDialogTest, TheFourBoxesKeepAtMostThreeChecked) {
  struct Case {
    const char* what;
    std::array<bool, 4> set;  // count, thickness, min, max as the window passes them
    int click;                // the box then clicked (-1: none)
    std::array<bool, 4> shown;
  };
  // Level count, level thickness and the two limits determine each other, so checking one box may
  // clear another. The cases with a click show which one gives way: thickness and count replace
  // each other when both limits are set, and a limit displaces the thickness when both count and
  // thickness are set.
  const std::vector<Case> cases = {
      {"count and thickness, no limit", {true, true, false, false}, -1, {true, true, false, false}},
      {"count and both limits, then thickness",
       {true, false, true, true},
       1,
       {false, true, true, true}},
      {"thickness and both limits, then count",
       {false, true, true, true},
       0,
       {true, false, true, true}},
      {"count and thickness, then the lower limit",
       {true, true, false, false},
       2,
       {true, false, true, false}},
      {"count and thickness, then the upper limit",
       {true, true, false, false},
       3,
       {true, false, false, true}},
      {"thickness and one limit, then count",
       {false, true, true, false},
       0,
       {true, true, true, false}},
      // The lower limit's rule drops the thickness as the window fills the boxes in order.
      {"all four passed", {true, true, true, true}, -1, {true, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProportionParametersDialog d("VPC Parameters", "Bottom elevation", "Top elevation", "", false,
                                 0, nullptr);
    // The setters apply the linking rules as they run, so their order is part of the case. With
    // all four passed, count and thickness are both on when the lower limit arrives, which clears
    // the thickness. The upper limit then finds a free place.
    d.setLevelCountChecked(c.set[0]);
    d.setLevelThicknessChecked(c.set[1]);
    d.setMinChecked(c.set[2]);
    d.setMaxChecked(c.set[3]);
    wxCheckBox* boxes[4] = {d.levelCountBox(), d.levelThicknessBox(), d.minBox(), d.maxBox()};
    if (c.click >= 0) {
      wxCheckBox* box = boxes[c.click];
      // SetValue changes the box without sending an event, so the click event is built and
      // processed by hand. The value is toggled first because a handler sees the box already in
      // its new state.
      box->SetValue(!box->GetValue());
      wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
      click.SetEventObject(box);
      click.SetInt(box->GetValue() ? 1 : 0);
      box->GetEventHandler()->ProcessEvent(click);
    }
    const std::array<bool, 4> checked = {d.isLevelCountChecked(), d.isLevelThicknessChecked(),
                                         d.isMinChecked(), d.isMaxChecked()};
    EXPECT_EQ(checked, c.shown);
    NumericControl* fields[4] = {d.levelCountField(), d.levelThicknessField(), d.minField(),
                                 d.maxField()};
    // A field can be edited exactly when its box is checked, so the rules must update the fields
    // along with the boxes, including those cleared as a side effect.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(fields[i]->IsEnabled(), c.shown[static_cast<std::size_t>(i)]) << i;
  }
}

// A long title is not cut: the dialog is wider than the title's text.
TEST_F(ParametersDialogTest, TheDialogIsAsWideAsItsTitle) {
  const wxString title = "Simulation Sand-Crossing Cumulative Histogram Parameters";
  ProportionParametersDialog d(title, "", "Maximum thickness", "", false, 1, nullptr);
  // The title bar is drawn by the window manager and cannot be measured from here, so the title's
  // extent in the dialog's own font, made bold, serves as an estimate.
  wxFont bold = d.GetFont();
  bold.MakeBold();
  int width = 0;
  int height = 0;
  d.GetTextExtent(title, &width, &height, nullptr, nullptr, &bold);
  EXPECT_GT(d.GetSize().x, width + 100);
}

// Limits computed by sums and products show their last bits rounded away, as typed.
TEST_F(ParametersDialogTest, ComputedLimitsShowRounded) {
  ProportionParametersDialog d("VPC Parameters", "Bottom elevation", "Top elevation", "", false, 0,
                               nullptr);
  // The first two values carry the noise of floating-point arithmetic: 0.1 * 0.1 is slightly more
  // than 0.01. The last one has eleven significant digits and shows ten, and the very large one
  // keeps its exponent form.
  const struct {
    double value;
    const char* shown;
  } cases[] = {{-2.8999999999999999 - 4e-16, "-2.9"},
               {0.1 * 0.1, "0.01"},
               {34.07, "34.07"},
               {-1e30, "-1e+30"},
               {1.2345678912, "1.234567891"}};
  for (const auto& c : cases) {
    d.setMin(c.value);
    d.setMax(c.value);
    d.setLevelThickness(c.value);
    for (NumericControl* field : {d.minField(), d.maxField(), d.levelThicknessField()})
      EXPECT_EQ(field->GetValue().ToStdString(), c.shown) << c.value;
  }
}

TEST_F(ParametersDialogTest, HiddenRowsGiveBackWhatWasSetAndTheChoiceFollowsTheSource) {
  // A cumulative histogram from the wells: no lower limit row, no Ox and Oy rows.
  ProportionParametersDialog wells("H Parameters", "", "Maximum thickness", "", false, 1, nullptr);
  // Rows disappear according to the constructor's arguments: the empty lower label hides the lower
  // limit with its box, and the false flag hides the numbers of curves along Ox and Oy.
  EXPECT_FALSE(wells.curvesAlongOxField()->IsShown());
  EXPECT_FALSE(wells.minField()->IsShown());
  EXPECT_FALSE(wells.minBox()->IsShown());
  EXPECT_FALSE(wells.closureField()->IsShown());
  EXPECT_TRUE(wells.maxField()->IsShown());
  // A window sets and reads the same values whichever rows are visible. A hidden row must
  // therefore still store them; the cumulative histogram counts on this for its lower limit fixed
  // at 0.
  wells.setCurvesAlongOx(1);
  wells.setCurvesAlongOy(1);
  wells.setMin(0.0);
  wells.setMinChecked(true);
  EXPECT_EQ(wells.getCurvesAlongOx(), 1);
  EXPECT_EQ(wells.getCurvesAlongOy(), 1);
  EXPECT_TRUE(wells.isMinChecked());
  EXPECT_EQ(wells.getMin(), 0.0);
  wxChoice* choice = wells.displayChoice();
  ASSERT_EQ(choice->GetCount(), 2u);
  EXPECT_EQ(choice->GetString(0), "Facies");
  EXPECT_EQ(choice->GetString(1), "Attributes");
  EXPECT_EQ(wells.getDisplayMode(), 0);
  // The mode is not the index of the choice. Entry 1 stands for attributes, mode 2, when the
  // source is the wells, and for grain size, mode 1, when it is the block.
  choice->SetSelection(1);
  EXPECT_EQ(wells.getDisplayMode(), 2);

  ProportionParametersDialog block("M Parameters", "Bottom elevation", "Top elevation", "", true, 0,
                                   nullptr);
  EXPECT_TRUE(block.curvesAlongOxField()->IsShown());
  EXPECT_TRUE(block.minField()->IsShown());
  EXPECT_EQ(block.displayChoice()->GetString(1), "Grain Size");
  block.displayChoice()->SetSelection(1);
  EXPECT_EQ(block.getDisplayMode(), 1);
  // Empty fields read as the undefined values.
  block.levelCountField()->SetValue("");
  block.levelThicknessField()->SetValue("");
  // An emptied field gives a value no real setting uses, not the last number typed. The windows
  // can then refuse it, as they do for an empty level count or limit.
  EXPECT_EQ(block.getLevelCount(), INT_MAX);
  EXPECT_EQ(block.getLevelThickness(), 1e30);
}

// ---- The windows and the Compute commands ----

// The proportion windows neither destroyed nor waiting for it.
std::vector<ProportionCanvas*> liveWindows() {
  // The result is a copy of the pointers, so a caller can destroy the windows while going through
  // it without disturbing the global list of wxWidgets.
  std::vector<ProportionCanvas*> found;
  for (wxWindow* w : wxTopLevelWindows) {
    auto* p = dynamic_cast<ProportionCanvas*>(w);
    // Destroy on a top-level window only queues it, and it stays in the global list until the
    // queue is processed. Without these checks a window that has just been closed would still
    // count as open.
    if (p == nullptr || p->IsBeingDeleted() || wxPendingDelete.Member(p)) continue;
    found.push_back(p);
  }
  return found;
}

using DialogAction = std::function<void(ProportionParametersDialog&)>;

// A test calls frame first, because the helpers that fill the block or list the wells refresh the
// pages of _frame. It then queues the expected dialogs in the order they will appear, sends the
// command and calls verify.
class ComputeTest : public journal_test::JournalTest {
 protected:
  // The proportion windows go before the main window, and the application forgets its top window
  // before that one is destroyed, so that it keeps no pointer to it.
  void TearDown() override {
    for (ProportionCanvas* w : liveWindows()) w->Destroy();
    wxTheApp->SetTopWindow(nullptr);
    if (_frame != nullptr) _frame->Destroy();
    _frame = nullptr;
    JournalTest::TearDown();
  }
  iSimulator& sim() { return *_simulators.back(); }
  // The cast to a reference throws if the simulator is of another class, so the caller never gets
  // a null one.
  Simulator& kernel() { return dynamic_cast<Simulator&>(sim()); }
  // The name becomes the project's folder name. A test that opens several projects in the same
  // test folder must give each its own.
  MainFrame& frame(bool withProject = true, const std::string& name = "demo") {
    _frame = new MainFrame(&sim(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
    // The window's default project gives way to one of the test's folder, or to none.
    if (withProject) {
      auto project = std::make_unique<Project>(sim(), "Ondal", name, _folder.string());
      EXPECT_TRUE(project->create());
      // The plain pointer is taken before the project is moved into the window, which owns it from
      // then on. It is valid only as long as the window keeps that project.
      _project = project.get();
      _frame->setProject(std::move(project));
    } else {
      _frame->setProject(nullptr);
    }
    return *_frame;
  }
  // A fluvial run of a few iterations on nx by ny columns.
  void runBlock(int nx, int ny) {
    // The sizes must be set before init, which builds the block from them. A failed ASSERT in this
    // helper only leaves the helper, so the calling test goes on.
    parameters()->setInt(ondal::key::DOMAIN_NX, nx);
    parameters()->setInt(ondal::key::DOMAIN_NY, ny);
    ASSERT_EQ(sim().init(false), QX_SIM_OK);
    ASSERT_EQ(sim().newSequence(), QX_SIM_OK);
    ASSERT_EQ(sim().run(3), QX_SIM_OK);
    // The pages have to show the new sizes before a Compute command collects them.
    _frame->refreshPages();
  }
  // A block of nx by ny columns, each 2 m of the facies over 1 m of overbank.
  void layBlock(int nx, int ny, std::uint8_t top) {
    parameters()->setInt(ondal::key::DOMAIN_NX, nx);
    parameters()->setInt(ondal::key::DOMAIN_NY, ny);
    ASSERT_EQ(sim().init(false), QX_SIM_OK);
    Domain& d = *SimulatorTestAccess::domain(kernel());
    MassBalance& mb = *SimulatorTestAccess::massBalance(kernel());
    for (int i = 0; i < d.getNx(); ++i)
      for (int j = 0; j < d.getNy(); ++j) {
        // The deposits pile up in call order, so the overbank lies at the bottom. Each column is 3
        // m thick, a known height on which tests can base level counts and thicknesses.
        d.at(i, j).deposit(1.0, Facies(QX_FACIES_OB), 1, mb);
        d.at(i, j).deposit(2.0, Facies(top), 2, mb);
      }
    _frame->refreshPages();
  }
  // The event is processed before the call returns, including the dialogs it opens. The expected
  // dialogs must therefore be queued beforehand, and the resulting windows can be looked at
  // straight away.
  void command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    _frame->GetEventHandler()->ProcessEvent(event);
  }
  // The same for the menu of a proportion window. The command may close that window, so callers
  // check liveWindows afterwards.
  void windowCommand(ProportionCanvas& w, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    w.GetEventHandler()->ProcessEvent(event);
  }
  void expectBox(const char* title, const wxString& text) {
    dialogs().expect({DialogKind::Message, title, text, answerWith(wxID_OK)});
  }
  // The parameters dialog of a window, changed by the action and ended with the answer.
  void expectParameters(const wxString& title, DialogAction action = nullptr,
                        int answer = wxID_OK) {
    // Action and answer are captured by value because the lambda runs only when the dialog opens,
    // after this helper has returned. The action can both check the values offered and change them
    // before the answer ends the dialog.
    dialogs().expect({DialogKind::Other, title + " Parameters", "", [action, answer](wxDialog& d) {
                        auto* p = dynamic_cast<ProportionParametersDialog*>(&d);
                        EXPECT_NE(p, nullptr);
                        if (p != nullptr && action) action(*p);
                        return answer;
                      }});
  }
  // The one proportion window left open and shown.
  ProportionCanvas* shownWindow() {
    const std::vector<ProportionCanvas*> live = liveWindows();
    // These checks do not stop the test, so null is returned when the number of windows is wrong.
    // Callers stop on it with their own ASSERT before using the window.
    EXPECT_EQ(live.size(), 1u);
    if (live.size() != 1) return nullptr;
    EXPECT_TRUE(live[0]->IsShown());
    return live[0];
  }
  void listWells(const std::vector<std::string>& names) {
    WellsParams wells;
    _project->getParams(wells);
    for (const std::string& n : names) wells.well_files.push_back(n);
    // The count covers only the names given here, so the helper is meant for a project that has no
    // wells listed yet. The files should already be in wellsDir.
    wells.n_wells = static_cast<int>(names.size());
    EXPECT_FALSE(_project->setParams(wells, true));
    // The Compute commands collect the pages first: the Wells page shows the list.
    _frame->refreshPages();
  }
  // The path is built from the default project name, so it is only right for a window made by
  // frame without another name.
  fs::path wellsDir() const { return _folder / "demo.prj" / "wells"; }

  // Not owned through this pointer: the window is released by Destroy. A test that destroys it
  // itself sets this to null or calls frame again, so that TearDown does not destroy it a second
  // time.
  MainFrame* _frame = nullptr;
  // The window's project, handed over by frame.
  Project* _project = nullptr;
};

const std::vector<int> kComputeIds = {ID_SIMULATION_VPC,
                                      ID_SIMULATION_PROPORTION_MATRIX,
                                      ID_SIMULATION_FACIES_HISTOGRAM,
                                      ID_SIMULATION_SAND_HISTOGRAM,
                                      ID_WELLS_VPC,
                                      ID_WELLS_FACIES_HISTOGRAM,
                                      ID_WELLS_SAND_HISTOGRAM};

TEST_F(ComputeTest, WithoutAProjectNothingAndWithoutWellsTheWarnings) {
  frame(false);
  // No dialog is queued, so the commands are expected to end silently on a missing project, before
  // any question of a missing block or well.
  for (const int id : kComputeIds) command(id);
  EXPECT_TRUE(liveWindows().empty());
  dialogs().verify();

  _frame->setProject(nullptr);
  // The next call of frame overwrites _frame, and TearDown only destroys the window stored there,
  // so the first one has to be destroyed here.
  _frame->Destroy();
  frame(true);
  expectBox("Warning!", "Vertical Proportion Curves can't be computed because there is no well");
  command(ID_WELLS_VPC);
  expectBox("Warning!", "Histograms can't be computed because there is no well");
  command(ID_WELLS_FACIES_HISTOGRAM);
  expectBox("Warning!", "Histograms can't be computed because there is no well");
  command(ID_WELLS_SAND_HISTOGRAM);
  dialogs().verify();
  EXPECT_TRUE(liveWindows().empty());
}

TEST_F(ComputeTest, SimulationVpcOnARunShowsOneCurveOfAHundredFullLevels) {
  frame();
  runBlock(25, 25);
  // The checks in the action see the dialog as the window filled it, before OK. They therefore
  // cover the default settings of a new simulation curve.
  expectParameters("Simulation VPC", [](ProportionParametersDialog& d) {
    EXPECT_FALSE(d.curvesAlongOxField()->IsShown());
    EXPECT_EQ(d.getLevelCount(), 100);
    EXPECT_TRUE(d.isLevelCountChecked());
    EXPECT_EQ(d.displayChoice()->GetString(1), "Grain Size");
  });
  command(ID_SIMULATION_VPC);
  dialogs().verify();
  ProportionCanvas* w = shownWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTitle(), "Simulation VPC");
  EXPECT_TRUE(w->isReady());
  ASSERT_EQ(w->getCores().size(), 1u);
  // Each column of the block gives one core: 25 * 25 = 625, all in a single group because this
  // window draws one curve.
  EXPECT_EQ(w->getCores()[0].size(), 625u);
  ASSERT_EQ(w->getProportions().size(), 1u);
  const Proportion& p = *w->getProportions()[0];
  EXPECT_EQ(p.nb_levels(), 100);
  EXPECT_EQ(p._att_names, w->getKeys());
  // Every level must be shared out completely. A level reached by only part of the cores still
  // adds up to 1, because the missing cores count as removed or unavailable.
  for (QX_int i = 0; i < p.nb_levels(); ++i) {
    double total = p.levelRemovedProportions(i) + p.levelUnavailableProportions(i);
    for (QX_int j = 0; j < p.nb_attribute(); ++j) total += p.levelAttributeProportions(j, i);
    EXPECT_NEAR(total, 1.0, 1e-9) << "level " << i;
  }
  // Drawn as the window paints: the bands fill the frame's width at every level.
  Picture picture(400, 400);
  // Magenta replaces the grey as the mark of unpainted pixels, since the bands here take the
  // window's own facies colours instead of the primaries.
  picture.dc().SetBackground(wxBrush(wxColour(255, 0, 255)));
  picture.dc().Clear();
  w->drawProportions(picture.dc(), 400, 400);
  // The one panel of a 400 by 400 window, inside its gap of 4 pixels. The labels then reduce it to
  // the frame that the bands must fill.
  int x = 4, y = 4, width = 392, height = 392;
  {
    Picture scratch(400, 400);
    w->getObserver().drawAxisLabels(p, scratch.dc(), x, y, width, height);
  }
  const wxImage image = picture.image();
  // The frame's own lines are left out at the top and bottom. Each row is read near the left edge,
  // in the middle and near the right edge, so a gap anywhere along the levels axis is found.
  // ASSERT stops at the first bad pixel instead of reporting hundreds.
  for (int py = y + 2; py < y + height - 1; ++py)
    for (const int px : {x + 2, x + width / 2, x + width - 2})
      ASSERT_NE(at(image, px, py), wxColour(255, 0, 255)) << px << "," << py;
}

// The key beside the curve: each band's colour and its facies' name, then the removed and
// the unavailable parts, read back from the picture; a window without room beyond a square
// draws the curve alone.
TEST_F(ComputeTest, SimulationVpcShowsTheKeyOfItsFacies) {
  frame();
  runBlock(25, 25);
  expectParameters("Simulation VPC", [](ProportionParametersDialog&) {});
  command(ID_SIMULATION_VPC);
  dialogs().verify();
  ProportionCanvas* w = shownWindow();
  ASSERT_NE(w, nullptr);
  const Proportion& p = *w->getProportions()[0];
  const std::vector<ProportionCanvas::KeyRow> rows = w->keyRows();
  const FaciesColorMap& map = w->getColorMap();
  std::vector<QX_int> held;
  for (QX_int j = 0; j < p.nb_attribute(); ++j) {
    // An attribute belongs in the key if it has a share in at least one level, so its largest
    // share decides. This list is worked out from the curve itself, independently of keyRows.
    double most = 0;
    for (QX_int i = 0; i < p.nb_levels(); ++i)
      most = std::max(most, p.levelAttributeProportions(j, i));
    if (most > 0) held.push_back(j);
  }
  ASSERT_FALSE(held.empty());
  // If the run held every facies, the test could not show that the absent ones are left out of the
  // key.
  ASSERT_LT(held.size(), static_cast<std::size_t>(p.nb_attribute())) << "facies the run lacks";
  // The two extra rows are the removed and the unavailable parts, which come last.
  ASSERT_EQ(rows.size(), held.size() + 2);
  for (std::size_t k = 0; k < held.size(); ++k) {
    EXPECT_EQ(rows[k].text, map.getFaciesFullName(held[k])) << k;
    EXPECT_FALSE(rows[k].text.empty()) << k;
    // The colour comes from the same function as the bands, which keeps key and curve in
    // agreement.
    EXPECT_EQ(rows[k].colour, w->getObserver().bandColour(static_cast<int>(held[k]))) << k;
  }
  EXPECT_EQ(rows[rows.size() - 2].text, "Removed");
  EXPECT_EQ(rows.back().text, "Unavailable");

  Picture picture(700, 400);
  picture.dc().SetBackground(wxBrush(wxColour(255, 0, 255)));
  picture.dc().Clear();
  // The curve keeps a square as high as the window, 400 pixels here, and the key gets a strip of
  // the 300 that remain. The strip is measured on the context because its rows depend on the font.
  const wxRect strip = w->keyRect(picture.dc(), 700, 400);
  ASSERT_FALSE(strip.IsEmpty());
  EXPECT_GE(strip.x, 400);
  w->drawProportions(picture.dc(), 700, 400);
  wxCoord tw = 0, lineHeight = 0;
  picture.dc().GetTextExtent("Ag", &tw, &lineHeight);
  const wxImage image = picture.image();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // Rows start 6 pixels inside the strip and follow each other every lineHeight + 2 pixels. With
    // a line height of 15, row 2 has its middle at 6 + 2 * 17 + 7 = 47 below the top of the strip.
    // Horizontally, 6 pixels of inset and 6 more land in the colour patch.
    const int y = strip.y + 6 + static_cast<int>(k) * (lineHeight + 2) + lineHeight / 2;
    EXPECT_EQ(at(image, strip.x + 6 + 6, y), rows[k].colour) << rows[k].text;
  }
  // The curve's panel ends before the key.
  EXPECT_EQ(at(image, strip.x - 2, 200), wxColour(255, 0, 255));
  {
    Picture square(400, 400);
    EXPECT_TRUE(w->keyRect(square.dc(), 400, 400).IsEmpty());
  }
}

TEST_F(ComputeTest, WellsVpcIsOneCurveOverAllWells) {
  frame();
  const fs::path well = fs::path(ONDAL_TEST_DATA_DIR) / "wells" / "vertical_standard.onw";
  // The same well under three names is enough: the test counts the cores in the group and does not
  // look at their contents.
  for (const char* n : {"a.onw", "b.onw", "c.onw"}) fs::copy_file(well, wellsDir() / n);
  listWells({"a.onw", "b.onw", "c.onw"});
  expectParameters("Wells VPC", [](ProportionParametersDialog& d) {
    EXPECT_EQ(d.displayChoice()->GetString(1), "Attributes");
  });
  command(ID_WELLS_VPC);
  dialogs().verify();
  ProportionCanvas* w = shownWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTitle(), "Wells VPC");
  ASSERT_EQ(w->getCores().size(), 1u);
  // The wells are not split up: the three cores form one group and give one curve, like the
  // columns of the block in the simulation window.
  EXPECT_EQ(w->getCores()[0].size(), 3u);
  ASSERT_EQ(w->getProportions().size(), 1u);
  EXPECT_EQ(w->getProportions()[0]->nb_levels(), 100);
}

TEST_F(ComputeTest, AnUnreadableWellEndsTheCommandWithItsBoxes) {
  frame();
  const fs::path well = fs::path(ONDAL_TEST_DATA_DIR) / "wells" / "vertical_standard.onw";
  fs::copy_file(well, wellsDir() / "a.onw");
  fs::copy_file(well, wellsDir() / "bad.onw");
  listWells({"a.onw", "bad.onw"});
  // Spoilt on disk after the Wells page has listed it.
  journal_test::writeFile(wellsDir() / "bad.onw", "no well here\n");
  // Each command raises two boxes: first the one from reading the well, then the one saying that
  // the command gives up. No parameters dialog is expected, since the wells are read before it
  // would open.
  expectBox("Warning!", "Error: Error while reading well file: " +
                            wxString::FromUTF8((wellsDir() / "bad.onw").string()));
  expectBox("Error!", "Vertical Proportion Curves can't be computed!");
  command(ID_WELLS_VPC);
  expectBox("Warning!", "Error: Error while reading well file");
  expectBox("Error!", "Histogram can't be computed!");
  command(ID_WELLS_FACIES_HISTOGRAM);
  dialogs().verify();
  EXPECT_TRUE(liveWindows().empty());
}

// The columns of a group's cores, read from their names "Well_at_<i>-<j>".
std::vector<int> columnsOf(const std::vector<Core>& group) {
  // For "Well_at_3-0" the marker is found at 4, the number starts at 8 and stoi stops at the
  // hyphen, giving 3. The name must contain the marker.
  std::vector<int> columns;
  for (const Core& c : group) {
    const std::string& name = c.getName();
    const std::size_t at = name.find("_at_");
    const int i = std::stoi(name.substr(at + 4));
    // Only a change from the previous core adds an entry, so the cores of one column must follow
    // each other. A column that came back later would appear twice and fail the comparison.
    if (columns.empty() || columns.back() != i) columns.push_back(i);
  }
  return columns;
}

TEST_F(ComputeTest, TheMatrixSharesTheLeftOverColumnsBetweenBothEnds) {
  struct Case {
    int nx;
    std::vector<std::vector<int>> blocks;
  };
  // Three curves take 11 / 3 = 3 columns each, which leaves two unused; with ten columns only one
  // is left over. The first block then begins at column 1 instead of 2.
  const std::vector<Case> cases = {{11, {{2, 3, 4}, {5, 6, 7}, {8, 9, 10}}},
                                   {10, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nx);
    // Each case needs its own simulator, window and project name, because the size of the block
    // and the project folder would otherwise carry over from the previous case.
    useFreshSimulator();
    frame(true, "nx" + std::to_string(c.nx));
    layBlock(c.nx, 4, QX_FACIES_PB);
    expectParameters("Simulation Proportion Matrix", [](ProportionParametersDialog& d) {
      EXPECT_TRUE(d.curvesAlongOxField()->IsShown());
      EXPECT_EQ(d.getCurvesAlongOx(), 2);
      d.setCurvesAlongOx(3);
      d.setCurvesAlongOy(1);
    });
    command(ID_SIMULATION_PROPORTION_MATRIX);
    dialogs().verify();
    ProportionCanvas* w = shownWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetTitle(), "Simulation Proportion Matrix");
    ASSERT_EQ(w->getCores().size(), 3u);
    for (std::size_t b = 0; b < 3; ++b) {
      EXPECT_EQ(columnsOf(w->getCores()[b]), c.blocks[b]) << b;
      // Three columns along Ox times all four along Oy, since a single curve was asked for in that
      // direction.
      EXPECT_EQ(w->getCores()[b].size(), 12u);
    }
    EXPECT_EQ(w->getProportions().size(), 3u);
    // The next case expects exactly one open window. Setting _frame to null keeps TearDown from
    // destroying the same window again if that case stops early.
    w->Destroy();
    _frame->Destroy();
    _frame = nullptr;
  }
}

TEST_F(ComputeTest, RefusedSettingsShowTheirTextsAndCancelFirstClosesTheWindow) {
  // The texts are listed in the order of their boxes. The first case has two wrong settings and
  // two boxes, which shows that the checks go on after a refusal.
  struct Case {
    const char* what;
    DialogAction action;
    std::vector<const char*> texts;
  };
  const std::vector<Case> cases = {
      {"Ox 0 and a negative closure",
       [](ProportionParametersDialog& d) {
         d.setCurvesAlongOx(0);
         d.setClosure(-1.0);
       },
       {"Check number of proportions along Ox.", "Check out closure."}},
      {"more curves than columns",
       [](ProportionParametersDialog& d) { d.setCurvesAlongOy(5); },
       {"Check number of proportions along Oy."}},
      {"too many levels",
       [](ProportionParametersDialog& d) { d.setLevelCount(100001); },
       {"Check out number of levels."}},
      {"an empty level count",
       [](ProportionParametersDialog& d) { d.levelCountField()->SetValue(""); },
       {"Check out number of levels."}},
      {"a thickness giving too many levels",
       [](ProportionParametersDialog& d) {
         // The count is unchecked so that the thickness decides. Over the 3 m of the block, 1e-6
         // would give about three million levels.
         d.setLevelCountChecked(false);
         d.setLevelThicknessChecked(true);
         d.setLevelThickness(1e-6);
       },
       {"Check out thickness."}},
      {"a limit left empty",
       [](ProportionParametersDialog& d) {
         // The box must be checked for the field to matter. Emptied, the field reads as the
         // undefined value, which is no usable limit.
         d.setMinChecked(true);
         d.minField()->SetValue("");
       },
       {"Check out limits."}},
      {"crossed limits",
       [](ProportionParametersDialog& d) {
         d.setMinChecked(true);
         d.setMaxChecked(true);
         d.setMin(5.0);
         d.setMax(1.0);
       },
       {"Check out limits."}},
  };
  frame();
  layBlock(6, 4, QX_FACIES_PB);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectParameters("Simulation Proportion Matrix", c.action);
    // A refusal does not end the command: after the boxes the dialog opens again. Cancelling
    // there, before anything was ever computed, leaves no window behind.
    for (const char* text : c.texts) expectBox("Watch out!", text);
    expectParameters("Simulation Proportion Matrix", nullptr, wxID_CANCEL);
    command(ID_SIMULATION_PROPORTION_MATRIX);
    dialogs().verify();
    EXPECT_TRUE(liveWindows().empty());
  }
}

TEST_F(ComputeTest, ALaterCancelRecomputesWithThePreviousSettings) {
  frame();
  layBlock(6, 4, QX_FACIES_PB);
  expectParameters("Simulation VPC", [](ProportionParametersDialog& d) { d.setLevelCount(50); });
  command(ID_SIMULATION_VPC);
  dialogs().verify();
  ProportionCanvas* w = shownWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->getProportions().size(), 1u);
  EXPECT_EQ(w->getProportions()[0]->nb_levels(), 50);
  // Kept to show later that switching to grain size really replaces the attributes of the curve.
  const std::vector<std::string> keys = w->getKeys();

  // Grain size with 20 levels, then a refused round, then Cancel: back to 50 facies levels.
  expectParameters("Simulation VPC", [](ProportionParametersDialog& d) {
    // The dialog opens with the window's current settings, not with the default of 100 levels.
    EXPECT_EQ(d.getLevelCount(), 50);
    d.setLevelCount(20);
    d.displayChoice()->SetSelection(1);
  });
  windowCommand(*w, ID_PROPORTION_PARAMETERS);
  dialogs().verify();
  EXPECT_EQ(w->getDisplayMode(), 1);
  EXPECT_EQ(w->getProportions()[0]->nb_levels(), 20);
  EXPECT_NE(w->getKeys(), keys);

  // No level at all is refused, so this round must not become the state that Cancel goes back to.
  expectParameters("Simulation VPC", [](ProportionParametersDialog& d) { d.setLevelCount(0); });
  expectBox("Watch out!", "Check out number of levels.");
  expectParameters("Simulation VPC", nullptr, wxID_CANCEL);
  expectBox("Nota Bene!", "Simulation VPC will be updated using previous settings.");
  windowCommand(*w, ID_PROPORTION_PARAMETERS);
  dialogs().verify();
  EXPECT_TRUE(w->isReady());
  // Cancel returns to the last accepted round, here 20 levels in grain size. The 50 levels of the
  // first round are no longer kept.
  EXPECT_EQ(w->getLevelCount(), 20);
  EXPECT_EQ(w->getProportions()[0]->nb_levels(), 20);
  EXPECT_EQ(w->getDisplayMode(), 1);

  // Update computes the same again from the block.
  windowCommand(*w, ID_PROPORTION_UPDATE);
  // No dialog was queued for the update: it works with the settings the window already holds.
  EXPECT_TRUE(w->isReady());
  EXPECT_EQ(w->getProportions()[0]->nb_levels(), 20);
}

TEST_F(ComputeTest, HistogramsUseTheirClassCountsAndTheCumulativeOneStartsAtZero) {
  frame();
  runBlock(25, 25);
  expectParameters("Simulation Sand-Crossing Cumulative Histogram",
                   [](ProportionParametersDialog& d) {
                     // The lower limit is fixed at 0 without being offered to the user: the row is
                     // hidden, but its box is checked and its value set, so the computation reads
                     // it like any other limit.
                     EXPECT_FALSE(d.minField()->IsShown());
                     EXPECT_TRUE(d.isMinChecked());
                     EXPECT_EQ(d.getMin(), 0.0);
                     EXPECT_EQ(d.getLevelCount(), 1000);
                   });
  command(ID_SIMULATION_SAND_HISTOGRAM);
  dialogs().verify();
  ProportionCanvas* w = shownWindow();
  ASSERT_NE(w, nullptr);
  auto* h = dynamic_cast<HistogramCanvas*>(w);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->isCumulative());
  EXPECT_EQ(h->getCrossingMode(), 0);
  EXPECT_EQ(h->getCoresPerStep(), 25);
  EXPECT_TRUE(h->isLowerFixed());
  EXPECT_EQ(h->getLower(), 0.0);
  ASSERT_EQ(h->getProportions().size(), 1u);
  EXPECT_EQ(h->getProportions()[0]->nb_levels(), 1000);
  EXPECT_EQ(h->getProportions()[0]->_min, 0.0);
  // A histogram puts its classes along the horizontal axis and the shares upwards, the opposite of
  // the curve windows.
  EXPECT_FALSE(h->getObserver()._vertical);
  EXPECT_FALSE(h->GetMenuBar()->IsEnabled(ID_PROPORTION_SHOW_REMOVED));
  // Without any core there is nothing to count, and the caller gets null instead of an empty
  // proportion.
  EXPECT_EQ(h->computeProportion({}, 1e30, 1e30), nullptr);
  // The first window has to be gone before the second command, because shownWindow accepts only
  // one.
  h->Destroy();

  expectParameters("Simulation Facies-Crossing Histogram", [](ProportionParametersDialog& d) {
    EXPECT_TRUE(d.minField()->IsShown());
    EXPECT_EQ(d.getLevelCount(), 10);
  });
  command(ID_SIMULATION_FACIES_HISTOGRAM);
  dialogs().verify();
  auto* f = dynamic_cast<HistogramCanvas*>(shownWindow());
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->isCumulative());
  EXPECT_EQ(f->getCrossingMode(), 2);
  EXPECT_EQ(f->getProportions()[0]->nb_levels(), 10);
}

TEST_F(ComputeTest, AHistogramOfSandOverNoSandFailsItsComputationCleanly) {
  frame();
  // Both deposits are overbank, so the block has thickness but no sand for a sand-crossing
  // histogram to measure.
  layBlock(5, 4, QX_FACIES_OB);
  const wxString title = "Simulation Sand-Crossing Cumulative Histogram";
  expectParameters(title);
  expectBox("Error", "Cannot update " + title + ".\nPlease choose another parameters.");
  // A computation that fails goes back to the dialog just like a refused setting. With no earlier
  // result to fall back on, Cancel then closes the window.
  expectParameters(title, nullptr, wxID_CANCEL);
  command(ID_SIMULATION_SAND_HISTOGRAM);
  dialogs().verify();
  EXPECT_TRUE(liveWindows().empty());
}

TEST_F(ComputeTest, TheCurveWindowsDebugLineNamesTheFirstEntries) {
  frame();
  layBlock(4, 4, QX_FACIES_PB);
  // Cleared right before the window is built, so that the messages read below come from its
  // constructor.
  testing_support::clearCapturedMessages();
  VPCCanvas* w =
      new VPCCanvas(_project, 100, FaciesColorMap(), FaciesColorMap(true), false, 0, _frame);
  const std::vector<std::string> texts = testing_support::capturedTexts();
  // The line may carry more text around these parts, so it is searched for pieces instead of being
  // compared whole.
  const bool found = std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
    return t.find("              : Fac0: ") != std::string::npos &&
           t.find(" - Att0: none") != std::string::npos;
  });
  EXPECT_TRUE(found);
  // The constructor has already collected the cores. No parameters dialog is needed for that,
  // which is why none is queued here.
  EXPECT_TRUE(w->hasCores());
  w->Destroy();
}

TEST_F(ComputeTest, AConsistencyCheckOfTheComputationIsCaughtAndNothingIsKept) {
  frame();
  layBlock(4, 4, QX_FACIES_PB);
  // Without grain classes the grain-size display has no key: the kernel refuses it.
  FaciesColorMap facies;
  while (facies.getNbGrainClasses() > 0) facies.removeGrainClass(0);
  // The window is built directly because the menu command would take the project's own colour
  // maps. The cores do not depend on grain classes, so only the later computation can fail.
  auto* w = new VPCCanvas(_project, 100, facies, facies, false, 0, _frame);
  ASSERT_TRUE(w->hasCores());
  expectParameters("Simulation VPC",
                   [](ProportionParametersDialog& d) { d.displayChoice()->SetSelection(1); });
  expectBox("Error", "Cannot update Simulation VPC.\nPlease choose another parameters.");
  expectParameters("Simulation VPC", nullptr, wxID_CANCEL);
  // The dialog loop is called directly, without the command around it. It returns false once the
  // user cancels with nothing computed.
  EXPECT_FALSE(w->changeParameters(true));
  dialogs().verify();
  // The window has been closed by now but only waits for its deletion, so it can still be read
  // here.
  EXPECT_TRUE(w->getProportions().empty());
  EXPECT_TRUE(liveWindows().empty());
}

TEST_F(ComputeTest, AnUpdateThatFindsNoBlockClosesTheWindow) {
  frame();
  layBlock(4, 4, QX_FACIES_PB);
  expectParameters("Simulation VPC");
  command(ID_SIMULATION_VPC);
  dialogs().verify();
  ProportionCanvas* w = shownWindow();
  ASSERT_NE(w, nullptr);
  // The window is still open with its curve while the block behind it goes away, so the update has
  // to look for the block again.
  ASSERT_TRUE(sim().clear());
  // Unlike a failed computation, a missing block cannot be cured by other settings. One box is
  // shown, the dialog does not come back and the window closes.
  expectBox("Error!", "Cannot update Simulation VPC.\nAborting calculation.");
  windowCommand(*w, ID_PROPORTION_UPDATE);
  dialogs().verify();
  EXPECT_TRUE(liveWindows().empty());
}

TEST_F(ComputeTest, AWindowWhoseProjectWasClosedNoLongerReadsIt) {
  frame();
  layBlock(4, 4, QX_FACIES_PB);
  expectParameters("Simulation Facies-Crossing Histogram");
  command(ID_SIMULATION_FACIES_HISTOGRAM);
  dialogs().verify();
  ProportionCanvas* w = shownWindow();
  ASSERT_NE(w, nullptr);
  _frame->setProject(nullptr);
  // The main window has released the project, so the fixture's pointer must not be used any more.
  // The proportion window was made from the same project and has to notice this by itself.
  _project = nullptr;
  expectBox("Error!", "Cannot update Simulation Facies-Crossing Histogram.\nAborting calculation.");
  windowCommand(*w, ID_PROPORTION_UPDATE);
  dialogs().verify();
  EXPECT_TRUE(liveWindows().empty());
}

}  // namespace
