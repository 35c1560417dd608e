/*
 * Keeps the open graphic windows in _disp, in order of creation, and passes the network and redraw
 * commands on to them. The first window is the main one: closing it closes the others too, after a
 * question. Setting a network numbers the windows from 1 by their place in _disp. The network is
 * only pointed at and is not deleted here.
 */
#include "gui/views/GraphicWindowRegistry.h"

#include <wx/msgdlg.h>

#include <algorithm>

#include "gui/views/GraphicWindow.h"
#include "gui/views/InterfaceCanvas.h"
#include "kernel/foundations/Check.h"

GraphicWindowRegistry::GraphicWindowRegistry(wxWindow* parent, FaciesColorMap* colorMap,
                                             GraphicWindowOwner* owner)
    : _parent(parent), _owner(owner), _colormap(colorMap) {}

void GraphicWindowRegistry::newWindow() {
  auto* gw = new GraphicWindow(_parent, this);
  QX_CHECK(gw != NULL);
  gw->Show();
  _disp.push_back(gw);
  if (_network != nullptr) gw->setNetwork(_network, _colormap, static_cast<int>(_disp.size()));
}

bool GraphicWindowRegistry::destroy(GraphicWindow* window) {
  // Destroy may put off the deletion of a window, so the canvas is deleted at once and its pointer
  // cleared. The window stays in _disp; taking it out is left to the caller.
  delete window->_canvas;
  window->_canvas = nullptr;
  return window->Destroy();
}

void GraphicWindowRegistry::closeAll() {
  for (GraphicWindow* window : _disp) destroy(window);
  _disp.clear();
}

void GraphicWindowRegistry::close(GraphicWindow* window) {
  const auto p = std::find(_disp.begin(), _disp.end(), window);
  QX_CHECK(p < _disp.end());
  if (p == _disp.begin()) {
    if (wxMessageBox("Closing main graphic window\nwill destroy all graphic windows !\nCarry on ?",
                     "Watch out!", wxOK | wxCANCEL | wxICON_EXCLAMATION, _parent) == wxOK) {
      closeAll();
    }
    // After closeAll the list is empty and p is invalid, so it must not reach the erase below;
    // after a cancel nothing has changed.
    return;
  }
  delete window->_canvas;
  window->_canvas = nullptr;
  window->DestroyChildren();
  window->_toolbar = nullptr;
  const bool destroyed = window->Destroy();
  QX_CHECK(destroyed);
  _disp.erase(p);
}

void GraphicWindowRegistry::reset() {
  closeAll();
  _network = nullptr;
}

void GraphicWindowRegistry::setNetwork(Network* network) {
  _network = network;
  if (_network != nullptr && _disp.empty()) newWindow();
  int i = 1;
  for (GraphicWindow* window : _disp) window->setNetwork(_network, _colormap, i++);
}

void GraphicWindowRegistry::refresh(bool computeZRange) {
  for (GraphicWindow* window : _disp) {
    if (window->_canvas == nullptr) continue;
    if (computeZRange) window->_canvas->computeZRange();
    window->_canvas->rebuildDisplayLists();
  }
}

void GraphicWindowRegistry::resetViews(bool full) {
  for (GraphicWindow* window : _disp) {
    if (window->_canvas != nullptr) window->_canvas->resetView(full);
  }
}
