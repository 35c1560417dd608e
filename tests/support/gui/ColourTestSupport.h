#pragma once

// Scripted answers to the toolkit's colour chooser, shared by the tests of the colour
// swatches and of the dialogs built of them.

#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/colourdata.h>

#include <functional>

#include "GuiHarness.h"

namespace colour_test {

// The native chooser takes its colour back from its widget when it ends with OK: the colour
// the user picks goes into the widget, as the dialog's own opening puts it there.
struct ColourDialogWidget : wxColourDialog {
  static void pick(wxColourDialog& dialog) {
    (dialog.*(&ColourDialogWidget::ColourDataToDialog))();
  }
};

// The colour chooser ends with the answer after the user picked the colour and defined a
// custom colour; check sees the chooser's data as it was opened.
inline ondal::test::DialogAnswer chooseColour(const wxColour& colour, int customIndex,
                                              const wxColour& custom, int answer,
                                              std::function<void(const wxColourData&)> check) {
  return [=](wxDialog& dialog) {
    auto* chooser = dynamic_cast<wxColourDialog*>(&dialog);
    EXPECT_NE(chooser, nullptr);
    if (chooser == nullptr) return static_cast<int>(wxID_CANCEL);
    wxColourData& data = chooser->GetColourData();
    if (check) check(data);
    data.SetColour(colour);
    data.SetCustomColour(customIndex, custom);
    ColourDialogWidget::pick(*chooser);
    return answer;
  };
}

// The user picks the colour and ends the chooser with OK.
inline ondal::test::DialogAnswer chooseColour(const wxColour& colour) {
  return [colour](wxDialog& dialog) {
    auto* chooser = dynamic_cast<wxColourDialog*>(&dialog);
    EXPECT_NE(chooser, nullptr);
    if (chooser == nullptr) return static_cast<int>(wxID_CANCEL);
    chooser->GetColourData().SetColour(colour);
    ColourDialogWidget::pick(*chooser);
    return static_cast<int>(wxID_OK);
  };
}

// The native chooser shows the toolkit's own title, which the dialog object does not hold.
inline const char* const kChooserTitle = "";

}  // namespace colour_test
