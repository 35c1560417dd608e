#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/glcanvas.h>
#include <wx/image.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/views/MapTexture.h"
#include "gui/widgets/SliderInputDialog.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/foundations/Attribute.h"
#include "kernel/foundations/ColorRGB.h"
#include "kernel/foundations/Geometry.h"
#include "kernel/grids/Surfaces.h"

class GraphicWindow;
class Network;
class Domain;
class Channel;
class DepositionSet;
class Well;

// The view types of a canvas. The 3D view keeps the aerial type beside its 3D flag; the
// numbers are those of the graphics settings file.
enum ViewType : int {
  VIEW_AERIAL = 0,
  VIEW_X_SECTION = 1,
  VIEW_Y_SECTION = 2,
  VIEW_3D = 3,
};

// The colour codings of a canvas: the block's codings, then the two maps of the aerial and
// 3D views. The numbers are those of the graphics settings file.
enum ColorCoding : int {
  CODING_FACIES = QX_CODING_FACIES,
  CODING_GRAIN = QX_CODING_GRAIN,
  CODING_FACIES_GRAIN = QX_CODING_FACIES_GRAIN,
  CODING_FACIES_GRAIN_AGE = QX_CODING_FACIES_GRAIN_AGE,
  CODING_AGE = QX_CODING_AGE,
  CODING_ERODIBILITY = 5,
  CODING_TOPOGRAPHY = 6,
};

// The OpenGL view of a graphic window: the block of one network in an aerial view, an X
// section (at one grid column), a Y section (at one grid row) or a 3D view. It holds every
// view setting and its display lists; a paint only replays the lists, a change of what is
// shown rebuilds them.
class InterfaceCanvas : public wxGLCanvas {
 public:
  InterfaceCanvas(Network* network, FaciesColorMap* colorMap, GraphicWindow* parent,
                  const wxSize& size, const wxString& number);
  ~InterfaceCanvas() override;
  InterfaceCanvas(const InterfaceCanvas&) = delete;
  InterfaceCanvas& operator=(const InterfaceCanvas&) = delete;

  void setNetwork(Network* network) { _network = network; }
  Network* getNetwork() const { return _network; }

  // A ViewType; any other number is reported and changes nothing but the reset.
  void setViewType(int type);
  // A ColorCoding; erodibility and topography only while _view is the aerial type, any
  // other number is passed over.
  void setColorCoding(int code);
  void showRealChannel(bool on);
  void showDiscretizedChannel(bool on);
  void showEquilibriumProfile(bool on);
  void showCube(bool on);
  void setRulerMode(bool on);
  void changeExaggeration(bool up);
  void toggleZCut();
  void resetView(bool full);
  void computeZRange();

  void setViewport();
  void setProjection();
  void setLightsAndCamera();
  void prepareGL();
  void render2D();
  void render3D();
  void updateView();
  // Draws the frame into the back buffer; false when the canvas cannot draw (hidden, no
  // size). redraw then shows it.
  bool render();
  void rebuildDisplayLists();
  void onZSliceClosed();

  // Coordinates: window pixels to viewport pixels, the view units of one pixel, viewport
  // pixels to view coordinates, view to world coordinates, the view window on the scene.
  void clampToViewport(int& x, int& y) const;
  void getPixelSize(double& sx, double& sy) const;
  void pixelToView(double& x, double& y) const;
  void viewToWorld(double& a, double& b) const;
  void getSceneMapping(Point2D& origin, Point2D& scale) const;
  // The pointer text of the 2D views for the pointer at viewport pixel (x, y).
  std::string pointerText(int x, int y) const;
  void drawBanner();

  Domain* domain() const;
  Channel* channel() const;

  // ---- the 2D views' lists, texts and tools (InterfaceCanvasLists2D.cpp)
  // The ramps answer mid grey without a block.
  ColorRGB getErodibilityColor(double x) const;
  ColorRGB getTopographyColor(double v, double minimum, double maximum) const;
  void setWellColor(const Well& well, bool label) const;
  // The lists of the aerial view or of the section shown, the cursors and the well labels.
  void rebuild2DLists();
  void buildBlockMapList();
  void buildErodibilityMapList();
  void buildTopographyMapList();
  void buildDiscretizedChannelList();
  void buildXSectionList();
  void buildYSectionList();
  void buildXSectionDiscretizedChannelList();
  void buildYSectionDiscretizedChannelList();
  void drawChannelPlan(const Channel& channel, bool second);
  void drawChannelXSection(const Channel& channel, bool second);
  void drawChannelYSection(const Channel& channel, bool second);
  void buildWellLabelsList();
  void buildOverlayTextList();
  void drawHorizontalScaleBar();
  void drawVerticalScaleBar();
  // x, y: the pointer in viewport pixels.
  void buildZoomBoxList(int x, int y);
  void buildRulerList();
  void drawCellInfo();
  // What the texts say: the overlay line, the ruler's distance, the bar's length in metres
  // (0 for no bar) and the description of the unit under the pointer.
  std::string overlayText() const;
  double rulerDistance() const;
  double scaleBarLength(bool horizontal) const;
  std::string cellInfoText() const;

  // ---- the colour legend (InterfaceCanvasLegend.cpp)
  // One row of the legend: its swatch and its text (empty between a bar's ends).
  struct LegendRow {
    ColorRGB color;
    std::string text;
  };
  // The legend of the coding shown: a facies key (each facies present in the block, in the
  // map's colours, with its name) or, for a continuous coding, a colour bar from its low end
  // up, labelled at both ends with its range.
  struct Legend {
    std::string title;
    bool bar = false;
    std::vector<LegendRow> rows;
  };
  Legend legend() const;
  // Where the legend is drawn, in window pixels from the lower left: its box and the swatch
  // of each row, in the order of the rows. Empty without rows.
  struct LegendLayout {
    wxRect box;
    std::vector<wxRect> swatches;
  };
  LegendLayout legendLayout(const Legend& legend) const;
  // The facies families and grain classes the block holds, read again at each rebuild.
  void scanBlockContent();
  void drawLegend();

  // ---- keyboard and mouse commands (InterfaceCanvasInput.cpp)
  void onKeyDown(wxKeyEvent& event);
  // The character of a key whose key-down code does not say it (digits and signs).
  void onChar(wxKeyEvent& event);
  void onMouse(wxMouseEvent& event);
  // A press or release of a 2D view; button 0 left, 1 right, 2 middle; x, y in window
  // pixels.
  void onMouse2D(int button, bool press, int x, int y);
  // The arrow keys (WXK_LEFT, WXK_RIGHT, WXK_UP, WXK_DOWN).
  void moveSectionCursor(int key);
  // The 3D camera target moved by distance towards direction (degrees), or up by steps.
  void moveCamera(double direction, double distance);
  void moveCameraUp(int steps);
  void editExaggeration();
  void editXSection();
  void editYSection();
  void editZSlice();
  void onSectionSlider();
  void onExaggerationSlider();
  // The lines the 'h' key prints, in order, and their printing.
  static const std::vector<std::string>& keyHelp();
  void printKeyHelp() const;

  // ---- the 3D view's lists (InterfaceCanvasLists3D.cpp)
  // The seven lists of the 3D view, in their order.
  void rebuild3DLists();
  void buildDomainCubeList();
  void buildPointBarCubesList();
  void buildExtrapolatedDomainList();
  void buildSectionPlanesList();
  void buildWaterCubesList();
  void buildChannel3DList();
  void buildSurfaceList();
  // The four sides of the 3D box: each side column's deposits up to the surface's edge.
  void buildBlockSidesList();
  // A box of the scene: its centre, its sides and its colour.
  struct SceneBox {
    double x, y, z;
    double sx, sy, sz;
    ColorRGB color;
  };
  // One unit of a side column on a side of the 3D box: its corners (x, y in the scene,
  // z a relative elevation) from the lower one at the face's start, its outward normal
  // and its colour.
  struct SideQuad {
    double corners[12];
    double nx, ny;
    ColorRGB color;
  };
  std::vector<SideQuad> blockSideQuads() const;
  // The point-bar cubes and the water cubes of the 3D box, in scene coordinates.
  std::vector<SceneBox> pointBarBoxes() const;
  std::vector<SceneBox> waterBoxes() const;
  // The heights (relative elevations) of the surface's nodes, (i, j) at
  // (i - _boxIMin) + (j - _boxJMin) (_boxIMax - _boxIMin + 2): each the mean of the four
  // cells around it, cells outside the grid extrapolated.
  std::vector<double> surfaceNodeHeights() const;
  // The colour of cell (i, j) on the surface; height: its first node's.
  ColorRGB surfaceCellColor(int i, int j, double height) const;
  // The scene's vertical factor: exaggeration over the shared divisor.
  double sceneZFactor() const;

  // ---- redraw, screenshots and video frames (InterfaceCanvasShots.cpp)
  // Draws the current view and shows it; in video mode each frame is also saved, as
  // "shot_<number>_<frame>.tif" in the working folder.
  void redraw();
  // Asks for a file ("image<counter>.tif" proposed) and saves the view there.
  void grab();
  // Saves the back buffer, read just after the view was drawn into it, as a TIFF image.
  // The image replaces the file only once written whole; a failure is reported as an error
  // and, when warn, in a "Warning!" box; the file of that name stays as it was.
  bool saveScreenshot(const wxString& path, bool warn = false);
  // The back buffer of the canvas's size, top row first.
  wxImage readFrame() const;
  // The program-wide count of grab requests, cancelled ones included.
  static int grabCounter;

  // Called with each list just recorded (null: nobody listens).
  std::function<void(const unsigned& list)> _listRecorded;

  // The column of the X section and the row of the Y section, 0-based.
  int getXSection() const { return _xSection._value; }
  int getYSection() const { return _ySection._value; }

  FaciesColorMap* _colorMap;
  SliderInputDialog<double, InterfaceCanvas>* _zSliceDialog = nullptr;
  Network* _network;
  // What the views show besides the block: the keys, the toolbar and the graphics settings
  // file turn these over.
  struct Display {
    bool showSectionCursors = false;
    bool showDiscretizedChannel = false;
    bool showRealChannel = true;
    bool showEquilibriumProfile = false;
    bool showWellLabels = true;
    bool showChannelPoints = false;
    bool showUpperLimit = false;
    bool trueTopography = true;
    bool showWellFacies = true;
    bool showCube = false;
    bool showExtrapolatedDomain = false;
  };
  Display _display;
  bool _view3D = false;
  bool _pointBarCubes = false;
  bool _zCut = false;
  Topo _zCutTopo;
  wxString _number;
  int _frameCount = 0;
  bool _arrowsMoveX = true;
  int _width = 0;
  int _height = 0;
  int _viewportX = 0;
  int _viewportY = 0;
  int _viewportWidth = 0;
  int _viewportHeight = 0;
  ViewType _view = VIEW_AERIAL;
  Attribute<double> _xMin;
  Attribute<double> _xMax;
  Attribute<double> _yMin;
  Attribute<double> _yMax;
  Attribute<double> _zMin;
  Attribute<double> _zMax;
  int _hScaleX;
  int _hScaleY;
  int _vScaleX;
  int _vScaleY;
  Attribute<double> _exaggeration2D;
  double _exaggeration2DEdit = 20;
  Attribute<int> _xSection;
  int _xSectionNumber = 1;
  Attribute<int> _ySection;
  int _ySectionNumber = 1;
  double _zSlice = 0;
  bool _showZSlice = false;
  bool _rulerMode = false;
  int _rulerX;
  int _rulerY;
  bool _videoMode = false;
  bool _blockCoding = true;
  bool _erodibilityCoding = false;
  bool _topographyCoding = false;
  ColorCoding _colorCoding = CODING_FACIES;
  Attribute<double> _exaggeration3D;
  double _exaggeration3DEdit = 10;
  Attribute<int> _boxIMin;
  Attribute<int> _boxIMax;
  Attribute<int> _boxJMin;
  Attribute<int> _boxJMax;
  Attribute<double> _distance;
  Attribute<double> _tilt;
  Attribute<double> _azimuth;
  Attribute<double> _shiftX;
  Attribute<double> _shiftY;
  double _targetX = 0;
  double _targetY = 0;
  double _targetZ = 0;
  bool _shiftDown = false;
  bool _controlDown = false;
  int _lastX;
  int _lastY;
  int _mouseX = 0;
  int _mouseY = 0;
  int _mouseViewX = 0;
  int _mouseViewY = 0;
  bool _leftDrag = false;
  bool _rightDrag = false;
  bool _middleDrag = false;
  unsigned _listAerialDiscChannel = 0;
  unsigned _listAerialChannel = 0;
  unsigned _listBlockMap = 0;
  unsigned _listErodibilityMap = 0;
  unsigned _listTopographyMap = 0;
  unsigned _listXSection = 0;
  unsigned _listXSectionDiscChannel = 0;
  unsigned _listXSectionChannel = 0;
  unsigned _listYSection = 0;
  unsigned _listYSectionDiscChannel = 0;
  unsigned _listYSectionChannel = 0;
  unsigned _listCursors = 0;
  unsigned _listSectionPlanes = 0;
  unsigned _listZoomBox = 0;
  unsigned _listRuler = 0;
  unsigned _listPointBarCubes = 0;
  unsigned _listWaterCubes = 0;
  unsigned _listChannel3D = 0;
  unsigned _listSurface = 0;
  unsigned _listBlockSides = 0;
  unsigned _listDomainCube = 0;
  unsigned _listExtrapolatedDomain = 0;
  unsigned _listOverlayText = 0;
  unsigned _listWellLabels = 0;
  // The textures the three aerial map lists draw.
  ondal::MapTextures _blockMapTextures;
  ondal::MapTextures _erodibilityMapTextures;
  ondal::MapTextures _topographyMapTextures;
  // The largest texture side the maps use when below the GL's own (0: the GL's), and sides
  // of powers of two as a GL before 2.0 takes them.
  int _mapTextureLimit = 0;
  bool _mapTexturePowerOfTwo = false;
  // What scanBlockContent found: the families by identifier, the lowest and highest grain
  // class (none when the low one is above the high one).
  std::vector<int> _familiesPresent;
  int _grainLow = 1;
  int _grainHigh = 0;
  wxGLContext* _context = nullptr;
  bool _listsBuilt = false;

  // The vertical scale divisor of the 3D view, one value for every canvas.
  static double zScaleDivisor;

 private:
  void initialize();
  void onPaint(wxPaintEvent& event);
  void onSize(wxSizeEvent& event);
  // The GL state may be touched: the canvas is shown and its context current.
  bool makeCurrent();
  void deleteList(unsigned& list);
  void callList(unsigned list) const;
  // Records a list anew; a check failing inside closes and drops it, reported as an error.
  void recordList(unsigned& list, const std::function<void()>& body);
  // The aerial map of a mode (0 block, 5 erodibility, 6 topography) recorded anew, its
  // textures made again.
  void recordCellMap(unsigned& list, ondal::MapTextures& textures, int mode);
  // Each cell's colour as an RGBA texel, cell (i, j) at 4 (j nx + i), and the cells that
  // hold a well, as i + j nx.
  void cellMap(int mode, std::vector<std::uint8_t>& texels, std::vector<long>& wellCells) const;
  void cursors();
  void sectionList(bool xSection);
  void sectionDiscretizedChannel(bool xSection);
  void drawChannelSection(const Channel& channel, bool second, bool xSection);
  void drawScaleBar(bool horizontal);
  void rulerEnds(double& ax, double& ay, double& bx, double& by) const;
  // One command of the key table; false for a key that is not in it.
  bool keyCommand(int code);
  // A handled key: the toolbar follows the canvas.
  void afterKeyCommand();
  // 'i', 'I' (horizontal) and 'j', 'J': a scale bar to its place, or to the pointer with
  // Shift.
  void placeScaleBar(bool horizontal);
  // The 3D navigation of the keypad and of the main keyboard's digits, by digit.
  void navigate3D(int digit);
  struct KeyBinding;
  static const std::vector<KeyBinding>& keyBindings();
  // A key-down left its command to the character event that follows it.
  bool _charPending = false;

  // Draws, then saves the frame in video mode and the view to shot (when not empty), then
  // swaps the buffers: the saved images are the view just drawn.
  void drawAndSave(const wxString& shot);
  // Each column of the 3D box with its cell on the scene (centre, sides; z and sz 0).
  void forEachBoxColumn(
      const std::function<void(const DepositionSet& column, const SceneBox& cell)>& visit) const;
};

// printf-formatted text at a window pixel (from the lower left) in the 8 by 13 bitmap font,
// centred on x when centred is 1; at most 255 characters are kept. Answers the first
// character's pixel.
int drawBitmapText(InterfaceCanvas* canvas, int x, int y, int centred, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The text cut as drawBitmapText keeps it, and the first character's pixel.
int bitmapTextStart(int x, int centred, const std::string& text);
std::string bitmapTextKept(const std::string& text);
// The name a view gives a facies family: its full name, or its abbreviation without one.
std::string faciesName(int family);
