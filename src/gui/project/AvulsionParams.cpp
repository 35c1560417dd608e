#include "gui/project/AvulsionParams.h"

#include "gui/project/DescriptionJournal.h"
#include "gui/project/DescriptionKeywords.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/NarrowText.h"
#include "interface/iParameters.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/parameters/ParameterKeys.h"

AvulsionParams::AvulsionParams()
    : _local(ondal::defaultTimeProcess("AV_LOC")), _regional(ondal::defaultTimeProcess("AV_REG")) {
  const iParameters* p = ondal::currentParameters();
  _leveeBreachOverbank = p->getDefaultBool(ondal::key::AV_LV_OB);
  _noSplay = p->getDefaultBool(ondal::key::AV_NO_SPLAY);
  _probability1 = p->getDefaultReal(ondal::key::AV_LOC_PROB1);
  _probability2 = p->getDefaultReal(ondal::key::AV_LOC_PROB2);
}

bool AvulsionParams::toParameters(bool /*apply*/) const {
  iParameters* p = ondal::currentParameters();
  p->setBool(ondal::key::AV_LV_OB, _leveeBreachOverbank);
  ondal::setTimeProcess("AV_LOC", _local);
  p->setBool(ondal::key::AV_NO_SPLAY, _noSplay);
  p->setReal(ondal::key::AV_LOC_PROB1, _probability1);
  p->setReal(ondal::key::AV_LOC_PROB2, _probability2);
  ondal::setTimeProcess("AV_REG", _regional);
  return false;
}

void AvulsionParams::fromParameters() {
  const iParameters* p = ondal::currentParameters();
  _leveeBreachOverbank = p->getBool(ondal::key::AV_LV_OB);
  _local = ondal::currentTimeProcess("AV_LOC");
  _noSplay = p->getBool(ondal::key::AV_NO_SPLAY);
  _probability1 = p->getReal(ondal::key::AV_LOC_PROB1);
  _probability2 = p->getReal(ondal::key::AV_LOC_PROB2);
  _regional = ondal::currentTimeProcess("AV_REG");
}

void AvulsionParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Avulsions");
  journal.writeBool("Levee breach during overbank flow", _leveeBreachOverbank);
  journal.beginSection("Levee breach");
  timeProcessToJournal(_local, journal);
  journal.endSection();
  journal.beginSection("Regional");
  timeProcessToJournal(_regional, journal);
  journal.endSection();
  journal.writeBool("No splay at levee breach", _noSplay);
  journal.writeReal("Probability CSI to CSII", _probability1);
  journal.writeReal("Probability CSII to CSIII", _probability2);
  journal.endSection();
}

bool AvulsionParams::fromJournal(InputJournalFile& journal) {
  wxString word;
  if (!journal.readBool(_leveeBreachOverbank) && !timeProcessFromJournal(_local, journal) &&
      !timeProcessFromJournal(_regional, journal) && !journal.readBool(_noSplay, &word))
    return journal.readReal(_probability1) || journal.readReal(_probability2);
  // Written before the no-splay entry: the word in its place is the first probability.
  double first = 0.0;
  if (!ondal::parseReal(ondal::toNarrow(word), first)) return true;
  _probability1 = first;
  return journal.readReal(_probability2);
}
