#pragma once

#include <wx/colourdata.h>
#include <wx/frame.h>
#include <wx/longlong.h>
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/pages/PageOwner.h"
#include "gui/project/SimulatorOwner.h"
#include "gui/proportions/ProportionOwner.h"
#include "gui/views/GraphicWindowOwner.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "kernel/facies/FaciesColorMap.h"

class AggradationInput;
class AvulsionInput;
class DomainInput;
class EquilibriumProfileInput;
class ErodibilityInput;
class GrainsizeInput;
class MassBalanceInput;
class MeanderCalculator;
class MessageWindow;
class MiscInput;
class NetworkInput;
class NexusInput;
class Project;
class SedimentInput;
class SimuParamInput;
class SurfaceInput;
class WellsInput;
class WindowBatch;
class ZCutInput;
class wxBookCtrlEvent;
class wxCloseEvent;
class wxIdleEvent;
class wxChoice;
class wxNotebook;
class Network;
class iParameters;
class iSimulator;
class iTracer;
class wxBoxSizer;
class wxButton;
class wxFileHistory;
class wxMenu;
class wxMenuItem;
class wxProgressDialog;
class wxStaticText;

// Identifiers of the main window's menu items and buttons. Menus and buttons that do the
// same thing go to the same handler.
enum MainFrameId : int {
  ID_USERS_GUIDE = 0,
  ID_LICENSE = 1,
  ID_HOW_TO_CITE = 2,
  ID_ABOUT = 3,
  ID_REFRESHMENT_PERIOD = 5,
  ID_LAUNCH_BUTTON = 6,
  ID_LAUNCH = 7,
  ID_LAUNCH_UNTIL_BUTTON = 8,
  ID_LAUNCH_UNTIL = 9,
  ID_REFRESH_LOOP_BUTTON = 10,
  ID_REFRESH_LOOP = 11,
  ID_PAUSE_BUTTON = 12,
  ID_PAUSE = 13,
  ID_BATCH_BUTTON = 14,
  ID_BATCH = 15,
  ID_SYSTEM_TYPE = 16,
  ID_RESTORE_DEFAULTS = 17,
  ID_ITER_SEQUENCE_BUTTON = 18,
  ID_ITER_SEQUENCE = 19,
  ID_SKIP_SEQUENCE_BUTTON = 20,
  ID_SKIP_SEQUENCE = 21,
  ID_JOURNAL_EXIT_BUTTON = 22,
  ID_JOURNAL_EXIT = 23,
  ID_NEW_GRAPHIC_WINDOW = 24,
  ID_RESET_BUTTON = 25,
  ID_RESET = 26,
  ID_EXIT_BUTTON = 27,
  ID_NEW_PROJECT = 28,
  ID_OPEN_PROJECT = 29,
  ID_SAVE_PROJECT_AS = 31,
  ID_SAVE_PROJECT = 32,
  ID_NAVIGATE_BACKWARD = 33,
  ID_NAVIGATE_FORWARD = 34,
  ID_EXPORT_TOPOGRAPHY = 35,
  ID_EXPORT_ERODIBILITY_MAP = 36,
  ID_EXPORT_CENTERLINE = 37,
  ID_EXPORT_DISCRETE_CENTERLINE = 38,
  ID_EXPORT_AGE_HORIZON = 39,
  ID_EXPORT_EMAP_FROM_CENTERLINE = 40,
  ID_EXPORT_SIMULATION_BLOCK = 41,
  ID_CHANGE_COLORS = 42,
  ID_RESTORE_COLORS = 43,
  ID_LOAD_FACIES_COLORS = 44,
  ID_SAVE_FACIES_COLORS = 45,
  ID_SIMULATION_VPC = 46,
  ID_SIMULATION_PROPORTION_MATRIX = 47,
  ID_SIMULATION_FACIES_HISTOGRAM = 48,
  ID_SIMULATION_SAND_HISTOGRAM = 49,
  ID_EXPORT_WELL = 50,
  ID_WELLS_VPC = 51,
  ID_WELLS_FACIES_HISTOGRAM = 52,
  ID_WELLS_SAND_HISTOGRAM = 53,
  ID_CONDITIONING_STATISTICS = 54,
  ID_LAUNCH_JOURNAL_FILE = 55,
  ID_LAUNCH_BATCH_FILE = 56,
  ID_MESSAGES_WINDOW = 57,
  ID_NOTEBOOK = 59,
  ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY = 60,
  ID_RECENT_PROJECT_FIRST = 5051,
  ID_RECENT_PROJECT_LAST = 5055,
};

// The main window of the desktop program, on the process's simulator (not owned). The
// windows below it reach it only through the owner interfaces it implements: the project
// and the views its simulator, the proportion windows their project and progress report,
// the graphic windows the Z-cut page, the pages what PageOwner says.
class MainFrame : public wxFrame,
                  public SimulatorOwner,
                  public ProportionOwner,
                  public GraphicWindowOwner,
                  public PageOwner {
 public:
  // Builds the whole window, hidden; a null simulator throws the consistency-check text.
  MainFrame(iSimulator* simulator, const wxString& title);
  ~MainFrame() override;
  MainFrame(const MainFrame&) = delete;
  MainFrame& operator=(const MainFrame&) = delete;

  iParameters* getParameters() const;
  iTracer* getTracer() const override;
  MeanderCalculator* getMeanderCalculator() const override;
  // The network of the kernel's simulator; null for another iSimulator and before init.
  Network* getNetwork() const;
  iSimulator* getSimulator() const override { return _simulator; }
  // The project the window works on, owned; null only after a New Project that failed.
  Project* getProject() const override { return _project.get(); }
  // The window takes the project (null for none) in place of its own, which is deleted.
  void setProject(std::unique_ptr<Project> project);
  MessageWindow* getMessageWindow() const { return _messageWindow; }
  // The recent projects, in the "Open Recent Project" submenu.
  wxFileHistory* getFileHistory() const { return _fileHistory; }
  // The colour dialogs' shared data: the custom colours of one dialog are offered by the next.
  wxColourData& getColourData() override { return _colourData; }

  // Progress of a long operation through the tracer's progress callback: the dialog opens
  // when the operation reports its (negative) total.
  void startProgress(const wxString& title, const wxString& message) override;
  bool updateProgress(int value);
  void stopProgress() override;

  void onAbout(wxCommandEvent& event);
  void onHowToCite(wxCommandEvent& event);
  // The Export menu (MainFrameExport.cpp): options, then the file, then one writer of the
  // kernel; every refusal and failure in a message box.
  void onExportWell(wxCommandEvent& event);
  void onExportTopography(wxCommandEvent& event);
  void onExportErodibilityMap(wxCommandEvent& event);
  void onExportCenterline(wxCommandEvent& event);
  void onExportDiscreteCenterline(wxCommandEvent& event);
  void onExportSimulationBlock(wxCommandEvent& event);
  void onExportEmapFromCenterline(wxCommandEvent& event);
  void onExportAgeHorizon(wxCommandEvent& event);
  void onExportExtrapolatedTopography(wxCommandEvent& event);

  void onMessagesWindow(wxCommandEvent& event);
  // How the block matches the project's wells, shown and, after "Save", written to a file.
  void onConditioningStatistics(wxCommandEvent& event);
  void onNewGraphicWindow(wxCommandEvent& event);
  GraphicWindowRegistry& getGraphicWindows() { return _gws; }
  // The "Graphical ZCut" page's surface and offset, for the graphic windows.
  void getZCutParams(ZCutParams& params) override;

  // The Compute menu's proportion windows: vertical proportion curves, proportion matrices
  // and thickness histograms, on the simulated block or on the project's wells.
  void onSimulationVpc(wxCommandEvent& event);
  void onSimulationProportionMatrix(wxCommandEvent& event);
  void onSimulationFaciesHistogram(wxCommandEvent& event);
  void onSimulationSandHistogram(wxCommandEvent& event);
  void onWellsVpc(wxCommandEvent& event);
  void onWellsFaciesHistogram(wxCommandEvent& event);
  void onWellsSandHistogram(wxCommandEvent& event);
  // source: 0 the simulated block, 1 the wells. The window is shown once its first
  // parameter dialog computed it; nothing stays open otherwise.
  void showHistogram(int source, bool cumulative);
  void showProportionCurves(int source, bool matrix);

  // The display's facies colours (Edit menu) and the documents of the Help menu.
  FaciesColorMap& getColorMap() { return _colorMap; }
  void onChangeColors(wxCommandEvent& event);
  void onRestoreColors(wxCommandEvent& event);
  void onLoadFaciesColors(wxCommandEvent& event);
  void onSaveFaciesColors(wxCommandEvent& event);
  // The colour dialogs' custom colours become the first facies colours, sixteen at most.
  void setCustomColours();
  void onUsersGuide(wxCommandEvent& event);
  void onLicenseAgreement(wxCommandEvent& event);

  // The parameter notebook: its pages and the parameters, through the project.
  void collectParameters() override;
  void refreshPages();
  void updateControlStates();
  void updateSystemLabel();
  void updateTitle();
  void updateSummaryPage();
  void restoreDefaultParameters(bool refreshNexus);
  void onPageChanged(wxBookCtrlEvent& event);
  void onRestoreDefaults(wxCommandEvent& event);
  void onSystemType(wxCommandEvent& event);
  wxNotebook* getNotebook() const { return _notebook; }
  wxChoice* getSystemTypeChoice() const { return _systemChoice; }
  wxButton* getRestoreDefaultsButton() const { return _restoreButton; }
  // The twelve Summary labels, top to bottom.
  const std::vector<wxStaticText*>& getSummaryLabels() const { return _summaryLabels; }
  wxStaticText* getStateText() const { return _stateText; }
  NexusInput* getNexusPage() const { return _nexusPage; }
  DomainInput* getDomainPage() const { return _domainPage; }
  SurfaceInput* getSurfacePage() const { return _surfacePage; }
  WellsInput* getWellsPage() const { return _wellsPage; }
  ZCutInput* getZCutPage() const { return _zcutPage; }
  ErodibilityInput* getErodibilityPage() const { return _erodibilityPage; }
  NetworkInput* getNetworkPage() const { return _networkPage; }
  AvulsionInput* getAvulsionPage() const { return _avulsionPage; }
  EquilibriumProfileInput* getEquilibriumPage() const { return _equilibriumPage; }
  AggradationInput* getAggradationPage() const { return _aggradationPage; }
  SedimentInput* getSedimentPage() const { return _sedimentPage; }
  GrainsizeInput* getGrainsizePage() const { return _grainsizePage; }
  MassBalanceInput* getMassBalancePage() const { return _massBalancePage; }
  SimuParamInput* getSeedPage() const { return _seedPage; }
  MiscInput* getMiscPage() const { return _miscPage; }
  // The run state the enabling follows: paused whenever no run is in progress.
  bool isPaused() const { return _stopped; }
  void setPaused(bool paused) { _stopped = paused; }
  unsigned int getRefreshPeriod() const { return _refreshPeriod; }
  void setRefreshPeriod(unsigned int period) { _refreshPeriod = period; }

  // ---- The project commands and the recent projects.
  void onNewProject(wxCommandEvent& event);
  void onOpenProject(wxCommandEvent& event);
  void onOpenRecentProject(wxCommandEvent& event);
  // Save Project As, and Save Project (a Save As for the default project).
  void onSaveProject(wxCommandEvent& event);
  void onNavigateForward(wxCommandEvent& event);
  void onNavigateBackward(wxCommandEvent& event);
  void onExit(wxCommandEvent& event);
  void onClose(wxCloseEvent& event);
  // The place and size the window had when last closed, from the per-user settings; at a
  // first start the size that shows the pages whole, as far as the screen's work area allows.
  void placeOnScreen();
  // The window's place and size kept for the next start.
  void rememberPlacement() const;
  void onPlacedOnScreen(wxEvent& event);
  // Replaces the project by the one in that folder; one that cannot be loaded gives way to
  // a fresh default project.
  void openProject(const wxString& path);
  // Replaces the project by a fresh default project; when that cannot be made (another
  // program of the user holds it) the process ends with status -2.
  void openDefaultProject();
  // The current project deleted, a new one (not yet created or opened) in its place.
  void createProject(const wxString& name, const wxString& folder);
  // The recent project folders kept in the per-user settings, oldest first.
  std::vector<std::string> readRecentProjects() const;
  // The folder becomes the newest recent project.
  void writeRecentProjects(const wxString& path);
  void removeRecentProject(const wxString& path);
  // The "Open Recent Project" submenu from the settings, the newest first.
  void refreshRecentMenu();
  // ---- The run: launched, run one refreshment period per idle event, paused or reset;
  // the journal and batch commands; the status line.
  void onLaunchCommand(wxCommandEvent& event);
  // The launch of the command id; -1 keeps the target iteration the caller has set.
  void onLaunch(int id);
  void onIdleStep(wxIdleEvent& event);
  // Unbinds the idle step; a run that was going on ends its sequence.
  void stopRun();
  bool finishSequence();
  void onPause(wxCommandEvent& event);
  void onReset(wxCommandEvent& event);
  void onRefreshmentPeriod(wxCommandEvent& event);
  void resetSimulation();
  void updateStatus(bool recompute);
  // The status texts alone, the graphic windows left as they are.
  void updateStatusTexts();
  void updateForecasts();
  void onLaunchBatchFile(wxCommandEvent& event);
  void onLaunchJournalFile(wxCommandEvent& event);
  void onBatch(wxCommandEvent& event);
  void onIterationSequence(wxCommandEvent& event);
  void onSkipSequence(wxCommandEvent& event);
  void onJournalExit(wxCommandEvent& event);
  // True without asking at iteration 0 or when the project holds the current state; else
  // the question after the unsaved-simulation line, true for Yes only.
  bool confirmDiscard(const wxString& question);
  int getTargetIteration() const { return _targetIteration; }
  bool isJournalBatch() const { return _journalBatch; }
  // A batch file is running in the window, sequence after sequence.
  bool isWindowBatch() const { return _windowBatch != nullptr; }
  // The status line's texts: sequence, iteration, wavelength, sinuosity, cutoffs, level and
  // forecasts.
  std::vector<wxStaticText*> getStatusTexts() const;

  // What the pages ask of their owner.
  bool applyNonExpert(const NexusTargets& targets);
  void applyNonExpertParameters(const NexusTargets& targets) override;
  void setFlatteningUsed(bool used) override;
  void readDomainPage(DomainParams& params) override;
  double getChannelWavelength() const override;
  void refreshAutoErodibility() override;

 private:
  void buildMenus();
  void buildParameterNotebook();
  void applyMiscellaneousOptions();
  void buildPanels();
  // The window's size when every page is shown without scrolling.
  wxSize pagesFittingSize();
  // The width at which the notebook shows all its tabs.
  int tabStripWidth() const;
  void fitPagesInside();
  void setPagesProject(Project* project);
  wxString projectLocation() const;
  // Navigate Forward or Backward: the next or previous saved sequence loaded.
  void moveToSequence(bool forward);
  wxButton* addButton(wxWindow* panel, wxBoxSizer* sizer, int id, const wxString& label,
                      bool enabled);
  wxStaticText* addStatusText(wxWindow* panel, wxBoxSizer* row, int width, const wxString& text,
                              int proportion);
  // Launch Until's target, asked until it lies after the current iteration; false on Cancel.
  bool askTargetIteration(int current);
  // The batch continuation: the next journal sequence launched, or the batch flag cleared.
  void continueBatch();
  // The iterations of the next idle step: the refreshment period, fewer when iterations are
  // slow (a large domain), so that the window keeps answering between steps.
  unsigned int iterationsForIdleStep() const;
  // The graphic windows and the status texts after an idle step of a run.
  void updateRunDrawing();
  // More nodes than the kernel's "very slow" count.
  bool isLargeDomain() const;
  void launchJournalSequence();
  // The window batch's next run launched; the batch ends when the launch does not start.
  void launchBatchStep();
  // After the window batch's last run: its exports, then the pages and the status line.
  void endWindowBatch();
  // The file of a journal or batch command, refused once the simulation has started; the
  // input journal in use is closed once a file is chosen, unless asked not to.
  bool chooseFileAtStart(const wxString& kind, const wxString& message, const wxString& wildcard,
                         wxString& path, bool closeJournal = true);

  bool _stopped = true;
  // The place asked for before the window was first shown, until the window manager placed it.
  wxRect _placement;
  bool _placementPending = false;
  int _placementTries = 0;
  // Until then a window at its place may still be moved by the window manager.
  wxLongLong _placementUntil = 0;
  // The time one iteration took in the last idle step of the run; 0 before it is known.
  double _secondsPerIteration = 0.0;
  // The graphic windows' last redraw during a run, and when the next one is due: a block
  // whose drawing is slow is redrawn less often than the idle steps come.
  double _secondsPerDrawing = 0.0;
  double _drawingDue = 0.0;
  bool _sequenceRun = false;
  bool _journalBatch = false;
  std::unique_ptr<WindowBatch> _windowBatch;
  int _targetIteration = 0;
  wxBoxSizer* _frameSizer = nullptr;
  wxMenu* _fileMenu = nullptr;
  wxMenu* _exportMenu = nullptr;
  wxMenu* _editMenu = nullptr;
  wxMenu* _computeMenu = nullptr;
  wxButton* _launchButton = nullptr;
  wxButton* _launchUntilButton = nullptr;
  wxButton* _refreshLoopButton = nullptr;
  wxButton* _pauseButton = nullptr;
  wxButton* _resetButton = nullptr;
  wxButton* _batchButton = nullptr;
  wxButton* _iterSequenceButton = nullptr;
  wxButton* _skipSequenceButton = nullptr;
  wxButton* _journalExitButton = nullptr;
  wxButton* _exitButton = nullptr;
  wxStaticText* _stateText = nullptr;
  wxStaticText* _iterationText = nullptr;
  wxStaticText* _sequenceText = nullptr;
  wxStaticText* _wavelengthText = nullptr;
  wxStaticText* _sinuosityText = nullptr;
  wxStaticText* _cutoffsText = nullptr;
  wxStaticText* _levelText = nullptr;
  wxStaticText* _forecastText = nullptr;
  wxFileHistory* _fileHistory = nullptr;
  FaciesColorMap _colorMap;
  GraphicWindowRegistry _gws{this, &_colorMap, this};
  wxColourData _colourData;
  MessageWindow* _messageWindow = nullptr;
  wxMenuItem* _messagesItem = nullptr;
  unsigned int _refreshPeriod = 100;
  iSimulator* _simulator = nullptr;
  std::unique_ptr<Project> _project;
  wxProgressDialog* _progressDialog = nullptr;
  wxNotebook* _notebook = nullptr;
  wxChoice* _systemChoice = nullptr;
  wxButton* _restoreButton = nullptr;
  std::vector<wxStaticText*> _summaryLabels;
  wxWindow* _summaryPage = nullptr;
  NexusInput* _nexusPage = nullptr;
  DomainInput* _domainPage = nullptr;
  SurfaceInput* _surfacePage = nullptr;
  WellsInput* _wellsPage = nullptr;
  ZCutInput* _zcutPage = nullptr;
  ErodibilityInput* _erodibilityPage = nullptr;
  NetworkInput* _networkPage = nullptr;
  AvulsionInput* _avulsionPage = nullptr;
  EquilibriumProfileInput* _equilibriumPage = nullptr;
  AggradationInput* _aggradationPage = nullptr;
  SedimentInput* _sedimentPage = nullptr;
  GrainsizeInput* _grainsizePage = nullptr;
  MassBalanceInput* _massBalancePage = nullptr;
  SimuParamInput* _seedPage = nullptr;
  MiscInput* _miscPage = nullptr;
  wxString _progressTitle;
  wxString _progressMessage;
  int _progressRange = 100;
  int _progressCount = 0;

  wxDECLARE_EVENT_TABLE();
};

// The tracer's progress callback while a progress report is open: the main window's
// updateProgress when there is a main window, else true.
bool onTracerProgress(int value);

namespace ondal {

// The main window when the application's top window is one; else null.
MainFrame* mainFrame();

// The iterations of one idle step for a refreshment period, the time one iteration took
// (0 before it is known) and the block's node count.
unsigned int idleStepIterations(unsigned int refreshPeriod, double secondsPerIteration,
                                long long nodes);

}  // namespace ondal
