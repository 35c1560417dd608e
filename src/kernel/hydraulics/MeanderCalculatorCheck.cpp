/*
 * Checks that the channel, domain and deposition parameters fit together, and gathers what it
 * finds as lines of text with one overall severity. Each test compares current parameter values
 * with limits that partly depend on whether the flow is dense, and a finding does not stop the
 * later tests. The caller gets the worst severity as an integer, and the text goes to lastMessage
 * when there is something to tell. Time processes and an overbank distribution are built only to
 * read their parameters and mean.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>

#include "interface/iParameters.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/hydraulics/MeanderConstants.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/SeedGenerator.h"
#include "kernel/random/TimeProcess.h"

namespace {

using meander::kTwoThirds;

// A grid above this size is an error, while one above the next limit only brings a warning.
constexpr std::int64_t kMaxNodes = 25000000;
constexpr std::int64_t kSlowNodes = 1000000;

// The values must grow with the severity, because the worst one is found by comparing them; they
// are also what checkConsistency returns.
enum Severity { kConsistent = 0, kWarnings = 5, kErrors = 6 };

// The findings of one check, one line each, with the worst severity met.
class Findings {
 public:
  std::ostringstream& warning() { return add(kWarnings); }
  std::ostringstream& error() { return add(kErrors); }
  int code() const { return _code; }
  std::string text() const { return _text.str(); }

 private:
  // Raises the severity but never lowers it, so a warning after an error leaves the code at 6. The
  // stream is returned for the caller to complete the line, and each finding starts with a line
  // break, the first one too.
  std::ostringstream& add(int severity) {
    if (severity > _code) _code = severity;
    _text << "\n";
    return _text;
  }
  int _code = kConsistent;
  std::ostringstream _text;
};

// The parameter of the time process a keyword triple builds: its period or Poisson mean,
// 0 for the process that never happens.
double processParameter(SeedGenerator& seeds, const iParameters& p, const char* type,
                        const char* period, const char* poisson) {
  TimeProcessDescription d;
  d._type = p.getInt(type);
  d._period = p.getInt(period);
  d._poissonMean = p.getInt(poisson);
  const std::unique_ptr<TimeProcess> process = makeTimeProcess(seeds, d, 0);
  // The parameter is asked of the process, not read from the keywords, so the type of the process
  // decides which one counts. The cast through unsigned keeps the result from being negative.
  return static_cast<double>(static_cast<unsigned>(process->getParameter()));
}

// Fills the fields of every law whatever the type chosen, and leaves it to the generator to give
// the mean of the one selected.
double overbankMean(SeedGenerator& seeds, const iParameters& p) {
  DistributionDescription d;
  d._type = p.getInt(ondal::key::AG_OB_DIST);
  d._constant = p.getReal(ondal::key::AG_OB_CONST);
  d._min = p.getReal(ondal::key::AG_OB_MIN);
  d._max = p.getReal(ondal::key::AG_OB_MAX);
  d._normalMean = p.getReal(ondal::key::AG_OB_NORM_MEAN);
  d._normalStdev = p.getReal(ondal::key::AG_OB_NORM_STDEV);
  d._lognormalMean = p.getReal(ondal::key::AG_OB_LOGNORM_MEAN);
  d._lognormalStdev = p.getReal(ondal::key::AG_OB_LOGNORM_STDEV);
  return makeDistributionGenerator(seeds, d)->getMean();
}

}  // namespace

int MeanderCalculator::checkConsistency() const {
  const iParameters& p = *_parameters;
  const bool dense = isTurbiditeOrLobe();
  const double s = p.getReal(ondal::key::DOMAIN_SLOPE);
  const double w = p.getReal(ondal::key::CHNL_WIDTH);
  const double hmax = p.getReal(ondal::key::CHNL_MAX_DEPTH);
  // The width limits below are ratios to the mean depth, while the parameter and the messages give
  // the maximum depth.
  const double h = hmax * kTwoThirds;
  const double l = p.getReal(ondal::key::CHNL_WAVELENGTH);
  const double dx = p.getReal(ondal::key::DOMAIN_DX);
  const double dy = p.getReal(ondal::key::DOMAIN_DY);
  const int nx = p.getInt(ondal::key::DOMAIN_NX);
  const int ny = p.getInt(ondal::key::DOMAIN_NY);
  // The extent between the first and the last node, as the Domain page and the domain's
  // files give it: a warning must name the size the user typed.
  const double lx = (nx - 1) * dx;
  const double ly = (ny - 1) * dy;
  const double margin = p.getReal(ondal::key::CHNL_MARGIN);

  // The error limits enclose the warning limits, so a ratio moves from accepted to warning to
  // error as it drifts away. For a river, width over mean depth is accepted from 12 to 27 and
  // refused below 10 or above 30.
  const double depthErrLo = dense ? 8 : 10, depthErrHi = dense ? 70 : 30;
  const double depthWarnLo = dense ? 10 : 12, depthWarnHi = dense ? 60 : 27;
  const double waveErrHi = dense ? 12 : 20;
  const double waveWarnLo = dense ? 2.2 : 2.5, waveWarnHi = dense ? 9 : 16;
  const double extent = dense ? 10 : 40;

  Findings f;
  // Both bounds are themselves accepted, and a slope outside them is never more than a warning.
  if (s < 0.0005 || s > 0.016) {
    f.warning() << "- Domain slope (" << s << ") should be greater than " << 0.0005
                << " and lesser than " << 0.016;
  }

  // A maximum depth of 3 gives a mean depth of 2: a width of 50 has a ratio of 25 and passes, 55
  // gives 27.5 and a warning, 70 gives 35 and an error that asks for 20 to 60. The limits are
  // rounded outwards to whole metres in the messages.
  const double wh = w / h;
  if (wh < depthErrLo || wh > depthErrHi) {
    f.error() << "- Inconsistency between width and maximum depth of the channel. "
              << "For a channel maximum depth of " << hmax << "m "
              << "channel width (" << w << ") must be greater than " << std::floor(depthErrLo * h)
              << "m and less than " << std::ceil(depthErrHi * h) << "m";
  } else if (wh < depthWarnLo || wh > depthWarnHi) {
    f.warning() << "- Inconsistency between width and mean depth of the channel. "
                << "For a channel maximum depth of " << hmax << "m "
                << "channel width (" << w << ") should be greater than "
                << std::floor(depthWarnLo * h) << "m and less than " << std::ceil(depthWarnHi * h)
                << "m";
  }

  // In a river 30 wide, a wavelength from 75 to 480 passes, and one below 60 or above 600 is an
  // error. The lower error limit of 2 widths is the same for dense flows.
  const double lw = l / w;
  if (lw < 2 || lw > waveErrHi) {
    f.error() << "- Inconsistency between width and wavelength of the channel. "
              << "For a channel width of " << w << "m "
              << "channel wavelength must be greater than " << std::floor(2 * w)
              << "m and less than " << std::ceil(waveErrHi * w) << "m";
  } else if (lw < waveWarnLo || lw > waveWarnHi) {
    f.warning() << "- Inconsistency between width and wavelength of the channel. "
                << "For a channel width of " << w << "m "
                << "channel wavelength should be greater than " << std::floor(waveWarnLo * w)
                << "m and less than " << std::ceil(waveWarnHi * w) << "m";
  }

  // The coarser of the two lags decides. A channel 30 wide passes with lags of 15, as 28.5 is less
  // than 30, but not with lags of 20, which give 38.
  if ((dx > dy ? dx : dy) * 1.9 > w) {
    f.warning() << "- Inconsistency between channel width and domain resolution. "
                << "The lags (along X (" << dx << "m) and along Y (" << dy
                << "m)) of the domain are too large for the given channel width (" << w << "m)";
  }
  // A river needs 40 channel widths and a dense flow 10, so a river 30 wide wants 1200 in each
  // direction. Width and length are tested apart, and a small domain can bring both warnings.
  if (extent * w > ly) {
    f.warning() << "- The domain width (" << ly << "m) is too narrow for the given channel width ("
                << w << "m)."
                << " Meander loops will not be fully displayed on the domain";
  }
  if (extent * w > lx) {
    f.warning() << "- The domain length (" << lx << "m) is too short for the given channel width ("
                << w << "m). "
                << "Meander loops will not be fully displayed on the domain";
  }
  // The margin is counted in channel widths, so it is multiplied by the width before it is
  // compared with lengths.
  if (margin * w > lx || margin * w > ly) {
    f.warning() << "- Inconsistency between margin size and domain size. "
                << "The margin which is " << margin << " times channel width (" << margin * w
                << "m) "
                << "is bigger than domain width or length (" << lx << "m x " << ly << "m)";
  }

  // In 64 bits: a 32-bit product wraps for large grids and would hide them.
  const std::int64_t nodes = static_cast<std::int64_t>(nx) * static_cast<std::int64_t>(ny);
  // A grid of 5000 by 5000 nodes lies exactly on the limit and gets the warning; one more row
  // makes it an error.
  if (nodes > kMaxNodes) {
    f.error() << "- Number of grid nodes (NX*NY)=" << nodes << " must be less than " << kMaxNodes
              << " nodes.";
  } else if (nodes > kSlowNodes) {
    f.warning() << "- Number of grid nodes (NX*NY)=" << nodes << " should be less than "
                << kSlowNodes << " nodes. Simulation will be very slow.";
  }

  const double obStdev = p.getReal(ondal::key::AG_OB_NORM_STDEV);
  const double obMean = p.getReal(ondal::key::AG_OB_NORM_MEAN);
  // Type 2 is the normal law. When the deviation is half the mean, zero lies two deviations below
  // it, and about 2.3% of the draws fall under that point.
  if (p.getInt(ondal::key::AG_OB_DIST) == 2 && obStdev > obMean * 0.5) {
    f.warning() << "- Aggradation intensity normal standard deviation " << obStdev
                << " should be less than " << obMean * 0.5
                << "m. More than 2,3% of intensity values will be negative.";
  }

  // The periods below are compared only when aggradation comes from overbank flow.
  if (ondal::aggradationType(p) == ondal::AggradationType::OverbankFlow) {
    // A generator of its own: the simulation's draws stay untouched.
    SeedGenerator seeds;
    const double tOb = processParameter(seeds, p, ondal::key::AG_OB_FREQ, ondal::key::AG_OB_PERIOD,
                                        ondal::key::AG_OB_POISSON);
    const double tLoc = processParameter(seeds, p, ondal::key::AV_LOC_FREQ,
                                         ondal::key::AV_LOC_PERIOD, ondal::key::AV_LOC_POISSON);
    const double tReg = processParameter(seeds, p, ondal::key::AV_REG_FREQ,
                                         ondal::key::AV_REG_PERIOD, ondal::key::AV_REG_POISSON);
    const double mean = overbankMean(seeds, p);
    // A period of 0 stands for an avulsion that never happens, which must not be taken for a very
    // frequent one. An overbank period of 0 cannot exceed the other, so it needs no test here.
    if (tLoc > 0 && tOb > tLoc) {
      f.warning() << "- Inconsistency between overbank period and local avulsion period."
                  << " Interval between local avulsions (" << tLoc
                  << " iterations) should be greater or equal than interval"
                  << " between overbank flow (" << tOb << " iterations)";
    }
    if (tReg > 0 && tOb > tReg) {
      f.warning() << "- Inconsistency between overbank period and regional avulsion period."
                  << " Interval between regional avulsions (" << tReg
                  << " iterations) should be greater or equal than interval"
                  << " between overbank flow (" << tOb << " iterations)";
    }
    // A process that never happens has no intensity per iteration to compare with.
    if (tOb > 0) {
      // Spreads the mean of one overbank event over its period, brings it to 10000 iterations and
      // takes half. A mean of 0.4 every 10 iterations gives 200.
      const double g = mean * 10000 / tOb * 0.5;
      if (p.getReal(ondal::key::AG_OB_PEL_DRAP_INT) > g) {
        f.warning() << "- Inconsistency between overbank intensity and Pelagic/Draping intensity."
                    << " Pelagic/Draping intensity should be less than half mean overbank "
                       "intensity ("
                    << g << " m/10000it)";
      }
    }
  }

  const double levee = p.getReal(ondal::key::AG_LV_WIDTH);
  // Three channel widths, scaled by how far the levee width departs from its default: with the
  // default levee and a channel 30 wide, the decrease must reach 90.
  const double t = levee * w / p.getDefaultReal(ondal::key::AG_LV_WIDTH) * 3;
  if (t > p.getReal(ondal::key::AG_EXP_DEC_THICK)) {
    f.warning() << "- Inconsistency between thickness exponential decrease and levee width."
                << "\n"
                << " No overbank will be deposited. For a levee width of " << levee << "m "
                << " and a channel width of " << w << "m, "
                << "\n"
                << " the thickness exponential decrease must be greater than " << std::floor(t)
                << "m.";
  }
  const int factor = p.getCondMigrationFactor();
  // Both are multiples of the channel width, so they compare directly.
  if (levee > factor) {
    f.warning() << "- Inconsistency between levee width (width x " << levee
                << ") and well influence limitation factor (width x" << factor << ")"
                << "\n"
                << " Levee facies in wells won't attract the channel anymore.";
  }

  // The message is written only when there are findings. After a result of 0 it still holds
  // whatever was there before, so callers must look at the code first.
  if (f.code() != kConsistent) lastMessage = f.text();
  return f.code();
}
