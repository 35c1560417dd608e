/*
 * Lets the user choose a surface file and an elevation offset, and hands both over through
 * getParams. onFile reads the chosen file into a temporary grid as a check and keeps only its
 * name, so the surface data do not stay on the page. _surfaceFile and _fileLabel change together:
 * an accepted file sets both and a refused one resets both. The label text None is what
 * updateSummary takes to mean that there is no file.
 */
#include "gui/pages/ZCutInput.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gui/pages/PageOwner.h"
#include "gui/project/DomainParams.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/NarrowText.h"
#include "gui/project/ZCutParams.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iDomain.h"
#include "interface/iSimulator.h"
#include "kernel/grids/Surfaces.h"

namespace {
constexpr int ID_FILE = 0;
constexpr int kFlags = wxALL | wxALIGN_CENTER_VERTICAL;
}  // namespace

ZCutInput::ZCutInput(wxWindow* parent) : BasePanel(parent) {
  auto* staticBox = new wxStaticBox(this, wxID_ANY, "Graphical ZCut", wxDefaultPosition,
                                    wxDefaultSize, 0, "groupBox");
  auto* box = new wxStaticBoxSizer(staticBox, wxVERTICAL);

  auto* row1 = new wxBoxSizer(wxHORIZONTAL);
  row1->Add(new wxStaticText(staticBox, wxID_ANY, "Topography File\n(2D grid NX x NY):",
                             wxDefaultPosition, wxSize(200, -1), 0, "staticText"),
            0, kFlags, 5);
  _fileButton = new wxButton(staticBox, ID_FILE, "File...", wxDefaultPosition, wxSize(80, -1), 0,
                             wxDefaultValidator, "button");
  row1->Add(_fileButton, 0, kFlags, 5);
  _fileLabel = new wxStaticText(staticBox, wxID_ANY, "None");
  row1->Add(_fileLabel, 0, kFlags, 5);
  box->Add(row1, 1, wxALL | wxEXPAND, 5);

  auto* row2 = new wxBoxSizer(wxHORIZONTAL);
  row2->Add(new wxStaticText(staticBox, wxID_ANY, "Elevation Offset (m):", wxDefaultPosition,
                             wxSize(200, -1)),
            0, kFlags, 5);
  _offset = new NumericControl(staticBox, wxID_ANY, 0.0, wxDefaultPosition, wxSize(80, -1), 0,
                               wxDefaultValidator, "NC");
  _offset->setReal(true);
  _offset->setPositive(false);
  _offset->setExponent(false);
  row2->Add(_offset, 0, kFlags, 5);
  box->Add(row2, 1, wxALL | wxEXPAND, 5);

  SetSizer(box);
  Fit();
  Bind(wxEVT_BUTTON, &ZCutInput::onFile, this, ID_FILE);
}

void ZCutInput::getParams(ZCutParams& params) {
  // The offset is passed on even when no file has been accepted and _surfaceFile is empty.
  params._offset = _offset->parseRealText();
  params._surfaceFile = _surfaceFile;
}

void ZCutInput::updateSummary(wxStaticText* summary) {
  wxString text =
      "Graphical ZCut option: \n" + wxString(' ', 6) + "File : " + _fileLabel->GetLabel();
  // The offset appears only beside a file. The %g format drops trailing zeros, so 12.50 is written
  // as 12.5m.
  if (_fileLabel->GetLabel() != "None")
    text << ", Elevation offset " << wxString::Format("%g", _offset->parseRealText()) << "m";
  summary->SetLabel(text);
}

void ZCutInput::onFile(wxCommandEvent&) {
  wxFileDialog dialog(this, "Loading Surface", "", "", "*", wxFD_OPEN | wxFD_CHANGE_DIR);
  if (dialog.ShowModal() != wxID_OK) return;
  const wxString path = dialog.GetPath();
  Topo grid;
  iSimulator* simulator = _project != nullptr ? ondal::currentSimulator() : nullptr;
  PageOwner* owner = ondal::pageOwner();
  // The grid gets its geometry before the file is read. The domain of a ready simulator comes
  // first, then the values now on the domain page; with neither, the grid keeps its default
  // geometry. Without a project the simulator is not asked.
  if (simulator != nullptr && simulator->isReady(true) && simulator->getDomain() != nullptr) {
    grid.setGeometry(simulator->getDomain()->getGridParams());
  } else if (owner != nullptr) {
    DomainParams domain;
    owner->readDomainPage(domain);
    int nx = 0, ny = 0;
    domain.getNodeCounts(nx, ny);
    // A page without node counts (an empty or zero lag) leaves the default geometry.
    if (nx != QX_UNDEF_INT && ny != QX_UNDEF_INT) {
      grid.setGeometry2D(domain._dx, domain._dy, nx, ny, 0.0, 0.0, QX_UNDEF_REAL);
      grid.setLocation(domain._locationX, domain._locationY, 0.0);
      grid.setRotation(domain._rotation);
    }
  }
  const wxFileName chosen(path);
  if (grid.readGrid(ondal::toNarrow(path))) {
    _fileLabel->SetLabel(chosen.GetFullName());
    _surfaceFile = chosen;
  } else {
    wxMessageBox(chosen.GetFullName() + " is not a valid or compatible Surface file", "Warning!",
                 wxOK | wxICON_EXCLAMATION);
    // A refused file also drops the one accepted before, so the page does not fall back on the
    // earlier surface. Cancelling the dialog leaves that one in place.
    _surfaceFile.Clear();
    _fileLabel->SetLabel("None");
  }
}
