#pragma once

#include <string>
#include <vector>

#include "kernel/foundations/Constants.h"

class Core;
class iParameters;
class iTracer;
struct GeologicalUnits;

// The targets of the parameter inference; the last four fields are options of the
// inference from wells.
struct NexusTargets {
  double maxDepth = QX_UNDEF_REAL;           // m
  int sandBodyIndex = QX_UNDEF_INT;          // sand-body extension index
  double netToGross = QX_UNDEF_REAL;         // percent
  bool adaptGrid = true;                     // also set node counts and lags
  double maxBreakThickness = QX_UNDEF_REAL;  // none
  double bottom = QX_UNDEF_REAL;             // open
  double top = QX_UNDEF_REAL;                // open
  bool channelized = false;

  void reset() { *this = NexusTargets(); }
  std::string toString(bool oneLine) const;
  std::string intervalToString() const;
};

// The empirical hydraulic and geometric relations of a meandering channel, the forecasts
// built on them and the coefficients recovered from observed values.
//
// The calculator keeps no state besides its two references: every relation tests the
// system type and reads the parameters at the moment of the call, so that a change of
// system type or of a setting acts at once. No relation throws: a refused input is
// reported through the tracer and answered by a fallback value.
class MeanderCalculator {
 public:
  // Both observed, never owned. The parameter table is required; a null tracer drops
  // the reports.
  MeanderCalculator(iParameters* parameters, iTracer* tracer);
  virtual ~MeanderCalculator() = default;
  MeanderCalculator(const MeanderCalculator&) = delete;
  MeanderCalculator& operator=(const MeanderCalculator&) = delete;

  // The two references, for the objects that read the parameters and report through
  // the calculator (the block, the channels, the network).
  iParameters* getParameters() const { return _parameters; }
  iTracer* getTracer() const { return _tracer; }

  // Rounding half away from zero through a 32-bit int; a value that has no such int
  // (NaN, an infinity, beyond the range) answers the undefined real 1e30.
  static double roundNearest(double v);
  // roundNearest(v * scale) / scale, the undefined real when the scaled value has no int.
  static double roundScaled(double v, double scale);

  // Defaults of the system type (never the current values) and bounds.
  double defaultErodCoef() const;
  double maxErodCoef() const;
  double defaultMaxDepth() const;
  double defaultSlope() const;
  double defaultWavelength() const;
  double defaultSedimentConcentration() const;

  // Depth, width and shape.
  double meanDepthFromMaxDepth(double maxDepth) const;
  double maxDepthFromMeanDepth(double meanDepth) const;
  double checkedMeanDepth(double meanDepth) const;
  double flowThickness(double maxDepth) const;
  double widthFromMeanDepth(double meanDepth) const;
  double widthFromMaxDepth(double maxDepth) const;
  double wavelengthFromWidth(double width) const;
  double depthForSinuosity(double depth, double sinuosity) const;
  double velocityForSinuosity(double velocity, double sinuosity) const;
  double parabolicDepth(double x, double width, double meanDepth) const;

  // Hydraulics.
  double frictionCoefficient(double meanDepth, double wavelength) const;
  double flowVelocity(double meanDepth, double friction, double slope, double sinuosity) const;
  double froudeNumber(double meanDepth, double velocity, double concentration) const;
  double discharge(double width, double meanDepth, double velocity) const;
  void velocityPerturbationCoefficients(double width, double meanDepth, double velocity,
                                        double friction, double concentration, double& a0,
                                        double& a1, double& a2, double& a3) const;
  double meanVelocityPerturbation(double width, double wavelength, double velocity) const;

  // Erodibility, time and direction.
  double erodCoefForWavelength(double wavelength) const;
  double abstractTimeFactor(double width, double wavelength, double slope,
                            double erodibility) const;
  double yearsToSeconds(double years) const;
  double flowAngleRadians(double gridDirection, double flowDirection) const;
  // The undefined real when the angle (or the result) has no whole number of degrees.
  double flowDirectionDegrees(double gridDirection, double flowAngle) const;
  double apparentDiameterExtended(double lengthX, double lengthY, double flowAngle, double marginX,
                                  double marginY) const;

  // Presets and predicted coefficients.
  int sandBodyIndexPreset(int index) const;
  double netToGrossPreset(int index) const;
  double predictedKmig() const;
  double predictedKob() const;
  double predictedKvp() const;
  // The reference 1.5 with the initial flag (no channel yet); otherwise the sinuosity
  // a grown channel is expected to reach.
  double predictedSinuosity(bool initial = true) const;

  // Forecasts from a parameter set.
  double forecastAggradationRate(double width, double lengthX, double lengthY, double flowAngle,
                                 double marginX, double marginY, double decrease, double thickness,
                                 double period) const;
  double forecastMigrationRate(double width, double maxDepth, double erodibility, double slope,
                               double wavelength, double sinuosity) const;
  double forecastPointBarProportion(double width, double meanDepth, double decrease,
                                    double thickness, double period, double erodibility,
                                    double slope, double wavelength) const;
  double forecastSandProportion(double width, double meanDepth, double decrease, double thickness,
                                double period, double erodibility, double slope,
                                double wavelength) const;

  // Coefficients that would have made the forecasts exact.
  double observedKob(double aggradationRate, double apparentDiameter, double width, double decrease,
                     double thickness, double period) const;
  double observedKmig(double pointBarProportion, double width, double meanDepth, double velocity,
                      double wavelength, double erodibility, double decrease, double thickness,
                      double period) const;
  double observedKvp(double meanPerturbation, double width, double velocity,
                     double wavelength) const;

  // The report of the last static inference or consistency check that had one to give;
  // written only then and never cleared.
  static std::string lastMessage;

  // Derives and writes the whole parameter set from the targets. False, with nothing
  // written, when a target is out of range and force is off, or when the targets give
  // event periods that are no whole number of iterations (even with force).
  static bool computeNexus(iParameters* parameters, iTracer* tracer, const NexusTargets& targets,
                           bool force);
  // Nexus, then the event periods scaled to the targets.
  static bool computeNeqsus(iParameters* parameters, iTracer* tracer, const NexusTargets& targets,
                            bool force);

  // The inference from well cores and the clustering of wells read cores and proportions,
  // so they are defined with the proportions (kernel/proportions/WellInference.h), which
  // callers include.
  static NexusTargets inferNexusFromWells(const std::vector<Core>& cores, iTracer* tracer,
                                          NexusTargets targets, bool* ok, std::string histogramFile,
                                          int levelCount);
  static GeologicalUnits clusterWells(const std::vector<Core>& cores, iTracer* tracer,
                                      GeologicalUnits* units, bool* ok, bool channelized);

  // Relations of the inference.
  double overbankThicknessFromMeanDepth(double meanDepth) const;
  double overbankPeriodForSandProportion(double sand, double meanDepth, double width,
                                         double velocity, double wavelength, double erodibility,
                                         double thickness, double decrease) const;
  double decreaseThicknessForSandProportion(double sand, double meanDepth, double width,
                                            double velocity, double wavelength, double erodibility,
                                            double thickness, double period) const;
  double cellSizeFromWidth(double width) const;
  double regionalAvulsionPeriod(double totalPeriod, double leveeBreachPeriod) const;
  // The undefined int when the period has no int.
  int scaledOverbankPeriod(double sand) const;

  // Consistency between keywords: 0, 5 with warnings only, 6 with an error; the findings
  // replace lastMessage unless the set is consistent.
  int checkConsistency() const;

 private:
  bool isTurbiditeOrLobe() const;
  double scourFactor() const;
  void reportError(const char* text) const;
  void reportWarning(const char* text) const;

  iParameters* _parameters;  // not owned
  iTracer* _tracer;          // not owned
};
