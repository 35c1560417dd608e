/*
 * Carries the channel's values between the kernel's parameters, this record and the journal. The
 * plain values follow a table, while the scale distribution and the choice of centerline are
 * handled by hand. That choice is not among the kernel's parameters here: fromParameters leaves it
 * as it was, and it comes from the journal or from the project.
 */
#include "gui/project/NetworkParams.h"

#include "gui/project/DescriptionJournal.h"
#include "gui/project/DescriptionKeywords.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/KeywordFieldParams.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
// The margin of a journal written before the channel's variable scale existed.
constexpr double kOldJournalMargin = 12.0;

using N = NetworkParams;
// In the journal's order: the scale is written between the wavelength and the margin, and
// the margin is read by hand (older journals lack it).
const ondal::KeywordField<N> kFields[] = {
    {&N::_width, ondal::key::CHNL_WIDTH, "Width (m)"},
    {&N::_maxDepth, ondal::key::CHNL_MAX_DEPTH, "Max Depth (m)"},
    {&N::_wavelength, ondal::key::CHNL_WAVELENGTH, "Wavelength (m)"},
    {&N::_margin, ondal::key::CHNL_MARGIN, "Domain Margin (multiple of channel width)"},
    {&N::_flowDirection, ondal::key::CHNL_FLW_DIR, "Flow Direction (degrees)"},
    {&N::_slope, ondal::key::DOMAIN_SLOPE, "Slope along flow direction"},
};
// Rows 0 to 2 stand before the scale in the journal, row 3 and those after it behind. A row
// inserted before the margin must move this index too.
constexpr std::size_t kMarginRow = 3;
}  // namespace

NetworkParams::NetworkParams() {
  ondal::takeDefaults(*this, kFields, *ondal::currentParameters());
  // The kind is the record's own (constant), the values the keywords' defaults.
  _scale = ondal::defaultDistribution("CHNL_SCALE");
  _scale._type = DistributionDescription()._type;
}

bool NetworkParams::toParameters(bool /*apply*/) const {
  ondal::giveFields(*this, kFields, *ondal::currentParameters());
  ondal::setDistribution("CHNL_SCALE", _scale);
  return false;
}

void NetworkParams::fromParameters() {
  ondal::takeFields(*this, kFields, *ondal::currentParameters());
  _scale = ondal::currentDistribution("CHNL_SCALE");
}

void NetworkParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Channel");
  // A named file wins over a toss point when both are set. A file flag with an empty name or
  // "none" falls through to the other two cases.
  if (_centerlineFromFile && !_centerlineFile.empty() && _centerlineFile != "none") {
    journal.writeString("Centerline file", _centerlineFile);
  } else if (_tossFromPoint) {
    journal.writeString("Centerline Toss From Point", "toss_from_point");
    journal.writeReal("Toss point abscissa", _tossX);
    journal.writeReal("Toss point ordinate", _tossY);
  } else {
    journal.writeString("Centerline file", "none");
  }
  ondal::writeFields(*this, kFields, journal, 0, kMarginRow);
  journal.beginSection("Scale");
  distributionToJournal(_scale, journal);
  journal.endSection();
  ondal::writeFields(*this, kFields, journal, kMarginRow);
  journal.endSection();
}

bool NetworkParams::fromJournal(InputJournalFile& journal) {
  wxString text;
  // The first entry selects the case: "none", the toss word followed by two reals, or else a file
  // name.
  bool failed = journal.readLine(text);
  if (!failed) {
    _centerlineFromFile = false;
    _tossFromPoint = false;
    if (text == "none" || text.empty()) {
      _centerlineFile.clear();
    } else if (text == "toss_from_point") {
      _centerlineFile.clear();
      _tossFromPoint = true;
      failed = journal.readReal(_tossX) || journal.readReal(_tossY);
    } else {
      _centerlineFromFile = true;
      _centerlineFile = text;
    }
    failed = failed || ondal::readFields(*this, kFields, journal, 0, kMarginRow);
  }
  if (distributionFromJournal(_scale, journal)) {
    // Written before the variable scale: its place held an entry that is lost.
    ondal::traceJournalWarning(
        "Old journal detected < 5.701. Domain margin is set to default value");
    _margin = kOldJournalMargin;
  } else if (journal.readReal(_margin)) {
    return true;
  }
  // The rows after the margin, 4 and 5, are read even when an earlier entry failed, because the
  // read stands before the test of failed; the failure is still returned.
  return ondal::readFields(*this, kFields, journal, kMarginRow + 1) || failed;
}
