/*
 * Builds the application's main window and turns its menu, button and notebook events into calls
 * on the simulator, the project and the graphic windows. The constructor makes the menus, then the
 * parameter notebook, then the button and status panels, and the handlers work on the pointers
 * these steps leave in the members. Long computations report through the simulator's tracer:
 * startProgress registers onTracerProgress, which finds the frame through the application and
 * forwards each value to updateProgress, and stopProgress unregisters it. The network is fetched
 * anew through getNetwork for each command and may be null, so handlers test it before use.
 */
#include "gui/frame/MainFrame.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/frame/AboutDialog.h"
#include "gui/frame/HowToCiteDialog.h"
#include "gui/frame/ImagePanel.h"
#include "gui/frame/MessageWindow.h"
#include "gui/pages/ZCutInput.h"
#include "gui/project/NarrowText.h"
#include "gui/project/Paths.h"
#include "gui/project/Project.h"
#include "gui/project/WindowBatch.h"
#include "gui/project/ZCutParams.h"
#include "gui/wells/WellStatDialog.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/ImportGridFileDialog.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/network/Network.h"
#include "kernel/simulator/Simulator.h"
#include "kernel/wells/WellStat.h"

// A menu item and its button have different ids but lead to the same handler, so a new command
// with both needs two entries here. Some handlers serve several commands: the three launch ids and
// their three buttons all reach onLaunchCommand, and both save items reach onSaveProject, so only
// the event's id tells which one was chosen. An item appended in buildMenus with no entry here
// would do nothing in this frame.
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
  EVT_MENU(ID_HOW_TO_CITE, MainFrame::onHowToCite)
  EVT_MENU(ID_ABOUT, MainFrame::onAbout)
  EVT_MENU(ID_EXPORT_WELL, MainFrame::onExportWell)
  EVT_MENU(ID_EXPORT_TOPOGRAPHY, MainFrame::onExportTopography)
  EVT_MENU(ID_EXPORT_ERODIBILITY_MAP, MainFrame::onExportErodibilityMap)
  EVT_MENU(ID_EXPORT_CENTERLINE, MainFrame::onExportCenterline)
  EVT_MENU(ID_EXPORT_DISCRETE_CENTERLINE, MainFrame::onExportDiscreteCenterline)
  EVT_MENU(ID_EXPORT_AGE_HORIZON, MainFrame::onExportAgeHorizon)
  EVT_MENU(ID_EXPORT_SIMULATION_BLOCK, MainFrame::onExportSimulationBlock)
  EVT_MENU(ID_EXPORT_EMAP_FROM_CENTERLINE, MainFrame::onExportEmapFromCenterline)
  EVT_MENU(ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY, MainFrame::onExportExtrapolatedTopography)
  EVT_MENU(ID_MESSAGES_WINDOW, MainFrame::onMessagesWindow)
  EVT_MENU(ID_CONDITIONING_STATISTICS, MainFrame::onConditioningStatistics)
  EVT_MENU(ID_NEW_GRAPHIC_WINDOW, MainFrame::onNewGraphicWindow)
  EVT_MENU(ID_SIMULATION_VPC, MainFrame::onSimulationVpc)
  EVT_MENU(ID_SIMULATION_PROPORTION_MATRIX, MainFrame::onSimulationProportionMatrix)
  EVT_MENU(ID_SIMULATION_FACIES_HISTOGRAM, MainFrame::onSimulationFaciesHistogram)
  EVT_MENU(ID_SIMULATION_SAND_HISTOGRAM, MainFrame::onSimulationSandHistogram)
  EVT_MENU(ID_WELLS_VPC, MainFrame::onWellsVpc)
  EVT_MENU(ID_WELLS_FACIES_HISTOGRAM, MainFrame::onWellsFaciesHistogram)
  EVT_MENU(ID_WELLS_SAND_HISTOGRAM, MainFrame::onWellsSandHistogram)
  EVT_MENU(ID_CHANGE_COLORS, MainFrame::onChangeColors)
  EVT_MENU(ID_RESTORE_COLORS, MainFrame::onRestoreColors)
  EVT_MENU(ID_LOAD_FACIES_COLORS, MainFrame::onLoadFaciesColors)
  EVT_MENU(ID_SAVE_FACIES_COLORS, MainFrame::onSaveFaciesColors)
  EVT_MENU(ID_USERS_GUIDE, MainFrame::onUsersGuide)
  EVT_MENU(ID_LICENSE, MainFrame::onLicenseAgreement)
  EVT_NOTEBOOK_PAGE_CHANGED(ID_NOTEBOOK, MainFrame::onPageChanged)
  EVT_CHOICE(ID_SYSTEM_TYPE, MainFrame::onSystemType)
  EVT_BUTTON(ID_RESTORE_DEFAULTS, MainFrame::onRestoreDefaults)
  EVT_MENU(ID_NEW_PROJECT, MainFrame::onNewProject)
  EVT_MENU(ID_OPEN_PROJECT, MainFrame::onOpenProject)
  EVT_MENU_RANGE(ID_RECENT_PROJECT_FIRST, ID_RECENT_PROJECT_LAST, MainFrame::onOpenRecentProject)
  EVT_MENU(ID_SAVE_PROJECT_AS, MainFrame::onSaveProject)
  EVT_MENU(ID_SAVE_PROJECT, MainFrame::onSaveProject)
  EVT_MENU(ID_NAVIGATE_BACKWARD, MainFrame::onNavigateBackward)
  EVT_MENU(ID_NAVIGATE_FORWARD, MainFrame::onNavigateForward)
  EVT_MENU(wxID_EXIT, MainFrame::onExit)
  EVT_BUTTON(ID_EXIT_BUTTON, MainFrame::onExit)
  EVT_CLOSE(MainFrame::onClose)
  EVT_MENU(ID_LAUNCH_JOURNAL_FILE, MainFrame::onLaunchJournalFile)
  EVT_MENU(ID_LAUNCH_BATCH_FILE, MainFrame::onLaunchBatchFile)
  EVT_MENU(ID_LAUNCH, MainFrame::onLaunchCommand)
  EVT_MENU(ID_LAUNCH_UNTIL, MainFrame::onLaunchCommand)
  EVT_MENU(ID_REFRESH_LOOP, MainFrame::onLaunchCommand)
  EVT_MENU(ID_PAUSE, MainFrame::onPause)
  EVT_MENU(ID_ITER_SEQUENCE, MainFrame::onIterationSequence)
  EVT_MENU(ID_SKIP_SEQUENCE, MainFrame::onSkipSequence)
  EVT_MENU(ID_JOURNAL_EXIT, MainFrame::onJournalExit)
  EVT_MENU(ID_BATCH, MainFrame::onBatch)
  EVT_MENU(ID_RESET, MainFrame::onReset)
  EVT_MENU(ID_REFRESHMENT_PERIOD, MainFrame::onRefreshmentPeriod)
  EVT_BUTTON(ID_LAUNCH_BUTTON, MainFrame::onLaunchCommand)
  EVT_BUTTON(ID_LAUNCH_UNTIL_BUTTON, MainFrame::onLaunchCommand)
  EVT_BUTTON(ID_REFRESH_LOOP_BUTTON, MainFrame::onLaunchCommand)
  EVT_BUTTON(ID_PAUSE_BUTTON, MainFrame::onPause)
  EVT_BUTTON(ID_ITER_SEQUENCE_BUTTON, MainFrame::onIterationSequence)
  EVT_BUTTON(ID_SKIP_SEQUENCE_BUTTON, MainFrame::onSkipSequence)
  EVT_BUTTON(ID_JOURNAL_EXIT_BUTTON, MainFrame::onJournalExit)
  EVT_BUTTON(ID_BATCH_BUTTON, MainFrame::onBatch)
  EVT_BUTTON(ID_RESET_BUTTON, MainFrame::onReset)
wxEND_EVENT_TABLE()

MainFrame::MainFrame(iSimulator* simulator, const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              "frame"),
      _simulator(simulator) {
  // The accessors of this class dereference the pointer without a test, and buildMenus already
  // asks it for the tracer, so a null simulator has to be caught before anything is built.
  QX_CHECK_MSG(simulator != nullptr, "simu != NULL");
  // The project's imports ask a grid's missing geometry through this program's dialog.
  ondal::setGridGeometryAsker(&askImportGridGeometry);
  // The menus come first because buildMenus also creates the frame sizer, to which buildPanels
  // adds its panels before installing it on the frame. Calling buildPanels earlier would
  // dereference a sizer that does not exist yet.
  buildMenus();
  buildParameterNotebook();
  buildPanels();
  restoreDefaultParameters(true);
  openDefaultProject();
  // Construction ends with the frame hidden, so showing it is a separate step.
  Hide();
}

// The simulator was handed in as a plain pointer and is not deleted here, so it stays its owner's
// to free. The menus are not deleted here either: the frame owns the menu bar, which owns them.
MainFrame::~MainFrame() {
  delete _fileHistory;
  _fileHistory = nullptr;
  // Messages sent while the window goes must not reach a message window that is gone.
  MessageWindow* window = _messageWindow;
  _messageWindow = nullptr;
  delete window;
  delete _progressDialog;
  _progressDialog = nullptr;
  // The batch is released before the project, so that its destructor still runs while the project
  // exists.
  _windowBatch.reset();
  _project.reset();
}

// The menu bar takes ownership of each menu appended to it, so the menu members are plain
// references for later use and must not be deleted. Besides the menus, this step creates the
// message window, the frame sizer and the recent-file history, which other methods expect to find
// ready.
void MainFrame::buildMenus() {
  auto* menuBar = new wxMenuBar;

  _fileMenu = new wxMenu;
  // The text after the tab is parsed by wxWidgets as the item's keyboard shortcut, so changing it
  // changes the key and not only the label.
  _fileMenu->Append(ID_NEW_PROJECT, "New Project...\tCtrl-n");
  _fileMenu->Append(ID_OPEN_PROJECT, "Open Project...\tCtrl-o");
  auto* recentMenu = new wxMenu;
  _fileMenu->AppendSubMenu(recentMenu, "Open Recent Project");
  _fileMenu->Append(ID_SAVE_PROJECT_AS, "Save Project As...\tCtrl-a");
  _fileMenu->Append(ID_SAVE_PROJECT, "&Save Project\tCtrl-s");
  _fileMenu->Append(ID_NAVIGATE_BACKWARD, "Project Navigate &Backward\tCtrl-b");
  _fileMenu->Append(ID_NAVIGATE_FORWARD, "Project Navigate &Forward\tCtrl-f");
  _fileMenu->AppendSeparator();
  _fileMenu->Append(ID_LAUNCH_JOURNAL_FILE, "Launch journal file");
  _fileMenu->Append(ID_BATCH, "Batch");
  _fileMenu->Append(ID_ITER_SEQUENCE, "Iteration Sequence");
  _fileMenu->Append(ID_SKIP_SEQUENCE, "Skip Sequence");
  _fileMenu->Append(ID_JOURNAL_EXIT, "Journal Exit");
  _fileMenu->AppendSeparator();
  _fileMenu->Append(ID_LAUNCH_BATCH_FILE, "Launch batch file");
  _fileMenu->AppendSeparator();
  _fileMenu->Append(ID_NEW_GRAPHIC_WINDOW, "&New graphic window\tCtrl-g");
  _fileMenu->Append(ID_LAUNCH, "&Launch\tCtrl-l");
  _fileMenu->Append(ID_LAUNCH_UNTIL, "&Launch Until\tCtrl-u");
  _fileMenu->Append(ID_REFRESH_LOOP, "&Refreshment Loop\tCtrl-1");
  _fileMenu->Append(ID_PAUSE, "&Pause\tCtrl-p");
  _fileMenu->Append(ID_RESET, "&Reset\tCtrl-r");
  // The check item is kept because its tick holds the wanted visibility of the message window:
  // onMessagesWindow reads it back from here.
  _messagesItem = _fileMenu->AppendCheckItem(ID_MESSAGES_WINDOW, "Messages Window");
  _fileMenu->AppendSeparator();
  _fileMenu->Append(wxID_EXIT, "Exit");
  menuBar->Append(_fileMenu, "&File");

  _exportMenu = new wxMenu;
  _exportMenu->Append(ID_EXPORT_WELL, "Export Well");
  _exportMenu->Append(ID_EXPORT_TOPOGRAPHY, "Export Topography");
  _exportMenu->Append(ID_EXPORT_ERODIBILITY_MAP, "Export Erodibility Map");
  _exportMenu->Append(ID_EXPORT_CENTERLINE, "Export Centerline");
  _exportMenu->Append(ID_EXPORT_DISCRETE_CENTERLINE, "Export Discrete Centerline");
  _exportMenu->Append(ID_EXPORT_SIMULATION_BLOCK, "Export 3D Simulation Block");
  _exportMenu->Append(ID_EXPORT_EMAP_FROM_CENTERLINE,
                      "Export Erodibility Map built from CenterLine");
  _exportMenu->Append(ID_EXPORT_AGE_HORIZON, "Export Age Horizon");
  // A tool for those who debug: offered in verbose mode only.
  if (getTracer()->isActive(QX_LEVEL_DEBUG)) {
    _exportMenu->AppendSeparator();
    _exportMenu->Append(ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY, "Export Extrapolated Topography");
  }
  menuBar->Append(_exportMenu, "&Export");

  _editMenu = new wxMenu;
  _editMenu->Append(ID_CHANGE_COLORS, "Change colors");
  _editMenu->Append(ID_RESTORE_COLORS, "Restore colors");
  _editMenu->Append(ID_LOAD_FACIES_COLORS, "Load facies colors");
  _editMenu->Append(ID_SAVE_FACIES_COLORS, "Save facies colors");
  _editMenu->AppendSeparator();
  _editMenu->Append(ID_REFRESHMENT_PERIOD, "Refreshment period");
  menuBar->Append(_editMenu, "&Edit");

  _computeMenu = new wxMenu;
  _computeMenu->Append(ID_SIMULATION_VPC, "Simulation Vertical Proportion Curve");
  _computeMenu->Append(ID_SIMULATION_PROPORTION_MATRIX, "Simulation Proportion Matrix");
  _computeMenu->Append(ID_SIMULATION_FACIES_HISTOGRAM, "Simulation Facies-Crossing Histogram");
  _computeMenu->Append(ID_SIMULATION_SAND_HISTOGRAM,
                       "Simulation Sand-Crossing Cumulative Histogram");
  _computeMenu->AppendSeparator();
  _computeMenu->Append(ID_WELLS_VPC, "Wells Vertical Proportion Curve");
  _computeMenu->Append(ID_WELLS_FACIES_HISTOGRAM, "Wells Facies-Crossing Histogram");
  _computeMenu->Append(ID_WELLS_SAND_HISTOGRAM, "Wells Sand-Crossing Cumulative Histogram");
  _computeMenu->Append(ID_CONDITIONING_STATISTICS, "Conditioning Statistics");
  menuBar->Append(_computeMenu, "&Compute");

  auto* helpMenu = new wxMenu;
  helpMenu->Append(ID_USERS_GUIDE, "Users Guide\tCtrl-h");
  helpMenu->Append(ID_LICENSE, "End User License Agreement");
  helpMenu->Append(ID_HOW_TO_CITE, "How to Cite?");
  helpMenu->Append(ID_ABOUT, "About Software");
  menuBar->Append(helpMenu, "&Help");

  SetMenuBar(menuBar);
  // The message window takes the check item as an argument, so it can be made only after the File
  // menu is filled.
  _messageWindow = new MessageWindow(this, "Messages Window", _messagesItem, false);
  Hide();
  _frameSizer = new wxBoxSizer(wxVERTICAL);
  // Five entries get consecutive ids from ID_RECENT_PROJECT_FIRST to ID_RECENT_PROJECT_FIRST + 4.
  // The menu range in the event table has to cover them all, so a longer history needs a higher
  // ID_RECENT_PROJECT_LAST too.
  _fileHistory = new wxFileHistory(5, ID_RECENT_PROJECT_FIRST);
  // The history only refers to the submenu, which belongs to the File menu. That is why the
  // destructor can delete the history without touching the menu.
  _fileHistory->UseMenu(recentMenu);
  _fileHistory->AddFilesToMenu(recentMenu);
  // Copies the facies colours into the colour data's custom slots, so that they are there before
  // any colour command runs.
  setCustomColours();
  refreshRecentMenu();
}

// The panel owns the button and the returned pointer serves only to enable, disable or relabel it
// later. The width of 138 is a minimum and -1 leaves the height to the platform. Proportion 1
// shares any extra width equally, so a row of five buttons needs at least 5 x 138 = 690 pixels.
wxButton* MainFrame::addButton(wxWindow* panel, wxBoxSizer* sizer, int id, const wxString& label,
                               bool enabled) {
  auto* button = new wxButton(panel, id, label, wxDefaultPosition, wxSize(138, -1));
  button->Enable(enabled);
  sizer->Add(button, 1, wxALIGN_CENTER);
  return button;
}

// The width is the label's initial and minimum size, which keeps the columns in place while a
// label is still empty. A proportion of 0 holds the label at that width, and 1 lets it take the
// rest of its row.
wxStaticText* MainFrame::addStatusText(wxWindow* panel, wxBoxSizer* row, int width,
                                       const wxString& text, int proportion) {
  auto* label = new wxStaticText(panel, wxID_ANY, text, wxDefaultPosition, wxSize(width, -1));
  row->Add(label, proportion, wxALIGN_CENTER);
  return label;
}

// Stacks three panels under what the frame sizer already holds: the run buttons, the journal
// buttons and the status rows. Each panel is opened by newPanel, filled, then closed by
// finishPanel, which must come last because it measures the panel from the children its sizer has
// by then.
void MainFrame::buildPanels() {
  // Returns the sizer along with the panel so that one structured binding names both. The sizer is
  // attached to the panel only in finishPanel, and until then nothing owns it.
  const auto newPanel = [this](wxBoxSizer* sizer) {
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    return std::make_pair(panel, sizer);
  };
  const auto finishPanel = [this](wxPanel* panel, wxBoxSizer* sizer) {
    panel->SetSizer(sizer);
    sizer->Fit(panel);
    sizer->SetSizeHints(panel);
    // Proportion 0 with wxEXPAND gives the panel the frame's full width but only its own height,
    // so extra height is not given to the button and status panels.
    _frameSizer->Add(panel, 0, wxEXPAND);
  };

  auto [runPanel, runSizer] = newPanel(new wxBoxSizer(wxHORIZONTAL));
  _launchButton = addButton(runPanel, runSizer, ID_LAUNCH_BUTTON, "Launch", true);
  _launchUntilButton =
      addButton(runPanel, runSizer, ID_LAUNCH_UNTIL_BUTTON, "Launch Until...", true);
  _refreshLoopButton = addButton(runPanel, runSizer, ID_REFRESH_LOOP_BUTTON, "Refresh. Loop", true);
  // Pause and Reset start disabled, like the four journal buttons below, while the launch buttons
  // and Exit can be used at once.
  _pauseButton = addButton(runPanel, runSizer, ID_PAUSE_BUTTON, "Pause", false);
  _resetButton = addButton(runPanel, runSizer, ID_RESET_BUTTON, "Reset", false);
  finishPanel(runPanel, runSizer);

  auto [journalPanel, journalSizer] = newPanel(new wxBoxSizer(wxHORIZONTAL));
  _batchButton = addButton(journalPanel, journalSizer, ID_BATCH_BUTTON, "Batch", false);
  _iterSequenceButton =
      addButton(journalPanel, journalSizer, ID_ITER_SEQUENCE_BUTTON, "Iter. Sequence", false);
  _skipSequenceButton =
      addButton(journalPanel, journalSizer, ID_SKIP_SEQUENCE_BUTTON, "Skip Sequence", false);
  _journalExitButton =
      addButton(journalPanel, journalSizer, ID_JOURNAL_EXIT_BUTTON, "Jnl Exit", false);
  _exitButton = addButton(journalPanel, journalSizer, ID_EXIT_BUTTON, "Exit", true);
  finishPanel(journalPanel, journalSizer);

  auto [statusPanel, statusSizer] = newPanel(new wxBoxSizer(wxHORIZONTAL));
  auto* rows = new wxBoxSizer(wxVERTICAL);
  auto* row1 = new wxBoxSizer(wxHORIZONTAL);
  auto* row2 = new wxBoxSizer(wxHORIZONTAL);
  auto* row3 = new wxBoxSizer(wxHORIZONTAL);
  // The first two rows add up to the same width, 250 + 120 + 150 = 520 and 160 + 3 x 120 = 520, so
  // they need equal room. The forecast label, alone on the third row, starts at 200 and is the one
  // that stretches.
  _stateText = addStatusText(statusPanel, row1, 250, "Loading...", 0);
  _iterationText = addStatusText(statusPanel, row1, 120, wxEmptyString, 0);
  _sequenceText = addStatusText(statusPanel, row1, 150, wxEmptyString, 0);
  _wavelengthText = addStatusText(statusPanel, row2, 160, wxEmptyString, 0);
  _sinuosityText = addStatusText(statusPanel, row2, 120, wxEmptyString, 0);
  _cutoffsText = addStatusText(statusPanel, row2, 120, wxEmptyString, 0);
  _levelText = addStatusText(statusPanel, row2, 120, wxEmptyString, 0);
  _forecastText = addStatusText(statusPanel, row3, 200, wxEmptyString, 1);
  rows->Add(row1, 1, wxEXPAND);
  rows->Add(row2, 1, wxEXPAND);
  rows->Add(row3, 1, wxEXPAND);
  statusSizer->Add(rows, 1, wxEXPAND);
  // The image has proportion 0 and a fixed minimum size, so the status rows, added with proportion
  // 1, take all the extra width when the frame grows.
  statusSizer->Add(
      new ImagePanel(statusPanel, ondal::besideExecutable("/../doc/logo_veldor_kvt_th.png"),
                     wxBITMAP_TYPE_PNG),
      0, wxALIGN_CENTER | wxFIXED_MINSIZE);
  finishPanel(statusPanel, statusSizer);

  // From here the frame owns the sizer. The size hints come after every panel was added, since
  // they fit the frame to its present content and make that the smallest size the user can give
  // it.
  SetSizer(_frameSizer);
  _frameSizer->SetSizeHints(this);
}

iParameters* MainFrame::getParameters() const {
  return _simulator->getParameters();
}

iTracer* MainFrame::getTracer() const {
  return _simulator->getTracer();
}

MeanderCalculator* MainFrame::getMeanderCalculator() const {
  return _simulator->getMeanderCalculator();
}

// The window opens even when there is no network. When there is one, it is handed to the window
// set again before the refresh, so that the new window has something to draw.
void MainFrame::onNewGraphicWindow(wxCommandEvent&) {
  _gws.newWindow();
  if (Network* network = getNetwork()) {
    _gws.setNetwork(network);
    _gws.refresh(true);
  }
}

// Leaves the argument untouched when the page does not exist, so the caller must pass parameters
// that already hold usable values.
void MainFrame::getZCutParams(ZCutParams& params) {
  if (_zcutPage != nullptr) _zcutPage->getParams(params);
}

// The network is reached through the concrete Simulator and not through the interface. Null is a
// normal answer, given for another implementation of the interface or when the simulator itself
// returns null, and callers have to test it.
Network* MainFrame::getNetwork() const {
  const auto* simulator = dynamic_cast<const Simulator*>(_simulator);
  return simulator != nullptr ? simulator->getNetwork() : nullptr;
}

// Prepares an operation without showing anything: the dialog appears when the computation
// announces its range to updateProgress. A dialog left by an earlier operation is dropped. With an
// empty message the title is reused, so "Computing VPC on wells" shows "Computing VPC on
// wells...".
void MainFrame::startProgress(const wxString& title, const wxString& message) {
  getTracer()->setProgressCallback(onTracerProgress);
  _progressTitle = title;
  _progressMessage = message.empty() ? title + "..." : message;
  delete _progressDialog;
  _progressDialog = nullptr;
  _progressRange = 100;
}

// A negative value opens a new dialog and gives its range, while zero or a positive value is a
// step added to the running count. For instance -50 opens a range of 50, two steps of 20 then show
// 20 and 40, and a further 10 reaches 50 and is not drawn. The answer is false when there is no
// dialog to advance or the dialog reports a cancel.
bool MainFrame::updateProgress(int value) {
  if (value < 0) {
    // A computation may announce a range more than once, for successive phases: each announcement
    // replaces the dialog and restarts the count from zero.
    delete _progressDialog;
    _progressDialog = nullptr;
    _progressRange = -value;
    _progressCount = 0;
    _progressDialog = new wxProgressDialog(_progressTitle, _progressMessage, _progressRange, this,
                                           wxPD_AUTO_HIDE);
    return true;
  }
  // Without a dialog a step is refused. After a cancel has removed the dialog, the answer
  // therefore stays false until a new range is announced.
  if (_progressDialog == nullptr) return false;
  _progressCount += value;
  // The last step would hide the dialog: the operation ends it with stopProgress.
  if (_progressCount >= _progressRange) return true;
  // Update answers false once the dialog was cancelled. The empty string keeps the message already
  // shown.
  if (!_progressDialog->Update(_progressCount, wxEmptyString)) {
    delete _progressDialog;
    _progressDialog = nullptr;
    return false;
  }
  return true;
}

// The callback is removed first, so that no later step from the tracer can reach the frame for a
// finished operation. Deleting a null dialog has no effect, so this can also follow an operation
// that never announced a range.
void MainFrame::stopProgress() {
  getTracer()->setProgressCallback(nullptr);
  _progressTitle.clear();
  _progressMessage.clear();
  delete _progressDialog;
  _progressDialog = nullptr;
}

// The dialog lives on the heap, so it has to be released with Destroy after the modal loop;
// closing it only hides it.
void MainFrame::onAbout(wxCommandEvent&) {
  auto* dialog = new AboutDialog(this);
  dialog->ShowModal();
  dialog->Destroy();
}

void MainFrame::onHowToCite(wxCommandEvent&) {
  auto* dialog = new HowToCiteDialog(this);
  dialog->ShowModal();
  dialog->Destroy();
}

// wxWidgets switches the tick before it sends the event, so IsChecked already gives the state the
// user asked for. The window may be null because the destructor clears the pointer before deleting
// it.
void MainFrame::onMessagesWindow(wxCommandEvent& event) {
  if (event.GetId() != ID_MESSAGES_WINDOW || _messageWindow == nullptr) return;
  _messageWindow->Show(_messagesItem->IsChecked());
}

// A free function because the tracer is given a plain callback with no object attached. When there
// is no main frame the answer is true, the same as for an accepted step, so the missing window
// does not read as a cancel.
bool onTracerProgress(int value) {
  if (MainFrame* frame = ondal::mainFrame()) return frame->updateProgress(value);
  return true;
}

namespace ondal {

// Null before the application object exists and whenever the top window is not a MainFrame, so the
// result must be tested at each call.
MainFrame* mainFrame() {
  return wxTheApp != nullptr ? dynamic_cast<MainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}

}  // namespace ondal

// Each condition is checked in turn with its own warning, and the computation starts only when a
// project is open, the simulation is ready and past iteration 0, and there is at least one well.
void MainFrame::onConditioningStatistics(wxCommandEvent&) {
  if (_project == nullptr) return;
  if (!_simulator->isReady(true)) {
    ondal::warningBox("Statistics can't be computed because the simulation is not ready", this);
    return;
  }
  if (_simulator->getIteration() == 0) {
    ondal::warningBox("Statistics can't be computed because the simulation is not started", this);
    return;
  }
  if (_project->getNbWells() <= 0) {
    ondal::warningBox("Statistics can't be computed because there is no well", this);
    return;
  }
  Network* network = getNetwork();
  Domain* block = network != nullptr ? network->getDomain() : nullptr;
  WellStat total;
  std::vector<WellStat> wells;
  // A missing block and a failed computation end in the same warning. The null test must stay on
  // the left, as it guards the call. On success both total and wells are filled, and the dialog
  // and the file below use these same figures without computing again.
  if (block == nullptr || !block->computeConditioningStatistics(total, wells)) {
    ondal::warningBox("Error when computing statistics on conditioning", this);
    return;
  }
  stopProgress();
  WellStatDialog dialog(total, wells, this);
  // OK in the statistics dialog is the request to save, and any other answer ends the command with
  // nothing written.
  if (dialog.ShowModal() != wxID_OK) return;
  wxFileDialog files(this, "Save statistics in file", wxString(), wxString(), "*",
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  if (files.ShowModal() != wxID_OK) return;
  if (!block->writeConditioningStatistics(ondal::toNarrow(files.GetPath()), total, wells))
    ondal::warningBox("Error when saving statistics on conditioning", this);
}
