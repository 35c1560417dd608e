/*
 * Carries the erodibility coefficient, offset, mode and map file between the object, the kernel
 * parameters and the journal. The mode decides what is stored: only mode 2 has an offset line in
 * the journal, and only mode 3 sets the upper limit type in the kernel.
 */
#include "gui/project/ErodibilityParams.h"

#include "gui/project/DescriptionJournal.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/KeywordFieldParams.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
// The index is the mode, so the order is part of the journal format.
const char* const kModeWords[] = {"constant", "loaded", "loaded_conv", "built"};

// In the journal's order; the mode word comes between them, and the offset is written for
// relative values only.
const ondal::KeywordField<ErodibilityParams> kFields[] = {
    {&ErodibilityParams::_coefficient, ondal::key::EROD_COEF, "Coefficient"},
    {&ErodibilityParams::_offset, ondal::key::EROD_OFFSET, "Offset Value"},
};
constexpr std::size_t kOffsetRow = 1;
}  // namespace

ErodibilityParams::ErodibilityParams() {
  ondal::takeDefaults(*this, kFields, *ondal::currentParameters());
}

bool ErodibilityParams::toParameters(bool /*apply*/) const {
  iParameters* p = ondal::currentParameters();
  // In the other modes the Surface group, written before this one, sets the keyword.
  if (_mode == 3)
    p->setInt(ondal::key::ZUL_TYPE, static_cast<int>(ondal::UpperLimitType::Erodibility));
  ondal::giveFields(*this, kFields, *p);
  return false;
}

void ErodibilityParams::fromParameters() {
  const iParameters* p = ondal::currentParameters();
  // The keyword only tells mode 3 from the rest, so the other modes all come back as 0.
  _mode = ondal::upperLimitType(*p) == ondal::UpperLimitType::Erodibility ? 3 : 0;
  ondal::takeFields(*this, kFields, *p);
}

void ErodibilityParams::toJournal(JournalWriter& journal) const {
  const bool fromFile = _mode == 1 || _mode == 2;
  journal.beginSection("Erodibility");
  ondal::writeFields(*this, kFields, journal, 0, kOffsetRow);
  journal.writeString("From", kModeWords[_mode >= 0 && _mode <= 3 ? _mode : 0]);
  // For "loaded_conv" the offset stands between the mode word and the file; the reader tests the
  // same mode.
  if (_mode == 2) ondal::writeFields(*this, kFields, journal, kOffsetRow);
  // Written in every mode, with "none" where no file applies, so that the reader can count on one
  // line here.
  journal.writeString("Erodibility Map File",
                      fromFile && !_file.empty() ? _file : wxString("none"));
  journal.endSection();
}

bool ErodibilityParams::fromJournal(InputJournalFile& journal) {
  wxString word;
  int mode = -1;
  if (!ondal::readFields(*this, kFields, journal, 0, kOffsetRow) && !journal.readWord(word))
    for (int i = 0; i < 4; ++i)
      if (word == kModeWords[i]) mode = i;
  // Covers both a failed read and an unknown word, as each leaves the mode at -1; the member is
  // still unchanged here.
  if (mode < 0) {
    ondal::traceJournalError("Unknown erodibility option in input journal");
    return true;
  }
  _mode = mode;
  if (_mode == 2 && ondal::readFields(*this, kFields, journal, kOffsetRow)) return true;
  // A whole line, so that a name with blanks comes back whole.
  wxString file;
  if (journal.readLine(file)) return true;
  // In the other modes the line is consumed but the file name already held is kept.
  if (_mode == 1 || _mode == 2) _file = file == "none" ? wxString() : file;
  return false;
}
