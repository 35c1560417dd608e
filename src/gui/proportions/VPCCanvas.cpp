/*
 * Feeds a proportion canvas with vertical curves, from wells when the source is 1 and from the
 * simulated grid otherwise. extractCores fills _cores group by group, computeLimits derives the
 * elevation range from these groups, and newProportion makes the curve object. The limits
 * therefore mean something only after an extraction.
 */
#include "gui/proportions/VPCCanvas.h"

#include <algorithm>
#include <string>

#include "gui/project/Project.h"
#include "gui/project/SimulatorOwner.h"
#include "interface/iDomain.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/proportions/VerticalProportionCurve.h"

namespace {

// An empty map has no entry 0 to name.
std::string firstFullName(const FaciesColorMap& map) {
  return map.getNbFacies() > 0 ? map.getFaciesFullName(0) : std::string("none");
}

}  // namespace

VPCCanvas::VPCCanvas(Project* project, const int& levels, const FaciesColorMap& faciesColours,
                     const FaciesColorMap& attributeColours, bool matrix, const int& source,
                     wxWindow* parent)
    : ProportionCanvas(project, levels, faciesColours, attributeColours, matrix, parent) {
  if (iTracer* tracer = ondal::ownerTracer())
    tracer->print("              : Fac0: " + firstFullName(faciesColours) +
                      " - Att0: " + firstFullName(attributeColours) + "\n",
                  QX_LEVEL_LISTING);
  const bool wells = source == 1;
  if (matrix)
    _title = wells ? "Wells Proportion Matrix" : "Simulation Proportion Matrix";
  else
    _title = wells ? "Wells VPC" : "Simulation VPC";
  _lower_label = "Bottom elevation";
  _upper_label = "Top elevation";
  createMenus();
  // extractCores chooses wells or grid by _source, so the source is set before the data are
  // prepared.
  setSource(source);
  prepareData();
}

void VPCCanvas::computeLimits(double& lower, double& upper) {
  lower = 0.0;
  upper = 0.0;
  // The first core sets both limits, because comparing from 0 would keep a lower limit of 0 for
  // cores between 100 and 120. Without cores both stay 0.
  bool first = true;
  for (const std::vector<Core>& group : _cores) {
    for (const Core& core : group) {
      const double bottom = core.bottomElevation();
      const double top = core.topElevation();
      lower = first ? bottom : std::min(lower, bottom);
      upper = first ? top : std::max(upper, top);
      first = false;
    }
  }
}

bool VPCCanvas::extractCores() {
  // Cleared first, so that an early return leaves no cores of an earlier extraction.
  _cores.clear();
  QX_CHECK_MSG(_project != nullptr, "_project != NULL");
  if (!projectIsCurrent()) return false;
  iSimulator& simulator = _project->getSimulator();
  iTracer* tracer = simulator.getTracer();
  bool result = true;
  if (_source == 1) {
    if (tracer != nullptr) tracer->progress(-_project->getNbWells());
    std::vector<Core> cores;
    result = _project->extractWells(cores);
    // All wells share one group. With no cores there is no group, and the call still succeeds.
    if (result && !cores.empty()) _cores.push_back(std::move(cores));
  } else {
    if (!simulator.isReady(true)) return false;
    const iDomain* domain = simulator.getDomain();
    if (domain == nullptr) return false;
    const int nx = domain->getNx();
    const int ny = domain->getNy();
    if (tracer != nullptr) tracer->progress(-(_matrix ? nx * _nb_oy : nx));
    // No block at all without a curve along an axis.
    const int nbOx = std::max(_nb_ox, 0);
    const int nbOy = std::max(_nb_oy, 0);
    // Integer division leaves a remainder, half of which goes before the first block. With nx =
    // 103 and 4 curves, t is 25, the remainder 3 gives i0 = 2, and blocks start at 2, 27, 52 and
    // 77. More curves than cells give t = 0 and no block.
    const int t = nbOx > 0 ? nx / nbOx : 0;
    const int s = nbOy > 0 ? ny / nbOy : 0;
    const int i0 = t > 0 ? (nx % nbOx) / 2 + 1 : 1;
    const int j0 = s > 0 ? (ny % nbOy) / 2 + 1 : 1;
    if (t > 0 && s > 0) {
      const bool debug =
          tracer != nullptr && tracer->isDebugManagement() && tracer->isActive(QX_LEVEL_DEBUG);
      // The inner loop runs along Oy, so block (bx, by) is group bx * nbOy + by.
      for (int bx = 0; bx < nbOx && result; ++bx) {
        const int i = i0 + bx * t;
        for (int by = 0; by < nbOy && result; ++by) {
          const int j = j0 + by * s;
          if (debug)
            tracer->print("    Debug     : Selecting Cores for VPC from [" + std::to_string(i) +
                              "," + std::to_string(j) + "] to [" + std::to_string(i + t) + "," +
                              std::to_string(j + s) + "]\n",
                          QX_LEVEL_DEBUG);
          std::vector<Core> cores;
          result = simulator.getGridCores(cores, i, j, i + t, j + s, QX_UNDEF_REAL, QX_UNDEF_REAL);
          // An empty block keeps its place, so that each group stays at its panel.
          if (result) _cores.push_back(std::move(cores));
        }
      }
    }
  }
  if (!result) {
    _cores.clear();
    return false;
  }
  // Mode 2 keeps the cores as extracted. For other modes they are binarized in place, so going to
  // mode 2 afterwards needs a new extraction.
  if (_display_mode != 2)
    for (std::vector<Core>& group : _cores)
      for (Core& core : group) core.binarizeFacies(QX_GROUP_EVERY);
  return true;
}

// The object is not kept here but handed to the caller. It gets a progress callback only when the
// project's simulator has a tracer.
Proportion* VPCCanvas::newProportion() {
  auto* p = new VerticalProportionCurve(_display_mode);
  if (_project != nullptr)
    if (iTracer* tracer = _project->getSimulator().getTracer())
      p->setProgressCallback(tracer->getProgressCallback());
  return p;
}
