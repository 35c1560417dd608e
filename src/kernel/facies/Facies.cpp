/*
 * Keeps the table of facies families and packs a family and a grain class into the single byte of
 * a Facies. The registry is one shared object, built on first use with the undefined family and
 * the built-in ones, and later families join it through the public FaciesFamily constructor. A
 * Facies stores no pointer to its family: it looks the record up by the family part of its code.
 * Grain sizes are real numbers outside and classes from 0 to 15 inside, with a conversion each
 * way.
 */
#include "kernel/facies/Facies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "kernel/foundations/Check.h"

// ---------------------------------------------------------------- FaciesFamily

FaciesFamily::FaciesFamily()
    : FaciesFamily("UDF", "Undefined", ColorRGB(0.6, 0.6, 0.9), QX_FACIES_UDF, 0,
                   NoRegistration{}) {}

// Building a family this way also registers a copy of it. The result of add is not passed on, so a
// family refused as a duplicate still exists as an object but cannot be found in the registry.
FaciesFamily::FaciesFamily(const std::string& abbreviation, const std::string& name,
                           const ColorRGB& color, std::uint8_t id, std::uint8_t grainClass)
    : FaciesFamily(abbreviation, name, color, id, grainClass, NoRegistration{}) {
  FaciesRegistry::instance().add(*this);
}

// Fills the fields without touching the registry. The registry's own constructor needs this form:
// a registering one would call instance() while its static object is still being built.
FaciesFamily::FaciesFamily(const std::string& abbreviation, const std::string& name,
                           const ColorRGB& color, std::uint8_t id, std::uint8_t grainClass,
                           NoRegistration)
    : _abbreviation(abbreviation),
      _name(name),
      _red(color.red()),
      _green(color.green()),
      _blue(color.blue()),
      _id(id),
      _grain_class(grainClass) {}

// ---------------------------------------------------------------- FaciesRegistry

FaciesRegistry::FaciesRegistry() {
  using NR = FaciesFamily::NoRegistration;
  add(FaciesFamily());
  // The built-in families are registered here rather than by the constants' own
  // constructors, so that whatever static initialisation reaches the registry first
  // sees all fourteen. The identifiers are part of the file formats.
  const FaciesFamily builtins[] = {
      {"CL", "Channel Lag", ColorRGB(1.0, 0.5, 0.0), QX_FACIES_CL, 13, NR{}},
      {"PB", "Point Bar / LAPs", ColorRGB(1.0, 1.0, 0.0), QX_FACIES_PB, 10, NR{}},
      {"SP", "Sand Plug", ColorRGB(0.75, 0.75, 0.55), QX_FACIES_SP, 9, NR{}},
      {"CSI", "Crevasse Splay I", ColorRGB(0.8, 0.5, 0.2), QX_FACIES_CSI, 9, NR{}},
      {"CCh", "Splay II Channels", ColorRGB(0.8, 1.0, 0.2), QX_FACIES_CCH, 8, NR{}},
      {"CSII", "Crevasse Splay II", ColorRGB(0.8, 0.8, 0.2), QX_FACIES_CSII, 7, NR{}},
      {"LV", "Levee", ColorRGB(0.4, 0.8, 0.2), QX_FACIES_LV, 6, NR{}},
      {"OB", "Overbank", ColorRGB(0.0, 1.0, 0.0), QX_FACIES_OB, 3, NR{}},
      {"MP", "Mud Plug", ColorRGB(0.0, 0.8, 0.5), QX_FACIES_MP, 2, NR{}},
      {"HP", "Hemipelagic Plug", ColorRGB(0.5, 0.5, 0.5), QX_FACIES_HP, 2, NR{}},
      {"WL", "Wetland", ColorRGB(0.85, 0.45, 0.85), QX_FACIES_WL, 1, NR{}},
      {"DR", "Draping", ColorRGB(0.6, 0.8, 0.9), QX_FACIES_DR, 1, NR{}},
      {"PL", "Pelagic", ColorRGB(1.0, 0.8, 1.0), QX_FACIES_PL, 1, NR{}},
  };
  for (const FaciesFamily& f : builtins) add(f);
}

FaciesRegistry& FaciesRegistry::instance() {
  static FaciesRegistry registry;
  return registry;
}

// Both maps receive the same record or neither does. The family is refused when the table is full,
// when its identifier is out of range, or when its abbreviation or its identifier is already
// taken; the first registration wins.
bool FaciesRegistry::add(const FaciesFamily& family) {
  if (number_of_facies() >= QX_MAX_FACIES_FAMILIES) return false;
  // An identifier beyond the low nibble could never be named by a facies byte.
  if (family._id >= QX_MAX_FACIES_FAMILIES) return false;
  if (_by_abbreviation.count(family._abbreviation) != 0 || _by_id.count(family._id) != 0)
    return false;
  _by_abbreviation.emplace(family._abbreviation, family);
  _by_id.emplace(family._id, family);
  return true;
}

const FaciesFamily& FaciesRegistry::getFamilyInfo(std::uint8_t code) const {
  // Records are handed out by reference (map entries never move): the deposit loops ask
  // for them and must not copy the names.
  static const FaciesFamily undefinedFamily;
  // The grain class in the code plays no part in the lookup, so codes that differ only in grain
  // give the same record.
  const auto it = _by_id.find(static_cast<std::uint8_t>(Facies::getFamily(code)));
  return it != _by_id.end() ? it->second : undefinedFamily;
}

// On an unknown abbreviation the result is false and id keeps its former value.
bool FaciesRegistry::findFamily(const std::string& abbreviation, std::uint8_t& id) const {
  const auto it = _by_abbreviation.find(abbreviation);
  if (it == _by_abbreviation.end()) return false;
  id = it->second._id;
  return true;
}

std::string FaciesRegistry::listFamilies() const {
  std::string text;
  for (const auto& entry : _by_abbreviation) {
    const FaciesFamily& f = entry.second;
    // snprintf cuts the text to fit and still ends it: 23 characters of abbreviation fit with the
    // number and dashes, and longer ones lose their tail. The full name is appended separately and
    // has no such limit.
    char head[32];
    std::snprintf(head, sizeof head, "%2d - %3s - ", static_cast<int>(f._id),
                  f._abbreviation.c_str());
    if (!text.empty()) text += '\n';
    text += head;
    text += f._name;
  }
  return text;
}

// The constants are the registry's own records.
const FaciesFamily QX_FAMILY_CL = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_CL);
// These are copies made during static initialisation, and the call to instance() builds the
// registry first if needed. Static initialisers in other source files may run before these
// constants exist, so they should ask the registry instead.
const FaciesFamily QX_FAMILY_PB = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_PB);
const FaciesFamily QX_FAMILY_SP = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_SP);
const FaciesFamily QX_FAMILY_CSI = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_CSI);
const FaciesFamily QX_FAMILY_CCH = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_CCH);
const FaciesFamily QX_FAMILY_CSII = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_CSII);
const FaciesFamily QX_FAMILY_LV = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_LV);
const FaciesFamily QX_FAMILY_OB = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_OB);
const FaciesFamily QX_FAMILY_MP = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_MP);
const FaciesFamily QX_FAMILY_HP = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_HP);
const FaciesFamily QX_FAMILY_WL = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_WL);
const FaciesFamily QX_FAMILY_DR = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_DR);
const FaciesFamily QX_FAMILY_PL = FaciesRegistry::instance().getFamilyInfo(QX_FACIES_PL);

// ---------------------------------------------------------------- Facies

namespace {

QX_int number_of_facies() {
  return FaciesRegistry::instance().number_of_facies();
}

// The grain class takes the high four bits and the family the low four: family 3 with class 9
// gives 0x93. Larger values would wrap silently through the masks, which is why the constructors
// check or cap them first.
std::uint8_t pack(QX_int family, QX_int gr) {
  return static_cast<std::uint8_t>(((gr & 0x0F) << 4) | (family & 0x0F));
}

}  // namespace

// The checks' texts name the bound only; a negative index fails them too.
Facies::Facies(QX_int family) {
  QX_CHECK_MSG(family >= 0 && family < number_of_facies(), "family < number_of_facies()");
  // Uses the family's own grain class. The cap at 15 matters because pack keeps four bits: a class
  // of 16 would otherwise become 0.
  const QX_int gr = std::min<QX_int>(getFamilyInfo(family)._grain_class, 15);
  _code = pack(family, gr);
}

Facies::Facies(QX_int family, QX_int gr) {
  QX_CHECK_MSG(family >= 0 && family < number_of_facies(), "family < number_of_facies()");
  QX_CHECK_MSG(gr >= 0 && gr < QY_NB_CLASS_GR, "gr < QY_NB_CLASS_GR");
  _code = pack(family, gr);
}

// Only the grain half of the code changes; the family is packed again as it was.
void Facies::setGrainSize(double size) {
  _code = pack(getFamily(), grainSizeToClass(size));
}

QX_int Facies::grainSizeToClass(double size) {
  // Written so that NaN falls to the lower bound.
  double s = 0.0625 < size ? size : 0.0625;
  if (s > 1.0) s = 1.0;
  // After the clamping, 0.0625 gives floor(0.9375) = 0, 0.5 gives 7 and 1.0 gives 15, so the class
  // always fits four bits.
  return static_cast<QX_int>(std::floor(15.0 * s));
}

double Facies::classToGrainSize(QX_int gr) {
  const QX_int c = std::clamp<QX_int>(gr, 0, 15);
  // Class 0 gives 0.0625 and class 15 gives 1.0. Passing the result back to grainSizeToClass
  // returns the same class: 7 gives 0.5, and 15 * 0.5 = 7.5 falls to 7.
  return (c + 1) / 16.0;
}

const FaciesFamily& Facies::getFamilyInfo() const {
  return FaciesRegistry::instance().getFamilyInfo(_code);
}

const FaciesFamily& Facies::getFamilyInfo(QX_int family) {
  // Beyond the nibble no family can be named: the registry answers the undefined one.
  const auto code = static_cast<std::uint8_t>(family < 0 || family > 15 ? 0 : family);
  return FaciesRegistry::instance().getFamilyInfo(code);
}

std::ostream& operator<<(std::ostream& os, const Facies& f) {
  // The trailing blank separates facies written one after another.
  return os << f.getFamilyInfo()._abbreviation << ' ';
}

// ---------------------------------------------------------------- class names

const std::vector<std::string>& ondal::grainClassNames() {
  // The position in the list is the class number, so the order must not change. A function-local
  // static can be used from other static initialisers.
  static const std::vector<std::string> names = {
      " 0 - Undefined",
      " 1 - Clay (11-14)",
      " 2 - Clay (9-10)",
      " 3 - Clay (8)",
      " 4 - Silt (7)",
      " 5 - Silt (6)",
      " 6 - Silt (5)",
      " 7 - Silt (4)",
      " 8 - Very Fine Sand (3)",
      " 9 - Fine Sand (2)",
      "10 - Medium Sand (1)",
      "11 - Coarse Sand (0)",
      "12 - Very Coarse Sand (-1)",
      "13 - Gravel (-2)",
      "14 - Pebble (-3,-5)",
      "15 - Cobble (-6,-8)",
  };
  return names;
}
