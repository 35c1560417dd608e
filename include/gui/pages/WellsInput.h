#pragma once

#include "gui/widgets/BasePanel.h"
#include "kernel/cores/UserClass.h"

class FaciesColorMap;
class NumericControl;
class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxEvent;
class wxPanel;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
struct WellsParams;

// The Wells page: the project's conditioning well files (names relative to the project's
// wells folder), the three conditioning options, the well analysis tool and the editor of
// the user classes that turn the wells' attribute into facies. The page holds no well data
// and never hands wells to the simulator: the main window gives its group to the project,
// which gives the wells and the classes to the simulator at iteration 0.
class WellsInput : public BasePanel {
 public:
  // The colour map is the main window's; it is not owned and outlives the page.
  WellsInput(FaciesColorMap* colorMap, wxWindow* parent);
  ~WellsInput() override;

  void getParams(WellsParams& p);
  void setParams(const WellsParams& p);
  void updateSummary(wxStaticText* summary) const;
  // The enabling of every control: the list and its import frozen once started, the
  // options available while wells are listed, the classes editable only before the start.
  void setStarted(bool started);
  // Takes effect at the next setStarted.
  void setFlatteningUsed(bool used);
  // Removes the entry at that index (none outside the list), then the enabling again.
  void deleteWell(int index);

  // ---- The user classes editor.
  // Adds the class to the list and its row to the box; false (with a box) when refused.
  bool addClassRow(const UserClass& c);
  void clearClasses();
  bool setUserClasses(UserClassList list);
  // The classes the listed well files call for; a file that cannot be read leaves the list.
  bool loadClassesFromWells();
  // The position of the class row that holds the event's control, -1 for none.
  int findClassRow(const wxEvent& event, wxSizer** row = nullptr) const;

  void onImport(wxCommandEvent& event);
  void onDelete(wxCommandEvent& event);
  void onClear(wxCommandEvent& event);
  void onClosureCheck(wxCommandEvent& event);
  void onWellAnalysis(wxCommandEvent& event);
  void onAddClass(wxCommandEvent& event);
  void onResetClasses(wxCommandEvent& event);
  void onClassUp(wxCommandEvent& event);
  void onClassDown(wxCommandEvent& event);
  void onRemoveClass(wxCommandEvent& event);
  void onClassValueText(wxCommandEvent& event);
  void onClassMin(wxCommandEvent& event);
  void onClassMax(wxCommandEvent& event);
  void onClassName(wxCommandEvent& event);
  void onClassFacies(wxCommandEvent& event);
  void onClassColour(wxCommandEvent& event);
  void onClassMaster(wxCommandEvent& event);

  wxChoice* getWellList() const { return _well_list; }
  wxButton* getImportButton() const { return _import; }
  wxButton* getDeleteButton() const { return _delete; }
  wxButton* getClearButton() const { return _clear; }
  wxCheckBox* getStopBox() const { return _stop_honored; }
  NumericControl* getRelaxField() const { return _relax; }
  wxCheckBox* getClosureBox() const { return _closure_on; }
  NumericControl* getClosureField() const { return _closure_value; }
  wxButton* getAnalysisButton() const { return _analysis; }
  wxStaticText* getFlatteningNote() const { return _flattening_note; }
  wxButton* getAddClassButton() const { return _add_class; }
  wxButton* getResetClassesButton() const { return _reset_classes; }
  wxStaticText* getClassNote() const { return _class_note; }
  wxPanel* getDiscreteHeader() const { return _discrete_header; }
  wxPanel* getContinuousHeader() const { return _continuous_header; }
  const UserClassList& getClasses() const { return _classes; }
  int getNbRows() const { return _nb_rows; }
  // The class rows shown, top to bottom.
  int getNbClassRows() const;
  // The control at that place (0 up, 1 down, 2 delete, 3 value, 4 minimum, 5 maximum,
  // 6 name, 7 facies, 8 colour, 9 master) of the row at that position; null outside.
  wxWindow* classControl(int row, int column) const;

 private:
  // The page fitted to its rows again, and the scrolled window around it.
  void refit();
  // Destroys the controls of a row sizer taken out of the rows box, once the handler that
  // took it out has returned.
  void discardRow(wxSizer* row);
  // The editing handlers' road: the class of the event's row, copied, edited by edit
  // (control of kind T, class), written back when edit says so; nothing for no such row
  // or a control of another kind.
  template <typename T, typename Edit>
  void editClass(const wxCommandEvent& event, Edit edit);
  void moveRow(int from, int to);

  wxChoice* _well_list = nullptr;
  wxButton* _import = nullptr;
  wxButton* _delete = nullptr;
  wxButton* _clear = nullptr;
  wxCheckBox* _stop_honored = nullptr;
  NumericControl* _relax = nullptr;
  wxCheckBox* _closure_on = nullptr;
  NumericControl* _closure_value = nullptr;
  wxButton* _analysis = nullptr;
  wxStaticText* _flattening_note = nullptr;
  wxButton* _add_class = nullptr;
  wxButton* _reset_classes = nullptr;
  wxBoxSizer* _main_sizer = nullptr;
  wxBoxSizer* _class_rows = nullptr;
  wxStaticText* _class_note = nullptr;
  wxPanel* _discrete_header = nullptr;
  wxPanel* _continuous_header = nullptr;
  int _nb_rows = 0;
  UserClassList _classes;
  FaciesColorMap* _colormap = nullptr;
  bool _flattening_used = false;
  // The parent of the class rows' controls (the "User classes" box).
  wxWindow* _class_owner = nullptr;
};
