// The small dialogs of the proportion windows: the key choices, the slice bounds, the
// classification order and the statistics grid.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GuiHarness.h"
#include "gui/proportions/ProportionConcatenateFaciesDialog.h"
#include "gui/proportions/ProportionGridDialog.h"
#include "gui/proportions/ProportionRemoveDialog.h"
#include "gui/proportions/ProportionSliceDialog.h"
#include "gui/widgets/ClassifyStringDialog.h"
#include "gui/widgets/NumericControl.h"
#include "kernel/proportions/Proportion.h"

namespace {

using ondal::test::answerWithKey;
using ondal::test::childrenOf;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::GuiTest;
using Strings = std::vector<std::string>;

using ProportionDialogsTest = GuiTest;

// The texts come back in the order of the vector, so comparing them with an expected list checks
// the number and order of the boxes as well as their wording.
Strings labels(const std::vector<wxCheckBox*>& boxes) {
  Strings texts;
  for (const wxCheckBox* box : boxes) texts.push_back(box->GetLabel().ToStdString());
  return texts;
}

TEST_F(ProportionDialogsTest, KeyChoicesShowTheDescriptionsThatExist) {
  const Strings keys{"PB", "OB", "CL"};
  // A description belongs to the key at the same index. An empty one, or a list that stops early,
  // leaves the bare key: with only "Point Bar" given, PB gets its brackets while OB and CL stand
  // alone.
  const struct {
    Strings descriptions;
    Strings shown;
  } cases[] = {
      {{"Point Bar", "", "Channel Lag"}, {"PB (Point Bar)", "OB", "CL (Channel Lag)"}},
      {{"Point Bar"}, {"PB (Point Bar)", "OB", "CL"}},
      {{}, {"PB", "OB", "CL"}},
  };
  for (const auto& c : cases) {
    ProportionConcatenateFaciesDialog concatenate(keys, c.descriptions, nullptr);
    ProportionRemoveDialog remove(keys, c.descriptions, nullptr);
    EXPECT_EQ(labels(concatenate.getChecks()), c.shown);
    EXPECT_EQ(labels(remove.getChecks()), c.shown);
    EXPECT_EQ(concatenate.GetTitle(), "Concatenate Facies Dialog");
    EXPECT_EQ(remove.GetTitle(), "Remove Dialog");
    EXPECT_FALSE(concatenate.HasFlag(wxCLOSE_BOX));
  }
}

TEST_F(ProportionDialogsTest, SelectionsReadBackTheBoxesInListOrderAndTheNameAsTyped) {
  ProportionConcatenateFaciesDialog concatenate({"CL", "PB", "OB"}, {}, nullptr);
  // Both outputs start with stale content of the wrong size or text, so the checks below show that
  // getSelection() replaces what it is given instead of adding to it.
  std::vector<bool> checked{true};
  std::string name = "old";
  concatenate.getSelection(checked, name);
  EXPECT_EQ(checked, std::vector<bool>(3, false)) << "nothing checked: one false per key";
  EXPECT_EQ(name, "") << "nothing typed: an empty name, which the window refuses";

  concatenate.getChecks()[0]->SetValue(true);
  concatenate.getChecks()[1]->SetValue(true);
  concatenate.getNameField()->SetValue("CH");
  concatenate.getSelection(checked, name);
  EXPECT_EQ(checked, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(name, "CH");

  ProportionRemoveDialog remove({"CL", "PB", "OB"}, {}, nullptr);
  remove.getChecks()[2]->SetValue(true);
  // The vector still holds true, true, false from the other dialog. The expected answer differs
  // from it in all three places, so a value left over from before would show.
  remove.getSelection(checked);
  EXPECT_EQ(checked, (std::vector<bool>{false, false, true}));
}

TEST_F(ProportionDialogsTest, SliceBoundsOpenAtZeroAndAnEmptyFieldReadsUndefined) {
  ProportionSliceDialog slice("", "Maximum thickness", nullptr);
  EXPECT_EQ(slice.GetTitle(), "Proportion Slice Dialog");
  // The count is asserted before the texts are indexed, since a missing row would make the
  // accesses below run past the end.
  const std::vector<wxStaticText*> texts = childrenOf<wxStaticText>(slice);
  ASSERT_EQ(texts.size(), 2u) << "an empty lower label still has its row";
  EXPECT_EQ(texts[0]->GetLabel(), "");
  EXPECT_EQ(texts[1]->GetLabel(), "Maximum thickness");
  EXPECT_EQ(slice.getMin(), 0.0);
  EXPECT_EQ(slice.getMax(), 0.0);
  slice.getMinField()->SetValue("");
  slice.getMaxField()->SetValue("-12.5");
  // 1e30 is the value an empty field reads as. It is distinct from the 0.0 of a freshly opened
  // dialog, so callers can tell the two apart.
  EXPECT_EQ(slice.getMin(), 1e30);
  EXPECT_EQ(slice.getMax(), -12.5) << "negative bounds are accepted";
}

// ---- classification order ----

Strings items(const ClassifyStringDialog& d) {
  // This reads what the list box displays, descriptions included, whereas getStrings() returns the
  // bare keys. The tests compare both, because the two orders must not drift apart.
  Strings shown;
  for (const wxString& item : d.getListBox()->GetStrings()) shown.push_back(item.ToStdString());
  return shown;
}

// The click goes straight to the dialog's handlers and is processed before the call returns, so a
// test can check the result at once without showing the dialog.
void press(ClassifyStringDialog& d, int id) {
  wxCommandEvent click(wxEVT_BUTTON, id);
  d.ProcessWindowEvent(click);
}

TEST_F(ProportionDialogsTest, ClassifyMovesTheSelectionAndKeepsShownAndReadOrderTogether) {
  // Only A has a description. When A moves to the second row its "(x)" must move too, which would
  // fail if descriptions were looked up by row number.
  ClassifyStringDialog d({"A", "B"}, {"x"}, nullptr);
  EXPECT_EQ(d.GetTitle(), "Classify Dialog");
  EXPECT_EQ(items(d), (Strings{"A (x)", "B"}));
  d.getListBox()->SetSelection(0);
  press(d, ClassifyStringDialog::ID_DOWN);
  EXPECT_EQ(items(d), (Strings{"B", "A (x)"}));
  EXPECT_EQ(d.getStrings(), (Strings{"B", "A"}));
  EXPECT_EQ(d.getListBox()->GetSelection(), 1) << "the moved item stays selected";
  // No new selection is made here: Up acts on row 1, where the Down press left the selection, and
  // so brings A back to row 0.
  press(d, ClassifyStringDialog::ID_UP);
  EXPECT_EQ(d.getStrings(), (Strings{"A", "B"}));
  EXPECT_EQ(d.getListBox()->GetSelection(), 0);
}

TEST_F(ProportionDialogsTest, ClassifyAtTheEndsOrWithoutSelectionChangesNothing) {
  const Strings start{"CL", "PB", "OB"};
  const struct {
    int selection;
    int button;
  } cases[] = {
      {0, ClassifyStringDialog::ID_UP},
      {2, ClassifyStringDialog::ID_DOWN},
      {wxNOT_FOUND, ClassifyStringDialog::ID_UP},
      {wxNOT_FOUND, ClassifyStringDialog::ID_DOWN},
  };
  for (const auto& c : cases) {
    ClassifyStringDialog d(start, {}, nullptr);
    // wxNOT_FOUND clears the selection. The other two cases put it on the first and last of the
    // three rows, where the pressed button has nowhere to move the item.
    d.getListBox()->SetSelection(c.selection);
    press(d, c.button);
    EXPECT_EQ(d.getStrings(), start) << c.selection << " " << c.button;
    EXPECT_EQ(items(d), start);
  }
}

TEST_F(ProportionDialogsTest, RevertTwiceGivesTheOrderBackWithNoSelection) {
  ClassifyStringDialog d({"CL", "PB", "OB"}, {"Channel Lag"}, nullptr);
  // PB is in the middle and stays at index 1 when three items are reversed. A selection merely
  // left alone would still be on it, so the wxNOT_FOUND below shows that reverting clears it.
  d.getListBox()->SetSelection(1);
  press(d, ClassifyStringDialog::ID_REVERT);
  EXPECT_EQ(d.getStrings(), (Strings{"OB", "PB", "CL"}));
  EXPECT_EQ(items(d), (Strings{"OB", "PB", "CL (Channel Lag)"}));
  EXPECT_EQ(d.getListBox()->GetSelection(), wxNOT_FOUND);
  press(d, ClassifyStringDialog::ID_REVERT);
  EXPECT_EQ(d.getStrings(), (Strings{"CL", "PB", "OB"}));
  EXPECT_EQ(d.getListBox()->GetSelection(), wxNOT_FOUND);
}

TEST_F(ProportionDialogsTest, EnterAndEscapeEndTheSmallDialogs) {
  // The first element fixes the type of the list as a pair of key code and result, and the second,
  // plain braces, is converted to it.
  for (const auto& [key, result] : {std::pair{WXK_RETURN, wxID_OK}, {WXK_ESCAPE, wxID_CANCEL}}) {
    ClassifyStringDialog classify({"A", "B"}, {}, nullptr);
    // The answer has to be queued before ShowModal(), which does not return until the dialog has
    // ended. wxID_ABORT differs from both expected results, so getting it back would fail the
    // check.
    dialogs().expect({DialogKind::Other, "Classify Dialog", "", answerWithKey(key, wxID_ABORT)});
    EXPECT_EQ(classify.ShowModal(), result);
    EXPECT_EQ(classify.getStrings(), (Strings{"A", "B"}));
    ProportionSliceDialog slice("Bottom elevation", "Top elevation", nullptr);
    dialogs().expect(
        {DialogKind::Other, "Proportion Slice Dialog", "", answerWithKey(key, wxID_ABORT)});
    EXPECT_EQ(slice.ShowModal(), result);
    dialogs().verify();
  }
}

// ---- statistics grid ----

// A proportion whose amounts the test sets.
class FixedProportion : public Proportion {
 public:
  FixedProportion(Strings names, int levels, double bottom, double top) {
    _att_names = std::move(names);
    _nl = levels;
    _min = bottom;
    _max = top;
    const auto n = static_cast<std::size_t>(levels);
    // The size is taken from _att_names because names has already been moved from. Every attribute
    // gets one zero per level, so a test only sets the amounts it cares about.
    _patt.assign(_att_names.size(), std::vector<double>(n, 0.0));
    _psand.assign(n, 0.0);
    _premoved.assign(n, 0.0);
    _punavailable.assign(n, 0.0);
  }
  // Nothing is computed from the cores, so the amounts written by a test stay as they are.
  bool compute(const std::vector<Core>&) override { return true; }
};

std::vector<wxGrid*> grids(wxWindow& dialog) {
  return childrenOf<wxGrid>(dialog);
}

Strings columnLabels(const wxGrid& grid) {
  Strings labels;
  for (int c = 0; c < grid.GetNumberCols(); ++c)
    labels.push_back(grid.GetColLabelValue(c).ToStdString());
  return labels;
}

TEST_F(ProportionDialogsTest, TheTotalAddsTheShownRemovedAndUnavailablePartsButNeverSand) {
  FixedProportion p({"CL", "PB"}, 1, 0.0, 2.0);
  // The two keys add up to 0.7, and the removed 0.1 and unavailable 0.2 bring that to 1.0.
  // Counting the sand of 0.5 as well would give 1.2 or 1.5.
  p._patt[0][0] = 0.2;
  p._patt[1][0] = 0.5;
  p._premoved[0] = 0.1;
  p._punavailable[0] = 0.2;
  p._psand[0] = 0.5;
  // The same object serves as the panel and as the total, so the level row and the total row must
  // show equal figures.
  const FixedProportion& total = p;
  const struct {
    bool shown;
    Strings columns;
    std::string total;
  } cases[] = {
      {false, {"MIN", "MAX", "CL", "PB", "Sand", "Total"}, "0.700"},
      {true, {"MIN", "MAX", "CL", "PB", "Remov.", "Unavail.", "Sand", "Total"}, "1.000"},
  };
  for (const auto& c : cases) {
    ProportionGridDialog d({&p}, total, c.shown, c.shown, nullptr);
    EXPECT_EQ(d.GetTitle(), "Proportion Statistics");
    const std::vector<wxGrid*> g = grids(d);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(columnLabels(*g[0]), c.columns);
    ASSERT_EQ(g[0]->GetNumberRows(), 2);
    EXPECT_EQ(g[0]->GetRowLabelValue(1), "Total");
    // Sand and Total are the last two columns in both cases, so counting from the end works
    // whether or not the two optional columns are there.
    const int last = g[0]->GetNumberCols() - 1;
    EXPECT_EQ(g[0]->GetCellValue(0, last), c.total);
    EXPECT_EQ(g[0]->GetCellValue(1, last), c.total) << "the total row sums the same way";
    EXPECT_EQ(g[0]->GetCellValue(0, last - 1), "0.500") << "sand";
    EXPECT_EQ(g[0]->GetCellValue(0, 2), "0.200");
    EXPECT_FALSE(g[0]->IsEditable());
  }
}

TEST_F(ProportionDialogsTest, EveryPanelGetsItsGridInOrderWithTheLevelBounds) {
  std::vector<std::unique_ptr<FixedProportion>> panels;
  for (int i = 0; i < 4; ++i) {
    panels.push_back(std::make_unique<FixedProportion>(Strings{"CL"}, 4, 0.0, 10.0));
    // Each panel gets its own amount, 0.1 to 0.4, so a grid in the wrong place is noticed.
    panels.back()->_patt[0][0] = 0.1 * (i + 1);
  }
  const std::vector<const Proportion*> shown{panels[0].get(), panels[1].get(), panels[2].get(),
                                             panels[3].get()};
  ProportionGridDialog d(shown, false, false, nullptr);
  const std::vector<wxGrid*> g = grids(d);
  ASSERT_EQ(g.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(g[i]->GetCellValue(0, 2), wxString::Format("%.3f", 0.1 * double(i + 1)));
  const wxGrid& first = *g[0];
  EXPECT_EQ(first.GetNumberRows(), 4) << "no total row without a total";
  EXPECT_EQ(columnLabels(first), (Strings{"MIN", "MAX", "CL", "Sand"}));
  // Four levels over 0 to 10 are 2.5 high each, so the third runs from 5.00 to 7.50. Bounds show
  // two decimals, proportions three.
  const char* bounds[4][2] = {
      {"0.00", "2.50"}, {"2.50", "5.00"}, {"5.00", "7.50"}, {"7.50", "10.00"}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(first.GetRowLabelValue(k), wxString::Format("Level %i", k + 1));
    EXPECT_EQ(first.GetCellValue(k, 0), bounds[k][0]);
    EXPECT_EQ(first.GetCellValue(k, 1), bounds[k][1]);
  }
}

TEST_F(ProportionDialogsTest, ReturnSavesAndEscapeCancelsTheGridWithATotal) {
  FixedProportion p({"CL"}, 2, 0.0, 1.0);
  FixedProportion total({"CL"}, 1, 0.0, 1.0);
  for (const auto& [key, result] : {std::pair{WXK_RETURN, wxID_OK}, {WXK_ESCAPE, wxID_CANCEL}}) {
    ProportionGridDialog d({&p}, total, true, true, nullptr);
    dialogs().expect(
        {DialogKind::Other, "Proportion Statistics", "", answerWithKey(key, wxID_ABORT)});
    EXPECT_EQ(d.ShowModal(), result);
    dialogs().verify();
  }
}

}  // namespace
