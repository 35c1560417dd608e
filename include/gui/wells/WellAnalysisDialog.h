#pragma once

#include <wx/dialog.h>

#include <vector>

#include "kernel/cores/Core.h"

class NumericControl;
class Project;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxFlexGridSizer;
struct GeologicalUnits;

// Cuts the succession of all the project's wells into geological units by clustering
// their vertical proportion curve, lists the units from the top down and infers, unit by
// unit, the maximum channel depth, the net-to-gross and the sand-body extension index. It
// changes no parameter and nothing in the project.
//
// Every control of the unit grid has its index in the grid as window id: the seven header
// labels 0 to 6, then for row r (0 at the top) the label 7r+7, Zmin 7r+8, Zmax 7r+9, the
// "Refresh >>" button 7r+10, Hmax 7r+11, N/G 7r+12 and Isbx 7r+13.
class WellAnalysisDialog : public wxDialog {
 public:
  static constexpr int NB_GRID_CTRL = 7;

  // maxBreak: the largest non-sand break the inference absorbs (1e30 for none). When a
  // well of the project cannot be read (the project has said so) the dialog is built
  // without units and isReady() is false: it is not to be shown.
  WellAnalysisDialog(Project* project, double maxBreak, wxWindow* parent);
  ~WellAnalysisDialog() override;

  bool isReady() const { return _ready; }
  double getMaxBreak() const { return _max_break; }

  // The clustering of the wells; requested is the number of units wished, INT_MAX for none.
  GeologicalUnits computeUnits(int requested);
  // Rebuilds the grid from the units and infers every row; false, with the grid kept, when
  // the units' count is not the number field's.
  bool buildUnitGrid(const GeologicalUnits& units);
  void inferUnitNexus(int row);

  void onTopChanged(wxCommandEvent& event);
  void onRefreshUnit(wxCommandEvent& event);
  void onReset(wxCommandEvent& event);
  void onPrint(wxCommandEvent& event);

  NumericControl* getNbUnitsCtrl() const { return _nb_units_ctrl; }
  wxCheckBox* getChannelizedBox() const { return _channelized_box; }
  // Rows of the grid now.
  int getNbRows() const { return _nb_rows; }
  // The grid's control at that index (its window id), null outside the grid.
  wxWindow* gridControl(unsigned int index) const;
  const std::vector<Core>& getWells() const { return _wells; }

 private:
  NumericControl* fieldAt(unsigned int index) const;
  void append(wxWindow* control);

  NumericControl* _nb_units_ctrl = nullptr;
  wxCheckBox* _channelized_box = nullptr;
  wxBoxSizer* _main_sizer = nullptr;
  wxFlexGridSizer* _grid = nullptr;
  wxButton* _print_button = nullptr;
  wxButton* _reset_button = nullptr;
  unsigned int _next_id = 0;
  Project* _project = nullptr;
  double _max_break = 0.0;
  std::vector<Core> _wells;
  bool _building = true;
  bool _ready = false;
  int _nb_rows = 0;
};
