#include "gui/project/GrainsizeParams.h"

#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

GrainsizeParams::GrainsizeParams() {
  const iParameters* p = ondal::currentParameters();
  _quickInitialConcentration = p->getDefaultBool(ondal::key::GR_QUICK_C0);
  _rouseThreshold = p->getDefaultReal(ondal::key::GR_THRESHOLD);
  _variable = p->getDefaultBool(ondal::key::GR_PB);
  _proxy = p->getDefaultBool(ondal::key::GR_PB_PROXY);
  _optimized = p->getDefaultBool(ondal::key::GR_PB_OPTIM);
  _minClass = p->getDefaultInt(ondal::key::GR_PB_OPTIM_MIN);
  _maxClass = p->getDefaultInt(ondal::key::GR_PB_OPTIM_MAX);
  _alpha = p->getDefaultReal(ondal::key::GR_PB_OPTIM_ALPHA);
}

bool GrainsizeParams::toParameters(bool /*apply*/) const {
  iParameters* p = ondal::currentParameters();
  p->setBool(ondal::key::GR_QUICK_C0, _quickInitialConcentration);
  p->setReal(ondal::key::GR_THRESHOLD, _rouseThreshold);
  p->setBool(ondal::key::GR_PB, _variable);
  p->setBool(ondal::key::GR_PB_PROXY, _proxy);
  p->setBool(ondal::key::GR_PB_OPTIM, _optimized);
  p->setInt(ondal::key::GR_PB_OPTIM_MIN, _minClass);
  p->setInt(ondal::key::GR_PB_OPTIM_MAX, _maxClass);
  p->setReal(ondal::key::GR_PB_OPTIM_ALPHA, _alpha);
  return false;
}

void GrainsizeParams::fromParameters() {
  const iParameters* p = ondal::currentParameters();
  _quickInitialConcentration = p->getBool(ondal::key::GR_QUICK_C0);
  _rouseThreshold = p->getReal(ondal::key::GR_THRESHOLD);
  _variable = p->getBool(ondal::key::GR_PB);
  _proxy = p->getBool(ondal::key::GR_PB_PROXY);
  _optimized = p->getBool(ondal::key::GR_PB_OPTIM);
  _minClass = p->getInt(ondal::key::GR_PB_OPTIM_MIN);
  _maxClass = p->getInt(ondal::key::GR_PB_OPTIM_MAX);
  _alpha = p->getReal(ondal::key::GR_PB_OPTIM_ALPHA);
}

bool GrainsizeParams::fromJournal(InputJournalFile& journal, bool quickInitialConcentration) {
  _quickInitialConcentration = quickInitialConcentration;
  if (journal.readReal(_rouseThreshold) || journal.readBool(_variable)) return true;
  if (!_variable) return false;
  if (journal.readBool(_proxy) || journal.readBool(_optimized)) return true;
  if (!_optimized) return false;
  return journal.readInt(_minClass) || journal.readInt(_maxClass) || journal.readReal(_alpha);
}

void GrainsizeParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Grain Size");
  journal.writeBool("Calculate initial concentration quickly", _quickInitialConcentration);
  journal.writeReal("Threshold for Rouse profile", _rouseThreshold);
  journal.writeBool("Activate variable grain size in PB", _variable);
  if (_variable) {
    journal.writeBool("Activate proxy of variable grain size in PB", _proxy);
    journal.writeBool("Activate optimization of variable grain size in PB", _optimized);
    if (_optimized) {
      journal.writeInt("Minimum grain size class in PB", _minClass);
      journal.writeInt("Maximum grain size class in PB", _maxClass);
      journal.writeReal("Power value for optimized grain size formula", _alpha);
    }
  }
  journal.endSection();
}
