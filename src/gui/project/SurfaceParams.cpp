#include "gui/project/SurfaceParams.h"

#include <utility>

#include "gui/project/DescriptionJournal.h"
#include "gui/project/InputJournalFile.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/KernelRoad.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {
// The filling facies words and their family ids, in the order they are looked up.
const std::pair<const char*, int> kFaciesWords[] = {
    {"undefined", 0}, {"draping", 12}, {"pelagic", 13},     {"pointbar", 2},
    {"overbank", 8},  {"levee", 7},    {"channelfill", 10}, {"hemipelagicplug", 10},
    {"mudplug", 9},   {"wetland", 11},
};

const char* faciesWord(int id) {
  for (const auto& [word, faciesId] : kFaciesWords)
    if (faciesId == id && word != std::string_view("channelfill")) return word;
  return nullptr;
}

const char* const kTypeWords[] = {"none", "constant", "file"};
const char* const kOptionWords[] = {"exceed", "replace", "aggrade", "erode_top", "erode_bottom"};
}  // namespace

bool SurfaceParams::toParameters(bool /*apply*/) const {
  // Option 0 makes a surface an upper limit. A limit type read from the parameters (1, or 2:
  // erode down once reached) stays as it was, also without a surface, so that showing the
  // parameters and taking them back changes nothing; type 3 belongs to the erodibility
  // group, which writes it after this one.
  int type = 0;
  if (_option == 0) {
    const bool kept = _upperLimitType == 1 || _upperLimitType == 2;
    type = kept ? _upperLimitType : (_type != 0 ? 1 : 0);
  }
  ondal::currentParameters()->setInt(ondal::key::ZUL_TYPE, type);
  return false;
}

void SurfaceParams::fromParameters() {
  _upperLimitType = ondal::currentParameters()->getInt(ondal::key::ZUL_TYPE);
  if (_upperLimitType != 0) _option = 0;
}

void SurfaceParams::toJournal(JournalWriter& journal) const {
  journal.beginSection("Surface");
  journal.writeString("Surface type", kTypeWords[_type >= 0 && _type <= 2 ? _type : 0]);
  journal.writeString("Import option", kOptionWords[_option >= 1 && _option <= 4 ? _option : 0]);
  journal.writeReal("Constant Surface Elevation (m)", _constantElevation);
  journal.writeString("Surface File",
                      _type == 2 && !_surfaceFile.empty() ? _surfaceFile : wxString("none"));
  const char* word = faciesWord(_fillingFacies);
  if (word == nullptr) {
    ondal::traceJournalError("Unknown filling facies");
    word = "undefined";
  }
  journal.writeString("Filling Facies", word);
  journal.writeString("Tectonic File", _tectonicFile.empty() ? wxString("none") : _tectonicFile);
  journal.endSection();
}

bool SurfaceParams::fromJournal(InputJournalFile& journal) {
  // One failure flag for the section; after a failure each later check meets the last
  // word read, and reports it.
  wxString word;
  bool failed = journal.readWord(word);
  bool matched = false;
  for (int i = 0; i < 3 && !failed; ++i)
    if (word == kTypeWords[i]) {
      _type = i;
      matched = true;
    }
  if (!matched) {
    ondal::traceJournalError("Unknown surface type in input journal");
    failed = true;
  }
  if (!failed) failed = journal.readWord(word);
  matched = false;
  for (int i = 0; i < 5; ++i)
    if (word == kOptionWords[i]) {
      if (!failed) _option = i;
      matched = !failed;
    }
  if (!matched) {
    ondal::traceJournalError("Unknown surface option in input journal");
    failed = true;
  }
  if (!failed)
    failed = journal.readReal(_constantElevation) || journal.readLine(_surfaceFile) ||
             journal.readWord(word);
  matched = false;
  for (const auto& [faciesText, id] : kFaciesWords)
    if (word == faciesText) {
      if (!failed) _fillingFacies = id;
      matched = !failed;
    }
  if (!matched) {
    ondal::traceJournalError("Unknown filling facies option in input journal");
    failed = true;
  }
  if (!failed) failed = journal.readLine(_tectonicFile);
  if (_tectonicFile == "none") _tectonicFile.clear();
  if (failed) {
    _tectonicFile.clear();
    ondal::traceJournalError("Missing tectonic file name (v < 5.8)");
  }
  return failed;
}
