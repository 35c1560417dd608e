// The check of a whole batch before its first iteration: what the run would otherwise find
// only when it reaches it, hours later on a real batch.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/batch/BatchRunner.h"
#include "kernel/block/DepositionSet.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/DepositionUnit.h"
#include "kernel/grids/GridGeometry.h"
#include "kernel/grids/PointsSet.h"
#include "kernel/grids/SurfaceCover.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"

namespace fs = std::filesystem;

namespace {

// Bytes a node of the block export holds while it is written: the facies byte, the grain
// size and the age sampled. The export holds one piece of nodes at a time.
constexpr double QX_EXPORT_SAMPLE_BYTES = 1.0 + 8.0 + 4.0;
// A column's unit: three bytes for at most 255 steps of thickness.
constexpr double QX_UNIT_BYTES = 3.0;

// The memory this process may use: the machine's, or less under a limit set on it.
double availableMemory() {
  double bytes =
      static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGE_SIZE));
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      bytes = std::min(bytes, static_cast<double>(limit.rlim_cur));
  }
  return bytes;
}

std::string megabytes(double bytes) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(0) << bytes / 1e6 << " MB";
  return text.str();
}

std::string normalPath(const std::string& path) {
  return fs::path(path).lexically_normal().string();
}

// What the memory estimate charges and the keyword that asks it.
struct MemoryShare {
  double bytes = 0.0;
  std::string what;
  std::string keyword;
  int line = 0;
};

}  // namespace

bool BatchRunner::checkBeforeRun(const std::string& batchPath) {
  const auto at = [&batchPath](int line) {
    return line > 0 ? " (line " + std::to_string(line) + " of " + batchPath + ")" : std::string();
  };
  const auto lineOf = [](const BatchSequence& s, const std::string& keyword) {
    const auto found = s._keywordLines.find(keyword);
    return found != s._keywordLines.end() ? found->second : 0;
  };
  // The parameters as the run will hold them, sequence after sequence.
  Parameters parameters;
  if (_turbiditeOption == 0)
    parameters.setFluvial();
  else
    parameters.setTurbidite();

  // The folders that earlier sequences save, whose files the later ones may read.
  std::vector<std::string> saved;
  const auto madeByTheRun = [&](const std::string& file) {
    const std::string path = normalPath(file);
    for (const std::string& folder : saved)
      if (path.rfind(folder + "/", 0) == 0) return true;
    // A block of the periodic export (<batch>_<iteration>.tgx).
    return _block.on && _block.interval > 0 && path.rfind(normalPath(_block.file) + "_", 0) == 0;
  };

  bool initialised = false;
  int nx = 0;
  int ny = 0;
  double reference = 0.0;
  int referenceLine = 0;
  // The block's bottom and the least its top reaches, for the export's levels: an estimate
  // from below, so that only an export certainly too large is refused.
  double lowest = HUGE_VAL;
  double highest = -HUGE_VAL;
  MemoryShare substrate;

  for (const BatchSequence& s : _sequences) {
    const std::string sequence = "sequence #" + std::to_string(s._index);
    if (s._snapLoadOn) {
      const bool ours =
          std::find(saved.begin(), saved.end(), normalPath(s._snapLoadDir)) != saved.end();
      // A folder of an earlier run brings its own parameters; one of this run, the same.
      if (!ours && !parameters.loadParameters(s._snapLoadDir + "/params.txt"))
        return error("Snapshot folder " + s._snapLoadDir + " has no readable params.txt" +
                     at(lineOf(s, "SNAP_LOAD_DIR")));
      if (!initialised) {
        nx = parameters.getInt(ondal::key::DOMAIN_NX);
        ny = parameters.getInt(ondal::key::DOMAIN_NY);
        reference = parameters.getReal(ondal::key::DOMAIN_ZREF);
      }
      initialised = true;
    }
    for (const auto& [keyword, value] : s._userParameters) parameters.setValue(keyword, value);
    if (!initialised) {
      // The initialisation refuses these without FORCE_SIMU, and a domain above its range
      // even with it: refused here at the line that gives them.
      std::string ranges;
      if (parameters.checkRanges(ranges)) {
        for (const auto& [keyword, line] : s._keywordLines) {
          const bool outside = ranges.find("\n- " + keyword + " (") != std::string::npos;
          const bool tooLarge =
              (keyword == ondal::key::DOMAIN_NX || keyword == ondal::key::DOMAIN_NY) &&
              parameters.getInt(keyword) > parameters.getMaxInt(keyword);
          if (outside && (!_forceSimu || tooLarge)) {
            const std::string::size_type from = ranges.find("\n- " + keyword + " (") + 3;
            return error("Parameter out of range: " +
                         ranges.substr(from, ranges.find('\n', from) - from) + at(line));
          }
        }
      }
      nx = parameters.getInt(ondal::key::DOMAIN_NX);
      ny = parameters.getInt(ondal::key::DOMAIN_NY);
      reference = parameters.getReal(ondal::key::DOMAIN_ZREF);
      referenceLine = lineOf(s, ondal::key::DOMAIN_ZREF);
      initialised = true;
    }
    // The domain's geometry as the initialisation builds it.
    const auto domainGeometry = [&] {
      GridParams domain(parameters.getReal(ondal::key::DOMAIN_DX),
                        parameters.getReal(ondal::key::DOMAIN_DY), nx, ny, 0.0, 0.0);
      domain.setLocation(parameters.getReal(ondal::key::DOMAIN_OX),
                         parameters.getReal(ondal::key::DOMAIN_OY), 0.0);
      domain.setRotation(parameters.getReal(ondal::key::DOMAIN_GRID_DIR));
      return domain;
    };
    lowest = std::min(lowest, reference);
    highest = std::max(highest, reference);

    // Each file read by the reader the run reads it with, unless the run makes it first.
    const auto readable = [&](const std::string& file, const std::string& keyword,
                              const std::string& what, GridReal& grid) {
      if (madeByTheRun(file)) {
        traceMessage(tracer(), QX_LEVEL_INFO,
                     file << " is made by the run: read when " << sequence << " starts");
        return true;
      }
      if (grid.readGrid(file)) return true;
      std::error_code ec;
      const std::string reason = !fs::exists(file, ec)         ? "no such file"
                                 : grid.getLastError().empty() ? "no grid of a known format"
                                                               : grid.getLastError();
      return error("Cannot read " + what + " from input file: " + file + ": " + reason +
                   at(lineOf(s, keyword)));
    };
    if (s._emapOn) {
      EMap map;
      if (!readable(s._emapFile, "EMAP_FILE", "erodibility map", map)) return false;
    }
    if (s._tectoOn) {
      TectoMap map;
      if (!readable(s._tectoFile, "TECTO_FILE", "tectonic deformation map", map)) return false;
    }
    if (s._newTopoOn) {
      Topo topo;
      if (!readable(s._newTopoFile, "NEW_TOPO", "topography", topo)) return false;
      // The domain refuses a surface that leaves one of its nodes without a value, after the
      // block is built and the earlier sequences ran.
      if (topo.getNx() > 0) {
        const std::string uncovered = ondal::surfaceCoverRefusal(topo, domainGeometry());
        if (!uncovered.empty())
          return error("Topography of " + s._newTopoFile +
                       " does not cover the domain: " + uncovered + at(lineOf(s, "NEW_TOPO")));
      }
      if (topo.getNx() > 0 && std::isfinite(topo.getMaximum())) {
        highest = std::max(highest, topo.getMean());
        // Erode and fill, or fill: the substrate is laid in units of at most 2.55 m, over the
        // mean depth (an estimate from below, as the export's).
        const double thickness = topo.getMean() - reference;
        if ((s._newTopoMode == 1 || s._newTopoMode == 2) && thickness > 0.0) {
          const double units = std::floor(thickness / (QX_MAX_THICKNESS_COUNT * QX_THICKNESS_STEP));
          const double bytes = static_cast<double>(nx) * ny * units * QX_UNIT_BYTES;
          if (bytes > substrate.bytes) {
            const bool deep = referenceLine > 0;
            substrate = {bytes, "the substrate laid from DOMAIN_ZREF up to " + s._newTopoFile,
                         deep ? ondal::key::DOMAIN_ZREF : "NEW_TOPO",
                         deep ? referenceLine : lineOf(s, "NEW_TOPO")};
          }
        }
      }
    }
    if (s._upperLimitOn && s._upperLimitValue == QX_UNDEF_REAL) {
      Topo limit;
      if (!readable(s._upperLimitFile, "ZUL_FILE", "upper limit topography", limit)) return false;
    }
    if (s._newCenterlineOn && !s._newCenterlineFile.empty() &&
        !madeByTheRun(s._newCenterlineFile)) {
      Centerline centerline;
      const int line = lineOf(s, "NEW_CL_FILE");
      if (!centerline.readFile(s._newCenterlineFile) || centerline.size() < 2) {
        const std::string reason =
            centerline.getLastError().empty() ? "fewer than two points" : centerline.getLastError();
        return error("Cannot read centerline from input file: " + s._newCenterlineFile + ": " +
                     reason + at(line));
      }
      // As the network takes it: no farther beyond the margins than the domain's extent.
      const double dx = parameters.getReal(ondal::key::DOMAIN_DX);
      const double dy = parameters.getReal(ondal::key::DOMAIN_DY);
      GridParams domain(dx, dy, nx, ny, parameters.getReal(ondal::key::DOMAIN_OX),
                        parameters.getReal(ondal::key::DOMAIN_OY));
      domain.setRotation(parameters.getReal(ondal::key::DOMAIN_GRID_DIR));
      const double margin =
          parameters.getReal(ondal::key::CHNL_WIDTH) * parameters.getReal(ondal::key::CHNL_MARGIN);
      std::vector<Point2D> local;
      for (int i = 0; i < centerline.size(); ++i) {
        const Point3D q = centerline.getPoint(i);
        Point2D p(q.get_abscissa(), q.get_ordinate());
        domain.worldToLocal(p);
        local.push_back(p);
      }
      double length = 0.0;
      const int far = ondal::firstPointOutOfReach(local, (nx - 1) * dx, (ny - 1) * dy,
                                                  std::floor(margin / dx) * dx,
                                                  std::floor(margin / dy) * dy, length);
      if (far >= 0) {
        const Point3D q = centerline.getPoint(far);
        std::ostringstream text;
        text << "Centerline point #" << far + 1 << " {" << q.get_abscissa() << ", "
             << q.get_ordinate() << "} of " << s._newCenterlineFile
             << " lies farther from the domain than its margins and its own extent allow"
             << at(line);
        return error(text.str());
      }
      const std::string tooLong =
          ondal::lineLengthRefusal(length, parameters.getReal(ondal::key::CHNL_WIDTH));
      if (!tooLong.empty()) return error(tooLong + " (" + s._newCenterlineFile + ")" + at(line));
    }
    if (s._snapSaveOn) {
      // The folder is made without its parents, and never over a file.
      const fs::path folder(s._snapSaveDir);
      const fs::path parent = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
      std::error_code ec;
      const int line = lineOf(s, "SNAP_SAVE_DIR");
      if (!fs::is_directory(parent, ec))
        return error("Snapshot folder " + s._snapSaveDir + " cannot be made: " + parent.string() +
                     " is no folder" + at(line));
      if (fs::exists(folder, ec) && !fs::is_directory(folder, ec))
        return error("Snapshot folder " + s._snapSaveDir + " is a file" + at(line));
      saved.push_back(normalPath(s._snapSaveDir));
    }
  }

  // The block export: its levels, from the elevations given or those the inputs give.
  MemoryShare exported;
  if (_block.on && _block.dz > 0.0) {
    const double bottom = _block.zbot != -1.0 ? _block.zbot : lowest;
    const double top = _block.ztop != -1.0 ? _block.ztop : highest;
    const double levels = std::round((top - bottom) / _block.dz);
    const auto dzLine = _globalLines.find("TGX_DZ");
    const int line = dzLine != _globalLines.end() ? dzLine->second : 0;
    if (top > bottom && std::isfinite(levels)) {
      const double nodes = static_cast<double>(nx) * ny * levels;
      if (nodes > static_cast<double>(Domain::QX_EXPORT_MAX_NODES)) {
        // Named with the values that ask it: the step, and the elevations given or the
        // reference the block's bottom comes from.
        const auto named = [&batchPath](const std::string& keyword, int number) {
          return keyword + ", line " + std::to_string(number) + " of " + batchPath;
        };
        std::string values;
        for (const char* keyword : {"TGX_DZ", "TGX_ZBOT", "TGX_ZTOP"}) {
          const auto found = _globalLines.find(keyword);
          if (found != _globalLines.end())
            values += (values.empty() ? "" : "; ") + named(keyword, found->second);
        }
        if (_block.zbot == -1.0 && bottom == reference && referenceLine > 0)
          values += (values.empty() ? "" : "; ") + named(ondal::key::DOMAIN_ZREF, referenceLine);
        std::ostringstream text;
        text << "Too many nodes for the simulation export: " << nx << " x " << ny << " x "
             << std::setprecision(12) << levels << " between " << std::setprecision(6) << bottom
             << "m and " << top << "m by " << _block.dz << "m (" << values << ")";
        return error(text.str());
      }
      // A piece is the piece's nodes or, when more, one index of the outermost axis with the
      // nodes under it: at most the nodes over the shortest axis, whatever the order.
      const double shortest = std::min({static_cast<double>(nx), static_cast<double>(ny), levels});
      const double piece =
          std::min(nodes, std::max(static_cast<double>(Domain::QX_EXPORT_PIECE_NODES),
                                   nodes / std::max(1.0, shortest)));
      exported = {piece * QX_EXPORT_SAMPLE_BYTES, "the block export", "TGX_DZ", line};
    }
  }

  // The memory the run asks at its peak, refused when the machine has less.
  const MemoryShare block = {
      static_cast<double>(nx) * ny * static_cast<double>(sizeof(DepositionSet) + sizeof(double)),
      "the block of " + std::to_string(nx) + " x " + std::to_string(ny) + " columns",
      ondal::key::DOMAIN_NX, 0};
  const double asked = block.bytes + substrate.bytes + exported.bytes;
  const double available = availableMemory();
  if (asked > available) {
    MemoryShare largest = block;
    for (const MemoryShare* share : {&substrate, &exported})
      if (share->bytes > largest.bytes) largest = *share;
    if (largest.keyword == ondal::key::DOMAIN_NX && !_sequences.empty())
      largest.line = lineOf(_sequences.front(), ondal::key::DOMAIN_NX);
    return error("The run asks for at least " + megabytes(asked) + ", more than the " +
                 megabytes(available) + " it may use: " + largest.what + " takes " +
                 megabytes(largest.bytes) + " (" + largest.keyword +
                 (largest.line > 0 ? ", line " + std::to_string(largest.line) + " of " + batchPath
                                   : std::string()) +
                 ")");
  }
  return true;
}
