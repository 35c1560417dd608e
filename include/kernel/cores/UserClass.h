#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "kernel/facies/Facies.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/foundations/ColorRGB.h"
#include "kernel/foundations/Constants.h"

class Core;
class iTracer;

// Kinds of user class lists: how the wells describe their samples.
constexpr int QX_CLASSES_UNDEFINED = 0;
constexpr int QX_CLASSES_STANDARD = 1;
constexpr int QX_CLASSES_DISCRETE = 2;
constexpr int QX_CLASSES_CONTINUOUS = 3;

// Largest ordering index a class may take: the key holds the index in one character
// (code 65 + index), and past 190 that character no longer sorts after the one before.
constexpr int QX_MAX_CLASS_INDEX = 190;

// A user class: a discrete attribute value, or an interval ]lower, upper] of a continuous
// attribute, and the facies family it stands for.
class UserClass {
 public:
  UserClass() = default;
  // Discrete: the value text is the name too.
  UserClass(std::uint8_t facies, const std::string& valueText);
  // Continuous: named and valued "[lower;upper]".
  UserClass(std::uint8_t facies, double lower, double upper);
  UserClass(const UserClass&) = default;
  UserClass& operator=(const UserClass&) = default;

  // Index letter (65 + ordering index), "_", name: "A_sand" for sand at index 0.
  std::string key() const;

  const std::string& getName() const { return _name; }
  void setName(const std::string& name) { _name = name; }
  const ColorRGB& getColor() const { return _color; }
  void setColor(const ColorRGB& color) { _color = color; }
  std::uint8_t getFacies() const { return _facies; }
  void setFacies(std::uint8_t facies) { _facies = facies; }
  bool isMaster() const { return _master; }
  void setMaster(bool master) { _master = master; }
  int getIndex() const { return _index; }
  void setIndex(int index) { _index = index; }
  const std::string& getAttributeValue() const { return _value; }
  void setAttributeValue(const std::string& value) { _value = value; }
  double getLowerLimit() const { return _lower; }
  void setLowerLimit(double lower) { _lower = lower; }
  double getUpperLimit() const { return _upper; }
  void setUpperLimit(double upper) { _upper = upper; }
  bool isFixedValue() const { return _fixed; }
  void setFixedValue(bool fixed) { _fixed = fixed; }

 private:
  std::string _name;
  ColorRGB _color;
  std::uint8_t _facies = 0;
  bool _master = false;
  int _index = -1;                // -1 while the class is not placed in a list
  std::string _value;             // attribute value, or the text of the interval
  double _lower = QX_UNDEF_REAL;  // 1e30: unset
  double _upper = QX_UNDEF_REAL;
  bool _fixed = false;  // made from a value found in a well file
};

// The user classes of one simulation, ordered by their ordering index (the map key
// starts with it), which must follow decreasing grain size. Refusals and warnings
// answer through the last-error text.
class UserClassList {
 public:
  UserClassList() = default;
  UserClassList(const UserClassList&) = default;
  UserClassList& operator=(const UserClassList&) = default;

  bool addClass(UserClass c);
  // The whole list; true with a warning text when no channelized or no clay facies
  // is mapped by a discrete or continuous list.
  bool check();
  void clear();

  int getNbClasses() const { return static_cast<int>(_list.size()); }
  // A copy of the class at that position; the default class when out of range.
  UserClass classAt(int i) const;
  bool removeClass(int i);
  bool swapClasses(int a, int b);
  bool replaceClass(UserClass c);
  std::size_t removeKey(const std::string& key) { return _list.erase(key); }
  // Adds the classes of another well file's list.
  bool merge(const UserClassList& other);

  bool hasClassNamed(const std::string& name) const;
  bool hasAttributeValue(const std::string& text) const;
  // Continuous lists: the interval of c meets that of a class of another name.
  bool overlaps(const UserClass& c) const;
  // Continuous lists: the lowest lower limit and its class (first in order on ties);
  // 1e30 for other kinds, holder untouched.
  double minLowerBound(UserClass* holder = nullptr) const;
  // Continuous lists: the highest upper limit (-1e30 when empty) and its class.
  double maxUpperBound(UserClass* holder = nullptr) const;
  std::string attributeText(const std::string& className) const;
  FaciesColorMap toColorMap() const;

  int getType() const { return _type; }
  void setType(int type) { _type = type; }
  void setTypeFromName(const std::string& name);
  std::string typeName() const;
  const std::string& getLastError() const { return _error; }
  // For readers that build a list from a file and refuse it.
  void setLastError(const std::string& text) { _error = text; }

  // ---- facies of core samples
  // Exact text match, first class in order; 0 / "Undefined" when none matches.
  std::uint8_t faciesOf(const std::string& text) const;
  std::string nameOf(const std::string& text) const;
  // The class whose interval ]lower, upper] holds the value, the ends of the whole
  // range included within 1e-6; 0 / "UDF" when none does.
  std::uint8_t faciesOfValue(double value) const;
  std::string nameOfValue(double value) const;
  // Gives every sample its facies and name by the kind of the list; always true.
  bool applyToCore(iTracer* tracer, Core* core) const;

 private:
  const UserClass* findByText(const std::string& text) const;
  const UserClass* findByValue(double value) const;
  // Continuous lists: the class of the lowest lower limit / highest upper limit, first in
  // order on ties; nullptr for other kinds or an empty list.
  const UserClass* lowestClass() const;
  const UserClass* highestClass() const;
  void store(const UserClass& c) { _list[c.key()] = c; }

  std::map<std::string, UserClass> _list;
  int _type = QX_CLASSES_UNDEFINED;
  std::string _error;
};
