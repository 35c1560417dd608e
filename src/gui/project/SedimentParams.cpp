/*
 * Carries the sediment settings, one mean concentration and 15 class volumes, between the current
 * parameters and the journal. The concentration goes through the field table; the volumes are
 * walked by index next to it. The journal holds values by position, so reading and writing must
 * keep the same order: concentration first, then the volumes.
 */
#include "gui/project/SedimentParams.h"

#include <wx/string.h>

#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/KeywordFieldParams.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
constexpr int kClasses = 15;

// Written first in the journal; the class volumes are indexed keywords, walked by hand.
const ondal::KeywordField<SedimentParams> kFields[] = {
    {&SedimentParams::_concentration, ondal::key::SED_LOAD_MEAN, "Global Concentration"},
};
}  // namespace

SedimentParams::SedimentParams() : _volumes(ondal::currentParameters()->getSedimentLoadVolumes()) {
  ondal::takeDefaults(*this, kFields, *ondal::currentParameters());
  // Pads a shorter list with zeros and cuts a longer one, so 15 entries exist from the start.
  _volumes.resize(kClasses, 0);
}

bool SedimentParams::toParameters(bool /*apply*/) const {
  iParameters* p = ondal::currentParameters();
  ondal::giveFields(*this, kFields, *p);
  for (int i = 0; i < kClasses && i < static_cast<int>(_volumes.size()); ++i)
    p->setIndexedInt("SED_LOAD_VOL", i, _volumes[static_cast<std::size_t>(i)]);
  return false;
}

void SedimentParams::fromParameters() {
  const iParameters* p = ondal::currentParameters();
  ondal::takeFields(*this, kFields, *p);
  _volumes.assign(kClasses, 0);
  for (int i = 0; i < kClasses; ++i)
    _volumes[static_cast<std::size_t>(i)] = p->getIndexedInt("SED_LOAD_VOL", i);
}

// True means failure; volumes read before it stay changed.
bool SedimentParams::fromJournal(InputJournalFile& journal) {
  if (ondal::readFields(*this, kFields, journal)) return true;
  _volumes.resize(kClasses, 0);
  for (int& volume : _volumes)
    if (journal.readInt(volume)) return true;
  return false;
}

void SedimentParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Sediment");
  ondal::writeFields(*this, kFields, journal);
  // Labels count from 1, the vector from 0. The list must hold 15 entries here, because reading
  // back asks for 15.
  for (std::size_t i = 0; i < _volumes.size(); ++i)
    journal.writeInt(wxString::Format("Sediment volume for class #%i", static_cast<int>(i + 1)),
                     _volumes[i]);
  journal.endSection();
}
