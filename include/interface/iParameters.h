/*
 * Abstract access to one simulation's settings: apart from the static helper at the end, it holds
 * no data and no behaviour, so storage and checks belong to the implementing class. A caller
 * writes values through the setters or loads them from a path, can have the ranges checked, and
 * reads them back through const getters. Next to the current value of a keyword stand its default
 * and, for numbers, its bounds. Choosing the kind of system is a separate operation, and the kind
 * can then be queried.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The parameter table of a simulation: every setting is a keyword entry of kind string,
// bool, int or real, plus a few advanced settings that are not keywords. The order of the
// operations is part of the interface.
//
// Keywords are taken as views so that a literal keyword in a hot loop costs no allocation.
class iParameters {
 public:
  // Virtual, so that an implementation can be destroyed through a pointer to this interface.
  virtual ~iParameters() = default;

  // The keyword view owns no characters and need not end in a null, so an implementation that
  // keeps a keyword must copy it.
  virtual bool setString(std::string_view keyword, const std::string& text) = 0;
  virtual bool setValue(std::string_view keyword, double x) = 0;
  virtual bool setBool(std::string_view keyword, bool value) = 0;
  // A real argument is converted to int before the call, so 2.7 arrives as 2; setReal keeps the
  // fraction.
  virtual bool setInt(std::string_view keyword, int value) = 0;
  // Base and index travel separately, which spares the caller building a keyword per index. Index
  // comes before value, and as both are int the compiler accepts them swapped.
  virtual bool setIndexedInt(std::string_view base, int index, int value) = 0;
  virtual bool setReal(std::string_view keyword, double value) = 0;
  virtual bool setIndexedReal(std::string_view base, int index, double value) = 0;

  // The getters return the bare value, with no separate flag to tell whether the lookup succeeded.
  virtual std::string getString(std::string_view keyword) const = 0;
  virtual double getValue(std::string_view keyword) const = 0;
  virtual bool getBool(std::string_view keyword) const = 0;
  virtual int getInt(std::string_view keyword) const = 0;
  virtual int getIndexedInt(std::string_view base, int index) const = 0;
  virtual double getReal(std::string_view keyword) const = 0;
  virtual double getIndexedReal(std::string_view base, int index) const = 0;

  virtual std::string getDefaultString(std::string_view keyword) const = 0;
  virtual bool getDefaultBool(std::string_view keyword) const = 0;
  virtual int getDefaultInt(std::string_view keyword) const = 0;
  virtual int getDefaultIndexedInt(std::string_view base, int index) const = 0;
  virtual double getDefaultReal(std::string_view keyword) const = 0;
  virtual double getDefaultIndexedReal(std::string_view base, int index) const = 0;

  // Bounds exist for the int and real kinds only; strings and bools have none here.
  virtual int getMinInt(std::string_view keyword) const = 0;
  virtual int getMinIndexedInt(std::string_view base, int index) const = 0;
  virtual double getMinReal(std::string_view keyword) const = 0;
  virtual double getMinIndexedReal(std::string_view base, int index) const = 0;
  virtual int getMaxInt(std::string_view keyword) const = 0;
  virtual int getMaxIndexedInt(std::string_view base, int index) const = 0;
  virtual double getMaxReal(std::string_view keyword) const = 0;
  virtual double getMaxIndexedReal(std::string_view base, int index) const = 0;

  virtual std::string printSummary(const std::string& prefix, bool all) const = 0;
  virtual void resetDefaults(bool withDomain) = 0;
  // Const, so the check cannot correct the table through this call; its wording comes back in the
  // caller's string.
  virtual bool checkRanges(std::string& text) const = 0;
  virtual bool saveParameters(const std::string& path) const = 0;
  virtual bool loadParameters(const std::string& path) = 0;
  virtual void setFluvial() = 0;
  virtual void setTurbidite() = 0;

  // Advanced settings: the setters check their value, replace a refused one and report it.
  virtual void setSinuosityInterval(unsigned n) = 0;
  // The count is unsigned: a negative int wraps before any check sees it, -1 becoming 4294967295
  // with 32-bit unsigned.
  virtual void setCurvaturePointsNumber(unsigned n) = 0;
  virtual void setCondMigrationFactor(int factor) = 0;
  virtual void setCondAvulsion(bool on) = 0;
  virtual void setCondForceAvulsion(bool on) = 0;
  virtual void setCondAvulsionMP(bool on) = 0;
  virtual void setCondBlockAvulsion(bool on) = 0;
  virtual void setCondSandRatio(double ratio) = 0;
  virtual void setNoChannelFilling(bool on) = 0;
  virtual void setOldFillingAlgorithm(bool on) = 0;
  virtual void setBankErodibility(double coefficient) = 0;
  virtual void setTurbiditeAggradationHeight(double coefficient) = 0;
  virtual void setScourFactor(double factor) = 0;
  virtual void setFrictionCoefficient(double coefficient) = 0;
  virtual void setSedimentLoadVolumes(const std::vector<int>& volumes) = 0;

  // As the advanced setters return nothing, reading the setting back is how a caller learns which
  // value was kept.
  virtual unsigned getSinuosityInterval() const = 0;
  virtual unsigned getCurvaturePointsNumber() const = 0;
  virtual int getCondMigrationFactor() const = 0;
  virtual bool isCondMigrationActive() const = 0;
  virtual bool getCondAvulsion() const = 0;
  virtual bool getCondForceAvulsion() const = 0;
  virtual bool getCondAvulsionMP() const = 0;
  virtual bool getCondBlockAvulsion() const = 0;
  virtual double getCondSandRatio() const = 0;
  virtual bool isNoChannelFilling() const = 0;
  virtual bool isOldFillingAlgorithm() const = 0;
  virtual bool isBankErodibilityActive() const = 0;
  virtual bool isGrainsizePointBar() const = 0;
  virtual bool isGrainsizePointBarOptim() const = 0;
  virtual bool isGrainsizePointBarProxy() const = 0;
  virtual double getBankErodibility() const = 0;
  virtual double getTurbiditeAggradationHeight() const = 0;
  virtual double getScourFactor() const = 0;
  virtual double getFrictionCoefficient() const = 0;

  virtual bool isFluvial() const = 0;
  virtual bool isTurbidite() const = 0;
  virtual bool isLobe() const = 0;
  virtual double getVersionNumber() const = 0;
  virtual const std::string& getVersion() const = 0;
  virtual const std::string& getBuildDate() const = 0;
  virtual const std::string& getBanner() const = 0;
  // Returned by value: editing the vector leaves the settings alone until it is handed to
  // setSedimentLoadVolumes.
  virtual std::vector<int> getSedimentLoadVolumes() const = 0;
  virtual std::vector<double> getSedimentLoadFractions() const = 0;
  virtual int getMedianGrainClass() const = 0;

  // Turbidite and lobe systems share every default and most behaviour.
  static bool isTurbiditeOrLobe(const iParameters* p) {
    // The null test comes first, so a caller without parameters gets false instead of a crash.
    // False therefore does not prove that the system is fluvial.
    return p != nullptr && (p->isTurbidite() || p->isLobe());
  }
};
