// The pages of the Initialization, Seed, Aggradation (equilibrium profile), Topography and
// Miscellaneous tabs, each in a plain owner frame: typed values and clicks, round trips, the
// enabled state of the controls, the summaries and what the pages hand to their owner.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <fstream>
#include <string>

#include "GuiHarness.h"
#include "PageTestSupport.h"
#include "gui/pages/DomainInput.h"
#include "gui/pages/EquilibriumProfileInput.h"
#include "gui/pages/MiscInput.h"
#include "gui/pages/NexusInput.h"
#include "gui/pages/SeedInput.h"
#include "gui/pages/SimuParamInput.h"
#include "gui/pages/SurfaceInput.h"
#include "gui/pages/ZCutInput.h"
#include "gui/project/DomainParams.h"
#include "gui/project/EquilibriumProfileParams.h"
#include "gui/project/Project.h"
#include "gui/project/SimuParamParams.h"
#include "gui/project/SurfaceParams.h"
#include "gui/project/ZCutParams.h"
#include "gui/widgets/DistributionGeneratorInput.h"
#include "gui/widgets/NumericControl.h"
#include "gui/widgets/TimeProcessInput.h"
#include "interface/iParameters.h"
#include "kernel/grids/GridReal.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/TestSupport.h"

namespace {

using ondal::test::answerWith;
using ondal::test::answerWithFile;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using page_test::PageTest;

// A click on a button or a choice's change as the toolkit sends it.
void send(wxWindow* control, wxEventType type) {
  // The id and the event object are filled in, so a handler bound by id or one that asks for the
  // sender finds the same data as after a user's click.
  wxCommandEvent event(type, control->GetId());
  event.SetEventObject(control);
  // The selection is read here, so it must be set before the call. The casts are static:
  // wxEVT_CHOICE goes with a wxChoice and wxEVT_CHECKBOX with a wxCheckBox, or the cast is
  // undefined.
  if (type == wxEVT_CHOICE) event.SetInt(static_cast<wxChoice*>(control)->GetSelection());
  if (type == wxEVT_CHECKBOX) event.SetInt(static_cast<wxCheckBox*>(control)->GetValue() ? 1 : 0);
  // The handlers run before this returns, so the caller can check the outcome on its next line.
  // Whether the control is enabled plays no part: a disabled control gets the event too.
  control->ProcessWindowEvent(event);
}
// A message box or file dialog opens inside the handler, so its answer has to be queued with
// dialogs().expect() before the click.
void click(wxWindow* button) {
  send(button, wxEVT_BUTTON);
}
// SetValue() and SetSelection() on radio buttons, choices and check boxes send no event, so this
// helper and the two below set the state first and then send the event themselves.
void choose(wxRadioButton* button) {
  button->SetValue(true);
  send(button, wxEVT_RADIOBUTTON);
}
// The item is a position in the list, counted from 0, and not the value it stands for: item 1 of
// the surface page's facies list hands over facies 12.
void select(wxChoice* choice, int item) {
  choice->SetSelection(item);
  send(choice, wxEVT_CHOICE);
}
// The event goes out even if the box already has this value, so a test can tick a box without
// knowing its state.
void tick(wxCheckBox* box, bool on) {
  box->SetValue(on);
  send(box, wxEVT_CHECKBOX);
}
// Reaches the preset buttons by their ids on the page: 2 to 4 set the sand body index and 6 to 8
// the ratio.
wxString labelOf(wxWindow& page, int id) {
  return page.FindWindow(id)->GetLabel();
}

// ---------------------------------------------------------------- non-expert page

TEST_F(PageTest, NonExpertPresetsFollowTheSystemType) {
  auto* page = add(new NexusInput(_owner));
  page->refresh();
  EXPECT_EQ(labelOf(*page, 2), "Ribbon (50)");
  EXPECT_EQ(labelOf(*page, 3), "Std (80)");
  EXPECT_EQ(labelOf(*page, 4), "Sheet (110)");
  EXPECT_EQ(labelOf(*page, 6), "30%");
  EXPECT_EQ(labelOf(*page, 7), "50%");
  EXPECT_EQ(labelOf(*page, 8), "70%");
  // The depth is compared as a number because its default comes from the owner's calculator; the
  // two fields below hold the middle preset, so their text is known.
  EXPECT_DOUBLE_EQ(page->getDepthField()->parseRealText(),
                   _owner->getMeanderCalculator()->defaultMaxDepth());
  EXPECT_EQ(page->getIndexField()->GetValue(), "80");
  EXPECT_EQ(page->getRatioField()->GetValue(), "50");

  // A preset writes the number in its label into the field of its group: button 4, "Sheet (110)",
  // gives 110 and button 6, "30%", gives 30.
  click(page->FindWindow(4));
  EXPECT_EQ(page->getIndexField()->GetValue(), "110");
  click(page->FindWindow(6));
  EXPECT_EQ(page->getRatioField()->GetValue(), "30");

  // The page takes the new system type over in refresh(), which relabels the buttons and also puts
  // the middle presets, 60 and 6, in place of the 110 and 30 clicked above.
  parameters()->setTurbidite();
  parameters()->resetDefaults(true);
  page->refresh();
  EXPECT_EQ(labelOf(*page, 2), "Ribbon (30)");
  EXPECT_EQ(labelOf(*page, 3), "Std (60)");
  EXPECT_EQ(labelOf(*page, 4), "Sheet (90)");
  EXPECT_EQ(labelOf(*page, 6), "3%");
  EXPECT_EQ(labelOf(*page, 7), "6%");
  EXPECT_EQ(labelOf(*page, 8), "10%");
  EXPECT_EQ(page->getIndexField()->GetValue(), "60");
  EXPECT_EQ(page->getRatioField()->GetValue(), "6");
}

// Goes through Apply answered No, then Yes before the start, then Yes after it. The page keeps the
// adapt-grid choice made at Apply apart from what the box shows, and that is what the checks
// between the clicks look at.
TEST_F(PageTest, NonExpertApplyHandsTheTargetsOverOnlyWhenConfirmed) {
  auto* page = add(new NexusInput(_owner));
  page->refresh();
  wxCheckBox* adapt = page->getAdaptGridBox();
  EXPECT_TRUE(adapt->GetValue());

  // No: nothing is handed over, but the choice is remembered.
  adapt->SetValue(false);
  dialogs().expect({DialogKind::Message, "Confirm", "You are about to update some parameters",
                    answerWith(wxID_NO)});
  click(page->getApplyButton());
  EXPECT_TRUE(_owner->applied.empty());
  // Starting shows the box unticked and disabled. Going back shows the remembered choice, which
  // the No above stored as false, so the true written in between is dropped.
  page->setStarted(true);
  EXPECT_FALSE(adapt->GetValue());
  EXPECT_FALSE(adapt->IsEnabled());
  adapt->SetValue(true);  // not the user's: the box is disabled
  page->setStarted(false);
  EXPECT_TRUE(adapt->IsEnabled());
  EXPECT_FALSE(adapt->GetValue());

  // Yes with an empty index field: the undefined index.
  adapt->SetValue(true);
  page->getDepthField()->SetValue("4.5");
  page->getIndexField()->SetValue("");
  page->getRatioField()->SetValue("35");
  dialogs().expect({DialogKind::Message, "Confirm", "", answerWith(wxID_YES)});
  click(page->getApplyButton());
  // The size is asserted before indexing, so an empty vector ends the test here. One entry also
  // proves that the No before added nothing.
  ASSERT_EQ(_owner->applied.size(), 1u);
  EXPECT_DOUBLE_EQ(_owner->applied[0].maxDepth, 4.5);
  // 2147483647 is the largest 32-bit signed integer and marks an undefined index, so Apply passes
  // an empty field on as that value and does not refuse it.
  EXPECT_EQ(_owner->applied[0].sandBodyIndex, 2147483647);
  EXPECT_DOUBLE_EQ(_owner->applied[0].netToGross, 35.0);
  EXPECT_TRUE(_owner->applied[0].adaptGrid);

  // Once started the flag goes off.
  page->getIndexField()->SetValue("120");
  page->setStarted(true);
  dialogs().expect({DialogKind::Message, "Confirm", "", answerWith(wxID_YES)});
  click(page->getApplyButton());
  ASSERT_EQ(_owner->applied.size(), 2u);
  EXPECT_EQ(_owner->applied[1].sandBodyIndex, 120);
  // The Apply before this one remembered true, so this false comes from the started state and not
  // from the user's choice.
  EXPECT_FALSE(_owner->applied[1].adaptGrid);
}

// ---------------------------------------------------------------- seed page

TEST_F(PageTest, SeedTakesAtMost2147483646) {
  // Set before the page is built, yet the new field shows 165426111. The parameter first reaches
  // the field below, when a refused value is replaced by it.
  parameters()->setInt(ondal::key::SIM_SEED, 4321);
  auto* page = add(new SimuParamInput(_owner));
  NumericControl* field = page->getSeedInput()->getField();
  EXPECT_EQ(field->GetValue(), "165426111");

  SimuParamParams group;
  // The largest accepted seed, one below the largest 32-bit signed integer. No dialog is queued,
  // as this value has to pass without a message.
  field->SetValue("2147483646");
  page->getParams(group);
  EXPECT_EQ(group._seed, 2147483646);

  // The first text is one past the limit, the second is empty. Both take the same road: the
  // warning, then the reset.
  for (const char* text : {"2147483647", ""}) {
    SCOPED_TRACE(text);
    field->SetValue(text);
    dialogs().expect({DialogKind::Message, "Warning!",
                      "Seed value greater than maximum => reset to previous", answerWith(wxID_OK)});
    // getParams() corrects the field as well as the group. The "previous" value is the simulator's
    // parameter, 4321, and not the 2147483646 accepted a moment ago.
    page->getParams(group);
    EXPECT_EQ(group._seed, 4321);
    EXPECT_EQ(field->GetValue(), "4321");
  }

  // setParams() shows the group's seed, 99, while the parameter still holds 4321; refreshSeed()
  // below reads the parameter instead.
  group._seed = 99;
  page->setParams(group);
  EXPECT_EQ(field->GetValue(), "99");
  parameters()->setInt(ondal::key::SIM_SEED, 777);
  page->refreshSeed();
  EXPECT_EQ(field->GetValue(), "777");
}

// ---------------------------------------------------------------- domain page

DomainParams domainGroup(double length, double width, double dx, double dy) {
  // Size mode means that length and width are given and the node counts follow from them. The
  // fixed elevation shows up in the summary test, and the empty file name is shown as "None".
  DomainParams group;
  group._sizeMode = true;
  group._length = length;
  group._width = width;
  group._dx = dx;
  group._dy = dy;
  group._elevation = -3.5;
  group._flatteningFile = "";
  return group;
}

// In size mode the count is the extent divided by the lag, rounded up, plus one: 1000 / 10 + 1 =
// 101 and 500 / 20 + 1 = 26. In nodes mode the extent is the count less one, times the lag.
TEST_F(PageTest, DomainNodeCountsFollowTheExtentAndTheLags) {
  auto* page = add(new DomainInput(_owner));
  page->setParams(domainGroup(1000, 500, 10, 20));
  EXPECT_EQ(page->getNxField()->GetValue(), "101");
  EXPECT_EQ(page->getNyField()->GetValue(), "26");
  // Comparing the whole vector also checks the number of calls: setParams() told the owner about
  // the flattening surface once, with false.
  EXPECT_EQ(_owner->flattening, std::vector<bool>{false});
  EXPECT_EQ(page->getFlatteningLabel()->GetLabel(), "None");

  page->getLengthField()->SetValue("1005");
  // 1005 / 10 is 100.5, which rounds up to 101 intervals and so to 102 nodes; rounding down would
  // leave the last 5 m outside the grid.
  EXPECT_EQ(page->getNxField()->GetValue(), "102");
  DomainParams group;
  // The group gets the length as typed, 1005, and not the 1010 that 102 nodes span. The empty file
  // name given to setParams() comes back as "None".
  page->getParams(group);
  EXPECT_DOUBLE_EQ(group._length, 1005.0);
  EXPECT_EQ(group._flatteningFile, "None");

  page->getDxField()->SetValue("5");
  // 1005 / 5 + 1 = 202. In size mode a new lag changes the count and leaves the length alone.
  EXPECT_EQ(page->getNxField()->GetValue(), "202");
  EXPECT_EQ(page->getLengthField()->GetValue(), "1005");

  // No node count without a lag or an extent.
  for (const char* dx : {"", "0"}) {
    // An empty lag has no value and a zero lag cannot divide the length, so the count is blanked
    // in both cases and no message is shown.
    page->getDxField()->SetValue(dx);
    EXPECT_EQ(page->getNxField()->GetValue(), "");
  }
  // Puts the lag back to 10 so that the count is 102 again; the checks after the mode switch
  // expect it.
  page->getDxField()->SetValue("10");
  page->getWidthField()->SetValue("");
  EXPECT_EQ(page->getNyField()->GetValue(), "");
  page->getWidthField()->SetValue("500");

  // Switching the mode changes no value.
  EXPECT_TRUE(page->getLengthField()->IsEnabled());
  EXPECT_FALSE(page->getNxField()->IsEnabled());
  choose(page->getNodesButton());
  EXPECT_FALSE(page->getLengthField()->IsEnabled());
  EXPECT_FALSE(page->getWidthField()->IsEnabled());
  EXPECT_TRUE(page->getNxField()->IsEnabled());
  EXPECT_TRUE(page->getNyField()->IsEnabled());
  // 1005 m and 102 nodes at 10 m do not match exactly, since 101 * 10 = 1010. The pair stays as it
  // is until a lag or a count is edited.
  EXPECT_EQ(page->getLengthField()->GetValue(), "1005");
  EXPECT_EQ(page->getNxField()->GetValue(), "102");

  // Nodes mode: the counts decide the extent.
  page->getDxField()->SetValue("20");
  // (102 - 1) * 20 = 2020: the lag now changes the length and keeps the count.
  EXPECT_EQ(page->getLengthField()->GetValue(), "2020");
  page->getNyField()->SetValue("11");
  // (11 - 1) * 20 = 200, with the 20 m lag that setParams() gave for this direction.
  EXPECT_EQ(page->getWidthField()->GetValue(), "200");
  page->getNxField()->SetValue("");
  EXPECT_EQ(page->getLengthField()->GetValue(), "");
  // Each lag gives its own extent: the width follows DY, the length DX.
  page->getDyField()->SetValue("30");
  // (11 - 1) * 30 = 300, although the length is blank at this moment: one missing count does not
  // hold up the other direction.
  EXPECT_EQ(page->getWidthField()->GetValue(), "300");
  page->getNxField()->SetValue("6");
  // (6 - 1) * 20 = 100, so a new count brings the blanked length back.
  EXPECT_EQ(page->getLengthField()->GetValue(), "100");
}

TEST_F(PageTest, DomainSummaryAndFlatteningFile) {
  auto* page = add(new DomainInput(_owner));
  page->setParams(domainGroup(1000, 500, 10, 20));
  auto* summary = new wxStaticText(_owner, wxID_ANY, "");
  page->updateSummary(summary);
  EXPECT_EQ(summary->GetLabel(),
            "Domain: \n      Size = 1000m * 500m\n      Discretization = 10m * 20m\n"
            "      Initial Elevation = -3.5m\n      Flattening Surface = None");

  // Without a project nothing is chosen.
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Warning: You must start an existing project before.", answerWith(wxID_OK)});
  // No file dialog is queued: without a project the button shows the warning and stops before it
  // asks for a file.
  click(page->getFileButton());
  EXPECT_EQ(page->getFlatteningLabel()->GetLabel(), "None");

  testing_support::ScratchFolder scratch;
  const std::string bad = scratch.file("flat.txt");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // page opens the file.
  std::ofstream(bad) << "no grid here\n";
  Project project(*_simulator, "Ondal", "demo", scratch.path());
  page->setProject(&project);
  // Emptied so that the comparison further down counts just two clicks, the refused file and the
  // cancelled dialog; each adds one false.
  _owner->flattening.clear();
  dialogs().expect({DialogKind::File, "Loading Flattening File", "", answerWithFile(bad)});
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Unable to copy the file named: " + bad + "\ninto the project ",
                    answerWith(wxID_OK)});
  click(page->getFileButton());
  EXPECT_EQ(page->getFlatteningLabel()->GetLabel(), "None");
  // A cancelled dialog still tells the owner.
  dialogs().expect({DialogKind::File, "Loading Flattening File", "", answerWith(wxID_CANCEL)});
  click(page->getFileButton());
  EXPECT_EQ(_owner->flattening, (std::vector<bool>{false, false}));

  DomainParams withFile = domainGroup(1000, 500, 10, 20);
  withFile._flatteningFile = "flat.grd";
  // No flat.grd is written in this test: setParams() shows the name as given and reports a
  // flattening surface, without looking for the file.
  page->setParams(withFile);
  EXPECT_EQ(page->getFlatteningLabel()->GetLabel(), "flat.grd");
  EXPECT_TRUE(_owner->flattening.back());
  click(page->getResetButton());
  EXPECT_EQ(page->getFlatteningLabel()->GetLabel(), "None");
  EXPECT_FALSE(_owner->flattening.back());
  // The project is a local of this test while the page belongs to the fixture's frame, so the page
  // lets go of the pointer before the project is destroyed.
  page->setProject(nullptr);
}

TEST_F(PageTest, FileButtonsImportIntoTheProject) {
  // The working folder belongs to the whole process. It is kept here and put back at the end, so
  // that a change made during this test does not reach the next ones.
  const std::filesystem::path cwd = std::filesystem::current_path();
  testing_support::ScratchFolder scratch;
  Project project(*_simulator, "Ondal", "demo", scratch.path());
  // The imports below copy files into the project's folders, so there is nothing to test if these
  // could not be created.
  ASSERT_TRUE(project.create());
  const std::string grids = std::string(ONDAL_TEST_DATA_DIR) + "/grid/";
  // The surface page asks the owner for this grid when it checks a file, so the group has to be in
  // place before the first surface import.
  _owner->domainPage = domainGroup(1000, 500, 10, 20);

  auto* domain = add(new DomainInput(_owner));
  domain->setProject(&project);
  dialogs().expect(
      {DialogKind::File, "Loading Flattening File", "", answerWithFile(grids + "standard_2d.cps")});
  click(domain->getFileButton());
  EXPECT_EQ(domain->getFlatteningLabel()->GetLabel(), "standard_2d.cps");
  EXPECT_TRUE(_owner->flattening.back());
  // The label alone would not show that the file was copied, so its presence in the project's
  // flattening folder is checked too.
  EXPECT_TRUE(
      std::filesystem::exists(project.getFlatteningDir().ToStdString() + "standard_2d.cps"));

  auto* surface = add(new SurfaceInput(_owner));
  surface->setProject(&project);
  select(surface->getTypeChoice(), 2);
  // A surface must cover the Domain page's grid: a small block does not, and is refused.
  dialogs().expect(
      {DialogKind::File, "Loading Surface File", "", answerWithFile(grids + "block_3d.tgx")});
  dialogs().expect(
      {DialogKind::Message, "Warning!", "does not cover the domain", answerWith(wxID_OK)});
  click(surface->getSurfaceFileButton());
  EXPECT_EQ(surface->getSurfaceLabel()->GetLabel(), "None");
  const std::string floor = scratch.file("floor.tgx");
  // 30 nodes 50 m apart, starting at -200, reach -200 + 29 * 50 = 1250 on both axes. That goes
  // past the 1000 m by 500 m of the Domain page, so this surface covers it.
  GridParams around;
  around.setGeometry2D(50.0, 50.0, 30, 30, 0.0, 0.0);
  around.setLocation(-200.0, -200.0, 0.0);
  GridReal wide(around);
  wide.fill(0.0);
  ASSERT_TRUE(wide.writeGrid(floor, nullptr, QX_GRID_TGX, "+Y +X +Z"));
  dialogs().expect({DialogKind::File, "Loading Surface File", "", answerWithFile(floor)});
  click(surface->getSurfaceFileButton());
  EXPECT_EQ(surface->getSurfaceLabel()->GetLabel(), "floor.tgx");
  dialogs().expect(
      {DialogKind::File, "Loading Tectonic File", "", answerWithFile(grids + "standard_2d.cps")});
  click(surface->getTectonicFileButton());
  EXPECT_EQ(surface->getTectonicLabel()->GetLabel(), "standard_2d.cps");
  // A refused file leaves the label as it was.
  const std::string empty = scratch.file("empty.tgx");
  // Opening and closing the stream leaves a file of zero bytes, which exists but holds no grid.
  std::ofstream(empty).close();
  dialogs().expect({DialogKind::File, "Loading Tectonic File", "", answerWithFile(empty)});
  dialogs().expect({DialogKind::Message, "Warning!", "Unable to copy the file named: " + empty,
                    answerWith(wxID_OK)});
  click(surface->getTectonicFileButton());
  EXPECT_EQ(surface->getTectonicLabel()->GetLabel(), "standard_2d.cps");
  SurfaceParams group;
  // The group holds bare file names: the floor grid was picked by its full path but comes back as
  // "floor.tgx".
  surface->getParams(group);
  EXPECT_EQ(group._surfaceFile, "floor.tgx");
  EXPECT_EQ(group._tectonicFile, "standard_2d.cps");

  // Both pages were given the project, so both have to let go of it before it goes out of scope.
  domain->setProject(nullptr);
  surface->setProject(nullptr);
  std::filesystem::current_path(cwd);
}

// ---------------------------------------------------------------- equilibrium profile page

TEST_F(PageTest, EquilibriumProfileFlatteningLock) {
  auto* page = add(new EquilibriumProfileInput(_owner));
  EquilibriumProfileParams group;
  // The values differ from what the lock sets, so its effect can be seen: the elevation has to
  // leave 12.5 and the type of the changes has to go back to 0.
  group._elevation = 12.5;
  group._changes._type = 1;
  group._changes._period = 40;
  page->setParams(group);
  auto* summary = new wxStaticText(_owner, wxID_ANY, "");
  page->updateSummary(summary);
  EXPECT_NE(summary->GetLabel().Find("Variation = "), wxNOT_FOUND);
  EXPECT_TRUE(summary->GetLabel().StartsWith("Equilibrium Profile: \n      Elevation = 12.5m\n"));

  // Set before the lock, because setFlatteningUsed(true) takes the elevation from this parameter:
  // -7 replaces the 12.5 of the group.
  parameters()->setReal(ondal::key::AG_EP_INIT_ELEV, -7.0);
  page->setFlatteningUsed(true);
  EXPECT_FALSE(page->getElevationField()->IsEnabled());
  EXPECT_FALSE(page->getChangesInput()->IsEnabled());
  EXPECT_FALSE(page->getVariationInput()->IsEnabled());
  EXPECT_EQ(page->getNote()->GetLabel(), "Flattening surface used");
  page->updateSummary(summary);
  // The lock also resets the changes to "never", and the summary then leaves out the "Variation"
  // line seen before.
  EXPECT_EQ(summary->GetLabel(),
            "Equilibrium Profile: \n      Elevation = -7m\n      Changes =  never");

  page->setFlatteningUsed(false);
  EXPECT_TRUE(page->getElevationField()->IsEnabled());
  EXPECT_TRUE(page->getChangesInput()->IsEnabled());
  EXPECT_TRUE(page->getVariationInput()->IsEnabled());
  EXPECT_EQ(page->getNote()->GetLabel(), "");
  // Lifting the lock enables the controls again but brings no old value back: the type stays 0 and
  // the elevation stays -7.
  EquilibriumProfileParams out;
  page->getParams(out);
  EXPECT_EQ(out._changes._type, 0);
  EXPECT_DOUBLE_EQ(out._elevation, -7.0);

  parameters()->setReal(ondal::key::AG_EP_INIT_ELEV, 3.0);
  page->refreshElevation();
  EXPECT_EQ(page->getElevationField()->GetValue(), "3");
}

// ---------------------------------------------------------------- surface page

TEST_F(PageTest, SurfaceEnablingAndSummary) {
  // What the facies list offers depends on the trace level, so the level is fixed before the page
  // is built.
  _simulator->getTracer()->setLevel(4);
  auto* page = add(new SurfaceInput(_owner));
  EXPECT_EQ(page->getTypeChoice()->GetStringSelection(), "None");
  EXPECT_EQ(page->getFaciesChoice()->GetStringSelection(), "Undefined");
  EXPECT_FALSE(page->getElevationField()->IsEnabled());
  EXPECT_FALSE(page->getSurfaceFileButton()->IsEnabled());
  EXPECT_FALSE(page->getSurfaceLabel()->IsEnabled());
  for (int option = 0; option <= 4; ++option)
    EXPECT_FALSE(page->getOptionButton(option)->IsEnabled());
  EXPECT_FALSE(page->getFaciesChoice()->IsEnabled());
  // The tectonic file is independent of the surface type, so its two buttons are usable even with
  // type "None".
  EXPECT_TRUE(page->getTectonicFileButton()->IsEnabled());
  EXPECT_TRUE(page->getTectonicResetButton()->IsEnabled());
  auto* summary = new wxStaticText(_owner, wxID_ANY, "");
  page->updateSummary(summary);
  EXPECT_EQ(summary->GetLabel(), "Imported Surface: \n      Not used");

  select(page->getTypeChoice(), 1);
  // The facies choice follows the option: it is enabled with option 2 and disabled with option 3,
  // "Erode from top", which fills nothing.
  choose(page->getOptionButton(2));
  EXPECT_TRUE(page->getElevationField()->IsEnabled());
  EXPECT_FALSE(page->getSurfaceFileButton()->IsEnabled());
  EXPECT_TRUE(page->getOptionButton(0)->IsEnabled());
  EXPECT_TRUE(page->getFaciesChoice()->IsEnabled());
  choose(page->getOptionButton(3));
  EXPECT_FALSE(page->getFaciesChoice()->IsEnabled());
  page->getElevationField()->SetValue("12");
  page->updateSummary(summary);
  EXPECT_EQ(summary->GetLabel(), "Imported Surface: \n      Constant value 12m (Erode from top)");

  SurfaceParams group;
  page->getParams(group);
  EXPECT_EQ(group._type, 1);
  EXPECT_EQ(group._option, 3);
  EXPECT_DOUBLE_EQ(group._constantElevation, 12.0);
  EXPECT_EQ(group._surfaceFile, "None");
  EXPECT_EQ(group._tectonicFile, "None");

  // Type 2 swaps the elevation field for the file button. The option chosen earlier survives the
  // change, so the summary still ends in "Erode from top".
  select(page->getTypeChoice(), 2);
  EXPECT_TRUE(page->getSurfaceFileButton()->IsEnabled());
  EXPECT_FALSE(page->getElevationField()->IsEnabled());
  page->updateSummary(summary);
  EXPECT_EQ(summary->GetLabel(), "Imported Surface: \n      File : None (Erode from top)");
}

TEST_F(PageTest, SurfaceKeepsAFaciesItsListDoesNotOffer) {
  _simulator->getTracer()->setLevel(4);
  auto* page = add(new SurfaceInput(_owner));
  SurfaceParams group;
  group._type = 2;
  group._option = 1;
  group._fillingFacies = 2;
  group._surfaceFile = "topo.grd";
  group._tectonicFile = "";
  page->setParams(group);
  // Facies 2 is not in the list, so the choice can show no better than "Undefined". The page keeps
  // the number aside, and getParams() below returns 2 as long as the user picks nothing.
  EXPECT_EQ(page->getFaciesChoice()->GetStringSelection(), "Undefined");
  EXPECT_EQ(page->getSurfaceLabel()->GetLabel(), "topo.grd");
  EXPECT_EQ(page->getTectonicLabel()->GetLabel(), "None");
  EXPECT_TRUE(page->getFaciesChoice()->IsEnabled());
  SurfaceParams out;
  page->getParams(out);
  EXPECT_EQ(out._fillingFacies, 2);
  EXPECT_EQ(out._option, 1);
  EXPECT_EQ(out._surfaceFile, "topo.grd");

  // Fluvial below the debug level: "Undefined" and "Draping" only.
  EXPECT_EQ(page->getFaciesChoice()->GetCount(), 2u);
  // A pick by the user replaces the kept number: item 1 hands over 12, so a position in the list
  // is not a facies number.
  select(page->getFaciesChoice(), 1);
  page->getParams(out);
  EXPECT_EQ(out._fillingFacies, 12);
  auto* summary = new wxStaticText(_owner, wxID_ANY, "");
  page->updateSummary(summary);
  EXPECT_TRUE(summary->GetLabel().StartsWith(
      "Imported Surface: \n      File : topo.grd (Replace using Facies : "));

  // A type other than "File" drops the file.
  select(page->getTypeChoice(), 1);
  // Going back to type 2 does not restore the name: topo.grd was dropped when type 1 was chosen.
  select(page->getTypeChoice(), 2);
  EXPECT_EQ(page->getSurfaceLabel()->GetLabel(), "None");

  // The tectonic file buttons: no project, then Reset.
  page->setParams(group);
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Warning: You must start an existing project before.", answerWith(wxID_OK)});
  click(page->getTectonicFileButton());
  // Gives Reset something to clear. Showing the name needs no project, whereas choosing a file
  // does.
  group._tectonicFile = "tecto.grd";
  page->setParams(group);
  EXPECT_EQ(page->getTectonicLabel()->GetLabel(), "tecto.grd");
  click(page->getTectonicResetButton());
  EXPECT_EQ(page->getTectonicLabel()->GetLabel(), "None");
}

// ---------------------------------------------------------------- Z-cut page

TEST_F(PageTest, ZCutKeepsOnlyASurfaceThatReadsOnTheDomain) {
  auto* page = add(new ZCutInput(_owner));
  EXPECT_EQ(page->getFileLabel()->GetLabel(), "None");
  EXPECT_EQ(page->getOffsetField()->GetValue(), "0");
  ZCutParams params;
  page->getParams(params);
  // A file name that is not IsOk() is how the group says that no surface is chosen; the offset is
  // filled in all the same.
  EXPECT_FALSE(params._surfaceFile.IsOk());
  EXPECT_DOUBLE_EQ(params._offset, 0.0);
  auto* summary = new wxStaticText(_owner, wxID_ANY, "");
  page->updateSummary(summary);
  EXPECT_EQ(summary->GetLabel(), "Graphical ZCut option: \n      File : None");

  // The Domain page's grid: 3 x 2 nodes.
  _owner->domainPage = domainGroup(20, 10, 10, 10);
  _owner->domainPage._elevation = 55.0;
  testing_support::ScratchFolder scratch;
  const std::string good = scratch.file("cut.txt");
  // Six values for 3 x 2 nodes: 20 / 10 + 1 = 3 and 10 / 10 + 1 = 2. The other file has four
  // values, which do not fill this grid.
  std::ofstream(good) << "1 2 3\n4 5 6\n";
  const std::string bad = scratch.file("cut_bad.txt");
  std::ofstream(bad) << "1 2 3 4\n";

  dialogs().expect({DialogKind::File, "Loading Surface", "", answerWithFile(good)});
  click(page->getFileButton());
  // Counts how often the page asked the owner for the Domain page's group. One read shows that the
  // file was checked on that grid.
  EXPECT_EQ(_owner->domainReads, 1);
  EXPECT_EQ(page->getFileLabel()->GetLabel(), "cut.txt");
  page->getOffsetField()->SetValue("-2.5");
  page->getParams(params);
  // The group keeps the full path of the chosen file while the label shows the bare name. The page
  // has no project here, so the file is used where it is.
  EXPECT_EQ(params._surfaceFile.GetFullPath(), good);
  EXPECT_DOUBLE_EQ(params._offset, -2.5);
  page->updateSummary(summary);
  EXPECT_EQ(summary->GetLabel(),
            "Graphical ZCut option: \n      File : cut.txt, Elevation offset -2.5m");

  dialogs().expect({DialogKind::File, "Loading Surface", "", answerWithFile(bad)});
  dialogs().expect({DialogKind::Message, "Warning!",
                    "cut_bad.txt is not a valid or compatible Surface file", answerWith(wxID_OK)});
  click(page->getFileButton());
  // A refused file also drops the good one chosen before, unlike the tectonic file of the surface
  // page, which stays.
  EXPECT_EQ(page->getFileLabel()->GetLabel(), "None");
  page->getParams(params);
  EXPECT_FALSE(params._surfaceFile.IsOk());

  // Cancel changes nothing.
  dialogs().expect({DialogKind::File, "Loading Surface", "", answerWith(wxID_CANCEL)});
  click(page->getFileButton());
  // One read for each of the two chosen files, and none for the cancelled dialog.
  EXPECT_EQ(_owner->domainReads, 2);
}

TEST_F(PageTest, ZCutChecksOnTheBlocksGridOnceTheSimulatorIsReady) {
  // The counts have to be set before init(), which builds the block from them.
  parameters()->setInt(ondal::key::DOMAIN_NX, 4);
  parameters()->setInt(ondal::key::DOMAIN_NY, 3);
  ASSERT_EQ(_simulator->init(false), 0);
  ASSERT_TRUE(_simulator->isReady(false));
  testing_support::ScratchFolder scratch;
  Project project(*_simulator, "Ondal", "demo", scratch.path());
  auto* page = add(new ZCutInput(_owner));
  page->setProject(&project);
  // The Domain page would take 3 x 2 nodes; the block has 4 x 3.
  _owner->domainPage = domainGroup(20, 10, 10, 10);
  const std::string block = scratch.file("block.txt");
  // 12 values fit the block's 4 x 3 nodes and the other file's 6 fit the Domain page's 3 x 2. Each
  // file fits one grid, so which one is accepted tells where the page looked.
  std::ofstream(block) << "1 2 3 4 5 6 7 8 9 10 11 12\n";
  const std::string domain = scratch.file("domain.txt");
  std::ofstream(domain) << "1 2 3 4 5 6\n";

  dialogs().expect({DialogKind::File, "Loading Surface", "", answerWithFile(block)});
  click(page->getFileButton());
  EXPECT_EQ(page->getFileLabel()->GetLabel(), "block.txt");
  dialogs().expect({DialogKind::File, "Loading Surface", "", answerWithFile(domain)});
  dialogs().expect({DialogKind::Message, "Warning!", "domain.txt is not a valid or compatible",
                    answerWith(wxID_OK)});
  click(page->getFileButton());
  EXPECT_EQ(page->getFileLabel()->GetLabel(), "None");
  // The Domain page was not asked at all: with the simulator ready, the block's grid alone
  // decides.
  EXPECT_EQ(_owner->domainReads, 0);
  page->setProject(nullptr);
}

// ---------------------------------------------------------------- miscellaneous page

TEST_F(PageTest, MiscellaneousInitialStates) {
  auto* page = add(new MiscInput(_owner));
  for (wxCheckBox* box : {page->_debugAvulsion, page->_debugConstruction, page->_debugAggradation,
                          page->_debugMigration, page->_debugManagement, page->_debugConditioning,
                          page->_grainsizeStats, page->_statistics, page->_statsAllProportions,
                          page->_centerlineStats, page->_condAvulsionMP, page->_scourFactorCheck,
                          page->_frictionCheck, page->_bankErodibilityCheck,
                          page->_noChannelFilling, page->_oldFilling}) {
    // Every box fails on the same line, so the trace adds the label that tells them apart.
    SCOPED_TRACE(box->GetLabel().ToStdString());
    EXPECT_FALSE(box->GetValue());
  }
  for (wxCheckBox* box : {page->_condAvulsion, page->_blockAvulsion, page->_migrationConditioning,
                          page->_forceAvulsion, page->_sinuosityPeriodCheck}) {
    SCOPED_TRACE(box->GetLabel().ToStdString());
    EXPECT_TRUE(box->GetValue());
  }
  EXPECT_FALSE(page->_statsEvery->GetValue());
  EXPECT_FALSE(page->_statsAtAvulsion->GetValue());

  // One row for each field: its text at the start and whether it is enabled. The three disabled
  // fields belong to boxes that start unticked.
  struct FieldCase {
    NumericControl* field;
    const char* text;
    bool enabled;
  };
  const FieldCase fields[] = {
      {page->_statsInterval, "50", false},    {page->_sandRatio, "0.5", true},
      {page->_migrationFactor, "15", true},   {page->_curvatureLag, "3", true},
      {page->_sinuosityPeriod, "1", true},    {page->_scourFactor, "7", false},
      {page->_bankErodibility, "0.5", false}, {page->_turbiditeAggradationHeight, "1", true},
  };
  for (const FieldCase& c : fields) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.field->GetValue(), c.text);
    EXPECT_EQ(c.field->IsEnabled(), c.enabled);
  }
  MeanderCalculator& calculator = *_owner->getMeanderCalculator();
  // The friction has no fixed default: it is computed from the default depth and wavelength, then
  // formatted as the field formats it, so that the texts can be compared.
  const double friction =
      calculator.frictionCoefficient(calculator.meanDepthFromMaxDepth(calculator.defaultMaxDepth()),
                                     calculator.defaultWavelength());
  EXPECT_EQ(page->_friction->GetValue(), NumericControl::formatValue(friction, true));
  EXPECT_FALSE(page->_friction->IsEnabled());
  // The list mixes radio buttons and check boxes, so each pointer is cast to the common base to
  // give the list one type.
  for (wxWindow* control :
       {static_cast<wxWindow*>(page->_statsEvery), static_cast<wxWindow*>(page->_statsAtAvulsion),
        static_cast<wxWindow*>(page->_statsAllProportions),
        static_cast<wxWindow*>(page->_centerlineStats)})
    EXPECT_FALSE(control->IsEnabled());
}

TEST_F(PageTest, MiscellaneousBoxesEnableExactlyTheirFields) {
  auto* page = add(new MiscInput(_owner));
  struct BoxCase {
    wxCheckBox* box;
    NumericControl* field;
  };
  const BoxCase cases[] = {
      {page->_migrationConditioning, page->_migrationFactor},
      {page->_blockAvulsion, page->_sandRatio},
      {page->_sinuosityPeriodCheck, page->_sinuosityPeriod},
      {page->_scourFactorCheck, page->_scourFactor},
      {page->_frictionCheck, page->_friction},
      {page->_bankErodibilityCheck, page->_bankErodibility},
      {page->_statistics, page->_statsInterval},
  };
  std::vector<NumericControl*> all;
  for (const BoxCase& c : cases) all.push_back(c.field);
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.box->GetLabel().ToStdString());
    std::vector<bool> before;
    // Taken anew in each round, because earlier rounds leave their boxes ticked and so change
    // which fields are enabled.
    for (NumericControl* field : all) before.push_back(field->IsEnabled());
    // The box is ticked first whatever its state, so the value is typed into an enabled field. The
    // 9 then has to survive being switched off and on.
    tick(c.box, true);
    c.field->SetValue("9");
    tick(c.box, false);
    EXPECT_FALSE(c.field->IsEnabled());
    // Each round ends with its box ticked. Statistics comes last in the table, so its options are
    // enabled when the checks after the loop read them.
    tick(c.box, true);
    EXPECT_TRUE(c.field->IsEnabled());
    EXPECT_EQ(c.field->GetValue(), "9");
    // No other field changed its state.
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] != c.field) {
        EXPECT_EQ(all[i]->IsEnabled(), before[i]);
      }
  }
  // The statistics box also enables the options that go with it.
  EXPECT_TRUE(page->_statsEvery->IsEnabled());
  EXPECT_TRUE(page->_statsAtAvulsion->IsEnabled());
  EXPECT_TRUE(page->_statsAllProportions->IsEnabled());
  EXPECT_TRUE(page->_centerlineStats->IsEnabled());
  // Chosen before the box is cleared: the radio button has to keep its selection while it is
  // disabled.
  choose(page->_statsEvery);
  tick(page->_statistics, false);
  EXPECT_TRUE(page->_statsEvery->GetValue());
  EXPECT_FALSE(page->_statsEvery->IsEnabled());
}

}  // namespace
