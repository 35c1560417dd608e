/*
 * Moves the aggradation settings between this object, the kernel parameters and the text journal.
 * The field table ties members to keywords, and its first four rows to journal labels as well,
 * while the time process and the distribution travel through shared helpers under the AG_OB
 * prefix. The journal is read by position, so fromJournal must visit the entries in the order in
 * which toJournal writes them. The peatland entry exists for fluvial systems only, so the system
 * type must be set before a journal is read or written.
 */
#include "gui/project/AggradationParams.h"

#include "gui/project/DescriptionJournal.h"
#include "gui/project/DescriptionKeywords.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/KeywordFieldParams.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
// The position of a word is the value of _type, so the order is part of the journal format:
// "overbank" is 2 when written and when read.
const char* const kTypeWords[] = {"none", "draping", "overbank", "ghostmigration", "erosive"};

using A = AggradationParams;
// The first four in the journal's order (the frequency, the thickness distribution and, on
// fluvial systems, the peatland proportion come between the third and the fourth); the type
// and the draping facies are journal words, written by hand.
const ondal::KeywordField<A> kFields[] = {
    {&A::_decrease, ondal::key::AG_EXP_DEC_THICK, "Thickness exp. decrease (m)"},
    {&A::_leveeWidth, ondal::key::AG_LV_WIDTH, "Levee width (multiple of channel width)"},
    {&A::_randomize, ondal::key::AG_RAND_LAMBDA, "Randomize lambda ?"},
    {&A::_intensity, ondal::key::AG_OB_PEL_DRAP_INT, "Pelagic/Draping intensity (m / 10000 it)"},
    {&A::_type, ondal::key::AG_TYPE},
    {&A::_drapingFacies, ondal::key::AG_DRAP},
};
// Rows 0 to 2 are handled before the frequency and row 3 after the thickness; the rows from 4 on
// are left out of the journal helpers. A row inserted in the table shifts both bounds.
constexpr std::size_t kIntensityRow = 3;
constexpr std::size_t kJournalRows = 4;
}  // namespace

AggradationParams::AggradationParams()
    : _occurrence(ondal::defaultTimeProcess("AG_OB")),
      _thickness(ondal::defaultDistribution("AG_OB")) {
  const iParameters* p = ondal::currentParameters();
  ondal::takeDefaults(*this, kFields, *p);
  // Taken whatever the system type is, so that the member holds a defined value even where
  // fromParameters leaves it alone.
  _wetland = p->getDefaultReal(ondal::key::AG_OB_PEAT);
}

bool AggradationParams::toParameters(bool /*apply*/) const {
  iParameters* p = ondal::currentParameters();
  ondal::giveFields(*this, kFields, *p);
  ondal::setTimeProcess("AG_OB", _occurrence);
  ondal::setDistribution("AG_OB", _thickness);
  if (p->isFluvial()) p->setReal(ondal::key::AG_OB_PEAT, _wetland);
  return false;
}

void AggradationParams::fromParameters() {
  const iParameters* p = ondal::currentParameters();
  ondal::takeFields(*this, kFields, *p);
  _occurrence = ondal::currentTimeProcess("AG_OB");
  _thickness = ondal::currentDistribution("AG_OB");
  if (p->isFluvial()) _wetland = p->getReal(ondal::key::AG_OB_PEAT);
}

void AggradationParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Aggradation");
  // A type outside 0 to 4 is written as "none", which keeps the index inside the word table.
  journal.writeString("Type", kTypeWords[_type >= 0 && _type <= 4 ? _type : 0]);
  ondal::writeFields(*this, kFields, journal, 0, kIntensityRow);
  journal.beginSection("Frequency");
  timeProcessToJournal(_occurrence, journal);
  journal.endSection();
  journal.beginSection("Intensity");
  distributionToJournal(_thickness, journal);
  journal.endSection();
  if (ondal::currentParameters()->isFluvial())
    journal.writeReal("Peatland proportion (%)", _wetland);
  ondal::writeFields(*this, kFields, journal, kIntensityRow, kJournalRows);
  const char* facies = _drapingFacies == 12   ? "draping"
                       : _drapingFacies == 13 ? "pelagic"
                                              : "undefined";
  journal.writeString("Draping Facies", facies);
  journal.endSection();
}

bool AggradationParams::fromJournal(InputJournalFile& journal, const wxString& typeWord,
                                    bool /*initial*/) {
  // The caller may have read the type word already; the journal is asked for it only when the word
  // passed in is empty.
  wxString word = typeWord;
  // A journal that ends before the section is cut, not older.
  const bool missing = word.empty() && journal.readWord(word);
  int type = -1;
  for (int i = 0; i < 5; ++i)
    if (word == kTypeWords[i]) type = i;
  // Another accepted word for type 3, which toJournal writes as "ghostmigration".
  if (word == "channelfill") type = 3;
  bool failed = false;
  if (type < 0) {
    ondal::traceJournalError("Unknown aggradation option in input journal");
    if (missing) return true;
    failed = true;
  } else {
    _type = type;
    failed = ondal::readFields(*this, kFields, journal, 0, kIntensityRow) ||
             timeProcessFromJournal(_occurrence, journal) ||
             distributionFromJournal(_thickness, journal);
    // Must mirror the condition in toJournal: reading a peatland value on another system would
    // take the line that belongs to the intensity.
    if (!failed && ondal::currentParameters()->isFluvial()) failed = journal.readReal(_wetland);
    if (!failed) failed = ondal::readFields(*this, kFields, journal, kIntensityRow, kJournalRows);
  }
  if (failed) {
    // Written before the draping facies existed.
    ondal::traceJournalWarning(
        "Old journal detected < 5.906. Draping facies is set to default value");
    // Only the facies is reset. Members read before the failure keep their new values, and a
    // number line that was refused stays in the reader for the next section.
    _drapingFacies = 0;
    return false;
  }
  wxString facies;
  if (!journal.readWord(facies)) {
    if (facies == "undefined" || facies == "draping" || facies == "pelagic") {
      // The kernel codes are 12 for draping, 13 for pelagic and 0 for undefined, the same mapping
      // as in toJournal.
      _drapingFacies = facies == "draping" ? 12 : facies == "pelagic" ? 13 : 0;
      return false;
    }
  }
  ondal::traceJournalError("Unknown draping option in input journal");
  return true;
}
