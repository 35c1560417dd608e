/*
 * Carries the grain size settings between the object, the kernel parameters and the journal. The
 * kernel receives every field, while the journal nests them: the variable flag opens the next
 * rows, and the optimization flag among those opens the last ones. The writer and the reader must
 * therefore test the same flags at the same points.
 */
#include "gui/project/GrainsizeParams.h"

#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/KeywordFieldParams.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
using G = GrainsizeParams;
// In the journal's order: the proxy and optimization rows are written only when variable
// grain size is on, the class rows only when the optimization is.
const ondal::KeywordField<G> kFields[] = {
    {&G::_quickInitialConcentration, ondal::key::GR_QUICK_C0,
     "Calculate initial concentration quickly"},
    {&G::_rouseThreshold, ondal::key::GR_THRESHOLD, "Threshold for Rouse profile"},
    {&G::_variable, ondal::key::GR_PB, "Activate variable grain size in PB"},
    {&G::_proxy, ondal::key::GR_PB_PROXY, "Activate proxy of variable grain size in PB"},
    {&G::_optimized, ondal::key::GR_PB_OPTIM, "Activate optimization of variable grain size in PB"},
    {&G::_minClass, ondal::key::GR_PB_OPTIM_MIN, "Minimum grain size class in PB"},
    {&G::_maxClass, ondal::key::GR_PB_OPTIM_MAX, "Maximum grain size class in PB"},
    {&G::_alpha, ondal::key::GR_PB_OPTIM_ALPHA, "Power value for optimized grain size formula"},
};
constexpr std::size_t kFirstRead = 1;  // the quick flag comes from the caller
// Rows 0 to 2 are written in every case. The bound falls just after the variable flag, so that the
// flag is known before the rows that depend on it.
constexpr std::size_t kVariableRows = 3;
// Rows 3 and 4 hold the proxy and the optimization flag; rows 5 to 7 need that flag to be on.
constexpr std::size_t kOptimizedRows = 5;
}  // namespace

GrainsizeParams::GrainsizeParams() {
  ondal::takeDefaults(*this, kFields, *ondal::currentParameters());
}

bool GrainsizeParams::toParameters(bool /*apply*/) const {
  ondal::giveFields(*this, kFields, *ondal::currentParameters());
  return false;
}

void GrainsizeParams::fromParameters() {
  ondal::takeFields(*this, kFields, *ondal::currentParameters());
}

bool GrainsizeParams::fromJournal(InputJournalFile& journal, bool quickInitialConcentration) {
  _quickInitialConcentration = quickInitialConcentration;
  if (ondal::readFields(*this, kFields, journal, kFirstRead, kVariableRows)) return true;
  // A flag that is off ends the section with success, and the members of the skipped rows keep
  // their values.
  if (!_variable) return false;
  if (ondal::readFields(*this, kFields, journal, kVariableRows, kOptimizedRows)) return true;
  if (!_optimized) return false;
  return ondal::readFields(*this, kFields, journal, kOptimizedRows);
}

void GrainsizeParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Grain Size");
  ondal::writeFields(*this, kFields, journal, 0, kVariableRows);
  if (_variable) {
    ondal::writeFields(*this, kFields, journal, kVariableRows, kOptimizedRows);
    // Nested on purpose: with variable grain size off, an optimization flag still set in the
    // object must not produce lines that the reader would not take.
    if (_optimized) ondal::writeFields(*this, kFields, journal, kOptimizedRows);
  }
  journal.endSection();
}
