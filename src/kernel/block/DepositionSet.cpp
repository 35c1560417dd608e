#include "kernel/block/DepositionSet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>

#include "kernel/cores/Core.h"
#include "kernel/foundations/BinaryIO.h"
#include "kernel/foundations/Check.h"
#include "kernel/wells/Well.h"

namespace {

// Largest step count one deposit may hold (40,000 km): keeps the count an unsigned
// 32-bit number, and refuses NaN and infinite thicknesses.
constexpr double QX_MAX_DEPOSIT_STEPS = 4.0e9;

// Whole 0.01 m steps in t, truncated. Thicknesses and elevation differences carry
// binary noise (0.29 / 0.01 is 28.999...), so a millionth of a step counts as whole.
double wholeSteps(double t) {
  return std::floor(t / QX_THICKNESS_STEP + 1e-6);
}

// Class 15 has no place in the mass balance (eroding it would fail): units keep 0..14.
Facies storable(Facies f) {
  if (f.getGrainClass() >= QY_NB_CLASS_GR)
    f.setCode(static_cast<std::uint8_t>(((QY_NB_CLASS_GR - 1) << 4) | f.getFamily()));
  return f;
}

Facies withGrainSize(Facies f, double grainSize) {
  f.setGrainSize(grainSize);
  return storable(f);
}

int ageToInt(std::int64_t a) {
  return static_cast<int>(std::clamp<std::int64_t>(a, 0, INT_MAX));
}

// The same value bit for bit: a column's step is written back as it was read, a NaN
// included.
bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The split of the deposit under way; kept so that a deposit allocates nothing once warm.
thread_local ondal::DepositParts tParts;

}  // namespace

DepositionSet::DepositionSet() : DepositionUnitCollection(0.0) {}

// ---------------------------------------------------------------- deposits

void DepositionSet::deposit(double thickness, Facies facies, std::uint32_t age, MassBalance& mb) {
  depositParts(thickness, facies, nullptr, age, mb);
}

void DepositionSet::deposit(double thickness, Facies facies, double grainSize, std::uint32_t age,
                            MassBalance& mb) {
  depositParts(thickness, facies, &grainSize, age, mb);
}

void DepositionSet::depositUpTo(double elevation, Facies facies, std::uint32_t age,
                                MassBalance& mb) {
  deposit(elevation - _zt, facies, age, mb);
}

void DepositionSet::depositUpTo(double elevation, Facies facies, double grainSize,
                                std::uint32_t age, MassBalance& mb) {
  deposit(elevation - _zt, facies, grainSize, age, mb);
}

void DepositionSet::depositParts(double thickness, Facies facies, const double* grainSize,
                                 std::uint32_t a, MassBalance& mb) {
  if (thickness <= 0.0) return;
  double t = thickness;
  if (facies == _lastFacies) t += _residual;
  double s = wholeSteps(t);
  QX_CHECK(s < QX_MAX_DEPOSIT_STEPS);
  double residual = t - s * QX_THICKNESS_STEP;
  if (residual < 0.0) {
    residual = 0.0;
  } else if (residual >= QX_THICKNESS_STEP) {
    residual = 0.0;
    s += 1.0;
  }
  if (s == 0.0) {  // below one step: kept for the next deposit of the family
    _residual = residual;
    return;
  }
  // Checked before anything changes, so a refused deposit leaves the column whole.
  QX_CHECK(a >= _age);
  const std::size_t unitsBefore = _units.size();
  _residual = residual;
  const std::uint32_t d = a - _age;
  _age = a;
  std::uint8_t ageDelta = static_cast<std::uint8_t>(d);
  if (d > QX_MAX_AGE_DELTA) {
    const std::uint32_t r = d % QX_MAX_AGE_DELTA;
    addHiatus(d - r, facies);
    ageDelta = static_cast<std::uint8_t>(r);
  }

  // The balance books what the column stores: s whole steps. The residual is booked once,
  // by the deposit that stores it, and a residual dropped unstored is never booked.
  const double stored = s * QX_THICKNESS_STEP;
  tParts.clear();
  mb.takeDeposit(stored, facies, tParts);
  Facies f = storable(facies);
  double left = s;
  for (std::size_t k = 0; k < tParts.size() && left > 0.0; ++k) {
    const ondal::DepositPart& part = tParts[k];
    // The parts hold whole steps; the last one takes what the others leave, so the top
    // rises by s steps exactly.
    const double q =
        k + 1 == tParts.size()
            ? left
            : std::min(left, std::max(0.0, std::round(part.thickness / QX_THICKNESS_STEP)));
    if (q == 0.0) continue;
    left -= q;
    f = withGrainSize(facies, grainSize != nullptr ? *grainSize : part.grainSize);
    appendSteps(f, static_cast<std::uint32_t>(q), ageDelta, true);
    ageDelta = 0;
  }
  _lastFacies = f;
  if (Well* well = getWell())
    well->updateOnDeposit(_lastFacies, stored, _zt - stored, _waterDepth, this);
  updateErodibilityIndex();
  extendScan(_units.size() - unitsBefore);
}

void DepositionSet::extendScan(std::size_t added) {
  // The bounds the block's volumes give the column: its own bottom and top, absolute, less
  // its offsets.
  const double offset = _referenceElevation + _flattening;
  const double a = getAbsoluteBottom() - offset;
  const double b = getAbsoluteTop() - offset;
  if (_scanUnits == 0) {
    _scanTop = _zb;
    _scanPointBar = 0.0;
  }
  double c = _scanTop;
  double sum = _scanPointBar;
  std::size_t k = _scanUnits;
  // A walk started again (after an erosion into it) catches up a few units per deposit, so
  // that a column eroded and refilled at every step does not walk its whole stack each time.
  const std::size_t end = std::min({_units.size(), k + added + kCatchUp, kMaxScanUnits});
  for (; k < end; ++k) {
    const double m = c + _units[k].thickness();
    if (m > b) break;  // clipped by the top: the query walks it with its own bound
    if (a < m && _units[k].facies().getFamily() == QX_FACIES_PB) sum += m - std::max(c, a);
    c = m;
  }
  _scanUnits = static_cast<std::uint16_t>(k);
  _scanTop = c;
  _scanPointBar = sum;
}

void DepositionSet::reserveUnit() {
  // The allocator's smallest block holds eight units: past the four it holds inside, a column
  // takes them at once.
  if (_units.size() == _units.capacity() && _units.capacity() < kFirstUnits)
    _units.reserve(kFirstUnits);
}

void DepositionSet::appendSteps(Facies f, std::uint32_t q, std::uint8_t ageDelta, bool raiseTop) {
  reserveUnit();
  while (q > QX_MAX_THICKNESS_COUNT) {
    _units.emplace_back(f, QX_MAX_THICKNESS_COUNT, ageDelta);
    reserveUnit();
    if (raiseTop) _zt += _units.back().thickness();
    q -= QX_MAX_THICKNESS_COUNT;
    ageDelta = 0;
  }
  _units.emplace_back(f, static_cast<std::uint8_t>(q), ageDelta);
  if (raiseTop) _zt += _units.back().thickness();
}

void DepositionSet::addHiatus(std::uint32_t t, Facies facies) {
  const std::uint32_t T = QX_MAX_AGE_DELTA;
  QX_CHECK(t % T == 0);
  const Facies f = storable(facies);
  for (std::uint32_t n = t / T; n > 0; --n) {
    reserveUnit();
    _units.emplace_back(f, 0, QX_MAX_AGE_DELTA);
  }
}

void DepositionSet::replaceFacies(Facies facies) {
  if (_units.empty()) return;
  _units.clear();
  resetScan();
  const std::uint32_t h = _age;
  std::uint8_t ageDelta = static_cast<std::uint8_t>(h);
  if (h > QX_MAX_AGE_DELTA) {
    addHiatus(h - h % QX_MAX_AGE_DELTA, facies);
    ageDelta = static_cast<std::uint8_t>(h % QX_MAX_AGE_DELTA);
  }
  const double q = std::max(0.0, wholeSteps(_zt - _zb));
  QX_CHECK(q < QX_MAX_DEPOSIT_STEPS);
  appendSteps(storable(facies), static_cast<std::uint32_t>(q), ageDelta, false);
}

// ---------------------------------------------------------------- erosions

void DepositionSet::erode(double thickness, MassBalance& mb) {
  if (thickness < 0.0) return;
  double s = wholeSteps(thickness);
  while (!_units.empty() && s > 0.0) {
    if (_units.size() <= _scanUnits) resetScan();  // the walk's last unit changes
    DepositionUnit& du = _units.back();
    const double c = du.thickness_count();
    if (s < c) {
      mb.addErosion(s * QX_THICKNESS_STEP, du.facies());
      du = DepositionUnit(du.facies(), static_cast<std::uint8_t>(c - s), du.age_delta());
      _zt -= s * QX_THICKNESS_STEP;
      s = 0.0;
    } else {
      QX_CHECK(du.age_delta() <= _age);
      mb.addErosion(du.thickness(), du.facies());
      _age -= du.age_delta();
      _zt -= du.thickness();
      _units.pop_back();
      s -= c;
    }
  }
  if (s > 0.0) _zt -= s * QX_THICKNESS_STEP;  // below the deposits
  _lastFacies = _units.empty() ? Facies() : _units.back().facies();
  if (_zt < _zb) _zb = _zt;
  if (Well* well = getWell()) well->updateOnErosion(_zt, _waterDepth, this);
  _residual = 0.0;
  updateErodibilityIndex();
}

void DepositionSet::erodeDownTo(double elevation, MassBalance& mb) {
  erode(_zt - elevation, mb);
}

void DepositionSet::trimBottom(double thickness) {
  if (thickness < 0.0) return;
  resetScan();
  double s = wholeSteps(thickness);
  std::size_t removed = 0;
  while (removed < _units.size() && s > 0.0) {
    DepositionUnit& u = _units[removed];
    const double c = u.thickness_count();
    if (s < c) {
      u = DepositionUnit(u.facies(), static_cast<std::uint8_t>(c - s), u.age_delta());
      _zb += s * QX_THICKNESS_STEP;
      s = 0.0;
    } else {
      _zb += u.thickness();
      ++removed;
      s -= c;
    }
  }
  _units.erase(_units.begin(), _units.begin() + static_cast<std::ptrdiff_t>(removed));
  if (s > 0.0) _zb += s * QX_THICKNESS_STEP;
  _lastFacies = _units.empty() ? Facies() : _units.back().facies();
  if (_zb > _zt) {
    const double over = _zb - _zt;
    _residual = _zb < _residual + _zt ? _residual - over : 0.0;
    _zt = _zb;
  }
  if (Well* well = getWell()) well->updateOnBottomTrim(_zb, _waterDepth, _zb);
  updateErodibilityIndex();
}

void DepositionSet::applyTectonics(std::uint32_t iterations, double rate) {
  const double shift = iterations * rate;
  _zt += shift;
  _zb += shift;
  if (shift != 0.0) resetScan();
}

// ---------------------------------------------------------------- water and well

double DepositionSet::setWaterDepth(double wd) {
  QX_CHECK(wd >= 0.);
  _waterDepth = wd;
  if (Well* well = getWell()) well->setWet(wd != 0.0);
  return wd;
}

void DepositionSet::attachWell(Well* well) {
  if (well == nullptr) {
    if (_extras) {
      _extras->well = nullptr;
      _extras.trim();
    }
    return;
  }
  _extras.make().well = well;
  well->setUpperLimit(_upperLimit);
  well->setFlattening(_flattening);
  well->setWet(_waterDepth != 0.0);
}

void DepositionSet::setUpperLimit(double value) {
  VCollection::setUpperLimit(value);
  if (Well* well = getWell()) well->setUpperLimit(value);
}

void DepositionSet::setUpperLimitFromAbsolute(double value) {
  VCollection::setUpperLimitFromAbsolute(value);
  if (Well* well = getWell()) well->setUpperLimitFromAbsolute(value);
}

void DepositionSet::setReferenceElevation(double offset) {
  VCollection::setReferenceElevation(offset);
  resetScan();
  if (Well* well = getWell()) well->setReferenceElevation(offset);
}

void DepositionSet::setFlattening(double offset) {
  VCollection::setFlattening(offset);
  resetScan();
  if (Well* well = getWell()) well->setFlattening(offset);
}

// ---------------------------------------------------------------- erodibility

bool DepositionSet::Extras::holdsNothing() const {
  return well == nullptr && erodibility.empty() && sameBits(erodibilityStep, QX_UNDEF_REAL);
}

void DepositionSet::setErodibilityProfile(const std::vector<double>& values, double step,
                                          double origin) {
  QX_CHECK(!values.empty());
  if (values.size() == 1) _currentErodibility = values[0];
  _erodibilityOrigin = origin;
  // Most columns have one level and no step of their own: they keep nothing else.
  if (values.size() > 1 || _extras || !sameBits(step, QX_UNDEF_REAL)) {
    Extras& e = _extras.make();
    if (values.size() == 1) {
      std::vector<double>().swap(e.erodibility);
    } else {
      e.erodibility.assign(values.begin(), values.end());
    }
    e.erodibilityStep = step;
    _extras.trim();
  }
  lookUpErodibility();
}

void DepositionSet::updateErodibilityIndex() {
  // A profile of one level has one index whatever the top.
  if (levels() == nullptr) return;
  lookUpErodibility();
}

void DepositionSet::lookUpErodibility() {
  const std::vector<double>* profile = levels();
  if (profile == nullptr) return;
  const double k = std::floor((_zt - _erodibilityOrigin) / _extras->erodibilityStep);
  const double last = static_cast<double>(profile->size()) - 1.0;
  // Written so that NaN falls to level 0.
  const QX_int index = k > 0.0 ? static_cast<QX_int>(std::min(k, last)) : 0;
  _extras->erodibilityIndex = index;
  _currentErodibility = (*profile)[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- queries

std::int64_t DepositionSet::getBaseAge() const {
  std::int64_t a = _age;
  for (const DepositionUnit& u : _units) a -= u.age_delta();
  return a;
}

void DepositionSet::getUnitAt(double absoluteZ, Facies& facies, std::uint32_t& age) const {
  age = _age;
  facies = Facies();
  const double top = getAbsoluteTop();
  if (absoluteZ >= top || absoluteZ < getAbsoluteBottom() || _units.empty()) return;
  std::int64_t a = _age;
  double e = top;
  for (auto it = _units.rbegin(); it != _units.rend(); ++it) {
    a -= it->age_delta();
    e -= it->thickness();
    if (absoluteZ >= e) {
      facies = it->facies();
      age = static_cast<std::uint32_t>(std::max<std::int64_t>(0, a + it->age_delta()));
      return;
    }
  }
  age = static_cast<std::uint32_t>(std::max<std::int64_t>(0, a));
}

void DepositionSet::getElevationAtAge(std::uint32_t age, double& absoluteZ, Facies& facies) const {
  absoluteZ = getAbsoluteTop();
  if (age >= _age) {
    facies = _lastFacies;
    return;
  }
  if (age == 0 || _units.empty()) {
    absoluteZ = QX_UNDEF_REAL;
    facies = Facies();
    return;
  }
  std::int64_t a = _age;
  std::size_t k = _units.size();
  while (k > 0 && a > static_cast<std::int64_t>(age)) {
    --k;
    absoluteZ -= _units[k].thickness();
    a -= _units[k].age_delta();
  }
  if (k == 0) {
    absoluteZ = QX_UNDEF_REAL;
    facies = Facies();
  }
}

double DepositionSet::getFaciesThickness(Facies family, double z1, double z2) const {
  const double a = std::min(z1, z2);
  const double b = std::max(z1, z2);
  if (a == b || b <= _zb || a >= _zt) return 0.0;
  double sum = 0.0;
  double c = _zb;
  for (auto it = _units.begin(); it != _units.end() && c < b; ++it) {
    const double m = std::min(c + it->thickness(), b);
    if (a < m && it->facies() == family) sum += m - std::max(c, a);
    c = m;
  }
  return sum;
}

void DepositionSet::addFaciesThicknesses(std::uint32_t families, double z1, double z2,
                                         double* sums) const {
  const double a = std::min(z1, z2);
  const double b = std::max(z1, z2);
  if (a == b || b <= _zb || a >= _zt) return;
  const bool walked = _scanUnits > 0 && _scanUnits <= _units.size();
  if (families == 1U << QX_FACIES_PB && (!walked || _scanTop <= b)) {
    // Below _scanTop the walk is the one extendScan made: every unit there ends at or below
    // b, so b clips none of them.
    double sum = walked ? _scanPointBar : 0.0;
    double c = walked ? _scanTop : _zb;
    for (std::size_t k = walked ? _scanUnits : 0; k < _units.size() && c < b; ++k) {
      const double m = std::min(c + _units[k].thickness(), b);
      if (a < m && _units[k].facies().getFamily() == QX_FACIES_PB) sum += m - std::max(c, a);
      c = m;
    }
    sums[QX_FACIES_PB] += sum;
    return;
  }
  // The column's own sums first, each in the order of the units, as getFaciesThickness
  // adds them; only then added to the block's.
  double own[16] = {};
  double c = _zb;
  for (auto it = _units.begin(); it != _units.end() && c < b; ++it) {
    const double m = std::min(c + it->thickness(), b);
    const unsigned f = static_cast<unsigned>(it->facies().getFamily()) & 15U;
    if (a < m && (families >> f & 1U) != 0) own[f] += m - std::max(c, a);
    c = m;
  }
  for (unsigned f = 0; f < 16; ++f) {
    if ((families >> f & 1U) != 0) sums[f] += own[f];
  }
}

double DepositionSet::getMeanGrainSize(double a, double b) const {
  const double dist = b - a;
  QX_CHECK(dist > 0.);
  if (_units.empty()) return QX_UNDEF_REAL;
  double sum = 0.0;
  bool reached = false;
  double c = _zb;
  for (auto it = _units.begin(); it != _units.end() && c < b; ++it) {
    const double top = c + it->thickness();
    const double overlap = std::min(top, b) - std::max(c, a);
    if (overlap > 0.0) {
      sum += it->facies().getGrainSize() * overlap;
      reached = true;
    }
    c = top;
  }
  const double divisor = std::min(b, _zt) - std::max(a, _zb);
  if (!reached || !(divisor > 0.0)) return QX_UNDEF_REAL;
  return sum / divisor;
}

void DepositionSet::resampleRegular(double z0, std::size_t n, double dz,
                                    std::vector<std::uint8_t>& facies, std::vector<int>* ages,
                                    std::vector<double>* grainSizes, bool append) const {
  if (!append) {
    facies.clear();
    if (ages != nullptr) ages->clear();
    if (grainSizes != nullptr) grainSizes->clear();
  }
  if (n == 0) return;
  std::size_t k = 0;
  double z = z0;
  auto emit = [&](std::uint8_t f, int a, double g) {
    facies.push_back(f);
    if (ages != nullptr) ages->push_back(a);
    if (grainSizes != nullptr) grainSizes->push_back(g);
    z += dz;
    ++k;
  };
  double lower = getAbsoluteBottom() - 1e-6;
  const double upper = getAbsoluteTop() + 1e-6;
  while (z < lower && k < n) emit(255, 0, -1.0);
  if (!_units.empty() && z < upper) {
    std::int64_t age = getBaseAge();
    for (const DepositionUnit& u : _units) {
      age += u.age_delta();
      lower += u.thickness() - 1e-6;
      const auto family = static_cast<std::uint8_t>(u.facies().getFamily());
      while (z < lower && z < upper && k < n)
        emit(family, ageToInt(age), u.facies().getGrainSize());
      if (k == n) break;
    }
  }
  while (k < n) emit(255, 0, -1.0);
}

// The same comparisons and sums as resampleRegular: its levels rise, so the unit of a level is
// the first whose accumulated top lies above it.
void DepositionSet::sampleRegular(const double* z, std::size_t n, std::uint8_t* codes,
                                  std::int32_t* ages, std::ptrdiff_t stride) const {
  const double bottom = getAbsoluteBottom() - 1e-6;
  const double upper = getAbsoluteTop() + 1e-6;
  const std::size_t count = _units.size();
  std::size_t u = 0;
  double lower = bottom;
  std::int64_t age = getBaseAge();
  if (count > 0) {
    age += _units[0].age_delta();
    lower += _units[0].thickness() - 1e-6;
  }
  std::ptrdiff_t at = 0;
  for (std::size_t k = 0; k < n; ++k, at += stride) {
    const double zk = z[k];
    ages[at] = -1;
    codes[at] = 255;
    if (zk < bottom || !(zk < upper)) continue;
    while (u < count && !(zk < lower)) {
      if (++u < count) {
        age += _units[u].age_delta();
        lower += _units[u].thickness() - 1e-6;
      }
    }
    if (u == count) continue;
    ages[at] = ageToInt(age);
    codes[at] = _units[u].facies().getCode();
  }
}

bool DepositionSet::toCore(Core& core, const Point2D& location) const {
  core.clearSamples();
  core.setLocation(location);
  core.setTopElevation(getAbsoluteTop());
  if (_units.empty()) return true;
  double bottom = getAbsoluteTop();
  std::int64_t age = _age;
  Facies current = _units.back().facies();
  double h = 0.0;
  bool result = true;
  auto endRun = [&]() {
    bottom -= h;
    if (h >= QX_THICKNESS_STEP) {
      result = core.addSample(current.getFamily(), bottom, ageToInt(age),
                              static_cast<std::uint8_t>(current.getGrainClass()),
                              current.getFamilyInfo().getAbbreviation(), 0.0, "");
    }
    h = 0.0;
    return result;
  };
  for (auto it = _units.rbegin(); it != _units.rend(); ++it) {
    if (it->facies().getFamily() != current.getFamily() && !endRun()) {
      core.clearSamples();
      return false;
    }
    age -= it->age_delta();
    current = it->facies();
    h += it->thickness();
  }
  if (!endRun()) {
    core.clearSamples();
    return false;
  }
  return result;
}

// ---------------------------------------------------------------- column record

void DepositionSet::writeBinary(std::ostream& os) const {
  QX_CHECK(getErodibilityLevels() <= static_cast<std::size_t>(INT32_MAX));
  ondal::RecordWriter out(os);
  out.put(_lastFacies.getCode());
  out.put(_age);
  out.put(_waterDepth);
  out.put(_residual);
  out.put(getErodibilityStep());
  out.put(getErodibilityOrigin());
  out.put(static_cast<std::int32_t>(getErodibilityLevels()));
  for (std::size_t k = 0; k < getErodibilityLevels(); ++k) out.put(getErodibilityLevel(k));
  out.put(_alteredTopography);
  out.put(static_cast<std::uint8_t>(_handled ? 1 : 0));
  writeRecord(out);
}

bool DepositionSet::readBinary(std::istream& is) {
  std::streamoff left = ondal::remainingBytes(is);
  return readBinary(is, left);
}

bool DepositionSet::readBinary(std::istream& is, std::streamoff& left) {
  std::uint8_t code = 0;
  std::uint32_t age = 0;
  double wd = 0, residual = 0, step = 0, origin = 0;
  std::int32_t m = 0;
  if (!ondal::readLE(is, code) || !ondal::readLE(is, age) || !ondal::readLE(is, wd) ||
      !ondal::readLE(is, residual) || !ondal::readLE(is, step) || !ondal::readLE(is, origin) ||
      !ondal::readLE(is, m) || !ondal::takeBytes(left, 41))
    return false;
  // The program always writes at least one level; an empty profile has no erodibility.
  // Trust no count: the stream must hold the levels it announces.
  if (m <= 0 || !ondal::takeBytes(left, 8 * static_cast<std::int64_t>(m)) || !std::isfinite(wd) ||
      !std::isfinite(residual)) {
    is.setstate(std::ios_base::failbit);
    return false;
  }
  std::vector<double> profile;
  if (left >= 0) profile.reserve(static_cast<std::size_t>(m));
  for (std::int32_t k = 0; k < m; ++k) {
    double v = 0;
    if (!ondal::readLE(is, v)) return false;
    profile.push_back(v);
  }
  double altered = 0;
  std::uint8_t handled = 0;
  if (!ondal::readLE(is, altered) || !ondal::readLE(is, handled) || !ondal::takeBytes(left, 9))
    return false;
  // Non-finite reals would spread through every sum and extreme of the block.
  if (!std::isfinite(altered) ||
      !std::all_of(profile.begin(), profile.end(), [](double v) { return std::isfinite(v); })) {
    is.setstate(std::ios_base::failbit);
    return false;
  }
  // Takes the units only when they are whole; this column is untouched otherwise.
  if (!DepositionUnitCollection::readBinary(is, left)) return false;
  resetScan();
  _lastFacies.setCode(code);
  _age = age;
  _waterDepth = wd;
  _residual = residual;
  _alteredTopography = altered;
  _handled = handled != 0;
  setErodibilityProfile(profile, step, origin);
  return true;
}
