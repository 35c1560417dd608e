// Binary snapshots of wells: a well with its pieces and their conditioning state, little-endian
// and field by field, so that a stopped simulation resumes with its wells as they were.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>

#include "interface/iTracer.h"
#include "kernel/foundations/BinaryIO.h"
#include "kernel/wells/Well.h"

using ondal::readLE;
using ondal::writeLE;

namespace {

constexpr std::size_t kMaxCount =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
// Bricks whose bottom lies this close to the stored active brick bottom are the active one.
constexpr double kBrickMatch = 1e-6;

bool allFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool refuseWrite(std::ostream& os) {
  os.setstate(std::ios_base::failbit);
  return false;
}

}  // namespace

// ---------------------------------------------------------------- WellUnit

bool WellUnit::write(std::ostream& os) const {
  writeLE<std::uint8_t>(os, _facies.getCode());
  writeLE<double>(os, _thickness);
  writeLE<std::int32_t>(os, _age);
  return os.good();
}

bool WellUnit::read(std::istream& is) {
  std::uint8_t code = 0;
  double thickness = 0.0;
  std::int32_t age = 0;
  if (readLE(is, code) && readLE(is, thickness) && readLE(is, age)) {
    _facies.setCode(code);
    _thickness = thickness;
    _age = age;
  }
  return is.good();
}

// ---------------------------------------------------------------- WellUnitCollection

bool WellUnitCollection::writeBinary(std::ostream& os) const {
  if (_units.size() > kMaxCount) return refuseWrite(os);
  writeLE<double>(os, _referenceElevation);
  writeLE<double>(os, _zb);
  writeLE<double>(os, _zt);
  writeLE<std::int32_t>(os, static_cast<std::int32_t>(_units.size()));
  for (const WellUnit& u : _units)
    if (!u.write(os)) return false;
  return os.good();
}

bool WellUnitCollection::readBinary(std::istream& is) {
  double reference = 0.0;
  double zb = 0.0;
  double zt = 0.0;
  std::int32_t count = 0;
  if (!readLE(is, reference) || !readLE(is, zb) || !readLE(is, zt) || !readLE(is, count))
    return false;
  if (!allFinite({reference, zb, zt})) return false;
  // Grown unit by unit: the count read is never trusted for an allocation.
  std::vector<WellUnit> units;
  for (std::int32_t i = 0; i < count; ++i) {
    WellUnit u;
    if (!u.read(is) || !std::isfinite(u.getThickness()) || u.getThickness() < 0) return false;
    units.push_back(u);
  }
  _units.swap(units);
  _referenceElevation = reference;
  _zb = zb;
  _zt = zt;
  return true;
}

// ---------------------------------------------------------------- Well

bool Well::writeBinary(std::ostream& os) const {
  if (_pieces.size() >= kMaxCount) return refuseWrite(os);
  writeLE<std::int32_t>(os, static_cast<std::int32_t>(1 + _pieces.size()));
  if (!binary_output_well(os)) return false;
  for (const auto& piece : _pieces)
    if (!piece->binary_output_well(os)) return false;
  os.flush();
  return os.good();
}

bool Well::binary_output_well(std::ostream& os) const {
  if (_name.size() > kMaxCount) return refuseWrite(os);
  writeLE<std::int32_t>(os, static_cast<std::int32_t>(_name.size()));
  os.write(_name.data(), static_cast<std::streamsize>(_name.size()));
  writeLE<double>(os, _position.get_abscissa());
  writeLE<double>(os, _position.get_ordinate());
  writeLE<double>(os, _location.get_abscissa());
  writeLE<double>(os, _location.get_ordinate());
  writeLE<double>(os, _al);
  writeLE<double>(os, _botab);
  writeLE<double>(os, _zdom);
  writeLE<std::uint8_t>(os, _wet ? 1 : 0);
  return os.good() && WellUnitCollection::writeBinary(os);
}

bool Well::readBinary(std::istream& is) {
  std::int32_t count = 0;
  if (!readLE(is, count)) return false;
  if (count < 1) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Binary well file: " << count << " pieces announced, at least 1 expected");
    return false;
  }
  // Read aside and taken whole: a failed load leaves the well as it was.
  Well head(_params, _tracer, nullptr);
  if (!head.binary_input_well(is)) return false;
  std::vector<std::unique_ptr<Well>> pieces;
  for (std::int32_t i = 1; i < count && !is.eof(); ++i) {
    auto piece = std::make_unique<Well>(_params, _tracer, this);
    if (!piece->binary_input_well(is)) {
      traceMessage(_tracer, QX_LEVEL_ERROR,
                   "Binary well file format not correct for well " << head._name);
      return false;
    }
    pieces.push_back(std::move(piece));
  }

  _name = head._name;
  _position = head._position;
  _location = head._location;
  _referenceElevation = head._referenceElevation;
  _flattening = 0.0;
  _zb = head._zb;
  _zt = head._zt;
  _units.swap(head._units);
  _al = head._al;
  _ab = head._ab;
  _iab = head._iab;
  _botab = head._botab;
  _topab = head._topab;
  _zdom = head._zdom;
  _wet = head._wet;
  _pieces = std::move(pieces);
  return true;
}

bool Well::binary_input_well(std::istream& is) {
  std::int32_t length = 0;
  if (!readLE(is, length)) return false;
  const std::streamoff left = ondal::remainingBytes(is);
  if (length < 0 || (left >= 0 && length > left)) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Binary well file: name length " << length << " out of the file");
    return false;
  }
  // In bounded chunks: a stream that cannot tell its size still allocates only what it holds.
  std::string raw;
  char chunk[4096];
  for (std::size_t want = static_cast<std::size_t>(length); want > 0;) {
    const std::size_t n = std::min(want, sizeof chunk);
    if (!is.read(chunk, static_cast<std::streamsize>(n))) return false;
    raw.append(chunk, n);
    want -= n;
  }
  const std::string name = raw.substr(0, raw.find('\0'));

  double lx = 0.0, ly = 0.0, wx = 0.0, wy = 0.0, al = 0.0, botab = 0.0, zdom = 0.0;
  std::uint8_t wet = 0;
  if (!readLE(is, lx) || !readLE(is, ly) || !readLE(is, wx) || !readLE(is, wy) || !readLE(is, al) ||
      !readLE(is, botab) || !readLE(is, zdom) || !readLE(is, wet))
    return false;
  if (!allFinite({lx, ly, wx, wy, al, botab, zdom})) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Binary well file: non-finite value for well " << name);
    return false;
  }
  WellUnitCollection block;
  if (!is.good() || !block.readBinary(is) || block.size() == 0) return false;

  const std::vector<WellUnit>& units = block.getUnits();
  double b = block.getBottom();
  for (const WellUnit& u : units) b += u.getThickness();
  // The active brick is the one whose bottom lies nearest the stored one, within the
  // tolerance. A completely honoured well is stored at the top of its last brick, which a
  // sliver's bottom may lie as near: that top is tried first and wins a tie. Of equal bottoms
  // the highest brick that holds the active level wins: the walks rest on a brick of no
  // thickness only at the bottom of the well.
  std::size_t ab = units.size();
  double nearest = std::fabs(b - botab);
  if (nearest > kBrickMatch) nearest = std::numeric_limits<double>::infinity();
  double bottom = block.getBottom();
  for (std::size_t k = 0; k < units.size(); ++k) {
    const double top = bottom + units[k].getThickness();
    const double distance = std::fabs(bottom - botab);
    const bool inside = al >= bottom && al <= top;
    if (distance <= kBrickMatch &&
        (distance < nearest || (distance == nearest && inside && ab != units.size()))) {
      nearest = distance;
      ab = k;
    }
    bottom = top;
  }
  const bool honoured = ab == units.size();
  double topab = 0.0;
  if (honoured) {
    // The active level and bounds go to the top of the last brick so that the scores'
    // checks hold.
    if (std::fabs(al - b) > kBrickMatch || std::fabs(botab - b) > kBrickMatch) {
      traceMessage(_tracer, QX_LEVEL_WARNING,
                   "Well " << name << ": active brick bottom " << botab
                           << " matches no brick, loaded as completely honored");
      botab = b;
    }
    al = botab;
    topab = botab;
  } else {
    // As the walks compute it, from the stored bottom.
    topab = botab + units[ab].getThickness();
  }
  const QX_int iab = static_cast<QX_int>(ab);
  if (debugging())
    traceMessage(
        _tracer, QX_LEVEL_DEBUG,
        "Loading well "
            << name << " al : " << al << " / ab #" << iab << " [" << botab << "," << topab << "]"
            << " :"
            << (honoured ? _undefined : units[ab].getFacies()).getFamilyInfo().getAbbreviation());
  if (!honoured && (al < botab || al > topab)) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Well " << name << ": well::binary_input_well(): active level " << al
                         << " out of active brick [" << botab << "," << topab << "]");
    return false;
  }

  _name = name;
  _position = Point2D(lx, ly);
  _location = Point2D(wx, wy);
  _referenceElevation = block.getReferenceElevation();
  _flattening = 0.0;
  _zb = block.getBottom();
  _zt = block.getTop();
  _units = units;
  _al = al;
  _ab = ab;
  _iab = iab;
  _botab = botab;
  _topab = topab;
  _zdom = zdom;
  _wet = wet != 0;
  return true;
}
