#include "kernel/proportions/VerticalProportionCurve.h"

#include "kernel/cores/Core.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"

namespace {

// The walk's view of one sample: its span [b, t] and its height-to-span ratio g.
struct Span {
  double b = 0.0;
  double t = 0.0;
  double g = 0.0;
};

// Top of sample i: the bottom of the sample above, or the core's top for the first one.
double sampleTop(const Core& core, int i) {
  return i == 0 ? core.topElevation() : core.getSample(i - 1).getBottomElevation();
}

// The next sample at or above i that occupies some elevation, -1 when none is left.
// Samples of no span (the block's zero-thickness age gaps) add nothing to any level.
int usableAtOrAbove(const Core& core, int i, Span& sp) {
  for (; i >= 0; --i) {
    const double b = core.getSample(i).getBottomElevation();
    const double t = sampleTop(core, i);
    if (t > b) {
      sp.b = b;
      sp.t = t;
      sp.g = core.getSample(i).getHeight() / (t - b);
      return i;
    }
  }
  return -1;
}

}  // namespace

void VerticalProportionCurve::addUnavailableFrom(QX_int j, double delta) {
  for (; j < _nl; ++j) addUnavailable(j, delta);
}

void VerticalProportionCurve::addCore(const Core& core, double delta, AttributeLookup& lookup) {
  Span sp;
  int cur = usableAtOrAbove(core, core.getNbSamples() - 1, sp);
  if (cur < 0) {
    addUnavailableFrom(0, delta);
    return;
  }
  Span above;
  int next = -1;
  while (sp.t <= _min && (next = usableAtOrAbove(core, cur - 1, above)) >= 0) {
    cur = next;
    sp = above;
  }
  // A core wholly at or below the range has no data in any level.
  if (sp.t <= _min) {
    addUnavailableFrom(0, delta);
    return;
  }

  QX_int j = 0;
  double m = _min + delta;
  while (sp.b > m && j < _nl) {
    addUnavailable(j, delta);
    ++j;
    m += delta;
  }
  double o = m - delta;
  if (j < _nl && sp.b > o) addUnavailable(j, (sp.b - o) * sp.g);

  bool current = true;
  while (current && j < _nl) {
    const CoreSample& s = core.getSample(cur);
    const QX_int iatt = lookup.find(_mode == 1 ? s.getGrainClass() : s.getFacies(),
                                    ondal::proportionAttributeName(s, _mode));
    const bool sand = ondal::isSandFacies(s.getFacies());
    while (sp.t >= m && j < _nl) {
      addAmount(iatt, sand, j, (o > sp.b ? delta : m - sp.b) * sp.g);
      o = m;
      m += delta;
      ++j;
    }
    if (j < _nl) {
      addAmount(iatt, sand, j, (o > sp.b ? sp.t - o : sp.t - sp.b) * sp.g);
      next = usableAtOrAbove(core, cur - 1, above);
      if (next < 0) {
        current = false;
      } else {
        cur = next;
        sp = above;
      }
    }
  }
  if (j < _nl) {
    addUnavailable(j, (m - sp.t) * sp.g);
    addUnavailableFrom(j + 1, delta);
  }
}

bool VerticalProportionCurve::compute(const std::vector<Core>& cl) {
  checkLevelArrays();
  const double delta = levelSize();
  AttributeLookup lookup(*this);
  for (const Core& core : cl) {
    addCore(core, delta, lookup);
    if (!progress(1)) return false;
  }
  normalize();
  divideBy(static_cast<QX_int>(cl.size()));
  return true;
}
