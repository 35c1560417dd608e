// The block export of a batch, and the check of the wells it extracts from the block.

#include <iomanip>
#include <sstream>

#include "interface/iDomain.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchRunner.h"

namespace {

// The digits of the iteration in a periodic block export's name, at least.
constexpr int QX_EXPORT_ITERATION_DIGITS = 6;

}  // namespace

bool BatchRunner::checkExportWellCells() {
  if (!_extracted.on || _simulator == nullptr) return true;
  const iDomain* domain = _simulator->getDomain();
  if (domain == nullptr) return true;
  const int nx = domain->getNx();
  const int ny = domain->getNy();
  for (const auto& [ix, iy] : _extracted.cells) {
    if (ix < 1 || ix > nx || iy < 1 || iy > ny) {
      traceMessage(tracer(), QX_LEVEL_ERROR,
                   "Extract well indices [" << ix << ";" << iy << "] out of range [" << nx << ";"
                                            << ny << "]");
      return false;
    }
  }
  return true;
}

bool BatchRunner::exportBlock(bool withIteration) {
  if (_simulator == nullptr || !_simulator->isReady(true)) return false;
  const iDomain* domain = _simulator->getDomain();
  std::ostringstream name;
  name << _block.file;
  if (withIteration)
    name << "_" << std::setw(QX_EXPORT_ITERATION_DIGITS) << std::setfill('0')
         << _simulator->getIteration() << ".tgx";
  // Fixed once: every export of the batch then covers the same levels.
  if (_block.ztop == -1.0) _block.ztop = domain->getMeanTopography(true);
  if (_block.zbot == -1.0) _block.zbot = domain->getMinAbsoluteBottom();
  traceMessage(tracer(), QX_LEVEL_INFO,
               "Saving " << name.str() << " between {" << _block.zbot << "m, " << _block.ztop
                         << "m} by " << _block.dz << "m...");
  return domain->saveSimu(name.str(), _block.dz, _block.facies, _block.grain, _block.age,
                          _block.zbot, _block.ztop, _block.order);
}
