// The Channel and Erodibility pages: the chain of automatic values from the maximum depth to
// the erodibility coefficient through a test owner, the centerline boxes, the map's value
// range, the imports and the summaries.

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "JournalTestSupport.h"
#include "PageTestSupport.h"
#include "gui/pages/ErodibilityInput.h"
#include "gui/pages/NetworkInput.h"
#include "gui/pages/PageOwner.h"
#include "gui/project/DomainParams.h"
#include "gui/project/ErodibilityParams.h"
#include "gui/project/NetworkParams.h"
#include "gui/project/Project.h"
#include "gui/widgets/AutoNumericControl.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iTracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {

namespace fs = std::filesystem;
using ondal::test::answerWith;
using ondal::test::answerWithFile;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using page_test::choose;
using page_test::parameters;
using page_test::tick;

// Setting a wxToggleButton from code changes its look but sends no event, so the event of a real
// press is built and sent by hand. It is handled before the call returns, and the caller can check
// the field at once.
void toggleAuto(AutoNumericControl& field) {
  wxToggleButton* toggle = field.getToggle();
  toggle->SetValue(true);
  wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
  event.SetEventObject(toggle);
  event.SetInt(1);
  toggle->ProcessWindowEvent(event);
}

// The handler runs inside this call, including any modal dialog it opens. The answers to those
// dialogs must therefore be queued before the click.
void click(wxButton& button) {
  wxCommandEvent event(wxEVT_BUTTON, button.GetId());
  event.SetEventObject(&button);
  button.ProcessWindowEvent(event);
}

// A test calls build() first, then project() if it needs one. The pages do not know each other:
// they meet through the callbacks of _owner, which stands in for the main window.
class ChannelErodibilityTest : public journal_test::JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    // The working folder belongs to the whole process, so it is kept here and put back in
    // TearDown, whatever a test or its project did to it.
    _cwd = fs::current_path();
    _owner = new page_test::OwnerFrame(*_simulators.back());
    wxTheApp->SetTopWindow(_owner);
  }
  void TearDown() override {
    // The application must stop pointing to this frame before the base class takes down what the
    // test used.
    wxTheApp->SetTopWindow(nullptr);
    fs::current_path(_cwd);
    JournalTest::TearDown();
  }
  // The two pages of the Channel tab: the owner hands the channel's wavelength to the
  // Erodibility page and passes its refresh on.
  void build() {
    // Both pages exist before the callbacks that reach them are installed. The callbacks capture
    // the fixture and read its pointers when called, so after a second build() they lead to the
    // new pages.
    _erodibility = new ErodibilityInput(_owner);
    _channel = new NetworkInput(_owner);
    _owner->channelWavelength = [this] { return _channel->getWavelength(); };
    _owner->erodibilityRefresh = [this] { _erodibility->refreshAutoValue(); };
  }
  Project& project() {
    // Call build() first, as both pages are given the project here. They receive a plain pointer
    // while the fixture keeps ownership, and a second call would destroy the project they had been
    // given.
    _project = std::make_unique<Project>(*_simulators.back(), "Ondal", "demo", _folder.string());
    EXPECT_TRUE(_project->create());
    _erodibility->setProject(_project.get());
    _channel->setProject(_project.get());
    return *_project;
  }
  // A template because the two pages are different classes and both are summarised through the
  // same owner.
  template <typename Page>
  std::string summaryOf(const Page& page) const {
    return page_test::summaryOf(*_owner, page);
  }
  // A map chosen with "File..." in mode 2.
  void chooseMap(const std::string& path) {
    // The mode comes first because the file button belongs to the file modes, 1 for absolute
    // values and 2 for relative ones. Mode 0 is the constant coefficient and has no file.
    choose(*_erodibility->getModeChoice(), 2);
    dialogs().expect({DialogKind::File, "Loading Erodibility Map", "", answerWithFile(path)});
    click(*_erodibility->getFileButton());
    dialogs().verify();
  }

  fs::path _cwd;
  page_test::OwnerFrame* _owner = nullptr;
  NetworkInput* _channel = nullptr;
  ErodibilityInput* _erodibility = nullptr;
  std::unique_ptr<Project> _project;
};

// One depth of 3 sets off the whole chain. In the fluvial case it gives a width of 30 and then a
// wavelength of 375; in turbidite the width is 60 and the wavelength 300. The coefficient follows
// from the wavelength and lives on the other page, so the owner has to pass the refresh on.
TEST_F(ChannelErodibilityTest, TheMaximumDepthRunsDownTheChainToTheErodibilityCoefficient) {
  struct Case {
    bool turbidite;
    double width, wavelength;
  };
  for (const Case& c : {Case{false, 30, 375}, Case{true, 60, 300}}) {
    SCOPED_TRACE(c.turbidite ? "turbidite" : "fluvial");
    if (c.turbidite)
      parameters()->setTurbidite();
    else
      parameters()->setFluvial();
    build();
    toggleAuto(*_erodibility->getCoefficient());
    toggleAuto(*_channel->getWidth());
    toggleAuto(*_channel->getWavelengthField());
    // Pressing the toggles may already have asked for refreshes. Counting from zero here makes the
    // later check speak for the change of depth alone.
    _owner->erodibilityRefreshes = 0;
    _channel->getMaxDepth()->setValue(3);
    EXPECT_DOUBLE_EQ(_channel->getWidth()->getValue(), c.width);
    EXPECT_DOUBLE_EQ(_channel->getWavelengthField()->getValue(), c.wavelength);
    EXPECT_GE(_owner->erodibilityRefreshes, 1);
    // The expected coefficient is computed from the same parameters and put through the formatting
    // of the control, so the two are compared as text and rounding for display cannot make them
    // differ.
    const MeanderCalculator calculator(parameters(), nullptr);
    EXPECT_EQ(_erodibility->getCoefficient()->getControl()->GetValue(),
              NumericControl::formatValue(calculator.erodCoefForWavelength(c.wavelength), true));
    NetworkParams group;
    _channel->getParams(group);
    EXPECT_DOUBLE_EQ(group._wavelength, c.wavelength);
    // These two zeros are read after the chain has run, with all three automatic fields filled in.
    EXPECT_DOUBLE_EQ(_channel->getAutoValue(5), 0.0);
    EXPECT_DOUBLE_EQ(_erodibility->getAutoValue(3), 0.0);
    // The next pass builds new pages and overwrites both pointers, so this pair has to be
    // destroyed while it can still be reached.
    _channel->Destroy();
    _erodibility->Destroy();
  }
}

TEST_F(ChannelErodibilityTest, TheCenterlineBoxesExcludeEachOther) {
  build();
  tick(*_channel->getImport(), true);
  EXPECT_TRUE(_channel->getFileButton()->IsEnabled());
  // The label is written by hand, without a project or a file dialog, just to give the next tick
  // something to reset.
  _channel->getFileLabel()->SetLabel("river.txt");
  tick(*_channel->getToss(), true);
  EXPECT_FALSE(_channel->getImport()->GetValue());
  EXPECT_FALSE(_channel->getFileButton()->IsEnabled());
  EXPECT_EQ(_channel->getFileLabel()->GetLabel(), "None");
  EXPECT_TRUE(_channel->getTossX()->IsEnabled());
  _channel->getTossX()->SetValue("150");
  _channel->getTossY()->SetValue("20");
  // The centerline is the last line of the summary, so the text after the last line break is
  // compared.
  EXPECT_EQ(summaryOf(*_channel).substr(summaryOf(*_channel).rfind('\n') + 1),
            "      Centerline Tossed from {150, 20}");
  tick(*_channel->getImport(), true);
  EXPECT_FALSE(_channel->getToss()->GetValue());
  EXPECT_FALSE(_channel->getTossX()->IsEnabled());
  EXPECT_FALSE(_channel->getTossY()->IsEnabled());
  // An unchecked toss box leaves the group's point as the group held it.
  NetworkParams group;
  // The field on the page still holds 150. Finding 7 afterwards shows that an unticked box keeps
  // its coordinates out of the group.
  group._tossX = 7;
  _channel->getParams(group);
  EXPECT_FALSE(group._tossFromPoint);
  EXPECT_DOUBLE_EQ(group._tossX, 7);
  // The import flag follows the box even when no file was chosen. The file name is then the text
  // of the label, which the toss box had put back to None.
  EXPECT_TRUE(group._centerlineFromFile);
  EXPECT_EQ(group._centerlineFile, "None");
}

TEST_F(ChannelErodibilityTest, TheFrictionAndVelocityLinesShowAtTheDebugLevelOnly) {
  build();
  NetworkParams group;
  _channel->setParams(group);
  // The level is changed between two summaries of the same page, so it has to be read when the
  // summary is written and not when the page is built.
  _simulators.back()->getTracer()->setLevel(QX_LEVEL_INFO);
  const std::string info = summaryOf(*_channel);
  EXPECT_EQ(info.find("Cf = "), std::string::npos) << info;
  // Searching backwards from position 0 can match at the very start only, which makes this a test
  // of the beginning of the text.
  EXPECT_EQ(info.rfind("Channel:\n      Width = ", 0), 0u) << info;
  EXPECT_NE(info.find("m\n      Max Depth = "), std::string::npos) << info;
  _simulators.back()->getTracer()->setLevel(QX_LEVEL_DEBUG);
  const std::string debug = summaryOf(*_channel);
  EXPECT_NE(debug.find("\n      Cf = "), std::string::npos) << debug;
  EXPECT_NE(debug.find("\n      U0 = "), std::string::npos) << debug;
  EXPECT_NE(debug.find("Centerline Not Used"), std::string::npos) << debug;
}

TEST_F(ChannelErodibilityTest, ACenterlineGroupComesBackWholeThroughThePage) {
  build();
  NetworkParams group;
  group._width = 45;
  group._maxDepth = 4.5;
  group._wavelength = 560;
  group._margin = 8;
  group._slope = 0.001;
  group._flowDirection = -30;
  group._centerlineFromFile = true;
  group._centerlineFile = "river.txt";
  _channel->setParams(group);
  // No box was ticked by a user here, so setParams itself must enable the file button and leave
  // the toss fields disabled. The file name is merely shown: neither a project nor a file on disk
  // is needed.
  EXPECT_TRUE(_channel->getFileButton()->IsEnabled());
  EXPECT_FALSE(_channel->getTossX()->IsEnabled());
  NetworkParams out;
  _channel->getParams(out);
  EXPECT_DOUBLE_EQ(out._width, 45);
  EXPECT_DOUBLE_EQ(out._maxDepth, 4.5);
  EXPECT_DOUBLE_EQ(out._wavelength, 560);
  EXPECT_DOUBLE_EQ(out._margin, 8);
  EXPECT_DOUBLE_EQ(out._slope, 0.001);
  EXPECT_DOUBLE_EQ(out._flowDirection, -30);
  EXPECT_TRUE(out._centerlineFromFile);
  EXPECT_EQ(out._centerlineFile, "river.txt");
  // This is the value the owner hands to the Erodibility page, so it must agree with the
  // wavelength in the group.
  EXPECT_DOUBLE_EQ(_channel->getWavelength(), 560);
}

TEST_F(ChannelErodibilityTest, WithoutAProjectTheFileButtonsWarnAndReadNothing) {
  build();
  tick(*_channel->getImport(), true);
  // A warning is queued and no file dialog, so the page has to check for its project before it
  // asks for a file.
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Warning: You must start an existing project before.", answerWith(wxID_OK)});
  click(*_channel->getFileButton());
  dialogs().verify();
  EXPECT_EQ(_channel->getFileLabel()->GetLabel(), "None");
  // The erodibility page starts a file choice from a file mode, hence the change of mode before
  // its button is clicked.
  choose(*_erodibility->getModeChoice(), 1);
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Warning: You must start an existing project before.", answerWith(wxID_OK)});
  click(*_erodibility->getFileButton());
  dialogs().verify();
  EXPECT_EQ(_erodibility->getFileLabel()->GetLabel(), "None");
  EXPECT_FALSE(_erodibility->isMapLoaded());
}

TEST_F(ChannelErodibilityTest, ACenterlineIsImportedIntoTheProjectAndARefusedOneKeepsTheLabel) {
  build();
  project();
  tick(*_channel->getImport(), true);
  const fs::path river = _folder / "river.txt";
  // The temporary stream closes at the end of the statement, so the three points are on disk
  // before the page reads them.
  std::ofstream(river) << "0 0\n100 10\n200 0\n";
  dialogs().expect(
      {DialogKind::File, "Loading CenterlineFile", "", answerWithFile(river.string())});
  click(*_channel->getFileButton());
  dialogs().verify();
  EXPECT_EQ(_channel->getFileLabel()->GetLabel(), "river.txt");
  const fs::path empty = _folder / "empty.txt";
  // Opening and closing the stream leaves a file of no length, which exists and can be chosen but
  // is refused by the import.
  std::ofstream(empty).close();
  dialogs().expect(
      {DialogKind::File, "Loading CenterlineFile", "", answerWithFile(empty.string())});
  // The refused import shows two dialogs during one click, first the file choice and then the
  // warning, and they are queued in that order. The warning quotes the full path, whereas the
  // label carries the bare file name.
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Unable to copy the file named: " + empty.string() + "\ninto the project demo",
                    answerWith(wxID_OK)});
  click(*_channel->getFileButton());
  dialogs().verify();
  EXPECT_EQ(_channel->getFileLabel()->GetLabel(), "river.txt");
  EXPECT_NE(summaryOf(*_channel).find("Centerline Loaded from river.txt"), std::string::npos);
}

TEST_F(ChannelErodibilityTest, ARelativeMapShowsItsRangeAndFollowsEveryKeystroke) {
  build();
  project();
  const fs::path map = _folder / "relative.tgx";
  std::ofstream(map)
      << "TGX_DIM 2\nTGX_VERSION 1\nTGX_LOCATION 0 0 0\nTGX_ROTATION 0\nTGX_ORIGIN 0 0\n"
         "TGX_NB_NODES 2 2\nTGX_LAGS 100 100\nTGX_ORDER +X +Y +Z\nTGX_NB_VARIABLES 1\n"
         "TGX_VARIABLE_1 EROD Erodibility\nTGX_UNDEFINED_1 NA\nTGX_VALUES \n1\n2\n3\n6\n";
  // Offset and coefficient are fixed before the map is chosen, since the range shown on loading
  // already depends on them.
  _erodibility->getOffset()->setValue(0);
  _erodibility->getCoefficient()->setValue(0.6);
  chooseMap(map.string());
  EXPECT_EQ(_erodibility->getFileLabel()->GetLabel(), "relative.tgx");
  ASSERT_TRUE(_erodibility->isMapLoaded());
  EXPECT_EQ(_erodibility->getFirstRange()->GetLabel(), "Relative: Min=1 / Max=6");
  // The shifted mean is 3: (v - 0) * 0.6 / 3.
  EXPECT_EQ(_erodibility->getSecondRange()->GetLabel(), "Absolute: Min=2.00e-01 / Max=1.20e+00");
  // Unlike ChangeValue, SetValue on a text control sends the text event, so this acts as typing.
  // Doubling the coefficient doubles both ends: 1 * 1.2 / 3 is 0.4 and 6 * 1.2 / 3 is 2.4.
  _erodibility->getCoefficient()->getControl()->SetValue("1.2");
  EXPECT_EQ(_erodibility->getSecondRange()->GetLabel(), "Absolute: Min=4.00e-01 / Max=2.40e+00");
  // A lone minus sign is what the field holds halfway through typing a negative number. It
  // replaces the range with a message but does not unload the map, as the next valid offset brings
  // the range back without another file choice.
  _erodibility->getOffset()->SetValue("-");
  EXPECT_EQ(_erodibility->getFirstRange()->GetLabel(), "Wrong coefficient or offset values!");
  EXPECT_EQ(_erodibility->getSecondRange()->GetLabel(), "");
  // Offset 1: the shifted mean is 2, so (v - 1) * 1.2 / 2.
  _erodibility->getOffset()->SetValue("1");
  // The first range shows the values of the file, so the offset does not move it. The second runs
  // from (1 - 1) * 1.2 / 2 = 0 to (6 - 1) * 1.2 / 2 = 3.
  EXPECT_EQ(_erodibility->getFirstRange()->GetLabel(), "Relative: Min=1 / Max=6");
  EXPECT_EQ(_erodibility->getSecondRange()->GetLabel(), "Absolute: Min=0.00e+00 / Max=3.00e+00");
  EXPECT_EQ(
      summaryOf(*_erodibility),
      "Erodibility: \n      Coefficient = 1.2\n      Loaded from relative.tgx with offset = 1");
  // The same loaded map is now read as absolute values, so the 1 and 6 of the file are shown as
  // they stand, without offset or coefficient.
  choose(*_erodibility->getModeChoice(), 1);
  EXPECT_EQ(_erodibility->getFirstRange()->GetLabel(), "Absolute: Min=1.00e+00 / Max=6.00e+00");
  // Guards a range shown whole: its label is laid out at least as wide as its text.
  EXPECT_GE(_erodibility->getFirstRange()->GetSize().GetWidth(),
            _erodibility->getFirstRange()
                ->GetTextExtent("Absolute: Min=1.00e+00 / Max=6.00e+00")
                .GetWidth());
  EXPECT_FALSE(_erodibility->getCoefficient()->IsEnabled());
  ErodibilityParams group;
  // The coefficient field is disabled in this mode, yet its 1.2 is still collected.
  _erodibility->getParams(group);
  EXPECT_EQ(group._mode, 1);
  EXPECT_EQ(group._file, "relative.tgx");
  EXPECT_DOUBLE_EQ(group._coefficient, 1.2);
  // "Constant" drops the file; the file mode again shows "None" and no range.
  choose(*_erodibility->getModeChoice(), 0);
  EXPECT_EQ(_erodibility->getFileLabel()->GetLabel(), "None");
  EXPECT_FALSE(_erodibility->getFileButton()->IsEnabled());
  // Going back to a file mode does not bring the dropped file back; it would have to be chosen
  // again.
  choose(*_erodibility->getModeChoice(), 1);
  EXPECT_EQ(_erodibility->getFileLabel()->GetLabel(), "None");
  EXPECT_EQ(_erodibility->getFirstRange()->GetLabel(), "");
  EXPECT_EQ(_erodibility->getSecondRange()->GetLabel(), "");
}

TEST_F(ChannelErodibilityTest, AnUnreadableMapShowsTheBoxAndTheErrorLineAndThePageGoesOn) {
  build();
  Project& p = project();
  {
    // The file is written straight into the folder of the project, because the group holds a bare
    // name that is looked up there. The inner block closes the stream, so the text is on disk
    // before setParams reads it.
    std::ofstream bad(fs::path(p.getErodibilityDir().ToStdString()) / "bad.tgx");
    bad << "TGX_DIM 2\nnot a grid\n";
  }
  ErodibilityParams group;
  group._mode = 2;
  group._file = "bad.tgx";
  // This time the dialog comes from setParams and not from a click, so its answer is queued before
  // the group is shown. The folder name already ends with a separator, which is why the file name
  // is simply appended.
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Error: Error while reading emap file: " + p.getErodibilityDir() + "bad.tgx",
                    answerWith(wxID_OK)});
  _erodibility->setParams(group);
  dialogs().verify();
  EXPECT_FALSE(_erodibility->isMapLoaded());
  // The error takes the place of the first range and the second stays empty, so no numbers from an
  // earlier map could be mistaken for those of this one.
  EXPECT_EQ(_erodibility->getFirstRange()->GetLabel(), "Error reading EMap file!");
  EXPECT_EQ(_erodibility->getSecondRange()->GetLabel(), "");
  // A file the project refuses keeps the page as it was.
  const fs::path empty = _folder / "empty.tgx";
  std::ofstream(empty).close();
  dialogs().expect(
      {DialogKind::File, "Loading Erodibility Map", "", answerWithFile(empty.string())});
  dialogs().expect({DialogKind::Message, "Warning!",
                    "Unable to copy the file named : " + empty.string() + "\ninto the project demo",
                    answerWith(wxID_OK)});
  // The page is still in mode 2 from the group, so the button can be used although its map failed
  // to load.
  click(*_erodibility->getFileButton());
  dialogs().verify();
  // The refused file changes neither the label nor the error line, which both still describe the
  // file of the group.
  EXPECT_EQ(_erodibility->getFileLabel()->GetLabel(), "bad.tgx");
  EXPECT_EQ(_erodibility->getFirstRange()->GetLabel(), "Error reading EMap file!");
}

}  // namespace
