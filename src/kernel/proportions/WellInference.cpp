/*
 * Turns cored wells into two kinds of estimate: simulation targets (net to gross, channel depth,
 * sand-body index) and a split of the wells' vertical extent into stacked units. One path prepares
 * copies of the cores, measures them, fits a line to the start of an avoidance series to get the
 * depth, then reads a thickness histogram at fractions of that depth for the index. The other
 * computes a sand proportion per level and merges neighbouring levels. Both report failure through
 * the ok flag and leave the reason in lastMessage, where a later message replaces an earlier one.
 */
#include "kernel/proportions/WellInference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include "interface/iTracer.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/grids/GridReal.h"
#include "kernel/proportions/Histogram.h"
#include "kernel/proportions/VerticalProportionCurve.h"

namespace {

// Below this a fitted sum, an avoidance or a slope counts as zero.
constexpr double QX_FIT_EPSILON = 1e-6;
// The avoidance series runs over five mean sand heights in this many steps.
constexpr double QX_AVOID_RANGE = 5.0;
constexpr double QX_AVOID_STEPS = 1000.0;
// Share of the series, from the smallest heights, that the line is fitted to.
constexpr double QX_FIT_SHARE = 0.03;
// The maximum depth over the mean thickness that the avoidance line gives.
constexpr double QX_DEPTH_FACTOR = 1.2;
// Sand-body extension index = floor(exp(QX_INDEX_EXPONENT * A / B) * QX_INDEX_FACTOR).
constexpr double QX_INDEX_EXPONENT = 6.328;
// The product is 0.5764 at A = 0, about 13.6 at A = 0.5 B and about 322.8 at A = B.
constexpr double QX_INDEX_FACTOR = 0.5764;
// The index at A = B, the most the formula gives: floor(exp(6.328) * 0.5764).
constexpr int QX_INDEX_CEILING = 322;

// One mode drives the merging, the binarizing and inClass, so the prepared cores and the measures
// taken from them agree on what the class is.
int groupMode(bool channelized) {
  return channelized ? QX_GROUP_CHANNELIZED : QX_GROUP_SAND;
}

bool inClass(QX_int facies, int mode) {
  return mode == QX_GROUP_CHANNELIZED ? ondal::isChannelizedFacies(facies)
                                      : ondal::isSandFacies(facies);
}

// a / b, and a NaN of one sign when b is zero, so reports do not vary with the platform.
double ratio(double a, double b) {
  // A nonzero a over zero also gives NaN here, not an infinity.
  return b != 0.0 ? a / b : std::numeric_limits<double>::quiet_NaN();
}

// A number of the analysis files: "NA" for the undefined real.
std::string cell(double v) {
  return isUndefined(v) ? std::string("NA") : ondal::formatDefault(v);
}

// A continuation line of a report: the listing level carries the blank prefix.
void continuation(iTracer* tracer, const std::string& text) {
  traceMessage(tracer, QX_LEVEL_LISTING, text);
}

// A copy lying wholly outside the interval keeps nothing of it: clipping leaves such a
// core whole, so it is dropped instead.
bool outsideInterval(const Core& core, double bottom, double top) {
  // An undefined bound does not restrict its side. The comparisons are strict, so a core that only
  // touches a bound is kept: with bottom = 20, a core reaching up to exactly 20 is not outside.
  return (!isUndefined(bottom) && bottom > core.topElevation()) ||
         (!isUndefined(top) && top < core.bottomElevation());
}

// Parallel vectors with one entry per height step. avoidanceSeries fills them together, and
// writeAvoidanceFile relies on their equal length when it indexes them all by the size of
// distance.
struct AvoidanceSeries {
  std::vector<double> distance;
  std::vector<double> avoid;
  std::vector<double> logAvoid;
  std::vector<double> covariance;
  std::vector<double> covariogram;
};

// Minima start at the undefined marker and maxima at the lowest real, and they keep those values
// when nothing is measured: without a class sample, minClassHeight stays undefined.
struct CoreMeasures {
  double minCoreHeight = QX_UNDEF_REAL;
  double maxCoreHeight = QX_LOWEST_REAL;
  double minClassHeight = QX_UNDEF_REAL;
  double maxClassHeight = QX_LOWEST_REAL;
  double minSampleHeight = QX_UNDEF_REAL;
  double maxSampleHeight = QX_LOWEST_REAL;
  double classLength = 0.0;
  double length = 0.0;
  double classHeightSum = 0.0;
  long classCount = 0;
};

// Expects cores already clipped, merged and binarized. Samples of undefined facies are left out of
// height and length, so gaps do not dilute the net to gross: 2 m of class, 3 m of other facies and
// 1 m undefined give 2 / 5 = 0.4.
CoreMeasures measureCores(const std::vector<Core>& cores, int mode, iTracer* tracer) {
  CoreMeasures m;
  for (const Core& core : cores) {
    double height = 0.0;
    double length = 0.0;
    double classLength = 0.0;
    for (const CoreSample& s : core.getSamples()) {
      const double h = s.getHeight();
      const double l = s.getLength();
      if (inClass(s.getFacies(), mode)) {
        height += h;
        length += l;
        classLength += l;
        ++m.classCount;
        m.classHeightSum += h;
        m.minClassHeight = std::min(m.minClassHeight, h);
        m.maxClassHeight = std::max(m.maxClassHeight, h);
      } else if (s.getFacies() != QX_FACIES_UDF) {
        height += h;
        length += l;
      }
      // Taken outside the facies tests, so undefined samples count towards the sample height range
      // although they add nothing to the core's height.
      m.minSampleHeight = std::min(m.minSampleHeight, h);
      m.maxSampleHeight = std::max(m.maxSampleHeight, h);
    }
    traceMessage(tracer, QX_LEVEL_DEBUG,
                 "Core at location " << core.locationString() << " : sand = " << classLength
                                     << " : height = " << height << " : length = " << length
                                     << " : elevations = [" << core.bottomElevation() << ", "
                                     << core.topElevation() << "]");
    traceMessage(tracer, QX_LEVEL_DEBUG, core.toString());
    m.minCoreHeight = std::min(m.minCoreHeight, height);
    m.maxCoreHeight = std::max(m.maxCoreHeight, height);
    m.classLength += classLength;
    m.length += length;
  }
  return m;
}

// Core::nonSandThickness for windows that only move down a core: the same terms summed in
// the same order, but each window starts at the first sample reaching below its top rather
// than at the core's top, so a series of windows reads each sample about once.
class DescendingNonSand {
 public:
  // Refers to the core's samples instead of owning them, so the core must stay alive and unchanged
  // while windows are read.
  explicit DescendingNonSand(const Core& core)
      : _samples(core.getSamples()), _first_top(core.topElevation()) {}

  // Relies on windows moving down, because _first does not go back: a higher window would miss
  // samples already passed. With sand over [8, 10] and non-sand over [5, 8], the window [6, 9]
  // gives min(9, 8) - max(6, 5) = 2.
  double between(double bottom, double top) {
    while (_first < _samples.size() && !(top > _samples[_first].getBottomElevation())) {
      // The bottom of the sample being passed is the top of the next one, so _first_top has to be
      // set before _first moves on.
      _first_top = _samples[_first].getBottomElevation();
      ++_first;
    }
    double total = 0.0;
    double sampleTop = _first_top;
    for (std::size_t k = _first; k < _samples.size(); ++k) {
      // Samples run downward, so once one starts at or below the window's bottom, no later one can
      // reach into it.
      if (!(sampleTop > bottom)) break;
      const CoreSample& s = _samples[k];
      const double f = s.getBottomElevation();
      if (top > f && ondal::isNonSandFacies(s.getFacies()))
        total += std::min(top, sampleTop) - std::max(bottom, f);
      sampleTop = f;
    }
    return total;
  }

 private:
  const std::vector<CoreSample>& _samples;
  std::size_t _first = 0;
  double _first_top;
};

// The share of positions where a segment of height d lies inside one non-class sample,
// with the non-class covariance and the covariogram ratio, for d in steps up to 5 m.
AvoidanceSeries avoidanceSeries(const std::vector<Core>& cores, int mode, double meanHeight,
                                double netToGross) {
  AvoidanceSeries a;
  // The range scales with the mean class thickness: a mean of 2 m gives a limit of 10 m and steps
  // of 0.01 m.
  const double limit = QX_AVOID_RANGE * meanHeight;
  const double step = limit / QX_AVOID_STEPS;
  // When no class sample was found, meanHeight is NaN, the comparison fails at once and the series
  // stays empty. The line fit then has no points and reports the failure.
  for (double d = step; d < limit; d += step) {
    double n = 0.0;
    double e = 0.0;
    double m = 0.0;
    for (const Core& core : cores) {
      // z is the top of the current sample's interval moved down by d. For a non-class sample over
      // [4, 8] and d = 1 the window is [3, 7]; with sand below 4 it adds 3, the length over which
      // both a point and the point d below it are non-class.
      double z = core.topElevation() - d;
      double total = 0.0;
      DescendingNonSand nonSand(core);
      for (const CoreSample& s : core.getSamples()) {
        const double h = s.getHeight();
        // The shifted window is cut at the core's bottom, since nothing is known below it.
        const double zlow = std::max(core.bottomElevation(), z - h);
        total += h;
        if (!inClass(s.getFacies(), mode)) {
          n += nonSand.between(zlow, z);
          // A segment of height d fits into a sample of height h at h - d positions: 3 m and d =
          // 0.5 give 2.5, while a sample thinner than d gives none.
          if (h - d > 0.0) e += h - d;
        }
        // The next window starts where this one ends, which gives DescendingNonSand the downward
        // order it needs.
        z = zlow;
      }
      // The segment's positions within the whole core, summed over the cores as the common
      // denominator of k and avoid.
      m += total - d;
    }
    double k = QX_UNDEF_REAL;
    double avoid = QX_UNDEF_REAL;
    double covariogram = QX_UNDEF_REAL;
    if (!cores.empty()) {
      k = n / m;
      avoid = e / m;
      // Gives 1 when k equals the non-class share 1 - g, and 0 when k equals its square, as for
      // independent points. With g = 0.5, k = 0.5 gives 2 - 1 = 1 and k = 0.25 gives 2 - 2 = 0.
      covariogram = 2.0 - std::log(k) / std::log(1.0 - netToGross);
    }
    a.distance.push_back(d);
    a.avoid.push_back(avoid);
    // One 10 m core with a single 4 m non-class sample gives, at d = 1, avoid = 3 / 9 and a log
    // value of about 1.10. Shares too close to zero, and NaN, become undefined so that the fit can
    // skip them.
    a.logAvoid.push_back(avoid > QX_FIT_EPSILON ? -std::log(avoid) : QX_UNDEF_REAL);
    a.covariance.push_back(k);
    a.covariogram.push_back(covariogram);
  }
  return a;
}

// False with the reason in lastMessage when the file is not written whole.
bool writeAvoidanceFile(const std::string& path, const AvoidanceSeries& a) {
  OutDataFile file(path, true);
  if (!file.is_open()) {
    MeanderCalculator::lastMessage = "Cannot open well sand analysis file";
    return false;
  }
  file << "Distance Avoid LogAvoid Cova_K.h Covario_g.h_on_g.0\n";
  for (std::size_t i = 0; i < a.distance.size(); ++i) {
    file << cell(a.distance[i]) << ' ' << cell(a.avoid[i]) << ' ' << cell(a.logAvoid[i]) << ' '
         << cell(a.covariance[i]) << ' ' << cell(a.covariogram[i]) << " \n";
  }
  // The result of commit decides whether the file counts as written, so it has to be the last
  // step.
  if (!file.commit()) {
    MeanderCalculator::lastMessage = "Cannot write well sand analysis file";
    return false;
  }
  return true;
}

// Three significant digits, as the depth messages give them.
std::string depthText(double v) {
  std::ostringstream s;
  s << std::setprecision(3) << v;
  return s.str();
}

}  // namespace

// Works on its own copy of targets and returns it on failure too, with whatever was set up to
// then: netToGross is filled in before the first step that can fail. Callers must therefore look
// at ok, which may be null, before using the result.
NexusTargets MeanderCalculator::inferNexusFromWells(const std::vector<Core>& cores, iTracer* tracer,
                                                    NexusTargets targets, bool* ok,
                                                    std::string histogramFile, int levelCount) {
  traceMessage(tracer, QX_LEVEL_INFO,
               "Nexus Inference from Wells" << targets.intervalToString() << ":");
  bool flag = true;
  const int mode = groupMode(targets.channelized);

  std::vector<Core> work;
  for (const Core& source : cores) {
    if (outsideInterval(source, targets.bottom, targets.top)) continue;
    work.push_back(source);
    Core& core = work.back();
    // Clipping comes first, so that merging, break removal and the later measures see only the
    // part of the core inside the interval.
    core.clipToInterval(targets.bottom, targets.top);
    core.mergeSimilarSamples(mode);
    if (!isUndefined(targets.maxBreakThickness)) core.removeThinBreaks(targets.maxBreakThickness);
    core.binarizeFacies(mode);
  }

  const CoreMeasures m = measureCores(work, mode, tracer);
  // Without any cored length the ratio is undefined, not a NaN that computeNexus refuses.
  const double g = m.length > 0.0 ? m.classLength / m.length : QX_UNDEF_REAL;
  // Stored as a whole percentage rounded down, so 0.437 becomes 43. The series and the report go
  // on using the unrounded g.
  targets.netToGross = isUndefined(g) ? QX_UNDEF_REAL : std::floor(100.0 * g);
  const double meanHeight = ratio(m.classHeightSum, static_cast<double>(m.classCount));

  const AvoidanceSeries a = avoidanceSeries(work, mode, meanHeight, g);

  // A failed debug file clears flag, and with it the fit, the histogram and the index are skipped.
  if (tracer && tracer->isActive(QX_LEVEL_DEBUG)) {
    const std::string name = targets.channelized ? "well_channelized.csv" : "well_sand.csv";
    if (!writeAvoidanceFile(name, a)) flag = false;
  }

  // Declared outside the fit because the report prints them in any case. They stay zero when the
  // fit is skipped, and ratio then turns the derived height into NaN.
  int q = 0;
  double slope = 0.0;
  double intercept = 0.0;
  if (flag) {
    // A series of about a thousand steps leaves 29 or 30 points for the fit.
    const int steps =
        static_cast<int>(std::floor(QX_FIT_SHARE * static_cast<double>(a.distance.size())));
    // A height that no non-class sample avoids has no logarithm: its undefined marker
    // would swamp the sums, so the line is fitted to the defined steps only.
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(steps); ++i) {
      const double x = a.distance[i];
      const double y = a.logAvoid[i];
      if (isUndefined(y)) continue;
      ++q;
      sx += x;
      sy += y;
      sxx += x * x;
      sxy += x * y;
    }
    const double dq = static_cast<double>(q);
    // Least squares written with a common denominator: slope = num / den and intercept = icp /
    // den. The points (1, 3) and (2, 5) give den = 1, num = 2 and icp = 1, the line y = 2x + 1.
    const double den = dq * sxx - sx * sx;
    const double num = dq * sxy - sy * sx;
    const double icp = sxx * sy - sxy * sx;
    // The comparisons are negated as a group so that a NaN sum fails too. Passing them makes slope
    // and intercept positive, so the depth below is positive as well.
    if (q < 2 || !(den >= QX_FIT_EPSILON && num >= QX_FIT_EPSILON && icp >= QX_FIT_EPSILON)) {
      lastMessage = "Cannot calculate slope and intercept of avoidance function (DIV_0)";
      flag = false;
      // Without an accepted line the undivided numerators go to the report. Their quotient is
      // still intercept over slope, because den would cancel.
      slope = num;
      intercept = icp;
    } else {
      slope = num / den;
      intercept = icp / den;
      // The line's intercept over its slope is a mean height: 1.0 / 0.5 = 2 m gives a maximum
      // depth of 2.4 m.
      const double depth = intercept / slope * QX_DEPTH_FACTOR;
      if (depth > m.maxClassHeight) {
        lastMessage =
            "Channel maximum depth found: " + depthText(depth) + "m" +
            " greater than biggest sand crossing thickness: " + depthText(m.maxClassHeight) + "m." +
            " You should analyze intervals bigger than " + depthText(m.maxClassHeight) + "m.";
        flag = false;
      } else if (!isUndefined(targets.bottom) && !isUndefined(targets.top) &&
                 depth > (targets.top - targets.bottom) * 0.5) {
        // Only a warning: flag stays true and the run goes on. In a 10 m interval a depth of 6 m
        // exceeds the 5 m half and the message asks for more than 12 m.
        lastMessage =
            "Channel maximum depth found: " + depthText(depth) + "m" +
            " is big regarding the interval thickness: " + depthText(targets.top - targets.bottom) +
            "m." + " You should analyze intervals bigger than " + depthText(2.0 * depth) + "m.";
      }
      // Stored even when the thickness test above has cleared flag.
      targets.maxDepth = roundScaled(depth, 100);
    }
  }

  double zStep = 0.0;
  double propB = 0.0;
  double propA = 0.0;
  if (flag) {
    Histogram histogram(0, true);
    const std::vector<std::string> names = {Facies::getFamilyInfo(QX_FACIES_PB).getAbbreviation()};
    // The levels span zero to the thickest class sample, so the level size found below follows
    // from the data and levelCount.
    histogram.computeByLevelCount(names, work, levelCount, 0.0, m.maxClassHeight);
    if (!histogramFile.empty()) {
      OutDataFile file(histogramFile, true);
      // The chain stops at the first failure, so commit is reached only after the titles and rows
      // have been written.
      const bool written = file.is_open() &&
                           histogram.writeColumnTitles(file, false, false, false, false) &&
                           histogram.writeRows(file, false, false, false) && file.commit();
      if (!written) {
        lastMessage = "Cannot write thickness histogram file: " + histogramFile;
        flag = false;
      }
    }
    zStep = (histogram._max - histogram._min) / histogram._nl;
    double z = 0.0;
    // z is the upper edge of level i. B comes from the first level past a quarter of the depth
    // with a nonzero proportion, A likewise past three quarters, which also ends the loop. With a
    // depth of 4 m and levels of 0.5 m the search starts at the level ending at 1.5 m for B and at
    // 3.5 m for A.
    for (QX_int i = 0; i < levelCount && propA == 0.0; ++i) {
      z += zStep;
      if (z > 0.25 * targets.maxDepth && propB == 0.0)
        propB += histogram.levelAttributeProportions(0, i);
      if (z > 0.75 * targets.maxDepth) propA += histogram.levelAttributeProportions(0, i);
    }
    int index = 0;
    // After a failed histogram file its reason stands and the index is not set.
    if (flag && !(propB > 0.0)) {
      lastMessage =
          "Cannot calculate sand body extension index: no sand body thicker than a quarter of "
          "the channel maximum depth";
      flag = false;
    } else if (flag && !ondal::toIntChecked(
                           std::exp(QX_INDEX_EXPONENT * propA / propB) * QX_INDEX_FACTOR, index)) {
      lastMessage = "Cannot calculate sand body extension index: it has no integer value";
      flag = false;
    } else if (flag) {
      // Reached only with a positive B and a successful conversion, so a failure leaves the
      // caller's index as it was.
      targets.sandBodyIndex = index;
    }
  }

  if (tracer && tracer->isActive(QX_LEVEL_INFO)) {
    if (flag) {
      traceMessage(
          tracer, QX_LEVEL_INFO,
          "Global Nexus parameters " << (targets.channelized ? "[Channelized]:" : "[Sand]:"));
      continuation(tracer,
                   "  Max Channel Depth         : " + ondal::formatDefault(targets.maxDepth));
      // A is at most B: when every run above a quarter of the depth also reaches three
      // quarters of it, the index stops at the formula's ceiling whatever the runs' extent.
      const bool saturated = targets.sandBodyIndex >= QX_INDEX_CEILING;
      continuation(tracer,
                   "  Sand Body Extension Index : " + std::to_string(targets.sandBodyIndex) +
                       (saturated ? " (the formula's ceiling)" : ""));
      continuation(tracer,
                   "  Net to Gross              : " + ondal::formatDefault(targets.netToGross));
    }
    // The same quotient as in the depth, before QX_DEPTH_FACTOR is applied.
    const double hmax = ratio(intercept, slope);
    // At zero height the avoidance is the non-class share, so -log(1 - g) stands in for the fitted
    // intercept: g = 0.5 and a slope of 0.25 give about 2.77. A slope near zero is not divided by.
    const double fromNetToGross =
        slope > QX_FIT_EPSILON ? -std::log(1.0 - g) / slope : -std::log(1.0 - g);
    // Listed after a failure too, unlike the parameters above, so the values behind a refused fit
    // can be read.
    traceMessage(tracer, QX_LEVEL_INFO, "Intermediate values from well analysis:");
    std::ostringstream s;
    s << "  Number of points       = " << q;
    continuation(tracer, s.str());
    const std::pair<const char*, double> rows[] = {
        {"  Min well height        = ", m.minCoreHeight},
        {"  Max well height        = ", m.maxCoreHeight},
        {"  Min sand height        = ", m.minClassHeight},
        {"  Mean sand height       = ", meanHeight},
        {"  Max sand height        = ", m.maxClassHeight},
        {"  Min sample height      = ", m.minSampleHeight},
        {"  Max sample height      = ", m.maxSampleHeight},
        {"  Avoid log slope        = ", slope},
        {"  Avoid log intercept    = ", intercept},
        {"  Hmax mean from Avoid   = ", hmax},
        {"  Hmax mean from NG      = ", fromNetToGross},
        {"  Prop_B (h > 0.25 Hmax) = ", propB},
        {"  Prop_A (h > 0.75 Hmax) = ", propA},
        {"  Ratio A/B              = ", ratio(propA, propB)},
        {"  Histogram z-step       = ", zStep},
    };
    for (const auto& row : rows) continuation(tracer, row.first + ondal::formatDefault(row.second));
  }

  if (ok) *ok = flag;
  return targets;
}

// ---------------------------------------------------------------- clustering

namespace {

// d(a, b) of the distance matrix, the smaller index first.
double distanceAt(const GridReal& matrix, int a, int b) {
  double d = QX_UNDEF_REAL;
  QX_CHECK(matrix.getValue(std::min(a, b), std::max(a, b), d));
  return d;
}

// Orders the pair as distanceAt does; otherwise a value could land in the half of the matrix that
// is not read.
void setDistance(GridReal& matrix, int a, int b, double d) {
  QX_CHECK(matrix.setValue(std::min(a, b), std::max(a, b), 0, d));
}

// False with the reason in lastMessage when a file is not written whole.
bool writeClusteringFiles(const VerticalProportionCurve& curve, const GeologicalUnits& units,
                          bool channelized) {
  {
    OutDataFile file(channelized ? "wells_channelized.vpc" : "wells_sand.vpc", true);
    if (!file.is_open() || !curve.writeColumnDescriptions(file, false, false, true, false) ||
        !curve.writeColumnTitles(file, false, false, true, false) ||
        !curve.writeRows(file, false, false, true) || !file.commit()) {
      MeanderCalculator::lastMessage = "Cannot write wells proportion curve file";
      return false;
    }
  }
  OutDataFile file(channelized ? "clustering_channelized.csv" : "clustering_sand.csv", true);
  if (!file.is_open()) {
    MeanderCalculator::lastMessage = "Cannot open clustering results file";
    return false;
  }
  file << "Iteration Distance\n";
  for (std::size_t t = 0; t < units.mergeDistances.size(); ++t)
    file << t + 1 << ' ' << cell(units.mergeDistances[t]) << " \n";
  if (!file.commit()) {
    MeanderCalculator::lastMessage = "Cannot write clustering results file";
    return false;
  }
  return true;
}

}  // namespace

// Agglomerative clustering of elevation levels in which only vertical neighbours may merge, so a
// unit is one unbroken interval. units must not be null: its unitCount carries the request in, and
// the result goes out both through it and as the returned value. ok may be null.
GeologicalUnits MeanderCalculator::clusterWells(const std::vector<Core>& cores, iTracer* tracer,
                                                GeologicalUnits* units, bool* ok,
                                                bool channelized) {
  QX_CHECK(units != nullptr);
  // Read before reset(), because the same field later holds the number of units found.
  const int requested = units->unitCount;
  // INT_MAX stands for no requested number; the result is then the single unit left after the last
  // merge.
  const int target = requested == INT_MAX ? 1 : requested;
  units->reset();
  // Without cores the curve would have no extent to split.
  if (cores.empty()) {
    lastMessage = "Cannot cluster wells: no well core given";
    if (ok) *ok = false;
    return *units;
  }
  bool flag = true;
  const int mode = groupMode(channelized);

  std::vector<Core> work(cores);
  double bottom = QX_UNDEF_REAL;
  double top = QX_LOWEST_REAL;
  for (Core& core : work) {
    core.binarizeFacies(mode);
    // The extent covers all cores, so a level means the same elevations in each of them.
    bottom = std::min(bottom, core.bottomElevation());
    top = std::max(top, core.topElevation());
  }
  VerticalProportionCurve curve(0);
  curve.computeByLevelCount(FaciesColorMap().getFaciesNames(), work, QX_CLUSTER_LEVELS, bottom,
                            top);
  const double dz = (curve._max - curve._min) / QX_CLUSTER_LEVELS;

  if (requested == INT_MAX) {
    traceMessage(tracer, QX_LEVEL_INFO, "Geological Units from Wells. Last merges:");
  } else {
    traceMessage(tracer, QX_LEVEL_INFO,
                 "Geological Units from Wells for " << requested << " Intervals. Last merges:");
  }

  GridReal matrix(1.0, 1.0, QX_CLUSTER_LEVELS, QX_CLUSTER_LEVELS, 0.0, 0.0, QX_UNDEF_REAL);
  for (int a = 0; a < QX_CLUSTER_LEVELS; ++a) {
    const double pa = curve.levelSandProportions(a);
    for (int b = a + 1; b < QX_CLUSTER_LEVELS; ++b) {
      const double diff = pa - curve.levelSandProportions(b);
      // Levels with sand proportions 0.7 and 0.4 start at a distance of 0.09.
      setDistance(matrix, a, b, diff * diff);
    }
  }
  // A cluster is known by its lowest level: size holds its number of levels there and 0 at the
  // levels it has absorbed. The sizes add up to QX_CLUSTER_LEVELS throughout.
  std::vector<int> size(QX_CLUSTER_LEVELS, 1);

  for (int t = 0; t < QX_CLUSTER_LEVELS - 1; ++t) {
    int bestI = -1;
    int bestJ = -1;
    double best = 0.0;
    // Stepping by the size jumps from one cluster's lowest level to the next, so absorbed levels
    // are not visited and j is the neighbour above. With sizes 2, 0, 1, cluster 0 is compared with
    // 2.
    for (int i = 0; i < QX_CLUSTER_LEVELS; i += size[static_cast<std::size_t>(i)]) {
      const int j = i + size[static_cast<std::size_t>(i)];
      if (j >= QX_CLUSTER_LEVELS) break;
      const double d = distanceAt(matrix, i, j);
      // Strictly smaller: on a tie the lower pair merges first.
      if (bestI < 0 || d < best) {
        bestI = i;
        bestJ = j;
        best = d;
      }
    }
    QX_CHECK(bestI >= 0);
    // t stops at QX_CLUSTER_LEVELS - 2, so this lists the last four merges.
    if (t >= QX_CLUSTER_LEVELS - 5)
      traceMessage(tracer, QX_LEVEL_INFO,
                   "  Merging #" << bestI << " and #" << bestJ << " with distance = " << best);

    // Both sizes are saved before they are overwritten, as the distance update below still needs
    // them.
    const int ni = size[static_cast<std::size_t>(bestI)];
    const int nj = size[static_cast<std::size_t>(bestJ)];
    size[static_cast<std::size_t>(bestI)] = ni + nj;
    size[static_cast<std::size_t>(bestJ)] = 0;
    units->mergeDistances.push_back(best);

    // After merge t, QX_CLUSTER_LEVELS - 1 - t clusters remain. The units are recorded when that
    // equals the target, and the loop goes on so that mergeDistances covers the merges down to one
    // cluster.
    if (QX_CLUSTER_LEVELS - 1 - t == target) {
      units->unitCount = 0;
      // Units are stacked from the bottom, each starting where the last ended: sizes 3, 0, 0, 2, 0
      // with dz = 0.5 from 10 give [10, 11.5] and [11.5, 12.5].
      double z = curve._min;
      for (int l = 0; l < QX_CLUSTER_LEVELS; ++l) {
        const int n = size[static_cast<std::size_t>(l)];
        if (n <= 0) continue;
        units->unitSizes.push_back(n);
        units->unitBottoms.push_back(z);
        units->unitTops.push_back(z + n * dz);
        ++units->unitCount;
        z += n * dz;
      }
    }

    // Clusters that are not neighbours are updated too, since later merges can bring them next to
    // each other.
    for (int k = 0; k < QX_CLUSTER_LEVELS; ++k) {
      const int nk = size[static_cast<std::size_t>(k)];
      if (k == bestI || k == bestJ || nk <= 0) continue;
      const double dki = distanceAt(matrix, k, bestI);
      const double dkj = distanceAt(matrix, k, bestJ);
      const double merged = ((ni + nk) * dki + (nj + nk) * dkj + nk * best) / (ni + nj + nk);
      // The merged cluster lives on under bestI. Entries of bestJ are left as they are, because
      // its size of 0 keeps it out of later passes.
      setDistance(matrix, k, bestI, merged);
    }
  }

  // A failed debug file clears ok, but the units already found are still returned.
  if (tracer && tracer->isActive(QX_LEVEL_DEBUG) &&
      !writeClusteringFiles(curve, *units, channelized))
    flag = false;

  if (ok) *ok = flag;
  return *units;
}
