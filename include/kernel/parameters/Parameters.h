#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interface/iParameters.h"

class iTracer;
namespace ondal {
struct ParameterDefinition;
}

// One int or real keyword entry. The bounds are the usual range, offered to callers, shown
// in the summary and reported by checkRanges; setting a value never enforces them.
template <class T>
struct ParameterEntry {
  T defaultValue{};
  T current{};
  T minimum{};
  T maximum{};
};

class Parameters : public iParameters {
 public:
  explicit Parameters(iTracer* tracer = nullptr);
  ~Parameters() override = default;
  Parameters(const Parameters&) = default;
  Parameters& operator=(const Parameters&) = default;

  bool setString(std::string_view keyword, const std::string& text) override;
  bool setValue(std::string_view keyword, double x) override;
  bool setBool(std::string_view keyword, bool value) override;
  bool setInt(std::string_view keyword, int value) override;
  bool setIndexedInt(std::string_view base, int index, int value) override;
  bool setReal(std::string_view keyword, double value) override;
  bool setIndexedReal(std::string_view base, int index, double value) override;

  std::string getString(std::string_view keyword) const override;
  double getValue(std::string_view keyword) const override;
  bool getBool(std::string_view keyword) const override;
  int getInt(std::string_view keyword) const override;
  int getIndexedInt(std::string_view base, int index) const override;
  double getReal(std::string_view keyword) const override;
  double getIndexedReal(std::string_view base, int index) const override;

  std::string getDefaultString(std::string_view keyword) const override;
  bool getDefaultBool(std::string_view keyword) const override;
  int getDefaultInt(std::string_view keyword) const override;
  int getDefaultIndexedInt(std::string_view base, int index) const override;
  double getDefaultReal(std::string_view keyword) const override;
  double getDefaultIndexedReal(std::string_view base, int index) const override;

  int getMinInt(std::string_view keyword) const override;
  int getMinIndexedInt(std::string_view base, int index) const override;
  double getMinReal(std::string_view keyword) const override;
  double getMinIndexedReal(std::string_view base, int index) const override;
  int getMaxInt(std::string_view keyword) const override;
  int getMaxIndexedInt(std::string_view base, int index) const override;
  double getMaxReal(std::string_view keyword) const override;
  double getMaxIndexedReal(std::string_view base, int index) const override;

  std::string printSummary(const std::string& prefix, bool all) const override;
  void resetDefaults(bool withDomain) override;
  // True when an int or real entry in use lies outside its bounds; the text is then
  // "Following parameters are out of range:" and a line per entry, otherwise empty.
  bool checkRanges(std::string& text) const override;
  bool saveParameters(const std::string& path) const override;
  bool loadParameters(const std::string& path) override;
  void setFluvial() override;
  void setTurbidite() override;

  void setSinuosityInterval(unsigned n) override;
  void setCurvaturePointsNumber(unsigned n) override;
  void setCondMigrationFactor(int factor) override;
  void setCondAvulsion(bool on) override { _condAvulsion = on; }
  void setCondForceAvulsion(bool on) override { _condForceAvulsion = on; }
  void setCondAvulsionMP(bool on) override { _condAvulsionMP = on; }
  void setCondBlockAvulsion(bool on) override { _condBlockAvulsion = on; }
  void setCondSandRatio(double ratio) override;
  void setNoChannelFilling(bool on) override { _noChannelFilling = on; }
  void setOldFillingAlgorithm(bool on) override { _oldFillingAlgorithm = on; }
  void setBankErodibility(double coefficient) override;
  void setTurbiditeAggradationHeight(double coefficient) override;
  void setScourFactor(double factor) override;
  void setFrictionCoefficient(double coefficient) override;
  void setSedimentLoadVolumes(const std::vector<int>& volumes) override;

  unsigned getSinuosityInterval() const override { return _sinuosityInterval; }
  unsigned getCurvaturePointsNumber() const override { return _curvaturePointsNumber; }
  int getCondMigrationFactor() const override { return _condMigrationFactor; }
  bool isCondMigrationActive() const override;
  bool getCondAvulsion() const override { return _condAvulsion; }
  bool getCondForceAvulsion() const override { return _condForceAvulsion; }
  bool getCondAvulsionMP() const override { return _condAvulsionMP; }
  bool getCondBlockAvulsion() const override { return _condBlockAvulsion; }
  double getCondSandRatio() const override { return _condSandRatio; }
  bool isNoChannelFilling() const override { return _noChannelFilling; }
  bool isOldFillingAlgorithm() const override { return _oldFillingAlgorithm; }
  bool isBankErodibilityActive() const override;
  bool isGrainsizePointBar() const override;
  bool isGrainsizePointBarOptim() const override;
  bool isGrainsizePointBarProxy() const override;
  double getBankErodibility() const override { return _bankErodibility; }
  double getTurbiditeAggradationHeight() const override { return _turbiditeAggradationHeight; }
  double getScourFactor() const override { return _scourFactor; }
  double getFrictionCoefficient() const override { return _frictionCoefficient; }

  bool isFluvial() const override;
  bool isTurbidite() const override;
  bool isLobe() const override;
  double getVersionNumber() const override { return _versionNumber; }
  const std::string& getVersion() const override { return _version; }
  const std::string& getBuildDate() const override { return _buildDate; }
  const std::string& getBanner() const override { return _banner; }
  std::vector<int> getSedimentLoadVolumes() const override;
  std::vector<double> getSedimentLoadFractions() const override;
  int getMedianGrainClass() const override;

 private:
  // Ordered by keyword in byte order, the order of the parameter file and of the summary;
  // the transparent comparator lets a keyword view be looked up without a copy.
  using StringMap = std::map<std::string, std::pair<std::string, std::string>, std::less<>>;
  using BoolMap = std::map<std::string, std::pair<bool, bool>, std::less<>>;
  using IntMap = std::map<std::string, ParameterEntry<int>, std::less<>>;
  using RealMap = std::map<std::string, ParameterEntry<double>, std::less<>>;

  // The definers create an entry or overwrite it in place: current = default afterwards.
  void defineString(std::string_view keyword, const std::string& text);
  void defineBool(std::string_view keyword, bool value);
  void defineInt(std::string_view keyword, int value, int minimum, int maximum);
  void defineReal(std::string_view keyword, double value, double minimum, double maximum);
  void defineIndexedInt(std::string_view base, int index, int value, int minimum, int maximum);
  // One table entry with the value and bounds given (fluvial or turbidite ones).
  void defineFromTable(const ondal::ParameterDefinition& d, double value, double minimum,
                       double maximum);

  void resetAdvancedSettings();
  // The system type's text read once whenever it changes: the type is asked for in the
  // network's inner loops, where a text comparison each time shows.
  enum class SystemType : unsigned char { Other, Fluvial, Turbidite, Lobes };
  static SystemType systemTypeOf(const std::string& text);
  void noteString(std::string_view keyword, const std::string& text);
  // False for a law parameter whose selector picks another law.
  bool isInUse(const std::string& keyword) const;

  const ParameterEntry<int>* findInt(std::string_view keyword) const;
  const ParameterEntry<double>* findReal(std::string_view keyword) const;
  const ParameterEntry<int>* findIndexedInt(std::string_view base, int index) const;
  const ParameterEntry<double>* findIndexedReal(std::string_view base, int index) const;

  StringMap _strings;
  BoolMap _bools;
  IntMap _ints;
  RealMap _reals;
  SystemType _systemType = SystemType::Other;

  // Advanced settings: not keywords, never in the parameter file.
  unsigned _sinuosityInterval = 1;
  unsigned _curvaturePointsNumber = 3;
  int _condMigrationFactor = 15;
  bool _condAvulsion = true;
  double _condSandRatio = 0.5;
  bool _condForceAvulsion = true;
  bool _condAvulsionMP = false;
  bool _condBlockAvulsion = true;
  bool _noChannelFilling = false;
  bool _oldFillingAlgorithm = false;
  double _bankErodibility = 1e30;
  double _turbiditeAggradationHeight = 1.0;
  double _scourFactor = -1.0;
  double _frictionCoefficient = -1.0;

  double _versionNumber = 8.601;
  std::string _version = "8.601";
  std::string _buildDate = "2026-04-10";
  std::string _banner;
  iTracer* _tracer = nullptr;  // not owned
};
