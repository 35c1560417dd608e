/*
 * Moves the simulation seed between the current parameters and the journal's Simulation section.
 * Parameters go through the field table, while the journal side is written out by hand because the
 * seed is read as an unsigned count and then converted to the signed field.
 */
#include "gui/project/SimuParamParams.h"

#include "gui/project/DescriptionJournal.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/KeywordFieldParams.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
// The journal writes the seed by hand: it reads back as a count, not as a plain integer.
const ondal::KeywordField<SimuParamParams> kFields[] = {
    {&SimuParamParams::_seed, ondal::key::SIM_SEED},
};
}  // namespace

SimuParamParams::SimuParamParams() {
  ondal::takeDefaults(*this, kFields, *ondal::currentParameters());
}

bool SimuParamParams::toParameters(bool /*apply*/) const {
  ondal::giveFields(*this, kFields, *ondal::currentParameters());
  return false;
}

void SimuParamParams::fromParameters() {
  ondal::takeFields(*this, kFields, *ondal::currentParameters());
}

bool SimuParamParams::fromJournal(InputJournalFile& journal) {
  unsigned seed = 0;
  if (journal.readUnsigned(seed)) return true;
  // When the journal reports the last value as kept, the seed already held stays and the local
  // zero is dropped.
  if (!journal.lastKept()) _seed = ondal::journalCountToInt(seed);
  return false;
}

void SimuParamParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Simulation");
  journal.writeInt("Seed Value", _seed);
  journal.endSection();
}
