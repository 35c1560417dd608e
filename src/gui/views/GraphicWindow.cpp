/*
 * Shows a network in a frame with a toolbar and one drawing canvas. The canvas is made only when
 * setNetwork first gets a network with a domain, and tool clicks before that are ignored. A later
 * click goes through onTool to the canvas, whose own state updateToolBar then writes back to the
 * buttons. The toolbar pictures are drawn in code, and closing is left to the registry, which must
 * not be null.
 */
#include "gui/views/GraphicWindow.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>
#include <wx/toolbar.h>

#include <cstdio>

#include "gui/project/ZCutParams.h"
#include "gui/views/GraphicWindowOwner.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/network/Network.h"
#include "ondal_icon.xpm"

// Tool clicks arrive as menu commands. Only ids from ID_TOOL_REAL_CHANNEL to ID_TOOL_RESET reach
// onTool, so a new tool needs a number within that range.
wxBEGIN_EVENT_TABLE(GraphicWindow, wxFrame)
  EVT_CLOSE(GraphicWindow::onClose)
  EVT_MENU_RANGE(ID_TOOL_REAL_CHANNEL, ID_TOOL_RESET, GraphicWindow::onTool)
wxEND_EVENT_TABLE()

namespace {
const wxColour kChannelBlue(30, 70, 220);

// Leaves its pen selected in dc, so a caller that draws lines afterwards must set its own. The
// count 6 passed to DrawSpline has to match the points.
void drawMeander(wxDC& dc, const wxColour& colour, int width) {
  dc.SetPen(wxPen(colour, width));
  const wxPoint points[] = {{1, 3}, {5, 2}, {8, 6}, {6, 10}, {9, 13}, {14, 12}};
  dc.DrawSpline(6, points);
}

// The ground goes first, so that the channel lies on top of it.
void drawMap(wxDC& dc) {
  dc.SetPen(wxPen(wxColour(90, 60, 20)));
  dc.SetBrush(wxBrush(wxColour(210, 180, 110)));
  dc.DrawRectangle(1, 1, 14, 14);
  drawMeander(dc, kChannelBlue, 2);
}

// A channel across a background in the colours of a coding.
void drawCoding(wxDC& dc, const wxColour& background, const wxColour& band,
                const wxColour& channel) {
  // Without a pen the two fills have no outline. The band covers the rows 10 to 15, and the
  // meander crosses both fills.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(background));
  dc.DrawRectangle(0, 0, 16, 16);
  dc.SetBrush(wxBrush(band));
  dc.DrawRectangle(0, 10, 16, 6);
  drawMeander(dc, channel, 3);
}

// The small picture of a tool, drawn here (16 by 16).
wxBitmap toolPicture(int id) {
  wxBitmap bitmap(16, 16, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  // An empty brush keeps shapes see-through unless a case sets another, as the cube needs for its
  // two overlapping squares.
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  switch (id) {
    case ID_TOOL_REAL_CHANNEL:
      dc.SetBackground(*wxBLACK_BRUSH);
      dc.Clear();
      drawMeander(dc, wxColour(80, 140, 255), 2);
      break;
    case ID_TOOL_DISC_CHANNEL: {
      dc.SetBackground(*wxBLACK_BRUSH);
      dc.Clear();
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxColour(80, 140, 255)));
      // The channel again, as a stepped path of 3 by 3 cells; the rightmost starts at 13 and so
      // ends on column 15, the last one.
      const wxPoint cells[] = {{1, 2}, {4, 2}, {7, 5}, {6, 8}, {7, 11}, {10, 12}, {13, 11}};
      for (const wxPoint& c : cells) dc.DrawRectangle(c.x, c.y, 3, 3);
      break;
    }
    case ID_TOOL_EQ_PROFILE:
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxColour(170, 210, 255)));
      dc.DrawRectangle(0, 0, 16, 16);
      dc.SetBrush(wxBrush(wxColour(140, 100, 50)));
      dc.DrawRectangle(0, 9, 16, 7);
      dc.SetPen(wxPen(kChannelBlue, 2));
      dc.DrawLine(0, 5, 16, 9);
      break;
    case ID_TOOL_CUBE:
      dc.SetPen(*wxBLACK_PEN);
      dc.DrawRectangle(1, 5, 10, 10);
      dc.DrawRectangle(5, 1, 10, 10);
      dc.DrawLine(1, 5, 5, 1);
      dc.DrawLine(10, 5, 14, 1);
      dc.DrawLine(1, 14, 5, 10);
      dc.DrawLine(10, 14, 14, 10);
      break;
    case ID_TOOL_Z_CUT: {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(kChannelBlue));
      dc.DrawRectangle(0, 12, 16, 4);
      dc.SetBrush(wxBrush(wxColour(200, 160, 90)));
      // The surface dips from 3 to 11 in the middle, staying one row above the blue band that
      // starts at 12.
      const wxPoint cut[] = {{0, 3}, {8, 11}, {16, 3}, {16, 12}, {0, 12}};
      dc.DrawPolygon(5, cut);
      break;
    }
    case ID_TOOL_AERIAL:
      drawMap(dc);
      break;
    case ID_TOOL_X_SECTION:
      drawMap(dc);
      // Set after drawMap, which leaves the blue pen of the channel selected.
      dc.SetPen(wxPen(*wxRED, 2));
      dc.DrawLine(8, 0, 8, 16);
      break;
    case ID_TOOL_Y_SECTION:
      drawMap(dc);
      dc.SetPen(wxPen(*wxRED, 2));
      dc.DrawLine(0, 8, 16, 8);
      break;
    case ID_TOOL_3D: {
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(wxBrush(wxColour(230, 190, 60)));
      // The faces share the corners (1, 5), (11, 5) and (15, 1), so a point moved in one face must
      // move in its neighbours.
      const wxPoint top[] = {{1, 5}, {5, 1}, {15, 1}, {11, 5}};
      dc.DrawPolygon(4, top);
      dc.SetBrush(wxBrush(wxColour(60, 160, 80)));
      dc.DrawRectangle(1, 5, 11, 10);
      dc.SetBrush(wxBrush(wxColour(40, 110, 200)));
      const wxPoint side[] = {{11, 5}, {15, 1}, {15, 11}, {11, 15}};
      dc.DrawPolygon(4, side);
      break;
    }
    case ID_TOOL_FACIES:
      drawCoding(dc, wxColour(240, 220, 80), wxColour(120, 180, 60), wxColour(200, 60, 40));
      break;
    case ID_TOOL_GRAIN:
      drawCoding(dc, wxColour(220, 220, 220), wxColour(150, 150, 150), wxColour(60, 60, 60));
      break;
    case ID_TOOL_FACIES_GRAIN:
      drawCoding(dc, wxColour(240, 220, 80), wxColour(150, 150, 150), wxColour(200, 60, 40));
      break;
    case ID_TOOL_FACIES_GRAIN_AGE:
      drawCoding(dc, wxColour(240, 220, 80), wxColour(150, 150, 150), wxColour(150, 60, 200));
      break;
    case ID_TOOL_AGE:
      drawCoding(dc, wxColour(250, 200, 200), wxColour(200, 100, 220), wxColour(90, 30, 160));
      break;
    case ID_TOOL_ERODIBILITY:
      drawCoding(dc, wxColour(90, 200, 90), wxColour(230, 80, 60), wxColour(255, 255, 255));
      break;
    case ID_TOOL_TOPOGRAPHY:
      drawCoding(dc, wxColour(120, 200, 255), wxColour(140, 90, 40), wxColour(250, 250, 250));
      break;
    case ID_TOOL_Z_SLICE:
      dc.SetPen(*wxBLACK_PEN);
      // Drawn before the ellipse, whose fill covers the upper end of the line.
      dc.DrawLine(8, 7, 8, 15);
      dc.SetBrush(wxBrush(wxColour(240, 160, 40)));
      dc.DrawEllipse(1, 3, 14, 6);
      break;
    case ID_TOOL_RULER: {
      dc.SetPen(wxPen(wxColour(20, 40, 140)));
      dc.SetBrush(wxBrush(wxColour(90, 140, 230)));
      const wxPoint ruler[] = {{0, 12}, {12, 0}, {16, 4}, {4, 16}};
      dc.DrawPolygon(4, ruler);
      // Ticks start one pixel inside the edge where x + y = 12: k = 3, 6 and 9 give (3, 10), (6,
      // 7) and (9, 4), each running 2 right and 2 down.
      for (int k = 3; k < 12; k += 3) dc.DrawLine(k, 12 - k + 1, k + 2, 12 - k + 3);
      break;
    }
    // Both pictures share the letter and the bar; the plus only adds the upright.
    case ID_TOOL_Z_PLUS:
    case ID_TOOL_Z_MINUS:
      dc.SetPen(wxPen(*wxBLACK, 2));
      dc.DrawLine(1, 3, 8, 3);
      dc.DrawLine(8, 3, 1, 12);
      dc.DrawLine(1, 12, 8, 12);
      dc.DrawLine(10, 8, 15, 8);
      if (id == ID_TOOL_Z_PLUS) dc.DrawLine(12, 5, 12, 11);
      break;
    case ID_TOOL_RESET:
      dc.SetPen(wxPen(*wxBLACK, 2));
      dc.DrawLine(6, 6, 1, 1);
      dc.DrawLine(9, 6, 14, 1);
      dc.DrawLine(6, 9, 1, 14);
      dc.DrawLine(9, 9, 14, 14);
      // The thick diagonals are the shafts; the thin pen then draws a two-sided arrow head at each
      // corner.
      dc.SetPen(*wxBLACK_PEN);
      dc.DrawLine(1, 1, 5, 1);
      dc.DrawLine(1, 1, 1, 5);
      dc.DrawLine(14, 1, 10, 1);
      dc.DrawLine(14, 1, 14, 5);
      dc.DrawLine(1, 14, 5, 14);
      dc.DrawLine(1, 14, 1, 10);
      dc.DrawLine(14, 14, 10, 14);
      dc.DrawLine(14, 14, 14, 10);
      break;
    case ID_TOOL_SNAPSHOT:
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(wxBrush(wxColour(70, 70, 70)));
      dc.DrawRectangle(1, 4, 14, 10);
      dc.DrawRectangle(5, 2, 5, 3);
      dc.SetBrush(wxBrush(wxColour(160, 200, 255)));
      dc.DrawCircle(8, 9, 3);
      break;
    // An id without a case gets a plain white picture.
    default:
      break;
  }
  // A bitmap must not stay selected in a memory DC while it is used elsewhere, so it is released
  // before the return.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// A row of kind wxITEM_SEPARATOR uses none of its other members. Neighbouring wxITEM_RADIO rows
// form one group in which a single tool is down, so the separator between the views and the colour
// codings also keeps them apart as two groups.
struct ToolRow {
  int id;
  const char* label;
  const char* help;
  wxItemKind kind;
};

// The toolbar in its order; id 0 stands for a separator.
const ToolRow kTools[] = {
    {ID_TOOL_REAL_CHANNEL, "Real Ch.", "Toggle Display of Channel (real)", wxITEM_CHECK},
    {ID_TOOL_DISC_CHANNEL, "Disc. Ch.", "Toggle Display of Channel (discretized)", wxITEM_CHECK},
    {ID_TOOL_EQ_PROFILE, "Eq. Prof.", "Toggle Display of Equilibrium Profile ", wxITEM_CHECK},
    {ID_TOOL_CUBE, "3D Cube", "Toggle Display of Cube (3D View)", wxITEM_CHECK},
    {ID_TOOL_Z_CUT, "Z Cut", "Toggle Display of Z Cut", wxITEM_CHECK},
    {0, "", "", wxITEM_SEPARATOR},
    {ID_TOOL_AERIAL, "Aerial", "Aerial View", wxITEM_RADIO},
    {ID_TOOL_X_SECTION, "X Sect.", "X Section View", wxITEM_RADIO},
    {ID_TOOL_Y_SECTION, "Y Sect.", "Y Section View", wxITEM_RADIO},
    {ID_TOOL_3D, "3D", "3D View", wxITEM_RADIO},
    {0, "", "", wxITEM_SEPARATOR},
    {ID_TOOL_FACIES, "Facies", "Color Coding: Facies", wxITEM_RADIO},
    {ID_TOOL_GRAIN, "Grain", "Color Coding: Grain Size", wxITEM_RADIO},
    {ID_TOOL_FACIES_GRAIN, "Facies & Grain", "Color Coding: Facies + Grain Size", wxITEM_RADIO},
    {ID_TOOL_FACIES_GRAIN_AGE, "Facies & Grain & Age", "Color Coding: Facies + Grain Size + Age",
     wxITEM_RADIO},
    {ID_TOOL_AGE, "Age", "Color Coding: Age", wxITEM_RADIO},
    {ID_TOOL_ERODIBILITY, "Erod.", "Color Coding: Erodibility", wxITEM_RADIO},
    {ID_TOOL_TOPOGRAPHY, "Topo.", "Color Coding: Topography", wxITEM_RADIO},
    {0, "", "", wxITEM_SEPARATOR},
    {ID_TOOL_Z_SLICE, "Z Slice", "Z Slice", wxITEM_NORMAL},
    {ID_TOOL_RULER, "Ruler", "Ruler", wxITEM_CHECK},
    {ID_TOOL_Z_PLUS, "Z+", "Z+", wxITEM_NORMAL},
    {ID_TOOL_Z_MINUS, "Z-", "Z-", wxITEM_NORMAL},
    {ID_TOOL_RESET, "Reset", "Reset", wxITEM_NORMAL},
    {ID_TOOL_SNAPSHOT, "Snap.", "Snapshot", wxITEM_NORMAL},
};

}  // namespace

GraphicWindow::GraphicWindow(wxWindow* parent, GraphicWindowRegistry* registry)
    : wxFrame(parent, wxID_ANY, "Graphic Window", wxDefaultPosition, wxSize(580, 435),
              wxDEFAULT_FRAME_STYLE, "frame"),
      _regist(registry) {
  QX_CHECK(_regist != NULL);
  _toolbar = CreateToolBar(wxTB_DEFAULT_STYLE, wxID_ANY, "toolbar");
  for (const ToolRow& tool : kTools) {
    if (tool.kind == wxITEM_SEPARATOR) {
      _toolbar->AddSeparator();
    } else {
      _toolbar->AddTool(tool.id, tool.label, toolPicture(tool.id), tool.help, tool.kind);
    }
  }
  // There is no canvas yet to read a state from, so these three are pressed by hand. Realize must
  // follow the last tool added.
  _toolbar->ToggleTool(ID_TOOL_REAL_CHANNEL, true);
  _toolbar->ToggleTool(ID_TOOL_AERIAL, true);
  _toolbar->ToggleTool(ID_TOOL_FACIES, true);
  _toolbar->Realize();
}

// The longer axis stretches its side of a 580 by 415 base: 200 by 100 cells give 1160 by 415, 100
// by 200 give 580 by 830, and a square grid keeps the base. Both counts must be above zero,
// because either can be the divisor.
wxSize GraphicWindow::initialCanvasSize(int nx, int ny) {
  const float fx = static_cast<float>(nx);
  const float fy = static_cast<float>(ny);
  if (nx > ny) return wxSize(static_cast<int>(fx / fy * 580.0f), 415);
  return wxSize(580, static_cast<int>(fy / fx * 415.0f));
}

// The number and colour map are used only on the call that creates the canvas; later calls just
// replace the network. A null network creates no canvas but is still handed to an existing one.
void GraphicWindow::setNetwork(Network* network, FaciesColorMap* colorMap, int number) {
  if (_canvas == nullptr && network != nullptr && network->getDomain() != nullptr) {
    const GridParams grid = network->getDomain()->getGridParams();
    const wxSize size = initialCanvasSize(grid.getNx(), grid.getNy());
    char text[16];
    // Pads to two digits, so 7 gives 07. The longest int with its sign takes 11 characters, which
    // fits.
    std::snprintf(text, sizeof text, "%02i", number);
    SetTitle(wxString("Graphic Window #") + text);
    SetIcon(wxICON(IDI_ONDAL_ICON));
    _canvas = new InterfaceCanvas(network, colorMap, this, size, text);
    // A frame stretches its only child over the client area when it is resized; this event makes
    // that happen for a canvas added later.
    SendSizeEvent();
  }
  if (_canvas != nullptr) {
    _canvas->setNetwork(network);
    _canvas->SetFocus();
  }
}

// The event is not skipped, so the default handler that destroys a frame does not run; the
// window's end is up to the registry.
void GraphicWindow::onClose(wxCloseEvent&) {
  QX_CHECK(_regist != NULL);
  _regist->close(this);
}

void GraphicWindow::onTool(wxCommandEvent& event) {
  if (_canvas == nullptr) return;
  // Read only by the four show calls; the ruler turns over the canvas's own state instead.
  const bool on = event.IsChecked();
  switch (event.GetId()) {
    case ID_TOOL_REAL_CHANNEL:
      _canvas->showRealChannel(on);
      break;
    case ID_TOOL_DISC_CHANNEL:
      _canvas->showDiscretizedChannel(on);
      break;
    case ID_TOOL_EQ_PROFILE:
      _canvas->showEquilibriumProfile(on);
      break;
    case ID_TOOL_CUBE:
      _canvas->showCube(on);
      break;
    case ID_TOOL_Z_CUT:
      _canvas->toggleZCut();
      break;
    case ID_TOOL_AERIAL:
      _canvas->setViewType(VIEW_AERIAL);
      break;
    case ID_TOOL_X_SECTION:
      _canvas->setViewType(VIEW_X_SECTION);
      break;
    case ID_TOOL_Y_SECTION:
      _canvas->setViewType(VIEW_Y_SECTION);
      break;
    case ID_TOOL_3D:
      _canvas->setViewType(VIEW_3D);
      break;
    case ID_TOOL_FACIES:
      _canvas->setColorCoding(CODING_FACIES);
      break;
    case ID_TOOL_GRAIN:
      _canvas->setColorCoding(CODING_GRAIN);
      break;
    case ID_TOOL_FACIES_GRAIN:
      _canvas->setColorCoding(CODING_FACIES_GRAIN);
      break;
    case ID_TOOL_FACIES_GRAIN_AGE:
      _canvas->setColorCoding(CODING_FACIES_GRAIN_AGE);
      break;
    case ID_TOOL_AGE:
      _canvas->setColorCoding(CODING_AGE);
      break;
    case ID_TOOL_ERODIBILITY:
      _canvas->setColorCoding(CODING_ERODIBILITY);
      break;
    case ID_TOOL_TOPOGRAPHY:
      _canvas->setColorCoding(CODING_TOPOGRAPHY);
      break;
    case ID_TOOL_RULER:
      _canvas->setRulerMode(!_canvas->_rulerMode);
      break;
    case ID_TOOL_Z_PLUS:
      _canvas->changeExaggeration(true);
      break;
    case ID_TOOL_Z_MINUS:
      _canvas->changeExaggeration(false);
      break;
    case ID_TOOL_RESET:
      _canvas->resetView(true);
      break;
    case ID_TOOL_Z_SLICE:
      _canvas->editZSlice();
      break;
    case ID_TOOL_SNAPSHOT:
      _canvas->grab();
      break;
    default:
      break;
  }
  // The click has already changed the button's look; this sets it back if the canvas did not take
  // the change.
  updateToolBar();
}

void GraphicWindow::updateToolBar() {
  if (_canvas == nullptr || _toolbar == nullptr) return;
  const InterfaceCanvas& c = *_canvas;
  // The pairs cover the check and radio tools, the ones with a pressed state. 3D and erodibility
  // follow flags of their own rather than _view and _colorCoding.
  const std::pair<int, bool> states[] = {
      {ID_TOOL_REAL_CHANNEL, c._display.showRealChannel},
      {ID_TOOL_DISC_CHANNEL, c._display.showDiscretizedChannel},
      {ID_TOOL_EQ_PROFILE, c._display.showEquilibriumProfile},
      {ID_TOOL_CUBE, c._display.showCube},
      {ID_TOOL_Z_CUT, c._zCut},
      {ID_TOOL_AERIAL, c._view == VIEW_AERIAL},
      {ID_TOOL_X_SECTION, c._view == VIEW_X_SECTION},
      {ID_TOOL_Y_SECTION, c._view == VIEW_Y_SECTION},
      {ID_TOOL_3D, c._view3D},
      {ID_TOOL_FACIES, c._colorCoding == CODING_FACIES},
      {ID_TOOL_GRAIN, c._colorCoding == CODING_GRAIN},
      {ID_TOOL_FACIES_GRAIN, c._colorCoding == CODING_FACIES_GRAIN},
      {ID_TOOL_FACIES_GRAIN_AGE, c._colorCoding == CODING_FACIES_GRAIN_AGE},
      {ID_TOOL_AGE, c._colorCoding == CODING_AGE},
      {ID_TOOL_ERODIBILITY, c._erodibilityCoding},
      {ID_TOOL_TOPOGRAPHY, c._colorCoding == CODING_TOPOGRAPHY},
      {ID_TOOL_RULER, c._rulerMode},
  };
  // ToggleTool raises no command, so this does not lead back into onTool.
  for (const auto& [id, state] : states) _toolbar->ToggleTool(id, state);
}

// Without a parent window or an owner in the registry, params keeps what the caller put in it.
void GraphicWindow::getZCutParams(ZCutParams* params) const {
  if (GetParent() == nullptr || params == nullptr) return;
  if (GraphicWindowOwner* owner = _regist->owner()) owner->getZCutParams(*params);
}
