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
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/FileReplace.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StateText.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/SeedGenerator.h"
#include "kernel/simulator/EventSchedule.h"
#include "kernel/simulator/SaveFolder.h"
#include "kernel/simulator/SimulationState.h"
#include "kernel/simulator/Simulator.h"
#include "kernel/wells/Well.h"

namespace {

const char* const kOldProject =
    "Old project detected (version is less than v4.200). Simulation may not be reproducible! "
    "Don't use backward feature!";

// What "dyparams.txt" holds past the seeder and the event schedule, gathered apart: the
// writer fills it from the simulation, the reader fills it from the file and the
// simulation takes it only when the whole file was accepted.
struct DynamicState {
  int age = 0;
  double baseLevel = 0.0;
  std::uint32_t lastOverbank = 0;
  int nbCutoffs = 0;
  int nbChuteCutoffs = 0;
  int nbAvulsions = 0;
  int nbCutoffsSinceAvulsion = 0;
  int nbCutoffsSum = 0;
  std::uint32_t cutIteration = 0;
  double cutAbstractTime = 0.0;
  double cutSinuosity = 0.0;
  double cutMeanderSinuosity = 0.0;
  double cutTortuosity = 0.0;
  double cutWavelength = 0.0;
  double cutAmplitude = 0.0;
  std::uint32_t lastAvulsion = 0;
};

// One line of the file past the seeder, in the writer's order: int values are written
// signed, counts and unsigned values unsigned (a count read back must fit an int), reals
// with the fewest digits that read back the same.
struct DynamicKey {
  const char* key;
  std::variant<int DynamicState::*, std::uint32_t DynamicState::*, double DynamicState::*> field;
  bool counted = false;  // an int field
  // The keys from NB_CUTOFF_AVULS on, absent from files of older versions.
  bool later = false;
};

// The schedule's processes and holds are written between the two tables.
const DynamicKey kLeadingKeys[] = {
    {"AGE", &DynamicState::age, true},
    {"EP", &DynamicState::baseLevel},
};
const DynamicKey kNetworkKeys[] = {
    {"LAST_OB", &DynamicState::lastOverbank},
    {"NB_CUTOFF", &DynamicState::nbCutoffs},
    {"NB_CHUTECUTOFF", &DynamicState::nbChuteCutoffs},
    {"NB_AVULSION", &DynamicState::nbAvulsions},
    {"NB_CUTOFF_AVULS", &DynamicState::nbCutoffsSinceAvulsion, false, true},
    {"NB_CUTOFF_SUM", &DynamicState::nbCutoffsSum, false, true},
    {"TAU_CUT_AGE", &DynamicState::cutIteration, false, true},
    {"TAU_CUT_VALUE", &DynamicState::cutAbstractTime, false, true},
    {"TAU_CUT_SINUO", &DynamicState::cutSinuosity, false, true},
    {"TAU_CUT_SINUO_A", &DynamicState::cutMeanderSinuosity, false, true},
    {"TAU_CUT_TORTUO", &DynamicState::cutTortuosity, false, true},
    {"TAU_CUT_WAVELENGTH", &DynamicState::cutWavelength, false, true},
    {"TAU_CUT_MEAN_SBEXT", &DynamicState::cutAmplitude, false, true},
    {"LAST_AV", &DynamicState::lastAvulsion, false, true},
};

// The first key of the later ones.
const char* const kFirstLaterKey = "NB_CUTOFF_AVULS";

void writeKey(OutDataFile& out, const DynamicKey& k, const DynamicState& d) {
  if (const auto* f = std::get_if<int DynamicState::*>(&k.field)) {
    if (k.counted) {
      out.writeUnsigned(k.key, static_cast<unsigned>(d.**f));
    } else {
      out.writeInt(k.key, d.**f);
    }
  } else if (const auto* u = std::get_if<std::uint32_t DynamicState::*>(&k.field)) {
    out.writeUnsigned(k.key, d.**u);
  } else {
    out.writeString(k.key, ondal::formatRoundTrip(d.*std::get<double DynamicState::*>(k.field)));
  }
}

// Reads one key of the table into d. A real that is not finite is refused: it would spread
// through the run.
bool readKey(InDataFile& in, const DynamicKey& k, DynamicState& d) {
  if (const auto* f = std::get_if<int DynamicState::*>(&k.field)) {
    if (!k.counted) return in.getInt(k.key, d.**f);
    unsigned v = 0;
    if (!in.getUnsigned(k.key, v) || v > static_cast<unsigned>(INT_MAX)) return false;
    d.** f = static_cast<int>(v);
    return true;
  }
  if (const auto* u = std::get_if<std::uint32_t DynamicState::*>(&k.field)) {
    unsigned v = 0;
    if (!in.getUnsigned(k.key, v)) return false;
    d.** u = v;
    return true;
  }
  double v = 0.0;
  if (!in.getReal(k.key, v) || !std::isfinite(v)) return false;
  d.*std::get<double DynamicState::*>(k.field) = v;
  return true;
}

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
      message(QX_LEVEL_ERROR,
              "Cannot save simulation while the option 'Ghost Migration' is active.");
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
  const Network& n = *_network;
  const CutoffRecord& cut = n.getFirstCutoff();
  DynamicState d;
  d.age = static_cast<int>(n.getIteration());
  d.baseLevel = _baseLevel;
  d.lastOverbank = n.getLastOverbank();
  d.nbCutoffs = n.getNbCutoffs();
  d.nbChuteCutoffs = n.getNbChuteCutoffs();
  d.nbAvulsions = n.getNbAvulsions();
  d.nbCutoffsSinceAvulsion = n.getNbCutoffsSinceAvulsion();
  d.nbCutoffsSum = n.getNbCutoffsSum();
  d.cutIteration = cut.iteration;
  d.cutAbstractTime = cut.abstractTime;
  d.cutSinuosity = cut.sinuosity;
  d.cutMeanderSinuosity = cut.meanderSinuosity;
  d.cutTortuosity = cut.tortuosity;
  d.cutWavelength = cut.wavelength;
  d.cutAmplitude = cut.amplitude;
  d.lastAvulsion = n.getLastAvulsion();
  for (const DynamicKey& k : kLeadingKeys) writeKey(out, k, d);
  if (!_schedule.saveEvents(out)) return failed();
  for (const DynamicKey& k : kNetworkKeys) writeKey(out, k, d);
  _schedule.savePendingDraws(out);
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
    // The seeder restarts as the file's version left it: from the default state, its table
    // refilled.
    *_seeder = seeds;
    _baseLevel = baseLevel;
    _parameters->setValue(ondal::key::SIM_SEED, static_cast<double>(getSeed()));
    _parameters->setValue(ondal::key::AG_EP_INIT_ELEV, getBaseLevel());
    return true;
  }

  DynamicState d;
  // Each key is read only while every one before it was: a file of an older version ends
  // before the later keys and keeps the simulation's values for them.
  const bool hasLaterCounters = in.hasKeyword(kFirstLaterKey);
  // Without the iteration a run would resume at 2147483647: refused with the rest.
  for (const DynamicKey& k : kLeadingKeys) {
    if (!readKey(in, k, d)) return refused();
  }
  EventSchedule::Saved events;
  if (!EventSchedule::readEvents(in, events)) return refused();
  for (const DynamicKey& k : kNetworkKeys) {
    if (k.later && !hasLaterCounters) break;
    if (!readKey(in, k, d)) return refused();
  }
  if (!EventSchedule::readPendingDraws(in, events)) return refused();

  // Everything read: the simulation takes it, on the processes the current parameters
  // describe.
  *_seeder = seeds;
  _lastError.clear();
  setIteration(d.age);
  _baseLevel = d.baseLevel;
  buildTimeProcesses();
  // The laws the current parameters describe take the draws they had waiting, and none
  // when the file holds none.
  _schedule.take(in, events);
  _network->setLastOverbank(d.lastOverbank);
  _network->setNbCutoffs(d.nbCutoffs);
  _network->setNbChuteCutoffs(d.nbChuteCutoffs);
  _network->setNbAvulsions(d.nbAvulsions);
  if (hasLaterCounters) {
    CutoffRecord cut;
    cut.iteration = d.cutIteration;
    cut.abstractTime = d.cutAbstractTime;
    cut.sinuosity = d.cutSinuosity;
    cut.meanderSinuosity = d.cutMeanderSinuosity;
    cut.tortuosity = d.cutTortuosity;
    cut.wavelength = d.cutWavelength;
    cut.amplitude = d.cutAmplitude;
    _network->setNbCutoffsSinceAvulsion(d.nbCutoffsSinceAvulsion);
    _network->setNbCutoffsSum(d.nbCutoffsSum);
    _network->setFirstCutoff(cut);
    _network->setLastAvulsion(d.lastAvulsion);
  }
  _parameters->setValue(ondal::key::SIM_SEED, static_cast<double>(getSeed()));
  _parameters->setValue(ondal::key::AG_EP_INIT_ELEV, getBaseLevel());
  return true;
}

// ---------------------------------------------------------------- network state

bool Simulator::saveNetworkState(const std::string& path) {
  if (isReady(true)) {
    logAction("Save network state");
    ondal::StateWriter text;
    _network->writeState(text);
    ondal::ReplacingOutFile out(path, std::ios_base::out | std::ios_base::binary);
    if (out.is_open() && (out << text.text()).good() && out.commit()) return true;
  }
  message(QX_LEVEL_ERROR, "Cannot save network state into file " + path);
  return false;
}

bool Simulator::loadNetworkState(const std::string& path) {
  return readNetworkState(path, true);
}

bool Simulator::readNetworkState(const std::string& path, bool checkBounds) {
  if (!isReady(true)) return false;
  logAction("Load network state");
  std::ifstream in(path, std::ios_base::in | std::ios_base::binary);
  ondal::StateReader reader(in);
  std::string reason = "cannot be read";
  if (!in.is_open() || !_network->readState(reader, reason, checkBounds)) {
    _lastError = "Cannot load network state from file " + path + ": " + reason;
    message(QX_LEVEL_ERROR, _lastError);
    return false;
  }
  // The wells follow the channel as a new sequence would give them to it.
  Channel* channel = _network->getChannel();
  if (channel != nullptr) {
    for (auto& entry : _wells) channel->addWell(entry.second.get());
  }
  return true;
}

// ---------------------------------------------------------------- the simulation folder

namespace {

namespace fs = std::filesystem;

// The files of a folder, in the order a save writes them; its manifest lists them.
const char* const kParamsFile = "params.txt";
const char* const kBlockFile = "simu.dat";
const char* const kEMapFile = "emap.txt";
const char* const kCenterlineFile = "centerline.txt";
const char* const kNetworkFile = "network.txt";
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

// The files a save writes only for what the simulation has: a newer save without them
// removes the older ones.
const std::vector<std::string> kOptionalFiles = {kCenterlineFile, kTectoFile, kFlatteningFile,
                                                 kUpperLimitFile};
// The files every save of the manifest's layout writes.
const char* const kRequiredFiles[] = {kParamsFile, "wells.txt",  kBlockFile,
                                      kEMapFile,   kNetworkFile, kDyParamsFile};

}  // namespace

bool Simulator::save(const std::string& folder) {
  return guarded(QX_GUARD_SAVE, false, [&] {
    if (!isReady(true)) return false;
    const auto failed = [&](const std::string& why) {
      message(QX_LEVEL_ERROR, "Cannot save simulation into folder " + folder + ": " + why);
      return false;
    };
    std::string error;
    // A save stopped earlier is finished, or its unfinished stage removed, before this one
    // stages anything: the folder holds a whole save all along.
    if (!ondal::recoverStagedSave(folder, kOptionalFiles, error)) return failed(error);
    const std::string stage = folder + "/" + ondal::kSaveStagingFolder;
    std::error_code ec;
    if (!fs::create_directory(stage, ec) || ec) return failed("cannot create " + stage);
    // Tests stop the save after a given step as a killed process would: nothing is cleaned.
    bool halted = false;
    const std::function<bool()> step = [this, &halted] {
      if (_saveStepsLeft < 0) return true;
      if (_saveStepsLeft == 0) {
        halted = true;
        return false;
      }
      --_saveStepsLeft;
      return true;
    };
    const auto dropStage = [&] {
      if (!halted) fs::remove_all(stage, ec);
      return false;
    };
    if (!stageFiles(stage, step)) return dropStage();
    ondal::SaveManifest manifest;
    if (!ondal::writeSaveManifest(stage, _network->getIteration(), manifest, error)) {
      dropStage();
      return failed(error);
    }
    if (!step()) return false;
    // Whole in the stage: from here on a load finds the new save, moved or still to move.
    if (!ondal::commitStagedSave(folder, manifest, kOptionalFiles, step, error))
      return halted ? false : failed(error);
    return true;
  });
}

bool Simulator::stageFiles(const std::string& stage, const std::function<bool()>& step) {
  const auto at = [&stage](const char* name) { return stage + "/" + name; };
  const auto written = [this, &step](bool done, const char* name) {
    return done && _stagingFault != name && step();
  };
  if (!written(saveParameters(at(kParamsFile)), kParamsFile)) return false;
  if (!written(saveWells(stage), "wells")) return false;
  if (!written(saveDomain(at(kBlockFile)), kBlockFile)) return false;
  if (!written(saveEMap(at(kEMapFile), QX_GRID_TGX, kCellsOrder), kEMapFile)) return false;
  if (_network->getChannel() != nullptr &&
      !written(saveCenterline(at(kCenterlineFile)), kCenterlineFile)) {
    return false;
  }
  if (!written(saveNetworkState(at(kNetworkFile)), kNetworkFile)) return false;
  if (_tectoMapLoaded &&
      !written(saveTectoMap(at(kTectoFile), QX_GRID_TGX, kCellsOrder), kTectoFile)) {
    return false;
  }
  if (_flatteningLoaded &&
      !written(saveFlattening(at(kFlatteningFile), QX_GRID_TGX, kCellsOrder), kFlatteningFile)) {
    return false;
  }
  if (ondal::upperLimitType(*_parameters) != ondal::UpperLimitType::None) {
    Topo limit;
    const std::string path = at(kUpperLimitFile);
    const bool done =
        getUpperLimit(limit) && writeExport(limit, path, QX_GRID_TGX, kCellsOrder,
                                            "Cannot save upper limit into file " + path);
    if (!written(done, kUpperLimitFile)) return false;
  }
  return written(saveDyParams(at(kDyParamsFile)), kDyParamsFile);
}

// Everything a load replaces, held while the loaded simulation is built.
struct Simulator::LiveState {
  SimulationState state;
  Parameters parameters;
  SeedGenerator seeder;
};

void Simulator::exchange(LiveState& other) {
  using std::swap;
  swap(static_cast<SimulationState&>(*this), other.state);
  // The objects the network and the generators observe stay in place; their values move.
  swap(*_parameters, other.parameters);
  swap(*_seeder, other.seeder);
}

bool Simulator::load(const std::string& folder) {
  // The loaded simulation is built in place of the live one, which takes over again when a
  // step fails: a failed load loses nothing of the running simulation.
  // The loaded one starts empty, as after clear, with the current parameters and seeder.
  LiveState live;
  // What a failure keeps is this load's own reason.
  _lastError.clear();
  live.parameters = *_parameters;
  live.seeder = *_seeder;
  exchange(live);
  const bool loaded = guarded(truthOperation("load"), false, [&] { return loadFolder(folder); });
  // Whichever is not kept goes with live, the block and the network before the wells.
  if (!loaded) {
    exchange(live);
    return false;
  }
  // The loaded simulation's statistics files start anew, as after init.
  _tracer->openStatsFiles();
  return true;
}

bool Simulator::loadFolder(const std::string& folder) {
  const auto at = [&folder](const char* name) { return folder + "/" + name; };
  const auto refuse = [this](const std::string& text) {
    _lastError = text;
    message(QX_LEVEL_ERROR, _lastError);
    return false;
  };
  std::string error;
  // A save that was stopped while it moved its files in is finished first.
  if (!ondal::recoverStagedSave(folder, kOptionalFiles, error)) return refuse(error);
  // Every file is checked before anything is read: a folder that is not what a save left
  // is refused whole. Without a manifest, a folder of the earlier layout loads as it did.
  const std::string manifestPath = at(ondal::kSaveManifestFile);
  ondal::SaveManifest manifest;
  const bool listed = isOpenable(manifestPath);
  if (listed) {
    if (!ondal::readSaveManifest(manifestPath, manifest, error)) return refuse(error);
    for (const char* name : kRequiredFiles) {
      if (!manifest.lists(name))
        return refuse("Save manifest " + manifestPath + " lists no " + name);
    }
    if (!ondal::checkSaveManifest({folder}, manifest, error)) return refuse(error);
  }
  // An optional file is there when the manifest lists it; in a folder without one, when it
  // can be opened.
  const auto present = [&](const char* name) {
    return listed ? manifest.lists(name) : isOpenable(at(name));
  };
  if (!loadParameters(at(kParamsFile))) {
    message(QX_LEVEL_ERROR, "Cannot load parameters from file " + at(kParamsFile));
    return false;
  }
  if (initialise(false, false) != QX_SIM_OK) return false;
  // The flattening first: the block file keeps elevations relative to the flattened
  // columns, and a surface taken after it would shift them all by the column offsets.
  if (present(kFlatteningFile) && !loadFlatteningFromFile(at(kFlatteningFile))) return false;
  // The new block is dropped whole when a step fails: no staged copy of it is needed.
  if (!readBlockFile(at(kBlockFile), false)) return false;
  if (!loadWells(folder)) return false;
  if (!loadDyParams(at(kDyParamsFile))) return false;
  if (listed && manifest.iteration != _network->getIteration())
    return refuse("Save manifest " + manifestPath + " is of iteration " +
                  std::to_string(manifest.iteration) + ", the dynamic parameters " +
                  at(kDyParamsFile) + " of iteration " + std::to_string(_network->getIteration()));
  if (!checkSavedState(at(kBlockFile), at(kDyParamsFile))) return false;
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
  if (present(kNetworkFile)) {
    // The channel as it was saved; the centerline file stays for those who read it. A
    // state the manifest proved is the simulation's own, wherever its points wandered.
    if (!readNetworkState(at(kNetworkFile), !listed)) return false;
  } else if (present(kCenterlineFile) && !replaceCenterlineFromFile(at(kCenterlineFile), false)) {
    // A folder of an earlier layout: the channel is rebuilt from its centerline.
    return false;
  }
  if (present(kTectoFile) && !loadTectoMapFromFile(at(kTectoFile))) return false;
  if (present(kUpperLimitFile) &&
      !loadUpperLimitFromFile(at(kUpperLimitFile), _parameters->getInt(ondal::key::ZUL_TYPE))) {
    return false;
  }
  // Read again over what the steps since changed: the iteration, the processes' state,
  // the holds and the network's counters.
  return loadDyParams(at(kDyParamsFile));
}

bool Simulator::checkSavedState(const std::string& blockFile, const std::string& dyParamsFile) {
  const std::uint32_t age = _network->getIteration();
  const auto refuse = [&](const std::string& text) {
    _lastError = text;
    message(QX_LEVEL_ERROR, _lastError);
    return false;
  };
  // A deposit younger than the iteration: two saves mixed, or a changed block. The first
  // iteration would fail on it with an internal check that names no file.
  std::uint32_t youngest = 0;
  const std::size_t n = _domain->getCellCount();
  const DepositionSet* columns = _domain->getFirstElement();
  for (std::size_t k = 0; k < n; ++k) youngest = std::max(youngest, columns[k].getAge());
  if (youngest > age)
    return refuse("Simulation block " + blockFile + " holds deposits of iteration " +
                  std::to_string(youngest) + ", after the iteration " + std::to_string(age) +
                  " of " + dyParamsFile);
  // The network's counters come from the same file: none may lie after its iteration.
  const std::pair<const char*, std::uint32_t> events[] = {
      {"LAST_OB", _network->getLastOverbank()},
      {"LAST_AV", _network->getLastAvulsion()},
      {"TAU_CUT_AGE", _network->getFirstCutoff().iteration}};
  for (const auto& [key, iteration] : events)
    if (iteration > age)
      return refuse("Dynamic parameters " + dyParamsFile + " disagree: " + key + " = " +
                    std::to_string(iteration) + " after AGE = " + std::to_string(age));
  const std::pair<const char*, int> counts[] = {
      {"NB_CUTOFF", _network->getNbCutoffs()},
      {"NB_CHUTECUTOFF", _network->getNbChuteCutoffs()},
      {"NB_AVULSION", _network->getNbAvulsions()},
      {"NB_CUTOFF_AVULS", _network->getNbCutoffsSinceAvulsion()},
      {"NB_CUTOFF_SUM", _network->getNbCutoffsSum()}};
  for (const auto& [key, count] : counts)
    if (count < 0)
      return refuse("Dynamic parameters " + dyParamsFile + " disagree: " + key + " = " +
                    std::to_string(count) + " is negative");
  return true;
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
