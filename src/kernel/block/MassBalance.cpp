#include "kernel/block/MassBalance.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>

#include "kernel/facies/DepositionUnit.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"

namespace {

// Wetland, draping and pelagic sediment stays out of the budget.
bool outOfBudget(QX_int family) {
  return family == QX_FACIES_WL || family == QX_FACIES_DR || family == QX_FACIES_PL;
}

}  // namespace

void MassBalance::setInputVolumes(const Volumes& v) {
  for (std::size_t c = 0; c < v.size(); ++c) {
    _inputVolumes[c] = v[c] / _coefficient;
    _availableVolumes[c] = _inputVolumes[c];
  }
  _erodedVolumes.fill(0.0);
  _depositedVolumes.fill(0.0);
}

void MassBalance::resetIteration() {
  _availableVolumes = _inputVolumes;
  _erodedVolumes.fill(0.0);
  _depositedVolumes.fill(0.0);
}

void MassBalance::takeDeposit(double thickness, const Facies& facies, ondal::DepositParts& out) {
  const QX_int family = facies.getFamily();
  if (outOfBudget(family)) {
    out.push_back({facies.getGrainSize(), thickness});
    return;
  }
  if (_active && ondal::isChannelizedFacies(family)) {
    // Each class's share ends on a whole step, rounded with the carry of the shares before
    // it: the parts are what a column can store, and they add up to the deposit. A share
    // never takes more whole steps than its class holds (a millionth of a step is binary
    // noise, as in the column): the rounding a class cannot give is carried to the finer
    // classes, and what none of them can give goes to class 0, as an excess does.
    const double total = thickness / QX_THICKNESS_STEP;
    double left = thickness;
    double taken = 0.0;   // steps taken so far, unrounded
    double booked = 0.0;  // steps booked so far
    auto book = [&](QX_int c, double upTo) {
      if (!(upTo > booked)) return;
      const double part = (upTo - booked) * QX_THICKNESS_STEP;
      booked = upTo;
      _availableVolumes[static_cast<std::size_t>(c)] -= part;
      _depositedVolumes[static_cast<std::size_t>(c)] += part;
      out.push_back({Facies::classToGrainSize(c), part});
    };
    for (QX_int c = QY_NB_CLASS_GR - 1; c >= 0 && booked < total; --c) {
      const double available = _availableVolumes[static_cast<std::size_t>(c)];
      if (available <= 0.0) continue;
      const double take = std::min(left, available);
      left -= take;
      taken += take / QX_THICKNESS_STEP;
      const double target = left > 0.0 ? std::min(std::round(taken), total) : total;
      const double room = available / QX_THICKNESS_STEP + 1e-6;
      book(c, target - booked <= room ? target : booked + std::floor(room));
    }
    // More than the iteration has: class 0 goes negative.
    if (booked < total) book(0, total);
    return;
  }
  // Class 15 has no budget entry: it is booked on class 14, the coarsest that has one.
  const auto c = static_cast<std::size_t>(std::min(facies.getGrainClass(), QY_NB_CLASS_GR - 1));
  _availableVolumes[c] -= thickness;
  _depositedVolumes[c] += thickness;
  out.push_back({facies.getGrainSize(), thickness});
}

void MassBalance::addErosion(double thickness, const Facies& facies) {
  if (outOfBudget(facies.getFamily())) return;
  const QX_int icl = facies.getGrainClass();
  QX_CHECK(icl >= 0 && icl < QY_NB_CLASS_GR);
  QX_CHECK(thickness >= 0.);
  _availableVolumes[static_cast<std::size_t>(icl)] += thickness;
  _erodedVolumes[static_cast<std::size_t>(icl)] += thickness;
}

std::ostream& operator<<(std::ostream& os, const MassBalance& mb) {
  const std::ios_base::fmtflags flags = os.flags();
  const std::streamsize precision = os.precision();
  const double k = mb.getCoefficient();
  os << '\n';
  for (const char* label :
       {"Gr. Class |", "Input Vol. |", "Eroded |", "Deposited |", "Eroded-Dep.|", "Avail. Vol."})
    os << std::setw(13) << std::right << label;
  os << '\n';
  os.unsetf(std::ios_base::floatfield);
  os.precision(3);
  auto row = [&os, k](double in, double er, double de, double av) {
    os << std::setw(11) << k * in << " |" << std::setw(11) << k * er << " |" << std::setw(11)
       << k * de << " |" << std::setw(11) << (er - de) * k << " |" << std::setw(11) << k * av
       << '\n';
  };
  double sums[4] = {0, 0, 0, 0};
  for (std::size_t c = 0; c < mb.inputVolumes().size(); ++c) {
    os << std::setw(11) << c << " |";
    row(mb.inputVolumes()[c], mb.erodedVolumes()[c], mb.depositedVolumes()[c],
        mb.availableVolumes()[c]);
    sums[0] += mb.inputVolumes()[c];
    sums[1] += mb.erodedVolumes()[c];
    sums[2] += mb.depositedVolumes()[c];
    sums[3] += mb.availableVolumes()[c];
  }
  os << std::setw(11) << "All"
     << " |";
  row(sums[0], sums[1], sums[2], sums[3]);
  os.flags(flags);
  os.precision(precision);
  return os;
}
