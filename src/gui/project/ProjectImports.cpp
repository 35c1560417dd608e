// The imports of the project: grids, centerlines and wells copied or converted into the
// project's folders, each through a temporary file renamed over its target.
#include <wx/filename.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

#include "ProjectSupport.h"
#include "gui/project/GridImport.h"
#include "gui/project/JournalWriter.h"
#include "gui/project/Project.h"
#include "interface/iDomain.h"
#include "kernel/cores/Core.h"
#include "kernel/cores/LasWell.h"
#include "kernel/cores/WellFile.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/SurfaceCover.h"

using namespace ondal::project;

namespace {

// An imported file keeps its name, which the project's journal records: a name that a
// journal line cannot hold would make every later save fail, so it is refused. The refusal's
// text, empty for a name the journal keeps.
wxString journalRefusal(const wxString& what, const wxString& name) {
  const std::string fault = journalTextFault(ondal::toNarrow(name));
  if (fault.empty()) return wxString();
  return "Error: The " + what + " " + name + " holds " + ondal::fromNarrow(fault) +
         ", which the project's journal cannot keep: rename it and import it again.";
}

// The WELL value of a LAS log as a whole: the name reader keeps its first word, and real
// names hold blanks ("15/9-F-11 A"). The value is taken only where it begins with that word.
std::string fullLasWellName(const std::string& path, const std::string& word) {
  InDataFile file(path);
  if (!file.is_open()) return word;
  file._separator = '.';
  std::string discarded;
  if (!file.findKeyword("WELL", discarded)) return word;
  const std::string value = ondal::splitLasLine(file.getCurrentLine())._value;
  return ondal::startsWith(value, word) ? value : word;
}

// The full name a well file of the program keeps on its banner's second line.
std::string storedWellName(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || !std::getline(in, line)) return std::string();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.compare(0, 2, "# ") == 0 ? line.substr(2) : std::string();
}

// The file of a LAS well in the wells folder: the safe form of its name, with the next free
// numeric suffix when another well (another full name) holds that file already.
std::string wellFileFor(const std::string& folder, const std::string& name) {
  const std::string stem = ondal::safeFileName(name);
  std::string candidate = stem;
  for (int suffix = 2;
       stem != name && pathExists(folder + candidate) && storedWellName(folder + candidate) != name;
       ++suffix)
    candidate = stem + "_" + std::to_string(suffix);
  return candidate;
}

// The file copied whole into the project, unless it is the project's copy already.
bool copyInto(const wxString& source, const wxString& destination) {
  const std::string from = narrow(source);
  const std::string to = narrow(destination);
  if (isSameFile(from, to)) return true;
  return copyReplacing(from, to);
}

// The world extent of a grid's nodes, as "X from a to b m, Y from c to d m".
wxString nodeExtent(const GridParams& grid) {
  const int ni = std::max(grid.getNx() - 1, 0);
  const int nj = std::max(grid.getNy() - 1, 0);
  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
  bool first = true;
  for (const auto& [i, j] :
       {std::pair{0, 0}, std::pair{ni, 0}, std::pair{0, nj}, std::pair{ni, nj}}) {
    const Point2D p = grid.cellToWorld(i, j);
    const double x = p.get_abscissa();
    const double y = p.get_ordinate();
    xmin = first ? x : std::min(xmin, x);
    xmax = first ? x : std::max(xmax, x);
    ymin = first ? y : std::min(ymin, y);
    ymax = first ? y : std::max(ymax, y);
    first = false;
  }
  return wxString::Format("X from %g to %g m, Y from %g to %g m", xmin, xmax, ymin, ymax);
}

}  // namespace

bool Project::coversDomain(const GridReal& surface, const wxString& source,
                           const GridParams* pageGrid) {
  GridParams domain;
  if (_simulator.isReady(true)) {
    domain = _simulator.getDomain()->getGridParams();
  } else if (pageGrid != nullptr) {
    domain = *pageGrid;
  } else {
    return true;
  }
  // The kernel's rule, the one a batch applies: a node of the domain without a defined
  // value of the surface near it would fail the launch.
  if (ondal::surfaceCoverRefusal(surface, domain).empty()) return true;
  importBox("Error: The surface " + source +
            " does not cover the domain.\nSurface: " + nodeExtent(surface) +
            ".\nDomain: " + nodeExtent(domain) + ".\nThe surface is not imported.");
  return false;
}

bool Project::keptByJournal(const wxString& what, const wxString& name) {
  const wxString refusal = journalRefusal(what, name);
  if (refusal.empty()) return true;
  importBox(refusal);
  return false;
}

void Project::importBox(const wxString& text) {
  _importFailureShown = true;
  wxMessageBox(text, "Warning!", wxOK | wxICON_EXCLAMATION);
}

bool Project::importCenterline(const wxString& source, wxString& name) {
  _importFailureShown = false;
  if (!_open) return false;
  name = wxFileName(source).GetFullName();
  if (!keptByJournal("file name", name)) return false;
  const wxString destination = getCenterlineDir() + name;
  debug("   Copy Centerline from " + source + " into " + destination);
  return copyInto(source, destination);
}

bool Project::importErodibility(const wxString& source, wxString& name,
                                const GridParams* pageGrid) {
  return importGrid(source, name, getErodibilityDir(), "   Copying Erodibility from ", "emap",
                    pageGrid);
}

bool Project::importFlattening(const wxString& source, wxString& name, const GridParams* pageGrid) {
  return importGrid(source, name, getFlatteningDir(), "   Copying flattening from ", "flattening",
                    pageGrid);
}

bool Project::importTectonic(const wxString& source, wxString& name, const GridParams* pageGrid) {
  return importGrid(source, name, getTectonicDir(), "   Copying Tectonic from ", "tecto", pageGrid);
}

bool Project::importTopography(const wxString& source, wxString& name, const GridParams* pageGrid) {
  return importGrid(source, name, getTopographyDir(), "   Copying Topography from ", "topo",
                    pageGrid);
}

bool Project::importGrid(const wxString& source, wxString& name, const wxString& folder,
                         const char* debugText, const char* word, const GridParams* pageGrid) {
  _importFailureShown = false;
  if (!_open) return false;
  name = wxFileName(source).GetFullName();
  if (!keptByJournal("file name", name)) return false;
  const wxString destination = folder + name;
  debug(debugText + source + " into " + destination);
  const std::string from = narrow(source);
  // An empty file fails as an empty copy does, without a box.
  struct stat st;
  if (stat(from.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) return false;
  const GridFormat format = detectGridFormat(from);
  const wxString conversion =
      "Error: Error while converting " + wxString(word) + " file: " + source;
  // A surface is the domain's topography or its upper limit: it must cover the domain.
  const bool surface = std::string(word) == "topo";
  if (format == QX_GRID_TGX) {
    if (surface) {
      GridReal grid;
      if (!grid.readGrid(from)) {
        importBox(conversion + ondal::fromNarrow(grid.getLastError()));
        return false;
      }
      if (!coversDomain(grid, source, pageGrid)) return false;
    }
    // A folder of an older project may lack the flattening folder.
    std::string target = narrow(folder);
    if (!isFolder(target) && !makeFolder(target)) return false;
    return copyInto(source, destination);
  }
  if (format == QX_GRID_UNKNOWN) {
    importBox("Error: Unknown " + wxString(word) + " file format: " + source);
    return false;
  }
  if (isSameFile(from, narrow(destination))) return true;
  GridReal grid;
  if (format != QX_GRID_CPS3) {
    GridParams preset;
    if (_simulator.isReady(true)) {
      preset = _simulator.getDomain()->getGridParams();
    } else if (pageGrid != nullptr) {
      preset = *pageGrid;
    }
    const GridGeometryAsker ask = ondal::gridGeometryAsker();
    ImportGridFields fields;
    GridParams geometry;
    if (ask == nullptr || !ask(source, preset, fields, geometry)) return false;
    // Checked before any grid is allocated: the fields come from the user.
    std::string reason;
    if (!checkImportGridFields(fields, reason)) {
      importBox(conversion + ondal::fromNarrow(reason));
      return false;
    }
    grid.setGeometry(geometry);
  }
  if (!grid.readGrid(from)) {
    importBox(conversion + ondal::fromNarrow(grid.getLastError()));
    return false;
  }
  if (surface && !coversDomain(grid, source, pageGrid)) return false;
  if (!grid.writeGrid(narrow(destination), tracerOf(_simulator), QX_GRID_TGX, "+Y +X +Z")) {
    importBox(conversion + ondal::fromNarrow(grid.getLastError()));
    return false;
  }
  return true;
}

bool Project::importWell(const wxString& wellFile, const wxString& trajectoryFile, wxString& name) {
  _importFailureShown = false;
  if (!_open) return false;
  const std::string from = narrow(wellFile);
  std::string wellName;
  if (!readWellName(from, narrow(wxFileName(wellFile).GetFullName()), wellName)) {
    importBox("Warning: Wrong format or file not found: " + wellFile);
    return false;
  }
  const int format = detectWellFileFormat(from);
  if (format == QX_WELL_FORMAT_LAS) wellName = fullLasWellName(from, wellName);
  // A LAS log's WELL value is a well's real name, blanks and slashes included: its file
  // takes the safe form, and the file keeps the full name.
  const wxString stored = ondal::fromNarrow(
      format == QX_WELL_FORMAT_LAS ? wellFileFor(narrow(getWellsDir()), wellName) : wellName);
  if (!keptByJournal(format == QX_WELL_FORMAT_LAS ? "file name" : "well name", stored))
    return false;
  const wxString destination = getWellsDir() + stored;
  debug("   Copy Well from " + wellFile + " into " + destination);
  if (format == QX_WELL_FORMAT_OWN) {
    if (!copyInto(wellFile, destination)) return false;
  } else if (format == QX_WELL_FORMAT_LAS) {
    Core core(wellName);
    if (!core.readWellFile(from, narrow(trajectoryFile))) {
      importBox("Error: Error reading well file: " + wellFile + "\n" +
                ondal::fromNarrow(core.getLastError()));
      return false;
    }
    if (!core.writeWellFile(narrow(destination), wellName)) {
      importBox("Error: Error importing well file: " + wellFile + "\n" +
                ondal::fromNarrow(core.getLastError()));
      return false;
    }
  } else {
    trace(_simulator, QX_LEVEL_ERROR, "Unknown well file format");
    return false;
  }
  name = stored;
  return true;
}
