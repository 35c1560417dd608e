// The saved state of the network beyond its counters: read back, it lets the next step run
// as it would have in the simulation that was saved.

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/foundations/StateText.h"
#include "kernel/network/Network.h"

namespace {

constexpr const char* kHeading = "ondal-network-state";
// Version 2 adds the margins, which keep the channel width of the sequence that set them:
// a later sequence's width does not move them, so a loaded simulation cannot derive them.
constexpr long long kVersion = 2;
// More cells than this in one rasterization is a damaged file.
constexpr std::int32_t kMostCells = 100000000;

}  // namespace

void Network::writeState(ondal::StateWriter& out) const {
  out.word(kHeading);
  out.integer(kVersion);
  out.endLine();
  out.word("margins");
  out.real(_lastMargin);
  out.integer(_domain->getMarginX());
  out.integer(_domain->getMarginY());
  out.endLine();
  const GaussianDistributionGenerator::PendingDraw d = _normalGenerator.getPendingDraw();
  out.word("normal");
  out.integer(d.cached ? 1 : 0);
  out.real(d.radius);
  out.real(d.angle);
  out.endLine();
  out.word("withchannel");
  out.integer(_ch ? 1 : 0);
  out.endLine();
  if (!_ch) return;
  _ch->writeState(out);
  out.word("grid");
  out.integer(_cg ? 1 : 0);
  if (_cg) {
    out.real(_cg->getDx());
    out.real(_cg->getDy());
    out.integer(_cg->getNx());
    out.integer(_cg->getNy());
    out.real(_cg->getOx());
    out.real(_cg->getOy());
  }
  out.endLine();
  out.word("cells");
  out.integer(static_cast<long long>(_cells.size()));
  out.endLine();
  for (const ChannelCell& c : _cells) {
    out.integer(c.pos.x);
    out.integer(c.pos.y);
    out.real(c.z);
    out.real(c.zBottom);
    out.real(c.curvature);
    out.integer(c.side);
    c.flow.writeState(out);
    out.endLine();
  }
}

bool Network::readState(ondal::StateReader& in, std::string& error, bool checkBounds) {
  long long version = 0;
  in.expect(kHeading);
  in.integer(version);
  if (!in.ok() || version < 1 || version > kVersion) {
    error = "not a network state of this version";
    return false;
  }
  // A state of version 1 keeps the margins the loaded parameters give.
  bool withMargins = false;
  double lastMargin = 0.0;
  std::int32_t mx = 0, my = 0;
  if (version >= 2) {
    in.expect("margins");
    in.real(lastMargin);
    in.integer(mx, 0, INT_MAX);
    in.integer(my, 0, INT_MAX);
    if (!in.ok()) {
      error = "bad margins";
      return false;
    }
    withMargins = true;
  }
  GaussianDistributionGenerator::PendingDraw d;
  std::int32_t cached = 0;
  in.expect("normal");
  in.integer(cached, 0, 1);
  in.real(d.radius);
  in.real(d.angle);
  d.cached = cached == 1;
  if (!in.ok()) {
    error = "bad pending draw";
    return false;
  }
  std::unique_ptr<Channel> channel;
  std::unique_ptr<ChannelGrid> grid;
  std::vector<ChannelCell> cells;
  std::int32_t withChannel = 0;
  in.expect("withchannel");
  in.integer(withChannel, 0, 1);
  if (!in.ok()) {
    error = "bad channel mark";
    return false;
  }
  if (withChannel == 1) {
    channel = Channel::readState(_calculator, in, error);
    if (!channel) return false;
    // Its next step resamples the channel: a point far beyond the domain would fill the
    // distance with points, as a centerline's would.
    std::vector<Point2D> local;
    for (const ChannelPoint* p = channel->getFirst(); p != nullptr; p = p->getNext())
      local.emplace_back(p->getX(), p->getY());
    const auto refuse = [&error](const std::string& text) {
      error = text;
      return false;
    };
    if (checkBounds && !isLineInBounds(local, "Channel point", refuse)) return false;
    std::int32_t withGrid = 0;
    in.expect("grid");
    in.integer(withGrid, 0, 1);
    if (withGrid == 1) {
      double dx = 0.0, dy = 0.0, ox = 0.0, oy = 0.0;
      std::int32_t nx = 0, ny = 0;
      in.real(dx);
      in.real(dy);
      in.integer(nx, 1, INT_MAX);
      in.integer(ny, 1, INT_MAX);
      in.real(ox);
      in.real(oy);
      if (in.ok()) grid = std::make_unique<ChannelGrid>(dx, dy, nx, ny, ox, oy);
    }
    std::int32_t n = 0;
    in.expect("cells");
    in.integer(n, 0, kMostCells);
    if (!in.ok()) {
      error = "bad channel grid or cells";
      return false;
    }
    cells.reserve(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
      ChannelCell c(_calculator);
      in.integer(c.pos.x, INT32_MIN, INT32_MAX);
      in.integer(c.pos.y, INT32_MIN, INT32_MAX);
      in.real(c.z);
      in.real(c.zBottom);
      in.real(c.curvature);
      in.integer(c.side, -1, 1);
      if (!c.flow.readState(in)) {
        error = "bad values of cell #" + std::to_string(k + 1);
        return false;
      }
      cells.push_back(std::move(c));
    }
  }
  _normalGenerator.setPendingDraw(d);
  if (withMargins) {
    _lastMargin = lastMargin;
    // Builds a grid over the channel of the moment, which the saved one replaces below.
    applyMargins(mx, my);
  }
  _ch = std::move(channel);
  _cg = std::move(grid);
  _cells = std::move(cells);
  return true;
}
