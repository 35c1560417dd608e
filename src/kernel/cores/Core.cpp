/*
 * Builds a core as a list of samples running down from its top point, each append measuring from
 * the bottom of the sample before it. The top and location therefore have to be set before the
 * first append. Appends do not test that samples join up; checkConsistency does this afterwards
 * and rewrites the list as adjoining intervals. Refused samples and failed checks leave their
 * message in _error and return false.
 */
#include "kernel/cores/Core.h"

#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"

namespace {

// Shortest length a sample appended to a core may have along the hole.
constexpr double QX_MIN_SAMPLE_LENGTH = 0.01;

// Tolerance of the contiguity tests of the consistency pass.
constexpr double QX_CORE_TOLERANCE = 1e-6;

// Ages of the thickness-based appends: negative ones and the undefined integer mean
// "unknown".
QX_int knownAge(QX_int age) {
  // Age 0 thus stands for an unknown age as well as for a given zero.
  return (age >= 0 && age < QX_UNDEF_INT) ? age : 0;
}

// Applies to the length along the hole only: a sample 0.004 thick gets length 0.01 but keeps
// height 0.004, so elevations do not drift.
double atLeastMinLength(double length) {
  return length < QX_MIN_SAMPLE_LENGTH ? QX_MIN_SAMPLE_LENGTH : length;
}

}  // namespace

// Stores its arguments as given; length and height are separate values, and their agreement is up
// to the caller.
CoreSample::CoreSample(std::uint8_t facies, double length, double height, double bottomElevation,
                       const Point2D& bottomLocation, QX_int age, std::uint8_t grainClass,
                       const std::string& name, double value, const std::string& rawAttribute)
    : _facies(facies),
      _length(length),
      _height(height),
      _bottom_elevation(bottomElevation),
      _bottom_location(bottomLocation),
      _age(age),
      _grain_class(grainClass),
      _name(name),
      _value(value),
      _raw_attribute(rawAttribute) {}

// The tracer may be null, and this matters beyond messages: checkConsistency reports gaps only
// when there is one.
Core::Core(const std::string& name, Tracer* tracer) : _name(name), _tracer(tracer) {}

// ---------------------------------------------------------------- appending

bool Core::acceptFacies(QX_int facies) {
  // The range is tested before the callers narrow the identifier to 8 bits, where 256 would turn
  // into 0. A refusal leaves the samples untouched.
  if (facies >= 0 && facies <= QX_LAST_SAMPLE_FACIES) return true;
  std::ostringstream s;
  s << "Invalid facies for sample #" << _samples.size()
    << " (unknown facies identifier: " << std::setw(2) << facies << ")";
  _error = s.str();
  return false;
}

// For an empty core the top point serves as the bottom of an imaginary sample above the first one.
Point3D Core::previousBottom() const {
  if (_samples.empty()) return topPoint();
  return _samples.back().getBottomPoint();
}

// The append for deviated holes: length is the distance in space, height the vertical part. From
// (0, 0, 100) to (3, 0, 96) the length is 5 and the height 4.
bool Core::addSampleAtPoint(QX_int facies, double x, double y, double z, QX_int age,
                            std::uint8_t grainClass, const std::string& name, double value,
                            const std::string& rawAttribute) {
  if (!acceptFacies(facies)) return false;
  const Point3D previous = previousBottom();
  const Point3D bottom(x, y, z);
  const double length = atLeastMinLength(previous.distance(bottom));
  const double height = std::fabs(previous.get_elevation() - z);
  // A single sideways step marks the core as not vertical for good; only clearSamples sets the
  // flag back.
  if (_vertical && previous.distance2D(bottom) > 0.0) _vertical = false;
  // The age is stored as given here, without the mapping to 0 that the other two appends apply.
  _samples.emplace_back(static_cast<std::uint8_t>(facies), length, height, z, Point2D(x, y), age,
                        grainClass, name, value, rawAttribute);
  return true;
}

// Takes both bottom and thickness from the caller without comparing them with the previous bottom,
// so gaps and overlaps can enter the list here. The sample is placed straight below the previous
// one.
bool Core::addSampleWithThickness(QX_int facies, double bottomElevation, double thickness,
                                  QX_int age, std::uint8_t grainClass, const std::string& name,
                                  double value, const std::string& rawAttribute) {
  if (!acceptFacies(facies)) return false;
  const Point3D previous = previousBottom();
  _samples.emplace_back(static_cast<std::uint8_t>(facies), atLeastMinLength(thickness), thickness,
                        bottomElevation, Point2D(previous), knownAge(age), grainClass, name, value,
                        rawAttribute);
  return true;
}

bool Core::addSample(QX_int facies, double bottomElevation, QX_int age, std::uint8_t grainClass,
                     const std::string& name, double value, const std::string& rawAttribute) {
  if (!acceptFacies(facies)) return false;
  const Point3D previous = previousBottom();
  // Below a previous bottom of 100, an elevation of 97.5 gives 2.5. The absolute value keeps the
  // height positive even if the new bottom lies higher.
  const double height = std::fabs(previous.get_elevation() - bottomElevation);
  _samples.emplace_back(static_cast<std::uint8_t>(facies), atLeastMinLength(height), height,
                        bottomElevation, Point2D(previous), knownAge(age), grainClass, name, value,
                        rawAttribute);
  return true;
}

// ---------------------------------------------------------------- accessors

const CoreSample& Core::getSample(int i) const {
  QX_CHECK_MSG(i >= 0 && i < static_cast<int>(_samples.size()),
               "i >= 0 && i < (int)_samples.size()");
  // The reference points into the vector, so it is no longer valid after an append that
  // reallocates, or after clearing, fitting or trimming.
  return _samples[static_cast<std::size_t>(i)];
}

CoreSample& Core::getSample(int i) {
  QX_CHECK_MSG(i >= 0 && i < static_cast<int>(_samples.size()),
               "i >= 0 && i < (int)_samples.size()");
  return _samples[static_cast<std::size_t>(i)];
}

// An empty core ends where it starts, at its top.
double Core::bottomElevation() const {
  return _samples.empty() ? _top_elevation : _samples.back().getBottomElevation();
}

// Samples already appended keep their own locations; only later ones start from the new position.
void Core::setLocation(const Point2D& p) {
  _x = p.get_abscissa();
  _y = p.get_ordinate();
}

std::string Core::locationString() const {
  return location().toString();
}

// ---------------------------------------------------------------- whole-core operations

void Core::clearSamples() {
  // The name, location, top elevation and last error stay, so the core can be filled again from
  // the same top.
  _samples.clear();
  _vertical = true;
  _standard_facies = true;
}

bool Core::checkConsistency() {
  if (_samples.empty()) return true;

  // Walking up from the bottom sample, each sample is fitted against the interval the
  // samples below it already cover; the map keeps them by bottom elevation.
  std::map<double, CoreSample> byBottom;
  const CoreSample& last = _samples.back();
  double coveredBottom = last.getBottomElevation();
  double coveredTop = coveredBottom + last.getHeight();
  byBottom[coveredBottom] = last;

  // Starts at the sample just above the last one and ends at index 0; with a single sample the
  // body never runs.
  for (std::size_t k = _samples.size() - 1; k-- > 0;) {
    CoreSample s = _samples[k];
    const double d = s.getBottomElevation();
    const double f = d + s.getHeight();
    // Keeps only the part above what is covered. With 90 to 95 covered, a sample from 94 to 98
    // becomes 95 to 98, height 3.
    if (f > coveredTop) {
      // Without a tracer a gap is no error: the sample is stretched down to meet the covered
      // interval. With one, the return comes before the list is changed.
      if (_tracer != nullptr && d > coveredTop + QX_CORE_TOLERANCE) {
        _error = "Non consecutive core samples in well " + _name;
        return false;
      }
      s.setBottomElevation(coveredTop);
      s.setHeight(f - coveredTop);
      s.setLength(f - coveredTop);
      byBottom[coveredTop] = s;
      coveredTop = f;
    } else if (d < coveredBottom) {
      // The mirrored case, for a sample reaching below the covered interval: its top is brought to
      // coveredBottom, so an overlap is cut and, without a tracer, a gap is filled.
      if (_tracer != nullptr && f < coveredBottom - QX_CORE_TOLERANCE) {
        _error = "Non consecutive core samples in well " + _name;
        return false;
      }
      s.setHeight(coveredBottom - d);
      s.setLength(coveredBottom - d);
      byBottom[d] = s;
      coveredBottom = d;
    }
    // Otherwise the sample lies inside the covered interval and is dropped.
  }

  _samples.clear();
  // The map is sorted by rising bottom, so walking it backwards restores the order from top to
  // bottom.
  for (auto it = byBottom.rbegin(); it != byBottom.rend(); ++it) _samples.push_back(it->second);
  _top_elevation = coveredTop;

  const CoreSample& first = _samples.front();
  if (std::fabs(_top_elevation - (first.getBottomElevation() + first.getHeight())) >
      QX_CORE_TOLERANCE) {
    _error = "Inconsistent top elevation in well " + _name;
    return false;
  }
  return true;
}

void Core::trimUndefinedEnds() {
  // The first sample is left to the top pass, so that a core made only of undefined
  // samples ends with its top at the bottom of the first one.
  while (_samples.size() > 1 && _samples.back().getFacies() == QX_FACIES_UDF) _samples.pop_back();
  std::size_t n = 0;
  // Undefined samples between two defined ones are kept. With undefined ends around a sand from 90
  // to 95, the top drops to 95 and only the sand remains.
  while (n < _samples.size() && _samples[n].getFacies() == QX_FACIES_UDF) {
    _top_elevation = _samples[n].getBottomElevation();
    ++n;
  }
  // Erased in one go after counting, since removing them singly would move the rest of the vector
  // each time.
  _samples.erase(_samples.begin(), _samples.begin() + static_cast<std::ptrdiff_t>(n));
}

std::string Core::toString() const {
  std::ostringstream s;
  s << "  Core at X,Y,Z = [" << _x << "," << _y << "," << _top_elevation << "] :\n";
  for (std::size_t i = 0; i < _samples.size(); ++i) {
    const CoreSample& c = _samples[i];
    if (i > 0) s << "\n";
    const std::string label = std::to_string(i + 1) + ":";
    // Left alignment is for the label only and is undone at once, because it would otherwise stay
    // set on the stream.
    s << "    Sample #" << std::left << std::setw(4) << label << std::right << " " << c.getName()
      << "(" << static_cast<int>(c.getFacies()) << ") :"
      << " [" << c.getBottomElevation() << " => " << c.getBottomElevation() + c.getHeight() << "]"
      << " - height = " << c.getHeight() << " - length = " << c.getLength();
  }
  return s.str();
}
