/*
 * Holds one palette for facies families and one for grain classes, and turns a facies, an age and
 * a coding into a colour. The colour methods use the family number as a position in _map, so
 * entries must stay in the order of the identifiers, as setDefaults adds them from the registry.
 * _full_names runs parallel to _map and changes with it. _current_iteration is the age that counts
 * as newest, and 0 means that age cannot be scaled. The colour-map file carries colours only,
 * matched by position to the facies already defined.
 */
#include "kernel/facies/FaciesColorMap.h"

#include "kernel/foundations/Check.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"

namespace {

const ColorRGB QX_WHITE(1.0, 1.0, 1.0);

ColorRGB scaled(const ColorRGB& c, double s) {
  return ColorRGB(c.red() * s, c.green() * s, c.blue() * s);
}

// The first three blank-separated words of a colour line, each a whole real.
bool parseColor(const std::string& line, ColorRGB& out) {
  const auto words = ondal::splitWords(line);
  // Words after the third are ignored, and out is written only when all three have parsed.
  if (words.size() < 3) return false;
  double rgb[3];
  for (std::size_t k = 0; k < 3; ++k) {
    if (!ondal::parseReal(words[k], rgb[k])) return false;
  }
  out.set(rgb[0], rgb[1], rgb[2]);
  return true;
}

}  // namespace

FaciesColorMap::FaciesColorMap(bool empty) {
  if (!empty) setDefaults();
}

void FaciesColorMap::setDefaults() {
  _current_iteration = 0;
  _full_names.clear();
  _map.clear();
  _grmap.clear();
  const QX_int n = FaciesRegistry::instance().number_of_facies();
  // Adding in the order of the identifiers is what makes position i in _map the entry of family i.
  for (QX_int i = 0; i < n; ++i) {
    const FaciesFamily& f = Facies::getFamilyInfo(i);
    addFacies(f._abbreviation, f._name, f.getColor());
  }
  static const ColorRGB grainColors[16] = {
      {0.6, 0.6, 0.9},    {0.47, 0.71, 0.2},  {0.59, 0.75, 0.22}, {0.69, 0.8, 0.26},
      {0.78, 0.84, 0.3},  {0.85, 0.86, 0.33}, {0.91, 0.89, 0.34}, {0.93, 0.88, 0.29},
      {0.94, 0.88, 0.24}, {0.97, 0.87, 0.12}, {1.0, 0.84, 0.05},  {0.97, 0.69, 0.05},
      {0.94, 0.54, 0.04}, {0.93, 0.44, 0.05}, {0.91, 0.32, 0.08}, {0.9, 0.22, 0.09},
  };
  const auto& names = ondal::grainClassNames();
  // Stops at the shorter of the two lists, so neither is read past its end.
  for (std::size_t c = 0; c < names.size() && c < 16; ++c) addGrainClass(names[c], grainColors[c]);
}

// ---------------------------------------------------------------- facies entries

bool FaciesColorMap::findFacies(const std::string& abbreviation, QX_int& position) const {
  for (std::size_t i = 0; i < _map.size(); ++i) {
    if (_map[i].name == abbreviation) {
      position = static_cast<QX_int>(i);
      return true;
    }
  }
  // A miss gives the size, one past the last entry. The lookups by abbreviation rely on this.
  position = static_cast<QX_int>(_map.size());
  return false;
}

bool FaciesColorMap::addFacies(const std::string& abbreviation, const std::string& fullName,
                               const ColorRGB& color) {
  QX_int position;
  // An abbreviation already present is refused and keeps its first colour and name.
  if (findFacies(abbreviation, position)) return false;
  _map.push_back({abbreviation, color});
  _full_names.push_back(fullName);
  return true;
}

bool FaciesColorMap::removeFacies(QX_int i) {
  if (i < 0 || i >= static_cast<QX_int>(_map.size())) return false;
  // Both lists lose the same position to stay parallel. Later entries move down by one, so after
  // removing entry 3, family 3 is drawn with the colour of the former entry 4.
  _map.erase(_map.begin() + i);
  _full_names.erase(_full_names.begin() + i);
  return true;
}

// The reference lets the caller edit the colour in place. Do not keep it across addFacies,
// removeFacies or setDefaults, which can move or destroy the entry.
ColorRGB& FaciesColorMap::getFaciesColor(QX_int i) {
  QX_CHECK_MSG(i >= 0 && i < static_cast<QX_int>(_map.size()), "i < (QX_int)_map.size()");
  return _map[static_cast<std::size_t>(i)].color;
}

const ColorRGB& FaciesColorMap::getFaciesColor(QX_int i) const {
  QX_CHECK_MSG(i >= 0 && i < static_cast<QX_int>(_map.size()), "i < (QX_int)_map.size()");
  return _map[static_cast<std::size_t>(i)].color;
}

ColorRGB& FaciesColorMap::getFaciesColor(const std::string& abbreviation) {
  QX_int i;
  // The returned flag is not needed: an unknown abbreviation leaves i equal to the size, which
  // fails the range check in the overload called next.
  findFacies(abbreviation, i);
  return getFaciesColor(i);
}

const ColorRGB& FaciesColorMap::getFaciesColor(const std::string& abbreviation) const {
  QX_int i;
  findFacies(abbreviation, i);
  return getFaciesColor(i);
}

const std::string& FaciesColorMap::getFaciesName(QX_int i) const {
  QX_CHECK_MSG(i >= 0 && i < static_cast<QX_int>(_map.size()), "i < (QX_int)_map.size()");
  return _map[static_cast<std::size_t>(i)].name;
}

const std::string& FaciesColorMap::getFaciesFullName(QX_int i) const {
  QX_CHECK_MSG(i >= 0 && i < static_cast<QX_int>(_full_names.size()), "i < (QX_int)_map.size()");
  return _full_names[static_cast<std::size_t>(i)];
}

std::vector<std::string> FaciesColorMap::getFaciesNames() const {
  std::vector<std::string> names;
  for (const Entry& e : _map) names.push_back(e.name);
  return names;
}

ColorRGB FaciesColorMap::getFamilyColor(QX_int family) const {
  // Unlike getFaciesColor, an unknown family is not a failed check here; it is simply white.
  if (family < 0 || family >= static_cast<QX_int>(_map.size())) return QX_WHITE;
  return _map[static_cast<std::size_t>(family)].color;
}

// ---------------------------------------------------------------- grain-size classes

bool FaciesColorMap::addGrainClass(const std::string& name, const ColorRGB& color) {
  QX_int position;
  if (findFacies(name, position)) return false;
  _grmap.push_back({name, color});
  return true;
}

bool FaciesColorMap::removeGrainClass(QX_int i) {
  if (i < 0 || i >= static_cast<QX_int>(_grmap.size())) return false;
  _grmap.erase(_grmap.begin() + i);
  return true;
}

const std::string& FaciesColorMap::getGrainClassName(QX_int i) const {
  QX_CHECK_MSG(i >= 0 && i < static_cast<QX_int>(_grmap.size()),
               "i >= 0 && i < (QX_int)_grmap.size()");
  return _grmap[static_cast<std::size_t>(i)].name;
}

std::vector<std::string> FaciesColorMap::getGrainClassNames() const {
  std::vector<std::string> names;
  for (const Entry& e : _grmap) names.push_back(e.name);
  return names;
}

ColorRGB& FaciesColorMap::getGrainColor(QX_int gr) {
  QX_CHECK_MSG(gr >= 0 && gr < static_cast<QX_int>(_grmap.size()),
               "gr >= 0 && gr < (QX_int)_grmap.size()");
  return _grmap[static_cast<std::size_t>(gr)].color;
}

const ColorRGB& FaciesColorMap::getGrainColor(QX_int gr) const {
  QX_CHECK_MSG(gr >= 0 && gr < static_cast<QX_int>(_grmap.size()),
               "gr >= 0 && gr < (QX_int)_grmap.size()");
  return _grmap[static_cast<std::size_t>(gr)].color;
}

// Finds the first entry with this name and returns a copy of its colour, or white when there is
// none.
ColorRGB FaciesColorMap::getGrainColor(const std::string& name) const {
  for (const Entry& e : _grmap) {
    if (e.name == name) return e.color;
  }
  return QX_WHITE;
}

// ---------------------------------------------------------------- codings

ColorRGB FaciesColorMap::getColor(const Facies& f, std::uint32_t age, QX_int coding) const {
  switch (coding) {
    case QX_CODING_GRAIN: {
      // A class without an entry is drawn white, as a family without one.
      const QX_int gr = f.getGrainClass();
      if (gr >= static_cast<QX_int>(_grmap.size())) return QX_WHITE;
      return _grmap[static_cast<std::size_t>(gr)].color;
    }
    case QX_CODING_FACIES_GRAIN:
      return getFaciesGrainColor(f);
    case QX_CODING_FACIES_GRAIN_AGE:
      return getFaciesGrainAgeColor(f, age);
    case QX_CODING_AGE: {
      const ColorRGB base(0.31, 0.78, 0.73);
      // Guards the division below: before any iteration there is no age scale, so the base colour
      // is used unscaled.
      if (_current_iteration == 0) return base;
      // The oldest deposits are the darkest: age 0 gives 0.3, half of the current iteration 0.65,
      // and the current iteration the full colour.
      const double k = 0.3 + 0.7 * static_cast<double>(age) / _current_iteration;
      return scaled(base, k);
    }
    // Any other coding value falls back to the plain facies colour.
    default:
      return getColorOfFacies(f);
  }
}

ColorRGB FaciesColorMap::getFaciesGrainColor(const Facies& f) const {
  const double g = f.getGrainSize();
  // Written as a negated range so that NaN is rejected as well.
  if (!(g >= 0.0 && g <= 1.0)) return QX_WHITE;
  // Coarser deposits are drawn darker.
  const double s = 0.5 + 0.5 * (1.0 - g);
  // Without an entry the same shade is drawn as grey, so the grain size stays visible.
  if (f.getFamily() >= static_cast<QX_int>(_map.size())) return ColorRGB(s, s, s);
  return scaled(_map[static_cast<std::size_t>(f.getFamily())].color, s);
}

ColorRGB FaciesColorMap::getFaciesGrainAgeColor(const Facies& f, std::uint32_t age) const {
  if (_current_iteration == 0) return getFaciesGrainColor(f);
  // Runs from 0 for the oldest to 1 for the current iteration, provided that age does not exceed
  // _current_iteration.
  const double t = static_cast<double>(age) / _current_iteration;
  const QX_int family = f.getFamily();
  // These two families ignore the palette: red carries the grain size and green the age. Grain 0.5
  // at half the current iteration gives (0.5, 0.5, 0).
  if (family == QX_FACIES_OB || family == QX_FACIES_LV) {
    double g = f.getGrainSize();
    if (!(g >= 0.0 && g <= 1.0)) g = 0.0;
    return ColorRGB(g, t, 0.0);
  }
  // Also outside the palette: red at age 0, turning to yellow at the current iteration.
  if (family == QX_FACIES_PB) return ColorRGB(1.0, t, 0.0);
  // Here newer is darker, the reverse of the age coding: t = 0 keeps the full colour and t = 1
  // halves it.
  const double s = 0.5 + 0.5 * (1.0 - t);
  if (family >= static_cast<QX_int>(_map.size())) return ColorRGB(s, s, s);
  return scaled(_map[static_cast<std::size_t>(family)].color, s);
}

// ---------------------------------------------------------------- colour-map file

bool FaciesColorMap::writeColorMapFile(const std::string& path, std::string& error) const {
  OutDataFile out(path, true);
  out.writeComment("Ondal Facies Colormap");
  out.writeComment("Number of facies");
  out.writeLine(std::to_string(_map.size()) + " ");
  out.writeComment("Color of facies with RGB components");
  for (std::size_t i = 0; i < _map.size(); ++i) {
    // The names are written for the human reader; readColorMapFile assigns colours by position.
    out.writeComment(_full_names[i] + " (" + _map[i].name + ")");
    out.writeColor(_map[i].color);
  }
  // Write failures are reported once, here, rather than after each line.
  if (!out.commit()) {
    error = "Cannot write facies colormap file " + path;
    return false;
  }
  return true;
}

bool FaciesColorMap::readColorMapFile(const std::string& path, std::string& alert) {
  InDataFile in(path);
  if (!in.is_open()) {
    alert = "Cannot open facies colormap file " + path;
    return false;
  }
  // The count is the first data line that starts with an integer; a file without
  // one asks for no facies.
  long long count = 0;
  std::string line;
  while (in.readLine(line)) {
    const auto words = ondal::splitWords(line);
    if (!words.empty() && ondal::parseInteger(words[0], count)) break;
  }
  const long long nb = static_cast<long long>(_map.size());
  // The count must match exactly: with 14 facies defined, a file announcing 12 is refused before
  // any colour is read.
  if (count < 0 || count != nb) {
    alert = "I have " + std::to_string(nb) + " defined facies\nand you ask me to load " +
            std::to_string(count) + " facies";
    return false;
  }
  // Colours go to a scratch list so that a short or malformed file changes nothing.
  std::vector<ColorRGB> colors;
  for (long long i = 0; i < count; ++i) {
    ColorRGB c;
    if (!in.readLine(line) || !parseColor(line, c)) {
      // i is the number of colours read correctly so far: if the third line is bad, the message
      // reports 2.
      alert = "I have " + std::to_string(count) + " defined facies\nand you provide me " +
              std::to_string(i) + " facies only";
      return false;
    }
    colors.push_back(c);
  }
  // The count check made both lists the same length, so every entry gets a new colour while names
  // and order stay.
  for (std::size_t i = 0; i < colors.size(); ++i) _map[i].color = colors[i];
  return true;
}
