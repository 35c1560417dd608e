#pragma once

#include <wx/textctrl.h>
#include <wx/timer.h>

#include <string>

class wxPopupWindow;
class wxStaticText;

// A text field for one number: it admits only the keys that can make up a number of its
// kind (a refused character is named in a hint below the field, a pasted text is taken when
// it is such a number), lets Tab move on to the next field, shows numbers in one format and reads
// its text back with the undefined values (1e30 for a real, 2147483647 for an integer) and the
// conversion errors, which go to the main window's tracer. Every number the user types goes through
// one of these.
class NumericControl : public wxTextCtrl {
 public:
  NumericControl(wxWindow* parent, wxWindowID id, const double& value,
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = 0, const wxValidator& validator = wxDefaultValidator,
                 const wxString& name = wxTextCtrlNameStr);
  // The text is shown as it is.
  NumericControl(wxWindow* parent, wxWindowID id, const wxString& text,
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = 0, const wxValidator& validator = wxDefaultValidator,
                 const wxString& name = wxTextCtrlNameStr);
  ~NumericControl() override;

  // The flags change what the keys admit and how a value is shown next; the text shown
  // stays as it is.
  void setExponent(bool exponent) { _exponent = exponent; }
  void setReal(bool real) { _real = real; }
  void setPositive(bool positive) { _positive = positive; }
  bool isExponent() const { return _exponent; }
  bool isReal() const { return _real; }
  bool isPositive() const { return _positive; }

  // Shows the value in the field's format (formatValue) and raises the text-changed event.
  void setValue(const double& value);
  // The field's text as a real or an integer; a conversion error goes to the tracer.
  double parseRealText() const;
  int parseIntegerText() const;
  // The text is not empty and reads wholly as a real; no message.
  bool isNumber() const;

  // The conversions themselves, from the text and the positive-only flag: error receives the
  // message for the tracer, or stays empty.
  static double parseRealText(const wxString& text, bool positive, std::string& error);
  static int parseIntegerText(const wxString& text, bool positive, std::string& error);
  // A real with the fewest significant digits, six or more, that read back to the same
  // double; an integer truncated toward zero, and an empty text (the undefined value once
  // read) where no int holds the value.
  static wxString formatValue(double value, bool real);
  // A computed value as a dialog offers it: rounded to ten significant digits, so that the
  // last bits of a sum or a product (34.07000000000001, 0.009999999999999998) are not shown.
  // Kept values (a journal's, a page's) are shown whole instead.
  static double rounded(double value);
  // Whether the key filter lets a character through, by its key code.
  static bool admitsKey(int keyCode, bool exponent, bool real, bool positive);
  // Why a typed character is refused: it, and what the field takes.
  static wxString refusalText(wxUniChar typed, bool exponent, bool real, bool positive);
  // A pasted text without its surrounding blanks and line ends, when the rest is a number
  // whose every character the key filter admits; else empty, with the refusal in why.
  static wxString pastedNumber(const wxString& pasted, bool exponent, bool real, bool positive,
                               wxString& why);

  void onChar(wxKeyEvent& event);

  // The hint shown now (empty when none is shown).
  wxString shownHint() const;

 private:
  void bindKeys();
  void onPaste(wxClipboardTextEvent& event);
  void onKillFocus(wxFocusEvent& event);
  void showHint(const wxString& text);
  void hideHint();

  wxPopupWindow* _hint = nullptr;  // a child window, made at the first refusal
  wxStaticText* _hintText = nullptr;
  wxTimer _hintTimer;

  bool _exponent = false;
  bool _real = true;
  bool _positive = false;
};
