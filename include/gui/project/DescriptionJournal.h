#pragma once

// The journal lines of an event timing and of a random distribution, written and read
// inside the section of the group that holds them. The readers answer true on failure;
// the values not read keep what the record held.

class InputJournalFile;
class JournalWriter;
struct DistributionDescription;
struct TimeProcessDescription;

void timeProcessToJournal(const TimeProcessDescription& description, JournalWriter& journal);
bool timeProcessFromJournal(TimeProcessDescription& description, InputJournalFile& journal);
void distributionToJournal(const DistributionDescription& description, JournalWriter& journal);
bool distributionFromJournal(DistributionDescription& description, InputJournalFile& journal);

namespace ondal {
// An unsigned count of the journal as the int the kernel holds: beyond the int range it
// is the undefined int.
int journalCountToInt(unsigned value);
// The undefined int for every real that no int holds (1e30, NaN, beyond the range);
// otherwise the real rounded half away from zero.
int roundedOrUndefined(double value);
// The same, truncated toward zero.
int truncatedOrUndefined(double value);
// An error line of the journal readers, through the main window's tracer.
void traceJournalError(const char* text);
void traceJournalWarning(const char* text);
}  // namespace ondal
