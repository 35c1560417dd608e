// The block as a regular 3D grid file, and its measures: mean thicknesses of the deposits
// and of one facies between two elevations, the mean topography and the facies shares.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/Surfaces.h"

namespace {

// Below this a step, a thickness or a divisor counts as none.
constexpr double kTiny = 1e-6;

// The variables of the export in the order they are attached to the main grid.
struct ExportVariable {
  const char* name;
  double undefinedValue;
};
constexpr ExportVariable kFaciesVariable{"Facies", 255.0};
constexpr ExportVariable kGrainVariable{"Grain Size", -1.0};
constexpr ExportVariable kAgeVariable{"Age", 0.0};

}  // namespace

// ---------------------------------------------------------------- export

bool Domain::saveSimu(const std::string& path, double dz, bool withFacies, bool withGrainSize,
                      bool withAge, double zmin, double zmax, const std::string& order) const {
  return saveSimu(path, QX_GRID_TGX, dz, 0, _nx - 1, 0, _ny - 1, withFacies, withGrainSize, withAge,
                  zmin, zmax, order, "NA");
}

bool Domain::saveSimu(const std::string& path, GridFormat format, double dz, int imin, int imax,
                      int jmin, int jmax, bool withFacies, bool withGrainSize, bool withAge,
                      double zmin, double zmax, const std::string& order,
                      const std::string& undefinedText) const {
  // Without a variable there is no main grid to write.
  if (!withFacies && !withGrainSize && !withAge) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "No variable selected for the simulation export");
    return false;
  }
  if (dz == QX_UNDEF_REAL || !(dz > kTiny)) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Vertical discretization step must be positive");
    return false;
  }
  try {
    // User bounds widen by the flattening's relief, which moved the columns apart.
    const bool flattened = _flatteningSurface != nullptr && _flatteningSurface->hasValues();
    const double relief =
        flattened ? _flatteningSurface->getMaximum() - _flatteningSurface->getMinimum() : 0.0;
    if (zmin == QX_UNDEF_REAL) {
      zmin = getMinAbsoluteBottom();
    } else if (flattened) {
      zmin -= relief;
    }
    if (zmax == QX_UNDEF_REAL) {
      zmax = getMaxTopography();
    } else if (flattened) {
      zmax += relief;
    }
    if (!(zmax > zmin)) {
      traceMessage(_tracer, QX_LEVEL_ERROR,
                   "Maximum elevation must be greater than minimum elevation");
      return false;
    }
    // Levels and nodes in 64 bits, refused before anything is allocated: a step or a
    // range typed by a user can ask for more than memory or one grid holds.
    const double levels = (zmax - zmin) / dz;
    int nz = 0;
    if (!ondal::roundToIntChecked(levels, nz)) {
      traceMessage(_tracer, QX_LEVEL_ERROR,
                   "Too many levels for the simulation export: " << levels);
      return false;
    }
    // A grid of no level or no column cannot be read back: refused, not written.
    if (nz < 1) {
      traceMessage(_tracer, QX_LEVEL_ERROR,
                   "No level between minimum and maximum elevation with this vertical "
                   "discretization step");
      return false;
    }
    const std::int64_t nx = static_cast<std::int64_t>(imax) - imin + 1;
    const std::int64_t ny = static_cast<std::int64_t>(jmax) - jmin + 1;
    if (nx < 1 || ny < 1) {
      traceMessage(_tracer, QX_LEVEL_ERROR, "Wrong indices!");
      return false;
    }
    std::int64_t nodes = 0;
    if (!ondal::checkedProduct(nx, ny, QX_EXPORT_MAX_NODES, nodes) ||
        !ondal::checkedProduct(nodes, nz, QX_EXPORT_MAX_NODES, nodes)) {
      traceMessage(
          _tracer, QX_LEVEL_ERROR,
          "Too many nodes for the simulation export: " << nx << " x " << ny << " x " << nz);
      return false;
    }
    const QX_int nv = static_cast<QX_int>(nodes);

    // The levels are centred in the slices of the range: the grid's location is the
    // centre of the lowest one.
    const double z0 = zmin + dz / 2.0;
    std::vector<std::uint8_t> vfacies;
    std::vector<double> vgrain;
    std::vector<int> vage;
    if (!getRegular(imin, imax, jmin, jmax, dz, vfacies, withAge ? &vage : nullptr,
                    withGrainSize ? &vgrain : nullptr, &z0, &nz)) {
      traceMessage(_tracer, QX_LEVEL_ERROR, "Error in saveSimu!");
      return false;
    }

    GridParams geometry;
    geometry.setGeometry3D(_dx, _dy, dz, static_cast<int>(nx), static_cast<int>(ny), nz, 0.0, 0.0,
                           0.0);
    const Point2D corner = GridParams::cellToWorld(imin, jmin);
    geometry.setLocation(corner.get_abscissa(), corner.get_ordinate(), z0);
    geometry.setRotation(getRotation());

    std::vector<GridReal> grids;
    grids.reserve(3);
    std::vector<double> values;
    auto addGrid = [&](const ExportVariable& variable, const auto& source) {
      values.assign(source.begin(), source.end());
      grids.emplace_back(geometry);
      GridReal& g = grids.back();
      g.setName(variable.name);
      g.setUndefinedText(undefinedText);
      g.setUndefinedValue(variable.undefinedValue);
      g.setValuesByColumn(nv, values.data());
    };
    if (withFacies) {
      QX_CHECK_MSG(static_cast<QX_int>(vfacies.size()) == nv, "(QX_int)vfacies.size() == nv");
      addGrid(kFaciesVariable, vfacies);
    }
    if (withGrainSize) {
      QX_CHECK_MSG(static_cast<QX_int>(vgrain.size()) == nv, "(QX_int)vgrain.size() == nv");
      addGrid(kGrainVariable, vgrain);
    }
    if (withAge) {
      QX_CHECK_MSG(static_cast<QX_int>(vage.size()) == nv, "(QX_int)vage.size() == nv");
      addGrid(kAgeVariable, vage);
    }
    GridReal& main = grids.front();
    for (std::size_t k = 1; k < grids.size(); ++k) main.addVariable(&grids[k]);
    if (!main.writeGrid(path, _tracer, format, order)) {
      traceMessage(_tracer, QX_LEVEL_ERROR,
                   "Error while writing simulation file:\n"
                       << main.getLastError());
      return false;
    }
    return true;
  } catch (...) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Error in saveSimu!");
    return false;
  }
}

// ---------------------------------------------------------------- volumes

double Domain::meanThickness(const Facies* family, int imin, int imax, int jmin, int jmax,
                             double zmin, double zmax) const {
  if (zmin == QX_UNDEF_REAL) zmin = getMinAbsoluteBottom();
  if (zmax == QX_UNDEF_REAL) zmax = getMaxTopography();
  if (zmin > zmax) std::swap(zmin, zmax);
  if (!(zmax - zmin >= kTiny)) return 0.0;
  double sum = 0.0;
  std::int64_t columns = 0;
  for (int j = jmin; j <= jmax; ++j) {
    for (int i = imin; i <= imax; ++i) {
      const DepositionSet& c = at(i, j);
      ++columns;
      const double b = c.getAbsoluteBottom();
      const double t = c.getAbsoluteTop();
      if (!(zmax > b && t > zmin)) continue;
      const double low = std::max(zmin, b);
      const double high = std::min(zmax, t);
      if (family == nullptr) {
        sum += high - low;
      } else {
        const double offset = c.getReferenceElevation() + c.getFlattening();
        sum += c.getFaciesThickness(*family, low - offset, high - offset);
      }
    }
  }
  // A box of no column has no mean.
  return columns > 0 ? sum / static_cast<double>(columns) : 0.0;
}

double Domain::getFaciesVolume(Facies facies, double zmin, double zmax) const {
  return meanThickness(&facies, 0, _nx - 1, 0, _ny - 1, zmin, zmax);
}

double Domain::getDepositVolume(double zmin, double zmax) const {
  return meanThickness(nullptr, 0, _nx - 1, 0, _ny - 1, zmin, zmax);
}

double Domain::WholeVolumes::proportion(std::uint8_t f) const {
  return deposit > kTiny ? family[f & 15U] / deposit : 0.0;
}

Domain::WholeVolumes Domain::getWholeVolumes(std::uint32_t families) const {
  // With open bounds every column lies inside [lowest bottom, highest top], so each one's
  // share is its own height, whatever the extremes: one walk gives the extremes and the
  // sums, added in storage order as meanThickness adds them.
  WholeVolumes v;
  double zmax = QX_LOWEST_REAL;
  double deposit = 0.0;
  std::array<double, 16> sums{};
  const std::size_t n = getCellCount();
  for (std::size_t k = 0; k < n; ++k) {
    const DepositionSet& c = _first_element[k];
    const double b = c.getAbsoluteBottom();
    const double t = c.getAbsoluteTop();
    v.minBottom = std::min(v.minBottom, b);
    zmax = std::max(zmax, t);
    deposit += t - b;
    if (families != 0) {
      const double offset = c.getReferenceElevation() + c.getFlattening();
      c.addFaciesThicknesses(families, b - offset, t - offset, sums.data());
    }
  }
  if (!(zmax - v.minBottom >= kTiny) || n == 0) return v;
  const double columns = static_cast<double>(static_cast<std::int64_t>(n));
  v.deposit = deposit / columns;
  for (std::size_t f = 0; f < sums.size(); ++f) {
    if ((families >> f & 1U) != 0) v.family[f] = sums[f] / columns;
  }
  return v;
}

double Domain::volumeInBox(const Facies* family, int imin, int imax, int jmin, int jmax,
                           double zmin, double zmax) const {
  if (!isInside(imin, jmin) || !isInside(imax, jmax)) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Wrong indices!");
    return 0.0;
  }
  try {
    return meanThickness(family, imin, imax, jmin, jmax, zmin, zmax);
  } catch (...) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Error in volume1D!");
    return 0.0;
  }
}

double Domain::volume1D(Facies facies, int imin, int imax, int jmin, int jmax, double zmin,
                        double zmax) const {
  return volumeInBox(&facies, imin, imax, jmin, jmax, zmin, zmax);
}

double Domain::volume1D(int imin, int imax, int jmin, int jmax, double zmin, double zmax) const {
  return volumeInBox(nullptr, imin, imax, jmin, jmax, zmin, zmax);
}

double Domain::getMeanTopography(bool withWater) const {
  const std::size_t n = getCellCount();
  if (n == 0) return QX_UNDEF_REAL;
  double sum = 0.0;
  for (std::size_t k = 0; k < n; ++k) sum += _first_element[k].getAbsoluteTop(withWater);
  return sum / static_cast<double>(n);
}

double Domain::getFaciesProportion(QX_int family, double zmin, double zmax) const {
  const double all = getDepositVolume(zmin, zmax);
  return all > kTiny ? getFaciesVolume(Facies(family), zmin, zmax) / all : 0.0;
}

double Domain::getFaciesProportionInBox(QX_int family, int imin, int imax, int jmin, int jmax,
                                        double zmin, double zmax) const {
  const double all = volume1D(imin, imax, jmin, jmax, zmin, zmax);
  return all > kTiny ? volume1D(Facies(family), imin, imax, jmin, jmax, zmin, zmax) / all : 0.0;
}
