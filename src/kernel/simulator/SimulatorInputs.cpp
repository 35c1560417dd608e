// The inputs of the simulator: the topography, the facies and the channel replaced from
// outside the iteration, and the erodibility, tectonic, flattening and upper-limit surfaces
// loaded, reset and read back. Every one tests that the simulator is ready, journals its
// action, acts through the block or the network and traces its refusal as an error.

#include <climits>
#include <cstdint>
#include <sstream>
#include <string>

#include "kernel/block/Domain.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/PointsSet.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/simulator/EventSchedule.h"
#include "kernel/simulator/Simulator.h"

namespace {

// A number of a journal line, in the stream's default form (six significant digits).
std::string number(double v) {
  // A value beyond six digits is rounded in the journal: 1234567 is written as 1.23457e+06. These
  // texts are for reading and cannot be used to recover the exact input.
  std::ostringstream s;
  s << v;
  return s.str();
}

// A reader's refusal after the operation's own text. A reader that gave no reason (an
// unknown format) is given one, so that the line after the colon is never empty.
std::string readFailure(const std::string& text, const std::string& reason) {
  // The line break is added even when the reason is a long one, so the operation and its cause
  // stand on separate lines of the same message.
  return text + ":\n" +
         (reason.empty() ? std::string("File not found or grid format not recognised") : reason);
}

}  // namespace

// ---------------------------------------------------------------- the pattern

void Simulator::IterationStep::raise(bool asIteration) {
  // Moves the network to the next iteration and marks the schedule for a reset, after saving both
  // former values for undo(). With the network at 12, 12 is saved and the counter becomes 13. A
  // second call does nothing; otherwise 13 would be saved as the value to go back to. The
  // simulator must be ready, since the network is dereferenced without a test.
  if (!asIteration || _raised) return;
  Network& network = *_simulator._network;
  _iteration = network.getIteration();
  _resetProcesses = _simulator._schedule.isResetMarked();
  // Set once both values are saved and before either is changed, so that undo() can put them back
  // even if one of the next two calls throws.
  _raised = true;
  network.setIteration(_iteration + 1);
  _simulator._schedule.setResetMark(true);
}

// Puts back what raise() saved, and does nothing if raise() was never effective. The flag is
// cleared first, so a second call cannot overwrite a counter that has moved on since.
void Simulator::IterationStep::undo() {
  if (!_raised) return;
  _raised = false;
  // The network is tested because it may be gone by the time the step is undone; the schedule's
  // mark is put back either way.
  if (_simulator._network) _simulator._network->setIteration(_iteration);
  _simulator._schedule.setResetMark(_resetProcesses);
}

// The topography replacements call this before raising the iteration, so a refused mode leaves the
// counter and the schedule untouched.
bool Simulator::acceptsReplacementMode(int mode, const std::string& failure) const {
  if (_domain->checkReplacementMode(mode)) return true;
  message(QX_LEVEL_ERROR, failure);
  return false;
}

// The format is detected before any journal line or read. The refusal text is the caller's, since
// each surface names itself differently. The flattening loader does not use this test because it
// accepts other formats too.
bool Simulator::isTgxFile(const std::string& path, const std::string& refusal) const {
  if (detectGridFormat(path) == QX_GRID_TGX) return true;
  message(QX_LEVEL_ERROR, refusal);
  return false;
}

// The block's own geometry is copied and the copy flattened to two dimensions, so the block is not
// altered. A surface built on it has the block's nodes, which lets a constant or a list of values
// be laid directly on the columns.
GridParams Simulator::surfaceGeometry() const {
  GridParams g(*_domain);
  g.force2D();
  return g;
}

// ---------------------------------------------------------------- the channel

bool Simulator::replaceCenterlineFromFile(const std::string& path, bool asIteration) {
  // The true stands against the false of eraseFacies, whose iteration counter goes back even on
  // success. Here an iteration raised by the step is kept when the replacement succeeds.
  return inputAction(truthOperation("replaceCenterlineFromFile"), true, [&](IterationStep& step) {
    if (!isReady(true)) return false;
    // Must follow the readiness test, because raising the step dereferences the network. From here
    // on a failure simply returns false: the body never lowers the counter itself, that is the
    // work of IterationStep::undo().
    step.raise(asIteration);
    logAction("Load centerline from file");
    Centerline centerline;
    if (!centerline.readFile(path)) {
      message(QX_LEVEL_ERROR,
              readFailure("Cannot load centerline from " + path, centerline.getLastError()));
      return false;
    }
    // Filled by the network when it refuses the points. A file that cannot be read never gets this
    // far, so it is reported by a plain message and leaves the remembered refusal alone.
    std::string refusal;
    const std::string failure = "Cannot replace centerline from " + path;
    if (!_network->replaceCenterline(centerline, &refusal))
      return refuseCenterline(failure, refusal);
    forgetCenterlineRefusal();
    return true;
  });
}

bool Simulator::replaceCenterline(const Centerline& centerline, bool asIteration) {
  return inputAction(truthOperation("replaceCenterline"), true, [&](IterationStep& step) {
    if (!isReady(true)) return false;
    step.raise(asIteration);
    logAction("Load centerline");
    // The network works from a local copy, so the replacement does not depend on the caller's
    // object while the channel is being changed.
    const Centerline copy(centerline);
    std::string refusal;
    if (!_network->replaceCenterline(copy, &refusal))
      return refuseCenterline("Cannot replace centerline", refusal);
    forgetCenterlineRefusal();
    return true;
  });
}

bool Simulator::replaceCenterlineFromPoint(const Point2D& point, bool asIteration) {
  return inputAction(truthOperation("replaceCenterlineFromPoint"), true, [&](IterationStep& step) {
    if (!isReady(true)) return false;
    step.raise(asIteration);
    logAction("Load centerline from point {" + number(point.get_abscissa()) + " " +
              number(point.get_ordinate()) + "}");
    if (!_network->replaceCenterlineFromPoint(point)) {
      message(QX_LEVEL_ERROR, "Cannot replace centerline");
      return false;
    }
    return true;
  });
}

// Returns false in every case, so that a caller can report the refusal and leave in one statement.
bool Simulator::refuseCenterline(const std::string& failure, const std::string& refusal) {
  // The network has traced its reason: the failure goes out alone. The reason stays in the
  // last error for the caller's own message (the batch's names the file and the point).
  message(QX_LEVEL_ERROR, failure);
  // Assigned after the message, so that the joined text is what remains whatever the message
  // leaves there. A failure "Cannot replace centerline" with the refusal "R" gives "Cannot replace
  // centerline: R".
  _lastError = failure + ": " + refusal;
  // The second copy is what lets forgetCenterlineRefusal() recognise its own text later and spare
  // an error that came from elsewhere.
  _centerlineRefusal = _lastError;
  return false;
}

// Compares texts rather than a flag: if the last error still equals the remembered refusal it is
// cleared, and if another operation has overwritten it since, it is kept. The remembered text is
// dropped in both cases.
void Simulator::forgetCenterlineRefusal() {
  // A later replacement that succeeds leaves no stale refusal behind; another error stays.
  if (!_centerlineRefusal.empty() && _lastError == _centerlineRefusal) _lastError.clear();
  _centerlineRefusal.clear();
}

bool Simulator::getCenterline(Centerline& centerline) const {
  if (!isReady(true)) return false;
  Centerline points;
  if (!_network->getCenterline(points)) {
    message(QX_LEVEL_WARNING, "Cannot retrieve centerline");
    return false;
  }
  // The points are gathered in a local object and handed over at the end, so the caller's
  // centerline keeps its content when the retrieval fails.
  centerline = points;
  return true;
}

bool Simulator::abandonChannel() {
  return guarded(truthOperation("abandonChannel"), false, [&] {
    // Having no channel to abandon also gives false, without an error of its own. The order
    // matters: the network may be dereferenced only once readiness is established.
    if (!isReady(true) || _network->getChannel() == nullptr) return false;
    _network->abandonChannel();
    return true;
  });
}

// ---------------------------------------------------------------- topography and facies

bool Simulator::replaceTopography(const GridReal& surface, int mode, int facies,
                                  const std::string& failure) {
  // The channel goes before the surface changes under it, and it is not brought back if the block
  // then refuses the surface. Callers therefore check the mode and read their file before coming
  // here.
  _network->abandonChannel();
  // The iteration is read here, after the caller has raised its step: with the counter at 12, the
  // change is dated 13 when it counts as an iteration and 12 when it does not.
  if (!_domain->replaceTopography(surface, mode, getIteration(), facies)) {
    message(QX_LEVEL_ERROR, failure);
    return false;
  }
  // Comes last because it has to work on the new topography. It draws from the simulation's random
  // source, so a successful replacement advances that source while a refused one does not reach
  // this draw.
  _network->updateAlteredTopography();
  return true;
}

bool Simulator::replaceTopoFromFile(const std::string& path, int mode, int facies,
                                    bool asIteration) {
  return inputAction(truthOperation("replaceTopoFromFile"), true, [&](IterationStep& step) {
    if (!isReady(true)) return false;
    // Mode 0 is refused here with its own message, ahead of the general check. The variants taking
    // a grid or a constant have no such test and leave the decision to the block's check.
    if (mode == 0) {
      message(QX_LEVEL_ERROR, "Cannot replace topography with \"surface exceed\" option");
      return false;
    }
    if (!isTgxFile(path, "Topography file not found or wrong format (not TGX)")) return false;
    const std::string failure = "Cannot replace topography from " + path;
    if (!acceptsReplacementMode(mode, failure)) return false;
    step.raise(asIteration);
    // Mode 4 erodes down to the surface instead of replacing the topography. The choice made here
    // affects the journal's wording alone; the mode itself is passed on to the block.
    logAction(mode == 4 ? "Erode up to given surface from file" : "Replace topography from file");
    Topo surface;
    if (!surface.readGrid(path)) {
      message(QX_LEVEL_ERROR,
              readFailure("Cannot load topography from " + path, surface.getLastError()));
      return false;
    }
    return replaceTopography(surface, mode, facies, failure);
  });
}

bool Simulator::replaceTopo(const GridReal& surface, int mode, int facies, bool asIteration) {
  return inputAction(truthOperation("replaceTopo"), true, [&](IterationStep& step) {
    if (!isReady(true)) return false;
    const std::string failure = "Cannot replace topography";
    if (!acceptsReplacementMode(mode, failure)) return false;
    step.raise(asIteration);
    // A grid given in memory has no path to name, so its mean is what identifies it in the
    // journal.
    const std::string mean = "(mean=" + number(surface.getMean()) + ")";
    logAction(mode == 4 ? "Erode up to given surface " + mean : "Replace topography " + mean);
    return replaceTopography(surface, mode, facies, failure);
  });
}

bool Simulator::replaceTopoFromCst(double elevation, int mode, int facies, bool asIteration) {
  return inputAction(truthOperation("replaceTopoFromCst"), true, [&](IterationStep& step) {
    if (!isReady(true)) return false;
    const std::string failure = "Cannot replace topography by constant";
    if (!acceptsReplacementMode(mode, failure)) return false;
    step.raise(asIteration);
    const std::string value = "(val=" + number(elevation) + ")";
    logAction(mode == 4 ? "Erode up to constant surface " + value
                        : "Replace topography by constant one " + value);
    // The constant becomes a full surface on the block's nodes, so it follows exactly the same
    // path as a surface read from a file, including the abandoned channel.
    Topo surface(surfaceGeometry());
    surface.fill(elevation);
    return replaceTopography(surface, mode, facies, failure);
  });
}

bool Simulator::replaceFacies(int facies, bool asIteration) {
  return inputAction(truthOperation("replaceFacies"), true, [&](IterationStep& step) {
    if (!isReady(true)) return false;
    step.raise(asIteration);
    // The block is the only one acted on: unlike replaceTopography(), this neither abandons the
    // channel nor recomputes the altered topography.
    if (!_domain->replaceFacies(facies)) {
      message(QX_LEVEL_ERROR, "Cannot replace current simulated facies");
      return false;
    }
    return true;
  });
}

bool Simulator::eraseFacies(double elevation, bool asIteration) {
  // The erasure is dated at the next iteration but is not one: the counter always goes back.
  return inputAction(truthOperation("eraseFacies"), false, [&](IterationStep& step) {
    if (!isReady(true)) return false;
    step.raise(asIteration);
    logAction("Erase deposits up to elevation " + number(elevation));
    Topo surface(surfaceGeometry());
    surface.fill(elevation);
    // Calls the block directly rather than the simulator's replaceTopography(), so the channel is
    // kept and the altered topography is not drawn again. The mode is fixed at 4 and the facies at
    // 0, hence no mode check. Raised from 12, the erasure is dated 13 and the counter then returns
    // to 12.
    if (!_domain->replaceTopography(surface, 4, getIteration(), 0)) {
      message(QX_LEVEL_ERROR, "Cannot erase deposits");
      return false;
    }
    return true;
  });
}

// Nothing is eroded: the elevation goes into the journal line alone, and the sole effect on the
// block is that its residual thicknesses are reset.
bool Simulator::eraseFaciesFake(double elevation) {
  return guarded(truthOperation("eraseFaciesFake"), false, [&] {
    if (!isReady(true)) return false;
    logAction("(Fake) erase deposits up to elevation " + number(elevation));
    _domain->resetResidualThicknesses();
    return true;
  });
}

bool Simulator::getTopo(GridReal& grid, bool withWater, int age) const {
  if (!isReady(true)) return false;
  // The age is passed as it comes; INT_MAX asks for the present top, the value saveTopo() also
  // uses for ages too large for an int.
  if (!_domain->getTopography(grid, withWater, age)) {
    message(QX_LEVEL_ERROR, "Cannot retrieve topography");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- erodibility

bool Simulator::loadEMapFromFile(const std::string& path, bool convert) {
  return guarded(truthOperation("loadEMapFromFile"), false, [&] {
    if (!isReady(true)) return false;
    if (!isTgxFile(path, "Erodibility file must be of TGX format")) return false;
    logAction("Load erodibility map from file");
    EMap map;
    // With conversion, the values are normalized during the read by the coefficient and offset
    // held in the parameters at this moment. Changing those parameters later does not revisit a
    // map already loaded here.
    const bool read = convert
                          ? map.readAndNormalize(path, _parameters->getReal(ondal::key::EROD_COEF),
                                                 _parameters->getReal(ondal::key::EROD_OFFSET))
                          : map.readGrid(path);
    if (!read) {
      message(QX_LEVEL_ERROR,
              readFailure("Cannot read erodibility map from file " + path, map.getLastError()));
      return false;
    }
    if (!_domain->loadErodibilityMap(map)) {
      message(QX_LEVEL_ERROR, "Cannot load erodibility map from " + path);
      return false;
    }
    return true;
  });
}

bool Simulator::loadEMap(const GridReal& map, bool convert) {
  return guarded(truthOperation("loadEMap"), false, [&] {
    if (!isReady(true)) return false;
    logAction("Load erodibility map (mean=" + number(map.getMean()) + ")");
    // Stays empty unless a conversion is asked for; without one, the caller's grid goes to the
    // block directly.
    EMap converted;
    if (convert) {
      // The assignment is made through the base class because the source is known only as a
      // GridReal. The conversion then works on this copy, and the caller's constant map keeps its
      // raw values.
      static_cast<GridReal&>(converted) = map;
      if (!converted.normalize(_parameters->getReal(ondal::key::EROD_COEF),
                               _parameters->getReal(ondal::key::EROD_OFFSET))) {
        message(QX_LEVEL_ERROR, "Cannot convert erodibility map");
        return false;
      }
    }
    // Both branches meet as a constant GridReal reference, so choosing between them copies no
    // grid.
    if (!_domain->loadErodibilityMap(convert ? converted : map)) {
      message(QX_LEVEL_ERROR, "Cannot load erodibility map");
      return false;
    }
    return true;
  });
}

bool Simulator::loadEMapFromCst(double erodibility) {
  return guarded(truthOperation("loadEMapFromCst"), false, [&] {
    if (!isReady(true)) return false;
    logAction("Load erodibility map (val=" + number(erodibility) + ")");
    EMap map(surfaceGeometry());
    // The constant is taken as a final erodibility: there is no conversion option here, and the
    // coefficient and offset are not applied.
    map.fill(erodibility);
    if (!_domain->loadErodibilityMap(map)) {
      message(QX_LEVEL_ERROR, "Cannot load constant erodibility map");
      return false;
    }
    return true;
  });
}

bool Simulator::getEMap(GridReal& grid) const {
  if (!isReady(true)) return false;
  if (!_domain->getErodibilityMap(grid)) {
    message(QX_LEVEL_ERROR, "Cannot retrieve erodibility map");
    return false;
  }
  return true;
}

bool Simulator::getEMapFromCenterline(EMap& map, double mean, double extensionX,
                                      double extensionY) const {
  if (!isReady(true)) return false;
  // The map goes to the caller and is not handed to the block from here; loadEMap() is the way to
  // make a grid the block's erodibility map.
  if (!_network->getErodibilityMapFromCenterline(map, mean, extensionX, extensionY)) {
    message(QX_LEVEL_ERROR, "Cannot retrieve erodibility map from centerline");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- upper limit

bool Simulator::loadUpperLimitFromFile(const std::string& path, int zulType) {
  return guarded(QX_GUARD_UPPER_LIMIT_FILE, false, [&] {
    if (!isReady(true)) return false;
    if (!isTgxFile(path, "Upper limit topography file must be of TGX format")) return false;
    logAction("Load upper limit from file");
    Topo surface;
    const std::string failure = "Cannot load upper limit topography from " + path;
    if (!surface.readGrid(path)) {
      message(QX_LEVEL_ERROR, readFailure(failure, surface.getLastError()));
      return false;
    }
    if (!_domain->loadUpperLimit(surface)) {
      message(QX_LEVEL_ERROR, failure);
      return false;
    }
    // The type is written only after the block has accepted the surface, so a refused file leaves
    // the former type in force. The two other loaders keep the same order.
    _parameters->setValue(ondal::key::ZUL_TYPE, zulType);
    return true;
  });
}

bool Simulator::loadUpperLimit(const GridReal& surface, int zulType) {
  return guarded(truthOperation("loadUpperLimit"), false, [&] {
    if (!isReady(true)) return false;
    logAction("Load upper limit (mean=" + number(surface.getMean()) + ")");
    if (!_domain->loadUpperLimit(surface)) {
      message(QX_LEVEL_ERROR, "Cannot load upper limit");
      return false;
    }
    _parameters->setValue(ondal::key::ZUL_TYPE, zulType);
    return true;
  });
}

bool Simulator::loadUpperLimitFromCst(double elevation, int zulType) {
  return guarded(truthOperation("loadUpperLimitFromCst"), false, [&] {
    if (!isReady(true)) return false;
    logAction("Load upper limit (val=" + number(elevation) + ")");
    Topo surface(surfaceGeometry());
    surface.fill(elevation);
    if (!_domain->loadUpperLimit(surface)) {
      message(QX_LEVEL_ERROR, "Cannot load constant upper limit");
      return false;
    }
    _parameters->setValue(ondal::key::ZUL_TYPE, zulType);
    return true;
  });
}

bool Simulator::getUpperLimit(GridReal& grid) const {
  if (!isReady(true)) return false;
  if (!_domain->getUpperLimit(grid)) {
    message(QX_LEVEL_ERROR, "Cannot retrieve upper limit");
    return false;
  }
  return true;
}

bool Simulator::resetUpperLimit() {
  if (!isReady(true)) return false;
  logAction("Upper limit not set");
  // Only the type is changed; the block is not asked to drop its surface. That is enough for
  // getUpperLimitProgress(), which tests the type before it consults the block.
  ondal::setUpperLimitType(*_parameters, ondal::UpperLimitType::None);
  return true;
}

// INT_MAX stands for "no limit to reach". It is returned when the type is None, when the simulator
// is not ready, and when the block holds no defined limit value.
int Simulator::getUpperLimitProgress() const {
  if (ondal::upperLimitType(*_parameters) == ondal::UpperLimitType::None || !isReady(false))
    return INT_MAX;
  // Starts at zero, so the result is "no limit" unless the block reports at least one defined
  // value.
  std::size_t defined = 0;
  const int progress = _domain->getUpperLimitProgress(&defined);
  // A type set without any limit stored is no limit: it would stop every run at once.
  return defined == 0 ? INT_MAX : progress;
}

// ---------------------------------------------------------------- tectonics

bool Simulator::loadTectoMapFromFile(const std::string& path) {
  return guarded(truthOperation("loadTectoMapFromFile"), false, [&] {
    if (!isReady(true)) return false;
    if (!isTgxFile(path, "Tectonic file must be of TGX format")) return false;
    logAction("Load tectonic deformation map from file");
    TectoMap map;
    if (!map.readGrid(path)) {
      message(QX_LEVEL_ERROR, readFailure("Cannot read tectonic deformation map from file " + path,
                                          map.getLastError()));
      return false;
    }
    if (!_domain->loadTectonicMap(map)) {
      message(QX_LEVEL_ERROR, "Cannot load tectonic deformation map from " + path);
      return false;
    }
    // Raised only after the block has taken the map; a load that fails before this leaves the flag
    // as it was.
    _tectoMapLoaded = true;
    return true;
  });
}

bool Simulator::loadTectoMap(const GridReal& map) {
  return guarded(truthOperation("loadTectoMap"), false, [&] {
    if (!isReady(true)) return false;
    logAction("Load tectonic deformation map (mean=" + number(map.getMean()) + ")");
    if (!_domain->loadTectonicMap(map)) {
      message(QX_LEVEL_ERROR, "Cannot load tectonic deformation map");
      return false;
    }
    _tectoMapLoaded = true;
    return true;
  });
}

bool Simulator::resetTectoMap() {
  if (!isReady(true)) return false;
  // There is no removal of the map: resetting means loading a deformation of zero at every node,
  // through the same entry as a real map.
  TectoMap zeros(surfaceGeometry());
  zeros.fill(0.0);
  logAction("Reset tectonic deformation map");
  const bool loaded = _domain->loadTectonicMap(zeros);
  // Cleared although a map has just been loaded, because the flag distinguishes a map supplied by
  // the user from this neutral one. It is cleared whatever the block answered; the answer is what
  // the caller receives.
  _tectoMapLoaded = false;
  return loaded;
}

// ---------------------------------------------------------------- flattening

bool Simulator::takeFlattening(const GridReal& surface) {
  // Both loaders end here. The surface is resampled onto the block's nodes because it is later
  // read by column index, as the extrapolated topography does, and not by position. Nothing of the
  // simulator has changed yet if the migration fails.
  Topo resampled(surfaceGeometry());
  if (!resampled.migrate(surface, true, true, _tracer.get())) {
    message(QX_LEVEL_ERROR, "Cannot migrate flattening surface");
    return false;
  }
  // The block reads the surface through its address: the member takes the new values in
  // place, and the old ones come back should the columns refuse them.
  Topo previous;
  previous = _flattening;
  const bool wasLoaded = _flatteningLoaded;
  bool applied = false;
  // The assignment stands inside the try as well, so an exception thrown while copying the values
  // also brings back the old surface and its flag before going on to the caller.
  try {
    _flattening = resampled;
    _flatteningLoaded = true;
    // Takes no argument: the new values must already be in the member when the block is called,
    // which is why they are applied first and undone on refusal rather than tested beforehand.
    applied = _domain->applyFlattening();
  } catch (...) {
    _flattening = previous;
    _flatteningLoaded = wasLoaded;
    throw;
  }
  if (!applied) {
    _flattening = previous;
    _flatteningLoaded = wasLoaded;
    message(QX_LEVEL_ERROR, "Cannot apply flattening surface");
  }
  return applied;
}

bool Simulator::loadFlatteningFromFile(const std::string& path) {
  return guarded(truthOperation("loadFlatteningFromFile"), false, [&] {
    if (!isReady(true)) return false;
    logAction("Load flattening surface from file");
    // GSLIB files and plain lists hold values without a geometry: they are read on the
    // block's nodes. The other formats bring their own.
    Topo surface(surfaceGeometry());
    // No format test comes before this read, unlike the other surface loaders, since several
    // formats are accepted. Whatever geometry results, takeFlattening() brings the surface back
    // onto the block's nodes.
    if (!surface.readGrid(path)) {
      message(QX_LEVEL_ERROR, readFailure("Cannot read flattening surface from file " + path,
                                          surface.getLastError()));
      return false;
    }
    return takeFlattening(surface);
  });
}

bool Simulator::loadFlattening(const GridReal& surface) {
  return guarded(truthOperation("loadFlattening"), false, [&] {
    if (!isReady(true)) return false;
    logAction("Load flattening surface (mean=" + number(surface.getMean()) + ")");
    return takeFlattening(surface);
  });
}

bool Simulator::getFlatteningRange(double& minimum, double& maximum) const {
  // Both outputs are set to undefined before any test, so a caller that ignores the result cannot
  // mistake its former values for a range.
  minimum = QX_UNDEF_REAL;
  maximum = QX_UNDEF_REAL;
  if (!isReady(true) || !_flattening.hasValues()) return false;
  minimum = _flattening.getMinimum();
  maximum = _flattening.getMaximum();
  return true;
}

bool Simulator::resetFlattening() {
  if (!isReady(true)) return false;
  logAction("Reset flattening surface");
  // The member is emptied in place, never replaced by another object, because the block reads it
  // through its address. The range and the extrapolated topography test whether it has values, not
  // the loaded flag, so both have to be reset together.
  _flattening.reset();
  _flatteningLoaded = false;
  return true;
}
