#pragma once

#include <vector>

class FaciesColorMap;
class GraphicWindow;
class GraphicWindowOwner;
class Network;
class wxString;
class wxWindow;

// The open graphic windows of the main window, in opening order; the first is the main
// graphic window, whose closing closes them all. The owner (not owned) answers what the
// windows ask of the main window.
class GraphicWindowRegistry {
 public:
  GraphicWindowRegistry(wxWindow* parent, FaciesColorMap* colorMap, GraphicWindowOwner* owner);
  GraphicWindowRegistry(const GraphicWindowRegistry&) = delete;
  GraphicWindowRegistry& operator=(const GraphicWindowRegistry&) = delete;

  void newWindow();
  void closeAll();
  // The close rule of a window's close box.
  void close(GraphicWindow* window);
  void reset();
  GraphicWindow* main_child() const { return _disp.empty() ? nullptr : _disp.front(); }
  void setNetwork(Network* network);
  void refresh(bool computeZRange);
  void resetViews(bool full);
  // The graphic settings file "graphics.txt" of a project folder
  // (GraphicWindowRegistryFile.cpp). save does nothing without a network; it replaces the
  // file only once all of it is written. load answers false, with the windows as they
  // were, when the file is missing or cannot be read; otherwise it reopens the windows of
  // the file on the network.
  bool save(const wxString& folder);
  bool load(Network* network, const wxString& folder);
  // The largest number of windows a settings file may reopen: every window is a frame
  // with a GL context and display lists of the whole block, so far fewer fit a screen and
  // a memory; the cap keeps a damaged or hand-edited count from opening thousands.
  static constexpr int kMaxSavedWindows = 64;

  wxWindow* parent() const { return _parent; }
  GraphicWindowOwner* owner() const { return _owner; }
  // Another owner (null for none) from now on.
  void setOwner(GraphicWindowOwner* owner) { _owner = owner; }
  const std::vector<GraphicWindow*>& windows() const { return _disp; }
  Network* network() const { return _network; }

 private:
  // Deletes the window's canvas and asks the window to destroy itself.
  static bool destroy(GraphicWindow* window);

  wxWindow* _parent;
  GraphicWindowOwner* _owner;
  std::vector<GraphicWindow*> _disp;
  Network* _network = nullptr;
  FaciesColorMap* _colormap;
};
