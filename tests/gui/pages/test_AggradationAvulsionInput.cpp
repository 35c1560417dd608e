// The Aggradation and Avulsion pages: what they offer by system type, their enabling, the
// round trip of their groups and their summaries.

#include <wx/stattext.h>

#include <string>
#include <vector>

#include "PageTestSupport.h"
#include "gui/pages/AggradationInput.h"
#include "gui/pages/AvulsionInput.h"
#include "gui/project/AggradationParams.h"
#include "gui/project/AvulsionParams.h"
#include "gui/widgets/DistributionGeneratorInput.h"
#include "gui/widgets/NumericControl.h"
#include "gui/widgets/TimeProcessInput.h"

namespace {

using page_test::choose;
using page_test::parameters;
using page_test::tick;
using widget_test::WidgetTest;

// The labels come back in index order, so a comparison checks the place of an entry as well as its
// wording. Place matters here because the tests choose and read entries by index.
std::vector<std::string> itemsOf(const wxChoice& choice) {
  std::vector<std::string> items;
  for (unsigned int i = 0; i < choice.GetCount(); ++i)
    items.push_back(choice.GetString(i).ToStdString());
  return items;
}

// Each test calls page() before summary() or any use of _page, since the pointer is null until
// then. The page is built on demand rather than in SetUp so that a test can fix the system type
// first.
class AggradationInputTest : public WidgetTest {
 protected:
  // A page built for the system type; turbidite when asked.
  AggradationInput& page(bool turbidite = false) {
    // The system type is set before the page is built, because the tests expect the matching
    // entries right after construction. False leaves the parameters as they are; it does not set
    // them back to fluvial.
    if (turbidite) parameters()->setTurbidite();
    // The frame is the parent and deletes the page with itself, so no test deletes it. A second
    // call replaces the pointer, and the earlier page stays in the frame unless the test destroys
    // it first.
    _page = new AggradationInput(_frame);
    return *_page;
  }
  std::string summary() const { return page_test::summaryOf(*_frame, *_page); }
  AggradationInput* _page = nullptr;
};

TEST_F(AggradationInputTest,
       TheTypesOfGhostMigrationAndErosionAreOfferedOutsideFluvialSystemsOnly) {
  EXPECT_EQ(itemsOf(*page().getTypeChoice()),
            (std::vector<std::string>{"None", "Draping", "Overbank Flow"}));
  EXPECT_EQ(itemsOf(*_page->getFaciesChoice()), (std::vector<std::string>{"Undefined", "Draping"}));
  // The fluvial page goes before its successor is built. From here _page must not be used until
  // page(true) has given it a new value.
  _page->Destroy();
  EXPECT_EQ(
      itemsOf(*page(true).getTypeChoice()),
      (std::vector<std::string>{"None", "Draping", "Overbank Flow", "Ghost Migration", "Erosive"}));
  // Index 1 is still the second facies, but its label changes with the system from Draping to
  // Pelagic.
  EXPECT_EQ(itemsOf(*_page->getFaciesChoice()), (std::vector<std::string>{"Undefined", "Pelagic"}));
}

// A fluvial page has type entries 0 to 2, so type 3 has no entry to select and the choice falls
// back to 0. The page must still hand back 3, and likewise facies 13, or showing a group and
// collecting it again would alter it.
TEST_F(AggradationInputTest, AFluvialGroupOfTypeThreeShowsNoneButKeepsThreeUntilTheUserChooses) {
  page();
  AggradationParams group;
  group._type = 3;
  group._drapingFacies = 13;
  _page->setParams(group);
  EXPECT_EQ(_page->getTypeChoice()->GetSelection(), 0);
  EXPECT_EQ(_page->getFaciesChoice()->GetSelection(), 0);
  AggradationParams out;
  _page->getParams(out);
  EXPECT_EQ(out._type, 3);
  EXPECT_EQ(out._drapingFacies, 13);
  // Type 3's rule: events on, the extension off.
  EXPECT_TRUE(_page->getOccurrence()->IsEnabled());
  EXPECT_FALSE(_page->getDecrease()->IsEnabled());
  // A choice made by the user replaces the remembered values. The same group is collected into
  // again while it still holds 3 and 13, so the page has to overwrite both. The facies entry at
  // index 1 comes back as code 12 in a fluvial system.
  choose(*_page->getTypeChoice(), 2);
  choose(*_page->getFaciesChoice(), 1);
  _page->getParams(out);
  EXPECT_EQ(out._type, 2);
  EXPECT_EQ(out._drapingFacies, 12);
}

TEST_F(AggradationInputTest, TheEnablingRuleFollowsTheTypeAndTheSystem) {
  struct Case {
    bool turbidite;
    int type;
    bool events, extension, facies, overbank;
  };
  // With type 0 the events are off in both systems, but the extension is on for turbidite. Types 3
  // and 4 appear in turbidite rows alone, as a fluvial page has no entries for them.
  const Case cases[] = {
      {false, 0, false, false, false, false}, {true, 0, false, true, false, false},
      {false, 1, true, false, true, false},   {false, 2, true, true, false, true},
      {true, 3, true, false, false, false},   {true, 4, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "turbidite " << c.turbidite << " type " << c.type);
    // Both systems are set explicitly because the parameters outlive one pass of the loop: the
    // third row is fluvial and follows a turbidite one.
    if (c.turbidite)
      parameters()->setTurbidite();
    else
      parameters()->setFluvial();
    AggradationInput* input = new AggradationInput(_frame);
    choose(*input->getTypeChoice(), c.type);
    EXPECT_EQ(input->getOccurrence()->IsEnabled(), c.events);
    EXPECT_EQ(input->getThickness()->IsEnabled(), c.events);
    EXPECT_EQ(input->getDecrease()->IsEnabled(), c.extension);
    EXPECT_EQ(input->getRandomized()->IsEnabled(), c.extension);
    EXPECT_EQ(input->getLeveeWidth()->IsEnabled(), c.extension);
    EXPECT_EQ(input->getFaciesChoice()->IsEnabled(), c.facies);
    EXPECT_EQ(input->getWetland()->IsEnabled(), c.overbank);
    EXPECT_EQ(input->getIntensity()->IsEnabled(), c.overbank);
    // Enabled and shown are separate states. Types 2 and 4 both enable the wetland field, yet it
    // is visible for the fluvial row and hidden for the turbidite one.
    if (c.overbank) {
      EXPECT_EQ(input->isWetlandShown(), !c.turbidite);
    }
    input->Destroy();
  }
}

// Type 0 leaves out the occurrence and thickness lines, while the extension, wetland and intensity
// lines stay with the values of the group.
TEST_F(AggradationInputTest, TheSummaryOfNoAggradationGoesStraightToTheExtension) {
  page();
  AggradationParams group;
  group._type = 0;
  group._decrease = 250;
  group._wetland = 5;
  group._intensity = 0.5;
  _page->setParams(group);
  EXPECT_EQ(summary(),
            "Aggradation: No aggradation\n      Extension = 250m\n      Wetland = 5%\n"
            "      Draping Intensity = 0.5m/10000it");
}

TEST_F(AggradationInputTest, AnOccurrenceOfNeverLeavesOutTheThicknessLine) {
  page(true);
  AggradationParams group;
  group._type = 2;
  group._decrease = 100;
  group._intensity = 2;
  group._occurrence._type = 0;
  _page->setParams(group);
  const std::string never = summary();
  EXPECT_EQ(never.find("Thickness = "), std::string::npos) << never;
  // The wording of the occurrence is taken from its own control, so this test fixes the order of
  // the lines and not that text. In turbidite the wetland line is absent and the intensity is
  // called pelagic.
  EXPECT_EQ(never, "Aggradation: Overbank: \n      Occurence = " +
                       _page->getOccurrence()->toString().ToStdString() +
                       "\n      Extension = 100m\n      Pelagic Intensity = 2m/10000it");
  // The occurrence alone changes, so the thickness line that now stands between occurrence and
  // extension is due to it.
  group._occurrence._type = 1;
  group._occurrence._period = 20;
  _page->setParams(group);
  const std::string periodic = summary();
  EXPECT_NE(periodic.find("\n      Thickness = " + _page->getThickness()->toString().ToStdString() +
                          "\n      Extension = "),
            std::string::npos)
      << periodic;
}

// Type 2 enables the extension and overbank fields but not the facies choice, so facies 12 also
// shows that a disabled field is still collected. The levee width is negative and must come back
// with its sign.
TEST_F(AggradationInputTest, AGroupComesBackWholeThroughThePage) {
  page();
  AggradationParams group;
  group._type = 2;
  group._decrease = 120.5;
  group._leveeWidth = -1.5;
  group._randomize = true;
  group._occurrence._type = 2;
  group._occurrence._poissonMean = 40;
  group._wetland = 12;
  group._intensity = 3e-3;
  group._drapingFacies = 12;
  _page->setParams(group);
  AggradationParams out;
  _page->getParams(out);
  EXPECT_EQ(out._type, 2);
  EXPECT_DOUBLE_EQ(out._decrease, 120.5);
  EXPECT_DOUBLE_EQ(out._leveeWidth, -1.5);
  EXPECT_TRUE(out._randomize);
  EXPECT_EQ(out._occurrence._type, 2);
  EXPECT_EQ(out._occurrence._poissonMean, 40);
  EXPECT_DOUBLE_EQ(out._wetland, 12);
  EXPECT_DOUBLE_EQ(out._intensity, 3e-3);
  EXPECT_EQ(out._drapingFacies, 12);
}

TEST_F(AggradationInputTest, OutsideFluvialSystemsTheWetlandIsNeitherShownNorCollected) {
  page(true);
  AggradationParams group;
  group._type = 4;
  group._wetland = 33;
  _page->setParams(group);
  EXPECT_FALSE(_page->isWetlandShown());
  AggradationParams out;
  // The 7 is a marker: had the page collected its hidden field, the 33 shown to it would replace
  // the marker.
  out._wetland = 7;
  _page->getParams(out);
  EXPECT_DOUBLE_EQ(out._wetland, 7);
  EXPECT_EQ(summary().find("Wetland"), std::string::npos);
}

class AvulsionInputTest : public WidgetTest {
 protected:
  // The base set-up comes first because the page is built in its frame. No system type is chosen
  // here, so one page per test can be built in advance.
  void SetUp() override {
    WidgetTest::SetUp();
    _page = new AvulsionInput(_frame);
  }
  std::string summary() const { return page_test::summaryOf(*_frame, *_page); }
  AvulsionInput* _page = nullptr;
};

// The rule is checked by two routes. Setting a wxWidgets check box from code sends no event, so
// setParams has to bring the enabling up to date itself instead of relying on the handler of the
// tick.
TEST_F(AvulsionInputTest, NoSplayDisablesBothProbabilitiesWhenTickedAndWhenShown) {
  EXPECT_TRUE(_page->getProbability1()->IsEnabled());
  tick(*_page->getNoSplay(), true);
  EXPECT_FALSE(_page->getProbability1()->IsEnabled());
  EXPECT_FALSE(_page->getProbability2()->IsEnabled());
  // Both fields are enabled again before the group is shown; otherwise the last two checks would
  // pass on the state left by the tick.
  tick(*_page->getNoSplay(), false);
  EXPECT_TRUE(_page->getProbability2()->IsEnabled());
  AvulsionParams group;
  group._noSplay = true;
  _page->setParams(group);
  EXPECT_FALSE(_page->getProbability1()->IsEnabled());
  EXPECT_FALSE(_page->getProbability2()->IsEnabled());
}

// When overbank breaches are off, their line ends at No and the splay remark appears on the line
// of the other breaches alone. When they are on, the remark follows Yes as long as the no-splay
// flag is set.
TEST_F(AvulsionInputTest, TheSummarySaysNoForOverbankBreachesWhateverTheSplayFlag) {
  AvulsionParams group;
  group._leveeBreachOverbank = false;
  group._noSplay = true;
  group._regional._type = 1;
  group._regional._period = 300;
  _page->setParams(group);
  const std::string regional = _page->getRegional()->toString().ToStdString();
  const std::string local = _page->getLocal()->toString().ToStdString();
  EXPECT_EQ(summary(), "Avulsions: \n      Regional = " + regional +
                           "\n      Levee breaches during Overbank Flow = No\n"
                           "      Other levee breaches (No splay) = " +
                           local);
  group._leveeBreachOverbank = true;
  _page->setParams(group);
  EXPECT_NE(summary().find("Overbank Flow = Yes (No splay)\n"), std::string::npos);
  group._noSplay = false;
  _page->setParams(group);
  EXPECT_NE(summary().find("Overbank Flow = Yes\n      Other levee breaches = "),
            std::string::npos);
}

// The two processes differ in type and number, 2 with 15 against 1 with 500, so exchanging them on
// the way in or out would fail. The second probability is negative and comes back unchanged,
// neither clamped nor refused.
TEST_F(AvulsionInputTest, AGroupComesBackWholeWithTheLocalProcessBeforeTheRegionalOne) {
  AvulsionParams group;
  group._leveeBreachOverbank = true;
  group._noSplay = false;
  group._local._type = 2;
  group._local._poissonMean = 15;
  group._regional._type = 1;
  group._regional._period = 500;
  group._probability1 = 0.25;
  group._probability2 = -1e-3;
  _page->setParams(group);
  AvulsionParams out;
  _page->getParams(out);
  EXPECT_TRUE(out._leveeBreachOverbank);
  EXPECT_FALSE(out._noSplay);
  EXPECT_EQ(out._local._type, 2);
  EXPECT_EQ(out._local._poissonMean, 15);
  EXPECT_EQ(out._regional._type, 1);
  EXPECT_EQ(out._regional._period, 500);
  EXPECT_DOUBLE_EQ(out._probability1, 0.25);
  EXPECT_DOUBLE_EQ(out._probability2, -1e-3);
}

}  // namespace
