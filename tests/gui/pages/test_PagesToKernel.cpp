// Each parameter group with every field off its default, shown on its page, read back from
// the page and handed to the kernel: the kernel holds what the group itself would have
// written, keyword for keyword, so that no page drops or mixes up a field on the way.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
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

class PagesToKernelTest : public PageTest {
 protected:
  // The group written straight, then shown on its page and read back before it is written.
  template <class Page, class Group>
  void check(const char* name, Page* page, const Group& group) {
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
  }
  std::string path() const { return _scratch.file("parameters.txt"); }
  testing_support::ScratchFolder _scratch;
};

}  // namespace

TEST_F(PagesToKernelTest, EveryFieldOfEachGroupReachesTheKernelThroughItsPage) {
  SimuParamParams simulation;
  simulation._seed = 424242;
  check("simulation", new SimuParamInput(_owner), simulation);

  DomainParams domain;
  domain._sizeMode = true;
  domain._locationX = 512345.5;
  domain._locationY = -1234.5;
  domain._dx = 12.5;
  domain._dy = 20.0;
  domain._length = 1000.0;
  domain._width = 500.0;
  domain._rotation = 12.5;
  domain._elevation = 100.25;
  check("domain", new DomainInput(_owner), domain);

  SurfaceParams surface;
  surface._type = 1;
  surface._fillingFacies = 12;
  surface._constantElevation = 3.5;
  surface._upperLimitType = 2;
  check("surface", new SurfaceInput(_owner), surface);

  NetworkParams network;
  network._width = 35.5;
  network._maxDepth = 3.25;
  network._wavelength = 440.0;
  network._scale._type = 1;
  network._scale._min = 90.0;
  network._scale._max = 110.0;
  network._margin = 8.0;
  network._flowDirection = 90.0;
  network._slope = 0.0015;
  check("channel", new NetworkInput(_owner), network);
  // What the kernel holds after the page: the page's own width.
  EXPECT_EQ(parameters()->getReal(ondal::key::CHNL_WIDTH), 35.5);

  ErodibilityParams erodibility;
  erodibility._mode = 0;
  erodibility._coefficient = 1.25e-5;
  erodibility._offset = 0.5;
  check("erodibility", new ErodibilityInput(_owner), erodibility);

  AvulsionParams avulsion;
  avulsion._leveeBreachOverbank = !avulsion._leveeBreachOverbank;
  avulsion._noSplay = !avulsion._noSplay;
  avulsion._local._type = 1;
  avulsion._local._period = 150;
  avulsion._regional._type = 2;
  avulsion._regional._poissonMean = 2000;
  avulsion._probability1 = 0.3;
  avulsion._probability2 = 0.05;
  check("avulsion", new AvulsionInput(_owner), avulsion);

  EquilibriumProfileParams profile;
  profile._elevation = -2.5;
  profile._changes._type = 1;
  profile._changes._period = 500;
  profile._variation._type = 2;
  profile._variation._normalMean = 0.25;
  profile._variation._normalStdev = 0.05;
  check("equilibrium profile", new EquilibriumProfileInput(_owner), profile);

  GrainsizeParams grainsize;
  grainsize._quickInitialConcentration = !grainsize._quickInitialConcentration;
  grainsize._rouseThreshold = 0.15;
  grainsize._variable = true;
  grainsize._proxy = false;
  grainsize._optimized = true;
  grainsize._minClass = 3;
  grainsize._maxClass = 12;
  grainsize._alpha = 1.5;
  check("grain size", new GrainsizeInput(_owner), grainsize);

  SedimentParams sediment;
  sediment._concentration = 0.0125;
  sediment._volumes = {0, 0, 0, 0, 2, 3, 6, 13, 27, 26, 10, 8, 5, 0, 0};
  check("sediment", new SedimentInput(_owner), sediment);

  MassBalanceParams massBalance;
  massBalance._active = !massBalance._active;
  massBalance._coefficient = 0.35;
  check("mass balance", new MassBalanceInput(_owner), massBalance);

  AggradationParams aggradation;
  aggradation._type = 2;
  aggradation._decrease = 250.0;
  aggradation._leveeWidth = 2.5;
  aggradation._randomize = !aggradation._randomize;
  aggradation._occurrence._type = 2;
  aggradation._occurrence._poissonMean = 40;
  aggradation._thickness._type = 3;
  aggradation._thickness._lognormalMean = 0.2;
  aggradation._thickness._lognormalStdev = 0.1;
  aggradation._wetland = 15.0;
  aggradation._intensity = 0.8;
  aggradation._drapingFacies = 12;
  check("aggradation", new AggradationInput(_owner), aggradation);
}
