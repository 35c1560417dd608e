// The statistics of a conditioning well against its simulated column, the text report of a
// well, and the well blocks of the conditioning statistics file.

#include "kernel/wells/WellStat.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "interface/iTracer.h"
#include "kernel/facies/Facies.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/wells/Well.h"

const char* const QX_TOTAL_WELL_STAT = "Total";

namespace {

// The row of a family's group; false for the undefined family, draping and unknown values.
bool groupRow(QX_int family, std::size_t& row) {
  // Sand is tested first, so a sand family never reaches the switch.
  if (ondal::isSandFacies(family)) {
    row = WellStat::kSand;
    return true;
  }
  switch (family) {
    case QX_FACIES_MP:
    case QX_FACIES_HP:
      row = WellStat::kPlugs;
      return true;
    case QX_FACIES_CCH:
    case QX_FACIES_CSII:
    case QX_FACIES_LV:
      row = WellStat::kLevee;
      return true;
    case QX_FACIES_OB:
      row = WellStat::kOverbank;
      return true;
    case QX_FACIES_WL:
    case QX_FACIES_PL:
      row = WellStat::kWetland;
      return true;
    default:
      // The row is left untouched here, so callers must test the result before using it.
      return false;
  }
}

bool isLeveeFamily(QX_int family) {
  // Relies on CCH to LV being consecutive values. CSI lies outside this range, unlike in the splay
  // and levee group of the scores.
  return family >= QX_FACIES_CCH && family <= QX_FACIES_LV;
}

// Sands match sands and levee deposits match levee deposits; the rest only themselves.
bool similar(QX_int a, QX_int b) {
  // Sharing a row is not enough to match: MP against HP, or WL against PL, count in the same row
  // but are not similar.
  return a == b || (ondal::isSandFacies(a) && ondal::isSandFacies(b)) ||
         (isLeveeFamily(a) && isLeveeFamily(b));
}

std::string abbreviation(Facies f) {
  return f.getFamilyInfo().getAbbreviation();
}

}  // namespace

// ---------------------------------------------------------------- WellStat

void WellStat::reset() {
  // A zeroed record has equal bottom and top, which computeWellStatistics reads as a total that
  // holds no well yet.
  for (auto& row : _values) row.fill(0.0);
}

// Turns the thicknesses into shares of each column's own length: 4 m of sand in a length of 10 m
// becomes 0.4. The length itself stays in metres, so a second call would divide the shares again.
void WellStat::complete() {
  for (std::size_t c = 0; c < kColumns; ++c) {
    const double length = _values[kLength][c];
    if (length > 0)
      for (std::size_t r = kSand; r <= kWetland; ++r) _values[r][c] /= length;
    // The channel row is left out because channelized thickness is also counted in the row of its
    // facies group. Draping has a length but no row, so the total can stay below 1.
    _values[kTotal][c] = _values[kSand][c] + _values[kPlugs][c] + _values[kLevee][c] +
                         _values[kOverbank][c] + _values[kWetland][c];
  }
}

std::string WellStat::print() const {
  // Indexed by Row, so the labels must keep the order of that enumeration.
  static const char* const labels[kRows] = {
      "Bottom : ", "Top    : ", "Length : ", "Sand   : ", "Channel: ",
      "MP/HP  : ", "LV     : ", "OB     : ", "WL/PL  : ", "Total  : "};
  std::ostringstream s;
  s << _name;
  // A total spans several wells and has no location or cell to show.
  if (!isTotal()) s << " [" << _location.toString() << "] [" << _cell.toString() << "]";
  s << "\n";
  s << "         " << std::setw(10) << "Data"
    << " | " << std::setw(10) << "Simu"
    << " | " << std::setw(10) << "Match"
    << "\n";
  // Set after the header lines; it applies to the figures of every row below.
  s << std::fixed << std::setprecision(2);
  for (std::size_t r = 0; r < kRows; ++r) {
    s << labels[r];
    for (std::size_t c = 0; c < kColumns; ++c) {
      if (c != 0) s << " | ";
      s << std::setw(10) << _values[r][c];
    }
    s << "\n";
  }
  return s.str();
}

// ---------------------------------------------------------------- report export

void exportWellReport(bool turbidite, OutDataFile& file, const WellStat& stat) {
  static const char* const separator = ", ";
  if (stat.isTotal()) {
    file.writeCell("\n", 8);
    file << std::setw(7) << std::right << "Global" << ' ';
  } else {
    // A fresh stream: the file's stream may still be in fixed notation from an earlier block.
    std::ostringstream head;
    head << "Well name: " << stat._name << "\n"
         << "Well location: " << stat._location.get_abscissa() << "-"
         << stat._location.get_ordinate() << " [" << stat._cell.get_abscissa() << "-"
         << stat._cell.get_ordinate() << "]\n";
    file.writeCell(head.str(), 8);
    file << std::setw(7) << std::right << "Well" << ' ';
  }

  // The titles must stay in step with the order array below, which picks the values: plugs come
  // before channel in both. The array size and the loop also rely on kTotal being the last row.
  const char* const titles[WellStat::kTotal + 1] = {"Bottom",
                                                    "Top",
                                                    "Length",
                                                    "Sand",
                                                    turbidite ? "Hemipelagic Plug" : "Mud Plug",
                                                    "Channel",
                                                    "Levee",
                                                    "Overbank",
                                                    turbidite ? "Pelagic" : "Wetland",
                                                    "Total"};
  file << separator;
  for (std::size_t k = 0; k <= WellStat::kTotal; ++k) {
    if (k != 0) file << separator;
    file.writeCell(titles[k], 8);
  }
  file.writeLine("");

  // The file's columns put the plugs before the channel rows, unlike the table.
  static const WellStat::Row order[] = {WellStat::kBottom, WellStat::kTop,      WellStat::kLength,
                                        WellStat::kSand,   WellStat::kPlugs,    WellStat::kChannel,
                                        WellStat::kLevee,  WellStat::kOverbank, WellStat::kWetland,
                                        WellStat::kTotal};
  // Indexed by Column: well data, simulated column, then their agreement.
  static const char* const labels[WellStat::kColumns] = {"Data", "Simu", "Matching"};
  for (std::size_t c = 0; c < WellStat::kColumns; ++c) {
    file.writeCell(labels[c], 8);
    for (WellStat::Row r : order) {
      file << separator;
      file.writeFixed(stat.value(r, static_cast<WellStat::Column>(c)), 8, 3);
    }
    file.writeLine("");
  }
  file.writeLine("  ");
}

// ---------------------------------------------------------------- Well

// The debug trace of the statistics, without the "Well <name>" head of the conditioning ones.
#define statTrace(text)                                           \
  do {                                                            \
    if (debugging()) traceMessage(_tracer, QX_LEVEL_DEBUG, text); \
  } while (0)

// Walks the well and the simulated column upwards together, cutting them into intervals where both
// have a single unit, and adds each interval's thickness to the rows of its two facies. The total
// must have been reset before the first well. An early return leaves the total unchanged, so a
// well without overlap adds nothing to it.
void Well::computeWellStatistics(const DepositionUnitCollection& column, WellStat& stat,
                                 WellStat& total) const {
  // Cleared and named before any return, so even a well without data gives a record that can be
  // printed.
  stat.reset();
  stat._name = _name;
  stat._location = _location;
  stat._position = _position;
  stat._cell = _cell;

  const UnitVector& simu = column.getUnits();
  if (simu.empty()) {
    statTrace("   - No simulated data");
    return;
  }
  if (_units.empty()) {
    statTrace("   - No well data");
    return;
  }

  auto& v = stat._values;
  const double cb = column.getBottom();
  const double ct = column.getTop();
  // The third value bounds the overlap of both columns, capped at the active level. A well from 10
  // to 40, a column from 12 to 35 and an active level of 30 give a match from 12 to 30.
  v[WellStat::kBottom] = {_zb, cb, std::min(_al, std::max(_zb, cb))};
  v[WellStat::kTop] = {_zt, ct, std::min(_al, std::min(_zt, ct))};
  statTrace("   Well " << _name << " statistics: al = " << _al << "m");

  // Both walks go up: a current unit with its bottom and top, or past the last one.
  std::size_t w = 0;
  double wBottom = _zb;
  double wTop = _zb + _units[0].getThickness();
  std::size_t s = 0;
  double sBottom = cb;
  double sTop = cb + simu[0].thickness();
  // Each unit starts at the top of the one before, so the columns have no gaps. Past the last unit
  // the top is no longer updated, and the index must be tested before the unit is used.
  const auto nextWell = [&] {
    ++w;
    wBottom = wTop;
    if (w < _units.size()) wTop = wBottom + _units[w].getThickness();
  };
  const auto nextSimu = [&] {
    ++s;
    sBottom = sTop;
    if (s < simu.size()) sTop = sBottom + simu[s].thickness();
  };

  // Only the column that starts lower has units to skip. With the well bottom at 10 and simulated
  // units [4, 7] and [7, 12], the first is skipped and the second is kept, since it reaches into
  // the well.
  if (_zb > cb) {
    while (s < simu.size() && _zb > sTop) nextSimu();
  } else {
    while (w < _units.size() && cb > wTop) nextWell();
  }

  if (w >= _units.size()) {
    statTrace("   - Deposits above well");
    return;
  }
  if (s >= simu.size()) {
    statTrace("   - Deposits below well");
    return;
  }
  // The comparison stops at the active level, so nothing is left to measure when the first unit
  // kept starts above it.
  if (wBottom > _al) {
    statTrace("   - Active level below lowest well brick");
    return;
  }
  if (sBottom > _al) {
    statTrace("   - Active level below lowest deposit brick");
    return;
  }
  statTrace("   - Lowest Well Brick : [" << wBottom << ", " << wTop
                                         << "] : " << _units[w].toString());
  statTrace("   - Lowest Simu Brick : [" << sBottom << ", " << sTop
                                         << "] : " << simu[s].toString());

  double end = 0.0;
  // Each pass ends at the lower of the two tops and advances only the column that owns it. For a
  // well brick [10, 14] and a simulated unit [12, 20] the interval is [12, 14], and the well moves
  // on.
  do {
    const double start = std::max(wBottom, sBottom);
    const Facies wf = _units[w].getFacies();
    const Facies sf = simu[s].facies();
    if (sTop > wTop) {
      end = wTop;
      statTrace("   - Intersection [" << start << ", " << end << "] => Well(" << abbreviation(wf)
                                      << ") vs Simu(" << abbreviation(sf) << ")");
      nextWell();
      if (w < _units.size())
        statTrace("   - New Well Brick : [" << wBottom << ", " << wTop
                                            << "] : " << _units[w].toString());
    } else {
      // Equal tops also come here: the simulated column advances, and the well brick may then give
      // an interval of no thickness, which adds nothing.
      end = sTop;
      statTrace("   - Intersection [" << start << ", " << end << "] => Well(" << abbreviation(wf)
                                      << ") vs Simu(" << abbreviation(sf) << ")");
      nextSimu();
      if (s < simu.size())
        statTrace("   - New Simu Brick : [" << sBottom << ", " << sTop
                                            << "] : " << simu[s].toString());
    }

    // Both ends are capped at the active level: with _al = 15, the interval [12, 18] counts 3, and
    // one that starts above 15 counts 0.
    const double len = std::min(_al, end) - std::min(_al, start);
    QX_CHECK(len >= 0.);

    const QX_int wk = wf.getFamily();
    const QX_int sk = sf.getFamily();
    const bool wDefined = wk != QX_FACIES_UDF;
    const bool sDefined = sk != QX_FACIES_UDF;
    // Undefined units add no length, so the shares refer to the defined thickness alone. The match
    // length needs both sides defined.
    if (wDefined) v[WellStat::kLength][WellStat::kData] += len;
    if (sDefined) v[WellStat::kLength][WellStat::kSimu] += len;
    if (wDefined && sDefined) v[WellStat::kLength][WellStat::kMatch] += len;
    // Counted besides the facies rows below, not instead of them.
    if (ondal::isChannelizedFacies(wk)) v[WellStat::kChannel][WellStat::kData] += len;
    if (ondal::isChannelizedFacies(sk)) v[WellStat::kChannel][WellStat::kSimu] += len;
    if (ondal::isChannelizedFacies(wk) && ondal::isChannelizedFacies(sk))
      v[WellStat::kChannel][WellStat::kMatch] += len;
    std::size_t wRow = 0;
    std::size_t sRow = 0;
    if (groupRow(wk, wRow)) v[wRow][WellStat::kData] += len;
    if (groupRow(sk, sRow)) {
      v[sRow][WellStat::kSimu] += len;
      // Called only for a simulated family that has a row, so two undefined units are never taken
      // as a match.
      if (similar(wk, sk)) v[sRow][WellStat::kMatch] += len;
    }
  } while (_al >= end && w < _units.size() && s < simu.size());

  // The total sums raw thicknesses; it is completed once, after the last well.
  for (std::size_t c = 0; c < WellStat::kColumns; ++c) {
    auto& t = total._values;
    // Equal bounds mean that the total's column is still empty: it takes the well's bounds instead
    // of merging with the zeros. Later wells widen them, so [10, 30] and then [5, 20] give 5 to
    // 30.
    if (t[WellStat::kBottom][c] == t[WellStat::kTop][c]) {
      t[WellStat::kBottom][c] = v[WellStat::kBottom][c];
      t[WellStat::kTop][c] = v[WellStat::kTop][c];
    } else {
      t[WellStat::kBottom][c] = std::min(t[WellStat::kBottom][c], v[WellStat::kBottom][c]);
      t[WellStat::kTop][c] = std::max(t[WellStat::kTop][c], v[WellStat::kTop][c]);
    }
    // Must run before stat.complete(), while the rows still hold thicknesses. Sand of 4 m in 10
    // and 3 m in 30 then gives 7 / 40 = 0.175, where averaging the shares would give 0.25. The
    // total row is skipped because complete() derives it.
    for (std::size_t r = WellStat::kLength; r <= WellStat::kWetland; ++r) t[r][c] += v[r][c];
  }
  stat.complete();
}

// With detail at 0 or below the report shows only the active sample; above 0 it lists every brick.
// Both go from the top of the well down, whereas _units is stored from the bottom up.
std::string Well::describe(int detail) const {
  std::ostringstream s;
  s << "  Well " << _name << " [" << _location.toString() << "] [" << _cell.toString() << "]:\n";
  s << "    Well bottom:           " << _zb << "\n";
  s << "    Well top:              " << _zt << "\n";
  s << "    Well wet:              " << (_wet ? 1 : 0) << "\n";
  s << "    Domain elevation:      " << _zdom << "\n";
  const bool honored = isCompletelyHonored();
  if (honored) s << " >> Well honored <<\n";
  s << "    Active level:          " << _al << "\n";
  s << "    Active sample bottom:  " << _botab << "\n";

  if (detail <= 0) {
    // Past the last brick there is no active sample to show: the line above says why.
    if (honored) return s.str();
    // Counts the bricks whose bottom is above the active level, so k is 0 when that level lies in
    // the top brick. The walk leaves t at the top of the first brick that reaches down to the
    // level.
    std::size_t k = 0;
    double t = _zt;
    for (auto it = _units.rbegin(); it != _units.rend(); ++it) {
      const double bottom = t - it->getThickness();
      if (!(bottom > _al)) break;
      ++k;
      t = bottom;
    }
    // Not valid for a completely honoured well, which has already returned above.
    const WellUnit& active = _units[_ab];
    const double h = active.getThickness();
    s << "      Active sample #" << std::left << std::setw(9) << (std::to_string(k) + ":")
      << std::right << "[" << (t - h) << " => " << t << "]\n";
    s << "      Active sample thickness:" << h << "\n";
    s << "      Active sample facies:   " << active.getFacies() << "\n";
    return s.str();
  }

  double t = _zt;
  int n = 1;
  for (auto it = _units.rbegin(); it != _units.rend(); ++it, ++n) {
    const double h = it->getThickness();
    // The mark needs the active level at or above the bottom and below the top. With bricks [0, 5]
    // and [5, 9] and a level of 5, only the upper one is marked; a level at the well top marks
    // none.
    s << (t > _al && _al >= t - h ? "    <<<" : "       ") << "Sample #" << std::left
      << std::setw(4) << (std::to_string(n) + ":") << std::right << " " << it->getFacies() << "("
      << it->getFacies().getFamily() << ") :"
      << " [" << (t - h) << " => " << t << "] - th=" << h << "\n";
    t -= h;
  }
  return s.str();
}
