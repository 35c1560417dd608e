/*
 * Feeds one histogram panel with the run thicknesses of cores read from the wells or from the
 * simulation grid. The constructor sets titles and fixed limits, builds the menus, picks the
 * source and then runs the base class's data preparation, which comes back here for the cores and
 * their limits. The cores are clipped, merged and, outside display mode 2, binarized before they
 * are stored as a single group. Later computations ask this class for a fresh Histogram to fill.
 */
#include "gui/proportions/HistogramCanvas.h"

#include <wx/menu.h>

#include <algorithm>

#include "gui/project/Project.h"
#include "interface/iDomain.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/proportions/Histogram.h"

HistogramCanvas::HistogramCanvas(Project* project, const int& classes,
                                 const FaciesColorMap& faciesColours,
                                 const FaciesColorMap& attributeColours, const int& source,
                                 wxWindow* parent, bool cumulative, double clipBottom,
                                 double clipTop, int crossingMode)
    : ProportionCanvas(project, classes, faciesColours, attributeColours, false, parent),
      _crossing_mode(crossingMode),
      _cumulative(cumulative),
      _cores_per_step(1),
      _clip_bottom(clipBottom),
      _clip_top(clipTop) {
  const bool wells = source == 1;
  if (_cumulative)
    _title = wells ? "Wells Sand-Crossing Cumulative Histogram"
                   : "Simulation Sand-Crossing Cumulative Histogram";
  else
    _title = wells ? "Wells Facies-Crossing Histogram" : "Simulation Facies-Crossing Histogram";
  _lower_label = _cumulative ? "" : "Minimum thickness";
  _upper_label = "Maximum thickness";
  if (_cumulative) {
    _lower_fixed = true;
    _lower = 0.0;
  }
  createMenus();
  // createMenus has just ticked both show items, so they are unticked and disabled below to agree
  // with these flags.
  _observer._vertical = false;
  _observer._histogram = true;
  _observer._removed = false;
  _observer._unavailable = true;
  if (wxMenuBar* bar = GetMenuBar()) {
    for (const int id : {ID_PROPORTION_SHOW_REMOVED, ID_PROPORTION_SHOW_UNAVAILABLE}) {
      bar->Check(id, false);
      bar->Enable(id, false);
    }
  }
  // Has to follow createMenus, which fills the key lists that the source change copies;
  // prepareData then needs the source to choose where cores are read.
  setSource(source);
  prepareData();
}

void HistogramCanvas::computeLimits(double& lower, double& upper) {
  lower = 0.0;
  upper = 0.0;
  bool first = true;
  for (const std::vector<Core>& group : _cores) {
    for (const Core& core : group) {
      const double thinnest = core.minRunThickness(_crossing_mode);
      const double thickest = core.maxRunThickness(_crossing_mode);
      // The first core replaces the initial zeros, which would otherwise hold the minimum at 0.
      // Cores with runs of 2 to 5 and 3 to 9 give 2 and 9.
      lower = first ? thinnest : std::min(lower, thinnest);
      upper = first ? thickest : std::max(upper, thickest);
      first = false;
    }
  }
}

bool HistogramCanvas::extractCores() {
  _cores.clear();
  QX_CHECK_MSG(_project != nullptr, "_project != NULL");
  if (!projectIsCurrent()) return false;
  iSimulator& simulator = _project->getSimulator();
  iTracer* tracer = simulator.getTracer();
  int count = 0;
  int base = 1;
  if (_source == 1) {
    count = _project->getNbWells();
    _cores_per_step = 1;
  } else {
    if (!simulator.isReady(true)) return false;
    const iDomain* domain = simulator.getDomain();
    if (domain == nullptr) return false;
    count = domain->getNx();
    _cores_per_step = domain->getNy();
    base = count;
  }
  // Four wells give 1 + 2 * 4 = 9 steps; a cumulative histogram of 10 levels adds 23, making 32.
  // The total is passed negated, whereas single steps pass 1.
  int steps = base + 2 * count;
  if (_cumulative) steps += _nb_levels + 13;
  if (tracer != nullptr) tracer->progress(-steps);

  std::vector<Core> cores;
  const bool read = _source == 1
                        ? _project->extractWells(cores)
                        : simulator.getGridCores(cores, -2147483647, -2147483647, 2147483647,
                                                 2147483647, QX_UNDEF_REAL, QX_UNDEF_REAL);
  if (!read) return false;
  // Keeps the modulo below from dividing by zero. With 3 cores per step, 7 cores advance the
  // progress at k = 3 and k = 6.
  const int perStep = std::max(1, _cores_per_step);
  for (std::size_t k = 0; k < cores.size(); ++k) {
    if (k > 0 && k % static_cast<std::size_t>(perStep) == 0 && tracer != nullptr)
      tracer->progress(1);
    Core& core = cores[k];
    // Clipping comes first, so merging works on what is left inside the interval.
    core.clipToInterval(_clip_bottom, _clip_top);
    core.mergeSimilarSamples(_crossing_mode);
    if (_source == 1) core.removeThinBreaks(_closure_thickness);
    if (_display_mode != 2) core.binarizeFacies(_crossing_mode);
  }
  _cores.push_back(std::move(cores));
  return true;
}

Proportion* HistogramCanvas::newProportion() {
  auto* p = new Histogram(_display_mode, _cumulative, _cores_per_step);
  if (_project != nullptr)
    if (iTracer* tracer = _project->getSimulator().getTracer())
      p->setProgressCallback(tracer->getProgressCallback());
  return p;
}

// A histogram offers no separate single-level result, so callers must accept null.
Proportion* HistogramCanvas::computeProportion(const std::vector<Core>&, double, double) {
  return nullptr;
}
