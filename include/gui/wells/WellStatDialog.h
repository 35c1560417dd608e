#pragma once

#include <wx/dialog.h>

#include <vector>

class WellStat;
class wxGrid;

// How well a simulated block matches its conditioning wells: the sand and channelized
// proportions of the wells and of the simulation with their matching, one grid per well on
// the pages of a notebook (the last page selected), and the grid of all wells together.
// It displays only; "Save" (wxID_OK) and "Cancel" (wxID_CANCEL) end it.
class WellStatDialog : public wxDialog {
 public:
  WellStatDialog(const WellStat& total, const std::vector<WellStat>& wells, wxWindow* parent);
  ~WellStatDialog() override;

  // Three rows (data, simulation, matching) and ten columns of one record; the plug and
  // wetland titles follow the system type of the current parameters.
  static void buildWellGrid(wxGrid* grid, const WellStat& stat);
};
