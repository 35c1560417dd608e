// Numeric fields: the two conversions of a text, the format a value is shown in, the key
// filter under real key input, the tracer's error lines, and the automatic field.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "WidgetTestSupport.h"
#include "gui/widgets/AutoNumericControl.h"
#include "gui/widgets/BasePanel.h"
#include "gui/widgets/NumericControl.h"

namespace {

using widget_test::WidgetTest;

// One row of the table: the text typed or pasted, the positive flag, and both results expected of
// the conversion. A text that fails still has a value, so the number and the error are checked
// side by side.
struct RealCase {
  const char* text;
  bool positive;
  double value;
  const char* error;  // "" for none
};

// The rows fix four rules. An empty text gives 1e30 without an error, so 1e30 stands for "no
// value". A text that only begins with a number gives that number and an error: "12.5.3" gives
// 12.5. A text with no number at its start gives 1e30 and an error, as does one too large for a
// double, while the too small "1e-400" gives 0. A negative number in a positive field is reported
// but still returned. The message rounds to six digits (1.23457e+06); the returned value does not.
TEST(NumericConversion, RealTable) {
  const RealCase cases[] = {
      {"", false, 1e30, ""},
      {"", true, 1e30, ""},
      {"1e-3", false, 0.001, ""},
      {"12.5", false, 12.5, ""},
      {"+5", false, 5.0, ""},
      {"5.", false, 5.0, ""},
      {".5", false, 0.5, ""},
      {"  7", false, 7.0, ""},
      {"0", true, 0.0, ""},
      {"2147483647", false, 2147483647.0, ""},
      {"-2147483648", false, -2147483648.0, ""},
      {"5e30", false, 5e30, ""},
      {"12.5.3", false, 12.5, "Number conversion failed. Result=12.5 from '12.5.3'"},
      {"-", false, 1e30, "Number conversion failed. Result=1e+30 from '-'"},
      {".", false, 1e30, "Number conversion failed. Result=1e+30 from '.'"},
      {"e", false, 1e30, "Number conversion failed. Result=1e+30 from 'e'"},
      {"1e", false, 1.0, "Number conversion failed. Result=1 from '1e'"},
      {"7 ", false, 7.0, "Number conversion failed. Result=7 from '7 '"},
      {"1,5", false, 1.0, "Number conversion failed. Result=1 from '1,5'"},
      {"1234567.891x", false, 1234567.891,
       "Number conversion failed. Result=1.23457e+06 from '1234567.891x'"},
      {"1e400", false, 1e30, "Number conversion failed. Result=1e+30 from '1e400'"},
      {"-1e400", false, 1e30, "Number conversion failed. Result=1e+30 from '-1e400'"},
      {"1e-400", false, 0.0, "Number conversion failed. Result=0 from '1e-400'"},
      // Pasted texts that the C library would read as no finite number.
      {"nan", false, 1e30, "Number conversion failed. Result=1e+30 from 'nan'"},
      {"inf", false, 1e30, "Number conversion failed. Result=1e+30 from 'inf'"},
      {"0x10", false, 0.0, "Number conversion failed. Result=0 from '0x10'"},
      {"\xC2\xB5m", false, 1e30, "Number conversion failed. Result=1e+30 from '\xC2\xB5m'"},
      {"-5", false, -5.0, ""},
      {"-5", true, -5.0, "Number must be positive: '-5'"},
      {"-0.5", true, -0.5, "Number must be positive: '-0.5'"},
      {"-0", true, -0.0, ""},
  };
  for (const RealCase& c : cases) {
    // The error starts non-empty so that a conversion which succeeds has to clear it. Left
    // untouched, "stale" would fail the rows that expect "".
    std::string error = "stale";
    // The table's texts are UTF-8. FromUTF8 turns the two bytes C2 B5 into one character whatever
    // the locale, and the error must come back with the same two bytes.
    const double value =
        NumericControl::parseRealText(wxString::FromUTF8(c.text), c.positive, error);
    // The comparison has no tolerance: a parsed number must be the same double the compiler reads
    // from the digits in the table.
    EXPECT_EQ(value, c.value) << "'" << c.text << "' positive " << c.positive;
    EXPECT_EQ(error, c.error) << "'" << c.text << "' positive " << c.positive;
  }
}

// As RealCase, but a whole number keeps no partial result: each row with an error expects
// 2147483647.
struct IntegerCase {
  const char* text;
  bool positive;
  int value;
  const char* error;
};

// The fraction is cut towards zero ("-12.7" gives -12), but the sign and the range are judged
// before the cut. So "-0.5" is refused in a positive field although it would become 0, and
// "2147483647.5" is out of range although it would become 2147483647. The accepted range is
// symmetric, which leaves -2147483648 out. 2147483647 is both the largest valid number and the
// mark for "no value", so a caller cannot tell the two apart by the value alone.
TEST(NumericConversion, IntegerTable) {
  const IntegerCase cases[] = {
      {"", false, 2147483647, ""},
      {"", true, 2147483647, ""},
      {"0", true, 0, ""},
      {"12.7", false, 12, ""},
      {"-12.7", false, -12, ""},
      {"1e-3", false, 0, ""},
      {"2147483647", false, 2147483647, ""},
      {"2147483647.5", false, 2147483647, "Integer number not valid: '2147483647.5'"},
      {"2147483648", false, 2147483647, "Integer number not valid: '2147483648'"},
      {"-2147483647", false, -2147483647, ""},
      {"-2147483648", false, 2147483647, "Integer number not valid: '-2147483648'"},
      {"1e30", false, 2147483647, "Integer number not valid: '1e30'"},
      {"-5", false, -5, ""},
      {"-5", true, 2147483647, "Integer number must be positive: '-5'"},
      {"-0.5", true, 2147483647, "Integer number must be positive: '-0.5'"},
      {"12.5.3", false, 2147483647, "Number conversion failed: '12.5.3'"},
      {"-", false, 2147483647, "Number conversion failed: '-'"},
      {".", false, 2147483647, "Number conversion failed: '.'"},
      {"e", false, 2147483647, "Number conversion failed: 'e'"},
      {"1e400", false, 2147483647, "Number conversion failed: '1e400'"},
      {"nan", false, 2147483647, "Number conversion failed: 'nan'"},
  };
  for (const IntegerCase& c : cases) {
    // Same guard as in RealTable: success has to empty the error, not just leave it alone.
    std::string error = "stale";
    const int value =
        NumericControl::parseIntegerText(wxString::FromUTF8(c.text), c.positive, error);
    EXPECT_EQ(value, c.value) << "'" << c.text << "' positive " << c.positive;
    EXPECT_EQ(error, c.error) << "'" << c.text << "' positive " << c.positive;
  }
}

// Six digits are used where they are enough, more where they would lose something. 612345.67 would
// shrink to 612346 and 1234567 to 1.23457e+06, so both are shown in full. Without this, showing a
// value and reading the field again would change it.
TEST(NumericConversion, RealsAreShownWithTheDigitsThatReadThemBack) {
  // Values six digits hold are shown as "%g" shows them.
  const std::pair<double, const char*> shown[] = {
      {0.001, "0.001"},       {100.0, "100"},           {1e30, "1e+30"}, {-2.5, "-2.5"},
      {123.4567, "123.4567"}, {612345.67, "612345.67"}, {1e-7, "1e-07"}, {1234567.0, "1234567"},
  };
  for (const auto& [value, text] : shown)
    EXPECT_EQ(NumericControl::formatValue(value, true).ToStdString(), text) << value;
  // Shown, then read: the same double, bit for bit.
  for (double value :
       {123.4567, 612345.67, 1e-7, 1e30, 0.1 + 0.2, -1.0 / 3.0, 2.2250738585072014e-308}) {
    std::string error;
    const double back =
        NumericControl::parseRealText(NumericControl::formatValue(value, true), false, error);
    // memcmp compares the bytes of the two doubles, so a difference in the last bit fails. 0.1 +
    // 0.2 is the hard case: it is 0.30000000000000004 and needs 17 digits to be read back.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value;
    EXPECT_EQ(error, "");
  }
}

// The range is tested after the fraction is cut: 2147483647.9 still fits as 2147483647, while
// 2147483648.0 does not and leaves the text empty. NaN and infinity have no whole number either
// and are shown empty too.
TEST(NumericConversion, IntegersOutsideTheIntRangeAreShownEmpty) {
  const std::pair<double, const char*> shown[] = {
      {12.7, "12"},
      {-12.7, "-12"},
      {2147483647.9, "2147483647"},
      {-2147483648.0, "-2147483648"},
      {2147483648.0, ""},
      {-2147483649.0, ""},
      {1e30, ""},
      {std::nan(""), ""},
      {HUGE_VAL, ""},
  };
  for (const auto& [value, text] : shown)
    EXPECT_EQ(NumericControl::formatValue(value, false).ToStdString(), text) << value;
  // The reals' mark for "no value" turns into the integers' mark on the way through the text: 1e30
  // is shown empty, and an empty text reads as 2147483647.
  std::string error;
  EXPECT_EQ(
      NumericControl::parseIntegerText(NumericControl::formatValue(1e30, false), false, error),
      2147483647);
}

using NumericControlTest = WidgetTest;

// The fields are created with new and never deleted here, because a wxWidgets parent window
// destroys its children.
TEST_F(NumericControlTest, ConstructionShowsTheValueAsARealAndFlagsChangeNoText) {
  auto* field = new NumericControl(_frame, wxID_ANY, 1234567.0);
  EXPECT_EQ(field->GetValue(), "1234567");
  EXPECT_FALSE(field->isExponent());
  EXPECT_TRUE(field->isReal());
  EXPECT_FALSE(field->isPositive());
  auto* counts = new NumericControl(_frame, wxID_ANY, 12.75);
  // The flag takes effect at the next setValue and not before: "12.75" stays on display after
  // setReal(false), then the same value is written as "12".
  counts->setReal(false);
  EXPECT_EQ(counts->GetValue(), "12.75");
  counts->setValue(12.75);
  EXPECT_EQ(counts->GetValue(), "12");
  // A text given at construction goes in as it is, past the key filter, so the owner may find a
  // field that holds no number.
  auto* text = new NumericControl(_frame, wxID_ANY, wxString("not a number"));
  EXPECT_EQ(text->GetValue(), "not a number");
  EXPECT_FALSE(text->isNumber());
}

// Writing the value the field already shows raises the event again, so a listener sees two events
// for two calls. A handler that calls setValue on its own field would therefore trigger itself
// again.
TEST_F(NumericControlTest, SetValueRaisesTheTextChangedEvent) {
  auto* field = new NumericControl(_frame, wxID_ANY, 0.0);
  std::vector<wxString> seen;
  field->Bind(wxEVT_TEXT, [&seen](wxCommandEvent& event) { seen.push_back(event.GetString()); });
  field->setValue(2.5);
  field->setValue(2.5);
  EXPECT_EQ(seen, (std::vector<wxString>{"2.5", "2.5"}));
}

TEST_F(NumericControlTest, ConversionErrorsGoToTheTracerAtTheErrorLevel) {
  auto* field = new NumericControl(_frame, wxID_ANY, 0.0);
  // With the positive flag the two conversions of "-5" part ways: the real one reports the sign
  // and returns -5, the integer one reports it and returns 2147483647.
  field->setPositive(true);
  field->SetValue("-5");
  EXPECT_EQ(field->parseRealText(), -5.0);
  EXPECT_EQ(field->parseIntegerText(), 2147483647);
  field->SetValue("12.5.3");
  EXPECT_EQ(field->parseRealText(), 12.5);
  EXPECT_EQ(field->GetValue(), "12.5.3") << "the field keeps its text";
  // Each record pairs the whole traced line, with the tracer's prefix and line end, with its
  // level. The order is that of the three conversions above.
  EXPECT_EQ(testing_support::capturedRecords(),
            (std::vector<std::pair<std::string, int>>{
                {"##  ERROR  ## : Number must be positive: '-5'\n", 2},
                {"##  ERROR  ## : Integer number must be positive: '-5'\n", 2},
                {"##  ERROR  ## : Number conversion failed. Result=12.5 from '12.5.3'\n", 2}}));

  // Nothing is expected to be traced from here on. The emptiness check further down covers the
  // conversions of the empty text and the isNumber calls as well, which run while errors are still
  // let through.
  testing_support::clearCapturedMessages();
  field->SetValue("");
  EXPECT_EQ(field->parseRealText(), 1e30);
  EXPECT_EQ(field->parseIntegerText(), 2147483647);
  EXPECT_FALSE(field->isNumber());
  field->SetValue("1e-3");
  EXPECT_TRUE(field->isNumber());
  field->SetValue("1e");
  EXPECT_FALSE(field->isNumber());
  // A tracer below the error level composes nothing.
  _simulator->getTracer()->setLevel(1);
  // "1e" still gives its leading 1, as in the first table; only the message is held back.
  EXPECT_EQ(field->parseRealText(), 1.0);
  EXPECT_TRUE(testing_support::capturedMessages().empty());
  // Without a main window or a road simulator the message is dropped, the value given.
  ondal::setRoadSimulator(nullptr);
  EXPECT_EQ(field->parseRealText(), 1.0);
}

// What a shown field holds after the text is typed on the keyboard.
class KeyFilterTest : public WidgetTest {
 protected:
  // Builds a field with the given flags, types the keys into it and returns it once they have been
  // handled. Each call adds another field to the same frame, and the frame owns it. The earlier
  // fields stay, so the new one has to take the focus.
  NumericControl* typedInto(bool exponent, bool real, bool positive, const char* keys) {
    auto* field = new NumericControl(_frame, wxID_ANY, wxString());
    field->setExponent(exponent);
    field->setReal(real);
    field->setPositive(positive);
    _frame->GetSizer()->Add(field, 0, wxEXPAND);
    show();
    // Simulated keys go to whichever window has the focus, as real ones do. The first pump lets
    // the focus change happen before the typing, the second lets the keys arrive before the caller
    // reads the text.
    field->SetFocus();
    ondal::test::pump(30);
    wxUIActionSimulator().Text(keys);
    ondal::test::pump(80);
    return field;
  }
};

// A refused key is dropped and the typing goes on, so "1.5" becomes "15" in a whole-number field
// and not "1".
TEST_F(KeyFilterTest, ThePointNeedsARealField) {
  EXPECT_EQ(typedInto(false, false, false, "1.5")->GetValue(), "15");
  EXPECT_EQ(typedInto(false, true, false, "1.5")->GetValue(), "1.5");
}

// An exponent such as "e-3" needs the minus, so that flag lets it in even when the field is
// positive. The leading minus of "-2e-3" passes as well, so the filter does not keep a positive
// field free of negative numbers; the sign is caught when the text is converted.
TEST_F(KeyFilterTest, TheMinusIsRefusedInAPositiveFieldUnlessTheExponentIsAllowed) {
  EXPECT_EQ(typedInto(false, true, false, "-2")->GetValue(), "-2");
  EXPECT_EQ(typedInto(false, true, true, "-2")->GetValue(), "2");
  EXPECT_EQ(typedInto(true, true, true, "-2e-3")->GetValue(), "-2e-3");
}

// Without the flag both "e" and "E" drop out and "153" is left. With it "1e5E3" is taken whole
// although it is no number: the filter judges keys, and isNumber or a conversion judges the text.
TEST_F(KeyFilterTest, TheExponentNeedsItsFlag) {
  EXPECT_EQ(typedInto(false, true, false, "1e5E3")->GetValue(), "153");
  EXPECT_EQ(typedInto(true, true, false, "1e5E3")->GetValue(), "1e5E3");
}

// The exponent flag admits the letter e alone, no other letter. The plus is refused here although
// the conversion would read "+5".
TEST_F(KeyFilterTest, LettersPlusCommaAndBlanksAreAlwaysRefused) {
  EXPECT_EQ(typedInto(true, true, false, "a+1, 2x;Z/3")->GetValue(), "123");
}

TEST_F(KeyFilterTest, TheEditingKeysAndSelectAllAreAdmittedOtherControlCombinationsRefused) {
  NumericControl* field = typedInto(false, true, false, "123");
  wxUIActionSimulator keys;
  // The wait after each key matters, because every step depends on where the previous one left the
  // caret.
  auto press = [&keys](int code, int modifiers = wxMOD_NONE) {
    keys.Char(code, modifiers);
    ondal::test::pump(30);
  };
  // The caret goes from behind the 3 to between 2 and 3, so Backspace removes the 2. Home and
  // Delete then remove the 1.
  press(WXK_LEFT);
  press(WXK_BACK);
  EXPECT_EQ(field->GetValue(), "13");
  press(WXK_HOME);
  press(WXK_DELETE);
  EXPECT_EQ(field->GetValue(), "3");
  // The 4 is appended to give "34"; Home and Right put the caret behind the 3, where the 5 lands.
  press(WXK_END);
  press('4');
  press(WXK_HOME);
  press(WXK_RIGHT);
  press('5');
  EXPECT_EQ(field->GetValue(), "354");
  // A combination that is no editing command leaves the text as it was.
  press('B', wxMOD_CONTROL);
  // The 6 lands directly behind the 5, which shows that Ctrl+B moved neither the text nor the
  // caret.
  press('6');
  EXPECT_EQ(field->GetValue(), "3564");
  // Select-all lets the next digit replace the text.
  press('A', wxMOD_CONTROL);
  press('7');
  EXPECT_EQ(field->GetValue(), "7");
}

// Blanks and line ends around the pasted text are cut off, then the rest is taken whole or not at
// all. This differs from typing, where "12 m" would leave "12" because refused keys drop out one
// by one.
TEST(NumericPaste, APastedTextIsTakenWhenItIsANumberTheFieldTakes) {
  struct Case {
    const char* pasted;
    bool exponent, real, positive;
    const char* taken;  // "" when refused
  };
  const Case cases[] = {
      {"12.5", false, true, false, "12.5"},
      {"  -3.25\n", false, true, false, "-3.25"},
      {"165426111\r\n", false, false, true, "165426111"},
      {"1e-3", true, true, false, "1e-3"},
      {"1e-3", false, true, false, ""},   // the exponent needs its flag, as typed
      {"12.5", false, false, false, ""},  // no point in a whole-number field
      {"-2", false, true, true, ""},
      {"+2", false, true, false, ""},
      {"1,5", false, true, false, ""},
      {"12 m", false, true, false, ""},
      {"", false, true, false, ""},
  };
  for (const Case& c : cases) {
    wxString why;
    const wxString taken =
        NumericControl::pastedNumber(c.pasted, c.exponent, c.real, c.positive, why);
    EXPECT_EQ(taken, c.taken) << c.pasted;
    // The reason is empty exactly when something was taken, so a refusal can't pass in silence and
    // a success can't leave a hint behind.
    EXPECT_EQ(why.empty(), *c.taken != '\0') << c.pasted;
  }
  wxString why;
  // The flags come in the order exponent, real, positive, and the characters named in the message
  // follow them. A positive whole-number field names the digits alone; a real field with exponent
  // and sign adds '.', '-' and 'e'.
  NumericControl::pastedNumber("12 m", false, false, true, why);
  EXPECT_EQ(why, "'12 m' cannot be pasted: this field takes a whole number (digits).");
  EXPECT_EQ(NumericControl::refusalText('x', true, true, false),
            "'x' is refused: this field takes a number (digits, '.', '-', 'e').");
}

// Real key presses on a page of two fields: Tab moves on, Ctrl+V pastes a number from the
// clipboard, a letter leaves the text and shows why below the field.
TEST_F(KeyFilterTest, TabMovesOnPasteTakesANumberAndALetterSaysWhyItIsRefused) {
  auto* first = new NumericControl(_frame, wxID_ANY, wxString());
  auto* second = new NumericControl(_frame, wxID_ANY, wxString());
  second->setReal(false);
  second->setPositive(true);
  _frame->GetSizer()->Add(first, 0, wxEXPAND);
  _frame->GetSizer()->Add(second, 0, wxEXPAND);
  show();
  first->SetFocus();
  // The typing may only start once the first field really has the focus.
  ondal::test::pumpUntil([first] { return wxWindow::FindFocus() == first; });
  wxUIActionSimulator keys;
  keys.Text("1.5");
  ondal::test::pump(50);
  keys.Char(WXK_TAB);
  // An assertion that ends the test: everything below types into the second field and means
  // nothing if Tab did not get there.
  ASSERT_TRUE(ondal::test::pumpUntil([second] { return wxWindow::FindFocus() == second; }))
      << "Tab moves to the next field";
  EXPECT_EQ(first->GetValue(), "1.5");

  ASSERT_TRUE(wxTheClipboard->Open());
  // The clipboard takes over the data object, so it is not deleted here. It must be closed again
  // before the key press, since the field has to open it to paste.
  wxTheClipboard->SetData(new wxTextDataObject(" 165426111\n"));
  wxTheClipboard->Close();
  ondal::test::pump(50);
  keys.Char('V', wxMOD_CONTROL);
  EXPECT_TRUE(ondal::test::pumpUntil([second] { return second->GetValue() == "165426111"; }))
      << second->GetValue();
  EXPECT_EQ(second->parseIntegerText(), 165426111);

  keys.Char('k');
  EXPECT_TRUE(ondal::test::pumpUntil([second] { return !second->shownHint().empty(); }));
  EXPECT_EQ(second->shownHint(), "'k' is refused: this field takes a whole number (digits).");
  EXPECT_EQ(second->GetValue(), "165426111") << "the letter is not taken";
  // The 7 follows the pasted digits, and the same key has to clear the hint the k left.
  keys.Char('7');
  ondal::test::pump(50);
  EXPECT_EQ(second->GetValue(), "1654261117");
  EXPECT_TRUE(second->shownHint().empty()) << "an admitted key takes the hint away";

  // A pasted text that is no number of the field's kind is refused with its reason.
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject("2.5"));
  wxTheClipboard->Close();
  ondal::test::pump(50);
  keys.Char('V', wxMOD_CONTROL);
  // The hint was empty a moment ago, so one that shows up now can only come from this paste.
  EXPECT_TRUE(ondal::test::pumpUntil([second] { return !second->shownHint().empty(); }));
  EXPECT_EQ(second->shownHint(),
            "'2.5' cannot be pasted: this field takes a whole number (digits).");
  EXPECT_EQ(second->GetValue(), "1654261117");
}

// A page whose automatic values tell the field's id.
class AutoPage : public BasePanel {
 public:
  explicit AutoPage(wxWindow* parent) : BasePanel(parent) {}
  // Notes each request, so a test can count them and see which id was asked for. The id is part of
  // the answer: field 4 gets 100 + 4 + 0.25 = 104.25. The fraction shows whether the field
  // displays a real or a whole number.
  double getAutoValue(int windowId) override {
    asked.push_back(windowId);
    return 100.0 + windowId + _offset;
  }
  std::vector<int> asked;
  double _offset = 0.25;
};

using AutoNumericControlTest = WidgetTest;

// BasePanel answers 0 for the ids tried, so switching to automatic replaces the 12.5 the field was
// built with by "0". The id given to the field goes to its number control, while the toggle has id
// 0.
TEST_F(AutoNumericControlTest, APageWithoutOverrideShowsZeroAndKeepsNoProject) {
  auto* page = new BasePanel(_frame);
  EXPECT_EQ(page->GetName(), "panel");
  EXPECT_TRUE(page->HasFlag(wxTAB_TRAVERSAL));
  EXPECT_EQ(page->getProject(), nullptr);
  for (int id : {0, 2, 3, 4, 77}) EXPECT_EQ(page->getAutoValue(id), 0.0);

  auto* field = new AutoNumericControl(page, 3, 12.5);
  EXPECT_EQ(field->GetParent(), page);
  EXPECT_EQ(field->getControl()->GetId(), 3);
  EXPECT_EQ(field->getToggle()->GetLabel(), "Auto");
  EXPECT_EQ(field->getToggle()->GetId(), 0);
  EXPECT_FALSE(field->isAuto());
  EXPECT_TRUE(field->getControl()->IsEnabled());
  // SetValue on a toggle button raises no event, so the click's event is built by hand and sent
  // through the button.
  field->getToggle()->SetValue(true);
  wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, 0);
  toggle.SetEventObject(field->getToggle());
  toggle.SetInt(1);
  field->getToggle()->ProcessWindowEvent(toggle);
  EXPECT_FALSE(field->getControl()->IsEnabled());
  EXPECT_EQ(field->getControl()->GetValue(), "0");
  EXPECT_EQ(field->getValue(), 0.0);
}

TEST_F(AutoNumericControlTest, AutoOnShowsTheOwnersValueAtOnceAndSetValueSwitchesItOff) {
  auto* page = new AutoPage(_frame);
  _frame->GetSizer()->Add(page, 1, wxEXPAND);
  auto* field = new AutoNumericControl(page, 4, 12.5);
  page->SetSizer(new wxBoxSizer(wxVERTICAL));
  page->GetSizer()->Add(field, 0, wxEXPAND);
  show();
  // While the toggle is off, neither building nor showing the field asks the page for a value.
  EXPECT_TRUE(page->asked.empty());

  // A real click on the toggle.
  wxToggleButton* toggle = field->getToggle();
  wxUIActionSimulator mouse;
  // The point lies 20 pixels right of and 10 below the button's top left corner, which is inside
  // the button and off its border.
  mouse.MouseMove(toggle->GetScreenRect().GetPosition() + wxPoint(20, 10));
  ondal::test::pump(30);
  mouse.MouseClick();
  ASSERT_TRUE(ondal::test::pumpUntil([field] { return field->isAuto(); }));
  // Asked once, with the id of the number control.
  EXPECT_EQ(page->asked, std::vector<int>{4});
  EXPECT_FALSE(field->getControl()->IsEnabled());
  EXPECT_EQ(field->getControl()->GetValue(), "104.25");

  // A changed input of the automatic value: the page refreshes the field.
  page->_offset = 0.5;
  field->refresh();
  EXPECT_EQ(field->getValue(), 104.5);
  // A flag shows the value again in the field's new format.
  field->setReal(false);
  // The page's 104.5 is cut to "104": the value was asked for again and written in the new format.
  EXPECT_EQ(field->getControl()->GetValue(), "104");

  std::vector<wxString> seen;
  // Skip passes the event on, so watching the button does not keep the field from handling its own
  // toggle.
  toggle->Bind(wxEVT_TOGGLEBUTTON, [&seen](wxCommandEvent& event) {
    seen.push_back("toggle");
    event.Skip();
  });
  field->setValue(7.0);
  EXPECT_FALSE(field->isAuto());
  EXPECT_TRUE(field->getControl()->IsEnabled());
  EXPECT_EQ(field->getControl()->GetValue(), "7");
  EXPECT_TRUE(seen.empty()) << "no toggle event";
  // Auto off: refresh and the flags leave the text alone.
  field->refresh();
  field->setReal(true);
  EXPECT_EQ(field->getControl()->GetValue(), "7");
  // The three requests are the click, the first refresh and setReal(false). setValue and the two
  // calls made with automatic off add none.
  EXPECT_EQ(page->asked.size(), 3u);
}

}  // namespace

// Guards the menus' mnemonics: a key held with Alt goes on to the window (Alt+F opens File
// while a number field has the focus), where other control combinations stop at the field.
TEST_F(KeyFilterTest, AKeyHeldWithAltIsLeftToTheMenus) {
  NumericControl* field = typedInto(false, true, false, "12");
  // Sends a character event straight to the field and tells whether its handler skipped it.
  // Skipped means the event goes on to the window; not skipped means it ended at the field.
  const auto passesOn = [field](int code, bool alt, bool control) {
    wxKeyEvent event(wxEVT_CHAR);
    event.SetEventObject(field);
    event.SetId(field->GetId());
    event.m_keyCode = code;
    event.m_altDown = alt;
    event.m_controlDown = control;
    field->GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
  };
  // The field has no exponent flag, so a plain E would be refused. Held with Alt it passes on,
  // which means Alt is looked at before the character.
  EXPECT_TRUE(passesOn('f', true, false));
  EXPECT_TRUE(passesOn('E', true, false));
  EXPECT_FALSE(passesOn(WXK_CONTROL_B, false, true));
  EXPECT_EQ(field->GetValue(), "12");
}
