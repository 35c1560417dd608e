// The block as a regular 3D grid file, and its measures: mean thicknesses of the deposits
// and of one facies between two elevations, the mean topography and the facies shares.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/grids/GridAxisOrder.h"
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

constexpr std::size_t kPieceNodes = Domain::QX_EXPORT_PIECE_NODES;

// The block's regular samples in the order of the export file, a piece at a time: a run of
// indices of the file's outermost axis with every node under them. Each column of a piece is
// sampled over the piece's levels (sampleRegular gives what the whole column's resampling
// gives there), so the export holds a few megabytes whatever the block's size, and no grid of
// its values.
class BlockSamples : public GridValueStream {
 public:
  // The box's corner column, its node counts, the levels' elevations and the variables
  // written (facies, grain size, age: the grids' order).
  BlockSamples(const Domain& block, int imin, int jmin, const int counts[3],
               std::vector<double> levels, const bool selected[3])
      : _block(block), _imin(imin), _jmin(jmin), _levels(std::move(levels)) {
    for (int a = 0; a < 3; ++a) {
      _counts[a] = counts[a];
      _selected[a] = selected[a];
    }
    for (int code = 0; code < 256; ++code) {
      Facies f;
      f.setCode(static_cast<std::uint8_t>(code));
      _family[code] = static_cast<double>(static_cast<std::uint8_t>(f.getFamily()));
      _grain[code] = f.getGrainSize();
    }
  }

  // Whether the writer came to the values.
  bool started() const { return _started; }

  void start(const ondal::AxisOrder& axes) override {
    _started = true;
    _axes = axes;
    const std::size_t n1 = static_cast<std::size_t>(_counts[axes.axis[0]]);
    const std::size_t n2 = static_cast<std::size_t>(_counts[axes.axis[1]]);
    _stride[axes.axis[0]] = 1;
    _stride[axes.axis[1]] = static_cast<std::ptrdiff_t>(n1);
    _stride[axes.axis[2]] = static_cast<std::ptrdiff_t>(n1 * n2);
    _inner = n1 * n2;
    _perPiece = std::max<std::size_t>(1, kPieceNodes / std::max<std::size_t>(1, _inner));
    _next3 = 0;
    _at = _end = 0;
  }

  void next(std::size_t count, double* const* values) override {
    for (std::size_t n = 0; n < count; ++n, ++_at) {
      if (_at == _end) fill();
      const std::int32_t age = _ages[_at];
      const std::uint8_t code = _codes[_at];
      const bool inside = age >= 0;
      int v = 0;
      if (_selected[0]) values[v++][n] = inside ? _family[code] : kFaciesVariable.undefinedValue;
      if (_selected[1]) values[v++][n] = inside ? _grain[code] : kGrainVariable.undefinedValue;
      if (_selected[2])
        values[v++][n] = inside ? static_cast<double>(age) : kAgeVariable.undefinedValue;
    }
  }

 private:
  // The node's place along axis a in the file's order.
  std::ptrdiff_t place(int a, int index) const {
    const int m = _axes.axis[0] == a ? 0 : (_axes.axis[1] == a ? 1 : 2);
    return _axes.ascending[m] ? index : _counts[a] - 1 - index;
  }

  void fill() {
    const int outer = _axes.axis[2];
    const int n3 = _counts[outer];
    const int taken =
        static_cast<int>(std::min<std::size_t>(_perPiece, static_cast<std::size_t>(n3 - _next3)));
    // The indices along the outer axis that the piece's places cover.
    const int low = _axes.ascending[2] ? _next3 : n3 - _next3 - taken;
    int from[3] = {0, 0, 0};
    int to[3] = {_counts[0], _counts[1], _counts[2]};
    from[outer] = low;
    to[outer] = low + taken;
    const std::size_t nodes = _inner * static_cast<std::size_t>(taken);
    _codes.resize(nodes);
    _ages.resize(nodes);
    const std::ptrdiff_t origin = static_cast<std::ptrdiff_t>(_next3) * _stride[outer];
    // Levels rise with k; in the file they may fall.
    const std::ptrdiff_t levelStep = place(2, 1) > place(2, 0) ? _stride[2] : -_stride[2];
    const std::size_t levels = static_cast<std::size_t>(to[2] - from[2]);
    for (int j = from[1]; j < to[1]; ++j) {
      for (int i = from[0]; i < to[0]; ++i) {
        const std::ptrdiff_t at = place(0, i) * _stride[0] + place(1, j) * _stride[1] +
                                  place(2, from[2]) * _stride[2] - origin;
        _block.at(_imin + i, _jmin + j)
            .sampleRegular(_levels.data() + from[2], levels, _codes.data() + at, _ages.data() + at,
                           levelStep);
      }
    }
    _next3 += taken;
    _at = 0;
    _end = nodes;
  }

  const Domain& _block;
  bool _started = false;
  int _imin;
  int _jmin;
  int _counts[3] = {0, 0, 0};
  bool _selected[3] = {false, false, false};
  std::vector<double> _levels;
  double _family[256];
  double _grain[256];
  ondal::AxisOrder _axes;
  std::ptrdiff_t _stride[3] = {0, 0, 0};
  std::size_t _inner = 0;
  std::size_t _perPiece = 1;
  int _next3 = 0;
  std::vector<std::uint8_t> _codes;
  std::vector<std::int32_t> _ages;
  std::size_t _at = 0;
  std::size_t _end = 0;
};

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
    // A box beyond the grid fails as its resampling did, before the file is touched.
    if (!isInside(imin, jmin) || !isInside(imax, jmax)) {
      traceMessage(_tracer, QX_LEVEL_ERROR, "Error in getRegular!");
      traceMessage(_tracer, QX_LEVEL_ERROR, "Error in saveSimu!");
      return false;
    }

    // The levels are centred in the slices of the range: the grid's location is the
    // centre of the lowest one. Each level's elevation is the last one's plus the step, as
    // a column's resampling steps through them.
    const double z0 = zmin + dz / 2.0;
    std::vector<double> elevations(static_cast<std::size_t>(nz));
    double z = z0;
    for (double& level : elevations) {
      level = z;
      z += dz;
    }

    GridParams geometry;
    geometry.setGeometry3D(_dx, _dy, dz, static_cast<int>(nx), static_cast<int>(ny), nz, 0.0, 0.0,
                           0.0);
    const Point2D corner = GridParams::cellToWorld(imin, jmin);
    geometry.setLocation(corner.get_abscissa(), corner.get_ordinate(), z0);
    geometry.setRotation(getRotation());

    std::vector<GridReal> grids;
    grids.reserve(3);
    auto addGrid = [&](const ExportVariable& variable) {
      grids.push_back(GridReal::withoutValues(geometry));
      GridReal& g = grids.back();
      g.setName(variable.name);
      g.setUndefinedText(undefinedText);
      g.setUndefinedValue(variable.undefinedValue);
    };
    if (withFacies) addGrid(kFaciesVariable);
    if (withGrainSize) addGrid(kGrainVariable);
    if (withAge) addGrid(kAgeVariable);
    const int counts[3] = {static_cast<int>(nx), static_cast<int>(ny), nz};
    const bool selected[3] = {withFacies, withGrainSize, withAge};
    BlockSamples samples(*this, imin, jmin, counts, std::move(elevations), selected);
    GridReal& main = grids.front();
    for (std::size_t k = 1; k < grids.size(); ++k) main.addVariable(&grids[k]);
    if (!main.writeGrid(path, _tracer, format, order, samples)) {
      // A stop asked through the progress, as a stop of the resampling was.
      if (samples.started() && main.getLastError().empty()) {
        traceMessage(_tracer, QX_LEVEL_ERROR, "Error in saveSimu!");
        return false;
      }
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
