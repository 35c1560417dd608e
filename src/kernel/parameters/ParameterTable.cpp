/*
 * Supplies the built-in definition of each tabled simulation parameter: its keyword, kind, default
 * value and bounds, with a second default for turbidite and lobe systems where the two differ.
 * Small constexpr builders make the entries, and chained calls add the domain mark, the turbidite
 * numbers or the selector that governs an entry. Callers either walk the whole range, as a reset
 * does, or look up one keyword, as the range check does. The sediment load percentages sit apart
 * from the table, in two arrays with one number per grain-size class. Everything here is constant,
 * so the pointers and references handed out stay valid for the whole run.
 */
#include "kernel/parameters/ParameterTable.h"

#include <iterator>

#include "kernel/parameters/ParameterKeys.h"

namespace ondal {

namespace {

// Stands for no practical limit while remaining a finite number, so bounds are compared and
// printed like others. An entry with these bounds is still reported once its value passes them, as
// 1e31 would.
constexpr double kRealLow = -1e30;
constexpr double kRealHigh = 1e30;
// Selector keywords have no usual range: the smallest 32-bit integer plus one, and the largest.
constexpr double kIntLow = -2147483647.0;
// A double holds every 32-bit integer exactly, so these bounds come back unchanged when the
// definers convert them to int.
constexpr double kIntHigh = 2147483647.0;

// Only the text is filled in: a string entry has no use for the numeric value or the bounds.
// Resets skip this kind, so the text is read by the Parameters constructor alone when it defines
// the system type.
constexpr ParameterDefinition text(const char* keyword, const char* value) {
  ParameterDefinition d;
  d.keyword = keyword;
  d.kind = ParameterKind::String;
  d.text = value;
  return d;
}

// The switch travels in the same double field as the numbers, 1.0 for true and 0.0 for false. The
// definer turns it back with a test against 0.0, so the bounds play no part for this kind.
constexpr ParameterDefinition flag(const char* keyword, bool value) {
  ParameterDefinition d;
  d.keyword = keyword;
  d.kind = ParameterKind::Bool;
  d.value = value ? 1.0 : 0.0;
  d.maximum = 1.0;
  return d;
}

// Shared by the integer and real builders, which differ just in the kind they pass. That kind
// later decides which map receives the entry, and for Int all three numbers must fit a 32-bit int
// or the reset fails its check.
constexpr ParameterDefinition number(ParameterKind kind, const char* keyword, double value,
                                     double lo, double hi) {
  ParameterDefinition d;
  d.keyword = keyword;
  d.kind = kind;
  d.value = value;
  d.minimum = lo;
  d.maximum = hi;
  return d;
}

// Arguments run default, minimum, maximum: integer(key::DOMAIN_NX, 251, 20, 5000) starts at 251
// and accepts 20 to 5000. Nothing here checks that the default lies between the bounds.
constexpr ParameterDefinition integer(const char* keyword, double value, double lo, double hi) {
  return number(ParameterKind::Int, keyword, value, lo, hi);
}

// Same argument order as integer, with the numbers used as they are and no conversion later.
constexpr ParameterDefinition real(const char* keyword, double value, double lo, double hi) {
  return number(ParameterKind::Real, keyword, value, lo, hi);
}

// keyword, fluvial default, fluvial minimum and maximum; then the turbidite-and-lobe
// default (and bounds when they differ), and the law selector that puts the entry in use.
constexpr ParameterDefinition kTable[] = {
    // Domain and simulation
    text(key::SIM_TYPE, "Fluvial"),
    integer(key::SIM_SEED, 165426111, 1, kIntHigh),
    real(key::DOMAIN_OX, 0, kRealLow, kRealHigh).inDomain(),
    real(key::DOMAIN_OY, 0, kRealLow, kRealHigh).inDomain(),
    integer(key::DOMAIN_NX, 251, 20, 5000).inDomain().turbidite(251),
    integer(key::DOMAIN_NY, 201, 20, 5000).inDomain().turbidite(201),
    real(key::DOMAIN_DX, 10, 1, kRealHigh).inDomain().turbidite(200),
    real(key::DOMAIN_DY, 10, 1, kRealHigh).inDomain().turbidite(200),
    real(key::DOMAIN_GRID_DIR, 0, -360, 360).inDomain(),
    real(key::DOMAIN_ZREF, 0, kRealLow, kRealHigh).inDomain(),
    real(key::DOMAIN_SLOPE, 0.001, 0.0001, 0.1).turbidite(0.005, 0.0001, 0.5),
    // Channel
    real(key::CHNL_WIDTH, 30, 5, 500).turbidite(800, 20, 4000),
    real(key::CHNL_MAX_DEPTH, 3, 0.5, 15).turbidite(40, 10, 500),
    real(key::CHNL_WAVELENGTH, 375, 10, 10000).turbidite(4000, 100, 20000),
    real(key::CHNL_MARGIN, 12, 1, 100).turbidite(10),
    real(key::CHNL_FLW_DIR, 90, -360, 360),
    integer(key::CHNL_SCALE_DIST, 0, kIntLow, kIntHigh),
    real(key::CHNL_SCALE_CONST, 100, 80, 120).when(key::CHNL_SCALE_DIST, 0),
    real(key::CHNL_SCALE_MIN, 80, 50, 100).when(key::CHNL_SCALE_DIST, 1),
    real(key::CHNL_SCALE_MAX, 120, 100, 150).when(key::CHNL_SCALE_DIST, 1),
    real(key::CHNL_SCALE_NORM_MEAN, 100, 90, 110).when(key::CHNL_SCALE_DIST, 2),
    real(key::CHNL_SCALE_NORM_STDEV, 20, 0, 40).when(key::CHNL_SCALE_DIST, 2),
    real(key::CHNL_SCALE_LOGNORM_MEAN, 100, 90, 110).when(key::CHNL_SCALE_DIST, 3),
    real(key::CHNL_SCALE_LOGNORM_STDEV, 20, 0, 40).when(key::CHNL_SCALE_DIST, 3),
    // Erodibility and upper limit
    real(key::EROD_COEF, 4e-8, 0, 2e-7).turbidite(4e-8),
    real(key::EROD_OFFSET, 0, kRealLow, kRealHigh),
    integer(key::ZUL_TYPE, 0, kIntLow, kIntHigh),
    // Avulsions
    flag(key::AV_LV_OB, false),
    flag(key::AV_NO_SPLAY, false),
    integer(key::AV_LOC_FREQ, 2, kIntLow, kIntHigh),
    integer(key::AV_LOC_PERIOD, 280, 1, kIntHigh).turbidite(288).when(key::AV_LOC_FREQ, 1),
    integer(key::AV_LOC_POISSON, 280, 1, kIntHigh).turbidite(288).when(key::AV_LOC_FREQ, 2),
    real(key::AV_LOC_PROB1, 0.5, 0, 1),
    real(key::AV_LOC_PROB2, 0.9, 0, 1),
    integer(key::AV_REG_FREQ, 2, kIntLow, kIntHigh),
    integer(key::AV_REG_PERIOD, 500, 1, kIntHigh).turbidite(470).when(key::AV_REG_FREQ, 1),
    integer(key::AV_REG_POISSON, 500, 1, kIntHigh).turbidite(470).when(key::AV_REG_FREQ, 2),
    // Aggradation and overbank
    integer(key::AG_TYPE, 2, kIntLow, kIntHigh),
    integer(key::AG_DRAP, 12, kIntLow, kIntHigh).turbidite(13),
    real(key::AG_EXP_DEC_THICK, 919, 5, kRealHigh).turbidite(8107, 100, kRealHigh),
    real(key::AG_LV_WIDTH, 6, 0.05, kRealHigh).turbidite(2),
    flag(key::AG_RAND_LAMBDA, true),
    integer(key::AG_OB_FREQ, 2, kIntLow, kIntHigh),
    integer(key::AG_OB_PERIOD, 70, 1, kIntHigh).turbidite(24).when(key::AG_OB_FREQ, 1),
    integer(key::AG_OB_POISSON, 70, 1, kIntHigh).turbidite(24).when(key::AG_OB_FREQ, 2),
    integer(key::AG_OB_DIST, 2, kIntLow, kIntHigh),
    real(key::AG_OB_CONST, 0.1, 0, kRealHigh).turbidite(2).when(key::AG_OB_DIST, 0),
    real(key::AG_OB_MIN, 0.07, 0, kRealHigh).turbidite(1.4).when(key::AG_OB_DIST, 1),
    real(key::AG_OB_MAX, 0.13, 0.03, kRealHigh).turbidite(2.6).when(key::AG_OB_DIST, 1),
    real(key::AG_OB_NORM_MEAN, 0.1, 0, kRealHigh).turbidite(2).when(key::AG_OB_DIST, 2),
    real(key::AG_OB_NORM_STDEV, 0.03, 0, kRealHigh).turbidite(0.6).when(key::AG_OB_DIST, 2),
    real(key::AG_OB_LOGNORM_MEAN, 0.1, 0, kRealHigh).turbidite(2).when(key::AG_OB_DIST, 3),
    real(key::AG_OB_LOGNORM_STDEV, 0.03, 0, kRealHigh).turbidite(0.6).when(key::AG_OB_DIST, 3),
    real(key::AG_OB_PEAT, 0, 0, 99),
    real(key::AG_OB_PEL_DRAP_INT, 0, 0, 100),
    // Equilibrium profile
    real(key::AG_EP_INIT_ELEV, 9999, kRealLow, kRealHigh),
    integer(key::AG_EP_FREQ, 0, kIntLow, kIntHigh),
    integer(key::AG_EP_PERIOD, 70, 1, kIntHigh).turbidite(24).when(key::AG_EP_FREQ, 1),
    integer(key::AG_EP_POISSON, 70, 1, kIntHigh).turbidite(24).when(key::AG_EP_FREQ, 2),
    integer(key::AG_EP_DIST, 0, kIntLow, kIntHigh),
    real(key::AG_EP_CONST, 0.1, kRealLow, kRealHigh).turbidite(2).when(key::AG_EP_DIST, 0),
    real(key::AG_EP_MIN, 0.07, kRealLow, kRealHigh).turbidite(1.4).when(key::AG_EP_DIST, 1),
    real(key::AG_EP_MAX, 0.13, kRealLow, kRealHigh).turbidite(2.6).when(key::AG_EP_DIST, 1),
    real(key::AG_EP_NORM_MEAN, 0.1, kRealLow, kRealHigh).turbidite(2).when(key::AG_EP_DIST, 2),
    real(key::AG_EP_NORM_STDEV, 0.03, 0, kRealHigh).turbidite(0.6).when(key::AG_EP_DIST, 2),
    real(key::AG_EP_LOGNORM_MEAN, 0.1, kRealLow, kRealHigh).turbidite(2).when(key::AG_EP_DIST, 3),
    real(key::AG_EP_LOGNORM_STDEV, 0.03, 0, kRealHigh).turbidite(0.6).when(key::AG_EP_DIST, 3),
    // Well conditioning
    real(key::COND_WELL_RELAX, 20, 0, 100),
    flag(key::COND_WELL_CLOSURE_ON, false),
    flag(key::COND_WELL_STOP_HONORED, false),
    real(key::COND_WELL_CLOSURE, 0.1, 0.01, 1).turbidite(1.4, 0.1, 10),
    // Sediment load and mass balance (SED_LOAD_VOL_i from the presets below)
    real(key::SED_LOAD_MEAN, 0.01, 0.001, 0.5).turbidite(0.1),
    flag(key::MASS_BAL_ACTIVE, false),
    real(key::MASS_BAL_COEF, 0.2, 0, kRealHigh).turbidite(0.8),
    // Grain size
    flag(key::GR_QUICK_C0, false),
    real(key::GR_THRESHOLD, 0.75, 0.05, 0.95),
    flag(key::GR_PB, false),
    flag(key::GR_PB_PROXY, false),
    flag(key::GR_PB_OPTIM, false),
    integer(key::GR_PB_OPTIM_MIN, 6, 1, 10),
    integer(key::GR_PB_OPTIM_MAX, 13, 3, 13),
    real(key::GR_PB_OPTIM_ALPHA, 0.25, 0.05, 0.95),
};

// Percentages of the sediment load by grain-size class 1 to 15; each sums to 100.
constexpr std::array<int, QX_SED_LOAD_CLASSES> kFluvialPreset = {0,  0,  0,  0, 2, 3, 6, 13,
                                                                 27, 26, 10, 8, 5, 0, 0};
// Index 0 holds class 1. Adding up from there gives 0, 1, 3, 6, 10, 18, 35, 60, so the sum first
// passes 50 at index 7 and the median class is 8; the fluvial percentages pass it at index 8,
// class 9. Keep the total at 100 when editing, because the load fractions are these numbers
// divided by 100.
constexpr std::array<int, QX_SED_LOAD_CLASSES> kTurbiditePreset = {0,  1, 2, 3, 4, 8, 17, 25,
                                                                   22, 8, 5, 3, 2, 0, 0};

}  // namespace

// Gives the entries in table order. A reset walks the range once for the fluvial numbers and, for
// turbidites and lobes, a second time for the numbers that replace them.
ParameterTableRange parameterTable() {
  return {std::begin(kTable), std::end(kTable)};
}

// Scans from the start and returns the first match, so a keyword listed twice would show just its
// first entry here, while a reset would let the later one win. The result points into the table
// and is not to be freed.
const ParameterDefinition* findParameterDefinition(std::string_view keyword) {
  for (const ParameterDefinition& d : kTable) {
    // With a string_view on the left this compares characters, not addresses, so a keyword built
    // at run time matches too. Case counts.
    if (keyword == d.keyword) return &d;
  }
  // Null is an ordinary answer: the indexed sediment volumes, for example, are defined from the
  // presets and have no entry in the table. Callers have to test for it.
  return nullptr;
}

// Gives the percentages a reset lays down first, whatever the system type.
const std::array<int, QX_SED_LOAD_CLASSES>& fluvialSedimentPreset() {
  return kFluvialPreset;
}

// Gives the percentages that overwrite the fluvial ones when the type is turbidite or lobes.
const std::array<int, QX_SED_LOAD_CLASSES>& turbiditeSedimentPreset() {
  return kTurbiditePreset;
}

}  // namespace ondal
