#pragma once

#include <wx/frame.h>

#include <iosfwd>

class FaciesColorMap;
class GraphicWindowRegistry;
class InterfaceCanvas;
class SettingsTextReader;
class Network;
class wxToolBar;
struct ZCutParams;

// Identifiers of the 22 tools of a graphic window's toolbar.
enum GraphicWindowTool : int {
  ID_TOOL_REAL_CHANNEL = 1000,
  ID_TOOL_DISC_CHANNEL = 1001,
  ID_TOOL_EQ_PROFILE = 1002,
  ID_TOOL_CUBE = 1003,
  ID_TOOL_AERIAL = 1004,
  ID_TOOL_X_SECTION = 1005,
  ID_TOOL_Y_SECTION = 1006,
  ID_TOOL_3D = 1007,
  ID_TOOL_FACIES = 1008,
  ID_TOOL_GRAIN = 1009,
  ID_TOOL_FACIES_GRAIN_AGE = 1010,
  ID_TOOL_AGE = 1011,
  ID_TOOL_FACIES_GRAIN = 1012,
  ID_TOOL_ERODIBILITY = 1013,
  ID_TOOL_TOPOGRAPHY = 1014,
  ID_TOOL_SNAPSHOT = 1015,
  ID_TOOL_Z_SLICE = 1016,
  ID_TOOL_RULER = 1017,
  ID_TOOL_Z_CUT = 1018,
  ID_TOOL_Z_PLUS = 1019,
  ID_TOOL_Z_MINUS = 1020,
  ID_TOOL_RESET = 1021,
};

// One graphic window: a frame with its toolbar and, once a network is attached, the 3D
// view canvas. The registry creates, numbers and closes the windows.
class GraphicWindow : public wxFrame {
 public:
  GraphicWindow(wxWindow* parent, GraphicWindowRegistry* registry);
  GraphicWindow(const GraphicWindow&) = delete;
  GraphicWindow& operator=(const GraphicWindow&) = delete;

  // Creates the canvas at the first network (numbered title and icon), then hands the
  // network (null allowed) to the canvas and gives it the focus.
  void setNetwork(Network* network, FaciesColorMap* colorMap, int number);
  virtual void onClose(wxCloseEvent& event);
  void onTool(wxCommandEvent& event);
  void updateToolBar();
  // The choice of the owner's Z-cut page; left untouched without a parent or an owner.
  void getZCutParams(ZCutParams* params) const;

  // One window's block of the graphic settings file (GraphicWindowRegistryFile.cpp): the
  // frame's place and size and its canvas's display state. Writing needs the canvas
  // (false and nothing written without one); reading a window without canvas takes the
  // frame's place and size and passes over the rest of the block. Reading answers false
  // only when the text has nothing left for a block.
  bool writeProperties(std::ostream& out) const;
  bool readProperties(SettingsTextReader& in);

  // The canvas's initial size for a grid of nx by ny nodes.
  static wxSize initialCanvasSize(int nx, int ny);

  InterfaceCanvas* _canvas = nullptr;
  wxToolBar* _toolbar = nullptr;

 private:
  GraphicWindowRegistry* _regist;

  wxDECLARE_EVENT_TABLE();
};
