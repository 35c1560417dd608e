/*
 * Carries the initial elevation, the time process of the changes and the distribution of the
 * variation between the object, the kernel parameters and the journal. The last two use helpers
 * under the AG_EP prefix, and the journal holds the three in that order.
 */
#include "gui/project/EquilibriumProfileParams.h"

#include "gui/project/DescriptionJournal.h"
#include "gui/project/DescriptionKeywords.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/KeywordFieldParams.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
using E = EquilibriumProfileParams;
// Written first in the journal, before the time process and the distribution.
const ondal::KeywordField<E> kFields[] = {
    {&E::_elevation, ondal::key::AG_EP_INIT_ELEV, "Initial Elevation"},
};
}  // namespace

EquilibriumProfileParams::EquilibriumProfileParams()
    : _changes(ondal::defaultTimeProcess("AG_EP")),
      _variation(ondal::defaultDistribution("AG_EP")) {
  ondal::takeDefaults(*this, kFields, *ondal::currentParameters());
}

bool EquilibriumProfileParams::toParameters(bool /*apply*/) const {
  // These writes happen whatever the argument is, and false reports success.
  ondal::giveFields(*this, kFields, *ondal::currentParameters());
  ondal::setTimeProcess("AG_EP", _changes);
  ondal::setDistribution("AG_EP", _variation);
  return false;
}

void EquilibriumProfileParams::fromParameters() {
  ondal::takeFields(*this, kFields, *ondal::currentParameters());
  _changes = ondal::currentTimeProcess("AG_EP");
  _variation = ondal::currentDistribution("AG_EP");
}

bool EquilibriumProfileParams::fromJournal(InputJournalFile& journal) {
  // The chain stops at the first failure and returns true; what was read before it stays in the
  // object. The order must match toJournal.
  return ondal::readFields(*this, kFields, journal) || timeProcessFromJournal(_changes, journal) ||
         distributionFromJournal(_variation, journal);
}

void EquilibriumProfileParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Equilibrium Profile");
  ondal::writeFields(*this, kFields, journal);
  // The section names repeat those of the aggradation group, so the outer section is what tells
  // the two apart.
  journal.beginSection("Frequency");
  timeProcessToJournal(_changes, journal);
  journal.endSection();
  journal.beginSection("Intensity");
  distributionToJournal(_variation, journal);
  journal.endSection();
  journal.endSection();
}
