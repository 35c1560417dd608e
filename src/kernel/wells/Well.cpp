/*
 * Converts cores into a well's stack of bricks and back, and keeps the settings and levels that
 * conditioning works with. setUnitsFromCore fills the stack so that brick 0 is the base, while
 * fillCore walks it from the top down and merges neighbours of equal facies. The active brick
 * index may equal the number of bricks, which means that the well is honoured to its top, so it is
 * checked before it is used to index the stack.
 */
#include "kernel/wells/Well.h"

#include <sstream>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/cores/Core.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"
#include "kernel/parameters/ParameterKeys.h"

// ---------------------------------------------------------------- WellUnit

std::string WellUnit::toString() const {
  std::ostringstream s;
  s << _facies.getFamilyInfo().getAbbreviation() << " / " << _thickness << "m / " << _age << " it";
  return s.str();
}

// ---------------------------------------------------------------- settings

WellConditioningSettings WellConditioningSettings::fromParameters(const iParameters& p,
                                                                  double flowCosine,
                                                                  double flowSine) {
  WellConditioningSettings s;
  s.flowCosine = flowCosine;
  s.flowSine = flowSine;
  // A limit of -1 switches the closure rule off, since conditioningUnit applies it only above
  // zero.
  s.closureLimit =
      p.getBool(ondal::key::COND_WELL_CLOSURE_ON) ? p.getReal(ondal::key::COND_WELL_CLOSURE) : -1.0;
  s.refreshFromParameters(p);
  return s;
}

// Flow direction and closure limit are left as they are; only the channel sizes and the influence
// distance are read again.
void WellConditioningSettings::refreshFromParameters(const iParameters& p) {
  channelMaxDepth = p.getReal(ondal::key::CHNL_MAX_DEPTH);
  channelWidth = p.getReal(ondal::key::CHNL_WIDTH);
  leveeWidth = p.getReal(ondal::key::AG_LV_WIDTH);
  // The factor is 2147483647 when conditioning migration is off: the influence is then
  // unbounded, as intended.
  influenceDistance = static_cast<double>(p.getCondMigrationFactor()) * channelWidth;
}

// ---------------------------------------------------------------- Well

Well::Well(iParameters* params, iTracer* tracer, Well* parent)
    : WellUnitCollection(0.0),
      _parent(parent),
      _splay(QX_FACIES_CSI, 9),
      _params(params),
      _tracer(tracer) {}

void Well::setUnitsFromCore(const Core* core) {
  QX_CHECK(core != nullptr);
  std::vector<WellUnit> units;
  const std::vector<CoreSample>& samples = core->getSamples();
  for (auto it = samples.rbegin(); it != samples.rend(); ++it)
    units.emplace_back(Facies(Facies::getFamily(it->getFacies())), it->getHeight(), it->getAge());
  // Swapped in only when complete, so an exception while building leaves the old bricks in place.
  _units.swap(units);
  // Past the new last brick the well counts as completely honoured.
  if (_ab > _units.size()) _ab = _units.size();
}

bool Well::fillCore(Core* core) const {
  QX_CHECK(core != nullptr);
  core->clearSamples();
  core->setLocation(_location);
  core->setTopElevation(getAbsoluteTop());
  double bottom = getAbsoluteTop();
  auto it = _units.rbegin();
  while (it != _units.rend()) {
    const Facies runFacies = it->getFacies();
    double thickness = 0.0;
    auto lowest = it;
    for (; it != _units.rend() && !(it->getFacies() != runFacies); ++it) {
      thickness += it->getThickness();
      lowest = it;
    }
    // Elevations hang from the absolute top: with a top of 10 and runs of 2, 0.005 and 1, the
    // samples end at 8 and 6.995, and the middle run gives none.
    bottom -= thickness;
    if (thickness < 0.01) continue;  // too thin for a sample; its thickness still counts
    const Facies f = lowest->getFacies();
    if (!core->addSample(f.getFamily(), bottom, 0, static_cast<std::uint8_t>(f.getGrainClass()),
                         f.getFamilyInfo().getAbbreviation(), 0.0, "")) {
      core->clearSamples();
      return false;
    }
  }
  return true;
}

void Well::setConditioningSettings(const WellConditioningSettings& settings) {
  _settings = settings;
  for (const auto& piece : _pieces) piece->_settings = settings;
}

void Well::setFlattening(double offset) {
  // These levels are stored with the flattening taken off, so the old offset is put back before
  // the new one is removed: a level of 3 under an offset of 2 becomes 0 under an offset of 5.
  _al += _flattening;
  _botab += _flattening;
  _topab += _flattening;
  VCollection::setFlattening(offset);
  _al -= _flattening;
  _botab -= _flattening;
  _topab -= _flattening;
}

Facies Well::activeFacies() const {
  return isCompletelyHonored() ? _undefined : _units[_ab].getFacies();
}
