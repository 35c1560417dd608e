/*
 * Turns groups of cores into proportions, one per panel, and draws them in a window with an
 * optional colour key. A recomputation extracts the cores, derives the limits that are not fixed,
 * computes each panel, replays the user's edits and then allows painting. Derived classes supply
 * the cores, the limits and the proportion objects, and must set the title and call createMenus
 * before setSource. Parameter changes are tried on the live members, with a snapshot kept so that
 * a cancelled dialog can return to the former settings.
 */
#include "gui/proportions/ProportionCanvas.h"

#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "gui/project/Project.h"
#include "gui/proportions/ProportionOwner.h"
#include "gui/proportions/ProportionParametersDialog.h"
#include "interface/iDomain.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/proportions/Proportion.h"

namespace {

// More levels than this could neither be drawn nor read in a table.
constexpr int kMaxLevels = 100000;

// Rejects NaN and infinities as well as values whose magnitude reaches the undefined marker, so
// limits that pass can be compared and subtracted.
bool isDefined(double v) {
  return std::isfinite(v) && std::fabs(v) < QX_UNDEF_REAL;
}

}  // namespace

// Snapshot that changeParameters takes before the dialog touches the members. It holds choices and
// edits but no cores or proportions, so going back to it requires a recomputation. keepSettings
// fills it by position, so the field order here and there must change together; swapping two
// doubles would still compile.
struct ProportionCanvas::Settings {
  int nb_ox;
  int nb_oy;
  int nb_levels;
  // This flag and use_level_thickness may both be set. Without a fixed limit, count and thickness
  // are then used together; with one, the thickness takes precedence over the count.
  bool use_nb_levels;
  double level_thickness;
  bool use_level_thickness;
  double lower;
  double upper;
  double closure_thickness;
  bool lower_fixed;
  bool upper_fixed;
  int display_mode;
  // The colours, keys and edits belong to the display mode: they go back with it.
  FaciesColorMap cmap;
  std::vector<std::string> keys;
  // Edits in the order they were made, replayed on freshly computed proportions.
  std::vector<HistoryAction> history;
  std::vector<FaciesColorMap> history_cmap;
  std::vector<std::vector<std::string>> history_keys;
};

// A matrix canvas starts with 2 by 2 panels, any other with one. Menus, keys and data are left to
// the derived constructor, because the title and the data hooks belong to the derived class.
ProportionCanvas::ProportionCanvas(Project* project, const int& levels,
                                   const FaciesColorMap& faciesColours,
                                   const FaciesColorMap& attributeColours, bool matrix,
                                   wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(560, 400),
              wxDEFAULT_FRAME_STYLE, "frame"),
      _fcmap(faciesColours),
      _acmap(attributeColours),
      _project(project),
      _nb_ox(matrix ? 2 : 1),
      _nb_oy(matrix ? 2 : 1),
      _nb_levels(levels),
      _matrix(matrix) {}

ProportionCanvas::~ProportionCanvas() {
  deleteProportions();
}

// The canvas owns the raw pointers in _props. Clearing the list after the deletes makes a second
// call harmless and leaves nothing dangling for a later paint.
void ProportionCanvas::deleteProportions() {
  for (Proportion* p : _props) delete p;
  _props.clear();
}

// Reads _title for the frame, so the title must be set beforehand. It also fills the facies and
// attribute key lists that modeKeys returns, which is why setSource has to come afterwards.
void ProportionCanvas::createMenus() {
  auto* file = new wxMenu;
  file->Append(ID_PROPORTION_SAVE, "Save\tCtrl-S");
  file->AppendSeparator();
  file->Append(ID_PROPORTION_UPDATE, "Update\tCtrl-U");
  file->Append(ID_PROPORTION_CANCEL, "Cancel\tCtrl-Z");
  file->Append(ID_PROPORTION_PARAMETERS, "Change parameters");
  file->AppendSeparator();
  file->Append(ID_PROPORTION_SLICE, "Proportions Slice");
  file->Append(ID_PROPORTION_STATISTICS, "Statistics");
  file->AppendSeparator();
  file->Append(ID_PROPORTION_COPY, "Copy to clipboard\tCtrl-C");
  file->Append(ID_PROPORTION_PRINT, "Print\tCtrl-P");
  auto* graphics = new wxMenu;
  graphics->Append(ID_PROPORTION_REMOVE, "Remove data");
  graphics->Append(ID_PROPORTION_CONCATENATE, "Concatenate data");
  graphics->Append(ID_PROPORTION_CLASSIFY, "Classify data");
  graphics->Append(ID_PROPORTION_ORIENTATION, "Switch Orientation");
  graphics->AppendSeparator();
  // The handlers flip the observer's flags without looking at the item's state, so tick and flag
  // must start out equal. A canvas that begins with these flags off has to untick the items
  // itself.
  graphics->AppendCheckItem(ID_PROPORTION_SHOW_REMOVED, "Show Removed data")->Check(true);
  graphics->AppendCheckItem(ID_PROPORTION_SHOW_UNAVAILABLE, "Show Unavailable data")->Check(true);
  graphics->AppendSeparator();
  graphics->Append(ID_PROPORTION_CHANGE_COLORS, "Change data colors");
  graphics->Append(ID_PROPORTION_RESTORE_COLORS, "Restore original colors");
  graphics->Append(ID_PROPORTION_BACKGROUND, "Background color");
  auto* bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(graphics, "&Graphics");
  SetMenuBar(bar);
  SetTitle(_title);

  Bind(wxEVT_MENU, &ProportionCanvas::onUpdate, this, ID_PROPORTION_UPDATE);
  Bind(wxEVT_MENU, &ProportionCanvas::onChangeParameters, this, ID_PROPORTION_PARAMETERS);
  Bind(wxEVT_MENU, &ProportionCanvas::onSwitchOrientation, this, ID_PROPORTION_ORIENTATION);
  Bind(wxEVT_MENU, &ProportionCanvas::onShowRemoved, this, ID_PROPORTION_SHOW_REMOVED);
  Bind(wxEVT_MENU, &ProportionCanvas::onShowUnavailable, this, ID_PROPORTION_SHOW_UNAVAILABLE);
  Bind(wxEVT_MENU, &ProportionCanvas::onRestoreColors, this, ID_PROPORTION_RESTORE_COLORS);
  Bind(wxEVT_MENU, &ProportionCanvas::onBackgroundColor, this, ID_PROPORTION_BACKGROUND);
  bindEditCommands();
  Bind(wxEVT_PAINT, &ProportionCanvas::onPaint, this);
  Bind(wxEVT_SIZE, &ProportionCanvas::onSize, this);

  _background = wxBrush(wxColour(255, 255, 255));
  SetBackgroundColour(wxColour(255, 255, 255));
  _facies_keys = _fcmap.getFaciesNames();
  _attribute_keys = _acmap.getFaciesNames();
}

// Null when the parent window is not a ProportionOwner. recompute requires an owner, while
// projectIsCurrent accepts its absence.
ProportionOwner* ProportionCanvas::owner() const {
  return dynamic_cast<ProportionOwner*>(GetParent());
}

bool ProportionCanvas::projectIsCurrent() const {
  const ProportionOwner* frame = owner();
  return frame == nullptr || frame->getProject() == _project;
}

// A list made up of empty groups counts as having no cores, since there would be nothing to
// compute.
bool ProportionCanvas::hasCores() const {
  return std::any_of(_cores.begin(), _cores.end(),
                     [](const std::vector<Core>& group) { return !group.empty(); });
}

// Names handed to the computation, in attribute index order: attributes for mode 2, grain classes
// for mode 1, facies otherwise.
std::vector<std::string> ProportionCanvas::modeKeys() const {
  if (_display_mode == 2) return _attribute_keys;
  if (_display_mode == 1) return _fcmap.getGrainClassNames();
  return _facies_keys;
}

void ProportionCanvas::setSource(int source) {
  _source = source;
  // Forced because the mode may already be 0, in which case the colours, keys and history would
  // not be reset.
  setDisplayMode(0, true);
}

void ProportionCanvas::setDisplayMode(int mode, bool forced) {
  if (mode != _display_mode || forced) {
    // Edits refer to attributes by name, and those names belong to the mode being left. Choosing
    // the same mode again without force keeps the edits.
    _history.clear();
    _history_cmap.clear();
    _history_keys.clear();
    _display_mode = mode;
    _cmap = mode == 2 ? _acmap : _fcmap;
    _keys = modeKeys();
  }
  // The observer holds a pointer to the member, not a colour map of its own, so later changes to
  // _cmap show at the next paint.
  _observer._color_map = &_cmap;
  _observer._color_mode = mode;
}

bool ProportionCanvas::prepareData() {
  if (!extractCores() || !hasCores()) return false;
  // Old panels are dropped once new cores are at hand; a failed extraction leaves them in _props,
  // though recompute has already blocked their painting.
  deleteProportions();
  double lower = 0.0;
  double upper = 0.0;
  computeLimits(lower, upper);
  // A limit fixed by the user survives the new data; a free one follows the cores.
  if (!_lower_fixed) _lower = lower;
  if (!_upper_fixed) _upper = upper;
  return true;
}

// Replays the edits in order, because a later one may name an attribute that an earlier one
// created. Null proportions and unknown codes are passed over.
void ProportionCanvas::applyHistory(const std::vector<Proportion*>& proportions) const {
  for (const HistoryAction& action : _history) {
    for (Proportion* p : proportions) {
      if (p == nullptr) continue;
      switch (action.code) {
        case 'C':
          // The last name is the target and those before it are the sources: {A, B, AB} joins A
          // and B into AB. The check protects back() and end() - 1 from an empty list.
          if (!action.names.empty())
            p->concatenateAttributes(
                std::vector<std::string>(action.names.begin(), action.names.end() - 1),
                action.names.back());
          break;
        case 'O':
          p->reorderAttributes(action.names);
          break;
        case 'R':
          p->removeAttributes(action.names);
          break;
        default:
          break;
      }
    }
  }
}

// Gives one level over the passed cores, or over all groups pooled when none are passed. Limits at
// or above the undefined marker fall back to the canvas's own. The result is not added to _props,
// so the caller must delete it; null means no cores, no proportion object or a failed computation.
Proportion* ProportionCanvas::computeProportion(const std::vector<Core>& cores, double bottom,
                                                double top) {
  std::vector<Core> list = cores;
  if (list.empty())
    for (const std::vector<Core>& group : _cores)
      list.insert(list.end(), group.begin(), group.end());
  if (list.empty()) return nullptr;
  if (bottom >= QX_UNDEF_REAL) bottom = _lower;
  if (top >= QX_UNDEF_REAL) top = _upper;
  Proportion* p = newProportion();
  if (p == nullptr) return nullptr;
  // One level is quick, and the statistics' report, which has no dialog yet, would answer
  // its first step with a stop.
  p->setProgressCallback(nullptr);
  try {
    p->computeByLevelCount(modeKeys(), list, 1, bottom, top);
  } catch (const std::string&) {
    delete p;
    return nullptr;
  }
  // The replay gives the single level the same joined, reordered and removed attributes as the
  // panels.
  applyHistory({p});
  return p;
}

bool ProportionCanvas::computeAll() {
  if (!prepareData()) return false;
  // With both count and thickness given and no limit fixed, the upper limit is not needed as
  // input, so the test below asks for a defined lower limit alone.
  const bool countAndThickness =
      !_lower_fixed && !_upper_fixed && _use_level_thickness && _use_nb_levels;
  // Cores without the runs measured (a histogram of sand over no sand) give no range.
  if (!isDefined(_lower) || (!countAndThickness && (!isDefined(_upper) || !(_lower < _upper))))
    return false;
  const std::vector<std::string> keys = modeKeys();
  for (const std::vector<Core>& group : _cores) {
    Proportion* p = newProportion();
    QX_CHECK_MSG(p != nullptr, "pprop != NULL");
    // Stored before it is computed, so that deleteProportions also frees it if the computation
    // fails or throws.
    _props.push_back(p);
    if (group.empty()) {
      // A block without cores keeps its panel: a proportion without levels.
      p->_nl = 0;
      p->_min = _lower;
      p->_max = _upper;
      p->_att_names = keys;
      continue;
    }
    bool computed = false;
    // A fixed limit goes first: thickness then wins over count. Without one, count and thickness
    // are combined if both are chosen, otherwise thickness alone is used, and count is the
    // fallback even when neither box is ticked.
    if (_lower_fixed || _upper_fixed) {
      computed = _use_level_thickness
                     ? p->computeByLevelThickness(keys, group, _level_thickness, _lower, _upper)
                     : p->computeByLevelCount(keys, group, _nb_levels, _lower, _upper);
    } else if (countAndThickness) {
      computed =
          p->computeByCountAndThickness(keys, group, _nb_levels, _level_thickness, _lower, _upper);
    } else if (_use_level_thickness) {
      computed = p->computeByLevelThickness(keys, group, _level_thickness, _lower, _upper);
    } else {
      computed = p->computeByLevelCount(keys, group, _nb_levels, _lower, _upper);
    }
    // One failed or stopped panel discards them all, so the window does not mix finished and
    // unfinished panels.
    if (!computed || p->stopped()) {
      deleteProportions();
      return false;
    }
  }
  // The level rules may have moved the limits.
  for (auto it = _props.rbegin(); it != _props.rend(); ++it) {
    // The search runs from the last panel backwards and skips those without levels, whose limits
    // are just the values passed in. If the last of four is empty, the third supplies the limits.
    if ((*it)->_nl > 0) {
      _lower = (*it)->_min;
      _upper = (*it)->_max;
      break;
    }
  }
  // Must come after the computation, which starts from the unedited names of modeKeys.
  applyHistory(_props);
  return true;
}

bool ProportionCanvas::recompute() {
  // Cleared first so that a paint event arriving while the progress window is up does not draw
  // half-built panels. It stays false after a failure.
  _ready = false;
  ProportionOwner* frame = owner();
  QX_CHECK_MSG(frame != nullptr, "frame != NULL");
  bool computed = false;
  {
    // The inner block ends the progress scope before the window is marked ready and refreshed.
    ondal::ProgressScope progress(*frame, GetTitle(), wxEmptyString);
    try {
      computed = computeAll();
    } catch (const std::string& text) {
      // A consistency check of the computation: nothing of it is kept.
      deleteProportions();
      iTracer* tracer = frame->getTracer();
      if (tracer != nullptr && tracer->isActive(QX_LEVEL_ERROR))
        tracer->print("##  ERROR  ## : " + text + "\n", QX_LEVEL_ERROR);
    }
  }
  if (!computed) return false;
  _ready = true;
  Refresh(true);
  return true;
}

ProportionCanvas::Settings ProportionCanvas::keepSettings() const {
  // Positional initialisation: this order must match the declaration of Settings exactly.
  return Settings{
      _nb_ox, _nb_oy, _nb_levels,         _use_nb_levels, _level_thickness, _use_level_thickness,
      _lower, _upper, _closure_thickness, _lower_fixed,   _upper_fixed,     _display_mode,
      _cmap,  _keys,  _history,           _history_cmap,  _history_keys};
}

// Assigns the members directly instead of calling setDisplayMode, which would clear the history
// being restored on a change of mode. The proportions still reflect the rejected attempt until
// recompute runs.
void ProportionCanvas::restoreSettings(const Settings& s) {
  _nb_ox = s.nb_ox;
  _nb_oy = s.nb_oy;
  _nb_levels = s.nb_levels;
  _use_nb_levels = s.use_nb_levels;
  _level_thickness = s.level_thickness;
  _use_level_thickness = s.use_level_thickness;
  _lower = s.lower;
  _upper = s.upper;
  _closure_thickness = s.closure_thickness;
  _lower_fixed = s.lower_fixed;
  _upper_fixed = s.upper_fixed;
  _display_mode = s.display_mode;
  _cmap = s.cmap;
  _keys = s.keys;
  _history = s.history;
  _history_cmap = s.history_cmap;
  _history_keys = s.history_keys;
  _observer._color_map = &_cmap;
  _observer._color_mode = _display_mode;
}

// Checks the values already copied into the members. The display mode comes as an argument because
// it is not applied until it has been accepted. Each broken rule shows its own message, so one
// attempt may bring up several.
bool ProportionCanvas::checkParameters(int displayMode) {
  bool accepted = true;
  const auto refuse = [this, &accepted](const char* text) {
    // Before the window is first shown, the message is attached to the parent instead.
    wxMessageBox(text, "Watch out!", wxOK | wxICON_INFORMATION, IsShown() ? this : GetParent());
    accepted = false;
  };
  int nx = INT_MAX;
  int ny = INT_MAX;
  if (_matrix && _project != nullptr) {
    if (const iDomain* domain = _project->getSimulator().getDomain()) {
      nx = domain->getNx();
      ny = domain->getNy();
    }
  }
  // A matrix cannot have more panels along an axis than the grid has cells; other canvases have no
  // upper bound here.
  const int maxOx = _matrix ? nx : INT_MAX;
  const int maxOy = _matrix ? ny : INT_MAX;
  if (_nb_ox < 1 || _nb_ox > maxOx) refuse("Check number of proportions along Ox.");
  if (_nb_oy < 1 || _nb_oy > maxOy) refuse("Check number of proportions along Oy.");
  if (_use_nb_levels && (_nb_levels < 1 || _nb_levels > kMaxLevels))
    refuse("Check out number of levels.");
  if (_use_level_thickness) {
    // The thickness sets the count unless the count is given and the limits follow it.
    const bool thicknessCounts = _lower_fixed || _upper_fixed || !_use_nb_levels;
    // Limits of 0 and 10 with a thickness of 0.5 give 20 levels. For a limit that is not fixed,
    // the value at hand is the one currently held, so the count may differ once the new data are
    // read.
    const double count = std::ceil((_upper - _lower) / _level_thickness);
    // The negated comparisons also refuse NaN, for which a plain "greater than" test would be
    // false and let the value through.
    if (!(_level_thickness > 0.0) || !isDefined(_level_thickness) ||
        (thicknessCounts && !(count <= kMaxLevels)))
      refuse("Check out thickness.");
  }
  // Equal limits are refused too, as they leave no thickness to divide. A free limit is not
  // examined, since the data will replace it.
  if ((_lower_fixed && !isDefined(_lower)) || (_upper_fixed && !isDefined(_upper)) ||
      (_lower_fixed && _upper_fixed && _lower >= _upper))
    refuse("Check out limits.");
  if ((displayMode == 2 && _attribute_keys.empty()) || (displayMode == 0 && _facies_keys.empty()))
    refuse("Check out display mode.");
  if (_closure_thickness < 0.0) refuse("Check out closure.");
  return accepted;
}

// Shows the dialog until its values can be computed or the user cancels. With first set there is
// no earlier result to return to, so cancelling destroys the window. A false result means the
// window is being destroyed and the caller must stop using it.
bool ProportionCanvas::changeParameters(bool first) {
  const Settings kept = keepSettings();
  ProportionParametersDialog dialog(_title + " Parameters", _lower_label, _upper_label,
                                    _closure_label, _matrix, _source, first ? GetParent() : this);
  dialog.setCurvesAlongOx(_nb_ox);
  dialog.setCurvesAlongOy(_nb_oy);
  dialog.setLevelCount(_nb_levels);
  dialog.setLevelCountChecked(_use_nb_levels);
  dialog.setLevelThickness(_level_thickness);
  dialog.setLevelThicknessChecked(_use_level_thickness);
  dialog.setMin(_lower);
  dialog.setMinChecked(_lower_fixed);
  dialog.setMax(_upper);
  dialog.setMaxChecked(_upper_fixed);
  dialog.setClosure(_closure_thickness);
  while (dialog.ShowModal() == wxID_OK) {
    _nb_ox = dialog.getCurvesAlongOx();
    _nb_oy = dialog.getCurvesAlongOy();
    _use_nb_levels = dialog.isLevelCountChecked();
    // A value whose box is unticked is not read back, so the member keeps what it had.
    if (_use_nb_levels) _nb_levels = dialog.getLevelCount();
    _use_level_thickness = dialog.isLevelThicknessChecked();
    if (_use_level_thickness) _level_thickness = dialog.getLevelThickness();
    _lower_fixed = dialog.isMinChecked();
    if (_lower_fixed) _lower = dialog.getMin();
    _upper_fixed = dialog.isMaxChecked();
    if (_upper_fixed) _upper = dialog.getMax();
    _closure_thickness = dialog.getClosure();
    const int mode = dialog.getDisplayMode();
    // Refused values stay in the members while the dialog opens again; a cancel later restores the
    // snapshot.
    if (!checkParameters(mode)) continue;
    // Applied after the check, so a refused mode does not cost the user the edit history.
    setDisplayMode(mode, false);
    if (recompute()) return true;
    wxMessageBox("Cannot update " + _title + ".\nPlease choose another parameters.", "Error",
                 wxOK | wxICON_ERROR, IsShown() ? this : GetParent());
  }
  if (first) {
    Destroy();
    return false;
  }
  // A failed attempt may have deleted the panels, so the old settings are put back and computed
  // again rather than just redrawn.
  restoreSettings(kept);
  wxMessageBox(_title + " will be " + "updated using previous settings.", "Nota Bene!",
               wxOK | wxICON_INFORMATION, this);
  if (recompute()) return true;
  abandon("Cannot update " + _title + ".\nAborting calculation.");
  return false;
}

// The message comes before Destroy because it may use this window as its parent.
void ProportionCanvas::abandon(const wxString& text) {
  wxMessageBox(text, "Error!", wxOK | wxICON_ERROR, IsShown() ? this : GetParent());
  Destroy();
}

void ProportionCanvas::onUpdate(wxCommandEvent&) {
  // The settings are unchanged here, so there is nothing to fall back on when the computation
  // fails.
  if (!recompute()) abandon("Cannot update " + _title + ".\nAborting calculation.");
}

void ProportionCanvas::onChangeParameters(wxCommandEvent&) {
  changeParameters(false);
}

void ProportionCanvas::onSwitchOrientation(wxCommandEvent&) {
  // Orientation affects drawing alone; the proportions stay valid and need no recomputation.
  _observer._vertical = !_observer._vertical;
  Refresh(true);
}

void ProportionCanvas::onShowRemoved(wxCommandEvent&) {
  _observer._removed = !_observer._removed;
  Refresh(true);
}

void ProportionCanvas::onShowUnavailable(wxCommandEvent&) {
  _observer._unavailable = !_observer._unavailable;
  Refresh(true);
}

void ProportionCanvas::onBackgroundColor(wxCommandEvent&) {
  wxColourDialog dialog(this);
  if (dialog.ShowModal() != wxID_OK) return;
  // The brush is used by the next paint, which clears the whole client area with it.
  _background.SetColour(dialog.GetColourData().GetColour());
  Refresh(true);
}

// Places panels column by column from the left, each column from bottom to top, and _props must
// follow that order. For 2 by 2 panels in 400 by 300, each is 194 by 144, with corners (4,152),
// (4,4), (202,152) and (202,4).
std::vector<wxRect> ProportionCanvas::panelLayout(int nbOx, int nbOy, int width, int height) {
  std::vector<wxRect> panels;
  if (nbOx < 1 || nbOy < 1) return panels;
  const int pw = (width - (4 * nbOx + 4)) / nbOx;
  const int ph = (height - (4 * nbOy + 4)) / nbOy;
  // A window too small for its panels draws none (the steps below would not advance).
  if (pw < 1 || ph < 1) return panels;
  // Integer division can leave a few spare pixels; half of them go before the first panel to
  // centre the block.
  const int x0 = (width - nbOx * (pw + 4) + 4) / 2;
  const int y0 = (height - nbOy * (ph + 4) + 4) / 2;
  const int y1 = y0 + (nbOy - 1) * (ph + 4);
  for (int x = x0; x < x0 + nbOx * (pw + 4); x += pw + 4)
    for (int y = y1; y >= y0; y -= ph + 4) panels.emplace_back(x, y, pw, ph);
  return panels;
}

// Builds the key from the computed panels, so it follows the edits replayed on them. The attribute
// count comes from the first proportion, and an attribute held by any panel earns a row.
std::vector<ProportionCanvas::KeyRow> ProportionCanvas::keyRows() const {
  std::vector<KeyRow> rows;
  if (_props.empty() || _props[0] == nullptr) return rows;
  const QX_int n = _props[0]->nb_attribute();
  for (QX_int j = 0; j < n; ++j) {
    // Only what the window shows: an attribute no level of any proportion holds is left out.
    bool held = false;
    for (const Proportion* p : _props) {
      // Panels may have fewer attributes than the first, so the index is checked before the levels
      // are read.
      if (p == nullptr || j >= p->nb_attribute()) continue;
      for (QX_int i = 0; i < p->nb_levels() && !held; ++i)
        held = p->levelAttributeProportions(j, i) > 0;
    }
    if (!held) continue;
    // Starts from the mode's key, or empty text beyond the list; a grain class name or a non-empty
    // full facies name then replaces it.
    std::string text = static_cast<std::size_t>(j) < _keys.size()
                           ? _keys[static_cast<std::size_t>(j)]
                           : std::string();
    if (_display_mode == 1 && j < _cmap.getNbGrainClasses()) {
      text = _cmap.getGrainClassName(j);
    } else if (_display_mode == 0 && j < _cmap.getNbFacies() &&
               !_cmap.getFaciesFullName(j).empty()) {
      text = _cmap.getFaciesFullName(j);
    }
    rows.push_back({_observer.bandColour(static_cast<int>(j)), text});
  }
  if (_observer._removed) rows.push_back({wxColour(255, 255, 255), "Removed"});
  if (_observer._unavailable) rows.push_back({wxColour(0, 0, 0), "Unavailable"});
  return rows;
}

namespace {
constexpr int kKeySwatch = 12;
constexpr int kKeyPad = 6;
}  // namespace

// Measures the strip at the right edge, or returns an empty rectangle if it has no rows or no
// room. Text 80 wide needs 6 + 12 + 6 + 80 + 6 = 110: a 560 by 400 window leaves 450 and shows the
// key, while at width 500 the remaining 390 is below the height and hides it.
wxRect ProportionCanvas::keyRect(wxDC& dc, int width, int height) const {
  const std::vector<KeyRow> rows = keyRows();
  if (rows.empty()) return wxRect();
  int textWidth = 0;
  int lineHeight = 0;
  for (const KeyRow& row : rows) {
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent(wxString::FromUTF8(row.text), &w, &h);
    textWidth = std::max(textWidth, static_cast<int>(w));
    lineHeight = std::max(lineHeight, static_cast<int>(h));
  }
  const int stripWidth = kKeyPad + kKeySwatch + kKeyPad + textWidth + kKeyPad;
  // The row step of lineHeight + 2 must match the one in drawKey, or the fit test would no longer
  // describe what is drawn.
  const int stripHeight = static_cast<int>(rows.size()) * (lineHeight + 2) + 2 * kKeyPad;
  // The panels keep at least a square; the key never runs below the window.
  if (width - stripWidth < height || stripHeight > height) return wxRect();
  return wxRect(width - stripWidth, 0, stripWidth, height);
}

void ProportionCanvas::drawKey(wxDC& dc, const wxRect& strip) const {
  const std::vector<KeyRow> rows = keyRows();
  if (rows.empty() || strip.IsEmpty()) return;
  wxCoord w = 0;
  wxCoord lineHeight = 0;
  dc.GetTextExtent("Ag", &w, &lineHeight);
  dc.SetTextForeground(*wxBLACK);
  int y = strip.y + kKeyPad;
  for (const KeyRow& row : rows) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(row.colour));
    // The swatch is 10 high and is centred on the text line.
    dc.DrawRectangle(strip.x + kKeyPad, y + (lineHeight - 10) / 2, kKeySwatch, 10);
    dc.DrawText(wxString::FromUTF8(row.text), strip.x + kKeyPad + kKeySwatch + kKeyPad, y);
    y += lineHeight + 2;
  }
}

void ProportionCanvas::drawProportions(wxDC& dc, int width, int height) {
  const wxRect strip = keyRect(dc, width, height);
  if (!strip.IsEmpty()) {
    drawKey(dc, strip);
    // The panels are laid out in what remains to the left of the key.
    width = strip.x;
  }
  const std::vector<wxRect> panels = panelLayout(_nb_ox, _nb_oy, width, height);
  // The two counts can differ, for instance when the window is too small for panels, so the
  // shorter one bounds the loop.
  const std::size_t n = std::min(panels.size(), _props.size());
  for (std::size_t i = 0; i < n; ++i) {
    const wxRect& r = panels[i];
    if (_props[i] != nullptr) _observer.draw(*_props[i], dc, r.x, r.y, r.width, r.height);
  }
}

void ProportionCanvas::onPaint(wxPaintEvent&) {
  // Created before the early return because a paint handler must construct a wxPaintDC even if it
  // draws nothing; otherwise some platforms keep sending paint events.
  wxPaintDC dc(this);
  if (_props.empty() || !_ready) return;
  dc.SetBackground(_background);
  dc.Clear();
  const wxSize size = GetClientSize();
  drawProportions(dc, size.x, size.y);
}

void ProportionCanvas::onSize(wxSizeEvent& event) {
  // Panel sizes depend on the whole client area, so all of it is redrawn. Skip lets the frame's
  // default size handling run as well.
  Refresh(true);
  event.Skip();
}
