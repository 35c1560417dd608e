#include "gui/project/AggradationParams.h"

#include "gui/project/DescriptionJournal.h"
#include "gui/project/DescriptionKeywords.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
const char* const kTypeWords[] = {"none", "draping", "overbank", "ghostmigration", "erosive"};
}  // namespace

AggradationParams::AggradationParams()
    : _occurrence(ondal::defaultTimeProcess("AG_OB")),
      _thickness(ondal::defaultDistribution("AG_OB")) {
  const iParameters* p = ondal::currentParameters();
  _type = p->getDefaultInt(ondal::key::AG_TYPE);
  _decrease = p->getDefaultReal(ondal::key::AG_EXP_DEC_THICK);
  _leveeWidth = p->getDefaultReal(ondal::key::AG_LV_WIDTH);
  _randomize = p->getDefaultBool(ondal::key::AG_RAND_LAMBDA);
  _wetland = p->getDefaultReal(ondal::key::AG_OB_PEAT);
  _intensity = p->getDefaultReal(ondal::key::AG_OB_PEL_DRAP_INT);
  _drapingFacies = p->getDefaultInt(ondal::key::AG_DRAP);
}

bool AggradationParams::toParameters(bool /*apply*/) const {
  iParameters* p = ondal::currentParameters();
  p->setInt(ondal::key::AG_TYPE, _type);
  p->setInt(ondal::key::AG_DRAP, _drapingFacies);
  ondal::setTimeProcess("AG_OB", _occurrence);
  p->setBool(ondal::key::AG_RAND_LAMBDA, _randomize);
  p->setReal(ondal::key::AG_EXP_DEC_THICK, _decrease);
  p->setReal(ondal::key::AG_LV_WIDTH, _leveeWidth);
  ondal::setDistribution("AG_OB", _thickness);
  if (p->isFluvial()) p->setReal(ondal::key::AG_OB_PEAT, _wetland);
  p->setReal(ondal::key::AG_OB_PEL_DRAP_INT, _intensity);
  return false;
}

void AggradationParams::fromParameters() {
  const iParameters* p = ondal::currentParameters();
  _type = p->getInt(ondal::key::AG_TYPE);
  _drapingFacies = p->getInt(ondal::key::AG_DRAP);
  _occurrence = ondal::currentTimeProcess("AG_OB");
  _randomize = p->getBool(ondal::key::AG_RAND_LAMBDA);
  _decrease = p->getReal(ondal::key::AG_EXP_DEC_THICK);
  _leveeWidth = p->getReal(ondal::key::AG_LV_WIDTH);
  _thickness = ondal::currentDistribution("AG_OB");
  if (p->isFluvial()) _wetland = p->getReal(ondal::key::AG_OB_PEAT);
  _intensity = p->getReal(ondal::key::AG_OB_PEL_DRAP_INT);
}

void AggradationParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Aggradation");
  journal.writeString("Type", kTypeWords[_type >= 0 && _type <= 4 ? _type : 0]);
  journal.writeReal("Thickness exp. decrease (m)", _decrease);
  journal.writeReal("Levee width (multiple of channel width)", _leveeWidth);
  journal.writeBool("Randomize lambda ?", _randomize);
  journal.beginSection("Frequency");
  timeProcessToJournal(_occurrence, journal);
  journal.endSection();
  journal.beginSection("Intensity");
  distributionToJournal(_thickness, journal);
  journal.endSection();
  if (ondal::currentParameters()->isFluvial())
    journal.writeReal("Peatland proportion (%)", _wetland);
  journal.writeReal("Pelagic/Draping intensity (m / 10000 it)", _intensity);
  const char* facies = _drapingFacies == 12   ? "draping"
                       : _drapingFacies == 13 ? "pelagic"
                                              : "undefined";
  journal.writeString("Draping Facies", facies);
  journal.endSection();
}

bool AggradationParams::fromJournal(InputJournalFile& journal, const wxString& typeWord,
                                    bool /*initial*/) {
  wxString word = typeWord;
  // A journal that ends before the section is cut, not older.
  const bool missing = word.empty() && journal.readWord(word);
  int type = -1;
  for (int i = 0; i < 5; ++i)
    if (word == kTypeWords[i]) type = i;
  if (word == "channelfill") type = 3;
  bool failed = false;
  if (type < 0) {
    ondal::traceJournalError("Unknown aggradation option in input journal");
    if (missing) return true;
    failed = true;
  } else {
    _type = type;
    failed = journal.readReal(_decrease) || journal.readReal(_leveeWidth) ||
             journal.readBool(_randomize) || timeProcessFromJournal(_occurrence, journal) ||
             distributionFromJournal(_thickness, journal);
    if (!failed && ondal::currentParameters()->isFluvial()) failed = journal.readReal(_wetland);
    if (!failed) failed = journal.readReal(_intensity);
  }
  if (failed) {
    // Written before the draping facies existed.
    ondal::traceJournalWarning(
        "Old journal detected < 5.906. Draping facies is set to default value");
    _drapingFacies = 0;
    return false;
  }
  wxString facies;
  if (!journal.readWord(facies)) {
    if (facies == "undefined" || facies == "draping" || facies == "pelagic") {
      _drapingFacies = facies == "draping" ? 12 : facies == "pelagic" ? 13 : 0;
      return false;
    }
  }
  ondal::traceJournalError("Unknown draping option in input journal");
  return true;
}
