#pragma once

#include <wx/filename.h>

#include "gui/widgets/BasePanel.h"

class NumericControl;
class wxButton;
class wxCommandEvent;
class wxStaticText;
struct ZCutParams;

// The Z-cut page: the surface with which the 3D view cuts the block and an elevation offset
// added to it. A display option: no keyword, no journal, nothing kept in the project.
class ZCutInput : public BasePanel {
 public:
  explicit ZCutInput(wxWindow* parent);

  void getParams(ZCutParams& params);
  void updateSummary(wxStaticText* summary);
  // Chooses a surface and keeps it only when it reads on the domain's grid: the block's
  // once the simulator is ready, else the Domain page's at elevation 0.
  void onFile(wxCommandEvent& event);

  wxButton* getFileButton() const { return _fileButton; }
  wxStaticText* getFileLabel() const { return _fileLabel; }
  NumericControl* getOffsetField() const { return _offset; }

 private:
  wxButton* _fileButton = nullptr;
  wxStaticText* _fileLabel = nullptr;
  NumericControl* _offset = nullptr;
  wxFileName _surfaceFile;
};
