#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <type_traits>

#include "gui/widgets/NumericControl.h"
#include "kernel/foundations/Check.h"

// The small dialog that sets one value of a 3D view with a slider: a number field, a
// slider below it and the buttons "Close" and "Apply". The value is written only by Apply
// (snapped down onto the slider's grid), which then calls the owner's callback.
template <typename T, typename Owner>
class SliderInputDialog : public wxDialog {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, double>, "int or double");

 public:
  using Callback = void (Owner::*)();

  SliderInputDialog(T* value, const wxString& label, Owner* owner)
      : wxDialog(owner, wxID_ANY, "Slider Input Dialog", wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxRESIZE_BORDER, "Slider DialogBox"),
        _value_ptr(value),
        _owner(owner) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* fieldRow = new wxBoxSizer(wxHORIZONTAL);
    fieldRow->Add(new wxStaticText(this, wxID_ANY, label + ":"), 0, wxALIGN_CENTER | wxALL, 5);
    // Real and negative numbers, for the integer dialog too.
    _nipt = new NumericControl(this, 2, 0.0, wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "NC");
    _nipt->setReal(true);
    _nipt->setPositive(false);
    QX_CHECK_MSG(_nipt != nullptr, "_nipt != NULL");
    fieldRow->Add(_nipt, 1, wxALIGN_CENTER | wxALL, 5);
    box->Add(fieldRow, 1, wxEXPAND | wxALL, 5);
    _slider = new wxSlider(this, 0, 0, 0, 1, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL,
                           wxDefaultValidator, "slider");
    QX_CHECK_MSG(_slider != nullptr, "_slider != NULL");
    box->Add(_slider, 1, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Close"), 1, wxALIGN_CENTER | wxALL, 5);
    buttons->Add(new wxButton(this, 1, "Apply"), 1, wxALIGN_CENTER | wxALL, 5);
    box->Add(buttons, 1, wxALIGN_CENTER | wxALL, 5);

    _slider->Bind(wxEVT_SCROLL_CHANGED, &SliderInputDialog::onScroll, this);
    Bind(wxEVT_BUTTON, &SliderInputDialog::onApply, this, 1);
    Bind(wxEVT_BUTTON, &SliderInputDialog::onClose, this, wxID_OK);
    _nipt->Bind(wxEVT_KEY_DOWN, &SliderInputDialog::onKeyDown, this);

    SetSizerAndFit(box);
    Centre(wxBOTH);
    _nipt->SetFocus();
  }

  void setCallback(Callback f) {
    QX_CHECK_MSG(f != nullptr, "f != NULL");
    _callback = f;
  }

  // The range [min, max] over nb slider positions (0: 1000).
  void setRange(T min, T max, int nb) {
    QX_CHECK(min < max);
    QX_CHECK_MSG(nb != 1, "nb > 1");
    const int c = nb == 0 ? 999 : nb - 1;
    _lag = (max - min) / static_cast<T>(c);
    _low = min;
    _high = max;
    QX_CHECK(_lag > 0);
    T clamped = *_value_ptr;
    if (clamped < min) clamped = min;
    if (clamped > max) clamped = max;
    const int p = position(clamped);
    showValue(valueAt(p));
    _slider->SetRange(0, c);
    _slider->SetValue(p);
  }

  void onApply(wxCommandEvent&) { apply(); }

  void onScroll(wxScrollEvent&) { showValue(valueAt(_slider->GetValue())); }

  void onKeyDown(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) apply();
    event.Skip();
  }

  void onClose(wxCommandEvent&) {
    if (_owner != nullptr && _close_callback != nullptr) {
      (_owner->*_close_callback)();
      return;
    }
    if (IsModal()) {
      EndModal(wxID_OK);
    } else {
      Hide();
    }
  }

  // The number in the field as a real (an empty field reads as 1e30; a text that does not
  // convert whole is reported and its converted part kept).
  double fieldValue() const { return _nipt->parseRealText(); }

  T* _value_ptr;
  Owner* _owner;
  NumericControl* _nipt = nullptr;
  wxSlider* _slider = nullptr;
  T _low = 0;
  T _high = 1;
  T _lag = 1;
  Callback _callback = nullptr;
  Callback _close_callback = nullptr;

 private:
  void apply() {
    double v = fieldValue();
    if (v < static_cast<double>(_low)) v = static_cast<double>(_low);
    if (v > static_cast<double>(_high)) v = static_cast<double>(_high);
    const int p = position(static_cast<T>(v));
    _slider->SetValue(p);
    const T snapped = valueAt(p);
    showValue(snapped);
    *_value_ptr = snapped;
    if (_owner != nullptr && _callback != nullptr) (_owner->*_callback)();
  }
  // The slider position of a value within the range, truncated toward zero.
  int position(T v) const {
    if constexpr (std::is_same_v<T, int>) {
      return (v - _low) / _lag;
    } else {
      return static_cast<int>((v - _low) / _lag);
    }
  }
  T valueAt(int p) const { return _low + static_cast<T>(p) * _lag; }
  void showValue(T v) {
    if constexpr (std::is_same_v<T, int>) {
      _nipt->ChangeValue(wxString::Format("%d", v));
    } else {
      _nipt->ChangeValue(wxString::Format("%.10g", v));
    }
  }
};
