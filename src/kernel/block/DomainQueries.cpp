// The reads of the whole block: extremes, flat vectors of the units, topography grids and
// the resampling of columns on regular vertical levels.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/grids/GridReal.h"

namespace {

// A remainder of the extent must pass half a step by this much to add a level.
constexpr double kDiscretizationTolerance = 1e-6;

}  // namespace

// Without a tracer the work counts as allowed to go on, so callers can treat false purely as a
// request to stop.
bool Domain::progress(int n) const {
  return _tracer == nullptr || _tracer->progress(n);
}

// ---------------------------------------------------------------- extremes

std::uint32_t Domain::getMaxAge() const {
  // The scan starts from column 0 instead of a sentinel, because ages are unsigned and 0 is also
  // the answer for an empty block. The columns are read as one contiguous array, so their order
  // does not matter here.
  const std::size_t n = getCellCount();
  if (n == 0) return 0;
  std::uint32_t a = _first_element[0].getAge();
  for (std::size_t k = 1; k < n; ++k) a = std::max(a, _first_element[k].getAge());
  return a;
}

namespace {

// The extreme of one column value over the block in storage order: the highest from
// -1e30 or the lowest from 1e30, which a block without columns answers.
template <bool Highest, class Value>
double extreme(const Domain& d, const Value& value) {
  double z = Highest ? QX_LOWEST_REAL : QX_UNDEF_REAL;
  const std::size_t n = d.getCellCount();
  for (std::size_t k = 0; k < n; ++k) {
    // A NaN from a column is passed over: both std::max(z, v) and std::min(z, v) keep their first
    // argument when the comparison is false.
    const double v = value(d.getFirstElement()[k]);
    z = Highest ? std::max(z, v) : std::min(z, v);
  }
  return z;
}

}  // namespace

double Domain::getMaxTopography() const {
  return extreme<true>(*this, [](const DepositionSet& c) { return c.getAbsoluteTop(); });
}

double Domain::getMinWaterSurface() const {
  // The true argument asks for the top with water, as withWater does in getTopography; the other
  // absolute extreme, getMaxTopography, leaves it out.
  return extreme<false>(*this, [](const DepositionSet& c) { return c.getAbsoluteTop(true); });
}

double Domain::getMinAbsoluteBottom() const {
  return extreme<false>(*this, [](const DepositionSet& c) { return c.getAbsoluteBottom(); });
}

double Domain::getMaxRelativeTopography() const {
  return extreme<true>(*this, [](const DepositionSet& c) { return c.getTop(); });
}

double Domain::getMinRelativeWaterSurface() const {
  return extreme<false>(*this, [](const DepositionSet& c) { return c.getTop(true); });
}

double Domain::getMinRelativeBottom() const {
  return extreme<false>(*this, [](const DepositionSet& c) { return c.getBottom(); });
}

// Either pointer may be null to skip that half, which also saves a scan of the columns. On a block
// without columns the bottom comes back as 1e30 and the top as -1e30, so a caller must test that
// bottom < top before using the range.
void Domain::getVerticalExtent(double* lowestBottom, double* highestTop) const {
  if (lowestBottom != nullptr) *lowestBottom = getMinAbsoluteBottom();
  if (highestTop != nullptr) *highestTop = getMaxTopography();
}

// ---------------------------------------------------------------- unit vectors

namespace {

// Every unit of the block with its column's running age, i outer and j inner.
template <class Visit>
void forEachUnit(const Domain& d, const Visit& visit) {
  for (int i = 0; i < d.getNx(); ++i) {
    for (int j = 0; j < d.getNy(); ++j) {
      // Units store an age difference, not an age, so the walk has to start from the column's
      // first unit and add up: deltas 2, 0, 3 are visited with ages 2, 2, 5.
      int age = 0;
      for (const DepositionUnit& u : d.at(i, j).getUnits()) {
        age += u.age_delta();
        visit(u, age);
      }
    }
  }
}

// An extra pass that gives allUnits the exact size to reserve, so its push_back calls do not
// reallocate.
std::size_t unitCount(const Domain& d) {
  std::size_t n = 0;
  const std::size_t cells = d.getCellCount();
  for (std::size_t k = 0; k < cells; ++k) n += d.getFirstElement()[k].size();
  return n;
}

// The flat vectors built here share the visiting order of forEachUnit, so index k means the same
// unit in thicknesses, facies, grain sizes, classes and ages as long as the block is unchanged
// between the calls.
template <class T, class Element>
std::vector<T> allUnits(const Domain& d, const Element& element) {
  std::vector<T> v;
  v.reserve(unitCount(d));
  forEachUnit(d,
              [&v, &element](const DepositionUnit& u, int age) { v.push_back(element(u, age)); });
  return v;
}

}  // namespace

std::vector<double> Domain::getAllThicknesses() const {
  return allUnits<double>(*this, [](const DepositionUnit& u, int) { return u.thickness(); });
}

std::vector<std::uint8_t> Domain::getAllFacies() const {
  return allUnits<std::uint8_t>(*this, [](const DepositionUnit& u, int) {
    // The family is narrowed to 8 bits, so a value above 255 would wrap.
    return static_cast<std::uint8_t>(u.facies().getFamily());
  });
}

std::vector<double> Domain::getAllGrainSizes() const {
  return allUnits<double>(*this,
                          [](const DepositionUnit& u, int) { return u.facies().getGrainSize(); });
}

std::vector<int> Domain::getAllGrainClasses() const {
  return allUnits<int>(*this, [](const DepositionUnit& u, int) {
    return static_cast<int>(u.facies().getGrainClass());
  });
}

std::vector<int> Domain::getAllAges() const {
  return allUnits<int>(*this, [](const DepositionUnit&, int age) { return age; });
}

// ---------------------------------------------------------------- vertical discretization

int Domain::computeVerticalDiscretization(double dz, double& z0, double& upper, int& n,
                                          int policy) const {
  // The policy says what the caller fixed: 0 nothing, 1 the first level z0, 2 both z0 and n, 3 the
  // count n alone. The other values are derived and written back through the references. A step of
  // zero, a negative one or NaN fails this check before any division.
  QX_CHECK(dz > 0);
  const double h = dz / 2.0;
  // n is computed in doubles and must stay an int: a step or range given by a user can
  // ask for more levels than any block holds.
  double levels = static_cast<double>(n);
  switch (policy) {
    case 0: {
      double minz = QX_UNDEF_REAL;
      double maxz = QX_LOWEST_REAL;
      getVerticalExtent(&minz, &maxz);
      QX_CHECK(minz < maxz);
      // Whole steps that fit in the extent. The check below allows for rounding, which can make
      // levels * dz exceed the extent by a hair.
      levels = std::floor((maxz - minz) / dz);
      const double delta = (maxz - minz) - levels * dz;
      QX_CHECK(delta >= -QX_EPSILON);
      if (delta > h + kDiscretizationTolerance) {
        levels += 1.0;
        z0 = minz - delta / 2.0 + h;
      } else {
        // The small remainder is shared between both ends and levels sit at the middle of their
        // step. For an extent of 0 to 10 and dz = 3, levels = 3 and delta = 1, so z0 = 0 + 0.5 +
        // 1.5 = 2 and the levels are 2, 5 and 8. An extent of at most half a step gives no level.
        z0 = minz + delta / 2.0 + h;
      }
      break;
    }
    case 1: {
      const double maxz = getMaxTopography();
      // Levels needed from z0 to the top, rounded to the nearest, halves away from zero. With z0 =
      // 1, dz = 2 and a top of 8, x = (8 - 1 + 1) / 2 = 4, giving 1, 3, 5, 7. A z0 far enough
      // above the top makes this zero or negative, which ends in the warning.
      const double x = (maxz - z0 + h) / dz;
      levels = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
      break;
    }
    case 2:
      upper = getMaxTopography();
      break;
    case 3:
      z0 = getMinAbsoluteBottom() + h;
      break;
    default:
      traceMessage(_tracer, QX_LEVEL_FATAL, "Wrong vertical discretization policy");
      break;
  }
  // Must precede the cast, since converting an out-of-range double to int is undefined behaviour.
  // NaN fails it too.
  QX_CHECK(levels >= static_cast<double>(INT_MIN) && levels <= static_cast<double>(INT_MAX));
  n = static_cast<int>(levels);
  if (n > 0) {
    upper = z0 + (n - 1) * dz;
    // The result is the number of steps between the first and last level, so a single level and no
    // level both return 0. Callers that need to tell them apart must read n, as discretize does.
    return n - 1;
  }
  traceMessage(
      _tracer, QX_LEVEL_WARNING,
      "Vertical discretization between [" << z0 << ", " << upper << "] will return 0 sample");
  return 0;
}

std::size_t Domain::discretize(double dz, const double* z0, const int* n, double& start) const {
  // A null pointer and the undefined value mean the same: not given, to be derived from the block.
  const bool withZ0 = z0 != nullptr && *z0 != QX_UNDEF_REAL;
  const bool withN = n != nullptr && *n != QX_UNDEF_INT;
  const int policy = withZ0 ? (withN ? 2 : 1) : (withN ? 3 : 0);
  start = withZ0 ? *z0 : 0.0;
  int count = withN ? *n : 0;
  double upper = 0.0;
  computeVerticalDiscretization(dz, start, upper, count, policy);
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// ---------------------------------------------------------------- regular resampling

bool Domain::getRegular(int imin, int imax, int jmin, int jmax, double dz,
                        std::vector<std::uint8_t>& facies, std::vector<int>* ages,
                        std::vector<double>* grainSizes, const double* z0, const int* n) const {
  // Announces one row fewer than it reports after the rows.
  progress(ondal::saturateToInt(static_cast<double>(imin) - imax));
  try {
    double start = 0.0;
    const std::size_t samples = discretize(dz, z0, n, start);
    // Both ends of each range are included, which is why whole-block callers pass _nx - 1 and _ny
    // - 1.
    for (int i = imin; i <= imax; ++i) {
      for (int j = jmin; j <= jmax; ++j)
        at(i, j).resampleRegular(start, samples, dz, facies, ages, grainSizes, true);
      // A stop asked through the tracer returns false without an error message, and the output
      // vectors may hold the rows done so far.
      if (!progress(1)) return false;
    }
    return true;
  } catch (...) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Error in getRegular!");
    return false;
  }
}

bool Domain::getRegularPile(int i, int j, double dz, std::vector<std::uint8_t>& facies,
                            std::vector<int>* ages, std::vector<double>* grainSizes,
                            const double* z0, const int* n) const {
  if (!isInside(i, j)) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Wrong indices!");
    return false;
  }
  try {
    double start = 0.0;
    // The levels come from the extent of the whole block, not of this pile, so a pile read alone
    // has the same levels as in getRegular for the same arguments.
    const std::size_t samples = discretize(dz, z0, n, start);
    at(i, j).resampleRegular(start, samples, dz, facies, ages, grainSizes, false);
    return true;
  } catch (...) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Error in getRegularPile!");
    return false;
  }
}

std::vector<std::uint8_t> Domain::getRegularFacies(double dz, double z0, int n) const {
  std::vector<std::uint8_t> facies;
  // The addresses are never null, so passing the undefined values is how a caller leaves z0 or n
  // to be derived. Partial output is dropped on failure, and an empty vector is the sign of it.
  if (!getRegular(0, _nx - 1, 0, _ny - 1, dz, facies, nullptr, nullptr, &z0, &n)) facies.clear();
  return facies;
}

std::vector<double> Domain::getRegularOutput3(double dz, double z0, int n) const {
  // The resampling needs a facies vector even when the caller wants another property; it is filled
  // and thrown away.
  std::vector<std::uint8_t> facies;
  std::vector<double> grainSizes;
  if (!getRegular(0, _nx - 1, 0, _ny - 1, dz, facies, nullptr, &grainSizes, &z0, &n))
    grainSizes.clear();
  return grainSizes;
}

std::vector<int> Domain::getRegularOutput2(double dz, double z0, int n) const {
  std::vector<std::uint8_t> facies;
  std::vector<int> ages;
  if (!getRegular(0, _nx - 1, 0, _ny - 1, dz, facies, &ages, nullptr, &z0, &n)) ages.clear();
  return ages;
}

// ---------------------------------------------------------------- topography

bool Domain::getTopography(GridReal& grid, bool withWater, int age) const {
  grid.setGeometry(GridParams(*this));
  const bool present = age == QX_UNDEF_INT;
  // Ages count from 0: a negative one is before anything was laid.
  const std::uint32_t when = static_cast<std::uint32_t>(std::max(age, 0));
  for (int i = 0; i < _nx; ++i) {
    for (int j = 0; j < _ny; ++j) {
      const DepositionSet& c = column(i, j);
      double z = QX_UNDEF_REAL;
      if (present) {
        z = c.getAbsoluteTop(withWater);
      } else {
        Facies f;
        // Elevations at a past age do not take withWater into account. The facies is a by-product
        // that is not kept, and z was set to undefined beforehand in case the call leaves it
        // alone.
        c.getElevationAtAge(when, z, f);
      }
      grid.setValue(i, j, z);
    }
  }
  return true;
}
