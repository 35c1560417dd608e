/*
 * Holds a channel as a doubly linked chain of heap points that it owns, and builds, copies, joins,
 * splits, trims and indexes that chain. _first, _last and _nbPoints describe one and the same
 * chain, so an edit has to leave the three in agreement. Points enter as copies or through a
 * PointChain, whose ownership is released once the channel takes it. They leave by erasePoint,
 * which deletes them, or by passing to another Channel, which then deletes them in its own
 * destructor.
 */
#include "kernel/network/Channel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

#include "interface/iParameters.h"
#include "kernel/foundations/Check.h"
#include "kernel/hydraulics/MeanderCalculator.h"

// ---------------------------------------------------------------- construction

Channel::Channel(MeanderCalculator* calculator, const std::vector<Point3D>& v)
    : _calculator(calculator), _tracer(calculator->getTracer()) {
  QX_CHECK(v.size() > 1);
  const std::vector<double> fractions = _calculator->getParameters()->getSedimentLoadFractions();
  for (const Point3D& p : v) {
    // The new point gets its predecessor and no successor. No setNext follows, so the forward link
    // from _last relies on the ChannelPoint constructor.
    ChannelPoint* tcp = new (std::nothrow)
        ChannelPoint(_calculator, fractions, 2.0 * _halfWidth, p, _last, nullptr);
    QX_CHECK(tcp != NULL);
    if (_first == nullptr) _first = tcp;
    _last = tcp;
    ++_nbPoints;
  }
}

// With copyPoints false the result has the source's state and an empty chain, which splitAt and
// copyPointsFrom then fill themselves.
Channel::Channel(MeanderCalculator* calculator, const Channel& source, bool copyPoints)
    : _calculator(calculator), _tracer(calculator->getTracer()) {
  copyStateFrom(source);
  if (copyPoints) appendCopies(source._first);
}

Channel::Channel(MeanderCalculator* calculator, const Channel& source, PointChain chain)
    : _calculator(calculator), _tracer(calculator->getTracer()) {
  QX_CHECK_MSG(chain != nullptr, "cp != NULL");
  copyStateFrom(source);
  takePoints(std::move(chain));
}

Channel::~Channel() {
  clearPoints();
}

// Leaves out the points, so each caller decides where they come from: copies, a received chain or
// a split.
void Channel::copyStateFrom(const Channel& source) {
  markMoved();
  _halfWidth = source._halfWidth;
  _wavelength = source._wavelength;
  _frictionCoef = source._frictionCoef;
  _velocity = source._velocity;
  _hmean = source._hmean;
  _slope = source._slope;
  _initialFlow = source._initialFlow;
  _initialMeanDepth = source._initialMeanDepth;
  _initialVelocity = source._initialVelocity;
  _birthIteration = source._birthIteration;
  _meanVelocityPerturbation = source._meanVelocityPerturbation;
  _inflectionDistance = source._inflectionDistance;
  _inflectionCount = source._inflectionCount;
  _wells = source._wells;
  _sectionCoefs = source._sectionCoefs;
}

// ---------------------------------------------------------------- chain editing

void Channel::erasePoint(ChannelPoint* p) {
  markMoved();
  ChannelPoint* before = p->getPrev();
  ChannelPoint* after = p->getNext();
  if (before != nullptr)
    before->setNext(after);
  else
    _first = after;
  if (after != nullptr)
    after->setPrev(before);
  else
    _last = before;
  --_nbPoints;
  delete p;
}

void Channel::clearPoints() {
  markMoved();
  while (_first != nullptr) erasePoint(_first);
  _nbPoints = 0;
}

// Accepts a chain only while the channel is empty, since the old points would otherwise lose their
// owner. A null chain leaves it empty.
void Channel::takePoints(PointChain chain) {
  markMoved();
  QX_CHECK(_first == NULL);
  QX_CHECK(_last == NULL);
  if (chain == nullptr) return;
  ChannelPoint* const point = chain.release();
  point->setPrev(nullptr);
  _first = point;
  _nbPoints = 1;
  // Finds the tail and the count in one walk: for three points the count starts at 1 and two steps
  // bring it to 3.
  for (_last = point; _last->getNext() != nullptr; _last = _last->getNext()) ++_nbPoints;
}

void Channel::appendCopies(const ChannelPoint* point) {
  markMoved();
  // Each copy is counted as soon as it is linked, so that a failure midway leaves a
  // consistent chain for the destructor.
  for (const ChannelPoint* p = point; p != nullptr; p = p->getNext()) {
    ChannelPoint* tcp = new (std::nothrow) ChannelPoint(_calculator, *p, _last, nullptr);
    QX_CHECK(tcp != NULL);
    if (_first == nullptr) _first = tcp;
    _last = tcp;
    ++_nbPoints;
  }
}

void Channel::copyPointsFrom(const ChannelPoint* point) {
  markMoved();
  // Copied before the old points go, so that a chain may be given copies of its own points
  // and a failed copy leaves it as it was.
  Channel copies(_calculator, *this, false);
  copies.appendCopies(point);
  clearPoints();
  // The old points are gone by now, so the swap hands `copies` an empty chain and its destructor
  // deletes nothing.
  std::swap(_first, copies._first);
  std::swap(_last, copies._last);
  std::swap(_nbPoints, copies._nbPoints);
}

void Channel::appendPoints(PointChain chain) {
  markMoved();
  if (chain == nullptr) return;
  if (_last == nullptr) {
    _nbPoints = 0;
    takePoints(std::move(chain));
    return;
  }
  ChannelPoint* const point = chain.release();
  _last->setNext(point);
  point->setPrev(_last);
  for (_last = point, ++_nbPoints; _last->getNext() != nullptr; _last = _last->getNext())
    ++_nbPoints;
}

void Channel::prependPoints(PointChain chain) {
  markMoved();
  if (chain == nullptr) return;
  // Unlike appendPoints, this needs an existing first point to join to; a null chain has already
  // returned.
  QX_CHECK(_first != NULL);
  ChannelPoint* const point = chain.release();
  ChannelPoint* end = point;
  QX_int n = 1;
  for (; end->getNext() != nullptr; end = end->getNext()) ++n;
  end->setNext(_first);
  _first->setPrev(end);
  point->setPrev(nullptr);
  _first = point;
  _nbPoints += n;
}

void Channel::appendChannel(Channel* other) {
  markMoved();
  if (other == nullptr) return;
  QX_CHECK(_last != NULL);
  QX_CHECK(other->_first != NULL);
  _last->setNext(other->_first);
  other->_first->setPrev(_last);
  _last = other->_last;
  _nbPoints += other->_nbPoints;
  // The points now belong to this channel. Emptying the other one keeps its destructor from
  // deleting them a second time.
  other->_first = nullptr;
  other->_last = nullptr;
  other->_nbPoints = 0;
}

// The given point becomes the head of the returned channel. Splitting at the first point returns
// null and leaves this channel whole.
std::unique_ptr<Channel> Channel::splitAt(ChannelPoint* point) {
  markMoved();
  QX_int idx = 0;
  QX_int k = 1;
  for (const ChannelPoint* p = _first; p != nullptr; p = p->getNext(), ++k) {
    if (p == point) {
      idx = k;
      break;
    }
  }
  QX_CHECK(idx != 0);
  if (point == _first) return nullptr;
  // Allocated before any link is cut, so a failed allocation leaves the chain intact.
  auto tail = std::make_unique<Channel>(_calculator, *this, false);
  ChannelPoint* before = point->getPrev();
  before->setNext(nullptr);
  point->setPrev(nullptr);
  tail->_first = point;
  tail->_last = _last;
  // idx counts from 1: splitting five points at the third gives the tail 5 - 3 + 1 = 3 points and
  // leaves 2 here.
  tail->_nbPoints = _nbPoints - idx + 1;
  _last = before;
  _nbPoints = idx - 1;
  return tail;
}

void Channel::removeReach(ChannelPoint* from, ChannelPoint* to) {
  markMoved();
  QX_CHECK(from != NULL);
  QX_CHECK(to != NULL);
  // Walking past the end of the chain would delete points that are not in the reach.
  QX_CHECK(countPoints(from, to) > 0);
  // Both ends are deleted, so the stopping point is read before `to` goes.
  const ChannelPoint* stop = to->getNext();
  for (ChannelPoint* p = from; p != stop;) {
    ChannelPoint* next = p->getNext();
    erasePoint(p);
    p = next;
  }
}

// Fits the ends to two lines perpendicular to the direction (c, s), through u upstream and d
// downstream. A call deletes at most one point per end and returns true if it deleted one, so the
// caller repeats it until false.
bool Channel::trimExtremities(const Point2D& u, const Point2D& d, double c, double s) {
  markMoved();
  QX_CHECK(_first != NULL);
  QX_CHECK(_last != NULL);
  const Point2D t(c, s);
  bool deleted = false;
  // An end goes only while the chain keeps more than three points: a shorter chain has no
  // reach left to migrate, and the network's repeat-until-false loop must end.
  {
    ChannelPoint* f = _first;
    ChannelPoint* n = f->getNext();
    if (n != nullptr) {
      const Point2D fp(f->getX(), f->getY());
      const Point2D np(n->getX(), n->getY());
      if ((fp - u).dot(t) >= 0) {
        // Measured along t, with the first point at 10, the next at 30 and u at 0, r = -10 / 20 =
        // -0.5 and the point slides back to 0. The floor of 1e-6 avoids a division by zero when
        // the segment runs across t.
        const double r = (u - fp).dot(t) / std::max(1e-6, (np - fp).dot(t));
        if (std::fabs(r) < 1.5) {
          const Point2D moved = fp + r * (np - fp);
          f->set_abscissa(moved.get_abscissa());
          f->set_ordinate(moved.get_ordinate());
        }
      } else if ((np - u).dot(t) < 0 && _nbPoints > 3) {
        erasePoint(f);
        deleted = true;
      }
    }
  }
  {
    // _last and the count are read after the upstream step: with four points, losing the first one
    // leaves three and the last one stays.
    ChannelPoint* z = _last;
    ChannelPoint* p = z->getPrev();
    if (p != nullptr) {
      const Point2D zp(z->getX(), z->getY());
      const Point2D pp(p->getX(), p->getY());
      if ((zp - d).dot(t) <= 0) {
        // Here r starts at the previous point, so 1 means no move. With points at 60 and 80 and d
        // at 85, r = 25 / 20 = 1.25 and the end moves to 85.
        const double r = (d - pp).dot(t) / std::max(1e-6, (zp - pp).dot(t));
        if (std::fabs(r) < 1.5) {
          const Point2D moved = pp + r * (zp - pp);
          z->set_abscissa(moved.get_abscissa());
          z->set_ordinate(moved.get_ordinate());
        }
      } else if ((pp - d).dot(t) > 0 && _nbPoints > 3) {
        erasePoint(z);
        deleted = true;
      }
    }
  }
  return deleted;
}

// ---------------------------------------------------------------- access

const ChannelPoint* Channel::getPoint(int idx) const {
  // Valid indices run from -n to n - 1 for n points: 0 is the first point and -1 the last, so an
  // empty chain has none.
  const QX_int nb_cp = _nbPoints;
  if (idx >= 0) {
    QX_CHECK(idx < nb_cp);
    const ChannelPoint* p = _first;
    for (int k = 0; k < idx; ++k) p = p->getNext();
    return p;
  }
  // In 64 bits: the opposite of the lowest int has no int.
  QX_CHECK_MSG(-static_cast<std::int64_t>(idx) <= nb_cp, "-idx <= nb_cp");
  const ChannelPoint* p = _last;
  for (int k = -1; k > idx; --k) p = p->getPrev();
  return p;
}

ChannelPoint* Channel::getPoint(int idx) {
  return const_cast<ChannelPoint*>(static_cast<const Channel*>(this)->getPoint(idx));
}

// Counts both ends. A null `to` counts up to the chain's end, and 0 means that `to` is not reached
// from `from`, which removeReach relies on.
int Channel::countPoints(const ChannelPoint* from, const ChannelPoint* to) {
  int n = 0;
  for (const ChannelPoint* p = from; p != nullptr; p = p->getNext()) {
    ++n;
    if (p == to) return n;
  }
  return to == nullptr ? n : 0;
}
