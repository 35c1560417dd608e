#include "gui/project/NetworkParams.h"

#include "gui/project/DescriptionJournal.h"
#include "gui/project/DescriptionKeywords.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
// The margin of a journal written before the channel's variable scale existed.
constexpr double kOldJournalMargin = 12.0;

}  // namespace

NetworkParams::NetworkParams() {
  const iParameters* p = ondal::currentParameters();
  _width = p->getDefaultReal(ondal::key::CHNL_WIDTH);
  _maxDepth = p->getDefaultReal(ondal::key::CHNL_MAX_DEPTH);
  _margin = p->getDefaultReal(ondal::key::CHNL_MARGIN);
  _wavelength = p->getDefaultReal(ondal::key::CHNL_WAVELENGTH);
  _slope = p->getDefaultReal(ondal::key::DOMAIN_SLOPE);
  _flowDirection = p->getDefaultReal(ondal::key::CHNL_FLW_DIR);
  // The kind is the record's own (constant), the values the keywords' defaults.
  _scale = ondal::defaultDistribution("CHNL_SCALE");
  _scale._type = DistributionDescription()._type;
}

bool NetworkParams::toParameters(bool /*apply*/) const {
  iParameters* p = ondal::currentParameters();
  p->setReal(ondal::key::CHNL_WIDTH, _width);
  p->setReal(ondal::key::CHNL_MAX_DEPTH, _maxDepth);
  p->setReal(ondal::key::CHNL_WAVELENGTH, _wavelength);
  p->setReal(ondal::key::CHNL_MARGIN, _margin);
  p->setReal(ondal::key::CHNL_FLW_DIR, _flowDirection);
  p->setReal(ondal::key::DOMAIN_SLOPE, _slope);
  ondal::setDistribution("CHNL_SCALE", _scale);
  return false;
}

void NetworkParams::fromParameters() {
  const iParameters* p = ondal::currentParameters();
  _width = p->getReal(ondal::key::CHNL_WIDTH);
  _maxDepth = p->getReal(ondal::key::CHNL_MAX_DEPTH);
  _wavelength = p->getReal(ondal::key::CHNL_WAVELENGTH);
  _margin = p->getReal(ondal::key::CHNL_MARGIN);
  _flowDirection = p->getReal(ondal::key::CHNL_FLW_DIR);
  _slope = p->getReal(ondal::key::DOMAIN_SLOPE);
  _scale = ondal::currentDistribution("CHNL_SCALE");
}

void NetworkParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Channel");
  if (_centerlineFromFile && !_centerlineFile.empty() && _centerlineFile != "none") {
    journal.writeString("Centerline file", _centerlineFile);
  } else if (_tossFromPoint) {
    journal.writeString("Centerline Toss From Point", "toss_from_point");
    journal.writeReal("Toss point abscissa", _tossX);
    journal.writeReal("Toss point ordinate", _tossY);
  } else {
    journal.writeString("Centerline file", "none");
  }
  journal.writeReal("Width (m)", _width);
  journal.writeReal("Max Depth (m)", _maxDepth);
  journal.writeReal("Wavelength (m)", _wavelength);
  journal.beginSection("Scale");
  distributionToJournal(_scale, journal);
  journal.endSection();
  journal.writeReal("Domain Margin (multiple of channel width)", _margin);
  journal.writeReal("Flow Direction (degrees)", _flowDirection);
  journal.writeReal("Slope along flow direction", _slope);
  journal.endSection();
}

bool NetworkParams::fromJournal(InputJournalFile& journal) {
  wxString text;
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
    failed = failed || journal.readReal(_width) || journal.readReal(_maxDepth) ||
             journal.readReal(_wavelength);
  }
  if (distributionFromJournal(_scale, journal)) {
    // Written before the variable scale: its place held an entry that is lost.
    ondal::traceJournalWarning(
        "Old journal detected < 5.701. Domain margin is set to default value");
    _margin = kOldJournalMargin;
  } else if (journal.readReal(_margin)) {
    return true;
  }
  return journal.readReal(_flowDirection) || journal.readReal(_slope) || failed;
}
