/*
 * Writes time processes and distributions to the journal and reads them back, for the parameter
 * groups that contain them. Each is stored as a type word followed by the values which that type
 * needs, so the reader must take the word first to know what comes next. The reading functions
 * return true on failure and trace an error when the word is unknown. The small conversions turn
 * numbers that do not fit an int into the undefined value.
 */
#include "gui/project/DescriptionJournal.h"

#include <climits>

#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/random/TimeProcess.h"

namespace ondal {

// Journal counts are read as unsigned, whose range exceeds that of int: with 32 bits, 3000000000
// becomes undefined instead of wrapping to a negative period.
int journalCountToInt(unsigned value) {
  return value > static_cast<unsigned>(INT_MAX) ? QX_UNDEF_INT : static_cast<int>(value);
}

int roundedOrUndefined(double value) {
  int out = QX_UNDEF_INT;
  // The undefined real is tested first, so that it maps to the undefined int and is not treated as
  // an ordinary number to round.
  if (value == QX_UNDEF_REAL || !roundToIntChecked(value, out)) return QX_UNDEF_INT;
  return out;
}

// Differs from roundedOrUndefined in dropping the fraction: 2.7 gives 2 here and 3 there.
int truncatedOrUndefined(double value) {
  int out = QX_UNDEF_INT;
  if (value == QX_UNDEF_REAL || !toIntChecked(value, out)) return QX_UNDEF_INT;
  return out;
}

void traceJournalError(const char* text) {
  traceMessage(currentTracer(), QX_LEVEL_ERROR, text);
}

void traceJournalWarning(const char* text) {
  traceMessage(currentTracer(), QX_LEVEL_WARNING, text);
}

}  // namespace ondal

void timeProcessToJournal(const TimeProcessDescription& description, JournalWriter& journal) {
  switch (description._type) {
    case 1:
      journal.writeString("Frequency", "periodic");
      journal.writeInt("Period", description._period);
      break;
    case 2:
      journal.writeString("Frequency", "poisson");
      journal.writeInt("Period", description._poissonMean);
      break;
    // Type 0 and unknown types are both written as "never", which reads back as type 0. No period
    // line follows, and the reader expects none.
    default:
      journal.writeString("Frequency", "never");
      break;
  }
}

bool timeProcessFromJournal(TimeProcessDescription& description, InputJournalFile& journal) {
  wxString word;
  if (!journal.readWord(word)) {
    if (word == "never") {
      description._type = 0;
      return false;
    }
    if (word == "periodic" || word == "poisson") {
      const bool periodic = word == "periodic";
      description._type = periodic ? 1 : 2;
      unsigned value = 0;
      if (journal.readUnsigned(value)) return true;
      // A '*' in the journal leaves value at its initial 0, which must not overwrite the period;
      // the member then keeps what it had.
      if (!journal.lastKept())
        (periodic ? description._period : description._poissonMean) =
            ondal::journalCountToInt(value);
      return false;
    }
  }
  ondal::traceJournalError("Unknown time process option in input journal");
  return true;
}

void distributionToJournal(const DistributionDescription& description, JournalWriter& journal) {
  switch (description._type) {
    case 0:
      journal.writeString("Distribution type", "constant");
      journal.writeReal("constant distribution value", description._constant);
      break;
    case 1:
      journal.writeString("Distribution type", "uniform");
      journal.beginSection("Uniform distribution");
      journal.writeReal("Minimum value", description._min);
      journal.writeReal("Maximum value", description._max);
      journal.endSection();
      break;
    case 2:
    case 3: {
      // Both types share one layout but have their own members, so the numbers of the type not in
      // use stay untouched.
      const bool normal = description._type == 2;
      journal.writeString("Distribution type", normal ? "normal" : "lognormal");
      journal.beginSection(normal ? "Normal distribution" : "Lognormal distribution");
      journal.writeReal("Mean value",
                        normal ? description._normalMean : description._lognormalMean);
      journal.writeReal("Standard deviation",
                        normal ? description._normalStdev : description._lognormalStdev);
      journal.endSection();
      break;
    }
    default:
      break;
  }
}

bool distributionFromJournal(DistributionDescription& description, InputJournalFile& journal) {
  wxString word;
  if (!journal.readWord(word)) {
    if (word == "constant") {
      description._type = 0;
      return journal.readReal(description._constant);
    }
    // The two pointers select the pair of members that matches the word; they stay null for an
    // unknown word, which then falls through to the error below.
    double* first = nullptr;
    double* second = nullptr;
    if (word == "uniform") {
      description._type = 1;
      first = &description._min;
      second = &description._max;
    } else if (word == "normal") {
      description._type = 2;
      first = &description._normalMean;
      second = &description._normalStdev;
    } else if (word == "lognormal") {
      description._type = 3;
      first = &description._lognormalMean;
      second = &description._lognormalStdev;
    }
    // The order must be that of distributionToJournal: minimum then maximum, or mean then
    // deviation. The type is already changed if one of these reads fails.
    if (first != nullptr) return journal.readReal(*first) || journal.readReal(*second);
  }
  ondal::traceJournalError("Unknown distribution option in input journal");
  return true;
}
