/*
 * Holds the settings of a simulation in four maps by keyword, one each for strings, switches,
 * integers and reals, where an entry keeps its default beside its current value. The constructor
 * defines the system type first, because resetDefaults reads that type to choose between the
 * fluvial and the turbidite numbers. Setters change the current value of a keyword already defined
 * and refuse an unknown one; bounds are not enforced on writing but reported by checkRanges.
 * Saving writes the current values of the maps, and loading resets everything before it applies
 * the file line by line. The advanced settings are plain members outside the maps, so they are
 * neither saved nor read back.
 */
#include "kernel/parameters/Parameters.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "interface/iTracer.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/ParameterTable.h"

namespace {

// These texts are both stored and compared, so the table's default for the system type must spell
// this one exactly for a new object to count as fluvial.
const char* const kFluvial = "Fluvial";
const char* const kTurbidite = "Turbidite";
// No method here stores this text by itself; it comes in through setString, including from a
// parameter file. Lobes then take the turbidite defaults at the next reset.
const char* const kLobes = "Lobes";
const char* const kSimType = ondal::key::SIM_TYPE;

// The keyword base_index, built on the stack: indexed lookups sit in loops over grain-size
// classes and should not allocate.
class IndexedKey {
 public:
  // Joins base, underscore and index: "A" with 3 gives "A_3". The stack buffer serves bases of up
  // to 50 characters, since 50 + 13 is below 64; a longer base goes through a heap string and
  // gives the same keyword.
  IndexedKey(std::string_view base, int index) {
    if (base.size() + kIndexChars < sizeof(_buffer)) {
      std::memcpy(_buffer, base.data(), base.size());
      char* p = _buffer + base.size();
      *p++ = '_';
      // There is always room: the longest int, -2147483648, takes 11 characters, so with the
      // underscore a 50-character base ends at 62 of the 64 bytes. No terminator is written, as
      // the view carries the length.
      p = std::to_chars(p, _buffer + sizeof(_buffer), index).ptr;
      _view = std::string_view(_buffer, static_cast<std::size_t>(p - _buffer));
    } else {
      _long.assign(base.data(), base.size());
      _long += '_';
      _long += std::to_string(index);
      _view = _long;
    }
  }
  // A copied view would still point into the buffer or string of the source object and dangle once
  // that is gone, so copying is ruled out.
  IndexedKey(const IndexedKey&) = delete;
  IndexedKey& operator=(const IndexedKey&) = delete;
  // Valid only as long as this object lives. Callers therefore keep the key in a local variable
  // until the lookup or the definition is done.
  std::string_view view() const { return _view; }

 private:
  static constexpr std::size_t kIndexChars = 13;  // '_', a sign and ten digits, with room
  char _buffer[64];
  std::string _long;
  std::string_view _view;
};

// Unlike operator[], a lookup here never adds an entry. The constness of the map carries over to
// the pointer, so one template serves both setters and const getters. The result points at the
// stored entry, or is null when the keyword is absent.
template <class Map>
auto findIn(Map& map, std::string_view keyword) -> decltype(&map.begin()->second) {
  const auto it = map.find(keyword);
  return it == map.end() ? nullptr : &it->second;
}

// The table keeps its integers as doubles; a number that does not fit an int fails the check
// instead of being cut down silently.
int tableInt(double v) {
  int out = 0;
  QX_CHECK(ondal::toIntChecked(v, out));
  return out;
}

const char* yesNo(bool on) {
  return on ? "Yes" : "No";
}

}  // namespace

// The type has to be in place before the reset, which skips string entries and only consults the
// type to pick defaults. Defining it afterwards would leave the numbers unmatched to it.
Parameters::Parameters(iTracer* tracer) : _tracer(tracer) {
  const ondal::ParameterDefinition* simType = ondal::findParameterDefinition(kSimType);
  QX_CHECK(simType != nullptr && simType->kind == ondal::ParameterKind::String);
  defineString(kSimType, simType->text);
  resetDefaults(true);
  _condSandRatio = 0.5;
}

// ---------------------------------------------------------------- definers

void Parameters::defineString(std::string_view keyword, const std::string& text) {
  // In the string and switch maps the first of the pair is the default and the second the current
  // value. operator[] adds the keyword or finds the old entry, so defining again discards whatever
  // was set.
  auto& e = _strings[std::string(keyword)];
  e.first = text;
  e.second = text;
  noteString(keyword, text);
}

void Parameters::defineBool(std::string_view keyword, bool value) {
  auto& e = _bools[std::string(keyword)];
  e.first = value;
  e.second = value;
}

// Replaces the whole entry, bounds included, and starts the current value at the default. The
// value is not compared with the bounds.
void Parameters::defineInt(std::string_view keyword, int value, int minimum, int maximum) {
  _ints[std::string(keyword)] = ParameterEntry<int>{value, value, minimum, maximum};
}

void Parameters::defineReal(std::string_view keyword, double value, double minimum,
                            double maximum) {
  _reals[std::string(keyword)] = ParameterEntry<double>{value, value, minimum, maximum};
}

// The temporary keyword may vanish on return because defineInt makes its own string for the map.
void Parameters::defineIndexedInt(std::string_view base, int index, int value, int minimum,
                                  int maximum) {
  const IndexedKey key(base, index);
  defineInt(key.view(), value, minimum, maximum);
}

// Value and bounds come as arguments instead of being read from d, so the same entry can be laid
// down with its fluvial numbers and then again with its turbidite ones. The kind selects the map.
void Parameters::defineFromTable(const ondal::ParameterDefinition& d, double value, double minimum,
                                 double maximum) {
  switch (d.kind) {
    case ondal::ParameterKind::Bool:
      defineBool(d.keyword, value != 0.0);
      break;
    case ondal::ParameterKind::Int:
      defineInt(d.keyword, tableInt(value), tableInt(minimum), tableInt(maximum));
      break;
    case ondal::ParameterKind::Real:
      defineReal(d.keyword, value, minimum, maximum);
      break;
    case ondal::ParameterKind::String:  // the system type survives every reset
      break;
  }
}

// Works in two layers. Every entry first gets its fluvial numbers, then turbidites and lobes
// overwrite those that have their own: the channel width goes from 30 in [5, 500] to 800 in [20,
// 4000]. Reversing the layers would undo the second. An unrecognised type keeps the fluvial layer.
// Without withDomain, entries marked as domain keep both their current and default values.
void Parameters::resetDefaults(bool withDomain) {
  const auto defineSedimentPreset = [this](const std::array<int, QX_SED_LOAD_CLASSES>& preset) {
    for (int i = 0; i < QX_SED_LOAD_CLASSES; ++i) {
      // The keyword's index starts at 0 while grain classes start at 1, so index 8 carries class
      // 9.
      defineIndexedInt(QX_SED_LOAD_VOL, i, preset[static_cast<std::size_t>(i)], QX_SED_LOAD_MIN,
                       QX_SED_LOAD_MAX);
    }
  };
  for (const ondal::ParameterDefinition& d : ondal::parameterTable()) {
    if (d.domain && !withDomain) continue;
    defineFromTable(d, d.value, d.minimum, d.maximum);
  }
  defineSedimentPreset(ondal::fluvialSedimentPreset());

  if (isTurbidite() || isLobe()) {
    for (const ondal::ParameterDefinition& d : ondal::parameterTable()) {
      if (!d.hasTurbidite() || (d.domain && !withDomain)) continue;
      // NaN marks a turbidite default given without bounds, and the fluvial bounds then stay: the
      // channel margin changes from 12 to 10 but keeps 1 to 100. NaN differs from everything,
      // itself included, hence isnan rather than a comparison.
      const bool ownBounds = !std::isnan(d.turbiditeMinimum);
      defineFromTable(d, d.turbiditeValue, ownBounds ? d.turbiditeMinimum : d.minimum,
                      ownBounds ? d.turbiditeMaximum : d.maximum);
    }
    defineSedimentPreset(ondal::turbiditeSedimentPreset());
  }
  resetAdvancedSettings();
}

void Parameters::resetAdvancedSettings() {
  // The conditioning sand ratio is set once by the constructor and kept by resets.
  _sinuosityInterval = 1;
  _curvaturePointsNumber = 3;
  _condMigrationFactor = 15;
  _condAvulsion = true;
  _condForceAvulsion = true;
  _condAvulsionMP = false;
  _condBlockAvulsion = true;
  _noChannelFilling = false;
  _oldFillingAlgorithm = false;
  // The undefined value means the coefficient is off, which isBankErodibilityActive tests for.
  _bankErodibility = QX_UNDEF_REAL;
  _turbiditeAggradationHeight = 1.0;
  // Here -1 is the mark for off, for this factor and for the friction below; their setters let it
  // through without a message.
  _scourFactor = -1.0;
  _frictionCoefficient = -1.0;
}

// The type is stored first so that the reset picks the matching defaults. All values set before
// are lost, the domain's too.
void Parameters::setFluvial() {
  setString(kSimType, kFluvial);
  resetDefaults(true);
}

// Same order and same loss as setFluvial. The grid changes with it: the cell size, for instance,
// goes from 10 to 200 in both directions.
void Parameters::setTurbidite() {
  setString(kSimType, kTurbidite);
  resetDefaults(true);
}

// Whole-text comparisons: a type that differs by a letter, a case or a blank is none of them.
Parameters::SystemType Parameters::systemTypeOf(const std::string& text) {
  if (text == kFluvial) return SystemType::Fluvial;
  if (text == kTurbidite) return SystemType::Turbidite;
  if (text == kLobes) return SystemType::Lobes;
  return SystemType::Other;
}

// Every write of a string entry passes here, so the type always follows its text.
void Parameters::noteString(std::string_view keyword, const std::string& text) {
  if (keyword == kSimType) _systemType = systemTypeOf(text);
}

// Reads the type cached by noteString, so a call costs no text comparison. For an unrecognised
// text this and the two tests below all return false.
bool Parameters::isFluvial() const {
  return _systemType == SystemType::Fluvial;
}
bool Parameters::isTurbidite() const {
  return _systemType == SystemType::Turbidite;
}
bool Parameters::isLobe() const {
  return _systemType == SystemType::Lobes;
}

// ---------------------------------------------------------------- lookups

const ParameterEntry<int>* Parameters::findInt(std::string_view keyword) const {
  return findIn(_ints, keyword);
}

const ParameterEntry<double>* Parameters::findReal(std::string_view keyword) const {
  return findIn(_reals, keyword);
}

// The key is gone when this returns, but the pointer refers to the map's entry and not to the key.
// Null means that no such index is defined.
const ParameterEntry<int>* Parameters::findIndexedInt(std::string_view base, int index) const {
  const IndexedKey key(base, index);
  return findInt(key.view());
}

const ParameterEntry<double>* Parameters::findIndexedReal(std::string_view base, int index) const {
  const IndexedKey key(base, index);
  return findReal(key.view());
}

// ---------------------------------------------------------------- setters

bool Parameters::setString(std::string_view keyword, const std::string& text) {
  // An unknown keyword is refused rather than added, which lets loadParameters try this first and
  // then fall back to numbers.
  auto* e = findIn(_strings, keyword);
  if (!e) return false;
  e->second = text;
  // Storing a new system type changes only the type. The numeric entries keep their values until a
  // reset, which is why setFluvial and setTurbidite call one.
  noteString(keyword, text);
  return true;
}

// Finds the kind from the keyword by trying reals, integers and switches in turn. An infinity for
// a real keyword is refused by setReal, then finds no integer or switch of that name and ends as
// false. For a switch, any number other than 0 means on, so 0.3 turns it on.
bool Parameters::setValue(std::string_view keyword, double x) {
  if (setReal(keyword, x)) return true;
  if (auto* e = findIn(_ints, keyword)) {
    // NaN and reals beyond the 32-bit range are refused rather than converted.
    int v = 0;
    if (!ondal::toIntChecked(x, v)) return false;
    e->current = v;
    return true;
  }
  return setBool(keyword, x != 0.0);  // a NaN counts as different from 0
}

bool Parameters::setBool(std::string_view keyword, bool value) {
  auto* e = findIn(_bools, keyword);
  if (!e) return false;
  e->second = value;
  return true;
}

// A value outside the entry's bounds is stored as given; checkRanges is what brings it to light.
// False means the keyword is unknown.
bool Parameters::setInt(std::string_view keyword, int value) {
  auto* e = findIn(_ints, keyword);
  if (!e) return false;
  e->current = value;
  return true;
}

bool Parameters::setIndexedInt(std::string_view base, int index, int value) {
  const IndexedKey key(base, index);
  return setInt(key.view(), value);
}

bool Parameters::setReal(std::string_view keyword, double value) {
  auto* e = findIn(_reals, keyword);
  // A parameter file cannot hold NaN or an infinity and read it back: refused here.
  if (!e || !std::isfinite(value)) return false;
  e->current = value;
  return true;
}

bool Parameters::setIndexedReal(std::string_view base, int index, double value) {
  const IndexedKey key(base, index);
  return setReal(key.view(), value);
}

// ---------------------------------------------------------------- getters

namespace {

template <class T>
using Entry = ParameterEntry<T>;

// Declared without a body on purpose of the two specialisations below: a numeric kind other than
// int or double has no undefined value and would not link.
template <class T>
T undefinedValue();
template <>
int undefinedValue<int>() {
  return QX_UNDEF_INT;
}
template <>
double undefinedValue<double>() {
  return QX_UNDEF_REAL;
}

// One field of a numeric entry, or its kind's undefined value for a keyword the table lacks.
template <class T>
T fieldOf(const Entry<T>* e, T Entry<T>::*field) {
  // The pointer to member lets one function serve the current value, the default and both bounds,
  // so all numeric getters treat an unknown keyword alike.
  return e ? e->*field : undefinedValue<T>();
}

}  // namespace

std::string Parameters::getString(std::string_view keyword) const {
  const auto* e = findIn(_strings, keyword);
  return e ? e->second : QX_UNDEF_STRING;
}

// Follows the same order of kinds as setValue. Integers convert to double without loss, and a
// switch reads as 1 or 0.
double Parameters::getValue(std::string_view keyword) const {
  if (const auto* r = findReal(keyword)) return r->current;
  if (const auto* i = findInt(keyword)) return static_cast<double>(i->current);
  if (const auto* b = findIn(_bools, keyword)) return b->second ? 1.0 : 0.0;
  return QX_UNDEF_REAL;
}

// An unknown keyword gives false, just like a switch that is off; the result cannot tell the two
// apart.
bool Parameters::getBool(std::string_view keyword) const {
  const auto* e = findIn(_bools, keyword);
  return e ? e->second : false;
}

int Parameters::getInt(std::string_view keyword) const {
  return fieldOf(findInt(keyword), &Entry<int>::current);
}

int Parameters::getIndexedInt(std::string_view base, int index) const {
  return fieldOf(findIndexedInt(base, index), &Entry<int>::current);
}

double Parameters::getReal(std::string_view keyword) const {
  return fieldOf(findReal(keyword), &Entry<double>::current);
}

double Parameters::getIndexedReal(std::string_view base, int index) const {
  return fieldOf(findIndexedReal(base, index), &Entry<double>::current);
}

// The default is the first of the pair. setString leaves it alone, so it still shows the defined
// text after a change.
std::string Parameters::getDefaultString(std::string_view keyword) const {
  const auto* e = findIn(_strings, keyword);
  return e ? e->first : QX_UNDEF_STRING;
}

bool Parameters::getDefaultBool(std::string_view keyword) const {
  const auto* e = findIn(_bools, keyword);
  return e ? e->first : false;
}

int Parameters::getDefaultInt(std::string_view keyword) const {
  return fieldOf(findInt(keyword), &Entry<int>::defaultValue);
}

int Parameters::getDefaultIndexedInt(std::string_view base, int index) const {
  return fieldOf(findIndexedInt(base, index), &Entry<int>::defaultValue);
}

double Parameters::getDefaultReal(std::string_view keyword) const {
  return fieldOf(findReal(keyword), &Entry<double>::defaultValue);
}

double Parameters::getDefaultIndexedReal(std::string_view base, int index) const {
  return fieldOf(findIndexedReal(base, index), &Entry<double>::defaultValue);
}

// Bounds belong to the entry and are replaced by resets, so they can differ after a change of
// system type.
int Parameters::getMinInt(std::string_view keyword) const {
  return fieldOf(findInt(keyword), &Entry<int>::minimum);
}

int Parameters::getMinIndexedInt(std::string_view base, int index) const {
  return fieldOf(findIndexedInt(base, index), &Entry<int>::minimum);
}

double Parameters::getMinReal(std::string_view keyword) const {
  return fieldOf(findReal(keyword), &Entry<double>::minimum);
}

double Parameters::getMinIndexedReal(std::string_view base, int index) const {
  return fieldOf(findIndexedReal(base, index), &Entry<double>::minimum);
}

int Parameters::getMaxInt(std::string_view keyword) const {
  return fieldOf(findInt(keyword), &Entry<int>::maximum);
}

int Parameters::getMaxIndexedInt(std::string_view base, int index) const {
  return fieldOf(findIndexedInt(base, index), &Entry<int>::maximum);
}

double Parameters::getMaxReal(std::string_view keyword) const {
  return fieldOf(findReal(keyword), &Entry<double>::maximum);
}

double Parameters::getMaxIndexedReal(std::string_view base, int index) const {
  return fieldOf(findIndexedReal(base, index), &Entry<double>::maximum);
}

// ---------------------------------------------------------------- advanced settings

void Parameters::setSinuosityInterval(unsigned n) {
  // The argument is unsigned, so a negative number passed by a caller arrives as a huge one and
  // also ends up as 0. A 0 passed directly is accepted without a message.
  if (n > 1000) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Sinuo interval > 1000 -> Deactivated");
    n = 0;
  }
  _sinuosityInterval = n;
}

void Parameters::setCurvaturePointsNumber(unsigned n) {
  // Both 1 and 20 are accepted; anything outside goes back to the same 3 that a reset gives.
  if (n < 1 || n > 20) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Point number for curvature < 1 or > 20 -> Use default: 3");
    n = 3;
  }
  _curvaturePointsNumber = n;
}

void Parameters::setCondMigrationFactor(int factor) {
  // 0 switches the factor off as well as negative numbers do, by storing the undefined value that
  // isCondMigrationActive looks for.
  if (factor < 1) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Mig factor for conditioning is negative -> Deactivated");
    factor = QX_UNDEF_INT;
  }
  _condMigrationFactor = factor;
}

void Parameters::setCondSandRatio(double ratio) {
  if (ratio < 0.0 || ratio > 1.0) {
    traceMessage(
        _tracer, QX_LEVEL_ERROR,
        "Ratio of sand to be protected for conditioning is < 0 or > 1 -> Use default: 0.5");
    ratio = 0.5;
  }
  _condSandRatio = ratio;
}

void Parameters::setBankErodibility(double coefficient) {
  // The undefined value is let through first, so that a caller can switch the coefficient off
  // without an error message. The ends 0 and 1 are both accepted.
  if (coefficient != QX_UNDEF_REAL && (coefficient < 0.0 || coefficient > 1.0)) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Bank erodibility coefficient is < 0 or > 1 -> Deactivated");
    coefficient = QX_UNDEF_REAL;
  }
  _bankErodibility = coefficient;
}

void Parameters::setTurbiditeAggradationHeight(double coefficient) {
  // Here 0 is refused too, and a refused height falls back to a working value of 1 instead of
  // switching off.
  if (coefficient != QX_UNDEF_REAL && coefficient <= 0.0) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Turbidites aggradation height coefficient is <= 0 -> Set to default");
    coefficient = 1.0;
  }
  _turbiditeAggradationHeight = coefficient;
}

void Parameters::setScourFactor(double factor) {
  // Exactly -1 is a silent request for off, while -0.5 is logged and then becomes -1. A factor of
  // 0 is stored, though the summary shows it as not used.
  if (factor != -1.0 && factor < 0.0) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Scour factor is negative -> Deactivated");
    factor = -1.0;
  }
  _scourFactor = factor;
}

void Parameters::setFrictionCoefficient(double coefficient) {
  if (coefficient != -1.0 && coefficient < 0.0) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Friction coefficient is negative -> Deactivated");
    coefficient = -1.0;
  }
  _frictionCoefficient = coefficient;
}

void Parameters::setSedimentLoadVolumes(const std::vector<int>& volumes) {
  // A list of the wrong length is dropped whole, leaving the stored volumes as they were. With the
  // right length, neither the single values nor their sum are checked.
  if (volumes.size() != static_cast<std::size_t>(QX_SED_LOAD_CLASSES)) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Wrong number of grain size class");
    return;
  }
  for (int i = 0; i < QX_SED_LOAD_CLASSES; ++i) {
    setIndexedInt(QX_SED_LOAD_VOL, i, volumes[static_cast<std::size_t>(i)]);
  }
}

bool Parameters::isCondMigrationActive() const {
  // Both tests are made so that the answer holds whatever sign the undefined value has.
  return _condMigrationFactor >= 1 && _condMigrationFactor != QX_UNDEF_INT;
}

bool Parameters::isBankErodibilityActive() const {
  // A coefficient of 0 passes the setter but counts as inactive here.
  return _bankErodibility > 0.0 && _bankErodibility != QX_UNDEF_REAL;
}

bool Parameters::isGrainsizePointBar() const {
  return getBool(ondal::key::GR_PB);
}

bool Parameters::isGrainsizePointBarOptim() const {
  // The optimisation switch has effect only while the point bar switch is on, so setting it alone
  // leaves this false. The proxy test below follows the same rule.
  return getBool(ondal::key::GR_PB) && getBool(ondal::key::GR_PB_OPTIM);
}

bool Parameters::isGrainsizePointBarProxy() const {
  return getBool(ondal::key::GR_PB) && getBool(ondal::key::GR_PB_PROXY);
}

// ---------------------------------------------------------------- sediment load

std::vector<int> Parameters::getSedimentLoadVolumes() const {
  std::vector<int> v(static_cast<std::size_t>(QX_SED_LOAD_CLASSES));
  for (int i = 0; i < QX_SED_LOAD_CLASSES; ++i) {
    v[static_cast<std::size_t>(i)] = getIndexedInt(QX_SED_LOAD_VOL, i);
  }
  return v;
}

// Turns the percentages into parts of one, so 27 becomes 0.27. The parts add up to 1 only when the
// stored volumes add up to 100. Splay channels pass this list to each point they create.
std::vector<double> Parameters::getSedimentLoadFractions() const {
  std::vector<double> v(static_cast<std::size_t>(QX_SED_LOAD_CLASSES));
  for (int i = 0; i < QX_SED_LOAD_CLASSES; ++i) {
    v[static_cast<std::size_t>(i)] = getIndexedInt(QX_SED_LOAD_VOL, i) / 100.0;
  }
  return v;
}

int Parameters::getMedianGrainClass() const {
  // Summed in 64 bits: the volumes are not range-checked and may be large.
  long long sum = 0;
  // Walks from class 1 upward and stops where more than half the load is reached. The fluvial
  // preset adds up to 2, 5, 11, 24, 51 from index 4 on, so index 8 answers with class 9.
  for (int i = 0; i < QX_SED_LOAD_CLASSES; ++i) {
    sum += getIndexedInt(QX_SED_LOAD_VOL, i);
    // The comparison is strict: a sum of exactly 50 moves on to the next class that adds
    // something.
    if (sum > 50) return i + 1;
  }
  // Reached when the volumes never add up to more than 50, as when all are 0. Since classes start
  // at 1, 0 cannot be mistaken for one.
  return 0;
}

// ---------------------------------------------------------------- file and summary

namespace {

// One line of the range report per entry outside its bounds.
template <class Entry>
void reportOutOfRange(std::ostringstream& out, const std::string& keyword, const Entry& e) {
  // Both bounds count as inside. A width of 4 under the fluvial bounds is reported as (4) must be
  // >= 5 and <= 500.
  if (e.current >= e.minimum && e.current <= e.maximum) return;
  out << "\n- " << keyword << " (" << e.current << ") must be >= " << e.minimum
      << " and <= " << e.maximum;
}

}  // namespace

bool Parameters::isInUse(const std::string& keyword) const {
  // A law's parameter counts only under the selector value that uses it.
  const ondal::ParameterDefinition* d = ondal::findParameterDefinition(keyword);
  // A keyword without a table entry or without a selector is always checked. The local avulsion
  // period belongs to selector value 1 and the Poisson one to 2; as the default is 2, an odd
  // period goes unreported until the selector is set to 1.
  return d == nullptr || d->control == nullptr || getInt(d->control) == d->controlValue;
}

// True means that something is out of range, not that all is well. The text is overwritten in both
// cases and is empty when there is nothing to report.
bool Parameters::checkRanges(std::string& text) const {
  std::ostringstream out;
  for (const auto& [keyword, e] : _ints) {
    if (isInUse(keyword)) reportOutOfRange(out, keyword, e);
  }
  for (const auto& [keyword, e] : _reals) {
    if (isInUse(keyword)) reportOutOfRange(out, keyword, e);
  }
  const std::string lines = out.str();
  text = lines.empty() ? std::string() : "Following parameters are out of range:" + lines;
  return !lines.empty();
}

// Only current values are written; defaults and bounds come from the table again at loading. The
// result of commit decides success, so a caller must not assume the file exists before this
// returns true.
bool Parameters::saveParameters(const std::string& path) const {
  OutDataFile out(path, true);
  if (!out.is_open()) return false;
  for (const auto& [key, e] : _strings) out.writeString(key, e.second);
  // Switches are written as 1 or 0, which setValue turns back into on or off.
  for (const auto& [key, e] : _bools) out.writeInt(key, e.second ? 1 : 0);
  for (const auto& [key, e] : _ints) out.writeInt(key, e.current);
  // Reals must read back to the same double; a value six digits hold is written as usual.
  for (const auto& [key, e] : _reals) out.writeString(key, ondal::formatRoundTrip(e.current));
  return out.commit();
}

// False can mean two different states: a path that cannot be opened or read leaves the settings
// untouched, while a bad line comes after the reset and leaves defaults mixed with the lines
// already applied.
bool Parameters::loadParameters(const std::string& path) {
  InDataFile in(path);
  if (!in.is_open()) return false;
  // A path that opens but cannot be read (a folder) is refused before the reset.
  in.peek();
  if (in.bad()) return false;
  // Peeking at an empty file sets the end-of-file state, which has to be cleared before the
  // reading loop starts. An empty file then simply gives the defaults.
  in.clear();
  // Done before any line is read, so a keyword absent from the file has its default and not a
  // leftover from earlier use.
  resetDefaults(true);
  std::string line;
  while (in.readLine(line)) {
    // Splits at the last equals sign: "A=B=3" gives the key "A=B" and the value "3". A text value
    // therefore cannot hold an equals sign itself.
    const auto eq = line.rfind('=');
    if (eq == std::string::npos) continue;  // a section line, for instance
    const std::string key = ondal::trim(std::string_view(line).substr(0, eq));
    const std::string value = ondal::trim(std::string_view(line).substr(eq + 1));
    // Text keywords are tried first, since their values need not be numbers. Every other keyword
    // needs a number that setValue accepts; an unknown one stops the loading.
    if (setString(key, value)) continue;
    double x = 0.0;
    if (ondal::parseLeadingReal(value, x) && setValue(key, x)) continue;
    return false;  // lines before stay assigned; the caller reports
  }
  // The loop ends on a read error as well as at the end of the file; this tells the two apart.
  return !in.bad();
}

// Each line shows the current value, then the default in brackets. The short form lists ten main
// numeric parameters and stops before the advanced settings. Lines follow the maps, integers
// before reals, and not the order of the list.
std::string Parameters::printSummary(const std::string& prefix, bool all) const {
  static const char* const kMainList[] = {ondal::key::CHNL_WIDTH,      ondal::key::CHNL_MAX_DEPTH,
                                          ondal::key::CHNL_WAVELENGTH, ondal::key::CHNL_FLW_DIR,
                                          ondal::key::EROD_COEF,       ondal::key::AV_LOC_POISSON,
                                          ondal::key::AV_REG_POISSON,  ondal::key::AG_EXP_DEC_THICK,
                                          ondal::key::AG_OB_POISSON,   ondal::key::AG_OB_NORM_MEAN};
  const auto listed = [all](const std::string& key) {
    if (all) return true;
    for (const char* k : kMainList) {
      // The key is a std::string, so this compares the characters and not the pointers.
      if (key == k) return true;
    }
    return false;
  };

  std::ostringstream os;
  for (const auto& [key, e] : _strings) {
    if (listed(key)) os << prefix << key << " = " << e.second << " (" << e.first << ")\n";
  }
  for (const auto& [key, e] : _bools) {
    if (listed(key)) os << prefix << key << " = " << e.second << " (" << e.first << ")\n";
  }
  // One generic lambda prints both integer and real entries, adding the bounds: a fluvial width
  // left alone reads 30 (30) [5, 500]. Numbers have the stream's usual six digits here, unlike in
  // a saved file.
  const auto number = [&os, &prefix](const std::string& key, const auto& e) {
    os << prefix << key << " = " << e.current << " (" << e.defaultValue << ") [" << e.minimum
       << ", " << e.maximum << "]\n";
  };
  for (const auto& [key, e] : _ints) {
    if (listed(key)) number(key, e);
  }
  for (const auto& [key, e] : _reals) {
    if (listed(key)) number(key, e);
  }
  if (!all) return os.str();

  os << prefix << "Real Sinuosity Computation Interval         = " << _sinuosityInterval << "\n";
  os << prefix << "Number of Points for Curvatures Calculation = " << _curvaturePointsNumber
     << "\n";
  os << prefix << "Maximum Well Influence Distance Factor      = ";
  // Asks the same test as the rest of the program, so the undefined value never appears as a
  // number.
  if (isCondMigrationActive()) {
    os << _condMigrationFactor << "\n";
  } else {
    os << "Not used\n";
  }
  os << prefix << "Avulsions Conditioned by Wells              = " << yesNo(_condAvulsion) << "\n";
  os << prefix << "Conditioning Force Avulsion                 = " << yesNo(_condForceAvulsion)
     << "\n";
  os << prefix << "Conditioning Block Avulsion                 = " << yesNo(_condBlockAvulsion)
     << "\n";
  // The member is stored in the negative, hence the inversion: Yes is printed while
  // _noChannelFilling is false, which is the default.
  os << prefix << "Fill Abandoned Channels                     = " << yesNo(!_noChannelFilling)
     << "\n";
  os << prefix << "Bank Erodibility Coefficient                = ";
  if (isBankErodibilityActive()) {
    os << _bankErodibility << "\n";
  } else {
    os << "Not used\n";
  }
  os << prefix << "Turbidites Aggradation Height Coefficient     = " << _turbiditeAggradationHeight
     << "\n";
  os << prefix << "Using Old Filling Algorithm                 = " << yesNo(_oldFillingAlgorithm)
     << "\n";
  os << prefix << "Scour Factor                                = ";
  // Both the -1 mark and a stored 0 print as not used. The friction coefficient below is shown by
  // the same rule.
  if (_scourFactor > 0.0) {
    os << _scourFactor << "\n";
  } else {
    os << "Not used\n";
  }
  os << prefix << "Friction Coefficient                        = ";
  if (_frictionCoefficient > 0.0) {
    os << _frictionCoefficient << "\n";
  } else {
    os << "Not used\n";
  }
  return os.str();
}
