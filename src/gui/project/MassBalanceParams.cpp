#include "gui/project/MassBalanceParams.h"

#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

MassBalanceParams::MassBalanceParams()
    : _active(ondal::currentParameters()->getDefaultBool(ondal::key::MASS_BAL_ACTIVE)),
      _coefficient(ondal::currentParameters()->getDefaultReal(ondal::key::MASS_BAL_COEF)) {}

bool MassBalanceParams::toParameters(bool /*apply*/) const {
  iParameters* p = ondal::currentParameters();
  p->setBool(ondal::key::MASS_BAL_ACTIVE, _active);
  p->setReal(ondal::key::MASS_BAL_COEF, _coefficient);
  return false;
}

void MassBalanceParams::fromParameters() {
  const iParameters* p = ondal::currentParameters();
  _active = p->getBool(ondal::key::MASS_BAL_ACTIVE);
  _coefficient = p->getReal(ondal::key::MASS_BAL_COEF);
}

bool MassBalanceParams::fromJournal(InputJournalFile& journal) {
  const bool failed = journal.readBool(_active);
  if (!_active) return failed;
  if (failed) return true;
  return journal.readReal(_coefficient);
}

void MassBalanceParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Mass Balance");
  journal.writeBool("Activated?", _active);
  if (_active) journal.writeReal("Intensity coefficient?", _coefficient);
  journal.endSection();
}
