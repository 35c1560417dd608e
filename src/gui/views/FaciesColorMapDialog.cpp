/*
 * Offers facies and grain size colours on two scrolled pages, one row per class. The constructor
 * builds the pages, fills them, then sizes them, since fitPage measures the rows already present.
 * Apply asks the registry for a refresh while the dialog stays open, and Reset runs apply on the
 * rows of both pages. The map is kept by address, so it must outlive the dialog.
 */
#include "gui/views/FaciesColorMapDialog.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "gui/pages/ObjectColorInput.h"
#include "gui/project/NarrowText.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "kernel/facies/FaciesColorMap.h"

FaciesColorMapDialog::FaciesColorMapDialog(FaciesColorMap& map,
                                           const std::vector<std::string>& descriptions,
                                           wxWindow* parent, GraphicWindowRegistry* registry)
    : wxDialog(parent, wxID_ANY, "Change Colors Dialog", wxDefaultPosition, wxDefaultSize,
               wxCAPTION),
      _registry(registry),
      _map(&map) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  _notebook = new wxNotebook(this, wxID_ANY);
  sizer->Add(_notebook, 1, wxEXPAND | wxALL, 5);

  wxScrolledWindow* faciesPage = addPage("Facies Colors");
  for (QX_int i = 0; i < map.getNbFacies(); ++i) {
    wxString label = ondal::fromNarrow(map.getFaciesName(i));
    const auto k = static_cast<std::size_t>(i);
    // The descriptions may be fewer than the facies, or empty; the label is then the name alone.
    if (k < descriptions.size() && !descriptions[k].empty())
      label += " (" + ondal::fromNarrow(descriptions[k]) + ")";
    auto* row = new ObjectColorInput(faciesPage, label, map.getFaciesColor(i));
    faciesPage->GetSizer()->Add(row, 0, wxEXPAND | wxALL, 2);
    // The page owns the row as its parent; the list only lets onReset reach it.
    _faciesRows.push_back(row);
  }
  wxScrolledWindow* grainPage = addPage("Grain Size Colors");
  for (QX_int g = 0; g < map.getNbGrainClasses(); ++g) {
    auto* row = new ObjectColorInput(grainPage, ondal::fromNarrow(map.getGrainClassName(g)),
                                     map.getGrainColor(g));
    grainPage->GetSizer()->Add(row, 0, wxEXPAND | wxALL, 2);
    _grainRows.push_back(row);
  }
  fitPage(faciesPage);
  fitPage(grainPage);
  _notebook->SetSelection(0);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 5);
  // Without a registry there is nothing to refresh, so the button is left out.
  if (_registry != nullptr) buttons->Add(new wxButton(this, kApplyId, "Apply"), 0, wxALL, 5);
  buttons->Add(new wxButton(this, kResetId, "Reset"), 0, wxALL, 5);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
  sizer->Add(buttons, 0, wxALIGN_CENTER);

  // A key's command goes to the dialog as a button click when no menu takes it. The swatch
  // buttons bear id 0 as well, but each handles its own click.
  Bind(wxEVT_BUTTON, &FaciesColorMapDialog::onApply, this, kApplyId);
  Bind(wxEVT_BUTTON, &FaciesColorMapDialog::onReset, this, kResetId);
  wxAcceleratorEntry keys[4];
  keys[0].Set(wxACCEL_NORMAL, WXK_RETURN, wxID_OK);
  keys[1].Set(wxACCEL_NORMAL, WXK_ESCAPE, wxID_CANCEL);
  keys[2].Set(wxACCEL_NORMAL, 'A', kApplyId);
  keys[3].Set(wxACCEL_NORMAL, 'R', kResetId);
  SetAcceleratorTable(wxAcceleratorTable(4, keys));

  // Fitting comes after the pages have their minimum sizes, and centring after the fit, as it
  // depends on the final size.
  SetSizerAndFit(sizer);
  CentreOnParent(wxBOTH);
}

FaciesColorMapDialog::~FaciesColorMapDialog() = default;

// The sizer is set at once because the constructor adds rows through GetSizer. The scroll extent
// given here is provisional: fitPage replaces it.
wxScrolledWindow* FaciesColorMapDialog::addPage(const wxString& title) {
  auto* page = new wxScrolledWindow(_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxHSCROLL | wxVSCROLL);
  page->SetScrollbars(20, 20, 50, 50);
  page->SetSizer(new wxBoxSizer(wxVERTICAL));
  _notebook->AddPage(page, title);
  return page;
}

void FaciesColorMapDialog::fitPage(wxScrolledWindow* page) {
  // A scrolled page asks for no room of its own: it gets that of its rows, up to a height
  // beyond which it scrolls.
  constexpr int kMostHeight = 480;
  const wxSize rows = page->GetSizer()->CalcMin();
  wxSize room(rows.x, std::min(rows.y, kMostHeight));
  // Rows of 300 by 900 give a room 480 high and wider than 300 by the scroll bar, which would
  // otherwise take its width from the rows. Rows 200 high keep their own size.
  if (rows.y > kMostHeight) room.x += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, page);
  page->SetMinClientSize(room);
  page->FitInside();
}

void FaciesColorMapDialog::onApply(wxCommandEvent&) {
  // The key A stays bound when the button is left out, so the registry can be null here.
  if (_registry != nullptr) _registry->refresh(false);
}

void FaciesColorMapDialog::onReset(wxCommandEvent&) {
  for (ObjectColorInput* row : _faciesRows) row->apply();
  for (ObjectColorInput* row : _grainRows) row->apply();
}
