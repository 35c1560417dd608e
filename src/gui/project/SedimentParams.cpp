#include "gui/project/SedimentParams.h"

#include <wx/string.h>

#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
constexpr int kClasses = 15;
}

SedimentParams::SedimentParams()
    : _concentration(ondal::currentParameters()->getDefaultReal(ondal::key::SED_LOAD_MEAN)),
      _volumes(ondal::currentParameters()->getSedimentLoadVolumes()) {
  _volumes.resize(kClasses, 0);
}

bool SedimentParams::toParameters(bool /*apply*/) const {
  iParameters* p = ondal::currentParameters();
  p->setReal(ondal::key::SED_LOAD_MEAN, _concentration);
  for (int i = 0; i < kClasses && i < static_cast<int>(_volumes.size()); ++i)
    p->setIndexedInt("SED_LOAD_VOL", i, _volumes[static_cast<std::size_t>(i)]);
  return false;
}

void SedimentParams::fromParameters() {
  const iParameters* p = ondal::currentParameters();
  _concentration = p->getReal(ondal::key::SED_LOAD_MEAN);
  _volumes.assign(kClasses, 0);
  for (int i = 0; i < kClasses; ++i)
    _volumes[static_cast<std::size_t>(i)] = p->getIndexedInt("SED_LOAD_VOL", i);
}

bool SedimentParams::fromJournal(InputJournalFile& journal) {
  if (journal.readReal(_concentration)) return true;
  _volumes.resize(kClasses, 0);
  for (int& volume : _volumes)
    if (journal.readInt(volume)) return true;
  return false;
}

void SedimentParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Sediment");
  journal.writeReal("Global Concentration", _concentration);
  for (std::size_t i = 0; i < _volumes.size(); ++i)
    journal.writeInt(wxString::Format("Sediment volume for class #%i", static_cast<int>(i + 1)),
                     _volumes[i]);
  journal.endSection();
}
