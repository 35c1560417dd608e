#include "gui/project/EquilibriumProfileParams.h"

#include "gui/project/DescriptionJournal.h"
#include "gui/project/DescriptionKeywords.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

EquilibriumProfileParams::EquilibriumProfileParams()
    : _elevation(ondal::currentParameters()->getDefaultReal(ondal::key::AG_EP_INIT_ELEV)),
      _changes(ondal::defaultTimeProcess("AG_EP")),
      _variation(ondal::defaultDistribution("AG_EP")) {}

bool EquilibriumProfileParams::toParameters(bool /*apply*/) const {
  ondal::currentParameters()->setReal(ondal::key::AG_EP_INIT_ELEV, _elevation);
  ondal::setTimeProcess("AG_EP", _changes);
  ondal::setDistribution("AG_EP", _variation);
  return false;
}

void EquilibriumProfileParams::fromParameters() {
  _elevation = ondal::currentParameters()->getReal(ondal::key::AG_EP_INIT_ELEV);
  _changes = ondal::currentTimeProcess("AG_EP");
  _variation = ondal::currentDistribution("AG_EP");
}

bool EquilibriumProfileParams::fromJournal(InputJournalFile& journal) {
  return journal.readReal(_elevation) || timeProcessFromJournal(_changes, journal) ||
         distributionFromJournal(_variation, journal);
}

void EquilibriumProfileParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Equilibrium Profile");
  journal.writeReal("Initial Elevation", _elevation);
  journal.beginSection("Frequency");
  timeProcessToJournal(_changes, journal);
  journal.endSection();
  journal.beginSection("Intensity");
  distributionToJournal(_variation, journal);
  journal.endSection();
  journal.endSection();
}
