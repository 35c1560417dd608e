// The main window's commands on the display's facies colours: the colour dialog, the
// default colours, and the colour-map file.
#include <wx/colourdata.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/frame/MainFrame.h"
#include "gui/pages/ObjectColorInput.h"
#include "gui/project/NarrowText.h"
#include "gui/views/FaciesColorMapDialog.h"

void MainFrame::onChangeColors(wxCommandEvent&) {
  // The dialog edits the map in place, so that Apply shows the edits: Cancel puts back the
  // colours held before.
  const FaciesColorMap before = _colorMap;
  std::vector<std::string> descriptions;
  for (QX_int i = 0; i < _colorMap.getNbFacies(); ++i)
    descriptions.push_back(_colorMap.getFaciesFullName(i));
  bool cancelled = false;
  {
    FaciesColorMapDialog dialog(_colorMap, descriptions, this, &_gws);
    cancelled = dialog.ShowModal() == wxID_CANCEL;
  }
  if (cancelled) {
    _colorMap = before;
  } else {
    setCustomColours();
  }
  _gws.refresh(false);
}

void MainFrame::setCustomColours() {
  const QX_int n = std::min<QX_int>(_colorMap.getNbFacies(), wxColourData::NUM_CUSTOM);
  for (QX_int i = 0; i < n; ++i)
    _colourData.SetCustomColour(static_cast<int>(i),
                                ObjectColorInput::toColour(_colorMap.getFaciesColor(i)));
}

void MainFrame::onRestoreColors(wxCommandEvent&) {
  _colorMap.setDefaults();
  setCustomColours();
  _gws.refresh(false);
}

void MainFrame::onLoadFaciesColors(wxCommandEvent&) {
  wxFileDialog files(this, "Load Facies Colormap", wxString(), wxString(), "*",
                     wxFD_OPEN | wxFD_CHANGE_DIR);
  if (files.ShowModal() != wxID_OK) return;
  // The kernel reads into a scratch list: a refused file changes no colour.
  std::string alert;
  if (!_colorMap.readColorMapFile(ondal::toNarrow(files.GetPath()), alert)) {
    wxMessageBox(ondal::fromNarrow(alert), "Alert", wxOK | wxICON_EXCLAMATION, this);
    return;
  }
  setCustomColours();
  _gws.refresh(false);
}

void MainFrame::onSaveFaciesColors(wxCommandEvent&) {
  wxFileDialog files(this, "Save Facies Colormap", wxString(), wxString(), "*",
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  if (files.ShowModal() != wxID_OK) return;
  std::string error;
  if (!_colorMap.writeColorMapFile(ondal::toNarrow(files.GetPath()), error))
    wxMessageBox(ondal::fromNarrow(error), "Error!", wxOK | wxICON_ERROR, this);
}
