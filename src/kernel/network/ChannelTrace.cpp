/*
 * Describes the channel as text for diagnosis: its main values, its points and the result of a
 * spacing check. The check compares the distance between neighbours with the limits of 0.5 and 1.5
 * half-widths, the same ones resampling works with. Neither method changes the channel; both
 * replace the caller's text.
 */
#include <iomanip>
#include <sstream>

#include "kernel/network/Channel.h"

void Channel::checkCenterline(std::string& text) const {
  const double low = 0.5 * _halfWidth;
  const double high = 1.5 * _halfWidth;
  std::ostringstream lines;
  int errors = 0;
  int k = 1;
  for (const ChannelPoint* a = _first; a != nullptr && a->getNext() != nullptr;
       a = a->getNext(), ++k) {
    const ChannelPoint* b = a->getNext();
    const double d = Point2D(a->getX(), a->getY()).distance(Point2D(b->getX(), b->getY()));
    const bool close = d < low;
    // The limits themselves pass: with a half-width of 10, distances from 5 to 15 are not
    // reported.
    if (!close && !(d > high)) continue;
    lines << "  Point #" << k << " and #" << k + 1;
    if (close)
      lines << " too close: " << d << "<" << low << "\n";
    else
      lines << " too far: " << d << ">" << high << "\n";
    lines << "    P1 : " << a->getX() << "," << a->getY() << "\n";
    lines << "    P2 : " << b->getX() << "," << b->getY() << "\n";
    ++errors;
  }
  // An empty text is how the caller learns that no error was found.
  if (errors == 0) {
    text.clear();
    return;
  }
  std::ostringstream s;
  s << "Errors detected while checking centerline: " << errors << "\n" << lines.str();
  text = s.str();
}

void Channel::trace(std::string& text, const std::string& title, bool allPoints) const {
  std::ostringstream s;
  if (title.empty())
    s << "  Trace Channel:\n";
  else
    s << "  Trace Channel (" << title << "):\n";
  s << "    Half-width: " << _halfWidth << "\n";
  s << "    Slope: " << _slope << "\n";
  s << "    Initial mean depth: " << _initialMeanDepth << "\n";
  s << "    Initial flow (straight): " << _initialFlow << "\n";
  s << "    Initial flow velocity (straight): " << _initialVelocity << "\n";
  s << "    Friction coefficient: " << _frictionCoef << "\n";
  s << "    Current mean depth: " << _hmean << "\n";
  s << "    Current mean flow velocity: " << _velocity << "\n";
  const int n = _nbPoints;
  int i = 0;
  for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext(), ++i) {
    const bool last = p == _last;
    // Long channels are cut in the middle: with n = 100 the points 0 to 29 and 71 to 99 are
    // written, unless allPoints is set.
    if (last || i < 30 || i > n - 30 || allPoints)
      s << "    [" << std::setw(4) << i << "] " << p->toString() << "\n";
  }
  std::string check;
  checkCenterline(check);
  s << check << "\n";
  text = s.str();
}
