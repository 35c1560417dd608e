#pragma once

#include <vector>

class FaciesColorMap;
class GraphicWindow;
class Network;
class wxWindow;

// The open graphic windows of the main window, in opening order; the first is the main
// graphic window, whose closing closes them all.
class GraphicWindowRegistry {
 public:
  GraphicWindowRegistry(wxWindow* parent, FaciesColorMap* colorMap);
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

  wxWindow* parent() const { return _parent; }
  const std::vector<GraphicWindow*>& windows() const { return _disp; }
  Network* network() const { return _network; }

 private:
  // Deletes the window's canvas and asks the window to destroy itself.
  static bool destroy(GraphicWindow* window);

  wxWindow* _parent;
  std::vector<GraphicWindow*> _disp;
  Network* _network = nullptr;
  FaciesColorMap* _colormap;
};
