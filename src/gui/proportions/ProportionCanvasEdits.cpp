// The edits of a proportion window's keys: removal, concatenation, new order and colours,
// each recorded so that a recomputation replays it and the last one can be undone.
#include <wx/msgdlg.h>

#include <algorithm>

#include "gui/project/Project.h"
#include "gui/project/WellsParams.h"
#include "gui/proportions/ProportionCanvas.h"
#include "gui/proportions/ProportionConcatenateFaciesDialog.h"
#include "gui/proportions/ProportionRemoveDialog.h"
#include "gui/views/FaciesColorMapDialog.h"
#include "gui/widgets/ClassifyStringDialog.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Check.h"
#include "kernel/proportions/Proportion.h"

namespace {

// A map of the display mode's kind holding one entry, added after the others.
void addEntry(FaciesColorMap& map, bool grain, const std::string& key, const std::string& fullName,
              const ColorRGB& colour) {
  // Grain classes are added without a full name, so fullName has no effect when grain is true.
  // Entries go in one by one, which means the order of the calls becomes the order of the new map.
  if (grain)
    map.addGrainClass(key, colour);
  else
    map.addFacies(key, fullName, colour);
}

}  // namespace

// The ids are bound on this window, with this as the handler object. onSave is also called
// directly by onStatistics with an event built by hand, so it must not rely on the event's
// contents.
void ProportionCanvas::bindEditCommands() {
  Bind(wxEVT_MENU, &ProportionCanvas::onRemove, this, ID_PROPORTION_REMOVE);
  Bind(wxEVT_MENU, &ProportionCanvas::onConcatenate, this, ID_PROPORTION_CONCATENATE);
  Bind(wxEVT_MENU, &ProportionCanvas::onClassify, this, ID_PROPORTION_CLASSIFY);
  Bind(wxEVT_MENU, &ProportionCanvas::onCancel, this, ID_PROPORTION_CANCEL);
  Bind(wxEVT_MENU, &ProportionCanvas::onChangeColors, this, ID_PROPORTION_CHANGE_COLORS);
  Bind(wxEVT_MENU, &ProportionCanvas::onStatistics, this, ID_PROPORTION_STATISTICS);
  Bind(wxEVT_MENU, &ProportionCanvas::onSave, this, ID_PROPORTION_SAVE);
  Bind(wxEVT_MENU, &ProportionCanvas::onSlice, this, ID_PROPORTION_SLICE);
  Bind(wxEVT_MENU, &ProportionCanvas::onPrint, this, ID_PROPORTION_PRINT);
  Bind(wxEVT_MENU, &ProportionCanvas::onCopy, this, ID_PROPORTION_COPY);
}

// Modes are plain integers: 1 works on the grain classes of _cmap, while the other values work on
// its facies. Mode 2 also takes its key descriptions from the project's user classes.
bool ProportionCanvas::isGrainMode() const {
  return _display_mode == 1;
}

// Reads the current _cmap, so an edit that rebuilds the map has to ask for its colours before it
// assigns the new one. A facies key that the map lacks comes out white.
ColorRGB ProportionCanvas::keyColour(const std::string& key) const {
  if (isGrainMode()) return _cmap.getGrainColor(key);
  QX_int position = 0;
  return _cmap.findFacies(key, position) ? _cmap.getFaciesColor(position) : ColorRGB(1.0, 1.0, 1.0);
}

// Falls back to the key itself in grain mode, and also for a facies that the map does not hold, so
// the result can go straight into addEntry.
std::string ProportionCanvas::keyFullName(const std::string& key) const {
  QX_int position = 0;
  if (!isGrainMode() && _cmap.findFacies(key, position)) return _cmap.getFaciesFullName(position);
  return key;
}

// Takes the key out of both the colour map and _keys, which must go on naming the same entries. A
// key without a map entry is still dropped from _keys. The proportions are not touched here: the
// caller removes their attributes.
void ProportionCanvas::eraseKeyEntry(const std::string& key) {
  if (isGrainMode()) {
    for (QX_int i = 0; i < _cmap.getNbGrainClasses(); ++i)
      if (_cmap.getGrainClassName(i) == key) {
        // Removing an entry changes the number of classes that the loop is counting, so the search
        // stops at the first match.
        _cmap.removeGrainClass(i);
        break;
      }
  } else {
    QX_int position = 0;
    if (_cmap.findFacies(key, position)) _cmap.removeFacies(position);
  }
  _keys.erase(std::remove(_keys.begin(), _keys.end(), key), _keys.end());
}

// Called once the edit is done, with copies of the map and keys taken before it. The three vectors
// grow together and onCancel pops them together: entry i of _history_cmap and _history_keys is the
// state to return to when action i is undone. Pushing on one alone would pair an action with the
// wrong state.
void ProportionCanvas::recordEdit(HistoryAction action, const FaciesColorMap& mapBefore,
                                  const std::vector<std::string>& keysBefore) {
  _history_cmap.push_back(mapBefore);
  _history_keys.push_back(keysBefore);
  _history.push_back(std::move(action));
  Refresh(true);
}

// Gives one text per key, in the order of _keys, because the dialogs receive the two lists side by
// side. Mode 2 asks the user classes, the other modes the facies registry. When these give no
// text, the key may be the product of a concatenation and the history is searched.
std::vector<std::string> ProportionCanvas::getKeyDescriptions() const {
  UserClassList classes;
  if (_display_mode == 2 && _project != nullptr) {
    WellsParams wells;
    _project->getParams(wells);
    classes = wells.user_classes;
  }
  // A 'C' action stores the merged keys followed by the new name. With names {"A", "B", "AB"}, the
  // key "AB" is described as "A - B". The first matching action wins, and a key that no
  // concatenation made gives an empty text.
  const auto concatenation = [this](const std::string& key) {
    for (const HistoryAction& action : _history) {
      if (action.code != 'C' || action.names.empty() || action.names.back() != key) continue;
      std::string text;
      for (std::size_t i = 0; i + 1 < action.names.size(); ++i)
        text += (i > 0 ? " - " : "") + action.names[i];
      return text;
    }
    return std::string();
  };
  std::vector<std::string> descriptions;
  for (const std::string& key : _keys) {
    std::string text;
    std::uint8_t id = 0;
    if (_display_mode == 2)
      text = classes.attributeText(key);
    else if (FaciesRegistry::instance().findFamily(key, id))
      text = FaciesRegistry::instance().getFamilyInfo(id).getName();
    else if (key == "UDF")
      text = "Undefined";
    descriptions.push_back(text.empty() ? concatenation(key) : text);
  }
  return descriptions;
}

void ProportionCanvas::onRemove(wxCommandEvent&) {
  ProportionRemoveDialog dialog(_keys, getKeyDescriptions(), this);
  if (dialog.ShowModal() != wxID_OK) return;
  std::vector<bool> checked;
  dialog.getSelection(checked);
  const FaciesColorMap mapBefore = _cmap;
  const std::vector<std::string> keysBefore = _keys;
  std::vector<std::string> removed;
  // The check marks are positions in the key list as the dialog showed it, so they are turned into
  // names before anything is erased. With keys A, B, C and marks on the first and third, removed
  // is {A, C}; erasing by position would shift C once A had gone.
  for (std::size_t i = 0; i < checked.size() && i < keysBefore.size(); ++i)
    if (checked[i]) removed.push_back(keysBefore[i]);
  for (const std::string& key : removed) eraseKeyEntry(key);
  for (Proportion* p : _props) p->removeAttributes(removed);
  // Even an empty removal is recorded: the undo takes it back like any other.
  recordEdit({'R', removed}, mapBefore, keysBefore);
}

void ProportionCanvas::onConcatenate(wxCommandEvent&) {
  ProportionConcatenateFaciesDialog dialog(_keys, getKeyDescriptions(), this);
  std::vector<bool> checked;
  std::string name;
  std::vector<std::string> merged;
  // The same dialog object is shown again after a refused entry, so its controls survive the
  // message. Nothing in the canvas has changed up to here, and a cancel can simply return.
  for (;;) {
    if (dialog.ShowModal() != wxID_OK) return;
    dialog.getSelection(checked, name);
    merged.clear();
    for (std::size_t i = 0; i < checked.size() && i < _keys.size(); ++i)
      if (checked[i]) merged.push_back(_keys[i]);
    if (name.empty())
      wxMessageBox("You must give a name to your new facies!", "Watch out!",
                   wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
    else if (merged.empty())
      // Nothing merged would leave a key that no proportion has.
      wxMessageBox("Choose at least one facies to concatenate.", "Watch out!",
                   wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
    else
      break;
  }
  const FaciesColorMap mapBefore = _cmap;
  const std::vector<std::string> keysBefore = _keys;
  const auto first = std::find(_keys.begin(), _keys.end(), merged.front());
  // The position is kept as a number because the iterator dies when _keys is cleared below. merged
  // follows the order of _keys, so its front is the leftmost merged key and also gives the new
  // entry its colour.
  const auto g = static_cast<std::size_t>(first - _keys.begin());
  const ColorRGB colour = keyColour(merged.front());
  // The kept entries with their names and colours, the new one where the first merged was.
  struct Kept {
    std::string key;
    std::string fullName;
    ColorRGB colour;
  };
  std::vector<Kept> before;
  std::vector<Kept> after;
  // With keys A, B, C, D and B and D merged into X, g is 1: A goes to before, C to after, and the
  // new order is A, X, C. Names and colours are copied now, while _cmap still has the old entries.
  for (std::size_t i = 0; i < _keys.size(); ++i) {
    if (std::find(merged.begin(), merged.end(), _keys[i]) != merged.end()) continue;
    (i < g ? before : after).push_back({_keys[i], keyFullName(_keys[i]), keyColour(_keys[i])});
  }
  for (Proportion* p : _props) p->concatenateAttributes(merged, name);
  FaciesColorMap map(true);
  _keys.clear();
  const bool grain = isGrainMode();
  for (const Kept& k : before) {
    addEntry(map, grain, k.key, k.fullName, k.colour);
    _keys.push_back(k.key);
  }
  addEntry(map, grain, name, name, colour);
  _keys.push_back(name);
  for (const Kept& k : after) {
    addEntry(map, grain, k.key, k.fullName, k.colour);
    _keys.push_back(k.key);
  }
  _cmap = map;
  // The new name goes last, after the merged keys: getKeyDescriptions relies on this layout to
  // tell the result from its parts.
  std::vector<std::string> names = merged;
  names.push_back(name);
  recordEdit({'C', names}, mapBefore, keysBefore);
}

void ProportionCanvas::onClassify(wxCommandEvent&) {
  ClassifyStringDialog dialog(_keys, getKeyDescriptions(), this);
  if (dialog.ShowModal() != wxID_OK) return;
  const FaciesColorMap mapBefore = _cmap;
  const std::vector<std::string> keysBefore = _keys;
  _keys = dialog.getStrings();
  FaciesColorMap map(true);
  // The colours come from the old _cmap, which is why the new map is built aside and assigned only
  // after the loop. _keys already has the new order here, and the lookup goes by name, so the
  // positions need not agree.
  for (const std::string& key : _keys) addEntry(map, isGrainMode(), key, key, keyColour(key));
  _cmap = map;
  for (Proportion* p : _props) p->reorderAttributes(_keys);
  recordEdit({'O', _keys}, mapBefore, keysBefore);
}

// Undoes one edit per call and does nothing when the history is empty. Map and keys return from
// their saved copies, but the proportions have none: recompute has to rebuild them, and it must
// run after the pops so that the undone action is no longer in _history.
void ProportionCanvas::onCancel(wxCommandEvent&) {
  if (_history.empty()) return;
  QX_CHECK_MSG(!_history_cmap.empty(), "!_history_cmap.empty()");
  QX_CHECK_MSG(!_history_keys.empty(), "!_history_keys.empty()");
  QX_CHECK_MSG(_history_cmap.size() == _history_keys.size(),
               "_history_cmap.size() == _history_keys.size()");
  _history.pop_back();
  _cmap = _history_cmap.back();
  _keys = _history_keys.back();
  _history_cmap.pop_back();
  _history_keys.pop_back();
  if (!recompute()) abandon("Cannot update " + _title + ".\nAborting calculation.");
}

// A colour change is not put on the history, so the undo command does not count it as a step.
void ProportionCanvas::onChangeColors(wxCommandEvent&) {
  // The dialog edits the map in place: Cancel puts the colours back.
  const FaciesColorMap before = _cmap;
  FaciesColorMapDialog dialog(_cmap, getKeyDescriptions(), this, nullptr);
  if (dialog.ShowModal() == wxID_OK)
    Refresh(true);
  else
    _cmap = before;
}

void ProportionCanvas::onRestoreColors(wxCommandEvent&) {
  setDisplayMode(_display_mode, true);
  // A failed recomputation leaves the window empty, without a box.
  recompute();
}
