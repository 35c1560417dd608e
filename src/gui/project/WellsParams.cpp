/*
 * Holds the conditioning wells of a project: file names, user classes and the closure settings.
 * Only the settings in the field table travel to and from the parameters; files and classes live
 * in the journal alone, and only when it is read or written in full. Reading must use the same
 * full flag as the writing did, since the journal is read by position. The journal readers return
 * true on failure.
 */
#include "gui/project/WellsParams.h"

#include <wx/msgdlg.h>

#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/KeywordFieldParams.h"
#include "gui/project/NarrowText.h"
#include "interface/iParameters.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
// A well file name of a journal names a file of the project's wells folder, nothing else.
bool isBareFileName(const wxString& name) {
  const std::string narrow = ondal::toNarrow(name);
  // The dot names are folders, and a backslash would separate folders on Windows.
  return ondal::isSafeFileName(narrow) && narrow != "." && narrow != ".." &&
         narrow.find('\\') == std::string::npos;
}

// In the journal's order; the stop entry is read by hand (older journals lack it).
const ondal::KeywordField<WellsParams> kFields[] = {
    {&WellsParams::relax, ondal::key::COND_WELL_RELAX, "Relaxation Parameter"},
    {&WellsParams::closure_on, ondal::key::COND_WELL_CLOSURE_ON, "Closure activated"},
    {&WellsParams::stop_honored, ondal::key::COND_WELL_STOP_HONORED,
     "Stop simulation when all wells are honored"},
    {&WellsParams::closure_limit, ondal::key::COND_WELL_CLOSURE, "Closure limit"},
};
// Index of the stop entry in the table above. The journal reader takes the rows before it from the
// table and the rest by hand, so it must follow any change of the row order.
constexpr std::size_t kStopRow = 2;
}  // namespace

WellsParams::WellsParams() {
  ondal::takeDefaults(*this, kFields, *ondal::currentParameters());
}

bool WellsParams::toParameters(bool /*apply*/) const {
  ondal::giveFields(*this, kFields, *ondal::currentParameters());
  return false;
}

void WellsParams::fromParameters() {
  ondal::takeFields(*this, kFields, *ondal::currentParameters());
}

void WellsParams::toJournal(JournalWriter& journal, bool full) const {
  journal.beginSection("Wells");
  if (full) {
    journal.writeInt("Count", static_cast<int>(well_files.size()));
    for (const wxString& file : well_files) journal.writeString("Filename", file);
    const int count = user_classes.getNbClasses();
    journal.writeInt("Nb Classes", count);
    // Without classes the type name is left out too; the reader skips it under the same condition.
    if (count > 0) {
      journal.writeString("Classes type", ondal::fromNarrow(user_classes.typeName()));
      for (int i = 1; i <= count; ++i) {
        const UserClass c = user_classes.classAt(i - 1);
        journal.writeString(wxString::Format("Name #%i", i), ondal::fromNarrow(c.getName()));
        journal.writeColor(wxString::Format("Color #%i", i), c.getColor());
        journal.writeInt(wxString::Format("Facies #%i", i), c.getFacies());
        journal.writeBool(wxString::Format("Master #%i", i), c.isMaster());
        journal.writeString(wxString::Format("Attribute #%i", i),
                            ondal::fromNarrow(c.getAttributeValue()));
        journal.writeReal(wxString::Format("Min Interval #%i", i), c.getLowerLimit());
        journal.writeReal(wxString::Format("Max Interval #%i", i), c.getUpperLimit());
        journal.writeBool(wxString::Format("User Defined #%i", i), c.isFixedValue());
      }
    }
  }
  ondal::writeFields(*this, kFields, journal);
  journal.endSection();
}

// Reads the part written only in full journals. A failure among the files empties the list and the
// well count; a failure among the classes leaves the files, and the caller clears the classes.
bool WellsParams::readFilesAndClasses(InputJournalFile& journal) {
  well_files.clear();
  int count = 0;
  // A negative count is refused; it would otherwise pass the loop unseen and end up as the number
  // of wells.
  bool failed = journal.readInt(count) || count < 0;
  for (int i = 0; i < count && !failed; ++i) {
    wxString file;
    failed = journal.readLine(file) || !isBareFileName(file);
    if (!failed) well_files.push_back(file);
  }
  if (failed) {
    well_files.clear();
    n_wells = 0;
    return true;
  }
  n_wells = count;
  int classes = 0;
  if (journal.readInt(classes) || classes < 0) return true;
  if (classes >= 1) {
    wxString typeName;
    if (journal.readLine(typeName)) return true;
    user_classes.setTypeFromName(ondal::toNarrow(typeName));
    for (int i = 0; i < classes; ++i) {
      wxString name, attribute;
      ColorRGB colour;
      int facies = 0;
      bool master = false, fixed = false;
      double lower = 1e30, upper = 1e30;
      if (journal.readLine(name) || journal.readColor(colour) || journal.readInt(facies) ||
          journal.readBool(master) || journal.readLine(attribute) || journal.readReal(lower) ||
          journal.readReal(upper) || journal.readBool(fixed))
        return true;
      UserClass c;
      c.setName(ondal::toNarrow(name));
      c.setColor(colour);
      // Only the low byte is kept: 300 becomes 44.
      c.setFacies(static_cast<std::uint8_t>(facies & 0xff));
      c.setMaster(master);
      c.setAttributeValue(ondal::toNarrow(attribute));
      c.setLowerLimit(lower);
      c.setUpperLimit(upper);
      c.setFixedValue(fixed);
      c.setIndex(i);
      // A class the list refuses fails the whole read, and the caller shows the list's last error.
      if (!user_classes.addClass(c)) return true;
    }
  }
  return false;
}

bool WellsParams::fromJournal(InputJournalFile& journal, bool full) {
  if (full && readFilesAndClasses(journal)) {
    // The message must be fetched before the classes are cleared.
    wxMessageBox(ondal::fromNarrow(user_classes.getLastError()), "Error!", wxOK | wxICON_ERROR);
    user_classes.clear();
    return true;
  }
  // Takes the relaxation and the closure switch; what follows depends on the age of the journal.
  if (ondal::readFields(*this, kFields, journal, 0, kStopRow)) return true;
  wxString word;
  if (journal.readWord(word)) return true;
  // With the stop entry, "true" is followed by the closure limit as a further value. Without it, a
  // word such as "0.5" is itself the limit and the stop setting stays as it was.
  if (word == "true" || word == "false") {
    stop_honored = word == "true";
    return journal.readReal(closure_limit);
  }
  // Written before the stop entry: the word is the closure limit.
  double limit = 0.0;
  // Parsed into a local first, so that a bad word leaves the closure limit untouched.
  if (!ondal::parseReal(ondal::toNarrow(word), limit)) return true;
  closure_limit = limit;
  return false;
}
