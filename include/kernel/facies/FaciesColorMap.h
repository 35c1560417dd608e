#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/facies/Facies.h"
#include "kernel/foundations/ColorRGB.h"

// The colour codings of the graphic windows.
enum FaciesColorCoding : QX_int {
  QX_CODING_FACIES = 0,
  QX_CODING_GRAIN = 1,
  QX_CODING_FACIES_GRAIN = 2,
  QX_CODING_FACIES_GRAIN_AGE = 3,
  QX_CODING_AGE = 4,
};

// Display colours of the facies families and of the grain-size classes, and the
// colour of a facies under each colour coding.
class FaciesColorMap {
 public:
  struct Entry {
    std::string name;  // abbreviation for a facies entry, class name for a grain entry
    ColorRGB color;
  };

  // Empty lists when empty is true; otherwise the defaults.
  explicit FaciesColorMap(bool empty = false);
  FaciesColorMap(const FaciesColorMap&) = default;
  FaciesColorMap& operator=(const FaciesColorMap&) = default;

  // One entry per registered family by identifier, then the sixteen grain-size classes.
  void setDefaults();

  // Scales the ages of the age codings; 0 means no scaling.
  void setCurrentIteration(std::uint32_t iteration) { _current_iteration = iteration; }
  std::uint32_t getCurrentIteration() const { return _current_iteration; }

  // ---- facies entries
  // The position is the first match, or the number of entries when there is none.
  bool findFacies(const std::string& abbreviation, QX_int& position) const;
  bool addFacies(const std::string& abbreviation, const std::string& fullName,
                 const ColorRGB& color);
  bool removeFacies(QX_int i);
  QX_int getNbFacies() const { return static_cast<QX_int>(_map.size()); }
  // These require an existing entry (internal consistency error otherwise).
  ColorRGB& getFaciesColor(QX_int i);
  const ColorRGB& getFaciesColor(QX_int i) const;
  ColorRGB& getFaciesColor(const std::string& abbreviation);
  const ColorRGB& getFaciesColor(const std::string& abbreviation) const;
  const std::string& getFaciesName(QX_int i) const;
  const std::string& getFaciesFullName(QX_int i) const;
  std::vector<std::string> getFaciesNames() const;
  // White when the family has no entry.
  ColorRGB getFamilyColor(QX_int family) const;
  ColorRGB getColorOfFacies(const Facies& f) const { return getFamilyColor(f.getFamily()); }

  // ---- grain-size class entries
  // Refused when the name is the abbreviation of a facies entry.
  bool addGrainClass(const std::string& name, const ColorRGB& color);
  bool removeGrainClass(QX_int i);
  QX_int getNbGrainClasses() const { return static_cast<QX_int>(_grmap.size()); }
  const std::string& getGrainClassName(QX_int i) const;
  std::vector<std::string> getGrainClassNames() const;
  // By class; requires an existing entry (internal consistency error otherwise).
  ColorRGB& getGrainColor(QX_int gr);
  const ColorRGB& getGrainColor(QX_int gr) const;
  // The first entry of that name; white when none bears it.
  ColorRGB getGrainColor(const std::string& name) const;

  // ---- codings
  // The coding's colour of facies f deposited at iteration age; unknown codings are 0.
  ColorRGB getColor(const Facies& f, std::uint32_t age, QX_int coding) const;
  ColorRGB getFaciesGrainColor(const Facies& f) const;
  ColorRGB getFaciesGrainAgeColor(const Facies& f, std::uint32_t age) const;

  // ---- the colour-map file (facies entries only)
  // Replaces the file through a temporary one; false with the reason when it failed,
  // the old file then being left as it was.
  bool writeColorMapFile(const std::string& path, std::string& error) const;
  // Loads the colours by position. False with the alert text when the file is refused;
  // the map is then unchanged.
  bool readColorMapFile(const std::string& path, std::string& alert);

 private:
  std::uint32_t _current_iteration = 0;
  std::vector<std::string> _full_names;  // parallel to _map
  std::vector<Entry> _map;
  std::vector<Entry> _grmap;
};
