// The option dialogs of the Export menu: what each one opens with, the fields' kinds, the
// format choice that fixes the cells order for GSLIB, the whole-number getters on what no
// int holds, and Enter and Escape.
#include <wx/checkbox.h>
#include <wx/choice.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ExportDialogTestSupport.h"
#include "GuiHarness.h"
#include "gui/frame/ExportAgeHorizonInputDialog.h"
#include "gui/frame/ExportEmapFromCenterlineInputDialog.h"
#include "gui/frame/ExportEmapInputDialog.h"
#include "gui/frame/ExportExtraTopoInputDialog.h"
#include "gui/frame/ExportSimuInputDialog.h"
#include "gui/frame/ExportTopoInputDialog.h"
#include "gui/project/KernelRoad.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {

using export_test::chooseFormat;
using export_test::numbersOf;
using export_test::textsOf;
using ondal::test::answerWithKey;
using ondal::test::childrenOf;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::GuiTest;

// A numeric field as built: its text and its three flags.
struct Field {
  wxString text;
  bool real;
  bool exponent;
  // Of the fields checked here, false just for the two elevations, where a value such as -12.5 is
  // legitimate.
  bool positive;
};

// Fixture that gives each test a fresh simulator in fluvial mode and publishes it through
// setRoadSimulator. The centerline dialog gets no simulator argument, yet its mean is checked
// against this one.
class ExportDialogTest : public GuiTest {
 protected:
  // The base set-up runs first, and the simulator is already fluvial when it is published, so a
  // dialog built in a test finds it in its final state.
  void SetUp() override {
    GuiTest::SetUp();
    _simulator = createSimulator();
    _simulator->getParameters()->setFluvial();
    ondal::setRoadSimulator(_simulator.get());
  }
  // The order matters: the published raw pointer is cleared first, and the simulator is destroyed
  // last, so neither the base tear-down nor later code can reach a dead object through it.
  void TearDown() override {
    ondal::setRoadSimulator(nullptr);
    GuiTest::TearDown();
    _simulator.reset();
  }
  // Compares the numeric fields with the expected rows by position, so the rows must follow the
  // order in which childrenOf returns the controls. A size mismatch leaves this helper only; the
  // calling test goes on with its next check.
  static void expectFields(wxDialog& dialog, const std::vector<Field>& expected) {
    const std::vector<NumericControl*> fields = childrenOf<NumericControl>(dialog);
    ASSERT_EQ(fields.size(), expected.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      SCOPED_TRACE("field " + std::to_string(i));
      EXPECT_EQ(fields[i]->GetValue(), expected[i].text);
      EXPECT_EQ(fields[i]->isReal(), expected[i].real);
      EXPECT_EQ(fields[i]->isExponent(), expected[i].exponent);
      EXPECT_EQ(fields[i]->isPositive(), expected[i].positive);
    }
  }
  static std::vector<bool> checksOf(wxDialog& dialog) {
    std::vector<bool> checks;
    for (wxCheckBox* box : childrenOf<wxCheckBox>(dialog)) checks.push_back(box->GetValue());
    return checks;
  }

  // Sole owner; setRoadSimulator receives just a raw pointer to it.
  std::unique_ptr<iSimulator> _simulator;
};

// Each dialog lives in its own block and is destroyed before the next one is built.
TEST_F(ExportDialogTest, EachDialogOpensWithItsOptions) {
  {
    ExportSimuInputDialog d(99, 79, -12.5, 3.25, nullptr);
    EXPECT_EQ(d.GetTitle(), "Export Simulation");
    EXPECT_EQ(d.GetName(), "Export Simulation");
    // The constructor takes last indexes counted from 0, while the fields show them from 1: 99
    // appears as "100" and 79 as "80". The index getters below subtract the one again, so
    // getXIndexTo answers 99.
    expectFields(d, {{"1", false, false, true},
                     {"100", false, false, true},
                     {"1", false, false, true},
                     {"80", false, false, true},
                     {"-12.5", true, false, false},
                     {"3.25", true, false, false},
                     {"0.1", true, false, true}});
    EXPECT_EQ(d.getFormat(), 0);
    EXPECT_EQ(d.getXIndexFrom(), 0);
    EXPECT_EQ(d.getXIndexTo(), 99);
    EXPECT_EQ(d.getYIndexFrom(), 0);
    EXPECT_EQ(d.getYIndexTo(), 79);
    EXPECT_EQ(d.getElevationFrom(), -12.5);
    EXPECT_EQ(d.getElevationTo(), 3.25);
    EXPECT_EQ(d.getVerticalStep(), 0.1);
    EXPECT_EQ(d.getCellsOrder(), "+Y +X +Z");
    EXPECT_TRUE(d.isFaciesDumped() && d.isGrainSizeDumped() && d.isAgeDumped());
    EXPECT_EQ(d.getNaValue(), "NA");
    // The getters read the controls when called.
    childrenOf<wxCheckBox>(d).at(1)->SetValue(false);
    // Text 0 is the cells order and text 1 the NA value. ChangeValue sends no text event, so a
    // getter relying on a copy refreshed by an event handler would still answer "NA" here.
    textsOf(d).at(1)->ChangeValue("-999");
    EXPECT_FALSE(d.isGrainSizeDumped());
    EXPECT_EQ(d.getNaValue(), "-999");
  }
  {
    ExportTopoInputDialog d(17, nullptr);
    EXPECT_EQ(d.GetTitle(), "Export Topography");
    expectFields(d, {{"17", false, false, true}});
    EXPECT_EQ(d.getFormat(), 0);
    EXPECT_EQ(d.getCellsOrder(), "+Y +X +Z");
    EXPECT_EQ(checksOf(d), (std::vector<bool>{false, false}));
    EXPECT_FALSE(d.isAtIteration());
    EXPECT_FALSE(d.isWaterDepthIncluded());
    // The iteration is answered even though its check box is off, so a caller has to ask
    // isAtIteration to know whether it applies.
    EXPECT_EQ(d.getTopoIteration(), 17u);
    EXPECT_EQ(childrenOf<wxCheckBox>(d).at(0)->GetLabel(), "Topography at iteration:");
    EXPECT_EQ(childrenOf<wxCheckBox>(d).at(1)->GetLabel(), "Include Water Depth");
  }
  {
    ExportAgeHorizonInputDialog d(23, nullptr);
    EXPECT_EQ(d.GetTitle(), "Export Age Horizon");
    expectFields(d, {{"23", false, false, true}});
    EXPECT_EQ(d.getAge(), 23u);
  }
  {
    ExportExtraTopoInputDialog d(nullptr);
    EXPECT_EQ(d.GetTitle(), "Export Extrapolated Topography");
    expectFields(d, {{"4", false, false, true}});
    EXPECT_EQ(d.getNbMargins(), 4);
    EXPECT_FALSE(d.isModifiedTopography());
    EXPECT_EQ(childrenOf<wxCheckBox>(d).at(0)->GetLabel(), "Dump modified topography");
  }
  {
    ExportEmapInputDialog d(nullptr);
    EXPECT_EQ(d.GetTitle(), "Export Erodibility map");
    EXPECT_TRUE(childrenOf<NumericControl>(d).empty());
    EXPECT_EQ(d.getFormat(), 0);
    EXPECT_EQ(d.getCellsOrder(), "+Y +X +Z");
  }
  {
    ExportEmapFromCenterlineInputDialog d(nullptr);
    EXPECT_EQ(d.GetTitle(), "Build Erodibility Map from CenterLine");
    // Taken from the simulator instead of a literal, so the check follows the model's default.
    // getMean is then compared exactly, which allows no rounding loss between the simulator and
    // the getter.
    const double mean = _simulator->getMeanderCalculator()->defaultErodCoef();
    expectFields(d, {{NumericControl::formatValue(mean, true), true, true, true},
                     {"2", true, false, true},
                     {"5", true, false, true}});
    EXPECT_EQ(d.getMean(), mean);
    EXPECT_EQ(d.getExtensionX(), 2.0);
    EXPECT_EQ(d.getExtensionY(), 5.0);
    EXPECT_EQ(d.getFormat(), 0);
    EXPECT_EQ(d.getCellsOrder(), "+Y +X +Z");
  }
}

TEST_F(ExportDialogTest, GslibFixesTheCellsOrderAndTgxFreesIt) {
  std::vector<std::unique_ptr<wxDialog>> all;
  all.push_back(std::make_unique<ExportEmapInputDialog>(nullptr));
  all.push_back(std::make_unique<ExportEmapFromCenterlineInputDialog>(nullptr));
  all.push_back(std::make_unique<ExportTopoInputDialog>(3, nullptr));
  all.push_back(std::make_unique<ExportSimuInputDialog>(9, 9, 0.0, 1.0, nullptr));
  for (const auto& d : all) {
    SCOPED_TRACE(d->GetTitle().utf8_string());
    const std::vector<wxChoice*> choices = childrenOf<wxChoice>(*d);
    // Stops the test before choices[0] is read from an empty list.
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0]->GetId(), 0);
    ASSERT_EQ(choices[0]->GetCount(), 2u);
    EXPECT_EQ(choices[0]->GetString(0), "TGX");
    EXPECT_EQ(choices[0]->GetString(1), "GSLIB");
    wxTextCtrl* order = textsOf(*d).at(0);
    // This order differs from both the initial "+Y +X +Z" and the GSLIB one, so the value found
    // after the choice can only come from the format change.
    order->ChangeValue("-Z +Y +X");
    chooseFormat(*d, 1);
    EXPECT_FALSE(order->IsEnabled());
    EXPECT_EQ(order->GetValue(), "+X +Y +Z");
    chooseFormat(*d, 0);
    EXPECT_TRUE(order->IsEnabled());
    // Going back to TGX unlocks the field but does not bring back the earlier "-Z +Y +X"; the
    // GSLIB order stays as the starting text.
    EXPECT_EQ(order->GetValue(), "+X +Y +Z");
  }
  // The getters answer the format's index and the order as it now reads.
  ExportTopoInputDialog topo(3, nullptr);
  chooseFormat(topo, 1);
  EXPECT_EQ(topo.getFormat(), 1);
  EXPECT_EQ(topo.getCellsOrder(), "+X +Y +Z");
}

TEST_F(ExportDialogTest, WholeNumberGettersAnswerNoValueForWhatNoIntHolds) {
  struct Row {
    const char* text;
    // The number is cut to a whole one, then lowered by one: "7.9" gives 7, then 6. Anything below
    // 1 answers -1, so "-3" gives -1 and not -4.
    int index;           // an index field shown from 1
    // Zero stands for no value, and also for negative input, which would otherwise wrap to a huge
    // unsigned number.
    unsigned int whole;  // an age or an iteration
    // Signed, so "-3" passes through as it is; -1 is the answer for empty or too large text.
    int margins;
  };
  // The limit is the largest int for the unsigned getters too: 3000000000 would fit an unsigned
  // int, yet they answer 0. Converting an out-of-range double to int is undefined in C++, so the
  // getters must test the range before they convert.
  const Row rows[] = {
      {"1", 0, 1, 1},
      {"7.9", 6, 7, 7},
      {"100", 99, 100, 100},
      {"0.6", -1, 0, 0},
      {"0", -1, 0, 0},
      {"", -1, 0, -1},
      {"-3", -1, 0, -3},
      {"2147483647", 2147483646, 2147483647u, 2147483647},
      {"3000000000", -1, 0, -1},
      {"1e30", -1, 0, -1},
  };
  ExportSimuInputDialog simu(99, 79, 0.0, 1.0, nullptr);
  ExportAgeHorizonInputDialog age(5, nullptr);
  ExportTopoInputDialog topo(5, nullptr);
  ExportExtraTopoInputDialog extra(nullptr);
  const std::vector<NumericControl*> indexes = childrenOf<NumericControl>(simu);
  // Same order as the first four numeric fields, since the loop pairs field i with getter i.
  const std::vector<std::function<int()>> indexGetters = {
      [&] { return simu.getXIndexFrom(); }, [&] { return simu.getXIndexTo(); },
      [&] { return simu.getYIndexFrom(); }, [&] { return simu.getYIndexTo(); }};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.text + "\"");
    for (std::size_t i = 0; i < indexGetters.size(); ++i) {
      indexes.at(i)->ChangeValue(row.text);
      EXPECT_EQ(indexGetters[i](), row.index) << "index field " << i;
    }
    childrenOf<NumericControl>(age).at(0)->ChangeValue(row.text);
    EXPECT_EQ(age.getAge(), row.whole);
    childrenOf<NumericControl>(topo).at(0)->ChangeValue(row.text);
    EXPECT_EQ(topo.getTopoIteration(), row.whole);
    childrenOf<NumericControl>(extra).at(0)->ChangeValue(row.text);
    EXPECT_EQ(extra.getNbMargins(), row.margins);
  }
  // An empty real field reads as the undefined real.
  for (std::size_t i = 4; i < 7; ++i) indexes.at(i)->ChangeValue("");
  // Fields 4 to 6 are the two elevations and the vertical step. Their marker is the number typed
  // in the table's last row, which the whole-number getters treat as no value.
  EXPECT_EQ(simu.getElevationFrom(), 1e30);
  EXPECT_EQ(simu.getElevationTo(), 1e30);
  EXPECT_EQ(simu.getVerticalStep(), 1e30);
}

TEST_F(ExportDialogTest, EnterIsOkAndEscapeIsCancel) {
  // Factories, because every key needs a newly built dialog; the unique_ptr in the loop takes
  // ownership of what they return.
  const std::vector<std::function<wxDialog*()>> makers = {
      [] { return new ExportEmapInputDialog(nullptr); },
      [] { return new ExportEmapFromCenterlineInputDialog(nullptr); },
      [] { return new ExportExtraTopoInputDialog(nullptr); },
      [] { return new ExportAgeHorizonInputDialog(2, nullptr); },
      [] { return new ExportTopoInputDialog(2, nullptr); },
      [] { return new ExportSimuInputDialog(9, 9, 0.0, 1.0, nullptr); },
  };
  for (const auto& make : makers) {
    for (const int key : {WXK_RETURN, WXK_ESCAPE}) {
      std::unique_ptr<wxDialog> d(make());
      SCOPED_TRACE(d->GetTitle().utf8_string() + (key == WXK_RETURN ? " Enter" : " Escape"));
      // The key reaches the first field, as it would after the user typed there.
      dialogs().expect({DialogKind::Other, d->GetTitle(), wxString(),
                        answerWithKey(key, wxID_NONE, [](wxDialog& shown) {
                          const auto fields = childrenOf<wxTextCtrl>(shown);
                          // A dialog without text fields keeps the focus it opened with.
                          if (!fields.empty()) fields.front()->SetFocus();
                        })});
      // ShowModal blocks until the dialog closes, so the answer that presses the key has to be
      // registered beforehand.
      EXPECT_EQ(d->ShowModal(), key == WXK_RETURN ? wxID_OK : wxID_CANCEL);
      // Settled and cleared on every pass, so none of the twelve dialog and key pairs inherits an
      // expectation from the one before.
      dialogs().verify();
      dialogs().reset();
    }
  }
}

}  // namespace
