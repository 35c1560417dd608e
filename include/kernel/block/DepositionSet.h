#pragma once

#include <cstddef>
#include <cstdint>
#include <ios>
#include <iosfwd>
#include <memory>
#include <vector>

#include "kernel/block/MassBalance.h"
#include "kernel/facies/Facies.h"
#include "kernel/facies/VCollection.h"

class Core;
class Well;

// One column of the simulated block: its stack of units, bottom first, with what the
// simulation keeps per cell. Every deposit and erosion of the block goes through it, so
// that the top, the age, the mass balance and the attached well stay consistent.
// Elevations are relative unless a name says absolute.
class DepositionSet : public DepositionUnitCollection {
 public:
  DepositionSet();
  DepositionSet(const DepositionSet&) = default;
  DepositionSet& operator=(const DepositionSet&) = default;
  ~DepositionSet() = default;

  // ---- deposits and erosions
  // The column stores whole 0.01 m steps and keeps the rest of a family's deposits as its
  // residual; the balance and the well are told only of the steps stored.
  void deposit(double thickness, Facies facies, std::uint32_t age, MassBalance& mb);
  // Every part of the deposit takes the grain size given.
  void deposit(double thickness, Facies facies, double grainSize, std::uint32_t age,
               MassBalance& mb);
  void depositUpTo(double elevation, Facies facies, std::uint32_t age, MassBalance& mb);
  void depositUpTo(double elevation, Facies facies, double grainSize, std::uint32_t age,
                   MassBalance& mb);
  void erode(double thickness, MassBalance& mb);
  void erodeDownTo(double elevation, MassBalance& mb);
  // Sediment removed from below (an imported surface); nothing is booked.
  void trimBottom(double thickness);
  // Units of no thickness carrying t iterations, t a multiple of 255.
  void addHiatus(std::uint32_t t, Facies facies);
  // Refills the column's height with one facies; the well and the balance are not told.
  void replaceFacies(Facies facies);
  // Bottom and top move by iterations times the rate (m per iteration).
  void applyTectonics(std::uint32_t iterations, double rate);

  // ---- water and well
  double setWaterDepth(double wd);
  double getWaterDepth() const { return _waterDepth; }
  void attachWell(Well* well);
  void detachWell() { attachWell(nullptr); }
  Well* getWell() const { return _extras ? _extras->well : nullptr; }

  // The column's change first, then the same call on the attached well.
  void setUpperLimit(double value);
  void setUpperLimitFromAbsolute(double value);
  void setReferenceElevation(double offset);
  void setFlattening(double offset);

  // ---- queries
  double getTop(bool withWater = false) const { return withWater ? _zt + _waterDepth : _zt; }
  double getAbsoluteTop(bool withWater = false) const {
    return VCollection::getAbsoluteTop() + (withWater ? _waterDepth : 0.0);
  }
  // Age of the lowest unit's base: _age minus every age delta.
  std::int64_t getBaseAge() const;
  void getUnitAt(double absoluteZ, Facies& facies, std::uint32_t& age) const;
  // The facies is written only at or above the last deposit's age (the last facies) and
  // where the age has no elevation (undefined, with 1e30); the caller's stays otherwise.
  void getElevationAtAge(std::uint32_t age, double& absoluteZ, Facies& facies) const;
  double getFaciesThickness(Facies family, double z1, double z2) const;
  // getFaciesThickness(f, z1, z2) added to sums[f] for every family f whose bit
  // (1 << f) is set, from one walk of the units.
  void addFaciesThicknesses(std::uint32_t families, double z1, double z2, double* sums) const;
  // 1e30 when [a, b] holds no sediment.
  double getMeanGrainSize(double a, double b) const;
  // n samples from z0 (absolute) by dz, appended: family byte, age and grain size of the
  // unit there; 255, 0 and -1 outside the sediment.
  void resampleRegular(double z0, std::size_t n, double dz, std::vector<std::uint8_t>& facies,
                       std::vector<int>* ages, std::vector<double>* grainSizes, bool append) const;
  // The samples of resampleRegular at n ascending elevations z[0], z[1], ... of those it
  // steps through, levels `stride` apart in the outputs: the facies code of the unit there
  // and its age, the age -1 outside the sediment. A sample depends on its elevation alone,
  // so any run of those elevations gives what resampleRegular gives there.
  void sampleRegular(const double* z, std::size_t n, std::uint8_t* codes, std::int32_t* ages,
                     std::ptrdiff_t stride) const;
  // The core is placed at location, the column's in the world (the block's grid gives it).
  bool toCore(Core& core, const Point2D& location) const;

  // ---- plain state
  Facies getLastFacies() const { return _lastFacies; }
  void setLastFacies(Facies f) { _lastFacies = f; }
  std::uint32_t getAge() const { return _age; }
  void setAge(std::uint32_t age) { _age = age; }
  bool isHandled() const { return _handled; }
  void setHandled(bool handled) { _handled = handled; }
  double getAlteredTopography() const { return _alteredTopography; }
  void setAlteredTopography(double z) { _alteredTopography = z; }
  double getResidual() const { return _residual; }
  void setResidual(double r) { _residual = r; }

  // Erodibility by depth level, bottom level first; step 1e30 is one level for any depth.
  // The profile is never empty. Setting it finds the level of the column's top; call
  // updateErodibilityIndex again whenever the top moves.
  void setErodibilityProfile(const std::vector<double>& values, double step, double origin);
  std::vector<double> getErodibilityProfile() const {
    return levels() ? *levels() : std::vector<double>(1, _currentErodibility);
  }
  // The profile's levels without a copy of it.
  std::size_t getErodibilityLevels() const { return levels() ? levels()->size() : 1; }
  double getErodibilityLevel(std::size_t k) const {
    return levels() ? (*levels())[k] : _currentErodibility;
  }
  double getErodibilityStep() const { return _extras ? _extras->erodibilityStep : QX_UNDEF_REAL; }
  double getErodibilityOrigin() const { return _erodibilityOrigin; }
  QX_int getErodibilityIndex() const { return levels() ? _extras->erodibilityIndex : 0; }
  // The value of the top's level, kept beside the column's top: migration reads it for every
  // bank, and the profile lives elsewhere on the heap.
  double getErodibility() const { return _currentErodibility; }
  // Asks the cache ahead of time for the top and the erodibility, which a bank read uses.
  void prefetchBank() const {
    __builtin_prefetch(&_zt);
    __builtin_prefetch(&_currentErodibility);
  }
  void updateErodibilityIndex();
  // Asks the cache ahead of time for the whole column, which a deposit reads and writes
  // from end to end.
  void prefetchDeposit() const {
    const char* bytes = reinterpret_cast<const char*>(this);
    for (std::size_t b = 0; b < sizeof(DepositionSet); b += 64) __builtin_prefetch(bytes + b, 1);
    __builtin_prefetch(bytes + sizeof(DepositionSet) - 1, 1);
  }

  // Asks the cache ahead of time for the column, which a read of its top needs.
  void prefetchTop() const {
    const char* bytes = reinterpret_cast<const char*>(this);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + sizeof(DepositionSet) - 1);
  }

  // ---- column record of the block file, little-endian field by field
  void writeBinary(std::ostream& os) const;
  // A short or malformed record (a profile of no level, counts beyond the stream, a NaN
  // or infinite real other than the profile's step and origin) answers false and leaves
  // the column as it was.
  bool readBinary(std::istream& is);
  // The same with the bytes the stream holds from here, counted down (see
  // DepositionUnitCollection::readBinary): the block asks the stream once for all columns.
  bool readBinary(std::istream& is, std::streamoff& left);
  // Bytes of the record for m profile values and u units.
  static constexpr std::size_t recordSize(std::size_t m, std::size_t u) {
    return 50 + 8 * m + DepositionUnitCollection::recordSize(u);
  }

 private:
  void depositParts(double thickness, Facies facies, const double* grainSize, std::uint32_t age,
                    MassBalance& mb);
  // Units of f for q steps, 255 at most each; the first carries the age delta.
  void appendSteps(Facies f, std::uint32_t q, std::uint8_t ageDelta, bool raiseTop);
  // The point bars' walk of getFaciesThickness over the column's whole height, carried on
  // over the units a deposit added as far as the top does not clip it; the block's volumes
  // then read no unit below _scanUnits. Started again by whatever changes a unit below it,
  // the bottom or the offsets.
  // added: the units the deposit appended; the walk goes over them and kCatchUp more.
  void extendScan(std::size_t added);
  static constexpr std::size_t kCatchUp = 2;
  void resetScan() { _scanUnits = 0; }
  // Room for one more unit, eight at first.
  void reserveUnit();
  static constexpr std::size_t kFirstUnits = 8;
  // The level of the top and its value, looked up in the profile.
  void lookUpErodibility();

  // What few columns have: an attached well, or an erodibility profile of more than one
  // level or with a step. The block holds millions of columns and most have none of it, so
  // it lies on the heap, only where a column has some.
  struct Extras {
    Well* well = nullptr;             // not owned
    std::vector<double> erodibility;  // the levels, bottom first; empty for one level
    double erodibilityStep = QX_UNDEF_REAL;
    QX_int erodibilityIndex = 0;  // the level of the column's top
    bool holdsNothing() const;
  };
  // A copy of the column copies its extras.
  class ExtrasPointer {
   public:
    ExtrasPointer() = default;
    ExtrasPointer(const ExtrasPointer& o) : _p(o._p ? std::make_unique<Extras>(*o._p) : nullptr) {}
    ExtrasPointer& operator=(const ExtrasPointer& o) {
      if (this != &o) _p = o._p ? std::make_unique<Extras>(*o._p) : nullptr;
      return *this;
    }
    explicit operator bool() const { return _p != nullptr; }
    Extras* operator->() const { return _p.get(); }
    // The extras, made when the column has none yet.
    Extras& make() {
      if (!_p) _p = std::make_unique<Extras>();
      return *_p;
    }
    // Frees them when they hold nothing.
    void trim() {
      if (_p && _p->holdsNothing()) _p.reset();
    }

   private:
    std::unique_ptr<Extras> _p;
  };
  const std::vector<double>* levels() const {
    return _extras && !_extras->erodibility.empty() ? &_extras->erodibility : nullptr;
  }

  // The value of the profile's level at the top; a profile of one level is held here alone: most
  // columns have one, and a heap block each would cost more than the value.
  double _currentErodibility = QX_UNDEF_REAL;
  // Beside the offsets, bottom and top, which the block's volumes read with them.
  double _scanTop = 0.0;       // the walk's elevation past _scanUnits units
  double _scanPointBar = 0.0;  // the point bars it summed
  // The small fields together, in one word.
  Facies _lastFacies;
  bool _handled = false;
  // Units walked: _scanTop and _scanPointBar hold for them. The walk stops at kMaxScanUnits
  // (a column of so many units is rare); the query walks the rest.
  std::uint16_t _scanUnits = 0;
  static constexpr std::size_t kMaxScanUnits = UINT16_MAX;
  std::uint32_t _age = 0;
  double _waterDepth = 0.0;
  // Every column has one (a map's base, relative), read only with a step.
  double _erodibilityOrigin = 0.0;
  ExtrasPointer _extras;
  double _alteredTopography = 0.0;
  double _residual = 0.0;
};
