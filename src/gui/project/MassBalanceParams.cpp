/*
 * Moves the mass balance switch and its coefficient between the kernel's parameters, this record
 * and the journal, all driven by one table of fields. Construction already asks for the current
 * parameters, so a simulator must be reachable by then.
 */
#include "gui/project/MassBalanceParams.h"

#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/KeywordFieldParams.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
// In the journal's order; the coefficient is written only when the balance is active.
const ondal::KeywordField<MassBalanceParams> kFields[] = {
    {&MassBalanceParams::_active, ondal::key::MASS_BAL_ACTIVE, "Activated?"},
    {&MassBalanceParams::_coefficient, ondal::key::MASS_BAL_COEF, "Intensity coefficient?"},
};
// Splits the table: row 0, the switch, is handled first because its value decides whether row 1 is
// in the journal.
constexpr std::size_t kCoefficientRow = 1;
}  // namespace

MassBalanceParams::MassBalanceParams() {
  ondal::takeDefaults(*this, kFields, *ondal::currentParameters());
}

bool MassBalanceParams::toParameters(bool /*apply*/) const {
  ondal::giveFields(*this, kFields, *ondal::currentParameters());
  return false;
}

void MassBalanceParams::fromParameters() {
  ondal::takeFields(*this, kFields, *ondal::currentParameters());
}

bool MassBalanceParams::fromJournal(InputJournalFile& journal) {
  const bool failed = ondal::readFields(*this, kFields, journal, 0, kCoefficientRow);
  // An inactive balance has no coefficient in the journal; reading one would consume the entry of
  // the next group.
  if (!_active) return failed;
  if (failed) return true;
  return ondal::readFields(*this, kFields, journal, kCoefficientRow);
}

void MassBalanceParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Mass Balance");
  ondal::writeFields(*this, kFields, journal, 0, kCoefficientRow);
  if (_active) ondal::writeFields(*this, kFields, journal, kCoefficientRow);
  journal.endSection();
}
