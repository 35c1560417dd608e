// The Grain size page with the Sediment and Mass balance pages it drives.

#include <wx/button.h>
#include <wx/stattext.h>

#include <limits>
#include <string>
#include <vector>

#include "PageTestSupport.h"
#include "gui/pages/GrainsizeInput.h"
#include "gui/pages/MassBalanceInput.h"
#include "gui/pages/SedimentInput.h"
#include "gui/project/GrainsizeParams.h"
#include "gui/project/MassBalanceParams.h"
#include "gui/project/SedimentParams.h"
#include "gui/widgets/NumericControl.h"

namespace {

using page_test::parameters;
using page_test::select;
using page_test::tick;
using widget_test::WidgetTest;

// Drives three linked pages on one frame: a choice on the grain size page enables, disables or
// clears controls on the other two, and the tests read the outcome from control states, parameter
// groups and summaries. build() has to run first, because the page pointers are null until then.
// The system type sits in the shared parameters, so the tests follow a change to it with
// updateControls() or a template click.
constexpr int kUndefinedInt = std::numeric_limits<int>::max();

// ProcessWindowEvent runs the handlers without an event loop and returns when they have finished,
// so a test can check their effect on its next line.
void click(wxButton& button) {
  wxCommandEvent event(wxEVT_BUTTON, button.GetId());
  event.SetEventObject(&button);
  button.ProcessWindowEvent(event);
}

// The frame is the parent of the pages and, as wxWidgets parents do, deletes them with itself, so
// the fixture frees nothing.
class GrainsizePagesTest : public WidgetTest {
 protected:
  void build() {
    _sediment = new SedimentInput(_frame);
    _grainsize = new GrainsizeInput(_frame);
    _massBalance = new MassBalanceInput(_frame);
    // Both links must be in place before updateControls(), which passes the effect of the current
    // choice on to the linked pages.
    _grainsize->setMassBalancePage(_massBalance);
    _grainsize->setSedimentPage(_sediment);
    _grainsize->updateControls();
  }
  std::vector<std::string> classTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < SedimentInput::kClassCount; ++i)
      texts.push_back(_sediment->getClassField(i)->GetValue().ToStdString());
    return texts;
  }
  template <typename Page>
  std::string summaryOf(const Page& page) const {
    return page_test::summaryOf(*_frame, page);
  }
  SedimentInput* _sediment = nullptr;
  GrainsizeInput* _grainsize = nullptr;
  MassBalanceInput* _massBalance = nullptr;
};

// Percentages that add up to 100; tests below change index 8 (27) and index 9 (26) and derive
// their totals from that.
const std::vector<std::string> kStandard = {"0",  "0",  "0",  "0", "2", "3", "6", "13",
                                            "27", "26", "10", "8", "5", "0", "0"};

TEST_F(GrainsizePagesTest, AnyVariationButNoneTakesTheMassBalanceAwayAndNoneGivesBackTheBoxOnly) {
  build();
  select(*_grainsize->getButton(0));
  tick(*_massBalance->getCheck(), true);
  EXPECT_TRUE(_massBalance->getCoefficient()->IsEnabled());
  for (int choice = 1; choice <= 3; ++choice) {
    SCOPED_TRACE(choice);
    select(*_grainsize->getButton(choice));
    EXPECT_FALSE(_massBalance->getCheck()->GetValue());
    EXPECT_FALSE(_massBalance->getCheck()->IsEnabled());
    EXPECT_FALSE(_massBalance->getCoefficient()->IsEnabled());
    EXPECT_FALSE(_massBalance->getCoefficientLabel()->IsEnabled());
    // Returning to no variation unlocks the box but does not restore its tick, and the coefficient
    // follows the tick, so it stays disabled.
    select(*_grainsize->getButton(0));
    EXPECT_TRUE(_massBalance->getCheck()->IsEnabled());
    EXPECT_FALSE(_massBalance->getCheck()->GetValue());
    EXPECT_FALSE(_massBalance->getCoefficient()->IsEnabled());
  }
}

TEST_F(GrainsizePagesTest, TheRouseControlsAndTheClassesFollowTheRouseChoiceOrATurbiditeSystem) {
  build();
  select(*_grainsize->getButton(0));
  EXPECT_FALSE(_grainsize->getThreshold()->IsEnabled());
  EXPECT_FALSE(_grainsize->getQuick()->IsEnabled());
  EXPECT_FALSE(_sediment->getClassField(0)->IsEnabled());
  EXPECT_FALSE(_sediment->getTemplateButton(0)->IsEnabled());
  EXPECT_TRUE(_sediment->getConcentration()->IsEnabled());
  select(*_grainsize->getButton(1));
  EXPECT_TRUE(_grainsize->getThreshold()->IsEnabled());
  EXPECT_TRUE(_sediment->getClassField(14)->IsEnabled());
  EXPECT_FALSE(_grainsize->getMinClass()->IsEnabled());
  // The class range and alpha belong to this choice, while the threshold that choice 1 enabled
  // goes off again.
  select(*_grainsize->getButton(3));
  EXPECT_TRUE(_grainsize->getMinClass()->IsEnabled());
  EXPECT_TRUE(_grainsize->getAlpha()->IsEnabled());
  EXPECT_FALSE(_grainsize->getThreshold()->IsEnabled());
  select(*_grainsize->getButton(0));
  // The type changes behind the page's back, so updateControls() has to follow. Choice 0 is still
  // selected, which shows that a turbidite system alone enables the Rouse controls and the
  // templates.
  parameters()->setTurbidite();
  _grainsize->updateControls();
  EXPECT_TRUE(_grainsize->getThreshold()->IsEnabled());
  EXPECT_TRUE(_grainsize->getQuick()->IsEnabled());
  EXPECT_TRUE(_sediment->getTemplateButton(0)->IsEnabled());
}

TEST_F(GrainsizePagesTest, TheTemplatesFollowTheSystemTypeAndTheTotalFollowsTheFields) {
  build();
  click(*_sediment->getTemplateButton(0));
  EXPECT_EQ(classTexts(), kStandard);
  EXPECT_EQ(_sediment->getTotal()->GetLabel(), "100%");
  // 27 becomes 30, so the total goes from 100 to 103; it is not capped, and getParams() hands out
  // the 30 as typed.
  _sediment->getClassField(8)->SetValue("30");
  EXPECT_EQ(_sediment->getTotal()->GetLabel(), "103%");
  SedimentParams group;
  _sediment->getParams(group);
  EXPECT_EQ(group._volumes[8], 30);
  parameters()->setTurbidite();
  EXPECT_EQ(classTexts()[8], "30");  // the system type alone changes no field
  click(*_sediment->getTemplateButton(1));
  EXPECT_EQ(classTexts(), kStandard);
  EXPECT_EQ(_sediment->getTotal()->GetLabel(), "100%");
  // Only the text from the proportions line onward is compared. Without that line find() would
  // return npos and substr() would throw.
  EXPECT_EQ(summaryOf(*_sediment).substr(summaryOf(*_sediment).find("      Grain Size")),
            "      Grain Size Proportions (%): {0, 0, 0, 0, 2, 3, 6, 13, 27, 26, 10, 8, 5, 0, 0}");
}

TEST_F(GrainsizePagesTest, AnEmptyOrNonNumericClassIsHandedOnUndefinedAndCountsNothing) {
  build();
  click(*_sediment->getTemplateButton(0));
  // An empty class drops out of the total: 100 - 27 = 73. The non-numeric one below takes away 26
  // more, leaving 47.
  _sediment->getClassField(8)->SetValue("");
  EXPECT_EQ(_sediment->getTotal()->GetLabel(), "73%");
  _sediment->getClassField(9)->SetValue("x");
  EXPECT_EQ(_sediment->getTotal()->GetLabel(), "47%");
  SedimentParams group;
  _sediment->getParams(group);
  // Undefined is the largest int, not 0, so a missing entry stays distinct from a typed 0.
  EXPECT_EQ(group._volumes[8], kUndefinedInt);
  EXPECT_EQ(group._volumes[9], kUndefinedInt);
  EXPECT_EQ(group._volumes[10], 10);

  _grainsize->getMinClass()->SetValue("");
  // The fraction is cut off, not rounded: 3.7 gives 3.
  _grainsize->getMaxClass()->SetValue("3.7");
  GrainsizeParams grains;
  _grainsize->getParams(grains);
  EXPECT_EQ(grains._minClass, kUndefinedInt);
  EXPECT_EQ(grains._maxClass, 3);
}

TEST_F(GrainsizePagesTest,
       AGroupWithTheOptimizedChoiceAndBothFlagsShowsOptimizedAndHandsOutNoProxy) {
  build();
  GrainsizeParams group;
  group._variable = true;
  group._proxy = true;
  group._optimized = true;
  group._minClass = 2;
  group._maxClass = 9;
  group._alpha = 1.5;
  group._rouseThreshold = 0.25;
  group._quickInitialConcentration = true;
  // The group sets both flags, but the page shows a single choice and optimized wins, so the group
  // read back differs from this one in _proxy.
  _grainsize->setParams(group);
  EXPECT_TRUE(_grainsize->getButton(3)->GetValue());
  GrainsizeParams out;
  _grainsize->getParams(out);
  EXPECT_TRUE(out._variable);
  EXPECT_FALSE(out._proxy);
  EXPECT_TRUE(out._optimized);
  EXPECT_EQ(out._minClass, 2);
  EXPECT_EQ(out._maxClass, 9);
  EXPECT_DOUBLE_EQ(out._alpha, 1.5);
  EXPECT_DOUBLE_EQ(out._rouseThreshold, 0.25);
  EXPECT_TRUE(out._quickInitialConcentration);
  EXPECT_EQ(summaryOf(*_grainsize),
            "Grain size Control:\n      Initial Concentration Calculation (quick)\n"
            "      Rouse Threshold = 0.25\n"
            "      Variable Grain Size in PB/LAPs: Optimized [Min = 2 / Max = 9 / Alpha = 1.5]");
  group._variable = false;
  _grainsize->setParams(group);
  EXPECT_NE(summaryOf(*_grainsize).find("PB/LAPs: Deactivated"), std::string::npos);
}

TEST_F(GrainsizePagesTest, TheMassBalanceShowsItsGroupAndItsSummary) {
  build();
  MassBalanceParams group;
  group._active = true;
  group._coefficient = 0.4;
  _massBalance->setParams(group);
  EXPECT_TRUE(_massBalance->getCheck()->GetValue());
  EXPECT_TRUE(_massBalance->getCoefficient()->IsEnabled());
  EXPECT_EQ(summaryOf(*_massBalance), "MassBalance:\n      Activated : 0.4");
  // An empty coefficient is read back as 1e30, not as 0 or the earlier 0.4.
  _massBalance->getCoefficient()->SetValue("");
  MassBalanceParams out;
  _massBalance->getParams(out);
  EXPECT_DOUBLE_EQ(out._coefficient, 1e30);
  group._active = false;
  _massBalance->setParams(group);
  EXPECT_FALSE(_massBalance->getCoefficient()->IsEnabled());
  EXPECT_FALSE(_massBalance->getCoefficientLabel()->IsEnabled());
  EXPECT_EQ(summaryOf(*_massBalance), "MassBalance:\n      Deactivated");
}

}  // namespace
