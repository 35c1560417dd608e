#pragma once

// What the page tests share: the user's own events on a page's controls, raised as the
// toolkit raises them, so that the page's handlers run.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <string>

#include "WidgetTestSupport.h"
#include "gui/KernelRoad.h"
#include "interface/iParameters.h"

namespace page_test {

inline void choose(wxChoice& choice, int item) {
  choice.SetSelection(item);
  wxCommandEvent event(wxEVT_CHOICE, choice.GetId());
  event.SetEventObject(&choice);
  event.SetInt(item);
  choice.ProcessWindowEvent(event);
}

inline void tick(wxCheckBox& box, bool ticked) {
  box.SetValue(ticked);
  wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
  event.SetEventObject(&box);
  event.SetInt(ticked ? 1 : 0);
  box.ProcessWindowEvent(event);
}

inline void select(wxRadioButton& button) {
  button.SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, button.GetId());
  event.SetEventObject(&button);
  event.SetInt(1);
  button.ProcessWindowEvent(event);
}

// The page's summary text, built into a label of the parent.
template <typename Page>
std::string summaryOf(wxWindow& parent, const Page& page) {
  auto* label = new wxStaticText(&parent, wxID_ANY, "");
  page.updateSummary(label);
  return label->GetLabel().ToStdString();
}

inline iParameters* parameters() { return ondal::currentParameters(); }

}  // namespace page_test
