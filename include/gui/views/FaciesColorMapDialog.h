#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class FaciesColorMap;
class GraphicWindowRegistry;
class ObjectColorInput;
class wxCommandEvent;
class wxNotebook;
class wxScrolledWindow;

// Edits the display colours of a colour map in place: one swatch line per facies entry on
// the "Facies Colors" page and one per grain-size class on the "Grain Size Colors" page.
// The dialog ends with OK or Cancel and restores nothing itself: what Cancel undoes is the
// caller's choice. With a registry an "Apply" button redraws the graphic windows.
class FaciesColorMapDialog : public wxDialog {
 public:
  // Window ids of the "Apply" and "Reset" buttons, which the keys A and R send as well.
  static constexpr int kApplyId = 0;
  static constexpr int kResetId = 1;

  // descriptions[i] describes facies entry i; the list may be shorter than the map and is
  // not kept. The map and the registry (null: no "Apply") are observed and must outlive
  // the dialog.
  FaciesColorMapDialog(FaciesColorMap& map, const std::vector<std::string>& descriptions,
                       wxWindow* parent, GraphicWindowRegistry* registry);
  ~FaciesColorMapDialog() override;

  void onApply(wxCommandEvent& event);
  void onReset(wxCommandEvent& event);

  wxNotebook* getNotebook() const { return _notebook; }
  const std::vector<ObjectColorInput*>& getFaciesRows() const { return _faciesRows; }
  const std::vector<ObjectColorInput*>& getGrainRows() const { return _grainRows; }

 private:
  wxScrolledWindow* addPage(const wxString& title);
  static void fitPage(wxScrolledWindow* page);

  GraphicWindowRegistry* _registry = nullptr;
  FaciesColorMap* _map = nullptr;
  // The lines are children of the notebook's pages; the lists only point at them.
  std::vector<ObjectColorInput*> _faciesRows;
  std::vector<ObjectColorInput*> _grainRows;
  wxNotebook* _notebook = nullptr;
};
