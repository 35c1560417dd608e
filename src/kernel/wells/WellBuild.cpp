// A conditioning well built from a core: split along the grid's columns, one piece a column.

#include <memory>

#include "interface/iDomain.h"
#include "interface/iTracer.h"
#include "kernel/cores/Core.h"
#include "kernel/cores/UserClass.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"
#include "kernel/grids/GridGeometry.h"
#include "kernel/wells/Well.h"

// The caller owns the returned well, which is the first non-empty piece and holds the later ones.
// The result is null when the head is off the grid, when the conversion or the split fails, or
// when every piece turns out empty.
Well* Well::createFromCore(iParameters* params, iTracer* tracer, const std::string& name,
                           const Core* core, const UserClassList& classes, const iDomain* domain,
                           const GridParams* geometry) {
  QX_CHECK(core != nullptr && domain != nullptr && geometry != nullptr);

  const Point2D head = domain->worldToGrid(core->location());
  if (!geometry->isInsideNodes(head)) {
    traceMessage(tracer, QX_LEVEL_ERROR,
                 "Well " << name << " head at [" << core->topPoint().toString()
                         << "]m is not inside the grid!");
    return nullptr;
  }

  // The class conversion works on the samples in place, so it gets a copy and the caller's core
  // stays as given.
  Core copy(*core);
  if (!classes.applyToCore(tracer, &copy)) {
    traceMessage(tracer, QX_LEVEL_ERROR, "Error when converting well samples from " << name);
    return nullptr;
  }

  std::vector<Core> pieces = copy.splitByColumns(domain);
  if (pieces.empty()) {
    traceMessage(tracer, QX_LEVEL_ERROR,
                 "Cannot split deviated well " << name << "!\n"
                                               << copy.getLastError() << "\n");
    return nullptr;
  }

  // Held here until every piece is built: a failure on a later piece frees them all.
  std::unique_ptr<Well> first;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Core& piece = pieces[i];
    // The number is the piece's place in the split, so a skipped piece leaves a gap: A, then A_2
    // when piece 1 is empty.
    const std::string pieceName = i == 0 ? name : name + "_" + std::to_string(i);
    piece.mergeSimilarSamples(QX_GROUP_EVERY);
    piece.trimUndefinedEnds();
    if (piece.getNbSamples() == 0) {
      traceMessage(tracer, QX_LEVEL_WARNING,
                   "Empty well ignored #" << i << "! "
                                          << "Did you forget to define user classes?");
      continue;
    }
    // The first piece kept has a null parent and becomes the parent of the later ones; nextBrick
    // announces a completely honoured well only where the parent is null.
    auto well = std::make_unique<Well>(params, tracer, first.get());
    well->setReferenceElevation(domain->getReferenceElevation());
    // Read after the reference elevation is set. Stored elevations are relative: a top at 105 with
    // offsets summing to 100 gives a _zt of 5.
    const double offsets = well->_referenceElevation + well->_flattening;
    well->_zt = piece.topElevation() - offsets;
    well->_zb = piece.bottomElevation() - offsets;
    well->setName(pieceName);
    // The bricks and _zb must be in place before init, which rejects an empty stack and derives
    // the first active brick from them.
    well->setUnitsFromCore(&piece);
    Point2D position = piece.location();
    geometry->worldToLocal(position);
    well->init(piece.location(), position);

    Well* built = well.get();
    if (first) {
      first->_pieces.push_back(std::move(well));
    } else {
      first = std::move(well);
    }
    if (tracer != nullptr && tracer->isDebugConditioning())
      traceMessage(tracer, QX_LEVEL_DEBUG,
                   "Well " << pieceName << " loaded with " << built->size() << " deposition units ["
                           << built->_zb << "," << built->_zt
                           << "] (Height = " << (built->_zt - built->_zb) << ").");
  }
  return first.release();
}
