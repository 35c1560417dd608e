#include "gui/widgets/NumericControl.h"

#include <locale.h>
#include <wx/clipbrd.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gui/project/KernelRoad.h"
#include "gui/project/NarrowText.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Numeric.h"

namespace {

// How the leading part of a text reads as a decimal number.
struct LeadingNumber {
  bool read = false;        // a number was read
  bool whole = false;       // it is the whole text
  bool rangeError = false;  // its magnitude is beyond the doubles (overflow or underflow)
  double value = 0.0;
};

bool isBlank(wxUniChar c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(wxUniChar c) {
  return c >= '0' && c <= '9';
}

// The C library's conversion in the "C" locale, so that '.' is the decimal point whatever
// locale the program runs in.
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// Blanks, then the longest part of the form [+-] digits [. digits] [(e|E) [+-] digits] with at
// least one digit before the exponent. Only these characters make a number: a pasted "nan",
// "inf" or hexadecimal text is no number, so that the fields give only finite values.
LeadingNumber readLeadingNumber(const wxString& text) {
  LeadingNumber number;
  const std::size_t length = text.length();
  auto at = [&text, length](std::size_t k) { return k < length ? text[k] : wxUniChar(0); };
  std::size_t i = 0;
  while (i < length && isBlank(text[i])) ++i;
  std::string ascii;
  if (at(i) == '+' || at(i) == '-') ascii += static_cast<char>(text[i++].GetValue());
  std::size_t digits = 0;
  while (isDigit(at(i))) {
    ascii += static_cast<char>(text[i++].GetValue());
    ++digits;
  }
  if (at(i) == '.') {
    ascii += '.';
    ++i;
    while (isDigit(at(i))) {
      ascii += static_cast<char>(text[i++].GetValue());
      ++digits;
    }
  }
  if (digits == 0) return number;
  if (at(i) == 'e' || at(i) == 'E') {
    std::size_t j = i + 1;
    if (at(j) == '+' || at(j) == '-') ++j;
    if (isDigit(at(j))) {
      while (i < j) ascii += static_cast<char>(text[i++].GetValue());
      while (isDigit(at(i))) ascii += static_cast<char>(text[i++].GetValue());
    }
  }
  errno = 0;
  number.value = strtod_l(ascii.c_str(), nullptr, cLocale());
  number.rangeError = errno == ERANGE;
  number.read = true;
  number.whole = i == length;
  return number;
}

std::string quoted(const wxString& text) {
  return "'" + ondal::toNarrow(text) + "'";
}

// How long a hint stays up when nothing else hides it.
constexpr int kHintMilliseconds = 4000;

// What a field takes, as the hints say it.
wxString takes(bool exponent, bool real, bool positive) {
  wxString keys = "digits";
  if (real) keys += ", '.'";
  if (!positive || exponent) keys += ", '-'";
  if (exponent) keys += ", 'e'";
  return wxString(real ? "a number" : "a whole number") + " (" + keys + ")";
}

void traceFieldError(const std::string& error) {
  if (!error.empty()) traceMessage(ondal::tracerOnRoad(), QX_LEVEL_ERROR, error);
}

}  // namespace

NumericControl::NumericControl(wxWindow* parent, wxWindowID id, const double& value,
                               const wxPoint& position, const wxSize& size, long style,
                               const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, wxEmptyString, position, size, style, validator, name) {
  setValue(value);
  bindKeys();
}

NumericControl::NumericControl(wxWindow* parent, wxWindowID id, const wxString& text,
                               const wxPoint& position, const wxSize& size, long style,
                               const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, text, position, size, style, validator, name) {
  bindKeys();
}

void NumericControl::bindKeys() {
  Bind(wxEVT_CHAR, &NumericControl::onChar, this, GetId());
  Bind(wxEVT_TEXT_PASTE, &NumericControl::onPaste, this, GetId());
  Bind(wxEVT_KILL_FOCUS, &NumericControl::onKillFocus, this);
  _hintTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { hideHint(); });
}

NumericControl::~NumericControl() {
  // The toolkit may take the focus away while the window is being destroyed, after the
  // timer is gone.
  Unbind(wxEVT_KILL_FOCUS, &NumericControl::onKillFocus, this);
  _hintTimer.Stop();
}

void NumericControl::onKillFocus(wxFocusEvent& event) {
  hideHint();
  event.Skip();
}

void NumericControl::setValue(const double& value) {
  SetValue(formatValue(value, _real));
}

double NumericControl::parseRealText() const {
  std::string error;
  const double value = parseRealText(GetValue(), _positive, error);
  traceFieldError(error);
  return value;
}

int NumericControl::parseIntegerText() const {
  std::string error;
  const int value = parseIntegerText(GetValue(), _positive, error);
  traceFieldError(error);
  return value;
}

bool NumericControl::isNumber() const {
  const wxString text = GetValue();
  if (text.empty()) return false;
  const LeadingNumber number = readLeadingNumber(text);
  return number.read && number.whole && !number.rangeError;
}

double NumericControl::parseRealText(const wxString& text, bool positive, std::string& error) {
  error.clear();
  if (text.empty()) return QX_UNDEF_REAL;
  LeadingNumber number = readLeadingNumber(text);
  if (number.read && number.whole && !number.rangeError) {
    if (positive && number.value < 0.0) error = "Number must be positive: " + quoted(text);
    return number.value;
  }
  // Nothing read, or an overflow: the undefined real. An underflow keeps its tiny value.
  if (!number.read || (number.rangeError && std::fabs(number.value) >= 1.0))
    number.value = QX_UNDEF_REAL;
  error = "Number conversion failed. Result=" + ondal::formatDefault(number.value) + " from " +
          quoted(text);
  return number.value;
}

int NumericControl::parseIntegerText(const wxString& text, bool positive, std::string& error) {
  error.clear();
  if (text.empty()) return QX_UNDEF_INT;
  const LeadingNumber number = readLeadingNumber(text);
  if (!number.read || !number.whole || number.rangeError) {
    error = "Number conversion failed: " + quoted(text);
    return QX_UNDEF_INT;
  }
  // The lowest int is refused with the others: its negation is no int.
  if (number.value < -2147483647.0 || number.value > 2147483647.0) {
    error = "Integer number not valid: " + quoted(text);
    return QX_UNDEF_INT;
  }
  if (positive && number.value < 0.0) {
    error = "Integer number must be positive: " + quoted(text);
    return QX_UNDEF_INT;
  }
  return static_cast<int>(number.value);
}

double NumericControl::rounded(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= QX_UNDEF_REAL) return value;
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return strtod_l(text, nullptr, cLocale());
}

wxString NumericControl::formatValue(double value, bool real) {
  if (real) return ondal::fromNarrow(ondal::formatRoundTrip(value));
  int whole = 0;
  if (!ondal::toIntChecked(value, whole)) return wxString();
  return wxString::Format("%d", whole);
}

bool NumericControl::admitsKey(int keyCode, bool exponent, bool real, bool positive) {
  if (keyCode >= '0' && keyCode <= '9') return true;
  if (keyCode == '.') return real;
  if (keyCode == '-') return !positive || exponent;
  if (keyCode == 'e' || keyCode == 'E') return exponent;
  switch (keyCode) {
    case WXK_BACK:
    case WXK_DELETE:
    case WXK_HOME:
    case WXK_END:
    case WXK_LEFT:
    case WXK_RIGHT:
      return true;
    default:
      return false;
  }
}

wxString NumericControl::refusalText(wxUniChar typed, bool exponent, bool real, bool positive) {
  return "'" + wxString(typed) + "' is refused: this field takes " +
         takes(exponent, real, positive) + ".";
}

wxString NumericControl::pastedNumber(const wxString& pasted, bool exponent, bool real,
                                      bool positive, wxString& why) {
  why.clear();
  wxString text = pasted;
  text.Trim(true).Trim(false);
  const LeadingNumber number = readLeadingNumber(text);
  bool admitted = !text.empty() && number.read && number.whole && !number.rangeError;
  for (std::size_t i = 0; admitted && i < text.length(); ++i) {
    const wxUniChar c = text[i];
    // A leading '+' reads as a number, but no key types it.
    admitted = c.IsAscii() && c != '+' &&
               admitsKey(static_cast<int>(c.GetValue()), exponent, real, positive);
  }
  if (admitted) return text;
  why =
      "'" + text + "' cannot be pasted: this field takes " + takes(exponent, real, positive) + ".";
  return wxString();
}

void NumericControl::onChar(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  // Tab and Shift+Tab move on to the next or previous field.
  if (code == WXK_TAB && !event.ControlDown() && !event.AltDown()) {
    hideHint();
    event.Skip();
    return;
  }
  // A key held with Alt is the menus' (Alt+F opens File): it is never the field's.
  if (event.AltDown()) {
    event.Skip();
    return;
  }
  // Of the control combinations only copy, cut, paste and select all; a paste is checked on
  // its way in.
  if (event.GetModifiers() == wxMOD_CONTROL &&
      (code == WXK_CONTROL_C || code == WXK_CONTROL_X || code == WXK_CONTROL_V)) {
    event.Skip();
    return;
  }
  if (event.GetModifiers() == wxMOD_CONTROL && code == WXK_CONTROL_A) {
    SelectAll();
    return;
  }
  if (!event.HasModifiers() && admitsKey(code, _exponent, _real, _positive)) {
    hideHint();
    event.Skip();
    return;
  }
  // A printable character dropped without a word would look like a dead keyboard.
  const wxUniChar typed = event.GetUnicodeKey();
  if (!event.HasModifiers() && typed != WXK_NONE && typed >= 32 && typed != 127)
    showHint(refusalText(typed, _exponent, _real, _positive));
}

void NumericControl::onPaste(wxClipboardTextEvent& event) {
  wxString pasted;
  if (wxTheClipboard->Open()) {
    wxTextDataObject data;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
      pasted = data.GetText();
    wxTheClipboard->Close();
  }
  wxString why;
  const wxString number = pastedNumber(pasted, _exponent, _real, _positive, why);
  if (number.empty()) {
    showHint(why);
  } else {
    hideHint();
    WriteText(number);
  }
  (void)event;  // not skipped: the toolkit's own paste would take the text unchecked
}

void NumericControl::showHint(const wxString& text) {
  if (_hint == nullptr) {
    _hint = new wxPopupWindow(this, wxBORDER_SIMPLE);
    _hint->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    _hintText = new wxStaticText(_hint, wxID_ANY, wxString());
    _hintText->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(_hintText, 0, wxALL, 4);
    _hint->SetSizer(sizer);
  }
  _hintText->SetLabel(text);
  _hint->GetSizer()->Fit(_hint);
  _hint->Position(ClientToScreen(wxPoint(0, 0)), wxSize(0, GetSize().y));
  _hint->Show();
  _hintTimer.StartOnce(kHintMilliseconds);
}

void NumericControl::hideHint() {
  _hintTimer.Stop();
  if (_hint != nullptr && _hint->IsShown()) _hint->Hide();
}

wxString NumericControl::shownHint() const {
  return _hint != nullptr && _hint->IsShown() ? _hintText->GetLabel() : wxString();
}
