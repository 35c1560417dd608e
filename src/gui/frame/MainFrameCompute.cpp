// The main window's Compute commands that open proportion windows.
#include <wx/msgdlg.h>

#include "gui/frame/MainFrame.h"
#include "gui/project/Project.h"
#include "gui/project/WellsParams.h"
#include "gui/proportions/HistogramCanvas.h"
#include "gui/proportions/VPCCanvas.h"
#include "gui/widgets/DialogLayout.h"
#include "kernel/foundations/Constants.h"

namespace {

const char* const kNoWellForCurves =
    "Vertical Proportion Curves can't be computed because there is no well";
const char* const kNoWellForHistograms = "Histograms can't be computed because there is no well";

// Reads the pages into the project; false, after the warning, when it has no well.
bool collectWithWells(MainFrame& frame, Project& project, const char* noWell) {
  // The pages are read before the wells are counted, so that wells just entered there are taken
  // into account.
  frame.collectParameters();
  if (project.getNbWells() > 0) return true;
  ondal::warningBox(noWell, &frame);
  return false;
}

// The attribute colours: the user classes' for the wells, else the facies colours.
FaciesColorMap attributeColours(Project& project, const FaciesColorMap& facies, int source) {
  // The source is 1 for the wells and 0 for the simulation. The user classes come from the
  // project's parameters, so the pages must have been collected before this is called.
  if (source != 1) return facies;
  WellsParams wells;
  project.getParams(wells);
  return wells.user_classes.toColorMap();
}

// Shows a window its first dialog computed; a window without cores goes at once.
void showComputed(ProportionCanvas* window, const wxString& failure, wxWindow* parent) {
  if (!window->hasCores()) {
    // A wxWidgets window is released with Destroy rather than delete, because events may still be
    // pending for it.
    window->Destroy();
    wxMessageBox(failure, "Error!", wxOK | wxICON_ERROR, parent);
    return;
  }
  if (window->changeParameters(true)) window->Show();
}

}  // namespace

// The pages are collected first so that the curves use what they show now. No well is required,
// since source 0 draws on the simulation.
void MainFrame::onSimulationVpc(wxCommandEvent&) {
  if (_project == nullptr) return;
  collectParameters();
  showProportionCurves(0, false);
}

void MainFrame::onSimulationProportionMatrix(wxCommandEvent&) {
  if (_project == nullptr) return;
  collectParameters();
  showProportionCurves(0, true);
}

void MainFrame::onSimulationFaciesHistogram(wxCommandEvent&) {
  if (_project == nullptr) return;
  collectParameters();
  showHistogram(0, false);
}

void MainFrame::onSimulationSandHistogram(wxCommandEvent&) {
  if (_project == nullptr) return;
  collectParameters();
  showHistogram(0, true);
}

// The project test must come first: the right side dereferences the project and may already show
// the warning about missing wells.
void MainFrame::onWellsVpc(wxCommandEvent&) {
  if (_project != nullptr && collectWithWells(*this, *_project, kNoWellForCurves))
    showProportionCurves(1, false);
}

void MainFrame::onWellsFaciesHistogram(wxCommandEvent&) {
  if (_project != nullptr && collectWithWells(*this, *_project, kNoWellForHistograms))
    showHistogram(1, false);
}

void MainFrame::onWellsSandHistogram(wxCommandEvent&) {
  if (_project != nullptr && collectWithWells(*this, *_project, kNoWellForHistograms))
    showHistogram(1, true);
}

// Builds the window under a progress scope, then passes it to showComputed. The inner block ends
// the progress before that call, which may open a message box or a dialog.
void MainFrame::showHistogram(int source, bool cumulative) {
  if (_project == nullptr) return;
  const FaciesColorMap facies = _colorMap;
  // For the simulation this is just a second copy of the facies colours; for the wells it holds
  // the user classes' colours instead.
  const FaciesColorMap attributes = attributeColours(*_project, _colorMap, source);
  HistogramCanvas* window = nullptr;
  {
    ondal::ProgressScope progress(
        *this,
        source == 1 ? "Computing Histogram on wells" : "Computing Histogram on the simulation",
        wxEmptyString);
    window =
        new HistogramCanvas(_project.get(), cumulative ? 1000 : 10, facies, attributes, source,
                            this, cumulative, QX_UNDEF_REAL, QX_UNDEF_REAL, cumulative ? 0 : 2);
  }
  showComputed(window, "Histogram can't be computed!", this);
}

// Works like showHistogram for both the curves and the matrix, which differ only in the flag given
// to the canvas.
void MainFrame::showProportionCurves(int source, bool matrix) {
  if (_project == nullptr) return;
  const FaciesColorMap facies = _colorMap;
  const FaciesColorMap attributes = attributeColours(*_project, _colorMap, source);
  VPCCanvas* window = nullptr;
  {
    ondal::ProgressScope progress(
        *this, source == 1 ? "Computing VPC on wells" : "Computing VPC on the simulation",
        wxEmptyString);
    // The frame becomes the window's parent, so a window still open is destroyed along with it.
    window = new VPCCanvas(_project.get(), 100, facies, attributes, matrix, source, this);
  }
  showComputed(window, "Vertical Proportion Curves can't be computed!", this);
}
