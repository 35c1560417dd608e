/*
 * Shows how well a simulation honours the well data, as summary lines over the whole set, one
 * notebook page per well and a closing grid for the total. The constructor builds everything from
 * top to bottom, and buildWellGrid fills both the page grids and the total's grid, so they have
 * the same layout. The WellStat objects are read while the constructor runs and turned into text
 * at once, so later changes to them do not show.
 */
#include "gui/wells/WellStatDialog.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/project/KernelRoad.h"
#include "gui/project/NarrowText.h"
#include "interface/iParameters.h"
#include "kernel/wells/WellStat.h"

namespace {

// Changes only the weight of the label's own font, so that size and face stay those of the
// platform.
wxStaticText* boldText(wxWindow* parent, const wxString& text) {
  auto* label = new wxStaticText(parent, wxID_ANY, text);
  wxFont font = label->GetFont();
  font.SetWeight(wxFONTWEIGHT_BOLD);
  label->SetFont(font);
  return label;
}

// The matching line of one quantity: its share of the data, N/A without data.
wxString matchingLine(const char* what, const WellStat& total, WellStat::Row row) {
  // The data share is the divisor, so zero must take the N/A branch. With data 0.40 and match 0.30
  // the line gives 0.30 * 100 / 0.40 = 75.00%. The doubled percent signs are needed because the
  // joined text is itself the format string.
  const double data = total.value(row, WellStat::kData);
  if (data > 0.0)
    return wxString::Format(wxString("- Matching at ") + what + " (%%) : %.2f%%\n",
                            total.value(row, WellStat::kMatch) * 100.0 / data);
  return wxString::Format(wxString("- Matching at ") + what + " (%%) : N/A\n");
}

}  // namespace

WellStatDialog::WellStatDialog(const WellStat& total, const std::vector<WellStat>& wells,
                               wxWindow* parent)
    : wxDialog(
          parent, wxID_ANY, "Well Conditioning Statistics", wxDefaultPosition, wxSize(800, 600),
          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxVSCROLL | wxALWAYS_SHOW_SB,
          "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(boldText(this, "\nMatching Data up to Active Level:"), 0, wxEXPAND);
  // Each call appends below what the sizer already holds, so the order of the calls is the order
  // on screen.
  const auto line = [this, sizer](const wxString& text) {
    sizer->Add(new wxStaticText(this, wxID_ANY, text), 0, wxEXPAND);
  };
  line(wxString::Format("- Well Sand Proportion (Net to Gross) : %.2f",
                        total.value(WellStat::kSand, WellStat::kData)));
  line(wxString::Format("- Simulation Sand Proportion (Net to Gross) : %.2f",
                        total.value(WellStat::kSand, WellStat::kSimu)));
  line(matchingLine("Sand", total, WellStat::kSand));
  line(wxString::Format("- Well Channelized Facies Proportion : %.2f",
                        total.value(WellStat::kChannel, WellStat::kData)));
  line(wxString::Format("- Simulation Channelized Facies Proportion : %.2f",
                        total.value(WellStat::kChannel, WellStat::kSimu)));
  line(matchingLine("Channelized Facies", total, WellStat::kChannel));
  sizer->Add(boldText(this, "Wells"), 0, wxEXPAND);
  auto* notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  for (const WellStat& well : wells) {
    auto* panel = new wxScrolledWindow(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxHSCROLL | wxVSCROLL, "panel");
    // A scrolled window does not scroll until it has a rate; here one step is 20 pixels in both
    // directions.
    panel->SetScrollRate(20, 20);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    auto* grid =
        new wxGrid(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    // The grid must be filled before GetBestSize is asked below, since its height comes from the
    // rows and labels created here.
    buildWellGrid(grid, well);
    inner->Add(grid, 1, wxEXPAND);
    panel->SetSizer(inner);
    inner->FitInside(panel);
    // A scrolled page asks for little height of its own: it is given the grid's three rows
    // and a horizontal scroll bar, so that Simulation and Matching are not cut off.
    panel->SetMinClientSize(
        wxSize(-1, grid->GetBestSize().y + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, panel)));
    // The last argument selects the page as it is added, so the last well is the one in front when
    // the dialog opens. An empty list of wells leaves a notebook without pages.
    notebook->AddPage(panel, ondal::fromNarrow(well._name), true);
  }
  sizer->Add(notebook, 1, wxEXPAND | wxALL, 5);
  sizer->Add(boldText(this, ondal::fromNarrow(total._name)), 0, wxEXPAND);
  auto* grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
  buildWellGrid(grid, total);
  sizer->Add(grid, 1, wxEXPAND | wxALL, 5);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, "Save"), 0, wxALIGN_CENTER | wxALL, 5);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALIGN_CENTER | wxALL, 5);
  sizer->Add(buttons, 0, wxALIGN_CENTER | wxALL, 5);
  wxAcceleratorEntry keys[2];
  keys[0].Set(wxACCEL_NORMAL, WXK_RETURN, wxID_OK);
  keys[1].Set(wxACCEL_NORMAL, WXK_ESCAPE, wxID_CANCEL);
  SetAcceleratorTable(wxAcceleratorTable(2, keys));
  SetSizer(sizer);
  // Fit replaces the 800 by 600 given to the base class with the size the contents need, so it has
  // to follow the last addition to the sizer.
  sizer->Fit(this);
  Centre(wxBOTH);
}

WellStatDialog::~WellStatDialog() = default;

// Expects a grid without a table yet, since CreateGrid may run only once on it. The layout is
// turned round against WellStat: a WellStat::Row becomes a grid column, and a WellStat::Column
// becomes a grid row.
void WellStatDialog::buildWellGrid(wxGrid* grid, const WellStat& stat) {
  wxFont font = grid->GetLabelFont();
  font.SetWeight(wxFONTWEIGHT_NORMAL);
  grid->SetLabelFont(font);
  grid->SetScrollRate(20, 20);
  grid->CreateGrid(3, 10);
  grid->EnableEditing(false);
  grid->SetRowLabelValue(0, "Data");
  grid->SetRowLabelValue(1, "Simulation");
  grid->SetRowLabelValue(2, "Matching");
  // Without current parameters the grid falls back to the labels Mud Plug and Wetland; only the
  // two labels depend on this, not the values read.
  const iParameters* parameters = ondal::currentParameters();
  const bool turbidite =
      parameters != nullptr && (parameters->isTurbidite() || parameters->isLobe());
  struct Column {
    const char* label;
    WellStat::Row row;
    const char* format;
  };
  // The array size, the 10 in CreateGrid and the loop bound must change together. The format
  // carries the unit, so a length of 12.5 reads 12.50m while a share of 0.5 reads 0.50.
  const Column columns[10] = {
      {"Bottom", WellStat::kBottom, "%.2fm"},
      {"Top", WellStat::kTop, "%.2fm"},
      {"Length", WellStat::kLength, "%.2fm"},
      {"Sand", WellStat::kSand, "%.2f"},
      {turbidite ? "Hemipelagic Plug" : "Mud Plug", WellStat::kPlugs, "%.2f"},
      {"Channel", WellStat::kChannel, "%.2f"},
      {"Levee", WellStat::kLevee, "%.2f"},
      {"Overbank", WellStat::kOverbank, "%.2f"},
      {turbidite ? "Pelagic" : "Wetland", WellStat::kWetland, "%.2f"},
      {"Total", WellStat::kTotal, "%.2f"},
  };
  for (int c = 0; c < 10; ++c) {
    const Column& column = columns[c];
    grid->SetColLabelValue(c, column.label);
    // The grid row is cast straight to a WellStat::Column, so the enumerators 0, 1 and 2 must stay
    // in the order of the labels Data, Simulation and Matching.
    for (int r = 0; r < 3; ++r)
      grid->SetCellValue(
          r, c,
          wxString::Format(column.format,
                           stat.value(column.row, static_cast<WellStat::Column>(r))));
  }
}
