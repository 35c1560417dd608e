#pragma once

// The parameter table's keywords as names the compiler checks: a misspelt
// `ondal::key::CHNL_WIDHT` does not build, where a misspelt literal would read the undefined
// value at run time. One line a row of the table, in its order; the table is written with these
// names and a test checks that each name is a row and each row a name. The SED_LOAD_VOL family
// is built from its prefix (QX_SED_LOAD_VOL) and index.
// clang-format off
#define ONDAL_PARAMETER_KEYS(X) \
  X(SIM_TYPE) \
  X(SIM_SEED) \
  X(DOMAIN_OX) \
  X(DOMAIN_OY) \
  X(DOMAIN_NX) \
  X(DOMAIN_NY) \
  X(DOMAIN_DX) \
  X(DOMAIN_DY) \
  X(DOMAIN_GRID_DIR) \
  X(DOMAIN_ZREF) \
  X(DOMAIN_SLOPE) \
  X(CHNL_WIDTH) \
  X(CHNL_MAX_DEPTH) \
  X(CHNL_WAVELENGTH) \
  X(CHNL_MARGIN) \
  X(CHNL_FLW_DIR) \
  X(CHNL_SCALE_DIST) \
  X(CHNL_SCALE_CONST) \
  X(CHNL_SCALE_MIN) \
  X(CHNL_SCALE_MAX) \
  X(CHNL_SCALE_NORM_MEAN) \
  X(CHNL_SCALE_NORM_STDEV) \
  X(CHNL_SCALE_LOGNORM_MEAN) \
  X(CHNL_SCALE_LOGNORM_STDEV) \
  X(EROD_COEF) \
  X(EROD_OFFSET) \
  X(ZUL_TYPE) \
  X(AV_LV_OB) \
  X(AV_NO_SPLAY) \
  X(AV_LOC_FREQ) \
  X(AV_LOC_PERIOD) \
  X(AV_LOC_POISSON) \
  X(AV_LOC_PROB1) \
  X(AV_LOC_PROB2) \
  X(AV_REG_FREQ) \
  X(AV_REG_PERIOD) \
  X(AV_REG_POISSON) \
  X(AG_TYPE) \
  X(AG_DRAP) \
  X(AG_EXP_DEC_THICK) \
  X(AG_LV_WIDTH) \
  X(AG_RAND_LAMBDA) \
  X(AG_OB_FREQ) \
  X(AG_OB_PERIOD) \
  X(AG_OB_POISSON) \
  X(AG_OB_DIST) \
  X(AG_OB_CONST) \
  X(AG_OB_MIN) \
  X(AG_OB_MAX) \
  X(AG_OB_NORM_MEAN) \
  X(AG_OB_NORM_STDEV) \
  X(AG_OB_LOGNORM_MEAN) \
  X(AG_OB_LOGNORM_STDEV) \
  X(AG_OB_PEAT) \
  X(AG_OB_PEL_DRAP_INT) \
  X(AG_EP_INIT_ELEV) \
  X(AG_EP_FREQ) \
  X(AG_EP_PERIOD) \
  X(AG_EP_POISSON) \
  X(AG_EP_DIST) \
  X(AG_EP_CONST) \
  X(AG_EP_MIN) \
  X(AG_EP_MAX) \
  X(AG_EP_NORM_MEAN) \
  X(AG_EP_NORM_STDEV) \
  X(AG_EP_LOGNORM_MEAN) \
  X(AG_EP_LOGNORM_STDEV) \
  X(COND_WELL_RELAX) \
  X(COND_WELL_CLOSURE_ON) \
  X(COND_WELL_STOP_HONORED) \
  X(COND_WELL_CLOSURE) \
  X(SED_LOAD_MEAN) \
  X(MASS_BAL_ACTIVE) \
  X(MASS_BAL_COEF) \
  X(GR_QUICK_C0) \
  X(GR_THRESHOLD) \
  X(GR_PB) \
  X(GR_PB_PROXY) \
  X(GR_PB_OPTIM) \
  X(GR_PB_OPTIM_MIN) \
  X(GR_PB_OPTIM_MAX) \
  X(GR_PB_OPTIM_ALPHA)
// clang-format on

namespace ondal::key {

#define ONDAL_PARAMETER_KEY(name) inline constexpr char name[] = #name;
ONDAL_PARAMETER_KEYS(ONDAL_PARAMETER_KEY)
#undef ONDAL_PARAMETER_KEY

// Every name above, in the order of the table.
inline constexpr const char* kAll[] = {
#define ONDAL_PARAMETER_KEY(name) name,
    ONDAL_PARAMETER_KEYS(ONDAL_PARAMETER_KEY)
#undef ONDAL_PARAMETER_KEY
};

}  // namespace ondal::key
