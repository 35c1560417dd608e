// Simulation state files: the parameter file, the block file, the dynamic-parameter file
// "dyparams.txt" and the whole simulation folder, so that a saved simulation goes on where it
// stopped: same block, wells, seeder state, pending events and counters.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/FileReplace.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/SeedGenerator.h"
#include "kernel/random/TimeProcess.h"
#include "kernel/simulator/Simulator.h"
#include "kernel/wells/Well.h"

namespace {

const char* const kOldProject =
    "Old project detected (version is less than v4.200). Simulation may not be reproducible! "
    "Don't use backward feature!";

// The processes of the file, in its order, with their keys' prefixes.
constexpr const char* kProcessKeys[] = {"EP", "AGG", "LAV", "RAV", "STATS"};

// Reads of one chain of keys: each read happens only while every one before succeeded.
class KeyChain {
 public:
  explicit KeyChain(InDataFile& file) : _file(file) {}
  bool ok() const { return _ok; }
  void readInt(const char* key, int& value) {
    if (_ok) _ok = _file.getInt(key, value);
  }
  // An unsigned key whose value must fit an int.
  void readCount(const char* key, int& value) {
    unsigned v = 0;
    if (_ok) _ok = _file.getUnsigned(key, v) && v <= static_cast<unsigned>(INT_MAX);
    if (_ok) value = static_cast<int>(v);
  }
  void readUnsigned(const char* key, std::uint32_t& value) {
    unsigned v = 0;
    if (_ok) _ok = _file.getUnsigned(key, v);
    if (_ok) value = v;
  }
  // A real that is not finite is refused: it would spread through the run.
  void readReal(const char* key, double& value) {
    double v = 0.0;
    if (_ok) _ok = _file.getReal(key, v) && std::isfinite(v);
    if (_ok) value = v;
  }
  // A process's state, read into a scratch process: the state does not depend on the law.
  void readProcess(const char* prefix) {
    ConstantTimeProcess scratch(0, 0);
    if (_ok) _ok = scratch.load(prefix, _file);
  }

 private:
  InDataFile& _file;
  bool _ok = true;
};

// What "dyparams.txt" holds past the seeder, read apart so that a refused file changes
// nothing.
struct DynamicState {
  int age = 0;
  double baseLevel = 0.0;
  int localHold = 0;
  int regionalHold = 0;
  std::uint32_t lastOverbank = 0;
  int nbCutoffs = 0;
  int nbChuteCutoffs = 0;
  int nbAvulsions = 0;
  // The counters added later, absent from older files.
  bool hasLaterCounters = false;
  int nbCutoffsSinceAvulsion = 0;
  int nbCutoffsSum = 0;
  CutoffRecord lastCutoff;
  std::uint32_t lastAvulsion = 0;
};

}  // namespace

// ---------------------------------------------------------------- parameter file

bool Simulator::saveParameters(const std::string& path) {
  if (isReady(true)) {
    logAction("Save parameters");
    if (_parameters->saveParameters(path)) return true;
  }
  message(QX_LEVEL_ERROR, "Cannot save parameters into file " + path);
  return false;
}

bool Simulator::loadParameters(const std::string& path) {
  return _parameters->loadParameters(path);
}

// ---------------------------------------------------------------- block file

bool Simulator::saveDomain(const std::string& path) {
  if (isReady(true)) {
    if (_network->getGhost() != nullptr) {
      message(QX_LEVEL_ERROR, "Cannot save simulation while the option 'Ghost Migration' is active.");
    } else {
      logAction("Save simulation block");
      // Written beside the target and renamed over it only when whole.
      ondal::ReplacingOutFile out(path, std::ios_base::out | std::ios_base::binary);
      if (out.is_open() && _domain->writeBinary(out).good() && out.commit()) return true;
    }
  }
  message(QX_LEVEL_ERROR, "Cannot save simulation block into file " + path);
  return false;
}

bool Simulator::loadDomain(const std::string& path) {
  return guarded(truthOperation("loadDomain"), false, [&] {
    if (!readBlockFile(path, true)) return false;
    // The columns' profiles came with the block: a layered map sets the block's largest and
    // mean erodibility, which a map file of current values alone would not give.
    if (hasLayeredErodibility()) updateErodibilityFromProfiles();
    return true;
  });
}

bool Simulator::readBlockFile(const std::string& path, bool staged) {
  if (isReady(true)) {
    logAction("Load simulation block");
    std::ifstream in(path, std::ios_base::in | std::ios_base::binary);
    if (in.is_open() && _domain->readBinary(in, staged)) return true;
  }
  message(QX_LEVEL_ERROR, "Cannot load simulation block from file " + path);
  return false;
}

// ---------------------------------------------------------------- dynamic parameters

bool Simulator::saveDyParams(const std::string& path) {
  const auto failed = [&] {
    message(QX_LEVEL_ERROR, "Cannot save dynamic parameters into file " + path);
    return false;
  };
  if (!isReady(true)) return failed();
  logAction("Save dynamic parameters");
  OutDataFile out(path, true);
  if (!out.is_open()) return failed();
  if (!_seeder->save(out)) {
    message(QX_LEVEL_ERROR, "Cannot serialize seeder into file " + path);
    return failed();
  }
  // Reals with the fewest digits that read back to the same double.
  const auto real = [&out](const char* key, double v) {
    out.writeString(key, ondal::formatRoundTrip(v));
  };
  const auto count = [&out](const char* key, int v) {
    out.writeUnsigned(key, static_cast<unsigned>(v));
  };
  out.writeUnsigned("AGE", _network->getIteration());
  real("EP", _baseLevel);
  const TimeProcess* processes[] = {_baseLevelProcess.get(), _overbankProcess.get(),
                                    _localAvulsionProcess.get(), _regionalAvulsionProcess.get(),
                                    _statsProcess.get()};
  for (std::size_t k = 0; k < 5; ++k) {
    if (processes[k] == nullptr || !processes[k]->save(kProcessKeys[k], out)) return failed();
  }
  count("NEXT_LAV", _localAvulsionHold);
  count("NEXT_RAV", _regionalAvulsionHold);
  out.writeUnsigned("LAST_OB", _network->getLastOverbank());
  out.writeInt("NB_CUTOFF", _network->getNbCutoffs());
  out.writeInt("NB_CHUTECUTOFF", _network->getNbChuteCutoffs());
  out.writeInt("NB_AVULSION", _network->getNbAvulsions());
  out.writeInt("NB_CUTOFF_AVULS", _network->getNbCutoffsSinceAvulsion());
  out.writeInt("NB_CUTOFF_SUM", _network->getNbCutoffsSum());
  const CutoffRecord& cut = _network->getFirstCutoff();
  out.writeUnsigned("TAU_CUT_AGE", cut.iteration);
  real("TAU_CUT_VALUE", cut.abstractTime);
  real("TAU_CUT_SINUO", cut.sinuosity);
  real("TAU_CUT_SINUO_A", cut.meanderSinuosity);
  real("TAU_CUT_TORTUO", cut.tortuosity);
  real("TAU_CUT_WAVELENGTH", cut.wavelength);
  real("TAU_CUT_MEAN_SBEXT", cut.amplitude);
  out.writeUnsigned("LAST_AV", _network->getLastAvulsion());
  if (!out.commit()) return failed();
  return true;
}

bool Simulator::loadDyParams(const std::string& path) {
  if (!isReady(true)) return false;
  InDataFile in(path);
  if (!in.is_open()) return false;
  const auto refused = [&] {
    message(QX_LEVEL_ERROR, "Cannot load dynamic parameters from file " + path);
    return false;
  };

  SeedGenerator seeds;
  if (!seeds.load(in)) {
    // A file of a version before the seeds were kept: only the base level is taken.
    _lastError = kOldProject;
    message(QX_LEVEL_WARNING, _lastError);
    double baseLevel = 0.0;
    if (!in.getReal("EP", baseLevel) || !std::isfinite(baseLevel)) return refused();
    _baseLevel = baseLevel;
    _parameters->setValue("SIM_SEED", static_cast<double>(getSeed()));
    _parameters->setValue("AG_EP_INIT_ELEV", getBaseLevel());
    return true;
  }

  DynamicState d;
  KeyChain chain(in);
  // Without the iteration a run would resume at 2147483647: refused.
  chain.readCount("AGE", d.age);
  chain.readReal("EP", d.baseLevel);
  for (const char* prefix : kProcessKeys) chain.readProcess(prefix);
  chain.readCount("NEXT_LAV", d.localHold);
  chain.readCount("NEXT_RAV", d.regionalHold);
  chain.readUnsigned("LAST_OB", d.lastOverbank);
  chain.readInt("NB_CUTOFF", d.nbCutoffs);
  chain.readInt("NB_CHUTECUTOFF", d.nbChuteCutoffs);
  chain.readInt("NB_AVULSION", d.nbAvulsions);
  if (!chain.ok()) return refused();
  // A file written before the later counters ends here and keeps them as they are.
  d.hasLaterCounters = in.hasKeyword("NB_CUTOFF_AVULS");
  if (d.hasLaterCounters) {
    chain.readInt("NB_CUTOFF_AVULS", d.nbCutoffsSinceAvulsion);
    chain.readInt("NB_CUTOFF_SUM", d.nbCutoffsSum);
    chain.readUnsigned("TAU_CUT_AGE", d.lastCutoff.iteration);
    chain.readReal("TAU_CUT_VALUE", d.lastCutoff.abstractTime);
    chain.readReal("TAU_CUT_SINUO", d.lastCutoff.sinuosity);
    chain.readReal("TAU_CUT_SINUO_A", d.lastCutoff.meanderSinuosity);
    chain.readReal("TAU_CUT_TORTUO", d.lastCutoff.tortuosity);
    chain.readReal("TAU_CUT_WAVELENGTH", d.lastCutoff.wavelength);
    chain.readReal("TAU_CUT_MEAN_SBEXT", d.lastCutoff.amplitude);
    chain.readUnsigned("LAST_AV", d.lastAvulsion);
    if (!chain.ok()) return refused();
  }

  // Everything read: the simulation takes it, on the processes the current parameters
  // describe.
  *_seeder = seeds;
  _lastError.clear();
  setIteration(d.age);
  _baseLevel = d.baseLevel;
  buildTimeProcesses();
  TimeProcess* live[] = {_baseLevelProcess.get(), _overbankProcess.get(),
                         _localAvulsionProcess.get(), _regionalAvulsionProcess.get(),
                         _statsProcess.get()};
  for (std::size_t k = 0; k < 5; ++k) live[k]->load(kProcessKeys[k], in);
  _localAvulsionHold = d.localHold;
  _regionalAvulsionHold = d.regionalHold;
  _network->setLastOverbank(d.lastOverbank);
  _network->setNbCutoffs(d.nbCutoffs);
  _network->setNbChuteCutoffs(d.nbChuteCutoffs);
  _network->setNbAvulsions(d.nbAvulsions);
  if (d.hasLaterCounters) {
    _network->setNbCutoffsSinceAvulsion(d.nbCutoffsSinceAvulsion);
    _network->setNbCutoffsSum(d.nbCutoffsSum);
    _network->setFirstCutoff(d.lastCutoff);
    _network->setLastAvulsion(d.lastAvulsion);
  }
  _parameters->setValue("SIM_SEED", static_cast<double>(getSeed()));
  _parameters->setValue("AG_EP_INIT_ELEV", getBaseLevel());
  return true;
}

// ---------------------------------------------------------------- the simulation folder

namespace {

namespace fs = std::filesystem;

// The files of a folder, in the order a save renames them; dynamic parameters go last, so
// that a folder whose renaming stopped half-way holds none and a load refuses it.
const char* const kParamsFile = "params.txt";
const char* const kBlockFile = "simu.dat";
const char* const kEMapFile = "emap.txt";
const char* const kCenterlineFile = "centerline.txt";
const char* const kTectoFile = "tecto.txt";
const char* const kFlatteningFile = "flattening.txt";
const char* const kUpperLimitFile = "upperlimit.txt";
const char* const kDyParamsFile = "dyparams.txt";
// The grids of a folder: the own format, in the default cells order.
const char* const kCellsOrder = "+Y +X +Z";

bool isOpenable(const std::string& path) {
  std::ifstream in(path);
  return in.is_open();
}

// A folder beside the targets that a save fills before renaming its files over them;
// removed with what it holds when the save is over, whatever its outcome.
class SaveStage {
 public:
  explicit SaveStage(const std::string& folder) : _path(folder + "/.ondal-save-staging") {
    std::error_code ec;
    fs::remove_all(_path, ec);  // a stage left by a save that was killed
    _ready = fs::create_directory(_path, ec) && !ec;
  }
  ~SaveStage() {
    std::error_code ec;
    fs::remove_all(_path, ec);
  }
  SaveStage(const SaveStage&) = delete;
  SaveStage& operator=(const SaveStage&) = delete;
  bool ready() const { return _ready; }
  const std::string& path() const { return _path; }
  std::string file(const char* name) const { return _path + "/" + name; }

 private:
  std::string _path;
  bool _ready = false;
};

}  // namespace

bool Simulator::save(const std::string& folder) {
  return guarded(QX_GUARD_SAVE, false, [&] {
    if (!isReady(true)) return false;
    const std::string failure = "Cannot save simulation into folder " + folder;
    SaveStage stage(folder);
    if (!stage.ready()) {
      message(QX_LEVEL_ERROR, failure);
      return false;
    }
    if (!stageFiles(stage.path())) return false;
    return commitStage(stage.path(), folder, failure);
  });
}

bool Simulator::stageFiles(const std::string& stage) {
  const auto at = [&stage](const char* name) { return stage + "/" + name; };
  const auto written = [this](bool done, const char* name) {
    return done && _stagingFault != name;
  };
  if (!written(saveParameters(at(kParamsFile)), kParamsFile)) return false;
  if (!written(saveWells(stage), "wells")) return false;
  if (!written(saveDomain(at(kBlockFile)), kBlockFile)) return false;
  if (!written(saveEMap(at(kEMapFile), QX_GRID_TGX, kCellsOrder), kEMapFile)) return false;
  if (_network->getChannel() != nullptr &&
      !written(saveCenterline(at(kCenterlineFile)), kCenterlineFile)) {
    return false;
  }
  if (_tectoMapLoaded &&
      !written(saveTectoMap(at(kTectoFile), QX_GRID_TGX, kCellsOrder), kTectoFile)) {
    return false;
  }
  if (_flatteningLoaded &&
      !written(saveFlattening(at(kFlatteningFile), QX_GRID_TGX, kCellsOrder), kFlatteningFile)) {
    return false;
  }
  if (_parameters->getInt("ZUL_TYPE") != 0) {
    Topo limit;
    const std::string path = at(kUpperLimitFile);
    const bool done = getUpperLimit(limit) &&
                      writeExport(limit, path, QX_GRID_TGX, kCellsOrder,
                                  "Cannot save upper limit into file " + path);
    if (!written(done, kUpperLimitFile)) return false;
  }
  return written(saveDyParams(at(kDyParamsFile)), kDyParamsFile);
}

bool Simulator::commitStage(const std::string& stage, const std::string& folder,
                            const std::string& failure) {
  std::error_code ec;
  // The old dynamic parameters go first and the new ones come last: a folder caught
  // between the two has none, and a load refuses it rather than mix two saves.
  fs::remove(folder + "/" + kDyParamsFile, ec);
  if (ec) {
    message(QX_LEVEL_ERROR, failure);
    return false;
  }
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(stage, ec)) {
    const std::string name = e.path().filename().string();
    if (name != kDyParamsFile) names.push_back(name);
  }
  if (ec) {
    message(QX_LEVEL_ERROR, failure);
    return false;
  }
  names.push_back(kDyParamsFile);
  for (const std::string& name : names) {
    fs::rename(stage + "/" + name, folder + "/" + name, ec);
    if (ec) {
      message(QX_LEVEL_ERROR, failure);
      return false;
    }
  }
  // What the new state does not have must not come back from an older save.
  const bool optional[] = {_network->getChannel() != nullptr, _tectoMapLoaded,
                           _flatteningLoaded, _parameters->getInt("ZUL_TYPE") != 0};
  const char* const optionalFiles[] = {kCenterlineFile, kTectoFile, kFlatteningFile,
                                       kUpperLimitFile};
  for (std::size_t k = 0; k < 4; ++k) {
    if (!optional[k]) fs::remove(folder + "/" + optionalFiles[k], ec);
  }
  return true;
}

// Everything a load replaces, held while the loaded simulation is built. Declared so that
// the block and the network go before the wells they hold, as clear deletes them.
struct Simulator::LiveState {
  std::map<std::string, std::unique_ptr<Well>> wells;
  std::unique_ptr<Domain> domain;
  std::unique_ptr<Network> network;
  std::unique_ptr<MassBalance> massBalance;
  std::unique_ptr<TimeProcess> baseLevelProcess, overbankProcess, localAvulsionProcess,
      regionalAvulsionProcess, statsProcess;
  std::unique_ptr<DistributionGenerator> baseLevelRise, overbankThickness, channelScale;
  UserClassList userClasses;
  Parameters parameters;
  SeedGenerator seeder;
  Topo flattening;
  std::vector<double> sinuosityIndices;
  double baseLevel = 0.0;
  int regionalAvulsionHold = 0, localAvulsionHold = 0;
  bool tectoMapLoaded = false, flatteningLoaded = false, resetProcesses = true;
  bool sequenceOpened = false;
};

void Simulator::exchange(LiveState& other) {
  using std::swap;
  swap(_wells, other.wells);
  swap(_domain, other.domain);
  swap(_network, other.network);
  swap(_massBalance, other.massBalance);
  swap(_baseLevelProcess, other.baseLevelProcess);
  swap(_overbankProcess, other.overbankProcess);
  swap(_localAvulsionProcess, other.localAvulsionProcess);
  swap(_regionalAvulsionProcess, other.regionalAvulsionProcess);
  swap(_statsProcess, other.statsProcess);
  swap(_baseLevelRise, other.baseLevelRise);
  swap(_overbankThickness, other.overbankThickness);
  swap(_channelScale, other.channelScale);
  swap(_userClasses, other.userClasses);
  // The objects the network and the generators observe stay in place; their values move.
  swap(*_parameters, other.parameters);
  swap(*_seeder, other.seeder);
  swap(_flattening, other.flattening);
  swap(_sinuosityIndices, other.sinuosityIndices);
  swap(_baseLevel, other.baseLevel);
  swap(_regionalAvulsionHold, other.regionalAvulsionHold);
  swap(_localAvulsionHold, other.localAvulsionHold);
  swap(_tectoMapLoaded, other.tectoMapLoaded);
  swap(_flatteningLoaded, other.flatteningLoaded);
  swap(_resetProcesses, other.resetProcesses);
  swap(_sequenceOpened, other.sequenceOpened);
}

bool Simulator::load(const std::string& folder) {
  // The loaded simulation is built in place of the live one, which takes over again when a
  // step fails: a failed load loses nothing of the running simulation.
  // The loaded one starts empty, as after clear, with the current parameters and seeder.
  LiveState live;
  live.parameters = *_parameters;
  live.seeder = *_seeder;
  exchange(live);
  const bool loaded =
      guarded(truthOperation("load"), false, [&] { return loadFolder(folder); });
  // Whichever is not kept goes with live, the block and the network before the wells.
  if (!loaded) exchange(live);
  return loaded;
}

bool Simulator::loadFolder(const std::string& folder) {
  const auto at = [&folder](const char* name) { return folder + "/" + name; };
  if (!loadParameters(at(kParamsFile))) {
    message(QX_LEVEL_ERROR, "Cannot load parameters from file " + at(kParamsFile));
    return false;
  }
  if (init(false) != QX_SIM_OK) return false;
  // The flattening first: the block file keeps elevations relative to the flattened
  // columns, and a surface taken after it would shift them all by the column offsets.
  if (isOpenable(at(kFlatteningFile)) && !loadFlatteningFromFile(at(kFlatteningFile))) {
    return false;
  }
  // The new block is dropped whole when a step fails: no staged copy of it is needed.
  if (!readBlockFile(at(kBlockFile), false)) return false;
  if (!loadWells(folder)) return false;
  if (!loadDyParams(at(kDyParamsFile))) return false;
  updateWellConditioningSettings();
  if (hasLayeredErodibility()) {
    // The map file holds one value a column: the profiles the block file kept stay.
    if (!isOpenable(at(kEMapFile))) {
      message(QX_LEVEL_ERROR, "Cannot load erodibility map from file " + at(kEMapFile));
      return false;
    }
    updateErodibilityFromProfiles();
  } else if (!loadEMapFromFile(at(kEMapFile), false)) {
    return false;
  }
  if (isOpenable(at(kCenterlineFile)) && !replaceCenterlineFromFile(at(kCenterlineFile), false)) {
    return false;
  }
  if (isOpenable(at(kTectoFile)) && !loadTectoMapFromFile(at(kTectoFile))) return false;
  if (isOpenable(at(kUpperLimitFile)) &&
      !loadUpperLimitFromFile(at(kUpperLimitFile), _parameters->getInt("ZUL_TYPE"))) {
    return false;
  }
  // Read again over what the steps since changed: the iteration, the processes' state,
  // the holds and the network's counters.
  return loadDyParams(at(kDyParamsFile));
}

bool Simulator::hasLayeredErodibility() const {
  const std::size_t n = _domain->getCellCount();
  const DepositionSet* columns = _domain->getFirstElement();
  for (std::size_t k = 0; k < n; ++k) {
    if (columns[k].getErodibilityLevels() > 1) return true;
  }
  return false;
}

void Simulator::updateErodibilityFromProfiles() {
  const std::size_t n = _domain->getCellCount();
  const DepositionSet* columns = _domain->getFirstElement();
  double sum = 0.0;
  double highest = QX_LOWEST_REAL;
  std::size_t values = 0;
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t l = 0; l < columns[k].getErodibilityLevels(); ++l) {
      const double v = columns[k].getErodibilityLevel(l);
      sum += v;
      highest = std::max(highest, v);
      ++values;
    }
  }
  _domain->setMaxErodibility(highest);
  _domain->setMeanErodibility(values > 0 ? sum / static_cast<double>(values) : 0.0);
}
