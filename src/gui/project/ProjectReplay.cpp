// The replay of an input journal: its initial block, then one sequence block at a time.
#include <cstdio>

#include "ProjectSupport.h"
#include "gui/project/JournalBlock.h"
#include "gui/project/Project.h"

using namespace ondal::project;

// True on success, as every replay operation; the groups' readers answer true on failure.
bool Project::readJournalInitialBlock(InputJournalFile& journal) {
  JournalBlock g;
  if (g.fromJournal(journal, true)) return false;
  return !setParams(g, true);
}

// Reaching the end of the journal counts as success with a length of 0, whether the leading flag
// reads false or cannot be read. Once the flag is true, a block or an iteration count that fails
// to read makes the whole call fail.
bool Project::readJournalSequence(InputJournalFile& journal, int& length) {
  length = 0;
  bool another = false;
  if (journal.readBool(another) || !another) return true;
  JournalBlock g;
  if (g.fromJournal(journal, false)) return false;
  int iterations = 0;
  if (journal.readInt(iterations)) return false;
  const bool failed = setParams(g, false);
  length = iterations;
  return !failed;
}

// This is more than a syntax check: each block read also goes through setParams, so the parameters
// end up as the last block left them. Lengths of 100 and 50 followed by a false flag give a count
// of 2.
bool Project::checkInputJournal(const wxString& path, int& count) {
  count = 0;
  InputJournalFile journal(path);
  if (journal.open()) return false;
  bool result = readJournalInitialBlock(journal);
  while (result) {
    int length = 0;
    result = readJournalSequence(journal, length);
    if (!result || length == 0) break;
    ++count;
  }
  journal.close();
  return result;
}

// The journal is read twice: a full pass validates and counts it, then it is reopened at its start
// for the initial block and the first sequence. Replay mode is set only if both passes succeed.
bool Project::startInputJournal() {
  _journalMode = false;
  _journalSequenceCount = 0;
  _journalSequenceIndex = 0;
  _journalSequenceLength = 0;
  _inputJournal.close();
  int count = 0;
  if (!checkInputJournal(_inputJournalName, count)) return false;
  _journalSequenceCount = static_cast<unsigned>(count);
  _inputJournal.setPath(_inputJournalName);
  if (_inputJournal.open()) return false;
  if (readJournalInitialBlock(_inputJournal) &&
      (_journalSequenceCount == 0 || readJournalSequence(_inputJournal, _journalSequenceLength))) {
    _journalMode = true;
    return true;
  }
  _inputJournal.close();
  return false;
}

// True is returned at the end of the journal too, so _journalMode tells whether a sequence is
// waiting. With two sequences the index goes from 0 to 1, and the next call closes the journal.
bool Project::nextJournalSequence() {
  const bool read = readJournalSequence(_inputJournal, _journalSequenceLength);
  if (read && _journalSequenceLength != 0) {
    ++_journalSequenceIndex;
  } else {
    closeInputJournal();
  }
  return read;
}

void Project::closeInputJournal() {
  _inputJournal.close();
  _journalMode = false;
}

bool Project::backupJournal() {
  const wxString sep = wxFileName::GetPathSeparator();
  const std::string journal = narrow(_directory + sep + _journalName);
  const std::string backup = narrow(_directory + sep + getBackupJournalName());
  // The source is checked before the backup is touched: an empty or unreadable journal
  // leaves the old backup whole.
  if (!copyReplacing(journal, backup)) return false;
  if (std::remove(journal.c_str()) != 0) {
    wxMessageBox("Warning: Could not delete the Current Journal File!", "Warning!",
                 wxOK | wxICON_INFORMATION);
    return false;
  }
  // The backup becomes the journal that startInputJournal reads.
  _inputJournalName = ondal::fromNarrow(backup);
  _journalMode = false;
  return true;
}
