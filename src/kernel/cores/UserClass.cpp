/*
 * Maps what a sample carries, an attribute text or a number, onto a facies and a class name
 * through a list of classes ordered by index. The list's type picks the lookup: discrete lists
 * compare texts, continuous ones test intervals. Methods that edit the list keep the indices
 * running from 0 without gaps, because the map key begins with the index, and refuse bad input by
 * returning false with a message in _error. check() tests a whole list, merge() joins the classes
 * of several wells, and applyToCore() writes the outcome into a core's samples.
 */
#include "kernel/cores/UserClass.h"

#include <cmath>
#include <iterator>
#include <sstream>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Numeric.h"

namespace {

// A NaN limit differs from the marker and so counts as set; check() is the method that refuses it.
bool isSet(double limit) {
  return limit != QX_UNDEF_REAL;
}

// How far past the ends of the whole continuous range a value still falls in it.
constexpr double QX_CLASS_END_TOLERANCE = 1e-6;

// The family is fetched on the first call and then kept, so static initialization of this unit
// does not depend on the facies data being ready.
const FaciesFamily& undefinedFamily() {
  static const FaciesFamily udf = Facies::getFamilyInfo(QX_FACIES_UDF);
  return udf;
}

const std::string QX_NOT_HOMOGENEOUS =
    "Well files are not homogeneous (mixing standard, discrete and continuous attribute "
    "description)";

}  // namespace

// ---------------------------------------------------------------- UserClass

UserClass::UserClass(std::uint8_t facies, const std::string& valueText)
    : _name(valueText), _facies(facies), _value(valueText) {}

// The name and the attribute value are built from the limits with the stream's default six
// significant digits: 1234567 shows as 1.23457e+06, while _lower and _upper keep the exact doubles
// that the interval tests use.
UserClass::UserClass(std::uint8_t facies, double lower, double upper)
    : _facies(facies), _lower(lower), _upper(upper) {
  std::ostringstream s;
  s << "[" << lower << ";" << upper << "]";
  _name = s.str();
  _value = _name;
}

// Index 0 gives "A_" plus the name and index 1 gives "B_", so walking the map follows the indices.
// A change of index or name changes the key, so a stored class must be erased under its old key
// and stored again.
std::string UserClass::key() const {
  // The index letter is compared as an unsigned byte by the map's string order.
  const char letter = static_cast<char>(static_cast<unsigned char>(65 + _index));
  return std::string(1, letter) + "_" + _name;
}

// ---------------------------------------------------------------- UserClassList

bool UserClassList::addClass(UserClass c) {
  if (_type == QX_CLASSES_DISCRETE) {
    // Limits on a discrete class are no reason to refuse it: the message is added and the checks
    // go on.
    if (isSet(c.getLowerLimit()) || isSet(c.getUpperLimit()))
      _error += "Interval limits will be ignored as user classes are discrete";
    if (hasAttributeValue(c.getAttributeValue())) {
      _error = "Class for attribute value " + c.getAttributeValue() + " already exists";
      return false;
    }
  } else if (_type == QX_CLASSES_CONTINUOUS) {
    // Must come before the overlap test, which would otherwise compare real limits with the
    // undefined marker.
    if (!isSet(c.getLowerLimit()) || !isSet(c.getUpperLimit())) {
      _error = "Interval limits must be defined as user class is deduced from continuous variable";
      return false;
    }
    if (overlaps(c)) {
      std::ostringstream s;
      s << "Interval ]" << c.getLowerLimit() << "," << c.getUpperLimit()
        << "] overlaps with another existing user class";
      _error = s.str();
      return false;
    }
  }
  // Index -1 asks for the next free place. An explicit index has to equal the current count, so a
  // list of three classes accepts only 3; a lower one would collide and a higher one would leave a
  // gap.
  const int n = getNbClasses();
  if (c.getIndex() == -1) c.setIndex(n);
  if (c.getIndex() != n) {
    std::ostringstream s;
    s << "Index " << c.getIndex() << " of class " << c.getName() << " must be equal to " << n;
    _error = s.str();
    return false;
  }
  // Here n is also the new class's index, so n equal to QX_MAX_CLASS_INDEX still fits.
  if (n > QX_MAX_CLASS_INDEX) {
    std::ostringstream s;
    s << "Class " << c.getName() << " cannot be added: a list holds at most "
      << QX_MAX_CLASS_INDEX + 1 << " user classes";
    _error = s.str();
    return false;
  }
  // Names must be unique because attributeText() finds a class by name and overlaps() takes an
  // equal name to mean the same class.
  if (hasClassNamed(c.getName())) {
    _error = "Class named " + c.getName() + " already exists";
    return false;
  }
  store(c);
  return true;
}

bool UserClassList::check() {
  int i = 0;
  QX_int lastFacies = QX_FACIES_UDF;
  bool channelized = false;
  bool clay = false;
  for (const auto& entry : _list) {
    const UserClass& c = entry.second;
    // NaN limits or reversed ones would make every interval test meaningless.
    if (_type == QX_CLASSES_CONTINUOUS &&
        (std::isnan(c.getLowerLimit()) || std::isnan(c.getUpperLimit()) ||
         c.getLowerLimit() > c.getUpperLimit())) {
      _error = "Interval " + c.getName() + " has invalid limits (lower limit above upper " +
               "limit, or not a number)";
      return false;
    }
    // The class under test is itself in the list; overlaps() passes over it by its name.
    if (overlaps(c)) {
      _error = "Interval " + c.getName() + " overlaps with another existing user class";
      return false;
    }
    if (c.getName().empty() || c.getAttributeValue().empty()) {
      _error = "Interval #" + std::to_string(c.getIndex()) + " has no name or attribute value";
      return false;
    }
    // i is the position in map order. If it differed from the stored index, classAt(i) would
    // return another class than the one numbered i.
    if (c.getIndex() != i) {
      _error = "Interval " + c.getName() + " has a wrong ordering index";
      return false;
    }
    // Facies codes may repeat but not fall from one class to the next: a defined code 5 followed
    // by a defined 3 is refused, even with an undefined class between them, as undefined ones
    // leave lastFacies unchanged.
    const QX_int f = c.getFacies();
    if (f != QX_FACIES_UDF) {
      if (f < lastFacies) {
        _error = "Your classes must be ordered in decreasing grain size";
        return false;
      }
      lastFacies = f;
    }
    if (ondal::isChannelizedFacies(f)) channelized = true;
    if (ondal::isClayFacies(f)) clay = true;
    ++i;
  }
  // A missing facies group leaves a message but the result stays true, so callers who care must
  // read _error too. When both are missing, the clay message is the one that remains.
  if (_type == QX_CLASSES_DISCRETE || _type == QX_CLASSES_CONTINUOUS) {
    if (!channelized)
      _error = "No channelized facies (CL, SP, PB or MP) is mapped in user classes!";
    if (!clay) _error = "No clay facies (OB or WL) is mapped in user classes!";
  }
  return true;
}

// The undefined type matters: readUserClassesFromWellFile() adopts a file's classes and type as
// they are when it finds it, and merges otherwise.
void UserClassList::clear() {
  _list.clear();
  _type = QX_CLASSES_UNDEFINED;
  _error.clear();
}

// Returns a copy, so changes to it reach the list only through replaceClass(). Outside the range
// the result is a default class.
UserClass UserClassList::classAt(int i) const {
  if (i < 0 || i >= getNbClasses()) return UserClass();
  return std::next(_list.begin(), i)->second;
}

bool UserClassList::removeClass(int i) {
  if (i < 0 || i >= getNbClasses()) {
    _error = "No user class at index " + std::to_string(i);
    return false;
  }
  // The removed class goes first, so that a following class renumbered onto its
  // letter can never be erased in its place.
  auto it = std::next(_list.begin(), i);
  // Removing index 1 from classes 0 to 3 copies 2 and 3, erases everything from 1 on, and stores
  // the copies as 1 and 2. Copies are needed because the new index gives each class a new key.
  std::vector<UserClass> following;
  for (auto j = std::next(it); j != _list.end(); ++j) following.push_back(j->second);
  _list.erase(it, _list.end());
  for (UserClass& c : following) {
    c.setIndex(c.getIndex() - 1);
    store(c);
  }
  // An emptied list becomes standard, not undefined as after clear().
  if (_list.empty()) _type = QX_CLASSES_STANDARD;
  return true;
}

bool UserClassList::swapClasses(int a, int b) {
  const int n = getNbClasses();
  if (a < 0 || a >= n || b < 0 || b >= n) {
    _error = "No user class at index " + std::to_string((a < 0 || a >= n) ? a : b);
    return false;
  }
  // Both classes are copied and erased while key() still yields their old keys; only then do they
  // take their new indices.
  UserClass first = classAt(a);
  UserClass second = classAt(b);
  _list.erase(first.key());
  _list.erase(second.key());
  first.setIndex(b);
  second.setIndex(a);
  store(first);
  store(second);
  return true;
}

bool UserClassList::replaceClass(UserClass c) {
  if (c.getIndex() < 0 || c.getIndex() >= getNbClasses()) {
    _error = "No user class at index " + std::to_string(c.getIndex());
    return false;
  }
  // Searched by index and not by key, since the replacement may have another name and therefore
  // another key.
  for (auto it = _list.begin(); it != _list.end(); ++it) {
    if (it->second.getIndex() == c.getIndex()) {
      _list.erase(it);
      break;
    }
  }
  store(c);
  return true;
}

bool UserClassList::merge(const UserClassList& other) {
  // Lists of different types are refused before their contents are compared.
  if (_type != other._type) {
    _error = QX_NOT_HOMOGENEOUS;
    return false;
  }
  switch (_type) {
    case QX_CLASSES_UNDEFINED:
      _error = "User class list is undefined.";
      return false;
    case QX_CLASSES_STANDARD:
      QX_CHECK(_list.size() == 0);
      if (other._list.empty()) return true;
      _error = QX_NOT_HOMOGENEOUS;
      return false;
    case QX_CLASSES_DISCRETE:
      for (const auto& entry : other._list) {
        const UserClass& c = entry.second;
        if (hasClassNamed(c.getName()) || hasAttributeValue(c.getAttributeValue())) continue;
        // A class whose name or text is already known was skipped above, so the facies and colour
        // held here win. The copy drops its index to be appended at the end. A refusal midway
        // leaves the classes added so far, which is why a caller wanting all or nothing merges
        // into a copy.
        UserClass copy = c;
        copy.setIndex(-1);
        if (!addClass(copy)) return false;
      }
      return true;
    default:
      break;
  }
  // Continuous: one interval per well file, which widens the list's whole range.
  if (other._list.size() > 1) {
    _error = QX_NOT_HOMOGENEOUS;
    return false;
  }
  if (_list.empty() || other._list.empty()) return true;
  // With [10;50] here and [5;60] in the other list, the first step stores [5;50]. maxUpperBound()
  // then refills holder from the list, so the second step starts from the new lower limit and
  // stores [5;60].
  UserClass holder;
  const double lower = other.minLowerBound();
  if (lower < minLowerBound(&holder)) {
    holder.setLowerLimit(lower);
    replaceClass(holder);
  }
  const double upper = other.maxUpperBound();
  if (upper > maxUpperBound(&holder)) {
    holder.setUpperLimit(upper);
    replaceClass(holder);
  }
  return true;
}

bool UserClassList::hasClassNamed(const std::string& name) const {
  for (const auto& entry : _list)
    if (entry.second.getName() == name) return true;
  return false;
}

bool UserClassList::hasAttributeValue(const std::string& text) const {
  return findByText(text) != nullptr;
}

bool UserClassList::overlaps(const UserClass& c) const {
  if (_type != QX_CLASSES_CONTINUOUS) return false;
  // Intervals are open below: ]0,10] and ]10,20] do not meet.
  for (const auto& entry : _list) {
    const UserClass& k = entry.second;
    if (k.getName() == c.getName()) continue;
    // With ]0,10] stored, ]5,15] is caught here by its lower limit, and ]-5,5] by its upper limit
    // in the next test.
    if (k.getLowerLimit() <= c.getLowerLimit() && c.getLowerLimit() < k.getUpperLimit())
      return true;
    if (k.getLowerLimit() < c.getUpperLimit() && c.getUpperLimit() <= k.getUpperLimit())
      return true;
  }
  return false;
}

// Null for an empty list or one that is not continuous; on equal limits the class with the smaller
// index wins.
const UserClass* UserClassList::lowestClass() const {
  if (_type != QX_CLASSES_CONTINUOUS) return nullptr;
  const UserClass* best = nullptr;
  for (const auto& entry : _list)
    if (best == nullptr || entry.second.getLowerLimit() < best->getLowerLimit())
      best = &entry.second;
  return best;
}

const UserClass* UserClassList::highestClass() const {
  if (_type != QX_CLASSES_CONTINUOUS) return nullptr;
  const UserClass* best = nullptr;
  for (const auto& entry : _list)
    if (best == nullptr || entry.second.getUpperLimit() > best->getUpperLimit())
      best = &entry.second;
  return best;
}

double UserClassList::minLowerBound(UserClass* holder) const {
  if (_type != QX_CLASSES_CONTINUOUS) return QX_UNDEF_REAL;
  const UserClass* best = lowestClass();
  if (holder != nullptr) *holder = best ? *best : UserClass();
  return best ? best->getLowerLimit() : QX_UNDEF_REAL;
}

// An empty continuous list yields QX_LOWEST_REAL, so that a comparison for a greater upper limit
// succeeds against it; minLowerBound() yields QX_UNDEF_REAL there. The holder, if given, receives
// a copy, not a link to the stored class.
double UserClassList::maxUpperBound(UserClass* holder) const {
  if (_type != QX_CLASSES_CONTINUOUS) return QX_UNDEF_REAL;
  const UserClass* best = highestClass();
  if (holder != nullptr) *holder = best ? *best : UserClass();
  return best ? best->getUpperLimit() : QX_LOWEST_REAL;
}

std::string UserClassList::attributeText(const std::string& className) const {
  for (const auto& entry : _list) {
    const UserClass& c = entry.second;
    if (c.getName() != className) continue;
    if (_type == QX_CLASSES_CONTINUOUS)
      return ondal::formatDefault(c.getLowerLimit()) + " - " +
             ondal::formatDefault(c.getUpperLimit());
    return c.getAttributeValue();
  }
  return "";
}

FaciesColorMap UserClassList::toColorMap() const {
  FaciesColorMap map(true);
  for (const auto& entry : _list)
    map.addFacies(entry.second.getName(), entry.second.getName(), entry.second.getColor());
  return map;
}

// Takes the words that typeName() returns; other text makes the list undefined.
void UserClassList::setTypeFromName(const std::string& name) {
  if (name == "continuous")
    _type = QX_CLASSES_CONTINUOUS;
  else if (name == "discrete")
    _type = QX_CLASSES_DISCRETE;
  else if (name == "standard")
    _type = QX_CLASSES_STANDARD;
  else
    _type = QX_CLASSES_UNDEFINED;
}

std::string UserClassList::typeName() const {
  switch (_type) {
    case QX_CLASSES_STANDARD:
      return "standard";
    case QX_CLASSES_DISCRETE:
      return "discrete";
    case QX_CLASSES_CONTINUOUS:
      return "continuous";
    default:
      return "undefined";
  }
}

// ---------------------------------------------------------------- lookups

const UserClass* UserClassList::findByText(const std::string& text) const {
  // The pointer leads into the map, so it must not be kept once the class is erased or replaced.
  for (const auto& entry : _list)
    if (entry.second.getAttributeValue() == text) return &entry.second;
  return nullptr;
}

const UserClass* UserClassList::findByValue(double value) const {
  // With ]0,10] and ]10,20], the value 10 belongs to the first class. The value 0 is in neither
  // interval and is given to the first by the test on the lowest limit, while 20.0000005 still
  // falls to the second. A gap between two inner intervals gives null.
  for (const auto& entry : _list) {
    const UserClass& c = entry.second;
    if (c.getLowerLimit() < value && value <= c.getUpperLimit()) return &c;
  }
  // The intervals are open below; the bottom of the whole range still belongs to it,
  // and both ends tolerate a rounding error.
  const UserClass* lowest = lowestClass();
  if (lowest && std::fabs(value - lowest->getLowerLimit()) <= QX_CLASS_END_TOLERANCE) return lowest;
  const UserClass* highest = highestClass();
  if (highest && std::fabs(value - highest->getUpperLimit()) <= QX_CLASS_END_TOLERANCE)
    return highest;
  return nullptr;
}

std::uint8_t UserClassList::faciesOf(const std::string& text) const {
  const UserClass* c = findByText(text);
  return c ? c->getFacies() : QX_FACIES_UDF;
}

// Unmatched text gets the undefined family's name; nameOfValue() falls back on its abbreviation
// instead.
std::string UserClassList::nameOf(const std::string& text) const {
  const UserClass* c = findByText(text);
  return c ? c->getName() : undefinedFamily().getName();
}

std::uint8_t UserClassList::faciesOfValue(double value) const {
  const UserClass* c = findByValue(value);
  return c ? c->getFacies() : QX_FACIES_UDF;
}

std::string UserClassList::nameOfValue(double value) const {
  const UserClass* c = findByValue(value);
  return c ? c->getName() : undefinedFamily().getAbbreviation();
}

// ---------------------------------------------------------------- conversions

bool UserClassList::applyToCore(iTracer* /*tracer*/, Core* core) const {
  QX_CHECK(core != nullptr);
  // Discrete lists leave the raw text in place and continuous ones leave the value, as these are
  // what the lookups read; the classes can thus be changed and applied again. The field that the
  // type does not use is reset.
  for (int i = 0; i < core->getNbSamples(); ++i) {
    CoreSample& s = core->getSample(i);
    switch (_type) {
      case QX_CLASSES_STANDARD:
        s.setName(Facies::getFamilyInfo(s.getFacies()).getAbbreviation());
        s.setValue(QX_UNDEF_REAL);
        s.setRawAttribute("");
        break;
      case QX_CLASSES_DISCRETE:
        s.setFacies(faciesOf(s.getRawAttribute()));
        s.setName(nameOf(s.getRawAttribute()));
        s.setValue(QX_UNDEF_REAL);
        break;
      case QX_CLASSES_CONTINUOUS:
        s.setFacies(faciesOfValue(s.getValue()));
        s.setName(nameOfValue(s.getValue()));
        s.setRawAttribute("");
        break;
      default:
        break;
    }
  }
  return true;
}
