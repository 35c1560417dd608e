/*
 * Shows the amounts of several proportions as read-only tables, one grid each, stacked above a
 * Save and a Cancel button. Both constructors go through build, which calls proportionGrid for
 * each proportion; that in turn fills the rows with setBounds and fillAmounts. One Columns value
 * travels down this path, so titles and cells are chosen by the same flags. The proportions are
 * read only during construction, and saving is left to the caller, which sees wxID_OK.
 */
#include "gui/proportions/ProportionGridDialog.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include "kernel/proportions/Proportion.h"

namespace {

// The optional columns of a grid. The flags go to columnCount, columnName and fillAmounts alike:
// if one of them saw other values, amounts would land under the wrong title or outside the grid.
struct Columns {
  bool removed;
  bool unavailable;
  bool total;
};

// Writes the amounts of one level from column 2 on: the attributes, the shown removed and
// unavailable parts, the sand and, with a total, the sum of all but the sand.
void fillAmounts(wxGrid& grid, int row, const Proportion& p, QX_int level, Columns cols) {
  int col = 2;
  double sum = 0.0;
  // Each call moves on to the next column, so the order of the put calls is the order of the
  // columns and has to follow columnName. Attributes of 0.5 and 0.3 with a removed part of 0.2
  // fill columns 2 to 4, then the sand comes in column 5 and the sum, 1.000, in column 6.
  const auto put = [&grid, row, &col](double value) {
    grid.SetCellValue(row, col++, wxString::Format("%.3f", value));
  };
  for (QX_int a = 0; a < p.nb_attribute(); ++a) {
    const double value = p.levelAttributeProportions(a, level);
    sum += value;
    put(value);
  }
  if (cols.removed) {
    sum += p.levelRemovedProportions(level);
    put(p.levelRemovedProportions(level));
  }
  if (cols.unavailable) {
    sum += p.levelUnavailableProportions(level);
    put(p.levelUnavailableProportions(level));
  }
  put(p.levelSandProportions(level));
  if (cols.total) put(sum);
}

void setBounds(wxGrid& grid, int row, double bottom, double top) {
  grid.SetCellValue(row, 0, wxString::Format("%.2f", bottom));
  grid.SetCellValue(row, 1, wxString::Format("%.2f", top));
}

wxGrid* proportionGrid(wxWindow* parent, const Proportion& p, const Proportion* total,
                       Columns cols) {
  const int levels = static_cast<int>(p.nb_levels());
  // The total takes one extra row below the levels, with index levels because rows count from 0.
  // The labels count from 1.
  const int rows = levels + (total != nullptr ? 1 : 0);
  const int columns =
      static_cast<int>(p.columnCount(cols.removed, cols.unavailable, cols.total, false));
  auto* grid = new wxGrid(parent, 1, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
  grid->SetScrollRate(20, 20);
  grid->CreateGrid(rows, columns);
  for (int k = 0; k < levels; ++k) grid->SetRowLabelValue(k, wxString::Format("Level %i", k + 1));
  if (total != nullptr) grid->SetRowLabelValue(levels, "Total");
  for (int c = 0; c < columns; ++c)
    grid->SetColLabelValue(c, wxString(p.columnName(static_cast<QX_int>(c), cols.removed,
                                                    cols.unavailable, cols.total, false)));
  grid->EnableEditing(false);
  // The levels have equal thickness and are listed from the bottom up. With _min 0, _max 10 and
  // _nl 5, dz is 2: the first row shows 0.00 to 2.00 and the second 2.00 to 4.00.
  const double dz = (p._max - p._min) / static_cast<double>(p._nl);
  double bottom = p._min;
  for (int k = 0; k < levels; ++k) {
    setBounds(*grid, k, bottom, bottom + dz);
    fillAmounts(*grid, k, p, static_cast<QX_int>(k), cols);
    bottom += dz;
  }
  // Only level 0 of the total is read, and its bounds are its full range. The same total closes
  // each grid of the dialog.
  if (total != nullptr) {
    setBounds(*grid, levels, total->_min, total->_max);
    fillAmounts(*grid, levels, *total, 0, cols);
  }
  grid->AutoSize();
  // The fitted widths become the minimum, so a user can widen a column but not shrink it below its
  // contents. This has to come after AutoSize.
  for (int c = 0; c < columns; ++c) grid->SetColMinimalWidth(c, grid->GetColSize(c));
  return grid;
}

}  // namespace

ProportionGridDialog::ProportionGridDialog(const std::vector<const Proportion*>& proportions,
                                           const Proportion& total, bool withRemoved,
                                           bool withUnavailable, wxWindow* parent)
    : wxDialog(
          parent, wxID_ANY, "Proportion Statistics", wxDefaultPosition, wxSize(800, 600),
          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxVSCROLL | wxALWAYS_SHOW_SB,
          "dialog") {
  build(proportions, &total, withRemoved, withUnavailable);
  // Return and Escape send the same command ids as the two buttons, so the keys work as Save and
  // Cancel even when a grid has the focus.
  wxAcceleratorEntry keys[2];
  keys[0].Set(wxACCEL_NORMAL, WXK_RETURN, wxID_OK);
  keys[1].Set(wxACCEL_NORMAL, WXK_ESCAPE, wxID_CANCEL);
  SetAcceleratorTable(wxAcceleratorTable(2, keys));
}

ProportionGridDialog::ProportionGridDialog(const std::vector<const Proportion*>& proportions,
                                           bool withRemoved, bool withUnavailable, wxWindow* parent)
    : wxDialog(
          parent, wxID_ANY, "Proportion Statistics", wxDefaultPosition, wxSize(800, 600),
          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxVSCROLL | wxALWAYS_SHOW_SB,
          "dialog") {
  build(proportions, nullptr, withRemoved, withUnavailable);
}

void ProportionGridDialog::build(const std::vector<const Proportion*>& proportions,
                                 const Proportion* total, bool withRemoved, bool withUnavailable) {
  // The total column depends on the pointer alone, so the total row and the total column appear or
  // vanish together.
  const Columns cols{withRemoved, withUnavailable, total != nullptr};
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  for (const Proportion* p : proportions)
    sizer->Add(proportionGrid(this, *p, total, cols), 1, wxEXPAND | wxALL, 5);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, "Save"), 0, wxALL | wxALIGN_CENTER, 5);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL | wxALIGN_CENTER, 5);
  sizer->Add(buttons, 0, wxALL | wxALIGN_CENTER, 5);
  SetSizer(sizer);
  // Fits the dialog to its contents and makes that its smallest size. Centring comes last because
  // it depends on the final size.
  sizer->SetSizeHints(this);
  Centre(wxBOTH);
}
