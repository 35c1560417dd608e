#pragma once

#include <wx/string.h>

#include <vector>

#include "kernel/cores/UserClass.h"

class InputJournalFile;
class JournalWriter;

// The Wells page's group: the well files and user classes the project keeps, and the four
// well-conditioning keywords.
struct WellsParams {
  WellsParams();

  // The files and classes go to the project, not to the parameters; apply is not used.
  bool toParameters(bool apply) const;
  void fromParameters();
  // full: the long form of the initial block (files and classes), else the sequence form.
  bool fromJournal(InputJournalFile& journal, bool full);
  void toJournal(JournalWriter& journal, bool full) const;

  int n_wells = 0;
  std::vector<wxString> well_files;
  UserClassList user_classes;
  double relax;
  bool closure_on;
  bool stop_honored;
  double closure_limit;

 private:
  bool readFilesAndClasses(InputJournalFile& journal);
};
