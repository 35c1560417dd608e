/*
 * Writes and reads one journal block as a fixed run of parameter groups that share the same
 * stream, so both directions must keep the same order. Reading returns true on failure and stops
 * at the first group that fails. fromJournalAfterDomain can be entered directly once simulation
 * and domain have been read.
 */
#include "gui/project/JournalBlock.h"

#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"

void JournalBlock::toJournal(JournalWriter& journal, bool initial) const {
  simulation.toJournal(journal);
  domain.toJournal(journal, initial);
  surface.toJournal(journal);
  wells.toJournal(journal, initial);
  network.toJournal(journal);
  erodibility.toJournal(journal);
  avulsion.toJournal(journal);
  profile.toJournal(journal);
  grainsize.toJournal(journal);
  sediment.toJournal(journal);
  massBalance.toJournal(journal);
  aggradation.toJournal(journal);
}

bool JournalBlock::fromJournal(InputJournalFile& journal, bool initial) {
  return simulation.fromJournal(journal) || domain.fromJournal(journal, initial) ||
         fromJournalAfterDomain(journal, initial);
}

bool JournalBlock::fromJournalAfterDomain(InputJournalFile& journal, bool initial) {
  if (surface.fromJournal(journal) || wells.fromJournal(journal, initial) ||
      network.fromJournal(journal) || erodibility.fromJournal(journal) ||
      avulsion.fromJournal(journal) || profile.fromJournal(journal))
    return true;
  bool quick = false;
  wxString typeWord;
  // A bool here means that grainsize, sediment and massBalance follow. Otherwise the word left in
  // typeWord has already been taken from the journal, so aggradation receives it instead of
  // reading it again.
  if (!journal.readBool(quick, &typeWord)) {
    typeWord.clear();
    if (grainsize.fromJournal(journal, quick) || sediment.fromJournal(journal) ||
        massBalance.fromJournal(journal))
      return true;
  }
  return aggradation.fromJournal(journal, typeWord, initial);
}
