#include "kernel/grids/GridGeometry.h"

#include <climits>
#include <cstdint>
#include <ostream>

#include "kernel/foundations/Check.h"

GridParams::GridParams(double dx, double dy, int nx, int ny, double ox, double oy) {
  setGeometry2D(dx, dy, nx, ny, ox, oy);
}

void GridParams::reset() {
  *this = GridParams();
}

void GridParams::setGeometry(const GridParams& other) {
  _dx = other._dx;
  _dy = other._dy;
  _dz = other._dz;
  _nx = other._nx;
  _ny = other._ny;
  _nz = other._nz;
  _ox = other._ox;
  _oy = other._oy;
  _oz = other._oz;
  _location = other._location;
  setRotation(other._rotation);
}

void GridParams::setGeometry3D(double dx, double dy, double dz, int nx, int ny, int nz, double ox,
                               double oy, double oz) {
  _dx = dx;
  _dy = dy;
  _dz = dz;
  _nx = nx;
  _ny = ny;
  _nz = nz;
  _ox = ox;
  _oy = oy;
  _oz = oz;
}

void GridParams::setGeometry2D(double dx, double dy, int nx, int ny, double ox, double oy) {
  setGeometry3D(dx, dy, QX_UNDEF_REAL, nx, ny, 1, ox, oy, 0.0);
}

void GridParams::force2D() {
  _nz = 1;
  _dz = QX_UNDEF_REAL;
  _oz = 0.0;
  _location.set_elevation(0.0);
}

void GridParams::setRotation(double degrees) {
  _rotation = degrees;
  const double radians = degrees * QX_GRID_PI / 180.0;
  _cosine = std::cos(radians);
  _sine = std::sin(radians);
}

bool GridParams::isCompatible(const GridParams& other, bool withLocation, bool with3D) const {
  const bool both3D = with3D && is3D() && other.is3D();
  bool result = _dx == other._dx && _dy == other._dy && _nx == other._nx && _ny == other._ny &&
                _ox == other._ox && _oy == other._oy;
  if (both3D) result = result && _dz == other._dz && _nz == other._nz && _oz == other._oz;
  if (!withLocation || !result) return result;
  result = _location.get_abscissa() == other._location.get_abscissa() &&
           _location.get_ordinate() == other._location.get_ordinate() &&
           _rotation == other._rotation;
  if (both3D) result = result && _location.get_elevation() == other._location.get_elevation();
  return result;
}

std::ostream& operator<<(std::ostream& os, const GridParams& g) {
  if (g.is3D()) {
    os << "3D Grid characteristics:"
       << "(dx,dy,dz)=(" << g.getDx() << "," << g.getDy() << "," << g.getDz() << ") "
       << "(nx,ny,nz)=(" << g.getNx() << "," << g.getNy() << "," << g.getNz() << ") "
       << "(ox,oy,oz)=(" << g.getOx() << "," << g.getOy() << "," << g.getOz() << ") ";
  } else {
    os << "2D Grid characteristics:"
       << "(dx,dy)=(" << g.getDx() << "," << g.getDy() << ") "
       << "(nx,ny)=(" << g.getNx() << "," << g.getNy() << ") "
       << "(ox,oy)=(" << g.getOx() << "," << g.getOy() << ") ";
  }
  return os << "(location)=(" << g.getLocation().toString() << ") "
            << "(rotation)=(" << g.getRotation() << ")";
}

Grid2DGeom::Grid2DGeom(double dx, double dy, int nx, int ny, double ox, double oy, int refinement) {
  QX_CHECK(dx != 0);
  QX_CHECK(dy != 0);
  QX_CHECK(nx > 0);
  QX_CHECK(ny > 0);
  // The refined counts must stay counts: positive and within an int.
  QX_CHECK(refinement > 0);
  const std::int64_t refinedNx = static_cast<std::int64_t>(nx) * refinement;
  const std::int64_t refinedNy = static_cast<std::int64_t>(ny) * refinement;
  QX_CHECK(refinedNx <= INT_MAX && refinedNy <= INT_MAX);
  setGeometry2D(dx / refinement, dy / refinement, static_cast<int>(refinedNx),
                static_cast<int>(refinedNy), ox, oy);
}

bool Grid2DGeom::isNeighbourInside(const Point2D& p, const Point2D& vector) const {
  QX_CHECK(vector.get_abscissa() != 0 || vector.get_ordinate() != 0);
  const double x = p.get_abscissa();
  const double y = p.get_ordinate();
  const bool insideX = vector.get_abscissa() < 0 ? (x >= 0 && x < _nx) : (x >= -1 && x < _nx - 1);
  const bool insideY = vector.get_ordinate() < 0 ? (y >= 0 && y < _ny) : (y >= -1 && y < _ny - 1);
  return insideX && insideY;
}
