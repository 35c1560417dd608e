// Preparing a core for sand-body measures: cutting it to an interval, merging samples of
// one kind, removing thin breaks, and the run statistics taken afterwards.

#include <algorithm>
#include <cstddef>

#include "kernel/cores/Core.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Constants.h"

namespace {

// Thinnest interval, and thinnest part of a straddling sample, that a cut keeps.
constexpr double QX_CLIP_MIN_THICKNESS = 0.01;

bool isOpen(double limit) {
  return limit >= QX_UNDEF_REAL;
}

bool inModeClass(QX_int facies, int mode) {
  switch (mode) {
    case QX_GROUP_SAND:
      return ondal::isSandFacies(facies);
    case QX_GROUP_CHANNELIZED:
      return ondal::isChannelizedFacies(facies);
    case QX_GROUP_EVERY:
      return true;
    default:
      return false;
  }
}

// Share of the first of two amounts; half and half when both are zero, where the
// proportion says nothing.
double shareOfFirst(double first, double second) {
  const double sum = first + second;
  return sum > 0.0 ? first / sum : 0.5;
}

// Thicknesses of the counted runs, top first.
template <class F>
void forEachCountedRun(const std::vector<CoreSample>& samples, int mode, F f) {
  std::size_t k = 0;
  while (k < samples.size()) {
    const QX_int facies = samples[k].getFacies();
    double thickness = 0.0;
    while (k < samples.size() && samples[k].getFacies() == facies) {
      thickness += samples[k].getHeight();
      ++k;
    }
    if (inModeClass(facies, mode)) f(thickness);
  }
}

}  // namespace

void Core::clipToInterval(double bottom, double top) {
  const bool bottomSet = !isOpen(bottom);
  const bool topSet = !isOpen(top);
  if (!bottomSet && !topSet) return;
  if ((bottomSet && bottom > _top_elevation) || (topSet && top < bottomElevation())) return;
  if (bottomSet && topSet && top - bottom < QX_CLIP_MIN_THICKNESS) {
    _samples.clear();
    _top_elevation = top;
    return;
  }

  // The top point of sample k: the core's head for the first one.
  auto topPointOf = [this](std::size_t k) {
    return k == 0 ? topPoint() : _samples[k - 1].getBottomPoint();
  };
  auto firstAtOrBelow = [this](double z) {
    std::size_t k = 0;
    while (k < _samples.size() && _samples[k].getBottomElevation() > z) ++k;
    return k;
  };

  if (topSet && top < _top_elevation) {
    std::size_t k = firstAtOrBelow(top);
    if (k < _samples.size()) {
      const Point3D t = topPointOf(k);
      Point3D kb = _samples[k].getBottomPoint();
      if (top - kb.get_elevation() < QX_CLIP_MIN_THICKNESS) {
        if (k + 1 == _samples.size()) {
          _samples.clear();
          _top_elevation = top;
          setLocation(kb);
          return;
        }
        // Too thin to keep: the next sample reaches up to the limit instead.
        ++k;
        kb = _samples[k].getBottomPoint();
      }
      const double ratio = (top - kb.get_elevation()) / (t.get_elevation() - kb.get_elevation());
      const Point2D x = Point2D(kb) + (Point2D(t) - Point2D(kb)) * ratio;
      _top_elevation = top;
      setLocation(x);
      CoreSample& s = _samples[k];
      s.setLength(Point3D(x, top).distance(kb));
      s.setHeight(top - kb.get_elevation());
      _samples.erase(_samples.begin(), _samples.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }

  if (bottomSet && bottom > bottomElevation()) {
    const std::size_t k = firstAtOrBelow(bottom);
    if (k < _samples.size()) {
      const Point3D t = topPointOf(k);
      const Point3D kb = _samples[k].getBottomPoint();
      const double span = t.get_elevation() - kb.get_elevation();
      // A sample without height that ends on the limit keeps its top point.
      const double ratio = span > 0.0 ? (t.get_elevation() - bottom) / span : 0.0;
      const Point2D x = Point2D(t) + (Point2D(kb) - Point2D(t)) * ratio;
      CoreSample& s = _samples[k];
      s.setBottomLocation(x);
      s.setBottomElevation(bottom);
      s.setLength(t.distance(Point3D(x, bottom)));
      s.setHeight(t.get_elevation() - bottom);
      _samples.erase(_samples.begin() + static_cast<std::ptrdiff_t>(k) + 1, _samples.end());
    }
  }
}

void Core::mergeSimilarSamples(int mode) {
  std::size_t k = 0;
  while (k + 1 < _samples.size()) {
    const CoreSample& u = _samples[k];
    const CoreSample& l = _samples[k + 1];
    const QX_int uf = u.getFacies();
    const QX_int lf = l.getFacies();
    bool merge = uf == lf && u.getName() == l.getName();
    if (!merge && lf != QX_FACIES_UDF) {
      if (mode == QX_GROUP_SAND) merge = ondal::isSandFacies(uf) == ondal::isSandFacies(lf);
      if (mode == QX_GROUP_CHANNELIZED)
        merge = ondal::isChannelizedFacies(uf) == ondal::isChannelizedFacies(lf);
    }
    if (!merge) {
      ++k;
      continue;
    }
    // The lower sample keeps its own members and spans up to the top of the upper one;
    // it is then compared with the sample below it.
    CoreSample& lower = _samples[k + 1];
    lower.setLength(lower.getLength() + u.getLength());
    lower.setHeight(lower.getHeight() + u.getHeight());
    _samples.erase(_samples.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

void Core::removeThinBreaks(double limit) {
  std::size_t k = 0;
  while (k < _samples.size()) {
    if (!ondal::isSandFacies(_samples[k].getFacies())) {
      ++k;
      continue;
    }
    // k is a sand sample: the non-sand samples below it form a break when sand follows.
    std::size_t j = k + 1;
    double breakLength = 0.0;
    double breakHeight = 0.0;
    while (j < _samples.size() && !ondal::isSandFacies(_samples[j].getFacies())) {
      breakLength += _samples[j].getLength();
      breakHeight += _samples[j].getHeight();
      ++j;
    }
    if (j == _samples.size()) return;
    if (j == k + 1 || !(breakLength > 0.0 && breakLength < limit)) {
      k = j;
      continue;
    }

    CoreSample& s1 = _samples[k];
    CoreSample& s2 = _samples[j];
    const Point3D b = _samples[j - 1].getBottomPoint();

    const double r = shareOfFirst(s1.getLength(), s2.getLength());
    s1.setLength(s1.getLength() + r * breakLength);
    s2.setLength(s2.getLength() + (breakLength - r * breakLength));

    const double rh = shareOfFirst(s1.getHeight(), s2.getHeight());
    s1.setHeight(s1.getHeight() + rh * breakHeight);
    s2.setHeight(s2.getHeight() + (breakHeight - rh * breakHeight));

    const Point3D p = s1.getBottomPoint();
    s1.setBottomLocation(Point2D(p) + (Point2D(b) - Point2D(p)) * rh);
    s1.setBottomElevation(p.get_elevation() + (b.get_elevation() - p.get_elevation()) * rh);

    _samples.erase(_samples.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                   _samples.begin() + static_cast<std::ptrdiff_t>(j));
    // The sand sample below may close the next break.
    k = k + 1;
  }
}

double Core::maxRunThickness(int mode) const {
  double largest = 0.0;
  forEachCountedRun(_samples, mode, [&](double t) { largest = std::max(largest, t); });
  return largest;
}

double Core::minRunThickness(int mode) const {
  if (_samples.empty()) return 0.0;
  double smallest = QX_UNDEF_REAL;
  forEachCountedRun(_samples, mode, [&](double t) { smallest = std::min(smallest, t); });
  return smallest;
}

double Core::nonSandThickness(double bottom, double top) const {
  double total = 0.0;
  double sampleTop = _top_elevation;
  for (const CoreSample& s : _samples) {
    if (!(sampleTop > bottom)) break;
    const double f = s.getBottomElevation();
    if (top > f && ondal::isNonSandFacies(s.getFacies()))
      total += std::min(top, sampleTop) - std::max(bottom, f);
    sampleTop = f;
  }
  return total;
}
