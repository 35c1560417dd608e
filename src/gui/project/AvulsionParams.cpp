/*
 * Carries the avulsion settings between the object, the kernel parameters and the journal. The
 * plain fields go through one table, and the local and regional time processes through helpers
 * under the prefixes AV_LOC and AV_REG. In the journal the two processes stand between the first
 * table row and the rest, so both directions split the table at the no-splay row. Reading also
 * accepts journals that lack the no-splay entry.
 */
#include "gui/project/AvulsionParams.h"

#include "gui/project/DescriptionJournal.h"
#include "gui/project/DescriptionKeywords.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/KeywordFieldParams.h"
#include "gui/project/NarrowText.h"
#include "interface/iParameters.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
using A = AvulsionParams;
// In the journal's order (the two time processes come after the first); the no-splay
// entry is read by hand, older journals lack it.
const ondal::KeywordField<A> kFields[] = {
    {&A::_leveeBreachOverbank, ondal::key::AV_LV_OB, "Levee breach during overbank flow"},
    {&A::_noSplay, ondal::key::AV_NO_SPLAY, "No splay at levee breach"},
    {&A::_probability1, ondal::key::AV_LOC_PROB1, "Probability CSI to CSII"},
    {&A::_probability2, ondal::key::AV_LOC_PROB2, "Probability CSII to CSIII"},
};
// Splits the table: row 0 comes before the time processes, rows 1 to 3 after them.
constexpr std::size_t kNoSplayRow = 1;
}  // namespace

AvulsionParams::AvulsionParams()
    : _local(ondal::defaultTimeProcess("AV_LOC")), _regional(ondal::defaultTimeProcess("AV_REG")) {
  ondal::takeDefaults(*this, kFields, *ondal::currentParameters());
}

bool AvulsionParams::toParameters(bool /*apply*/) const {
  ondal::giveFields(*this, kFields, *ondal::currentParameters());
  ondal::setTimeProcess("AV_LOC", _local);
  ondal::setTimeProcess("AV_REG", _regional);
  return false;
}

void AvulsionParams::fromParameters() {
  ondal::takeFields(*this, kFields, *ondal::currentParameters());
  _local = ondal::currentTimeProcess("AV_LOC");
  _regional = ondal::currentTimeProcess("AV_REG");
}

void AvulsionParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Avulsions");
  // The end row is excluded, so this writes the overbank entry alone.
  ondal::writeFields(*this, kFields, journal, 0, kNoSplayRow);
  journal.beginSection("Levee breach");
  timeProcessToJournal(_local, journal);
  journal.endSection();
  journal.beginSection("Regional");
  timeProcessToJournal(_regional, journal);
  journal.endSection();
  ondal::writeFields(*this, kFields, journal, kNoSplayRow);
  journal.endSection();
}

bool AvulsionParams::fromJournal(InputJournalFile& journal) {
  wxString word;
  // The chain stops at the first failure, and only a failure of the last reader fills the word.
  // readBool consumes the line even when it holds no boolean, so the word is the only copy left of
  // it.
  if (!ondal::readFields(*this, kFields, journal, 0, kNoSplayRow) &&
      !timeProcessFromJournal(_local, journal) && !timeProcessFromJournal(_regional, journal) &&
      !journal.readBool(_noSplay, &word))
    return ondal::readFields(*this, kFields, journal, kNoSplayRow + 1);
  // Written before the no-splay entry: the word in its place is the first probability.
  double first = 0.0;
  // When an earlier entry failed, there is no number here to fall back on and the whole section
  // fails.
  if (!ondal::parseReal(ondal::toNarrow(word), first)) return true;
  _probability1 = first;
  // Row 1 is absent and row 2 was just taken from the word, so reading resumes at row 3, the
  // second probability.
  return ondal::readFields(*this, kFields, journal, kNoSplayRow + 2);
}
