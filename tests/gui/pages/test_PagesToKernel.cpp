// Each parameter group with every field off its default, shown on its page, read back from
// the page and handed to the kernel: the kernel holds what the group itself would have
// written, keyword for keyword, so that no page drops or mixes up a field on the way; and
// each keyword, read back by name, holds what the geologist typed in the keyword's own unit,
// so that no group sends a field to the wrong keyword either.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "GuiHarness.h"
#include "PageTestSupport.h"
#include "gui/pages/AggradationInput.h"
#include "gui/pages/AvulsionInput.h"
#include "gui/pages/DomainInput.h"
#include "gui/pages/EquilibriumProfileInput.h"
#include "gui/pages/ErodibilityInput.h"
#include "gui/pages/GrainsizeInput.h"
#include "gui/pages/MassBalanceInput.h"
#include "gui/pages/NetworkInput.h"
#include "gui/pages/SedimentInput.h"
#include "gui/pages/SimuParamInput.h"
#include "gui/pages/SurfaceInput.h"
#include "gui/project/AggradationParams.h"
#include "gui/project/AvulsionParams.h"
#include "gui/project/DomainParams.h"
#include "gui/project/EquilibriumProfileParams.h"
#include "gui/project/ErodibilityParams.h"
#include "gui/project/GrainsizeParams.h"
#include "gui/project/MassBalanceParams.h"
#include "gui/project/NetworkParams.h"
#include "gui/project/SedimentParams.h"
#include "gui/project/SimuParamParams.h"
#include "gui/project/SurfaceParams.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/ParameterTable.h"
#include "support/TestSupport.h"

namespace {

using page_test::PageTest;

// The keyword lines of the parameter table's own file.
std::vector<std::string> keywordLines(iParameters* p, const std::string& path) {
  EXPECT_TRUE(p->saveParameters(path));
  std::istringstream in(testing_support::readFile(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find('=') != std::string::npos) lines.push_back(line);
  return lines;
}

// The lines of a that b lacks.
std::vector<std::string> missing(const std::vector<std::string>& a,
                                 const std::vector<std::string>& b) {
  std::vector<std::string> out;
  for (const std::string& line : a)
    if (std::find(b.begin(), b.end(), line) == b.end()) out.push_back(line);
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A keyword and the value the kernel must hold under it: what was typed on the page, in the
// unit the keyword takes. An indexed family names its prefix and the index.
struct Expected {
  const char* keyword;
  std::variant<bool, int, double> value;
  int index = -1;
};

class PagesToKernelTest : public PageTest {
 protected:
  // The group written straight, then shown on its page and read back before it is written;
  // then each keyword of the table read back from the kernel.
  template <class Page, class Group>
  void check(const char* name, Page* page, const Group& group,
             const std::vector<Expected>& expected) {
    SCOPED_TRACE(name);
    add(page);
    parameters()->resetDefaults(true);
    const std::vector<std::string> defaults = keywordLines(parameters(), path());
    group.toParameters(true);
    const std::vector<std::string> direct = keywordLines(parameters(), path());
    // Every field off its default moves at least one keyword.
    EXPECT_FALSE(missing(direct, defaults).empty());

    parameters()->resetDefaults(true);
    page->setParams(group);
    Group back;
    page->getParams(back);
    back.toParameters(true);
    const std::vector<std::string> shown = keywordLines(parameters(), path());
    EXPECT_EQ(joined(missing(direct, shown)), "") << "the page lost these";
    EXPECT_EQ(joined(missing(shown, direct)), "") << "the page gave these instead";
    for (const Expected& row : expected) expectHeld(row);
  }

  void expectHeld(const Expected& row) {
    const iParameters& p = *parameters();
    const bool indexed = row.index >= 0;
    SCOPED_TRACE(indexed ? row.keyword + std::string("_") + std::to_string(row.index)
                         : std::string(row.keyword));
    std::visit(
        [&](auto value) {
          using T = decltype(value);
          T held{};
          T byDefault{};
          if constexpr (std::is_same_v<T, bool>) {
            held = p.getBool(row.keyword);
            byDefault = p.getDefaultBool(row.keyword);
          } else if constexpr (std::is_same_v<T, int>) {
            held = indexed ? p.getIndexedInt(row.keyword, row.index) : p.getInt(row.keyword);
            byDefault = indexed ? p.getDefaultIndexedInt(row.keyword, row.index)
                                : p.getDefaultInt(row.keyword);
          } else {
            held = p.getReal(row.keyword);
            byDefault = p.getDefaultReal(row.keyword);
          }
          EXPECT_EQ(held, value);
          // At its default the row would pass whichever keyword the field went to.
          EXPECT_NE(byDefault, value) << "the row tells nothing";
        },
        row.value);
  }
  std::string path() const { return _scratch.file("parameters.txt"); }
  testing_support::ScratchFolder _scratch;
};

}  // namespace

TEST_F(PagesToKernelTest, EveryFieldOfEachGroupReachesTheKernelThroughItsPage) {
  namespace k = ondal::key;

  SimuParamParams simulation;
  simulation._seed = 424242;
  check("simulation", new SimuParamInput(_owner), simulation, {{k::SIM_SEED, 424242}});

  // The extent is typed in metres; the kernel takes node counts: 1006.25 m at 12.5 m is 80.5
  // lags, a half that rounds away from zero, and 509 m at 20 m is 25.45 lags.
  DomainParams domain;
  domain._sizeMode = true;
  domain._locationX = 512345.5;
  domain._locationY = -1234.5;
  domain._dx = 12.5;
  domain._dy = 20.0;
  domain._length = 1006.25;
  domain._width = 509.0;
  domain._rotation = 12.5;
  domain._elevation = 100.25;
  check("domain", new DomainInput(_owner), domain,
        {{k::DOMAIN_OX, 512345.5},
         {k::DOMAIN_OY, -1234.5},
         {k::DOMAIN_NX, 82},
         {k::DOMAIN_NY, 26},
         {k::DOMAIN_DX, 12.5},
         {k::DOMAIN_DY, 20.0},
         {k::DOMAIN_GRID_DIR, 12.5},  // degrees, as typed
         {k::DOMAIN_ZREF, 100.25}});

  // A constant surface to exceed, on parameters that held the limit type 2 (erode down once
  // reached): the limit type stays.
  SurfaceParams surface;
  surface._type = 1;
  surface._fillingFacies = 12;
  surface._constantElevation = 3.5;
  surface._upperLimitType = 2;
  check("surface", new SurfaceInput(_owner), surface, {{k::ZUL_TYPE, 2}});

  // Every value of the scale's law distinct, so that no two of its keywords can swap unseen.
  NetworkParams network;
  network._width = 35.5;
  network._maxDepth = 3.25;
  network._wavelength = 440.0;
  network._scale = {1, 95.0, 90.0, 110.0, 105.0, 15.0, 98.0, 12.0};
  network._margin = 8.0;
  network._flowDirection = 75.0;
  network._slope = 0.0015;
  check("channel", new NetworkInput(_owner), network,
        {{k::CHNL_WIDTH, 35.5},
         {k::CHNL_MAX_DEPTH, 3.25},
         {k::CHNL_WAVELENGTH, 440.0},
         {k::CHNL_MARGIN, 8.0},    // channel widths
         {k::CHNL_FLW_DIR, 75.0},  // degrees clockwise
         {k::DOMAIN_SLOPE, 0.0015},
         {k::CHNL_SCALE_DIST, 1},
         {k::CHNL_SCALE_CONST, 95.0},  // percent
         {k::CHNL_SCALE_MIN, 90.0},
         {k::CHNL_SCALE_MAX, 110.0},
         {k::CHNL_SCALE_NORM_MEAN, 105.0},
         {k::CHNL_SCALE_NORM_STDEV, 15.0},
         {k::CHNL_SCALE_LOGNORM_MEAN, 98.0},
         {k::CHNL_SCALE_LOGNORM_STDEV, 12.0}});

  // Dynamic erodibility is the one mode that writes the upper-limit type.
  ErodibilityParams erodibility;
  erodibility._mode = 3;
  erodibility._coefficient = 1.25e-5;
  erodibility._offset = 0.5;
  check("erodibility", new ErodibilityInput(_owner), erodibility,
        {{k::EROD_COEF, 1.25e-5}, {k::EROD_OFFSET, 0.5}, {k::ZUL_TYPE, 3}});

  // Local and regional with other kinds, periods and means, so that they cannot swap unseen.
  AvulsionParams avulsion;
  avulsion._leveeBreachOverbank = true;
  avulsion._noSplay = true;
  avulsion._local = {1, 150, 320};
  avulsion._regional = {0, 600, 2000};
  avulsion._probability1 = 0.3;
  avulsion._probability2 = 0.05;
  check("avulsion", new AvulsionInput(_owner), avulsion,
        {{k::AV_LV_OB, true},
         {k::AV_NO_SPLAY, true},
         {k::AV_LOC_FREQ, 1},
         {k::AV_LOC_PERIOD, 150},
         {k::AV_LOC_POISSON, 320},
         {k::AV_LOC_PROB1, 0.3},
         {k::AV_LOC_PROB2, 0.05},
         {k::AV_REG_FREQ, 0},
         {k::AV_REG_PERIOD, 600},
         {k::AV_REG_POISSON, 2000}});

  EquilibriumProfileParams profile;
  profile._elevation = -2.5;
  profile._changes = {1, 500, 45};
  profile._variation = {2, -0.2, -0.3, 0.4, 0.25, 0.05, 0.6, 0.15};
  check("equilibrium profile", new EquilibriumProfileInput(_owner), profile,
        {{k::AG_EP_INIT_ELEV, -2.5},
         {k::AG_EP_FREQ, 1},
         {k::AG_EP_PERIOD, 500},
         {k::AG_EP_POISSON, 45},
         {k::AG_EP_DIST, 2},
         {k::AG_EP_CONST, -0.2},
         {k::AG_EP_MIN, -0.3},
         {k::AG_EP_MAX, 0.4},
         {k::AG_EP_NORM_MEAN, 0.25},
         {k::AG_EP_NORM_STDEV, 0.05},
         {k::AG_EP_LOGNORM_MEAN, 0.6},
         {k::AG_EP_LOGNORM_STDEV, 0.15}});

  // The page offers the optimized formula as its own choice, so the proxy stays off.
  GrainsizeParams grainsize;
  grainsize._quickInitialConcentration = true;
  grainsize._rouseThreshold = 0.15;
  grainsize._variable = true;
  grainsize._proxy = false;
  grainsize._optimized = true;
  grainsize._minClass = 3;
  grainsize._maxClass = 12;
  grainsize._alpha = 1.5;
  check("grain size", new GrainsizeInput(_owner), grainsize,
        {{k::GR_QUICK_C0, true},
         {k::GR_THRESHOLD, 0.15},
         {k::GR_PB, true},
         {k::GR_PB_OPTIM, true},
         {k::GR_PB_OPTIM_MIN, 3},
         {k::GR_PB_OPTIM_MAX, 12},
         {k::GR_PB_OPTIM_ALPHA, 1.5}});

  // Percent per class, class 1 first, each off the preset in force.
  SedimentParams sediment;
  sediment._concentration = 0.0125;
  sediment._volumes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 4, 9, 9};
  std::vector<Expected> load = {{k::SED_LOAD_MEAN, 0.0125}};
  for (std::size_t i = 0; i < sediment._volumes.size(); ++i)
    load.push_back({QX_SED_LOAD_VOL, sediment._volumes[i], static_cast<int>(i)});
  check("sediment", new SedimentInput(_owner), sediment, load);

  MassBalanceParams massBalance;
  massBalance._active = true;
  massBalance._coefficient = 0.35;
  check("mass balance", new MassBalanceInput(_owner), massBalance,
        {{k::MASS_BAL_ACTIVE, true}, {k::MASS_BAL_COEF, 0.35}});

  // The overbank's times and law with values apart from the profile's, so that the two
  // families cannot swap unseen.
  AggradationParams aggradation;
  aggradation._type = 1;
  aggradation._decrease = 250.0;
  aggradation._leveeWidth = 2.5;
  aggradation._randomize = false;
  aggradation._occurrence = {1, 30, 40};
  aggradation._thickness = {3, 0.35, 0.05, 0.45, 0.22, 0.04, 0.2, 0.1};
  aggradation._wetland = 15.0;
  aggradation._intensity = 0.8;
  aggradation._drapingFacies = 0;
  check("aggradation", new AggradationInput(_owner), aggradation,
        {{k::AG_TYPE, 1},
         {k::AG_EXP_DEC_THICK, 250.0},  // m
         {k::AG_LV_WIDTH, 2.5},         // channel widths
         {k::AG_RAND_LAMBDA, false},
         {k::AG_OB_FREQ, 1},
         {k::AG_OB_PERIOD, 30},
         {k::AG_OB_POISSON, 40},
         {k::AG_OB_DIST, 3},
         {k::AG_OB_CONST, 0.35},
         {k::AG_OB_MIN, 0.05},
         {k::AG_OB_MAX, 0.45},
         {k::AG_OB_NORM_MEAN, 0.22},
         {k::AG_OB_NORM_STDEV, 0.04},
         {k::AG_OB_LOGNORM_MEAN, 0.2},
         {k::AG_OB_LOGNORM_STDEV, 0.1},
         {k::AG_OB_PEAT, 15.0},         // percent
         {k::AG_OB_PEL_DRAP_INT, 0.8},  // m per 10000 iterations
         {k::AG_DRAP, 0}});
}
