// The Export menu: each command checks that the simulator can answer, asks its options
// (shown again after a refused value), then the file, and hands both to one writer of the
// kernel, which keeps an existing file whole unless the new one was written entirely.
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "gui/frame/ExportAgeHorizonInputDialog.h"
#include "gui/frame/ExportEmapFromCenterlineInputDialog.h"
#include "gui/frame/ExportEmapInputDialog.h"
#include "gui/frame/ExportExtraTopoInputDialog.h"
#include "gui/frame/ExportSimuInputDialog.h"
#include "gui/frame/ExportTopoInputDialog.h"
#include "gui/frame/MainFrame.h"
#include "gui/project/NarrowText.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/InterfaceCanvas.h"
#include "gui/widgets/DialogLayout.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/cores/Core.h"
#include "kernel/foundations/Constants.h"
#include "kernel/grids/GridAxisOrder.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/network/Network.h"

namespace {

// Each margin widens every side of the extrapolated grid by the block's own margins: a
// thousand is already far beyond any use, and a few more would make a grid of billions.
constexpr int kMaxMargins = 1000;

// Used mostly for a value the user can correct in the dialog, while warningBox tells that the
// command cannot go on or has failed.
void alertBox(const wxString& text) {
  wxMessageBox(text, "Alert", wxOK | wxICON_EXCLAMATION);
}

void warningBox(const wxString& text) {
  ondal::warningBox(text, nullptr);
}

bool isValidOrder(const wxString& order) {
  return isValidOrderString(ondal::toNarrow(order));
}

// The file chosen in the command's save dialog, which proposes a name; empty after Cancel.
wxString chooseSaveFile(wxWindow* parent, const wxString& title, const wxString& proposed) {
  // The user is asked before an existing file is chosen, so the writers need no question of their
  // own. wxFD_CHANGE_DIR moves the process's current directory to the chosen folder, which changes
  // where relative paths start from afterwards.
  wxFileDialog files(parent, title, wxString(), proposed, "*",
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  return files.ShowModal() == wxID_OK ? files.GetPath() : wxString();
}

// A grid file's name with the extension of the format chosen in the export dialog.
wxString gridFileName(const wxString& stem, int format) {
  // Every format other than GSLIB gets .tgx, so "erodibility" becomes "erodibility.gslib" or
  // "erodibility.tgx". This is only the proposed name: what is written follows the format, even if
  // the user types another extension.
  return stem + (format == QX_GRID_GSLIB ? ".gslib" : ".tgx");
}

// The save dialog, then the writer on the chosen path; its failure box when it answers false.
template <typename Write>
void saveTo(wxWindow* parent, const wxString& title, const wxString& proposed,
            const wxString& failure, Write write) {
  const wxString path = chooseSaveFile(parent, title, proposed);
  // An empty path means Cancel, which ends the command without a message.
  if (path.empty()) return;
  // The writer runs here, before saveTo returns, and is not kept. This is why the callers' lambdas
  // can capture their local dialog by reference.
  if (!write(ondal::toNarrow(path))) warningBox(failure);
}

// The iteration the dialogs propose.
unsigned int currentIteration(const iSimulator& simulator) {
  // A negative iteration is brought to 0 before the cast, as -1 would otherwise turn into a huge
  // unsigned number.
  return static_cast<unsigned int>(std::max(0, simulator.getIteration()));
}

}  // namespace

void MainFrame::onExportAgeHorizon(wxCommandEvent&) {
  if (!_simulator->isReady(true)) {
    warningBox("Cannot export age horizon");
    return;
  }
  ExportAgeHorizonInputDialog dialog(currentIteration(*_simulator), this);
  unsigned int age = 0;
  // Zero serves both as the starting value and as the refused one, so the dialog is shown until
  // the age is at least 1. Cancel is the other way out, with nothing written.
  while (age == 0) {
    if (dialog.ShowModal() != wxID_OK) return;
    age = dialog.getAge();
    if (age == 0) alertBox("Age value cannot be negative or null!");
  }
  // The age is part of the proposed name, so horizons of different ages get different files: age
  // 12 proposes "age_horizon_12.tgx".
  saveTo(this, "Save Age Horizon File", wxString::Format("age_horizon_%u.tgx", age),
         "Cannot export age horizon", [this, age](const std::string& path) {
           return _simulator->saveAgeHorizon(path, static_cast<int>(age));
         });
}

// There are no options to ask, so a ready simulator leads straight to the save dialog.
void MainFrame::onExportCenterline(wxCommandEvent&) {
  if (!_simulator->isReady(true)) {
    warningBox("Cannot export centerline");
    return;
  }
  saveTo(this, "Save Centerline in Ascii File", "centerline.txt", "Cannot export centerline",
         [this](const std::string& path) { return _simulator->saveCenterline(path); });
}

void MainFrame::onExportDiscreteCenterline(wxCommandEvent&) {
  if (!_simulator->isReady(true)) {
    warningBox("Cannot export discrete centerline");
    return;
  }
  // The channel's highest point gets 1, its lowest 0.
  saveTo(this, "Save Discrete Centerline in Ascii File", "discrete_centerline.txt",
         "Cannot export discrete centerline",
         [this](const std::string& path) { return _simulator->saveCenterlineDisc(path, 1.0); });
}

void MainFrame::onExportErodibilityMap(wxCommandEvent&) {
  if (!_simulator->isReady(true)) {
    warningBox("Cannot export emap");
    return;
  }
  ExportEmapInputDialog dialog(this);
  // The loop ends on Cancel or on a valid order string. The same dialog object is used throughout,
  // and the writer later reads the format and the order from it.
  for (;;) {
    if (dialog.ShowModal() != wxID_OK) return;
    if (isValidOrder(dialog.getCellsOrder())) break;
    alertBox("Order string is not valid !!!");
  }
  saveTo(this, "Save Erodibility Map in a File", gridFileName("erodibility", dialog.getFormat()),
         "Cannot export emap", [this, &dialog](const std::string& path) {
           // The format given here is the one that chose the proposed extension, so the name and
           // the content agree unless the user renames the file.
           return _simulator->saveEMap(path, dialog.getFormat(),
                                       ondal::toNarrow(dialog.getCellsOrder()));
         });
}

void MainFrame::onExportEmapFromCenterline(wxCommandEvent&) {
  if (!_simulator->isReady(true)) {
    warningBox("Cannot export emap");
    return;
  }
  // The mean, the two extensions, the format and the order are read from the dialog only when the
  // writer runs, so the dialog has to outlive the saveTo call.
  ExportEmapFromCenterlineInputDialog dialog(this);
  if (dialog.ShowModal() != wxID_OK) return;
  saveTo(this, "Save Emap build from centerline",
         gridFileName("erodibility_centerline", dialog.getFormat()), "Cannot export emap",
         [this, &dialog](const std::string& path) {
           return _simulator->saveEMapFromCenterline(path, dialog.getMean(), dialog.getExtensionX(),
                                                     dialog.getExtensionY(), dialog.getFormat(),
                                                     ondal::toNarrow(dialog.getCellsOrder()));
         });
}

// The menu offers this command only when the tracer was at debug level as the menus were built.
void MainFrame::onExportExtrapolatedTopography(wxCommandEvent&) {
  if (!_simulator->isReady(true)) {
    warningBox("Cannot export extra topography");
    return;
  }
  ExportExtraTopoInputDialog dialog(this);
  for (;;) {
    if (dialog.ShowModal() != wxID_OK) return;
    const int margins = dialog.getNbMargins();
    // Both ends are accepted: 0 and 1000 pass, while -1 and 1001 bring the alert and the dialog
    // again.
    if (margins >= 0 && margins <= kMaxMargins) break;
    alertBox("Number of margins invalid value !!!");
  }
  saveTo(this, "Export Extrapolated Topography", "extrapolated_topography.tgx",
         "Cannot export extrapolated topography", [this, &dialog](const std::string& path) {
           return _simulator->saveExtrapolatedTopo(path, dialog.getNbMargins(),
                                                   !dialog.isModifiedTopography());
         });
}

void MainFrame::onExportTopography(wxCommandEvent&) {
  if (!_simulator->isReady(true)) {
    warningBox("Cannot export topography");
    return;
  }
  ExportTopoInputDialog dialog(currentIteration(*_simulator), this);
  unsigned int iteration = 0;
  for (bool confirmed = false; !confirmed;) {
    if (dialog.ShowModal() != wxID_OK) return;
    // Each round assumes the entries are good and lets a failed check withdraw that. Both checks
    // run, so a bad order string and a zero iteration give two alerts before the dialog returns.
    confirmed = true;
    if (!isValidOrder(dialog.getCellsOrder())) {
      alertBox("Order string is not valid!");
      confirmed = false;
    }
    // The largest int selects the present top.
    iteration = dialog.isAtIteration() ? dialog.getTopoIteration()
                                       : static_cast<unsigned int>(QX_UNDEF_INT);
    // Zero can come only from an iteration typed in the dialog, because the other choice gives the
    // largest int.
    if (iteration == 0) {
      alertBox("Iteration value cannot be negative or null!");
      confirmed = false;
    }
  }
  saveTo(this, "Save Topography File",
         gridFileName(wxString::Format("topography_%d", _simulator->getIteration()),
                      dialog.getFormat()),
         "Cannot export topography", [this, &dialog, iteration](const std::string& path) {
           return _simulator->saveTopo(path, dialog.getFormat(),
                                       ondal::toNarrow(dialog.getCellsOrder()),
                                       dialog.isWaterDepthIncluded(), iteration);
         });
}

void MainFrame::onExportSimulationBlock(wxCommandEvent&) {
  // The block belongs to the network and is only borrowed here. Either pointer may be null, and a
  // missing block is reported in the same way as a simulator that is not ready.
  Network* network = getNetwork();
  Domain* block = network != nullptr ? network->getDomain() : nullptr;
  if (!_simulator->isReady(true) || block == nullptr) {
    warningBox("Cannot export simulation");
    return;
  }
  if (_simulator->getIteration() == 0) {
    warningBox("Simulation block can't be saved because the simulation is not started");
    return;
  }
  // Indices run from 0, so the dialog receives nx - 1 and ny - 1 as the highest ones: a block of
  // 100 cells along X offers 0 to 99.
  const int nx = block->getNx();
  const int ny = block->getNy();
  ExportSimuInputDialog dialog(nx - 1, ny - 1, block->getMinAbsoluteBottom(),
                               block->getMaxTopography(), this);
  // Every check runs after each OK, so that all that is wrong is told at once.
  for (bool confirmed = false; !confirmed;) {
    if (dialog.ShowModal() != wxID_OK) return;
    confirmed = true;
    // Captures the flag by reference, so any one refusal keeps the loop going even when the later
    // checks pass.
    const auto refuse = [&confirmed](const wxString& text) {
      alertBox(text);
      confirmed = false;
    };
    const int xFrom = dialog.getXIndexFrom();
    const int xTo = dialog.getXIndexTo();
    const int yFrom = dialog.getYIndexFrom();
    const int yTo = dialog.getYIndexTo();
    if (xFrom < 0 || xFrom >= nx) refuse("Minimum X index invalid value !!!");
    // The upper index must be strictly above the lower one, so an export spans at least two
    // indices in each direction. With nx = 100, the pair 10 and 11 passes, 10 and 10 is refused,
    // and a minimum of 99 leaves no valid maximum.
    if (xTo < 0 || xTo >= nx || xTo <= xFrom) refuse("Maximum X index invalid value !!!");
    if (yFrom < 0 || yFrom >= ny) refuse("Minimum Y index invalid value !!!");
    if (yTo < 0 || yTo >= ny || yTo <= yFrom) refuse("Maximum Y index invalid value !!!");
    // An empty field would read as the undefined elevation, which the writer takes for the
    // block's whole extent: a range of 1e30 the user never asked for.
    const double zFrom = dialog.getElevationFrom();
    const double zTo = dialog.getElevationTo();
    // Emptiness is tested before the two elevations are compared, because an undefined value would
    // take part in the comparison as an ordinary huge number.
    if (isUndefined(zFrom) || isUndefined(zTo)) {
      refuse("Vertical elevation cannot be empty!");
    } else if (zFrom > zTo) {
      refuse("Maximum vertical elevation must be greater than minimum");
    }
    if (!isValidOrder(dialog.getCellsOrder())) refuse("Order string is not valid !!!");
    if (dialog.getVerticalStep() <= 0.0)
      refuse("Vertical discretization step cannot be negative or null!");
    if (!dialog.isFaciesDumped() && !dialog.isGrainSizeDumped() && !dialog.isAgeDumped())
      refuse("At least one variable should be selected!");
  }
  // This command does not go through saveTo, because its writer has to run inside a progress scope
  // that starts only after the file was chosen.
  const wxString path = chooseSaveFile(
      this, "Save 3D Block",
      gridFileName(wxString::Format("block_%d", _simulator->getIteration()), dialog.getFormat()));
  if (path.empty()) return;
  // Declared outside the inner block so that the progress has ended before a failure is reported.
  bool saved = false;
  {
    ondal::ProgressScope progress(*this, "Saving Simulation in file", wxEmptyString);
    // The options are read from the dialog again. They are the values that passed the checks, as
    // the dialog has not been shown since.
    saved = block->saveSimu(
        ondal::toNarrow(path), dialog.getFormat(), dialog.getVerticalStep(), dialog.getXIndexFrom(),
        dialog.getXIndexTo(), dialog.getYIndexFrom(), dialog.getYIndexTo(), dialog.isFaciesDumped(),
        dialog.isGrainSizeDumped(), dialog.isAgeDumped(), dialog.getElevationFrom(),
        dialog.getElevationTo(), ondal::toNarrow(dialog.getCellsOrder()),
        ondal::toNarrow(dialog.getNaValue()));
  }
  if (!saved) alertBox("Error when saving simulation");
}

void MainFrame::onExportWell(wxCommandEvent&) {
  // Only a network is required at this point. The file is asked next, and the window that gives
  // the column is looked up after that.
  if (getNetwork() == nullptr) {
    warningBox("Cannot export well");
    return;
  }
  const wxString path = chooseSaveFile(this, "Save Well", "well.onw");
  if (path.empty()) return;
  // The column under the main graphic window's sections; with every window closed there is
  // no column to take.
  const GraphicWindow* window = _gws.main_child();
  // The canvas is taken only if a main graphic window exists, so a closed window and a window
  // without a canvas lead to the same warning.
  const InterfaceCanvas* canvas = window != nullptr ? window->_canvas : nullptr;
  if (canvas == nullptr) {
    warningBox("Cannot export well");
    return;
  }
  // The section indices are raised by one for getCore, and the file's comment carries the raised
  // values: section 0 is requested and written as ix=1.
  const int ix = canvas->getXSection() + 1;
  const int iy = canvas->getYSection() + 1;
  Core core = _simulator->getCore(ix, iy, QX_UNDEF_REAL, QX_UNDEF_REAL);
  const std::string comment =
      "Vertical well extracted from Ondal simulation (ix=" + std::to_string(ix) +
      ",iy=" + std::to_string(iy) + ")";
  // The sample count is tested first, so an empty column is never written and leaves no file. Both
  // failures continue below, where the core's own error text, if there is one, goes to the tracer
  // before the user is told.
  if (core.getNbSamples() > 0 && core.writeWellFile(ondal::toNarrow(path), comment)) return;
  if (!core.getLastError().empty()) traceMessage(getTracer(), QX_LEVEL_ERROR, core.getLastError());
  alertBox("Error when saving well:" + path);
}
