// The main window's parameter notebook: building its pages, moving values between the
// pages and the parameters through the project, the enabling of the window's controls, the
// Summary page, the system type, the title and the non-expert apply.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

#include "gui/frame/MainFrame.h"
#include "gui/pages/AggradationInput.h"
#include "gui/pages/AvulsionInput.h"
#include "gui/pages/DomainInput.h"
#include "gui/pages/EquilibriumProfileInput.h"
#include "gui/pages/ErodibilityInput.h"
#include "gui/pages/GrainsizeInput.h"
#include "gui/pages/MassBalanceInput.h"
#include "gui/pages/MiscInput.h"
#include "gui/pages/NetworkInput.h"
#include "gui/pages/NexusInput.h"
#include "gui/pages/SedimentInput.h"
#include "gui/pages/SimuParamInput.h"
#include "gui/pages/SurfaceInput.h"
#include "gui/pages/WellsInput.h"
#include "gui/pages/ZCutInput.h"
#include "gui/project/AggradationParams.h"
#include "gui/project/AvulsionParams.h"
#include "gui/project/DomainParams.h"
#include "gui/project/EquilibriumProfileParams.h"
#include "gui/project/ErodibilityParams.h"
#include "gui/project/GrainsizeParams.h"
#include "gui/project/MassBalanceParams.h"
#include "gui/project/NetworkParams.h"
#include "gui/project/Project.h"
#include "gui/project/SedimentParams.h"
#include "gui/project/SimuParamParams.h"
#include "gui/project/SurfaceParams.h"
#include "gui/project/WellsParams.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {

// The order is a contract: buildParameterNotebook makes one label per caption in this order, and
// updateSummaryPage fills the labels by fixed index, 0 for the domain up to 11 for the ZCut
// option. A caption inserted or moved here needs the same change there, or a page's summary lands
// under the wrong heading.
const char* const kSummaryCaptions[] = {
    "Domain:",       "Imported Topography:",  "Wells:",       "Erodibility:",   "Channel:",
    "Avulsions:",    "Equilibrium Profile:",  "Aggradation:", "Sediment Load:", "Grain Size:",
    "Mass Balance:", "Graphical ZCut option:"};

// The largest 32-bit signed integer. applyMiscellaneousOptions sends it as the migration factor
// when that box is unticked, so the same number typed by hand with the box ticked gives the same
// setting as no tick.
constexpr int kUnsetInteger = 2147483647;

// One default group of each kind the pages exchange with the parameters, for one
// collection or one refresh.
struct PageGroups {
  // Declaration order matters: collectParameters and refreshPages unpack the twelve members by
  // position, not by name. A member added, removed or moved here must be matched in both binding
  // lists.
  DomainParams domain;
  SurfaceParams surface;
  WellsParams wells;
  NetworkParams network;
  ErodibilityParams erodibility;
  AvulsionParams avulsion;
  EquilibriumProfileParams equilibrium;
  AggradationParams aggradation;
  SedimentParams sediment;
  GrainsizeParams grainsize;
  MassBalanceParams massBalance;
  SimuParamParams simulation;
};

// A null menu or an id the menu does not hold is passed over. wxMenu::Enable asserts on an unknown
// id, so the lookup lets updateControlStates name items that a given menu may lack.
void enableItem(wxMenu* menu, int id, bool enabled) {
  if (menu != nullptr && menu->FindItem(id) != nullptr) menu->Enable(id, enabled);
}

}  // namespace

// Creates the pages from left to right and fills the page pointers that the rest of the class
// uses. Most of those uses have no null test, so this must run before values are collected, pages
// refreshed or controls enabled. Each panel is a child of its scrolled page, and each page a child
// of the notebook, so wxWidgets destroys them with the window.
void MainFrame::buildParameterNotebook() {
  _notebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  _frameSizer->Add(_notebook, 1, wxEXPAND | wxALL, 5);

  // A vertically scrolling page; its panels are added to its sizer one under the other.
  const auto newPage = [this]() {
    auto* page = new wxScrolledWindow(_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxHSCROLL | wxVSCROLL, "panel");
    page->SetScrollRate(20, 20);
    // 50 units of 20 pixels give a provisional scroll area of 1000 by 1000 pixels. FitInside in
    // addTab later replaces it with the size the page's sizer asks for.
    page->SetScrollbars(20, 20, 50, 50);
    page->EnableScrolling(false, true);
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    return page;
  };
  // Proportion 0 keeps the panel at its own height while wxEXPAND gives it the full width, so
  // panels pile up from the top and spare height stays empty below them.
  const auto place = [](wxWindow* page, wxWindow* panel) {
    page->GetSizer()->Add(panel, 0, wxEXPAND | wxALL, 5);
  };
  // Two panels side by side, the right one taking the width left: pages whose panels
  // stacked would be taller than a laptop's screen and are narrow enough for two columns.
  const auto placeBeside = [](wxWindow* page, wxWindow* left, wxWindow* right) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 0, wxALL | wxALIGN_TOP, 5);
    row->Add(right, 1, wxALL | wxALIGN_TOP, 5);
    page->GetSizer()->Add(row, 0, wxEXPAND);
  };
  // The notebook sizes its pages; the content sets only how far a page scrolls. A page sized
  // to its content would reach over the button rows in a shorter window.
  // The window opens on the first page, where a new run starts.
  const auto addTab = [this](wxScrolledWindow* page, const wxString& title) {
    // The scroll area is measured from the sizer's content, so addTab has to come after the page's
    // panels are placed.
    page->FitInside();
    _notebook->AddPage(page, title, _notebook->GetPageCount() == 0);
  };

  auto* initialization = newPage();
  _nexusPage = new NexusInput(initialization);
  place(initialization, _nexusPage);
  _domainPage = new DomainInput(initialization);
  place(initialization, _domainPage);
  auto* systemRow = new wxBoxSizer(wxHORIZONTAL);
  systemRow->Add(new wxStaticText(initialization, wxID_ANY, "System Type:"), 0,
                 wxALIGN_CENTER | wxLEFT | wxRIGHT, 5);
  // The positions carry meaning: 0 is Fluvial and 1 is Turbidite in collectParameters,
  // refreshPages and onSystemType. Reordering the entries would swap the two systems there.
  wxString systemTypes[] = {"Fluvial", "Turbidite"};
  _systemChoice = new wxChoice(initialization, ID_SYSTEM_TYPE, wxDefaultPosition, wxSize(200, -1),
                               2, systemTypes);
  _systemChoice->SetSelection(0);
  systemRow->Add(_systemChoice, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 5);
  _restoreButton = new wxButton(initialization, ID_RESTORE_DEFAULTS, "Restore Default Parameters",
                                wxDefaultPosition, wxSize(250, -1));
  systemRow->Add(_restoreButton, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 5);
  initialization->GetSizer()->Add(systemRow, 0, wxEXPAND | wxALL, 5);
  addTab(initialization, "Initialization");

  auto* topography = newPage();
  _surfacePage = new SurfaceInput(topography);
  place(topography, _surfacePage);
  _zcutPage = new ZCutInput(topography);
  place(topography, _zcutPage);
  addTab(topography, "Topography");

  auto* wells = newPage();
  _wellsPage = new WellsInput(&_colorMap, wells);
  place(wells, _wellsPage);
  addTab(wells, "Wells");

  auto* channel = newPage();
  _erodibilityPage = new ErodibilityInput(channel);
  _networkPage = new NetworkInput(channel);
  placeBeside(channel, _erodibilityPage, _networkPage);
  addTab(channel, "Channel");

  auto* avulsions = newPage();
  _avulsionPage = new AvulsionInput(avulsions);
  place(avulsions, _avulsionPage);
  addTab(avulsions, "Avulsions");

  auto* aggradation = newPage();
  _equilibriumPage =
      new EquilibriumProfileInput(aggradation, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTAB_TRAVERSAL, "Equilibrium Profile");
  _aggradationPage = new AggradationInput(aggradation, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxTAB_TRAVERSAL, "Aggradation");
  placeBeside(aggradation, _equilibriumPage, _aggradationPage);
  addTab(aggradation, "Aggradation");

  auto* grainSize = newPage();
  _sedimentPage = new SedimentInput(grainSize);
  place(grainSize, _sedimentPage);
  _grainsizePage = new GrainsizeInput(grainSize);
  _massBalancePage = new MassBalanceInput(grainSize);
  placeBeside(grainSize, _grainsizePage, _massBalancePage);
  // The grain size page works with the two other panels of this tab, so both must exist before
  // they are handed over; that is why the links are made after all three are created.
  _grainsizePage->setMassBalancePage(_massBalancePage);
  _grainsizePage->setSedimentPage(_sedimentPage);
  addTab(grainSize, "Grain Size");

  auto* seed = newPage();
  _seedPage = new SimuParamInput(seed);
  place(seed, _seedPage);
  addTab(seed, "Seed");

  auto* miscellaneous = newPage();
  _miscPage = new MiscInput(miscellaneous);
  place(miscellaneous, _miscPage);
  addTab(miscellaneous, "Miscellaneous");

  auto* summary = newPage();
  for (const char* caption : kSummaryCaptions) {
    auto* label = new wxStaticText(summary, wxID_ANY, caption);
    summary->GetSizer()->Add(label, 0, wxEXPAND | wxALL, 1);
    // Appending in caption order gives each label the index that updateSummaryPage expects.
    _summaryLabels.push_back(label);
  }
  _summaryPage = summary;
  addTab(summary, "Summary");
  // However small the window is made, the tabs and a few lines of a page stay in it: a
  // notebook squeezed below its tabs draws them over the rows beneath.
  _notebook->SetMinSize(_notebook->CalcSizeFromPage(wxSize(200, 120)));

  // Comes last because it indexes the labels and calls the pages made above. Without a project it
  // returns at once and the labels keep their bare captions.
  updateSummaryPage();
}

// Reads the pages into fresh groups and only then passes the groups to the project, so the whole
// set is gathered before the first parameter is written. Without a project the groups are skipped,
// but the Miscellaneous options are still applied, as they go straight to the tracer and the
// parameters.
void MainFrame::collectParameters() {
  if (_project) {
    PageGroups groups;
    // The names are references into groups, bound in the order of PageGroups' members, so filling
    // domain fills groups.domain.
    auto& [domain, surface, wells, network, erodibility, avulsion, equilibrium, aggradation,
           sediment, grainsize, massBalance, simulation] = groups;
    _domainPage->getParams(domain);
    // The system type is chosen in the frame's own control, not on the domain page, so it is
    // written over the group after that page has been read. With nothing selected the index is -1
    // and the group keeps the type it has.
    const int type = _systemChoice->GetSelection();
    if (type == 0) domain._systemType = "Fluvial";
    if (type == 1) domain._systemType = "Turbidite";
    _surfacePage->getParams(surface);
    _wellsPage->getParams(wells);
    _networkPage->getParams(network);
    _erodibilityPage->getParams(erodibility);
    _avulsionPage->getParams(avulsion);
    _equilibriumPage->getParams(equilibrium);
    _aggradationPage->getParams(aggradation);
    _sedimentPage->getParams(sediment);
    _grainsizePage->getParams(grainsize);
    _massBalancePage->getParams(massBalance);
    _seedPage->getParams(simulation);
    // Every group is handed over, whatever the previous setters answered.
    _project->setParams(simulation, true);
    _project->setParams(domain, true);
    _project->setParams(surface, true);
    _project->setParams(wells, true);
    _project->setParams(network, true);
    _project->setParams(erodibility, true);
    _project->setParams(avulsion, true);
    _project->setParams(equilibrium, true);
    _project->setParams(aggradation, true);
    _project->setParams(sediment, true);
    _project->setParams(grainsize, true);
    _project->setParams(massBalance, true);
  }
  applyMiscellaneousOptions();
}

// Copies the Miscellaneous page to the tracer and the parameters. An option with a tick box is
// written even when unticked, with a fixed value in place of the typed one, so that a number from
// an earlier collection does not stay in force after its box is cleared.
void MainFrame::applyMiscellaneousOptions() {
  const MiscInput& misc = *_miscPage;
  iTracer* tracer = getTracer();
  tracer->setDebugAvulsion(misc._debugAvulsion->GetValue());
  tracer->setDebugConstruction(misc._debugConstruction->GetValue());
  tracer->setDebugAggradation(misc._debugAggradation->GetValue());
  tracer->setDebugMigration(misc._debugMigration->GetValue());
  tracer->setDebugManagement(misc._debugManagement->GetValue());
  tracer->setDebugConditioning(misc._debugConditioning->GetValue());
  const bool statistics = misc._statistics->GetValue();
  // The main statistics box gates this option and the next: with it unticked both are set to
  // false, whatever their own boxes show. The three settings that follow are passed on as ticked,
  // without that gate.
  tracer->setStatsEveryInterval(statistics && misc._statsEvery->GetValue());
  tracer->setStatsAtAvulsion(statistics && misc._statsAtAvulsion->GetValue());
  tracer->setStatsAllProportions(misc._statsAllProportions->GetValue());
  tracer->setCenterlineStats(misc._centerlineStats->GetValue());
  tracer->setGrainsizeStats(misc._grainsizeStats->GetValue());
  tracer->setStatsInterval(static_cast<unsigned int>(misc._statsInterval->parseIntegerText()));

  iParameters* parameters = getParameters();
  parameters->setCondMigrationFactor(misc._migrationConditioning->GetValue()
                                         ? misc._migrationFactor->parseIntegerText()
                                         : kUnsetInteger);
  parameters->setCondAvulsion(misc._condAvulsion->GetValue());
  // Unticked, the ratio is not used: the setter's fallback for the "off" value -1 is given
  // directly, so that a collection does not report an error for a box the user unticked.
  parameters->setCondSandRatio(misc._blockAvulsion->GetValue() ? misc._sandRatio->parseRealText()
                                                               : 0.5);
  parameters->setCondForceAvulsion(misc._forceAvulsion->GetValue());
  parameters->setCondAvulsionMP(misc._condAvulsionMP->GetValue());
  parameters->setCondBlockAvulsion(misc._blockAvulsion->GetValue());
  parameters->setNoChannelFilling(misc._noChannelFilling->GetValue());
  parameters->setOldFillingAlgorithm(misc._oldFilling->GetValue());
  parameters->setBankErodibility(
      misc._bankErodibilityCheck->GetValue() ? misc._bankErodibility->parseRealText() : 1e30);
  parameters->setTurbiditeAggradationHeight(misc._turbiditeAggradationHeight->parseRealText());
  // Unticked sends 0 and leaves the text field unparsed; ticked with 25 in the field sends 25.
  parameters->setSinuosityInterval(
      misc._sinuosityPeriodCheck->GetValue()
          ? static_cast<unsigned int>(misc._sinuosityPeriod->parseIntegerText())
          : 0U);
  parameters->setCurvaturePointsNumber(
      static_cast<unsigned int>(misc._curvatureLag->parseIntegerText()));
  parameters->setScourFactor(misc._scourFactorCheck->GetValue() ? misc._scourFactor->parseRealText()
                                                                : -1.0);
  parameters->setFrictionCoefficient(
      misc._frictionCheck->GetValue() ? misc._friction->parseRealText() : -1.0);
}

// Only the pages listed here receive the project itself; the others exchange values through the
// parameter groups alone. The pointer may be null, since refreshPages passes on whatever _project
// holds, and ownership stays with _project.
void MainFrame::setPagesProject(Project* project) {
  // The list's type is spelled out because the pointers have different page types, from which a
  // plain braced list could not deduce a common one.
  for (BasePanel* page : std::initializer_list<BasePanel*>{
           _domainPage, _surfacePage, _zcutPage, _wellsPage, _networkPage, _erodibilityPage,
           _avulsionPage, _seedPage, _miscPage}) {
    page->setProject(project);
  }
}

// The reverse of collectParameters: values flow from the parameters through the project into the
// pages. Anything typed but not yet collected is overwritten, so callers that need the typed
// values, such as applyNonExpert, collect first.
void MainFrame::refreshPages() {
  Project* project = _project.get();
  setPagesProject(project);
  iParameters* parameters = getParameters();
  if (parameters->isFluvial()) {
    _systemChoice->SetSelection(0);
  } else if (parameters->isTurbidite()) {
    _systemChoice->SetSelection(1);
  }

  // Starts from default groups. With no project they are not filled any further, and the pages
  // then show those defaults.
  PageGroups groups;
  auto& [domain, surface, wells, network, erodibility, avulsion, equilibrium, aggradation, sediment,
         grainsize, massBalance, simulation] = groups;
  // The entry mode (sizes or node counts) is the user's choice on the page, not a parameter.
  DomainParams shownDomain;
  _domainPage->getParams(shownDomain);
  // Has to be read before setParams below writes the group to the page, otherwise the default
  // entry mode would replace the user's choice.
  domain._sizeMode = shownDomain._sizeMode;
  if (project != nullptr) {
    project->getParams(domain);
    project->getParams(surface);
    project->getParams(wells);
    project->getParams(network);
    project->getParams(erodibility);
    project->getParams(avulsion);
    project->getParams(equilibrium);
    project->getParams(aggradation);
    project->getParams(sediment);
    project->getParams(grainsize);
    project->getParams(massBalance);
    project->getParams(simulation);
  }
  _domainPage->setParams(domain);
  _surfacePage->setParams(surface);
  _wellsPage->setParams(wells);
  _networkPage->setParams(network);
  _erodibilityPage->setParams(erodibility);
  _avulsionPage->setParams(avulsion);
  _equilibriumPage->setParams(equilibrium);
  _aggradationPage->setParams(aggradation);
  _sedimentPage->setParams(sediment);
  _grainsizePage->setParams(grainsize);
  _massBalancePage->setParams(massBalance);
  _seedPage->setParams(simulation);
  fitPagesInside();

  // The controls are set after the pages are filled, so that the pages' own updateControls calls
  // work on the new values and not on the earlier ones.
  updateControlStates();
  updateSystemLabel();
}

void MainFrame::fitPagesInside() {
  // What a page shows may have grown or shrunk: it scrolls as far as its content goes.
  for (std::size_t i = 0; i < _notebook->GetPageCount(); ++i) {
    wxWindow* page = _notebook->GetPage(i);
    page->Layout();
    page->FitInside();
  }
}

// Derives the state of menus, buttons and pages from four facts: paused, started (the iteration is
// not 0), project present and journal mode. It holds no state of its own, so it can be called
// again after any of them changes. The notebook must already be built, because the pages are used
// without a null test, unlike the buttons of the rows.
void MainFrame::updateControlStates() {
  const bool paused = _stopped;
  const bool started = _simulator->getIteration() != 0;
  const bool project = _project != nullptr;
  const bool journal = project && _project->isJournalMode();

  for (int id : {ID_EXPORT_WELL, ID_EXPORT_TOPOGRAPHY, ID_EXPORT_ERODIBILITY_MAP,
                 ID_EXPORT_EMAP_FROM_CENTERLINE, ID_EXPORT_AGE_HORIZON}) {
    enableItem(_exportMenu, id, true);
  }
  // Below debug level the item is left in the state it already has.
  if (getTracer()->isActive(QX_LEVEL_DEBUG)) {
    enableItem(_exportMenu, ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY, true);
  }
  enableItem(_exportMenu, ID_EXPORT_CENTERLINE, paused && started);
  enableItem(_exportMenu, ID_EXPORT_DISCRETE_CENTERLINE, paused && started);
  for (int id : {ID_WELLS_VPC, ID_WELLS_FACIES_HISTOGRAM, ID_WELLS_SAND_HISTOGRAM}) {
    enableItem(_computeMenu, id, paused && project);
  }
  for (int id : {ID_SIMULATION_VPC, ID_SIMULATION_PROPORTION_MATRIX, ID_SIMULATION_FACIES_HISTOGRAM,
                 ID_SIMULATION_SAND_HISTOGRAM, ID_CONDITIONING_STATISTICS}) {
    enableItem(_computeMenu, id, paused && started);
  }
  for (int id : {ID_SAVE_PROJECT_AS, ID_SAVE_PROJECT}) {
    enableItem(_fileMenu, id, paused && project);
  }
  // Forward only where a snapshot after the present sequence's start is there to go to: a
  // fresh project would answer with a warning of a corrupted sequence.
  std::vector<int> saved;
  // The tests run from left to right, so the saved iterations are listed only when paused with a
  // project, and back() is reached only on a list that is not empty. With snapshots 100 and 200, a
  // sequence that started at 100 can go forward, as 200 > 100; one that started at 200 cannot.
  const bool later = paused && project && _project->listIterations(saved) && !saved.empty() &&
                     saved.back() > _project->getSequenceStartIteration();
  enableItem(_fileMenu, ID_NAVIGATE_FORWARD, later);
  enableItem(_fileMenu, ID_NEW_GRAPHIC_WINDOW, true);
  enableItem(_fileMenu, ID_NAVIGATE_BACKWARD, paused && started);
  enableItem(_fileMenu, ID_LAUNCH_JOURNAL_FILE, !started);
  // The type can be changed only while the iteration is 0. Once it is back at 0, the next call
  // unlocks the choice again.
  _systemChoice->Enable(!started);
  for (int id : {ID_LAUNCH, ID_LAUNCH_UNTIL, ID_REFRESH_LOOP}) enableItem(_fileMenu, id, paused);
  for (wxButton* button : {_launchButton, _launchUntilButton, _refreshLoopButton}) {
    if (button != nullptr) button->Enable(paused);
  }
  for (int id : {ID_BATCH, ID_ITER_SEQUENCE, ID_SKIP_SEQUENCE, ID_JOURNAL_EXIT}) {
    enableItem(_fileMenu, id, paused && journal);
  }
  for (wxButton* button :
       {_batchButton, _iterSequenceButton, _skipSequenceButton, _journalExitButton}) {
    if (button != nullptr) button->Enable(paused && journal);
  }
  // Pause is the exact opposite of the launch commands: one side is enabled while the other is
  // disabled.
  enableItem(_fileMenu, ID_PAUSE, !paused);
  if (_pauseButton != nullptr) _pauseButton->Enable(!paused);
  enableItem(_fileMenu, ID_RESET, paused && started);
  if (_resetButton != nullptr) _resetButton->Enable(paused && started);
  _restoreButton->Enable(paused);
  for (wxWindow* panel : std::initializer_list<wxWindow*>{
           _nexusPage, _surfacePage, _zcutPage, _wellsPage, _erodibilityPage, _networkPage,
           _avulsionPage, _equilibriumPage, _aggradationPage, _sedimentPage, _grainsizePage,
           _massBalancePage, _seedPage, _miscPage}) {
    panel->Enable(paused);
  }
  // Stricter than the other pages: the domain stays locked once the run has started, even when
  // paused.
  _domainPage->Enable(paused && !started);

  // The finer states inside a page are left to the page itself; the frame only tells it whether
  // the run has started or asks it to look again.
  _nexusPage->setStarted(started);
  _wellsPage->setStarted(started);
  _grainsizePage->updateControls();
  _surfacePage->updateControls();
}

void MainFrame::updateSystemLabel() {
  const iParameters* parameters = getParameters();
  wxString system;
  if (parameters->isFluvial()) {
    system = "Fluvial";
  } else if (parameters->isTurbidite()) {
    system = "Turbidite";
  }
  // The status text may not have been created yet, in which case there is nothing to show.
  if (_stateText == nullptr) return;
  _stateText->SetLabel(system + " - " + (_stopped ? "Ready." : "Simulating..."));
  _stateText->Refresh();
  // Update repaints at once instead of waiting for the event loop, so "Simulating..." is visible
  // even if a long computation starts right after this call.
  _stateText->Update();
}

void MainFrame::updateTitle() {
  // Cuts off what an earlier call appended, so repeated calls do not lengthen the title: "Ondal
  // (2.0)  [No Project Defined]" goes back to "Ondal " before the parts are added anew. The base
  // title itself must therefore contain no opening parenthesis.
  wxString title = GetTitle().BeforeFirst('(');
  title << "(" << wxString(getParameters()->getVersion()) << ")  ";
  if (_project) {
    title << "[Project: " << _project->getName() << (_project->isSaved() ? "" : " (Modified)")
          << " ]";
  } else {
    title << "[No Project Defined]";
  }
  SetTitle(title);
}

// Each page writes its own label, at the index its caption has in kSummaryCaptions. Without a
// project the labels keep the text they last had.
void MainFrame::updateSummaryPage() {
  if (!_project) return;
  _domainPage->updateSummary(_summaryLabels[0]);
  _surfacePage->updateSummary(_summaryLabels[1]);
  _wellsPage->updateSummary(_summaryLabels[2]);
  _erodibilityPage->updateSummary(_summaryLabels[3]);
  _networkPage->updateSummary(_summaryLabels[4]);
  _avulsionPage->updateSummary(_summaryLabels[5]);
  _equilibriumPage->updateSummary(_summaryLabels[6]);
  _aggradationPage->updateSummary(_summaryLabels[7]);
  _sedimentPage->updateSummary(_summaryLabels[8]);
  _grainsizePage->updateSummary(_summaryLabels[9]);
  _massBalancePage->updateSummary(_summaryLabels[10]);
  _zcutPage->updateSummary(_summaryLabels[11]);
  // The new texts may need more or less room, so the labels are laid out again and the scroll
  // range is measured afresh.
  _summaryPage->GetSizer()->Layout();
  _summaryPage->FitInside();
}

// Resets the parameters first and refreshes the pages afterwards, since refreshPages shows
// whatever the parameters hold at that moment. Imported inputs are cleared in between, so the
// pages are not filled from them.
void MainFrame::restoreDefaultParameters(bool refreshNexus) {
  // The flag is true only before the first iteration. The Restore button also works while a
  // started run is paused, and then false is passed.
  getParameters()->resetDefaults(_simulator->getIteration() == 0);
  if (refreshNexus) _nexusPage->refresh();
  if (_project) _project->clearImportedInputs();
  refreshPages();
  _refreshPeriod = 100;
}

// Runs on every change of tab, not just on arrival at the Summary page, so the summary is already
// current when it is opened.
void MainFrame::onPageChanged(wxBookCtrlEvent&) {
  updateSummaryPage();
}

void MainFrame::onRestoreDefaults(wxCommandEvent&) {
  if (wxMessageBox("You are about to restore all default parameters\nDo you want to continue ?",
                   "Confirm", wxYES_NO | wxICON_EXCLAMATION, this) == wxNO) {
    return;
  }
  restoreDefaultParameters(true);
}

void MainFrame::onSystemType(wxCommandEvent&) {
  iParameters* parameters = getParameters();
  if (wxMessageBox("You are about to change the system type. All parameters will be restored to "
                   "there default values\nDo you want to continue ?",
                   "Confirm", wxYES_NO | wxICON_EXCLAMATION, this) == wxNO) {
    // The control already shows the new choice when the event arrives, so a refusal has to put it
    // back from the parameters, which are still unchanged. SetSelection sends no event, so the
    // question is not asked twice.
    _systemChoice->SetSelection(parameters->isTurbidite() ? 1 : 0);
    return;
  }
  // The type is set before the defaults are restored, because refreshPages at the end of that step
  // sets the choice control from the parameters.
  const bool turbidite = _systemChoice->GetSelection() == 1;
  if (turbidite) {
    parameters->setTurbidite();
  } else {
    parameters->setFluvial();
  }
  iTracer* tracer = getTracer();
  if (tracer->getLevel() > 3) {
    tracer->print(
        std::string("    Info      : Using ") + (turbidite ? "Turbidite" : "Fluvial") + " System",
        4);
  }
  _gws.resetViews(true);
  restoreDefaultParameters(true);
}

// Keeps the caller's system type across the reading of the page, since that value belongs to the
// frame's choice control and not to the domain page.
void MainFrame::readDomainPage(DomainParams& params) {
  const wxString systemType = params._systemType;
  _domainPage->getParams(params);
  params._systemType = systemType;
}

// Both pages are told before the controls are updated, so that the update works with the new
// setting on each of them.
void MainFrame::setFlatteningUsed(bool used) {
  _equilibriumPage->setFlatteningUsed(used);
  _wellsPage->setFlatteningUsed(used);
  updateControlStates();
}

// Can be called before the notebook is built: the meander calculator's default wavelength is
// returned until there is a page to ask.
double MainFrame::getChannelWavelength() const {
  if (_networkPage != nullptr) return _networkPage->getWavelength();
  return getMeanderCalculator()->defaultWavelength();
}

void MainFrame::refreshAutoErodibility() {
  if (_erodibilityPage != nullptr) _erodibilityPage->refreshAutoValue();
}

// Collects first, so that the computation starts from what the pages show and not from older
// parameters. On success the pages are refreshed from the parameters and true is returned. On
// failure the user is told and the pages are left as they are, but the collected values remain set
// in the parameters.
bool MainFrame::applyNonExpert(const NexusTargets& targets) {
  collectParameters();
  iTracer* tracer = getTracer();
  const bool verbose = tracer->isActive(QX_LEVEL_DEBUG);
  if (MeanderCalculator::computeNexus(getParameters(), tracer, targets, verbose)) {
    refreshPages();
    return true;
  }
  // The reason for the failure is kept in a static member of the calculator, not returned by the
  // call, so it is read here, directly after the computation that set it.
  const std::string& message = MeanderCalculator::lastMessage;
  wxMessageBox(wxString(message), "Error!", wxOK | wxICON_ERROR, this);
  if (tracer->isActive(QX_LEVEL_ERROR))
    tracer->print("##  ERROR  ## : " + message + "\n", QX_LEVEL_ERROR);
  return false;
}

// For callers that have no use for the result; a failure has already been shown to the user by
// applyNonExpert.
void MainFrame::applyNonExpertParameters(const NexusTargets& targets) {
  applyNonExpert(targets);
}
