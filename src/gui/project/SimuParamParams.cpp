#include "gui/project/SimuParamParams.h"

#include "gui/project/DescriptionJournal.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

SimuParamParams::SimuParamParams()
    : _seed(ondal::currentParameters()->getDefaultInt(ondal::key::SIM_SEED)) {}

bool SimuParamParams::toParameters(bool /*apply*/) const {
  ondal::currentParameters()->setInt(ondal::key::SIM_SEED, _seed);
  return false;
}

void SimuParamParams::fromParameters() {
  _seed = ondal::currentParameters()->getInt(ondal::key::SIM_SEED);
}

bool SimuParamParams::fromJournal(InputJournalFile& journal) {
  unsigned seed = 0;
  if (journal.readUnsigned(seed)) return true;
  if (!journal.lastKept()) _seed = ondal::journalCountToInt(seed);
  return false;
}

void SimuParamParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Simulation");
  journal.writeInt("Seed Value", _seed);
  journal.endSection();
}
