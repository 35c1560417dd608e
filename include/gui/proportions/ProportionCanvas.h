#pragma once

#include <wx/brush.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "gui/proportions/ProportionObserver.h"
#include "kernel/cores/Core.h"
#include "kernel/facies/FaciesColorMap.h"

class Project;
class ProportionOwner;
class Proportion;
class wxDC;
class wxPaintEvent;
class wxSizeEvent;

// One recorded edit of the shown keys, replayed on every recomputation: 'C' merges the
// names but the last into the last, 'O' puts the keys in the names' order, 'R' removes
// the names.
struct HistoryAction {
  char code = 'R';
  std::vector<std::string> names;
};

// Identifiers of the proportion windows' menu items.
enum ProportionMenuId : int {
  ID_PROPORTION_BACKGROUND = 0,
  ID_PROPORTION_COPY = 1,
  ID_PROPORTION_PRINT = 2,
  ID_PROPORTION_CHANGE_COLORS = 3,
  ID_PROPORTION_RESTORE_COLORS = 4,
  ID_PROPORTION_UPDATE = 5,
  ID_PROPORTION_CANCEL = 6,
  ID_PROPORTION_PARAMETERS = 7,
  ID_PROPORTION_SAVE = 8,
  ID_PROPORTION_SHOW_REMOVED = 9,
  ID_PROPORTION_SHOW_UNAVAILABLE = 10,
  ID_PROPORTION_REMOVE = 11,
  ID_PROPORTION_CONCATENATE = 12,
  ID_PROPORTION_CLASSIFY = 13,
  ID_PROPORTION_SLICE = 14,
  ID_PROPORTION_ORIENTATION = 15,
  ID_PROPORTION_STATISTICS = 16,
};

// A window of facies proportions computed from well cores: the cores grouped by position,
// the computation settings, one computed proportion per group drawn as a panel, the colour
// map and keys shown and the edits replayed at every recomputation. A subclass says how
// the cores are extracted, what their range is and which kind of proportion is computed.
// Its parent is the main window, whose progress report every computation uses.
class ProportionCanvas : public wxFrame {
 public:
  ProportionCanvas(Project* project, const int& levels, const FaciesColorMap& faciesColours,
                   const FaciesColorMap& attributeColours, bool matrix, wxWindow* parent);
  ~ProportionCanvas() override;
  ProportionCanvas(const ProportionCanvas&) = delete;
  ProportionCanvas& operator=(const ProportionCanvas&) = delete;

  // The range of the extracted cores: elevations for curves, thicknesses for histograms;
  // 0 and 0 without cores.
  virtual void computeLimits(double& lower, double& upper) = 0;
  // Empties the groups and fills them from the project by the source; false when the
  // source could not be read.
  virtual bool extractCores() = 0;
  // A new, empty proportion of the window's kind, owned by the caller.
  virtual Proportion* newProportion() = 0;
  // A new one-level proportion over the cores (every extracted core when empty) between
  // bottom and top (1e30: the window's limit), owned by the caller; null when the kind has
  // no such total.
  virtual Proportion* computeProportion(const std::vector<Core>& cores, double bottom, double top);

  void setSource(int source);
  // Extracts the cores and takes the limits that are not fixed from them; false when
  // nothing was extracted.
  bool prepareData();
  // The modal parameter loop. Answers whether the window is kept: false after a Cancel of
  // the first dialog or a failed recomputation, the window then being destroyed (deferred).
  bool changeParameters(bool first);
  // Extracts and computes everything anew; false (nothing shown) when nothing could be.
  bool recompute();
  // A new mode, or forced, drops the edits and installs the mode's colours and keys.
  void setDisplayMode(int mode, bool forced);
  // Replays the recorded edits, oldest first, on each proportion.
  void applyHistory(const std::vector<Proportion*>& proportions) const;
  // Lays out the panels in a width by height area and draws the proportions in them.
  void drawProportions(wxDC& dc, int width, int height);
  // The key of the bands: the colour and name of each attribute some level holds (a facies
  // by its full name, a grain-size class by its class name), then the removed and
  // unavailable parts when shown.
  struct KeyRow {
    wxColour colour;
    std::string text;
  };
  std::vector<KeyRow> keyRows() const;
  // The key's strip at the right of a window of that size: empty when the window has no room
  // beyond a square for it (the panels keep the whole window then).
  wxRect keyRect(wxDC& dc, int width, int height) const;
  void drawKey(wxDC& dc, const wxRect& strip) const;
  // The panels of an Ox by Oy grid in a width by height area, in drawing order: column by
  // column from the left, each from the bottom up, 4 pixels apart.
  static std::vector<wxRect> panelLayout(int nbOx, int nbOy, int width, int height);

  void onUpdate(wxCommandEvent& event);
  void onChangeParameters(wxCommandEvent& event);
  void onSwitchOrientation(wxCommandEvent& event);
  void onShowRemoved(wxCommandEvent& event);
  void onShowUnavailable(wxCommandEvent& event);
  void onRestoreColors(wxCommandEvent& event);
  void onBackgroundColor(wxCommandEvent& event);

  // ---- edits of the keys, each recorded for the replay and the undo
  // One text per key: what it stands for (a facies name, a user class's values, the keys a
  // concatenation merged), or empty.
  std::vector<std::string> getKeyDescriptions() const;
  void onRemove(wxCommandEvent& event);
  void onConcatenate(wxCommandEvent& event);
  void onClassify(wxCommandEvent& event);
  void onCancel(wxCommandEvent& event);
  void onChangeColors(wxCommandEvent& event);

  // ---- what the window hands on
  void onStatistics(wxCommandEvent& event);
  void onSave(wxCommandEvent& event);
  void onSlice(wxCommandEvent& event);
  void onPrint(wxCommandEvent& event);
  void onCopy(wxCommandEvent& event);
  // The text file of every proportion, or of one level per core between bottom and top,
  // written through a temporary file: false (an existing file left whole) when it failed.
  bool saveProportions(const std::string& path);
  bool saveSlice(const std::string& path, double bottom, double top);
  // One page of the panels on a printer's device context; false when it is not usable.
  bool printOn(wxDC* dc);
  void onPaint(wxPaintEvent& event);
  void onSize(wxSizeEvent& event);

  // ---- reading
  const wxString& getTitle() const { return _title; }
  const std::vector<Proportion*>& getProportions() const { return _props; }
  const std::vector<std::vector<Core>>& getCores() const { return _cores; }
  // At least one group holds a core.
  bool hasCores() const;
  bool isReady() const { return _ready; }
  int getSource() const { return _source; }
  int getDisplayMode() const { return _display_mode; }
  bool isMatrix() const { return _matrix; }
  int getCurvesAlongOx() const { return _nb_ox; }
  int getCurvesAlongOy() const { return _nb_oy; }
  int getLevelCount() const { return _nb_levels; }
  double getLower() const { return _lower; }
  double getUpper() const { return _upper; }
  bool isLowerFixed() const { return _lower_fixed; }
  bool isUpperFixed() const { return _upper_fixed; }
  double getClosure() const { return _closure_thickness; }
  const std::vector<std::string>& getKeys() const { return _keys; }
  const FaciesColorMap& getColorMap() const { return _cmap; }
  const std::vector<HistoryAction>& getHistory() const { return _history; }
  ProportionObserver& getObserver() { return _observer; }
  const wxBrush& getBackground() const { return _background; }

 protected:
  // Builds the menu bar, sets the caption and binds the commands; the subclass calls it
  // once it has set the title and the labels.
  void createMenus();
  // The full key list of the display mode.
  std::vector<std::string> modeKeys() const;
  // The window the canvas was opened on (its parent), when it is a proportion owner.
  ProportionOwner* owner() const;
  // The project still is the one the main window works on: a window whose project was
  // closed or replaced has no source left (its pointer would be dangling).
  bool projectIsCurrent() const;
  // Destroys the window after an error box; later events find it gone.
  void abandon(const wxString& text);

  std::vector<Proportion*> _props;
  FaciesColorMap _fcmap;
  FaciesColorMap _acmap;
  ProportionObserver _observer;
  std::vector<std::vector<Core>> _cores;
  Project* _project = nullptr;
  int _nb_ox = 1;
  int _nb_oy = 1;
  int _nb_levels = 0;
  bool _use_nb_levels = true;
  double _level_thickness = 0.0;
  bool _use_level_thickness = false;
  double _lower = 0.0;
  double _upper = 0.0;
  double _closure_thickness = 0.0;
  bool _lower_fixed = false;
  bool _upper_fixed = false;
  wxBrush _background{wxColour(255, 255, 255)};
  std::vector<HistoryAction> _history;
  std::vector<FaciesColorMap> _history_cmap;
  std::vector<std::vector<std::string>> _history_keys;
  bool _matrix = false;
  wxString _title;
  wxString _lower_label;
  wxString _upper_label;
  wxString _closure_label;
  int _source = 0;
  int _display_mode = 0;
  std::vector<std::string> _facies_keys;
  std::vector<std::string> _attribute_keys;
  FaciesColorMap _cmap;
  std::vector<std::string> _keys;
  bool _ready = false;

 private:
  // What a later Cancel of the parameter dialog puts back.
  struct Settings;
  Settings keepSettings() const;
  void restoreSettings(const Settings& settings);
  // The checks of one round of the dialog; each failing one shows its box.
  bool checkParameters(int displayMode);
  void deleteProportions();
  // The computation itself, inside the progress report; throws the kernel's checks.
  bool computeAll();
  void bindEditCommands();
  bool isGrainMode() const;
  // A key's colour and full name in the current map (white and the key itself without one).
  ColorRGB keyColour(const std::string& key) const;
  std::string keyFullName(const std::string& key) const;
  // Takes a key out of the keys and its entry out of the map.
  void eraseKeyEntry(const std::string& key);
  // Appends an edit with the map and keys it changed, and redraws.
  void recordEdit(HistoryAction action, const FaciesColorMap& mapBefore,
                  const std::vector<std::string>& keysBefore);
  // The unavailable column of the files and the grid: shown, and never for histograms.
  bool showsUnavailable() const;
  void cannotWrite(const wxString& path);
};
