#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "kernel/foundations/ColorRGB.h"
#include "kernel/foundations/Constants.h"

// Bound (exclusive) of the grain-size classes the explicit Facies constructor accepts.
constexpr QX_int QY_NB_CLASS_GR = 15;
// The coarsest grain-size class a facies byte's high nibble holds.
constexpr QX_int FACIES_MAX_GRAIN = 15;

// Families fit the low nibble of a facies byte.
constexpr QX_int QX_MAX_FACIES_FAMILIES = 16;

// Family identifiers: they are stored in the block's binary files and in well files.
constexpr std::uint8_t QX_FACIES_UDF = 0;
constexpr std::uint8_t QX_FACIES_CL = 1;
constexpr std::uint8_t QX_FACIES_PB = 2;
constexpr std::uint8_t QX_FACIES_SP = 3;
constexpr std::uint8_t QX_FACIES_CSI = 4;
constexpr std::uint8_t QX_FACIES_CCH = 5;
constexpr std::uint8_t QX_FACIES_CSII = 6;
constexpr std::uint8_t QX_FACIES_LV = 7;
constexpr std::uint8_t QX_FACIES_OB = 8;
constexpr std::uint8_t QX_FACIES_MP = 9;
constexpr std::uint8_t QX_FACIES_HP = 10;
constexpr std::uint8_t QX_FACIES_WL = 11;
constexpr std::uint8_t QX_FACIES_DR = 12;
constexpr std::uint8_t QX_FACIES_PL = 13;

// A facies family: how displays and exports name and colour one kind of deposit.
class FaciesFamily {
 public:
  // The undefined family's record; not registered.
  FaciesFamily();
  // Builds the record and registers it in the registry (the answer is not checked).
  FaciesFamily(const std::string& abbreviation, const std::string& name, const ColorRGB& color,
               std::uint8_t id, std::uint8_t grainClass);
  FaciesFamily(const FaciesFamily&) = default;
  FaciesFamily& operator=(const FaciesFamily&) = default;

  const std::string& getAbbreviation() const { return _abbreviation; }
  const std::string& getName() const { return _name; }
  ColorRGB getColor() const { return ColorRGB(_red, _green, _blue); }
  std::uint8_t getId() const { return _id; }
  std::uint8_t getGrainClass() const { return _grain_class; }

  std::string _abbreviation;
  std::string _name;
  double _red = 0.0;
  double _green = 0.0;
  double _blue = 0.0;
  std::uint8_t _id = 0;
  std::uint8_t _grain_class = 0;

 private:
  friend class FaciesRegistry;
  struct NoRegistration {};
  FaciesFamily(const std::string& abbreviation, const std::string& name, const ColorRGB& color,
               std::uint8_t id, std::uint8_t grainClass, NoRegistration);
};

// The thirteen families besides the undefined one. Code that runs during static
// initialisation should ask the registry rather than read these.
extern const FaciesFamily QX_FAMILY_CL;
extern const FaciesFamily QX_FAMILY_PB;
extern const FaciesFamily QX_FAMILY_SP;
extern const FaciesFamily QX_FAMILY_CSI;
extern const FaciesFamily QX_FAMILY_CCH;
extern const FaciesFamily QX_FAMILY_CSII;
extern const FaciesFamily QX_FAMILY_LV;
extern const FaciesFamily QX_FAMILY_OB;
extern const FaciesFamily QX_FAMILY_MP;
extern const FaciesFamily QX_FAMILY_HP;
extern const FaciesFamily QX_FAMILY_WL;
extern const FaciesFamily QX_FAMILY_DR;
extern const FaciesFamily QX_FAMILY_PL;

// The single process-wide registry of facies families.
class FaciesRegistry {
 public:
  static FaciesRegistry& instance();

  // False (and no change) when 16 families are registered, when the abbreviation
  // or the identifier is taken, or when the identifier does not fit a nibble.
  bool add(const FaciesFamily& family);
  QX_int number_of_facies() const { return static_cast<QX_int>(_by_abbreviation.size()); }
  // The family of the byte's low nibble; the undefined family when none is registered.
  const FaciesFamily& getFamilyInfo(std::uint8_t code) const;
  // Exact, case-sensitive; the identifier is untouched when the answer is false.
  bool findFamily(const std::string& abbreviation, std::uint8_t& id) const;
  // " 2 -  PB - Point Bar / LAPs" lines in abbreviation order, no final line end.
  std::string listFamilies() const;

  FaciesRegistry(const FaciesRegistry&) = delete;
  FaciesRegistry& operator=(const FaciesRegistry&) = delete;

 private:
  FaciesRegistry();
  std::map<std::string, FaciesFamily> _by_abbreviation;
  std::map<std::uint8_t, FaciesFamily> _by_id;
};

// One byte: family index in the low nibble, grain-size class in the high nibble.
class Facies {
 public:
  Facies() = default;
  // The family's default grain-size class; the family must be registered.
  explicit Facies(QX_int family);
  // Requires a registered family and a class below QY_NB_CLASS_GR.
  Facies(QX_int family, QX_int gr);
  Facies(const Facies&) = default;
  Facies& operator=(const Facies&) = default;

  QX_int getFamily() const { return _code & 0x0F; }
  static QX_int getFamily(std::uint8_t code) { return code & 0x0F; }
  QX_int getGrainClass() const { return _code >> 4; }
  double getGrainSize() const { return classToGrainSize(getGrainClass()); }
  // Replaces the class by the size's class; the family is kept.
  void setGrainSize(double size);

  // floor(15 * min(1, max(0.0625, size))): 0 to 15.
  static QX_int grainSizeToClass(double size);
  // (class + 1) / 16, the class first limited to 0..15.
  static double classToGrainSize(QX_int gr);

  std::uint8_t getCode() const { return _code; }
  void setCode(std::uint8_t code) { _code = code; }

  const FaciesFamily& getFamilyInfo() const;
  static const FaciesFamily& getFamilyInfo(QX_int family);

  // Same family; the grain-size class plays no part.
  bool operator==(const Facies& o) const { return getFamily() == o.getFamily(); }
  bool operator!=(const Facies& o) const { return !(*this == o); }

 private:
  std::uint8_t _code = 0;
};

// The abbreviation of the family followed by one blank.
std::ostream& operator<<(std::ostream& os, const Facies& f);

// The sixteen grain-size class names, index = class (" 0 - Undefined" to "15 - Cobble (-6,-8)").
namespace ondal {
const std::vector<std::string>& grainClassNames();
}  // namespace ondal
