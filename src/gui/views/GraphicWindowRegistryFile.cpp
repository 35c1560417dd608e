// The graphic settings file "graphics.txt" of a project: the number of windows, then one
// block of 52 lines per window with its frame's place and size and its canvas's display
// state, one value or one bounded view value per line.
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "gui/project/NarrowText.h"
#include "gui/project/SettingsTextReader.h"
#include "gui/project/SimulatorOwner.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "interface/iTracer.h"
#include "kernel/foundations/FileReplace.h"

namespace {

// A settings file of the most windows is a few hundred kilobytes; anything much larger is
// not one, and is not read into memory.
constexpr std::streamoff kMaxFileBytes = 1 << 20;

// Frame places and sizes a display can take; others let the toolkit choose.
constexpr int kMaxFramePixels = 32000;

iTracer* tracer() {
  return ondal::ownerTracer();
}

std::string settingsPath(const wxString& folder) {
  return ondal::toNarrow(folder + wxFileName::GetPathSeparator() + "graphics.txt");
}

void writeFlag(std::ostream& out, bool flag) {
  out << (flag ? 1 : 0) << '\n';
}

// Of an attribute line, the default and the value, taken into the increment, bounds and
// period the canvas gives and normalised; a number missing leaves what it would set.
template <typename T>
void takeAttribute(Attribute<T>& a, const std::string& line) {
  const std::vector<std::string> words = SettingsTextReader::split(line);
  const auto parse = [](const std::string& word, T& v) {
    if constexpr (std::is_same_v<T, int>) {
      return SettingsTextReader::parseInt(word, v);
    } else {
      return SettingsTextReader::parseReal(word, v);
    }
  };
  T first{};
  if (words.empty() || !parse(words[0], first)) return;
  const T current = a._value;
  a._value = first;
  a.normalise();
  a._default = a._value;
  T second{};
  a._value = words.size() > 1 && parse(words[1], second) ? second : current;
  a.normalise();
}

// A frame coordinate or size read from the file, or -1 (the toolkit's choice).
int framePixels(bool read, int v, bool size) {
  if (!read) return -1;
  if (size ? v < 1 || v > kMaxFramePixels : v < -kMaxFramePixels || v > kMaxFramePixels) {
    return -1;
  }
  return v;
}

}  // namespace

bool GraphicWindow::writeProperties(std::ostream& out) const {
  if (_canvas == nullptr) return false;
  const InterfaceCanvas& c = *_canvas;
  const wxPoint place = GetPosition();
  const wxSize size = GetSize();
  out << place.x << '\n' << place.y << '\n' << size.x << '\n' << size.y << '\n';
  for (bool flag :
       {c._display.showDiscretizedChannel, c._display.showRealChannel,
        c._display.showEquilibriumProfile, c._display.showWellLabels, c._display.showChannelPoints,
        c._display.showUpperLimit, c._view3D, c._pointBarCubes, c._display.trueTopography,
        c._display.showWellFacies, c._arrowsMoveX}) {
    writeFlag(out, flag);
  }
  for (int v : {c._width, c._height, c._viewportX, c._viewportY, c._viewportWidth,
                c._viewportHeight, static_cast<int>(c._view)}) {
    out << v << '\n';
  }
  for (const Attribute<double>* a : {&c._xMin, &c._xMax, &c._yMin, &c._yMax, &c._zMin, &c._zMax}) {
    out << a->toString() << '\n';
  }
  out << c._xSectionNumber << '\n' << c._ySectionNumber << '\n';
  out << c._exaggeration2D.toString() << '\n';
  out << c._xSection.toString() << '\n' << c._ySection.toString() << '\n';
  char slice[32];
  std::snprintf(slice, sizeof slice, "%g", c._zSlice);
  out << slice << '\n';
  for (bool flag : {c._showZSlice, c._videoMode, c._blockCoding, c._erodibilityCoding,
                    c._display.showSectionCursors, c._topographyCoding}) {
    writeFlag(out, flag);
  }
  out << c._exaggeration3D.toString() << '\n';
  for (const Attribute<int>* a : {&c._boxIMin, &c._boxIMax, &c._boxJMin, &c._boxJMax}) {
    out << a->toString() << '\n';
  }
  for (const Attribute<double>* a : {&c._distance, &c._tilt, &c._azimuth, &c._shiftX, &c._shiftY}) {
    out << a->toString() << '\n';
  }
  writeFlag(out, c._display.showCube);
  writeFlag(out, c._display.showExtrapolatedDomain);
  return true;
}

bool GraphicWindow::readProperties(SettingsTextReader& in) {
  if (in.atEnd()) return false;
  int geometry[4] = {0, 0, 0, 0};
  bool read[4];
  for (int k = 0; k < 4; ++k) read[k] = in.readInt(geometry[k]);
  SetSize(framePixels(read[0], geometry[0], false), framePixels(read[1], geometry[1], false),
          framePixels(read[2], geometry[2], true), framePixels(read[3], geometry[3], true));

  // The whole block is read, with or without a canvas, so the next block starts in place.
  bool flags[11];
  for (bool& flag : flags) flag = in.readFlag();
  // The pixel sizes of the canvas are its size handler's to set.
  for (int k = 0; k < 6; ++k) in.readWord();
  int view = VIEW_AERIAL;
  if (!in.readInt(view) || view < VIEW_AERIAL || view > VIEW_Y_SECTION) view = VIEW_AERIAL;
  std::string window[6];
  for (std::string& line : window) line = in.readLine();
  int xNumber = 0;
  int yNumber = 0;
  in.readInt(xNumber);
  in.readInt(yNumber);
  const std::string exaggeration2D = in.readLine();
  const std::string xSection = in.readLine();
  const std::string ySection = in.readLine();
  double zSlice = 0;
  in.readReal(zSlice);
  bool later[5];
  for (bool& flag : later) flag = in.readFlag();
  // Files written before the topography coding have no line for it: a line of one word is
  // the flag, a line of more the 3D exaggeration.
  bool hasTopography = false;
  bool topography = false;
  std::string exaggeration3D = in.readLine();
  const std::vector<std::string> words = SettingsTextReader::split(exaggeration3D);
  if (words.size() == 1) {
    hasTopography = true;
    int v = 0;
    topography = SettingsTextReader::parseInt(words[0], v) && v == 1;
    exaggeration3D = in.readLine();
  }
  std::string camera[9];
  for (std::string& line : camera) line = in.readLine();
  const bool showCube = in.readFlag();
  const bool showExtrapolated = in.readFlag();

  if (_canvas == nullptr) return true;
  InterfaceCanvas& c = *_canvas;
  c._display.showDiscretizedChannel = flags[0];
  c._display.showRealChannel = flags[1];
  c._display.showEquilibriumProfile = flags[2];
  c._display.showWellLabels = flags[3];
  c._display.showChannelPoints = flags[4];
  c._display.showUpperLimit = flags[5];
  c._view3D = flags[6];
  c._pointBarCubes = flags[7];
  c._display.trueTopography = flags[8];
  c._display.showWellFacies = flags[9];
  c._arrowsMoveX = flags[10];
  Attribute<double>* bounds[6] = {&c._xMin, &c._xMax, &c._yMin, &c._yMax, &c._zMin, &c._zMax};
  for (int k = 0; k < 6; ++k) takeAttribute(*bounds[k], window[k]);
  takeAttribute(c._exaggeration2D, exaggeration2D);
  // The sections of this grid: the number of each, kept on the grid, places its index.
  takeAttribute(c._xSection, xSection);
  takeAttribute(c._ySection, ySection);
  c._xSection._value = std::max(1, std::min(xNumber, c._xSection._upper_boundary + 1)) - 1;
  c._xSection.normalise();
  c._xSectionNumber = c._xSection._value + 1;
  c._ySection._value = std::max(1, std::min(yNumber, c._ySection._upper_boundary + 1)) - 1;
  c._ySection.normalise();
  c._ySectionNumber = c._ySection._value + 1;
  c._zSlice = zSlice;
  c._showZSlice = later[0];
  c._videoMode = later[1];
  c._blockCoding = later[2];
  c._erodibilityCoding = later[3];
  c._display.showSectionCursors = later[4];
  if (hasTopography) c._topographyCoding = topography;
  takeAttribute(c._exaggeration3D, exaggeration3D);
  Attribute<int>* box[4] = {&c._boxIMin, &c._boxIMax, &c._boxJMin, &c._boxJMax};
  for (int k = 0; k < 4; ++k) takeAttribute(*box[k], camera[k]);
  Attribute<double>* eye[5] = {&c._distance, &c._tilt, &c._azimuth, &c._shiftX, &c._shiftY};
  for (int k = 0; k < 5; ++k) takeAttribute(*eye[k], camera[4 + k]);
  c._display.showCube = showCube;
  c._display.showExtrapolatedDomain = showExtrapolated;
  c.setViewType(c._view3D ? VIEW_3D : view);
  updateToolBar();
  return true;
}

bool GraphicWindowRegistry::save(const wxString& folder) {
  if (_network == nullptr) return true;
  const std::string path = settingsPath(folder);
  ondal::ReplacingOutFile out(path);
  traceMessage(tracer(), QX_LEVEL_DEBUG, "Save graphics.txt");
  // A window without canvas has no block: it is left out of the count too.
  const long count = std::count_if(_disp.begin(), _disp.end(),
                                   [](const GraphicWindow* w) { return w->_canvas != nullptr; });
  out << count << '\n';
  for (const GraphicWindow* window : _disp) window->writeProperties(out);
  if (!out.commit()) {
    traceMessage(tracer(), QX_LEVEL_ERROR, "Cannot write graphical properties file " << path);
    return false;
  }
  return true;
}

bool GraphicWindowRegistry::load(Network* network, const wxString& folder) {
  if (network == nullptr) return false;
  const std::string path = settingsPath(folder);
  if (!wxFileName::FileExists(ondal::fromNarrow(path))) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string text;
  text.resize(static_cast<std::size_t>(kMaxFileBytes) + 1);
  file.read(text.data(), kMaxFileBytes + 1);
  if (file.bad() || file.gcount() > kMaxFileBytes) return false;
  text.resize(static_cast<std::size_t>(file.gcount()));
  SettingsTextReader in(std::move(text));
  int count = 0;
  if (!in.readInt(count) || count < 0 || count > kMaxSavedWindows) return false;

  closeAll();
  // The windows are made without a network, then numbered on it together.
  _network = nullptr;
  for (int k = 0; k < count; ++k) newWindow();
  _network = network;
  if (_disp.empty()) newWindow();
  int number = 1;
  for (GraphicWindow* window : _disp) window->setNetwork(_network, _colormap, number++);
  for (int k = 0; k < count; ++k) {
    if (!_disp[static_cast<std::size_t>(k)]->readProperties(in)) break;
  }
  return true;
}
