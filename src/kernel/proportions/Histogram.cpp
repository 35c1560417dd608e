#include "kernel/proportions/Histogram.h"

#include <algorithm>

#include "kernel/cores/Core.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"

namespace {

// A height within this of a level's top belongs to that level, not to the next.
constexpr double QX_CROSSING_TOLERANCE = 1e-6;

// Progress steps the cumulative computation reports for its classes: whatever the
// number of classes, it announces the same total of steps up to this count.
constexpr int QX_CUMULATIVE_CLASS_STEPS = 13;

}  // namespace

Histogram::Histogram(int mode, bool cumulative, int progressInterval)
    : _mode(mode), _cumulative(cumulative), _progress_interval(std::max(1, progressInterval)) {}

bool Histogram::compute(const std::vector<Core>& cl) {
  checkLevelArrays();
  const double delta = levelSize();
  _class_thicknesses.clear();
  return _cumulative ? computeCumulative(cl, delta) : computeCrossing(cl, delta);
}

bool Histogram::computeCrossing(const std::vector<Core>& cl, double delta) {
  QX_int count = 0;
  AttributeLookup lookup(*this);
  std::size_t done = 0;
  for (const Core& core : cl) {
    // A core without samples has no sample to count: it adds nothing.
    for (const CoreSample& s : core.getSamples()) {
      ++count;
      const double h = s.getHeight();
      // A sample thicker than the range lies in no class: it is unavailable at every
      // level, like every sample outside a level, so each level's shares sum to 1.
      if (!(h <= _max)) {
        for (QX_int k = 0; k < _nl; ++k) addUnavailable(k, 1.0);
        continue;
      }
      QX_int k = 0;
      double top = _min + delta;
      while (h > top + QX_CROSSING_TOLERANCE) {
        addUnavailable(k, 1.0);
        ++k;
        top += delta;
      }
      const unsigned key = _mode == 1 ? s.getGrainClass() : s.getFacies();
      const QX_int iatt = lookup.find(key, ondal::proportionAttributeName(s, _mode));
      addAmount(iatt, ondal::isSandFacies(s.getFacies()), k, 1.0);
      for (QX_int a = k + 1; a < _nl; ++a) addUnavailable(a, 1.0);
    }
    if (++done % static_cast<std::size_t>(_progress_interval) == 0 && !progress(1)) return false;
  }
  divideBy(count);
  return true;
}

bool Histogram::computeCumulative(const std::vector<Core>& cl, double delta) {
  std::size_t done = 0;
  for (const Core& core : cl) {
    for (const CoreSample& s : core.getSamples()) {
      if (!ondal::isSandFacies(s.getFacies())) continue;
      _class_thicknesses[ondal::proportionAttributeName(s, _mode)].push_back(s.getHeight());
    }
    // The answer is not used here: sorting and the levels below can still be stopped.
    if (++done % static_cast<std::size_t>(_progress_interval) == 0) progress(1);
  }
  for (auto& entry : _class_thicknesses) {
    std::sort(entry.second.begin(), entry.second.end());
    progress(1);
  }
  const QX_int nbClasses = static_cast<QX_int>(_class_thicknesses.size());
  progress(std::max(0, QX_CUMULATIVE_CLASS_STEPS - nbClasses));

  // Per class: its attribute, its cursor (kept from level to level) and, when its name is
  // a family's abbreviation, whether that family is sand.
  struct ClassState {
    QX_int iatt = -1;
    std::size_t next = 0;
    bool isFamily = false;
    bool familySand = false;
  };
  const FaciesRegistry& registry = FaciesRegistry::instance();
  std::vector<ClassState> states;
  for (const auto& entry : _class_thicknesses) {
    ClassState st;
    st.iatt = attributeIndex(entry.first);
    std::uint8_t id = 0;
    st.isFamily = registry.findFamily(entry.first, id);
    st.familySand = st.isFamily && ondal::isSandFacies(id);
    states.push_back(st);
  }

  // A name that is no family's abbreviation keeps the flag last set, across levels too.
  bool sand = false;
  double top = _min;
  for (QX_int j = 0; j < _nl; ++j) {
    top += delta;
    double s = 0.0;
    std::size_t c = 0;
    for (const auto& entry : _class_thicknesses) {
      const std::vector<double>& heights = entry.second;
      ClassState& st = states[c++];
      while (st.next < heights.size() && heights[st.next] < top) ++st.next;
      const double share =
          static_cast<double>(heights.size() - st.next) / static_cast<double>(heights.size());
      if (st.isFamily) sand = st.familySand;
      addAmount(st.iatt, sand, j, share);
      s += share;
    }
    // The shares are averaged over the classes below, so the level's remainder is taken
    // against the number of classes (1 when there is none): each level sums to 1.
    addUnavailable(j, std::max<QX_int>(nbClasses, 1) - s);
    if (!progress(1)) return false;
  }
  divideBy(nbClasses);
  return true;
}
