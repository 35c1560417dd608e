// The time-process and distribution choosers with their number dialogs: what each pick
// opens, what OK, Cancel and the keys store, the texts shown, and the warnings of the
// distribution dialogs.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "GuiHarness.h"
#include "WidgetTestSupport.h"
#include "gui/widgets/DistributionGeneratorInput.h"
#include "gui/widgets/NumberInputDialog.h"
#include "gui/widgets/NumericControl.h"
#include "gui/widgets/TimeProcessInput.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/TimeProcess.h"

namespace {

using ondal::test::answerInside;
using ondal::test::answerWith;
using ondal::test::childrenOf;
using ondal::test::DialogAnswer;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using widget_test::WidgetTest;

// The dialog's fields get these texts, as if typed or pasted, and the dialog the answer.
DialogAnswer fillWith(std::vector<wxString> texts, int answer = wxID_OK,
                      std::function<void(wxDialog&)> check = nullptr) {
  // The lambda holds copies of the texts, the answer and the check, because it runs later, when
  // the dialog opens inside pick or clickEdit, and by then the arguments of this call are gone.
  return [texts, answer, check](wxDialog& dialog) {
    // The check goes before the fields are overwritten, so that it still sees the texts the dialog
    // was built with.
    if (check) check(dialog);
    const std::vector<NumericControl*> fields = childrenOf<NumericControl>(dialog);
    // EXPECT instead of ASSERT, since the lambda returns a value and ASSERT would need a plain
    // return. A wrong number of fields is reported with the dialog's title, and the loop below
    // stops at the shorter of the two lists.
    EXPECT_EQ(fields.size(), texts.size()) << dialog.GetTitle().ToStdString();
    for (std::size_t i = 0; i < fields.size() && i < texts.size(); ++i)
      fields[i]->SetValue(texts[i]);
    // The fields are filled for wxID_CANCEL too, so a cancelled dialog shows that its new texts
    // are dropped and not just that nothing was entered.
    return answer;
  };
}

// The labels of a dialog's rows and the texts its fields were built with.
std::vector<std::string> rowsOf(wxDialog& dialog) {
  // All labels come before all field texts, not row by row: the uniform dialog gives "Minimum:",
  // "Maximum:", "0", "1".
  std::vector<std::string> rows;
  for (wxStaticText* label : childrenOf<wxStaticText>(dialog))
    rows.push_back(label->GetLabel().ToStdString());
  for (NumericControl* field : childrenOf<NumericControl>(dialog))
    rows.push_back(field->GetValue().ToStdString());
  return rows;
}

// The chooser writes the numbers into the text of the chosen item, as in "Periodic ( 40 )".
// Comparing the whole list therefore also shows that the other items carry no numbers.
std::vector<std::string> itemsOf(const wxChoice& choice) {
  std::vector<std::string> items;
  for (unsigned i = 0; i < choice.GetCount(); ++i)
    items.push_back(choice.GetString(i).ToStdString());
  return items;
}

void pick(wxChoice& choice, int item) {
  // SetSelection sends no event in wxWidgets, so the selection is moved first and the event a
  // user's pick would cause is built by hand below.
  choice.SetSelection(item);
  wxCommandEvent event(wxEVT_CHOICE, choice.GetId());
  event.SetEventObject(&choice);
  event.SetInt(item);
  // The handlers run before this call returns, with any dialog they open. The expected dialogs
  // must be queued before pick is called.
  choice.ProcessWindowEvent(event);
}

// The event goes straight to the button with id 1 and from there up to the chooser. It is
// delivered whether or not the button is enabled, so tests that care about that state ask
// IsEnabled themselves.
void clickEdit(wxWindow& chooser) {
  wxWindow* button = chooser.FindWindow(1);
  // ASSERT leaves this helper only; the calling test goes on with its next line after the failure
  // is recorded.
  ASSERT_NE(button, nullptr);
  wxCommandEvent event(wxEVT_BUTTON, 1);
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

// Kinds are 0 for never, 1 for periodic and 2 for Poisson. Both numbers are set whatever the kind,
// so a test can follow the number that the chosen kind does not use.
TimeProcessDescription timing(int kind, int period, int mean) {
  TimeProcessDescription description;
  description._type = kind;
  description._period = period;
  description._poissonMean = mean;
  return description;
}

class TimeProcessInputTest : public WidgetTest {
 protected:
  void SetUp() override {
    // The base class goes first, because the chooser is built with _frame as its parent. The
    // parent owns its child windows in wxWidgets, so nothing here deletes _input.
    WidgetTest::SetUp();
    _input = new TimeProcessInput(_frame);
  }
  TimeProcessDescription description() const {
    // Starting from -1 makes a member that getDescription leaves unwritten stand out, as no test
    // here expects -1.
    TimeProcessDescription out = timing(-1, -1, -1);
    _input->getDescription(out);
    return out;
  }
  wxChoice& choice() const { return *_input->getChoice(); }
  TimeProcessInput* _input = nullptr;
};

void expectTiming(const TimeProcessDescription& d, int kind, int period, int mean) {
  EXPECT_EQ(d._type, kind);
  EXPECT_EQ(d._period, period);
  EXPECT_EQ(d._poissonMean, mean);
}

TEST_F(TimeProcessInputTest, StartsAtNeverWithTheEditButtonDisabled) {
  EXPECT_EQ(itemsOf(choice()), (std::vector<std::string>{"Never", "Periodic", "Poisson"}));
  EXPECT_EQ(choice().GetSelection(), 0);
  EXPECT_EQ(choice().GetName(), "choice");
  EXPECT_FALSE(_input->getEditButton()->IsEnabled());
  EXPECT_EQ(_input->getEditButton()->GetLabel(), "Edit...");
  // The zeros must have been written by the chooser, since description() starts from -1.
  expectTiming(description(), 0, 0, 0);
  EXPECT_EQ(_input->toString(), "never");
}

TEST_F(TimeProcessInputTest, APoissonMeanOfTwoAndAHalfIsShownAsItIsAndHandedOutAsTwo) {
  dialogs().expect({DialogKind::Other, "Poisson Process Definition", "",
                    fillWith({"2.5"}, wxID_OK, [](wxDialog& dialog) {
                      EXPECT_EQ(dialog.GetName(), "Poisson DialogBox");
                      EXPECT_EQ(rowsOf(dialog), (std::vector<std::string>{"Parameter:", "0"}));
                      NumericControl* field = childrenOf<NumericControl>(dialog).front();
                      EXPECT_TRUE(field->isReal());
                      EXPECT_TRUE(field->isPositive());
                    })});
  pick(choice(), 2);
  // The chooser keeps the mean as entered, so the item and toString show 2.5, while the
  // description handed out holds the whole number 2.
  EXPECT_EQ(itemsOf(choice()), (std::vector<std::string>{"Never", "Periodic", "Poisson ( 2.5 )"}));
  EXPECT_EQ(choice().GetSelection(), 2);
  EXPECT_TRUE(_input->getEditButton()->IsEnabled());
  EXPECT_EQ(_input->toString(), "poisson (2.5 it.)");
  expectTiming(description(), 2, 0, 2);

  // The kind already chosen opens no dialog (an unexpected one would fail the test).
  pick(choice(), 2);
  expectTiming(description(), 2, 0, 2);
}

TEST_F(TimeProcessInputTest, CancellingPeriodicShowsThePreviousKindWithItsNumbers) {
  // The kind is Poisson, but the period of 30 is kept beside it and is what the periodic dialog
  // starts from below.
  _input->setDescription(timing(2, 30, 7));
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "",
                    fillWith({"55"}, wxID_CANCEL, [](wxDialog& dialog) {
                      EXPECT_EQ(dialog.GetName(), "Number DialogBox");
                      EXPECT_EQ(rowsOf(dialog), (std::vector<std::string>{"Period:", "30"}));
                      NumericControl* field = childrenOf<NumericControl>(dialog).front();
                      EXPECT_FALSE(field->isReal());
                      EXPECT_TRUE(field->isPositive());
                    })});
  pick(choice(), 1);
  // pick had already moved the selection to 1, so finding 2 here means the chooser put it back
  // after the Cancel. The 55 in the field is dropped and the period stays 30.
  EXPECT_EQ(choice().GetSelection(), 2);
  EXPECT_EQ(itemsOf(choice()), (std::vector<std::string>{"Never", "Periodic", "Poisson ( 7 )"}));
  expectTiming(description(), 2, 30, 7);
}

TEST_F(TimeProcessInputTest, PeriodicTakesThePeriodTruncatedAndNeverKeepsTheNumbers) {
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", fillWith({"40.9"})});
  pick(choice(), 1);
  // 40.9 set into the integer field is stored as 40: the fraction is cut off, not rounded up to
  // 41.
  expectTiming(description(), 1, 40, 0);
  EXPECT_EQ(itemsOf(choice()), (std::vector<std::string>{"Never", "Periodic ( 40 )", "Poisson"}));
  EXPECT_EQ(_input->toString(), "periodic (40 it.)");
  pick(choice(), 0);
  // Going to Never opens no dialog and keeps the period of 40 in the description, though the item
  // text loses it.
  expectTiming(description(), 0, 40, 0);
  EXPECT_FALSE(_input->getEditButton()->IsEnabled());
  EXPECT_EQ(itemsOf(choice()), (std::vector<std::string>{"Never", "Periodic", "Poisson"}));
}

TEST_F(TimeProcessInputTest, EditChangesTheNumbersOfTheKindChosen) {
  _input->setDescription(timing(1, 100, 9));
  EXPECT_TRUE(_input->getEditButton()->IsEnabled());
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", fillWith({"250"})});
  clickEdit(*_input);
  expectTiming(description(), 1, 250, 9);
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", fillWith({"7"}, wxID_CANCEL)});
  clickEdit(*_input);
  expectTiming(description(), 1, 250, 9);

  // A new description replaces kind and numbers together, so the period of 250 stored above gives
  // way to 100. The Poisson edit below then changes the mean alone, from 9 to 12.
  _input->setDescription(timing(2, 100, 9));
  dialogs().expect({DialogKind::Other, "Poisson Process Definition", "", fillWith({"12"})});
  clickEdit(*_input);
  expectTiming(description(), 2, 100, 12);
  EXPECT_EQ(choice().GetString(2), "Poisson ( 12 )");
}

TEST_F(TimeProcessInputTest, ANumberNoTimeProcessTakesKeepsThePreviousOne) {
  _input->setDescription(timing(1, 50, 9));
  // Empty, beyond the int range, negative (pasted), no number: the period stays.
  for (const char* text : {"", "2147483648", "-3", "1e30", "abc"}) {
    // The previous period is still 50 on each pass because the pass before stored nothing.
    // 2147483648 is one more than a 32-bit int can hold.
    dialogs().expect({DialogKind::Other, "Number Input Dialog", "", fillWith({text})});
    clickEdit(*_input);
    expectTiming(description(), 1, 50, 9);
  }
  // The largest int is still accepted, which puts the limit exactly between this value and the
  // 2147483648 refused above.
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", fillWith({"2147483647"})});
  clickEdit(*_input);
  expectTiming(description(), 1, 2147483647, 9);

  dialogs().expect({DialogKind::Other, "Poisson Process Definition", "", fillWith({""})});
  pick(choice(), 2);
  // OK with an empty field still changes the kind to Poisson; just the number is refused, so the
  // mean of 9 from the first description remains.
  expectTiming(description(), 2, 2147483647, 9);
  dialogs().expect({DialogKind::Other, "Poisson Process Definition", "", fillWith({"-4"})});
  clickEdit(*_input);
  expectTiming(description(), 2, 2147483647, 9);
  // The message window has the fields' own messages.
  EXPECT_EQ(errors(), (std::vector<std::string>{"Number must be positive: '-3'",
                                                "Number conversion failed. Result=1e+30 from 'abc'",
                                                "Number must be positive: '-4'"}));
}

TEST_F(TimeProcessInputTest, AnUnknownKindSelectsNothing) {
  _input->setDescription(timing(5, 10, 10));
  // Kind 5 matches none of the three items, so the choice shows no selection and toString falls
  // back to "never".
  EXPECT_EQ(choice().GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(_input->toString(), "never");
  clickEdit(*_input);  // no dialog
  _input->setDescription(timing(0, -8, -3));
  // Negative numbers in a description are not kept: -8 and -3 both come back as 0.
  expectTiming(description(), 0, 0, 0);
  EXPECT_FALSE(_input->getEditButton()->IsEnabled());
}

TEST_F(TimeProcessInputTest, APeriodOfSevenDigitsComesBackWhole) {
  // Seven digits matter because the usual six significant digits of C++ number output would turn
  // 1234567 into 1.23457e+06, and OK would then store a different period.
  _input->setDescription(timing(1, 1234567, 0));
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "",
                    fillWith({"1234567"}, wxID_OK, [](wxDialog& dialog) {
                      EXPECT_EQ(childrenOf<NumericControl>(dialog).front()->GetValue(), "1234567");
                    })});
  clickEdit(*_input);
  expectTiming(description(), 1, 1234567, 0);
}

// The dialog with real keys: the digits typed into its field, then Return or Escape.
DialogAnswer typeThenPress(const char* text, int key) {
  // Unlike fillWith, this gives no answer of its own: the key pressed has to end the dialog, and
  // the result comes from the dialog's own handling of that key.
  return answerInside([text, key](wxDialog& dialog) {
    // Simulated keys go to whatever window has the focus on the screen, so the dialog must be
    // visible before its field is focused.
    ondal::test::pumpUntil([&dialog] { return dialog.IsShownOnScreen(); });
    NumericControl* field = childrenOf<NumericControl>(dialog).front();
    field->SetFocus();
    // With the old text selected, the typed characters replace it instead of being added to it.
    field->SelectAll();
    ondal::test::pump(50);
    wxUIActionSimulator keys;
    keys.Text(text);
    // The typed characters are processed first; otherwise Return could close the dialog before the
    // field has its full text.
    ondal::test::pump(50);
    keys.Char(key);
    if (!ondal::test::pumpUntil([&dialog] { return !dialog.IsModal(); }, 3000)) {
      ADD_FAILURE() << "the key did not end the dialog";
      // Without this the modal loop would go on and the test would hang. wxID_ABORT is neither of
      // the results the test expects, so the forced end cannot pass for a key press.
      dialog.EndModal(wxID_ABORT);
    }
  });
}

TEST_F(TimeProcessInputTest, ReturnActsAsOkAndEscapeAsCancelFromTheField) {
  // The frame has to be on the screen here, since real key presses are used instead of events sent
  // by hand.
  _frame->Show();
  dialogs().expect(
      {DialogKind::Other, "Number Input Dialog", "", typeThenPress("4.2x7", WXK_RETURN)});
  pick(choice(), 1);
  // Typed keys are filtered one by one: the integer field leaves out the point and the "x", so
  // "4.2x7" becomes 427. Text set as a whole behaves differently, as 40.9 gives 40 in the test of
  // the truncated period.
  expectTiming(description(), 1, 427, 0);
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", typeThenPress("9", WXK_ESCAPE)});
  clickEdit(*_input);
  expectTiming(description(), 1, 427, 0);
  // The stored values alone would not tell how the dialogs ended; the results show that Return
  // gave OK and Escape gave Cancel.
  EXPECT_EQ(dialogs().results(), (std::vector<int>{wxID_OK, wxID_CANCEL}));
}

TEST_F(TimeProcessInputTest, TheNumberDialogAloneShowsItsCaption) {
  unsigned int target = 3000;
  // The dialog is built but never run, so its rows can be read directly. The caption becomes the
  // row label with a colon added, and the target still holds 3000 at the end.
  NumberInputDialog dialog(&target, "Target iteration", _frame);
  EXPECT_EQ(dialog.GetTitle(), "Number Input Dialog");
  EXPECT_EQ(rowsOf(dialog), (std::vector<std::string>{"Target iteration:", "3000"}));
  EXPECT_TRUE(dialog.HasFlag(wxCAPTION));
  EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
  EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
  EXPECT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
  EXPECT_EQ(target, 3000u);
}

// Kinds are 0 for constant, 1 for uniform, 2 for normal and 3 for lognormal. The parameters of all
// four are set together, whichever kind is chosen.
DistributionDescription law(int kind, double constant, double minimum, double maximum,
                            double normalMean, double normalDeviation, double lognormalMean,
                            double lognormalDeviation) {
  DistributionDescription description;
  description._type = kind;
  description._constant = constant;
  description._min = minimum;
  description._max = maximum;
  description._normalMean = normalMean;
  description._normalStdev = normalDeviation;
  description._lognormalMean = lognormalMean;
  description._lognormalStdev = lognormalDeviation;
  return description;
}

// The order is kind, constant, minimum, maximum, normal mean and deviation, lognormal mean and
// deviation. One comparison of the list thus also covers the parameters of the kinds not chosen:
// {1, 0, 2, 5, 0, 1, 0, 1} is a uniform law from 2 to 5 with the rest at the starting values.
std::vector<double> valuesOf(const DistributionDescription& d) {
  return {static_cast<double>(d._type),
          d._constant,
          d._min,
          d._max,
          d._normalMean,
          d._normalStdev,
          d._lognormalMean,
          d._lognormalStdev};
}

class DistributionGeneratorInputTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    _input = new DistributionGeneratorInput(_frame);
  }
  std::vector<double> values() const {
    // As with the time process, the -1 values reveal a member the chooser does not write.
    DistributionDescription out = law(-1, -1, -1, -1, -1, -1, -1, -1);
    _input->getDescription(out);
    return valuesOf(out);
  }
  wxChoice& choice() const { return *_input->getChoice(); }
  DistributionGeneratorInput* _input = nullptr;
};

ondal::test::ExpectedDialog warning(const char* text) {
  return {DialogKind::Message, "Warning!", text, [](wxDialog& dialog) {
            // The cast gives null if the dialog is no message dialog. Both checks below test for
            // that first, so such a case is reported as a failure instead of crashing.
            auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog);
            EXPECT_TRUE(box != nullptr && (box->GetMessageDialogStyle() & wxICON_EXCLAMATION) != 0);
            EXPECT_TRUE(box != nullptr && (box->GetMessageDialogStyle() & wxOK) != 0);
            return static_cast<int>(wxID_OK);
          }};
}

TEST_F(DistributionGeneratorInputTest, StartsAtAConstantZero) {
  EXPECT_EQ(itemsOf(choice()),
            (std::vector<std::string>{"Constant ( 0 )", "Uniform", "Normal", "Lognormal"}));
  EXPECT_EQ(choice().GetSelection(), 0);
  // A constant has a value to edit, so the button is enabled from the start, unlike in the
  // time-process chooser, which starts at Never.
  EXPECT_TRUE(_input->FindWindow(1)->IsEnabled());
  // The maximum and both deviations start at 1, the other parameters at 0.
  EXPECT_EQ(values(), (std::vector<double>{0, 0, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(_input->toString(), "constant (0m)");
}

TEST_F(DistributionGeneratorInputTest, AUniformMinimumAboveTheMaximumIsExchangedAfterTheWarning) {
  dialogs().expect(
      {DialogKind::Other, "Uniform Distribution Definition", "",
       fillWith({"5", "2"}, wxID_OK, [](wxDialog& dialog) {
         EXPECT_EQ(dialog.GetName(), "Uniform Distribution DialogBox");
         EXPECT_EQ(rowsOf(dialog), (std::vector<std::string>{"Minimum:", "Maximum:", "0", "1"}));
         for (NumericControl* field : childrenOf<NumericControl>(dialog)) {
           EXPECT_TRUE(field->isReal());
           EXPECT_FALSE(field->isPositive());
         }
       })});
  // Both dialogs open within the single pick below, so both are queued beforehand, in the order in
  // which they appear.
  dialogs().expect(
      warning("Uniform Distribution: Minimum > Maximum\nMinimum and Maximum are interchanged"));
  pick(choice(), 1);
  // The entries 5 and 2 are stored as minimum 2 and maximum 5; the constant and the other laws
  // keep their starting values.
  EXPECT_EQ(values(), (std::vector<double>{1, 0, 2, 5, 0, 1, 0, 1}));
  EXPECT_EQ(itemsOf(choice()),
            (std::vector<std::string>{"Constant", "Uniform ( 2 , 5 )", "Normal", "Lognormal"}));
  EXPECT_EQ(_input->toString(), "uniform (2m , 5m)");
}

TEST_F(DistributionGeneratorInputTest,
       ALognormalMeanOfZeroAndANegativeDeviationGiveBothWarningsInOrder) {
  dialogs().expect({DialogKind::Other, "Lognormal Distribution Definition", "",
                    fillWith({"0", "-0.3"}, wxID_OK, [](wxDialog& dialog) {
                      EXPECT_EQ(dialog.GetName(), "Lognormal Distribution DialogBox");
                      EXPECT_EQ(rowsOf(dialog), (std::vector<std::string>{
                                                    "Mean:", "Standard deviation:", "0", "1"}));
                    })});
  // The mean is checked before the deviation. Zero already counts as too small for the mean, while
  // the deviation is corrected only below zero.
  dialogs().expect(warning("Lognormal Distribution: Mean <= 0\nMean has been set to 1."));
  dialogs().expect(warning("A Lognormal Distribution: St. Dev < 0\nSt. Dev. is multiplied by -1."));
  pick(choice(), 3);
  // The mean of 0 became 1 and the deviation of -0.3 became 0.3, in the last two places of the
  // list.
  EXPECT_EQ(values(), (std::vector<double>{3, 0, 0, 1, 0, 1, 1, 0.3}));
  EXPECT_EQ(choice().GetString(3), "Lognormal ( 1 , 0.3 )");
  EXPECT_EQ(_input->toString(), "lognormal (1m , 0.3m)");
  // The pasted negative went through the positive-only field's own message.
  EXPECT_EQ(errors(), std::vector<std::string>{"Number must be positive: '-0.3'"});
}

TEST_F(DistributionGeneratorInputTest, ANegativeNormalDeviationIsTurnedPositiveAfterTheWarning) {
  dialogs().expect({DialogKind::Other, "Normal Distribution Definition", "",
                    fillWith({"-2", "-1.5"}, wxID_OK, [](wxDialog& dialog) {
                      EXPECT_EQ(dialog.GetName(), "Normal Distribution DialogBox");
                      for (NumericControl* field : childrenOf<NumericControl>(dialog)) {
                        EXPECT_TRUE(field->isReal());
                        EXPECT_TRUE(field->isPositive());
                      }
                    })});
  dialogs().expect(warning("A Normal Distribution: St. Dev < 0\nSt. Dev. is multiplied by -1."));
  pick(choice(), 2);
  // Only the deviation is corrected, from -1.5 to 1.5. The mean stays at -2, for which no warning
  // is expected.
  EXPECT_EQ(values(), (std::vector<double>{2, 0, 0, 1, -2, 1.5, 0, 1}));
  EXPECT_EQ(_input->toString(), "normal (-2m , 1.5m)");
}

TEST_F(DistributionGeneratorInputTest, TheChannelPagesChooserGivesItsDialogsIntegerPositiveFields) {
  // Both settings are made before any dialog opens; the uniform and constant dialogs below pass
  // them on to their fields.
  _input->setPositive(true);
  _input->setReal(false);
  auto integerPositive = [](wxDialog& dialog) {
    const std::vector<NumericControl*> fields = childrenOf<NumericControl>(dialog);
    // An empty list would let the loop below pass without checking a single field, so it is
    // refused first. ASSERT is possible here because this lambda returns nothing.
    ASSERT_FALSE(fields.empty());
    for (NumericControl* field : fields) {
      EXPECT_FALSE(field->isReal());
      EXPECT_TRUE(field->isPositive());
    }
  };
  dialogs().expect({DialogKind::Other, "Uniform Distribution Definition", "",
                    fillWith({"3", "8"}, wxID_OK, integerPositive)});
  pick(choice(), 1);
  EXPECT_EQ(values(), (std::vector<double>{1, 0, 3, 8, 0, 1, 0, 1}));
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "",
                    fillWith({"4"}, wxID_OK, [integerPositive](wxDialog& dialog) {
                      EXPECT_EQ(rowsOf(dialog), (std::vector<std::string>{"Value:", "0"}));
                      integerPositive(dialog);
                    })});
  pick(choice(), 0);
  // Changing to the constant stores 4 and leaves the uniform limits at 3 and 8, although their
  // item no longer shows them.
  EXPECT_EQ(values(), (std::vector<double>{0, 4, 3, 8, 0, 1, 0, 1}));
  EXPECT_EQ(itemsOf(choice()),
            (std::vector<std::string>{"Constant ( 4 )", "Uniform", "Normal", "Lognormal"}));
  // The normal and lognormal dialogs keep their real fields.
  dialogs().expect({DialogKind::Other, "Normal Distribution Definition", "",
                    fillWith({"1", "1"}, wxID_CANCEL, [](wxDialog& dialog) {
                      for (NumericControl* field : childrenOf<NumericControl>(dialog))
                        EXPECT_TRUE(field->isReal());
                    })});
  pick(choice(), 2);
}

TEST_F(DistributionGeneratorInputTest, CancelAndTheKindAlreadyChosenChangeNothing) {
  _input->setDescription(law(2, 1, 2, 3, 4, 5, 6, 7));
  EXPECT_EQ(itemsOf(choice()),
            (std::vector<std::string>{"Constant", "Uniform", "Normal ( 4 , 5 )", "Lognormal"}));
  // No dialog is queued for this pick, because choosing the current kind again must not open one.
  pick(choice(), 2);
  // The minimum of 9 lies above the maximum of 1, yet no warning is queued: a cancelled dialog
  // skips the exchange as well as the storing.
  dialogs().expect({DialogKind::Other, "Uniform Distribution Definition", "",
                    fillWith({"9", "1"}, wxID_CANCEL)});
  pick(choice(), 1);
  EXPECT_EQ(choice().GetSelection(), 2);
  EXPECT_EQ(values(), (std::vector<double>{2, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(DistributionGeneratorInputTest, EditStoresTheValuesOfTheKindChosen) {
  _input->setDescription(law(0, 1.5, 2, 3, 4, 5, 6, 7));
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "",
                    fillWith({"-2.25"}, wxID_OK, [](wxDialog& dialog) {
                      EXPECT_EQ(rowsOf(dialog), (std::vector<std::string>{"Value:", "1.5"}));
                    })});
  clickEdit(*_input);
  // Only the constant changes, and the negative value is taken, since this chooser was not set to
  // positive numbers.
  EXPECT_EQ(values(), (std::vector<double>{0, -2.25, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(choice().GetString(0), "Constant ( -2.25 )");
  // An empty field stores the undefined real, checked later by the parameter checks.
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", fillWith({""})});
  clickEdit(*_input);
  // This differs from the time-process chooser, where an empty field keeps the previous number:
  // here 1e30 replaces -2.25.
  EXPECT_EQ(values(), (std::vector<double>{0, 1e30, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(_input->toString(), "constant (1e+30m)");

  _input->setDescription(law(3, 1, 2, 3, 4, 5, 6, 7));
  dialogs().expect(
      {DialogKind::Other, "Lognormal Distribution Definition", "", fillWith({"8", "0.5"})});
  clickEdit(*_input);
  // 8 and 0.5 are valid, so no warning is queued. They replace the lognormal 6 and 7, while the
  // normal 4 and 5 beside them stay.
  EXPECT_EQ(values(), (std::vector<double>{3, 1, 2, 3, 4, 5, 8, 0.5}));
  dialogs().expect({DialogKind::Other, "Lognormal Distribution Definition", "",
                    fillWith({"9", "9"}, wxID_CANCEL)});
  clickEdit(*_input);
  // The cancelled 9 and 9 leave the values of the edit before, not those of the description set at
  // first.
  EXPECT_EQ(values(), (std::vector<double>{3, 1, 2, 3, 4, 5, 8, 0.5}));
}

}  // namespace
