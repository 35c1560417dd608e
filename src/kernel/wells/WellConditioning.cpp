// The conditioning state of a well: the active level and brick, the walk from brick to
// brick, and how the reports of the well's column move them.

#include <algorithm>
#include <string>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"
#include "kernel/wells/Well.h"

// The debug trace of a conditioning decision: "Well <name><text>".
#define wellTrace(text)                                                               \
  do {                                                                                \
    if (debugging()) traceMessage(_tracer, QX_LEVEL_DEBUG, "Well " << _name << text); \
  } while (0)

namespace {

std::string abbreviation(Facies f) {
  return f.getFamilyInfo().getAbbreviation();
}

}  // namespace

// Relies on the numeric order of the family codes: two closed ranges count, so renumbering or
// inserting a family can change the answer.
bool Well::isNonErodable(Facies f) {
  const QX_int k = f.getFamily();
  return (k >= QX_FACIES_CSI && k <= QX_FACIES_OB) || (k >= QX_FACIES_WL && k <= QX_FACIES_PL);
}

bool Well::isErodable(Facies f) {
  return ondal::isChannelizedFacies(f.getFamily());
}

bool Well::debugging() const {
  return _tracer != nullptr && _tracer->isDebugConditioning();
}

// Meant for a facies that is neither undefined, erodable nor non-erodable; the family is traced
// before the check fails.
void Well::unclassifiedActiveBrick(Facies u) const {
  traceMessage(_tracer, QX_LEVEL_FATAL,
               "Active brick is not Erodable, Non-Erodable or Neutral!! (" << u.getFamily() << ")");
  QX_CHECK(false);
}

// ---------------------------------------------------------------- initial state

void Well::init(const Point2D& location, const Point2D& position) {
  // Conditioning starts at the base with brick 0 active: a _zb of 5 and a first brick of 2 give a
  // level of 5 and brick limits [5,7].
  QX_CHECK(!_units.empty());
  _location = location;
  _position = position;
  _ab = 0;
  _iab = 0;
  _botab = _zb;
  _topab = _zb + _units.front().getThickness();
  _al = _zb;
  if (debugging())
    traceMessage(_tracer, QX_LEVEL_DEBUG,
                 "Init well " << _name << " [" << _location.toString() << "]"
                              << " al : " << _al << " / ab #" << _iab << " [" << _botab << ","
                              << _topab << "]"
                              << " :" << abbreviation(activeFacies()));
}

// ---------------------------------------------------------------- conditioning unit

Facies Well::conditioningUnit(std::size_t p) const {
  // A completely honoured well passes an index past the last brick, which reads as undefined.
  if (p >= _units.size()) return _undefined;
  const WellUnit& unit = _units[p];
  const double c = _settings.closureLimit;
  const double d = _settings.channelMaxDepth;

  // A non-sand break thinner than the closure limit between sand above and sand below.
  if (c > 0 && !ondal::isSandFacies(unit.getFacies().getFamily()) && p != 0 &&
      unit.getThickness() < c) {
    // The break is summed with the non-sand bricks touching it on both sides. With a limit of 1, a
    // brick of 0.3 next to one of 0.4 sums to 0.7 and reads as undefined, provided that sand is
    // met both above and below.
    double sum = unit.getThickness();
    std::size_t k = p + 1;
    for (; k < _units.size() && !ondal::isSandFacies(_units[k].getFacies().getFamily()); ++k)
      sum += _units[k].getThickness();
    if (k < _units.size()) {
      k = p - 1;
      while (!ondal::isSandFacies(_units[k].getFacies().getFamily())) {
        sum += _units[k].getThickness();
        if (k == 0) break;
        --k;
      }
      if (ondal::isSandFacies(_units[k].getFacies().getFamily()) && c > sum) return _undefined;
    }
  }

  // A run of channel deposits thinner than half a channel depth on non-channel deposits
  // stands for a crevasse splay.
  if (isErodable(unit.getFacies()) && unit.getThickness() < d / 2) {
    // The brick is summed with its neighbours up to the nearest non-erodable brick each way. With
    // a maximum depth of 4 the limit is 2, so bricks of 0.5 and 1 sum to 1.5 and can read as
    // _splay.
    double sum = unit.getThickness();
    for (std::size_t k = p + 1; k < _units.size() && !isNonErodable(_units[k].getFacies()); ++k)
      sum += _units[k].getThickness();
    bool onNonErodable = false;
    for (std::size_t k = p; k > 0; --k) {
      const WellUnit& below = _units[k - 1];
      if (isNonErodable(below.getFacies())) {
        // Brick 0 does not count as the non-erodable support, and neither does reaching the base
        // without meeting one.
        onNonErodable = k - 1 != 0;
        break;
      }
      sum += below.getThickness();
    }
    if (d / 2 > sum && onNonErodable) return _splay;
  }
  return unit.getFacies();
}

// ---------------------------------------------------------------- brick walks

bool Well::nextBrick(Facies* out) {
  // The return value is true when no brick is left above. In that case out is not written and
  // _topab keeps the top of the last brick, which previousBrick relies on.
  _al = _topab;
  if (isCompletelyHonored()) return true;
  _botab += _units[_ab].getThickness();
  ++_ab;
  ++_iab;
  if (isCompletelyHonored()) {
    if (_parent == nullptr)
      traceMessage(_tracer, QX_LEVEL_INFO, "Well " << _name << ": Completely honored!");
    return true;
  }
  _topab = _botab + _units[_ab].getThickness();
  if (out != nullptr) *out = conditioningUnit(_ab);
  wellTrace(": New ab #" << _iab << " [" << _botab << "," << _topab << "]"
                         << " al = " << _al << " : " << abbreviation(activeFacies()));
  return false;
}

bool Well::previousBrick(Facies* out) {
  _al = _botab;
  if (_ab == 0) return true;
  const bool wasHonored = isCompletelyHonored();
  --_ab;
  _iab -= 1;
  _botab -= _units[_ab].getThickness();
  // Coming back from the honoured state, _topab already holds the top of the last brick. With
  // bricks [0,2] and [2,5] both limits stood at 5, and only _botab has to drop to 2.
  if (wasHonored)
    traceMessage(_tracer, QX_LEVEL_INFO, "Well " << _name << ": Reactivated!");
  else
    _topab = _botab + _units[_ab].getThickness();
  if (out != nullptr) *out = conditioningUnit(_ab);
  wellTrace(": New ab #" << _iab << " [" << _botab << "," << _topab << "]"
                         << " al = " << _al << " : " << abbreviation(activeFacies()));
  // Also true when this step has just arrived at brick 0, which ends a downward walk.
  return _ab == 0;
}

bool Well::moveActiveLevel(double z, Facies* out) {
  // The comparisons are strict, so a z exactly on a limit of the active brick does not leave it.
  // The facies in out is written only when the brick changes, so callers that use it must set it
  // beforehand.
  if (z > _al) {
    while (z > _topab)
      if (nextBrick(out)) return true;
  } else {
    while (_botab > z)
      if (previousBrick(out)) return true;
  }
  _al = z;
  return false;
}

// ---------------------------------------------------------------- column reports

double Well::nonErodableShare(const DepositionUnitCollection* column, double top) const {
  // Only the part of the column between the active level and top counts, and undefined units are
  // left out of the total. From a level of 6 to a top of 10, with 1 non-erodable, 1 undefined and
  // 2 erodable, the share is 1/3.
  double nonErodable = 0.0;
  double neutral = 0.0;
  if (column != nullptr) {
    const UnitVector& units = column->getUnits();
    double z = top;
    for (auto it = units.rbegin(); it != units.rend() && z > _al; ++it) {
      const double bottom = z - it->thickness();
      const double part = z - std::max(bottom, _al);
      if (isUndefined(it->facies()))
        neutral += part;
      else if (isNonErodable(it->facies()))
        nonErodable += part;
      z = bottom;
    }
  }
  const double total = top - _al - neutral;
  return total > 0 ? nonErodable / total : nonErodable;
}

// The cases of a wet column, the same for a deposit and an erosion whose top is _zdom and
// whose base is `base`: true when the water above the top settles the active level.
bool Well::settledByWater(const char* update, double wd, double base, const char* baseName) {
  const double twat = _zdom + wd;
  if (_zb > twat) {
    wellTrace(": " << update << " Case A1 twat=" << twat << " < zb=" << _zb);
    return true;
  }
  // The water surface lies within the well. With _zdom at 10, 5 of water and a level of 12, the
  // level rises to 15; a level of 9 stays, and the update is settled all the same.
  if (twat > _zb && _zt > twat) {
    if (_al > _zdom && twat > _al) {
      moveActiveLevel(twat);
      wellTrace(": " << update << " Case A2a al=twat=" << _al);
    } else {
      wellTrace(": " << update << " Case A2b al=" << _al << " < zdom=" << _zdom);
    }
    return true;
  }
  // Water covers the top of the well while the column is still below it, so everything up to _zt
  // counts as honoured.
  if (twat > _zt && _zt > _zdom) {
    moveActiveLevel(_zt);
    wellTrace(": " << update << " Case A3 al=zt=" << _al);
    return true;
  }
  if (base > _zt) {
    wellTrace(": " << update << " Case A4 " << baseName << "=" << base << " > zt=" << _zt);
    return true;
  }
  return false;
}

// Cases out of the well's reach return first; the loop then climbs one brick per pass until the
// deposit's top falls inside a brick, the bricks run out or the facies disagree. A non-empty
// column must already end with this deposit when erodable facies are compared.
void Well::updateOnDeposit(Facies facies, double th, double zdep, double wd,
                           const DepositionUnitCollection* column) {
  QX_CHECK(th > 0.);
  QX_CHECK((wd > 0. && is_wet()) || !is_wet());
  _zdom = zdep + th;

  if (_wet && settledByWater("Dep.", wd, zdep, "zdep")) return;

  Facies u = conditioningUnit(_ab);
  if (_zb > _zdom) {
    wellTrace(": Dep. Case B1 zdom=" << _zdom << " < zb=" << _zb);
    return;
  }
  if (zdep > _zt) {
    wellTrace(": Dep. Case B2 zdep=" << zdep << " > zt=" << _zt);
    return;
  }
  if (_al > _zdom) {
    wellTrace(": Dep. Case C zdom=" << _zdom << " < al=" << _al);
    return;
  }
  // The level may lag the new top by at most CDR channel depths: if that product is 5 and the top
  // is at 20, a level of 12 is lifted to 15. The walk refreshes u when it changes brick.
  const double zmin = _zdom - CDR * _settings.channelMaxDepth;
  if (zmin > _al) {
    const bool end = moveActiveLevel(zmin, &u);
    wellTrace(": Dep. Case D al=zmin=" << _al);
    if (end) return;
  }

  for (;;) {
    // The part of the deposit below the level is already settled, so its base is brought up to it.
    // From here on, a zdep different from _al means a gap under the deposit.
    if (_al > zdep) {
      zdep = _al;
      wellTrace(": Dep. Case E zdep=al=" << _al);
    }
    // Such a brick is honoured by a deposit of any facies. A completely honoured well also enters
    // here, as its brick reads as undefined.
    if (isNonErodable(u) || isUndefined(u)) {
      if (_zdom > _topab) {
        const bool end = nextBrick(&u);
        wellTrace(": Dep. Case F1 al=" << _al);
        if (end) return;
        continue;
      }
      _al = _zdom;
      wellTrace(": Dep. Case F2 al=zdom=" << _al);
      return;
    }
    if (!isErodable(u)) unclassifiedActiveBrick(u);
    if (!isErodable(facies)) break;

    // Across a gap, the column between the level and the new top must be mostly free of
    // non-erodable units: 1 out of 4 gives 0.25, above 0.2, and the level stays.
    if (zdep != _al) {
      const UnitVector* units = column ? &column->getUnits() : nullptr;
      if (units != nullptr && !units->empty()) {
        const DepositionUnit* tmpb = &units->back();
        QX_CHECK_MSG(tmpb->facies() == facies, "tmpb->nature() == facies");
      }
      const double pob = nonErodableShare(column, _zdom);
      if (pob > 0.2) {
        wellTrace(": Dep. Case G0 pob=" << pob);
        return;
      }
    }
    if (_zdom > _topab) {
      const bool end = nextBrick(&u);
      wellTrace(": Dep. Case G1 al=" << _al);
      if (end) return;
      continue;
    }
    _al = _zdom;
    wellTrace(": Dep. Case G2 al=zdom=" << _al);
    const double honouredBelow = iParameters::isTurbiditeOrLobe(_params) ? 1.4 : 0.1;
    // A remainder this small counts as honoured: with a limit of 0.1, a brick top at 10 and a
    // level of 9.95, the level steps to 10 and the next brick becomes active.
    if (_topab - _al < honouredBelow) {
      nextBrick(&u);
      wellTrace(": Dep. Case G3 al=" << _al);
    }
    return;
  }

  // Erodable active brick under a deposit that is not erodable.
  if (isUndefined(facies)) {
    wellTrace(": Dep. Case H1 or H2 for neutral deposit al=" << _al);
    return;
  }
  if (!isNonErodable(facies)) {
    traceMessage(_tracer, QX_LEVEL_FATAL,
                 "Deposited brick is not Erodable, Non-Erodable or Neutral!! ("
                     << facies.getFamily() << ")");
    QX_CHECK(false);
  }
  // The deposit ends inside the erodable brick, so it cannot have reached a non-erodable one
  // higher up, and the level waits.
  if (_topab > _zdom) {
    wellTrace(": Dep. Case H1 al=" << _al);
    return;
  }
  double z = _botab;
  double total = _topab - _al;
  double nonErodable = 0.0;
  // Ends as the top of the highest non-erodable brick reached, capped at the deposit's top: with
  // brick tops at 12 (erodable) and 14 (non-erodable) and a _zdom of 13, it is 13.
  double zob = zdep;
  for (std::size_t k = _ab; k < _units.size() && z < _zdom; ++k) {
    const double h = _units[k].getThickness();
    const Facies cu = conditioningUnit(k);
    z += h;
    if (!isUndefined(cu)) total += h;
    if (isNonErodable(cu)) {
      nonErodable += h;
      zob = std::min(z, _zdom);
    }
  }
  const double pob = total > 0 ? nonErodable / total : nonErodable;
  if (pob < 0.5) {
    wellTrace(": Dep. Case H2 al=" << _al << " as zob=" << zob << " and pob=" << pob);
    return;
  }
  moveActiveLevel(zob);
  wellTrace(": Dep. Case H3 al=zob=" << _al << " as pob=" << pob);
}

// Unlike a deposit, an erosion can move the level down as well as up.
void Well::updateOnErosion(double z, double wd, const DepositionUnitCollection* column) {
  QX_CHECK((wd > 0. && is_wet()) || !is_wet());
  _zdom = z;

  if (_wet && settledByWater("ErD.", wd, z, "z")) return;

  if (_zb > z) {
    wellTrace(": ErD. Case B1 zdom=" << _zdom << " < zb=" << _zb);
    return;
  }
  if (column == nullptr || column->getUnits().empty()) return;
  // When z is below the level the share is 0, so this test can only hold back a rise, never a
  // descent.
  if (z != _al) {
    const double pob = nonErodableShare(column, z);
    if (pob > 0.2) {
      wellTrace(": ErD. Case G0 pob=" << pob);
      return;
    }
  }
  moveActiveLevel(z);
  wellTrace(": ErD. Case None al=z=" << z);
}

void Well::updateOnBottomTrim(double z, double wd, double /*zbottom*/) {
  QX_CHECK((wd > 0. && is_wet()) || !is_wet());
  // The top is only ever raised here, and the level follows only upwards.
  if (z > _zdom) _zdom = z;
  if (_al > _zdom) {
    wellTrace(": ErU. Case C zdom=" << _zdom << " < al=" << _al);
    return;
  }
  if (z > _al) moveActiveLevel(z);
}
