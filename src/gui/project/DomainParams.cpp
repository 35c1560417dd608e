/*
 * Holds the system type and the geometry of the simulated domain, and moves them between the
 * object, the kernel parameters, the grid description and the journal. The object stores extents,
 * while the kernel and the journal store node counts, so values are converted at each crossing
 * with n nodes spanning n - 1 lags. The lags must therefore be known before a count is turned into
 * an extent. Reading a journal also switches the kernel to the system type found, which the later
 * sections depend on.
 */
#include "gui/project/DomainParams.h"

#include <climits>

#include "gui/project/DescriptionJournal.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/KeywordFieldParams.h"
#include "gui/project/NarrowText.h"
#include "interface/iParameters.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/parameters/ParameterKeys.h"

namespace ondal {
int nodeCountFor(double extent, double lag) {
  // A zero lag would divide by zero, and an undefined operand would give a meaningless count.
  if (lag == 0.0 || lag == QX_UNDEF_REAL || extent == QX_UNDEF_REAL) return QX_UNDEF_INT;
  const int steps = roundedOrUndefined(extent / lag);
  // An extent of 1000 with a lag of 50 makes 20 steps and 21 nodes. The upper bound keeps the
  // added node from overflowing an int.
  return steps == QX_UNDEF_INT || steps >= INT_MAX - 1 ? QX_UNDEF_INT : steps + 1;
}
}  // namespace ondal

namespace {
using D = DomainParams;
// The journal writes these by hand: its sections and the node counts come between them,
// and the lags are taken only once the node counts have been read.
const ondal::KeywordField<D> kFields[] = {
    {&D::_locationX, ondal::key::DOMAIN_OX},
    {&D::_locationY, ondal::key::DOMAIN_OY},
    {&D::_dx, ondal::key::DOMAIN_DX},
    {&D::_dy, ondal::key::DOMAIN_DY},
    {&D::_rotation, ondal::key::DOMAIN_GRID_DIR},
    {&D::_elevation, ondal::key::DOMAIN_ZREF},
};
}  // namespace

DomainParams::DomainParams() {
  const iParameters* p = ondal::currentParameters();
  _systemType = ondal::fromNarrow(p->getDefaultString(ondal::key::SIM_TYPE));
  // The lags first: the extents are counted in them.
  ondal::takeDefaults(*this, kFields, *p);
  // Subtracting a real 1.0 moves the computation to double before the product.
  _length = (p->getDefaultInt(ondal::key::DOMAIN_NX) - 1.0) * _dx;
  _width = (p->getDefaultInt(ondal::key::DOMAIN_NY) - 1.0) * _dy;
}

void DomainParams::getNodeCounts(int& nx, int& ny) const {
  nx = ondal::nodeCountFor(_length, _dx);
  ny = ondal::nodeCountFor(_width, _dy);
}

void DomainParams::setNodeCountX(int n) {
  // The inverse of nodeCountFor: 21 nodes with a lag of 50 give 1000. It uses the lag held at the
  // moment of the call, so a later change of _dx keeps the extent and changes the count.
  _length = (n - 1.0) * _dx;
}
void DomainParams::setNodeCountY(int n) {
  _width = (n - 1.0) * _dy;
}

GridParams DomainParams::toGridParams() const {
  int nx = 0, ny = 0;
  getNodeCounts(nx, ny);
  GridParams grid;
  // The grid's own origin stays at zero; its position in space is given by the location set next.
  grid.setGeometry2D(_dx, _dy, nx, ny, 0.0, 0.0);
  grid.setLocation(_locationX, _locationY, _elevation);
  grid.setRotation(_rotation);
  return grid;
}

bool DomainParams::toParameters(bool apply) const {
  // Without apply nothing is written and the call still reports success.
  if (!apply) return false;
  iParameters* p = ondal::currentParameters();
  int nx = 0, ny = 0;
  getNodeCounts(nx, ny);
  p->setString(ondal::key::SIM_TYPE, ondal::toNarrow(_systemType));
  ondal::giveFields(*this, kFields, *p);
  p->setInt(ondal::key::DOMAIN_NX, nx);
  p->setInt(ondal::key::DOMAIN_NY, ny);
  return false;
}

void DomainParams::fromParameters() {
  const iParameters* p = ondal::currentParameters();
  _systemType = ondal::fromNarrow(p->getString(ondal::key::SIM_TYPE));
  // The lags first: the extents are counted in them.
  ondal::takeFields(*this, kFields, *p);
  setNodeCountX(p->getInt(ondal::key::DOMAIN_NX));
  setNodeCountY(p->getInt(ondal::key::DOMAIN_NY));
}

void DomainParams::toJournal(JournalWriter& journal, bool enabled) const {
  if (!enabled) return;
  int nx = 0, ny = 0;
  getNodeCounts(nx, ny);
  journal.beginSection("Simulation");
  journal.writeString("System Type", _systemType);
  journal.endSection();
  journal.beginSection("Domain");
  journal.beginSection("Origin");
  journal.writeReal("X (m)", _locationX);
  journal.writeReal("Y (m)", _locationY);
  journal.endSection();
  journal.beginSection("Dimensions");
  // Counts are written instead of extents, so the reader needs the lags, which come later, to
  // rebuild the extents.
  journal.writeInt("Number of nodes along X", nx);
  journal.writeInt("Number of nodes along Y", ny);
  journal.endSection();
  journal.beginSection("Lags");
  journal.writeReal("Lag X (m)", _dx);
  journal.writeReal("Lag Y (m)", _dy);
  journal.endSection();
  journal.writeReal("Grid Direction (degrees)", _rotation);
  journal.writeString("Flattening Surface File",
                      _flatteningFile.empty() ? wxString("none") : _flatteningFile);
  journal.writeReal("Z Reference Level (m)", _elevation);
  journal.endSection();
}

bool DomainParams::fromJournal(InputJournalFile& journal, bool enabled) {
  if (!enabled) return false;
  bool failed =
      journal.readLine(_systemType) || journal.readReal(_locationX) || journal.readReal(_locationY);
  if (!failed) {
    int nx = 0, ny = 0;
    // Counts and lags are read into locals that start from the present values, so a '*' keeps each
    // one and a failure changes none of the four members. With 21 nodes kept and the lag going
    // from 50 to 100, the extent grows from 1000 to 2000.
    double dx = _dx, dy = _dy;
    nx = ondal::nodeCountFor(_length, _dx);
    ny = ondal::nodeCountFor(_width, _dy);
    failed =
        journal.readInt(nx) || journal.readInt(ny) || journal.readReal(dx) || journal.readReal(dy);
    if (!failed) {
      _dx = dx;
      _dy = dy;
      // Must follow the two assignments above, since the setter multiplies by the new lag.
      setNodeCountX(nx);
      setNodeCountY(ny);
      failed = journal.readReal(_rotation);
    }
  }
  if (!failed) {
    wxString text;
    failed = journal.readLine(text);
    double number = 0.0;
    if (!failed && ondal::parseReal(ondal::trim(ondal::toNarrow(text)), number)) {
      // Written before the flattening entry: the line holds the elevation.
      _elevation = number;
      ondal::traceJournalWarning("Old journal detected < 8.3");
    } else if (!failed) {
      // "none" is the written form of an empty name, as in toJournal.
      _flatteningFile = text == "none" ? wxString() : text;
      failed = journal.readReal(_elevation);
    }
  }
  // The system type decides the defaults of every later section (both setters reset
  // every keyword, the domain's included, to the defaults of the type).
  iParameters* p = ondal::currentParameters();
  // Done even when a value above could not be read. The domain values read stay in this object,
  // untouched by the reset, until toParameters(true) writes them to the kernel.
  if (_systemType == "Fluvial") {
    p->setFluvial();
  } else if (_systemType == "Turbidite") {
    p->setTurbidite();
  } else {
    ondal::traceJournalError("Cannot open old Ondal projects were version is less than v5.00");
    return true;
  }
  return failed;
}
