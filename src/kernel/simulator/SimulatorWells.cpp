// The conditioning wells of the simulator: admission, deletion, user classes, binary well
// files and the wells folder, the well listing, and the cores cut from the block.

#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/cores/Core.h"
#include "kernel/cores/UserClass.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/FileReplace.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/network/Channel.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/simulator/Simulator.h"
#include "kernel/wells/Well.h"

namespace {

// Every iteration walks the whole well set several times: past the threshold it slows
// down markedly, and the limit keeps it bounded.
constexpr std::size_t QX_MAX_WELLS = 100;
constexpr std::size_t QX_WELLS_WARNING = 55;

const char* const kWellsList = "wells.txt";
const char* const kWellExtension = ".dat";

std::string cellCoreName(int i, int j) {
  return "Well_at_" + std::to_string(i) + "-" + std::to_string(j);
}

// The column, counted from 1, of the node nearest a world point; far points saturate, so
// that they stay outside the block.
void worldToCell(const Domain& domain, double x, double y, int& i, int& j) {
  Point2D g(x, y);
  domain.GridParams::worldToGrid(g, true);
  i = ondal::saturateToInt(g.get_abscissa() + 1.0);
  j = ondal::saturateToInt(g.get_ordinate() + 1.0);
}

// The limit of a half-open range as the block's inclusive last index.
int lastBefore(int limit) {
  return limit == INT_MIN ? INT_MIN : limit - 1;
}

// One distinct file name per well, in the order of the names. A name that is a file name
// already keeps it; the others take the next free numeric suffix. Names are compared
// without case, as some file systems do.
std::vector<std::string> wellFileNames(const std::vector<std::string>& names) {
  std::vector<std::string> files(names.size());
  std::set<std::string> used;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (ondal::safeFileName(names[k]) == names[k] && used.insert(ondal::toLower(names[k])).second)
      files[k] = names[k];
  }
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (!files[k].empty()) continue;
    const std::string stem = ondal::safeFileName(names[k]);
    std::string candidate = stem;
    for (int suffix = 2; !used.insert(ondal::toLower(candidate)).second; ++suffix)
      candidate = stem + "_" + std::to_string(suffix);
    files[k] = candidate;
  }
  return files;
}

// Why a well may not be added now; empty when it may.
std::string admissionRefusal(bool started, std::size_t wells, const std::string& name, bool known) {
  if (started) return "Only add well before first iteration";
  if (wells >= QX_MAX_WELLS)
    return "Cannot add more than " + std::to_string(QX_MAX_WELLS) + " wells!";
  // The name keys the well set and names its file in the wells folder.
  if (name.empty()) return "A well needs a name";
  if (known) return "Well " + name + " already added";
  return std::string();
}

// Why a well read from a core could not be built, when the block tells it: the well traces
// its own reasons, and the one a batch meets is a head off the grid.
std::string wellBuildRefusal(const Domain& domain, const std::string& name, const Core& core) {
  const Point2D head = static_cast<const iDomain&>(domain).worldToGrid(core.location());
  if (domain.isInsideNodes(head)) return std::string();
  return "Well " + name + " head at [" + core.topPoint().toString() + "]m is not inside the grid!";
}

}  // namespace

// ---------------------------------------------------------------- admission and deletion

bool Simulator::addWellCheck(const std::string& name) const {
  const bool started = getIteration() != 0 || !_domain;
  if (!started && _wells.size() < QX_MAX_WELLS && _wells.size() >= QX_WELLS_WARNING) {
    message(QX_LEVEL_WARNING, "Using more than " + std::to_string(QX_WELLS_WARNING) +
                                  " wells could really slow down the simulation!");
  }
  const std::string refusal =
      admissionRefusal(started, _wells.size(), name, _wells.count(name) != 0);
  if (refusal.empty()) return true;
  message(QX_LEVEL_ERROR, refusal);
  return false;
}

bool Simulator::storeWell(std::unique_ptr<Well> well, const std::string& refusal) {
  QX_CHECK(well != nullptr && _domain != nullptr);
  // newSequence gives the wells it finds their channel and closure settings; a well added
  // later in the sequence would score every column with a channel of no width (NaN at its
  // own column) until the next one.
  well->setConditioningSettings(WellConditioningSettings::fromParameters(
      *_parameters, _domain->getFlowCosine(), _domain->getFlowSine()));
  // The entry is made before the block links the well: once linked, storing cannot fail.
  const auto entry = _wells.emplace(well->getName(), nullptr).first;
  bool attached = false;
  try {
    attached = _domain->addWell(well.get());
  } catch (...) {
    _wells.erase(entry);
    throw;
  }
  if (!attached) {
    _wells.erase(entry);
    message(QX_LEVEL_ERROR, refusal);
    _lastError = refusal;
    return false;
  }
  entry->second = std::move(well);
  return true;
}

bool Simulator::addWell(const std::string& name, const Core& core) {
  return guarded(truthOperation("addWell"), false, [&] {
    if (!isReady(true)) return false;
    logAction("Add well " + name);
    // Each refusal is kept as the last error too: a caller that reports the failure in its
    // own words (the batch) gives the reason with it.
    if (!addWellCheck(name)) {
      _lastError = admissionRefusal(getIteration() != 0 || !_domain, _wells.size(), name,
                                    _wells.count(name) != 0);
      return false;
    }
    std::unique_ptr<Well> well(Well::createFromCore(_parameters.get(), _tracer.get(), name, &core,
                                                    _userClasses, _domain.get()));
    if (!well) {
      const std::string reason = wellBuildRefusal(*_domain, name, core);
      message(QX_LEVEL_ERROR, "Unable to load well " + name);
      _lastError = "Unable to load well " + name + (reason.empty() ? "" : ": " + reason);
      return false;
    }
    return storeWell(std::move(well), "Cannot add well " + name);
  });
}

bool Simulator::addWellFromFile(const std::string& name, const std::string& file,
                                const std::string& trajectory) {
  return guarded(truthOperation("addWellFromFile"), false, [&] {
    bool admitted = false;
    if (isReady(true)) {
      logAction("Add well " + name);
      admitted = addWellCheck(name);
      if (!admitted)
        _lastError = admissionRefusal(getIteration() != 0 || !_domain, _wells.size(), name,
                                      _wells.count(name) != 0);
    }
    Core core(name, _tracer.get());
    if (!admitted) return false;
    if (!core.readWellFile(file, trajectory)) {
      const std::string reason = core.getLastError();
      _lastError = "Error when reading well file " + file + (reason.empty() ? "" : "\n" + reason);
      message(QX_LEVEL_ERROR, _lastError);
      return false;
    }
    std::unique_ptr<Well> well(Well::createFromCore(_parameters.get(), _tracer.get(), name, &core,
                                                    _userClasses, _domain.get()));
    if (!well) {
      const std::string reason = wellBuildRefusal(*_domain, name, core);
      message(QX_LEVEL_ERROR, "Unable to load well " + name + " from file " + file);
      _lastError = "Unable to load well " + name + " from file " + file +
                   (reason.empty() ? "" : ": " + reason);
      return false;
    }
    // This message names the file, not the well.
    return storeWell(std::move(well), "Cannot add well " + file);
  });
}

bool Simulator::deleteWell(const std::string& name) {
  return guarded(truthOperation("deleteWell"), false, [&] {
    if (!isReady(true)) return false;
    if (getIteration() != 0) {
      message(QX_LEVEL_ERROR, "Only delete well before first iteration");
      return false;
    }
    logAction("Delete well");
    const auto it = _wells.find(name);
    if (it == _wells.end()) {
      message(QX_LEVEL_ERROR, "Unknown well " + name);
      return false;
    }
    Well* well = it->second.get();
    if (_domain) _domain->removeWell(well);
    if (Channel* channel = _network->getChannel()) channel->removeWell(well);
    _wells.erase(it);
    return true;
  });
}

bool Simulator::setUserClasses(const UserClassList& list) {
  _userClasses = list;
  if (_userClasses.check()) return true;
  _lastError = _userClasses.getLastError();
  _userClasses.clear();
  return false;
}

// ---------------------------------------------------------------- cores

Core Simulator::getCore(int i, int j, double bottom, double top) const {
  const bool ready = isReady(true);
  Core core(cellCoreName(i, j), _tracer.get());
  if (ready && !_domain->getCore(i, j, core, bottom, top)) {
    message(QX_LEVEL_ERROR, "Cannot retrieve the core");
    core.clearSamples();
  }
  if (!ready) core.clearSamples();
  return core;
}

Core Simulator::getCoreAt(double x, double y, double bottom, double top) const {
  std::ostringstream name;
  name << "Well_at_" << x << "-" << y;
  Core core(name.str(), _tracer.get());
  if (isReady(true)) {
    int i = 0, j = 0;
    worldToCell(*_domain, x, y, i, j);
    core = getCore(i, j, bottom, top);
  }
  return core;
}

bool Simulator::getWellCores(std::vector<Core>& cores) const {
  cores.clear();
  if (!isReady(true)) return false;
  for (const auto& entry : _wells) {
    Core core;
    if (!entry.second->fillCore(&core)) return false;
    cores.push_back(core);
  }
  return true;
}

bool Simulator::getGridCores(std::vector<Core>& cores, int firstColumn, int firstRow,
                             int columnLimit, int rowLimit, double bottom, double top) const {
  cores.clear();
  if (!isReady(true)) return true;
  // The block takes inclusive last indices.
  if (!_domain->getGridCores(cores, firstColumn, firstRow, lastBefore(columnLimit),
                             lastBefore(rowLimit), bottom, top)) {
    cores.clear();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- reports

std::string Simulator::getWellName(int i, int j) const {
  if (!isReady(true)) return "";
  if (i < 1 || i > _domain->getNx() || j < 1 || j > _domain->getNy()) return "";
  const Well* well = _domain->at(i - 1, j - 1).getWell();
  return well != nullptr ? well->describe(1) : "";
}

std::string Simulator::getWellNameAt(double x, double y) const {
  if (!isReady(true)) return "";
  int i = 0, j = 0;
  worldToCell(*_domain, x, y, i, j);
  return getWellName(i, j);
}

void Simulator::printWells(int detail) const {
  if (_wells.empty()) return;
  std::string text = "              : Wells content:\n";
  for (const auto& entry : _wells) text += entry.second->describe(detail) + "\n";
  text += "\n";
  _tracer->print(text, QX_LEVEL_LISTING);
}

// ---------------------------------------------------------------- binary well files

bool Simulator::loadWell(const std::string& file) {
  return guarded(truthOperation("loadWell"), false, [&] {
    if (!isReady(true)) return false;
    logAction("Load well");
    std::ifstream in(file, std::ios_base::binary);
    if (!in.is_open()) {
      message(QX_LEVEL_ERROR, "Cannot open well from binary file " + file);
      return false;
    }
    auto well = std::make_unique<Well>(_parameters.get(), _tracer.get(), nullptr);
    if (!well->readBinary(in)) {
      message(QX_LEVEL_ERROR, "Binary well file " + file + " format not correct");
      return false;
    }
    // The name is the record's; neither the iteration nor the limits apply to a saved state.
    if (_wells.count(well->getName()) != 0) {
      message(QX_LEVEL_ERROR, "Well " + well->getName() + " already added");
      return false;
    }
    return storeWell(std::move(well), "Cannot add well " + file);
  });
}

bool Simulator::saveWell(const std::string& name, const std::string& file) {
  if (!isReady(true)) return false;
  logAction("Save well " + name);
  // Looked up first: an unknown name leaves the file at the path as it was.
  const auto it = _wells.find(name);
  if (it == _wells.end()) {
    message(QX_LEVEL_ERROR, "Unknown well " + name);
    return false;
  }
  ondal::ReplacingOutFile out(file, std::ios_base::out | std::ios_base::binary);
  if (!out.is_open() || !it->second->writeBinary(out) || !out.commit()) {
    message(QX_LEVEL_ERROR, "Cannot save well " + name + " into file " + file);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the wells folder

bool Simulator::saveWells(const std::string& folder) {
  const std::string failure = "Cannot save wells into folder " + folder;
  if (!isReady(true)) {
    message(QX_LEVEL_ERROR, failure);
    return false;
  }
  logAction("Save wells");
  std::vector<std::string> names;
  for (const auto& entry : _wells) names.push_back(entry.first);
  const std::vector<std::string> files = wellFileNames(names);
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (!saveWell(names[k], folder + "/" + files[k] + kWellExtension)) {
      message(QX_LEVEL_ERROR, failure);
      return false;
    }
  }
  QX_CHECK(files.size() <= static_cast<std::size_t>(INT_MAX));
  OutDataFile list(folder + "/" + kWellsList, true);
  if (list.is_open()) {
    list.writeInt("NB_WELLS", static_cast<int>(files.size()));
    for (std::size_t k = 0; k < files.size(); ++k)
      list.writeString("WELL_" + std::to_string(k + 1), files[k]);
  }
  if (!list.is_open() || !list.commit()) {
    message(QX_LEVEL_ERROR, failure);
    return false;
  }
  return true;
}

bool Simulator::loadWells(const std::string& folder) {
  const std::string path = folder + "/" + kWellsList;
  InDataFile list(path);
  bool result = list.is_open();
  int n = 0;
  if (!result || !list.getInt("NB_WELLS", n)) n = 0;
  for (int k = 1; k <= n && result; ++k) {
    std::string file;
    result = list.getString("WELL_" + std::to_string(k), file);
    if (!result) break;
    // The list comes from outside: what it names must stay inside the folder.
    if (!ondal::isSafeFileName(file)) {
      message(QX_LEVEL_ERROR, "Well file name " + file + " in " + path + " is not a file name");
      return false;
    }
    result = loadWell(folder + "/" + file + kWellExtension);
  }
  return result;
}
