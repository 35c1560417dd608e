/*
 * Builds a table of amounts per attribute and per vertical level from core samples, then lets
 * callers edit its attribute list, read it or write it as text. Each computeBy... method clears
 * the old results, fixes the level count and bounds, allocates zeroed arrays and only then calls
 * compute(), which fills them through addAmount() and addUnavailable(). Four arrays share the
 * level index: listed attributes, sand, removed and unavailable. Sand repeats part of the
 * attribute amounts, so it stays out of totals. The column methods must all keep the same column
 * order, since titles, descriptions and rows are produced separately.
 */
#include "kernel/proportions/Proportion.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "kernel/cores/Core.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/DataFile.h"

namespace {

// Titles are cut to this width and numbers are written with it, so both must change together.
constexpr int QX_CELL_WIDTH = 12;
constexpr int QX_BOUND_DECIMALS = 3;
// An amount such as 1.00000000 takes ten characters, which leaves two spare in a cell of twelve.
constexpr int QX_AMOUNT_DECIMALS = 8;

// Applies one factor to the four arrays together, so the ratios between attributes, sand, removed
// and unavailable amounts stay the same. An array left out here would no longer be comparable with
// the others.
void scaleAll(Proportion& p, double factor) {
  for (auto& att : p._patt)
    for (double& v : att) v *= factor;
  for (double& v : p._psand) v *= factor;
  for (double& v : p._premoved) v *= factor;
  for (double& v : p._punavailable) v *= factor;
}

}  // namespace

// Gives the name under which a sample is counted, which is then matched against the attribute
// list. Mode 1 uses the grain class names; any other mode uses the sample's own name.
const std::string& ondal::proportionAttributeName(const CoreSample& s, int mode) {
  if (mode == 1) {
    // Classes above the last are named as the last, as their grain size is.
    const std::size_t gr =
        std::min<std::size_t>(s.getGrainClass(), ondal::grainClassNames().size() - 1);
    // With five class names, for example, a grain class of 7 is brought down to index 4.
    return ondal::grainClassNames()[gr];
  }
  return s.getName();
}

// ---------------------------------------------------------------- computations

void Proportion::checkLevelArrays() const {
  // The add methods index these arrays by level, so each must hold exactly one entry per level
  // before a computation starts.
  QX_CHECK_MSG(_nl == static_cast<QX_int>(_punavailable.size()) &&
                   _nl == static_cast<QX_int>(_premoved.size()) &&
                   _nl == static_cast<QX_int>(_psand.size()),
               "_nl == (QX_int)_punavailable.size() && _nl == (QX_int)_premoved.size() && _nl == "
               "(QX_int)_psand.size()");
}

// Runs first in each computation, so that a call which ends early leaves empty arrays rather than
// the amounts of the previous one.
void Proportion::resetAmounts() {
  // A failed check leaves the new levels set: no amount of the old ones may stay beside them.
  _error.clear();
  _stopped = false;
  _patt.clear();
  _psand.clear();
  _premoved.clear();
  _punavailable.clear();
}

// Splits the given range into nl levels and keeps both bounds as passed. A true result does not
// mean the computation finished: when compute() returns false, that is recorded in _stopped.
bool Proportion::computeByLevelCount(const std::vector<std::string>& names,
                                     const std::vector<Core>& cl, const QX_int& nl,
                                     const double& bottom, const double& top) {
  resetAmounts();
  _nl = nl;
  _min = bottom;
  _max = top;
  _att_names = names;
  initLevels(cl);
  _stopped = !compute(cl);
  return true;
}

// Here the thickness decides the upper bound: the top passed in is stored, then replaced by
// setLevelThickness() before compute() runs.
bool Proportion::computeByCountAndThickness(const std::vector<std::string>& names,
                                            const std::vector<Core>& cl, const QX_int& nl,
                                            const double& th, const double& bottom,
                                            const double& top) {
  resetAmounts();
  _nl = nl;
  _min = bottom;
  _max = top;
  _att_names = names;
  QX_CHECK(!cl.empty());
  setLevelThickness(th);
  initLevels(cl);
  _stopped = !compute(cl);
  return true;
}

// Derives the level count from the range and the thickness. It returns false, with the reason in
// _error, only when there would be too many levels; a stopped computation still returns true and
// sets _stopped.
bool Proportion::computeByLevelThickness(const std::vector<std::string>& names,
                                         const std::vector<Core>& cl, const double& th,
                                         const double& bottom, const double& top) {
  resetAmounts();
  // The count is not known yet; zero keeps a refused call from leaving the previous count in
  // place.
  _nl = 0;
  _min = bottom;
  _max = top;
  _att_names = names;
  QX_CHECK(!cl.empty());
  QX_CHECK(th > 0);
  QX_CHECK(_max >= _min);
  // Rounding up covers the whole range: from 0 to 10 with a thickness of 3, 3.33 becomes 4 levels.
  // An empty range gives 0 levels, which initLevels() refuses.
  const double count = std::ceil((top - bottom) / th);
  // Also refuses an infinite count, before any conversion to int.
  if (!(count <= QX_MAX_PROPORTION_LEVELS)) {
    std::ostringstream s;
    s << "Proportion::computeByLevelThickness : the level thickness " << th << " gives more than "
      << QX_MAX_PROPORTION_LEVELS << " levels";
    _error = s.str();
    return false;
  }
  _nl = static_cast<QX_int>(count);
  // Moves the upper bound to a whole number of levels; in the example above, _max goes from 10 to
  // 12 and the last level spans 9 to 12.
  setLevelThickness(th);
  initLevels(cl);
  _stopped = !compute(cl);
  return true;
}

// Checks the inputs and allocates zeroed arrays. The level count, bounds and attribute names must
// already be set, as the sizes come from them.
void Proportion::initLevels(const std::vector<Core>& cl) {
  QX_CHECK(!cl.empty());
  QX_CHECK(!_att_names.empty());
  QX_CHECK(_nl != 0);
  QX_CHECK(_nl > 0);  // a negative count would become a huge allocation
  QX_CHECK(_min <= _max);
  const std::size_t n = static_cast<std::size_t>(_nl);
  // The attribute comes first and the level second, so one attribute's levels can be moved or
  // erased as a single vector.
  _patt.assign(_att_names.size(), std::vector<double>(n, 0.0));
  _psand.assign(n, 0.0);
  _premoved.assign(n, 0.0);
  _punavailable.assign(n, 0.0);
}

void Proportion::setLevelThickness(double th) {
  QX_CHECK(th > 0);
  QX_CHECK(_nl != 0);
  // With _min at 100, 5 levels and a thickness of 2, _max becomes 110.
  _max = _min + _nl * th;
}

// ---------------------------------------------------------------- amounts

QX_int Proportion::attributeIndex(const std::string& name) const {
  for (std::size_t i = 0; i < _att_names.size(); ++i)
    if (_att_names[i] == name) return static_cast<QX_int>(i);
  return -1;
}

// Remembers the index found for each of sixteen slots, sparing a search through the names for each
// sample. A result of -1 is remembered too. The attribute list must not change while a lookup is
// in use, or the stored indexes would go stale.
QX_int Proportion::AttributeLookup::find(unsigned key, const std::string& name) {
  // Keys 16 apart share a slot, such as 3 and 19. Comparing the stored name below keeps one from
  // receiving the other's index; they merely replace each other.
  key &= 15u;
  if (!_known[key] || _names[key] != name) {
    _names[key] = name;
    _index[key] = _p.attributeIndex(name);
    _known[key] = true;
  }
  return _index[key];
}

void Proportion::addThickness(const std::string& name, bool sand, QX_int level, double amount) {
  addAmount(attributeIndex(name), sand, level, amount);
}

void Proportion::addAmount(QX_int iatt, bool sand, QX_int level, double amount) {
  QX_CHECK(level >= 0 && level < nb_levels());
  const std::size_t l = static_cast<std::size_t>(level);
  // An amount whose attribute is not listed goes to the removed share and is not counted as sand,
  // even when the sand flag is set.
  if (iatt < 0) {
    _premoved[l] += amount;
    return;
  }
  _patt[static_cast<std::size_t>(iatt)][l] += amount;
  // The same amount is now in both its attribute and the sand array.
  if (sand) _psand[l] += amount;
}

void Proportion::addUnavailable(QX_int level, double amount) {
  QX_CHECK(level >= 0 && level < nb_levels());
  _punavailable[static_cast<std::size_t>(level)] += amount;
}

void Proportion::normalize() {
  const double delta = levelSize();
  // Levels of no size hold nothing: dividing would only turn the zeros into NaN.
  if (delta == 0.0) return;
  // Turns thicknesses into shares of a level: 0.5 in a level of size 2 becomes 0.25.
  scaleAll(*this, 1.0 / delta);
}

void Proportion::divideBy(QX_int n) {
  // With nothing counted, the amounts stay as they are instead of being divided by zero.
  if (n == 0) return;
  scaleAll(*this, 1.0 / n);
}

// ---------------------------------------------------------------- attribute list

bool Proportion::reorderAttributes(const std::vector<std::string>& vs) {
  // A list of another length is refused before anything changes.
  if (vs.size() != _att_names.size()) return false;
  QX_CHECK(_patt.size() == _att_names.size());
  std::vector<std::size_t> pos;
  std::vector<bool> taken(_att_names.size(), false);
  for (const std::string& name : vs) {
    const QX_int i = attributeIndex(name);
    // A repeated name would lose the attribute it displaces.
    if (i < 0 || taken[static_cast<std::size_t>(i)]) continue;
    taken[static_cast<std::size_t>(i)] = true;
    // Records old positions in the new order: for A, B, C, asking for C, A, B gives 2, 0, 1.
    pos.push_back(static_cast<std::size_t>(i));
  }
  // Unknown and repeated names were skipped above, so equal sizes mean each attribute is used
  // once. This must come before the moves below, which empty the old amounts.
  QX_CHECK(pos.size() == vs.size());
  std::vector<std::string> names;
  std::vector<std::vector<double>> amounts;
  for (std::size_t i : pos) {
    names.push_back(_att_names[i]);
    amounts.push_back(std::move(_patt[i]));
  }
  _att_names = std::move(names);
  _patt = std::move(amounts);
  return true;
}

// Replaces the named attributes by one holding their sum, placed where the first of them stood in
// the current list. Merging D and B in A, B, C, D gives A, the new name, C. Unknown names are
// ignored; if none is known, nothing changes and the result is false.
bool Proportion::concatenateAttributes(const std::vector<std::string>& vs,
                                       const std::string& newName) {
  QX_CHECK(_patt.size() == _att_names.size());
  std::vector<bool> merged(_att_names.size(), false);
  QX_int first = -1;
  for (const std::string& name : vs) {
    const QX_int i = attributeIndex(name);
    if (i < 0) continue;
    // A flag per attribute means that a name given twice is still summed once.
    merged[static_cast<std::size_t>(i)] = true;
    if (first < 0 || i < first) first = i;
  }
  if (first < 0) return false;
  std::vector<double> sum(_psand.size(), 0.0);
  std::vector<std::string> names;
  std::vector<std::vector<double>> amounts;
  std::size_t at = 0;
  for (std::size_t i = 0; i < _att_names.size(); ++i) {
    if (!merged[i]) {
      names.push_back(_att_names[i]);
      amounts.push_back(std::move(_patt[i]));
      continue;
    }
    for (std::size_t l = 0; l < sum.size() && l < _patt[i].size(); ++l) sum[l] += _patt[i][l];
    if (static_cast<QX_int>(i) == first) {
      at = names.size();
      names.push_back(newName);
      amounts.emplace_back();  // filled once every merged attribute is summed
    }
  }
  amounts[at] = std::move(sum);
  _att_names = std::move(names);
  _patt = std::move(amounts);
  return true;
}

// Moves the amounts of the named attributes to the removed share, so attributes plus removed still
// add up to the same value at each level. Unknown names are skipped.
bool Proportion::removeAttributes(const std::vector<std::string>& vs) {
  QX_CHECK(_patt.size() == _att_names.size());
  for (const std::string& name : vs) {
    // Searched again for each name, because each erase shifts the attributes that follow.
    const QX_int i = attributeIndex(name);
    if (i < 0) continue;
    const std::size_t a = static_cast<std::size_t>(i);
    for (std::size_t l = 0; l < _premoved.size() && l < _patt[a].size(); ++l)
      _premoved[l] += _patt[a][l];
    // Name and amounts are erased at the same index, as the two lists are matched by position.
    _att_names.erase(_att_names.begin() + i);
    _patt.erase(_patt.begin() + i);
  }
  return true;
}

// ---------------------------------------------------------------- reading

const std::string& Proportion::attributeName(QX_int att_idx) const {
  QX_CHECK(att_idx >= 0 && att_idx < nb_attribute());
  return _att_names[static_cast<std::size_t>(att_idx)];
}

double Proportion::levelAttributeProportions(QX_int att_idx, QX_int level) const {
  QX_CHECK(att_idx >= 0 && att_idx < nb_attribute());
  QX_CHECK(level >= 0 && level < _nl);
  QX_CHECK(_patt.size() == _att_names.size());
  // The level count may be set while the amounts are still empty, so the array is checked as well
  // as _nl.
  QX_CHECK(static_cast<std::size_t>(level) < _patt[static_cast<std::size_t>(att_idx)].size());
  return _patt[static_cast<std::size_t>(att_idx)][static_cast<std::size_t>(level)];
}

double Proportion::levelSandProportions(QX_int k) const {
  QX_CHECK(k >= 0 && k < _nl);
  QX_CHECK(static_cast<std::size_t>(k) < _psand.size());
  return _psand[static_cast<std::size_t>(k)];
}

double Proportion::levelRemovedProportions(QX_int k) const {
  QX_CHECK(k >= 0 && k < _nl);
  QX_CHECK(static_cast<std::size_t>(k) < _premoved.size());
  return _premoved[static_cast<std::size_t>(k)];
}

double Proportion::levelUnavailableProportions(QX_int k) const {
  QX_CHECK(k >= 0 && k < _nl);
  QX_CHECK(static_cast<std::size_t>(k) < _punavailable.size());
  return _punavailable[static_cast<std::size_t>(k)];
}

// ---------------------------------------------------------------- table

QX_int Proportion::columnCount(bool withRemoved, bool withUnavailable, bool withTotal,
                               bool withXY) const {
  // The fixed 3 stands for MIN, MAX and Sand; X and Y come as a pair.
  return 3 + nb_attribute() + (withXY ? 2 : 0) + (withRemoved ? 1 : 0) + (withUnavailable ? 1 : 0) +
         (withTotal ? 1 : 0);
}

std::vector<std::string> Proportion::columnTitles(bool withRemoved, bool withUnavailable,
                                                  bool withTotal, bool withXY) const {
  std::vector<std::string> titles;
  if (withXY) {
    titles.push_back("X");
    titles.push_back("Y");
  }
  titles.push_back("MIN");
  titles.push_back("MAX");
  titles.insert(titles.end(), _att_names.begin(), _att_names.end());
  if (withRemoved) titles.push_back("Remov.");
  if (withUnavailable) titles.push_back("Unavail.");
  titles.push_back("Sand");
  if (withTotal) titles.push_back("Total");
  return titles;
}

std::string Proportion::columnName(QX_int col, bool withRemoved, bool withUnavailable,
                                   bool withTotal, bool withXY) const {
  const std::vector<std::string> titles =
      columnTitles(withRemoved, withUnavailable, withTotal, withXY);
  if (col < 0 || col >= static_cast<QX_int>(titles.size())) return "???";
  return titles[static_cast<std::size_t>(col)];
}

bool Proportion::writeColumnDescriptions(OutDataFile& file, bool withRemoved, bool withUnavailable,
                                         bool withTotal, bool withXY) const {
  if (withXY) {
    file.writeComment("X");
    file.writeComment("Y");
  }
  file.writeComment("Minimum of level");
  file.writeComment("Maximum of level");
  for (const std::string& name : _att_names) file.writeComment(name);
  if (withRemoved) file.writeComment("Removed facies");
  if (withUnavailable) file.writeComment("Unavailable data");
  file.writeComment("Sand proportion (CL+SP+PB+CS1)");
  if (withTotal) file.writeComment("Total");
  return !file.fail();
}

bool Proportion::writeColumnTitles(OutDataFile& file, bool withRemoved, bool withUnavailable,
                                   bool withTotal, bool withXY) const {
  const std::vector<std::string> titles =
      columnTitles(withRemoved, withUnavailable, withTotal, withXY);
  for (std::size_t c = 0; c < titles.size(); ++c) {
    if (c > 0) file << ", ";
    file << std::setw(QX_CELL_WIDTH) << std::right << titles[c].substr(0, QX_CELL_WIDTH) << ' ';
  }
  file << '\n';
  return !file.fail();
}

bool Proportion::writeRows(OutDataFile& file, bool withRemoved, bool withUnavailable,
                           bool withTotal, double x, double y) const {
  // The coordinates are written only when both are defined, so titles and descriptions must be
  // requested with the matching withXY.
  const bool withXY = !isUndefined(x) && !isUndefined(y);
  const double delta = levelSize();
  double bottom = _min;
  for (std::size_t l = 0; l < _psand.size(); ++l) {
    const double top = bottom + delta;
    if (withXY) {
      file.writeFixed(x, QX_CELL_WIDTH, QX_BOUND_DECIMALS) << ", ";
      file.writeFixed(y, QX_CELL_WIDTH, QX_BOUND_DECIMALS) << ", ";
    }
    file.writeFixed(bottom, QX_CELL_WIDTH, QX_BOUND_DECIMALS) << ", ";
    file.writeFixed(top, QX_CELL_WIDTH, QX_BOUND_DECIMALS);
    // The total covers the attributes plus whichever of the removed and unavailable columns are
    // shown; leaving one out lowers it by that share.
    double total = 0.0;
    for (const auto& att : _patt) {
      file << ", ";
      file.writeFixed(att[l], QX_CELL_WIDTH, QX_AMOUNT_DECIMALS);
      total += att[l];
    }
    if (withRemoved) {
      file << ", ";
      file.writeFixed(_premoved[l], QX_CELL_WIDTH, QX_AMOUNT_DECIMALS);
      total += _premoved[l];
    }
    if (withUnavailable) {
      file << ", ";
      file.writeFixed(_punavailable[l], QX_CELL_WIDTH, QX_AMOUNT_DECIMALS);
      total += _punavailable[l];
    }
    file << ", ";
    file.writeFixed(_psand[l], QX_CELL_WIDTH, QX_AMOUNT_DECIMALS);
    if (withTotal) {
      file << ", ";
      file.writeFixed(total, QX_CELL_WIDTH, QX_AMOUNT_DECIMALS);
    }
    file << '\n';
    // Each level starts at the top just written: from 0 with a size of 2.5, the rows run 0 to 2.5,
    // then 2.5 to 5.
    bottom = top;
  }
  return !file.fail();
}
