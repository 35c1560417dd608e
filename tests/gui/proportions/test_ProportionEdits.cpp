// A proportion window's edits of its keys with their undo and replay, its statistics grid,
// its text files, its printout and its clipboard picture, on cores the test lays itself.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcps.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "JournalTestSupport.h"
#include "gui/frame/MainFrame.h"
#include "gui/project/Project.h"
#include "gui/proportions/HistogramCanvas.h"
#include "gui/proportions/ProportionConcatenateFaciesDialog.h"
#include "gui/proportions/ProportionRemoveDialog.h"
#include "gui/proportions/ProportionSliceDialog.h"
#include "gui/proportions/VPCCanvas.h"
#include "gui/views/FaciesColorMapDialog.h"
#include "gui/widgets/ClassifyStringDialog.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/cores/Core.h"
#include "kernel/facies/Facies.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/proportions/Proportion.h"
#include "kernel/proportions/VerticalProportionCurve.h"

namespace {

namespace fs = std::filesystem;
using ondal::test::answerWith;
using ondal::test::childrenOf;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using Strings = std::vector<std::string>;
using Groups = std::vector<std::vector<Core>>;

// A core at (x, y) of the given runs, bottom up from the elevation: (facies, thickness).
Core layCore(double x, double y, double bottom,
             const std::vector<std::pair<std::uint8_t, double>>& runsUp) {
  // The runs are given bottom up but the core is set by its top, so the thicknesses are summed
  // first: two runs of 1 m from 0 put the top at 2.
  double top = bottom;
  for (const auto& run : runsUp) top += run.second;
  Core core("core");
  core.setLocation(Point2D(x, y));
  core.setTopElevation(top);
  double z = top;
  for (auto it = runsUp.rbegin(); it != runsUp.rend(); ++it) {
    // Going down from the top, each sample is added with the elevation of its base. For CL then PB
    // of 1 m each from 0, PB goes in at 1 and then CL at 0.
    z -= it->second;
    // ASSERT_TRUE cannot be used here, as it needs a function returning void.
    EXPECT_TRUE(core.addSample(it->first, z, 0, 0));
  }
  return core;
}

// The facies entries of the keys, in their order, with distinct colours.
FaciesColorMap keysMap(const Strings& keys) {
  FaciesColorMap map(true);
  double shade = 0.1;
  // A key the registry knows takes its family name, and any other key serves as its own name. Red
  // rises by 0.2 per key while blue falls, so the fourth key is (0.7, 0.5, 0.3). Both stay between
  // 0 and 1 for up to five keys.
  for (const std::string& key : keys) {
    std::uint8_t id = 0;
    const std::string name = FaciesRegistry::instance().findFamily(key, id)
                                 ? FaciesRegistry::instance().getFamilyInfo(id).getName()
                                 : key;
    map.addFacies(key, name, ColorRGB(shade, 0.5, 1.0 - shade));
    shade += 0.2;
  }
  return map;
}

// A window of the kind Base on the test's own cores.
template <typename Base>
class FixedWindow : public Base {
 public:
  // The groups come first and everything after them goes to the constructor of Base. Base is built
  // before _groups, so the cores cannot reach the window during construction, only through a later
  // extractCores().
  template <typename... Args>
  explicit FixedWindow(Groups groups, Args&&... args)
      : Base(std::forward<Args>(args)...), _groups(std::move(groups)) {}
  // As the windows' own extractions do, the count of cores opens the progress report.
  bool extractCores() override {
    // The window gets a copy and only the copy is binarized, so each extraction starts again from
    // the cores as the test laid them.
    this->_cores = _groups;
    for (auto& group : this->_cores)
      for (Core& core : group) core.binarizeFacies(QX_GROUP_EVERY);
    std::size_t count = 0;
    for (const auto& group : _groups) count += group.size();
    // The count is passed negated, so three cores give -3. A simulator without a tracer is
    // accepted and simply gets no report.
    if (iTracer* tracer = this->_project->getSimulator().getTracer())
      tracer->progress(-static_cast<int>(count));
    return true;
  }
  // The count and the flag are set together, and nothing is computed here: recompute() has to be
  // called for the new levels to show in the proportions.
  void setLevels(int levels) {
    this->_nb_levels = levels;
    this->_use_nb_levels = true;
  }
  // The number of blocks along x and y. A matrix test has to supply one group of cores per block,
  // hence four groups for the 2 by 2 grid that curves() sets. Like setLevels(), this only stores
  // the values.
  void setGrid(int ox, int oy) {
    this->_nb_ox = ox;
    this->_nb_oy = oy;
  }

 private:
  Groups _groups;
};

using CurveWindow = FixedWindow<VPCCanvas>;
using HistogramWindow = FixedWindow<HistogramCanvas>;

class ProportionEditsTest : public journal_test::JournalTest {
 protected:
  void SetUp() override {
    // The base goes first, because the frame and the project below are built on the last simulator
    // in _simulators.
    JournalTest::SetUp();
    _frame = new MainFrame(_simulators.back().get(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
    auto project =
        std::make_unique<Project>(*_simulators.back(), "Ondal", "demo", _folder.string());
    ASSERT_TRUE(project->create());
    // The raw pointer is taken before the project is moved into the frame, which owns it from then
    // on.
    _project = project.get();
    _frame->setProject(std::move(project));
  }
  void TearDown() override {
    // Destroying a top-level window only schedules its deletion, so the list can be walked
    // meanwhile. Windows already on their way out are skipped.
    for (wxWindow* w : wxTopLevelWindows)
      if (dynamic_cast<ProportionCanvas*>(w) != nullptr && !w->IsBeingDeleted()) w->Destroy();
    wxTheApp->SetTopWindow(nullptr);
    // The project goes with the window, after the proportion windows destroyed above.
    _project = nullptr;
    _frame->Destroy();
    // The base comes last, since the frame and the project were given the simulator that the base
    // fixture holds.
    JournalTest::TearDown();
  }
  // A curve window over two cores of CL, PB, SP and OB, 1 m each from 0 up, in four levels.
  CurveWindow& curves(bool matrix = false, Groups groups = {}) {
    // An empty argument stands for the default cores: one group of two cores, each 4 m high.
    if (groups.empty()) {
      const std::vector<std::pair<std::uint8_t, double>> runs = {
          {QX_FACIES_CL, 1.0}, {QX_FACIES_PB, 1.0}, {QX_FACIES_SP, 1.0}, {QX_FACIES_OB, 1.0}};
      groups = {{layCore(0, 0, 0.0, runs), layCore(10, 0, 0.0, runs)}};
    }
    // The window is a child of the frame and is destroyed in TearDown(), so the returned reference
    // holds for the rest of the test.
    auto* w =
        new CurveWindow(groups, _project, 4, keysMap(_keys), keysMap(_keys), matrix, 0, _frame);
    // Four levels over the default 4 m make each level exactly one 1 m run. The proportions are
    // then exactly 0 or 1, which lets tests compare them without a tolerance. The setting must
    // come before recompute().
    w->setLevels(4);
    if (matrix) w->setGrid(2, 2);
    EXPECT_TRUE(w->recompute());
    return *w;
  }
  // The command is handled before this returns, including any dialogs it opens, so their answers
  // have to be queued beforehand.
  void command(ProportionCanvas& w, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    w.GetEventHandler()->ProcessEvent(event);
  }
  // One check state per key, then the new name, for the next concatenation dialog.
  void expectConcatenate(std::vector<bool> checks, const std::string& name, int answer = wxID_OK) {
    // The values are captured by copy because the answer runs later, when the dialog opens. There
    // may be fewer checks than boxes, and the remaining boxes are then left as they are, but there
    // must not be more.
    dialogs().expect(
        {DialogKind::Other, "Concatenate Facies Dialog", "", [checks, name, answer](wxDialog& d) {
           // Casting to a reference throws if another kind of dialog turns up under this title, so
           // the answer never acts on the wrong one.
           auto& c = dynamic_cast<ProportionConcatenateFaciesDialog&>(d);
           for (std::size_t i = 0; i < checks.size(); ++i) c.getChecks()[i]->SetValue(checks[i]);
           c.getNameField()->SetValue(name);
           return answer;
         }});
  }
  // As with the concatenation, the checks follow the keys still present at that moment, not the
  // original four. The answer is OK, even for an empty list.
  void expectRemove(std::vector<bool> checks) {
    dialogs().expect({DialogKind::Other, "Remove Dialog", "", [checks](wxDialog& d) {
                        auto& r = dynamic_cast<ProportionRemoveDialog&>(d);
                        for (std::size_t i = 0; i < checks.size(); ++i)
                          r.getChecks()[i]->SetValue(checks[i]);
                        return wxID_OK;
                      }});
  }
  void expectBox(const char* title, const wxString& text) {
    dialogs().expect({DialogKind::Message, title, text, answerWith(wxID_OK)});
  }
  // The attribute is looked up by name because edits shift the indices. The values run from the
  // lowest level up: CL at the base of the default cores reads 1, 0, 0, 0. A missing name is a
  // failure and gives an empty list.
  static std::vector<double> attribute(const Proportion& p, const std::string& name) {
    for (QX_int a = 0; a < p.nb_attribute(); ++a)
      if (p.attributeName(a) == name) {
        std::vector<double> values;
        for (QX_int k = 0; k < p.nb_levels(); ++k)
          values.push_back(p.levelAttributeProportions(a, k));
        return values;
      }
    ADD_FAILURE() << "no attribute " << name;
    return {};
  }
  static std::vector<double> removed(const Proportion& p) {
    std::vector<double> values;
    for (QX_int k = 0; k < p.nb_levels(); ++k) values.push_back(p.levelRemovedProportions(k));
    return values;
  }
  // Binary mode keeps the line ends as written, so the comparison is byte for byte. A file that
  // cannot be opened reads as an empty text.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Tests may change this, but only before curves() or keysMap(), which read it when the window is
  // built.
  Strings _keys{"CL", "PB", "SP", "OB"};
  MainFrame* _frame = nullptr;
  // The window's project, handed over at set-up.
  Project* _project = nullptr;
};

TEST_F(ProportionEditsTest, RemoveConcatenateUndoAndRestoreKeepKeysColoursAndProportionsTogether) {
  CurveWindow& w = curves();
  ASSERT_EQ(w.getKeys(), _keys);
  // The colour is kept as a value, so it can still be compared after the window's map has been
  // edited.
  const ColorRGB clColour = w.getColorMap().getFaciesColor("CL");

  expectRemove({false, false, true, false});
  command(w, ID_PROPORTION_REMOVE);
  // SP is gone by now, so the dialog has three boxes, for CL, PB and OB, and the first two are
  // merged.
  expectConcatenate({true, true, false}, "CH");
  command(w, ID_PROPORTION_CONCATENATE);
  dialogs().verify();
  // The same checks run after the edits and again after an update. CL fills the first level and PB
  // the second, so CH reads 1, 1, 0, 0. SP's third level moves to the removed share.
  const auto expectEdited = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(w.getKeys(), (Strings{"CH", "OB"}));
    const Proportion& p = *w.getProportions()[0];
    EXPECT_EQ(p._att_names, (Strings{"CH", "OB"}));
    EXPECT_EQ(attribute(p, "CH"), (std::vector<double>{1, 1, 0, 0}));
    EXPECT_EQ(removed(p), (std::vector<double>{0, 0, 1, 0})) << "SP's share is removed";
    EXPECT_EQ(w.getColorMap().getNbFacies(), 2);
    EXPECT_EQ(w.getColorMap().getFaciesName(0), "CH");
    EXPECT_EQ(w.getColorMap().getFaciesColor(0), clColour) << "the first merged key's colour";
  };
  expectEdited("edited");
  // A merged key is described by the keys it was made of, while an untouched one keeps its facies
  // name.
  EXPECT_EQ(w.getKeyDescriptions(), (Strings{"CL - PB", "Overbank"}));
  command(w, ID_PROPORTION_UPDATE);
  expectEdited("replayed by an update");

  // One cancel takes back one edit, the latest first: the merge is split here while SP stays
  // removed, and the second cancel brings SP back.
  command(w, ID_PROPORTION_CANCEL);
  EXPECT_EQ(w.getKeys(), (Strings{"CL", "PB", "OB"}));
  // The proportion is fetched again after the cancel instead of being kept from before, and again
  // after the next one, so the checks do not depend on the old object surviving.
  const Proportion& undone = *w.getProportions()[0];
  EXPECT_EQ(undone._att_names, (Strings{"CL", "PB", "OB"}));
  EXPECT_EQ(attribute(undone, "CL"), (std::vector<double>{1, 0, 0, 0}));
  EXPECT_EQ(removed(undone), (std::vector<double>{0, 0, 1, 0})) << "SP still removed";
  command(w, ID_PROPORTION_CANCEL);
  EXPECT_EQ(w.getKeys(), _keys);
  EXPECT_EQ(attribute(*w.getProportions()[0], "SP"), (std::vector<double>{0, 0, 1, 0}));
  EXPECT_TRUE(w.getHistory().empty());

  // Edits again, then the mode's own keys and colours come back and there is nothing to undo.
  expectRemove({true, false, false, false});
  command(w, ID_PROPORTION_REMOVE);
  command(w, ID_PROPORTION_RESTORE_COLORS);
  EXPECT_EQ(w.getKeys(), _keys);
  EXPECT_EQ(w.getColorMap().getFaciesColor("CL"), clColour);
  EXPECT_TRUE(w.getHistory().empty());
  // With an empty history a cancel must change nothing and leave the window ready.
  command(w, ID_PROPORTION_CANCEL);
  EXPECT_EQ(w.getKeys(), _keys);
  EXPECT_TRUE(w.isReady());
}

TEST_F(ProportionEditsTest, AConcatenationNeedsANameAndAKeyAndAnEmptyRemovalCanBeUndone) {
  CurveWindow& w = curves();
  // One command goes through all five dialogs in this order. After each refusal the concatenation
  // dialog comes back, first for the missing name and then for the missing key, until it is
  // cancelled.
  expectConcatenate({true, true, false, false}, "");
  expectBox("Watch out!", "You must give a name to your new facies!");
  expectConcatenate({false, false, false, false}, "CH");
  expectBox("Watch out!", "Choose at least one facies to concatenate.");
  expectConcatenate({}, "", wxID_CANCEL);
  command(w, ID_PROPORTION_CONCATENATE);
  dialogs().verify();
  EXPECT_EQ(w.getKeys(), _keys) << "nothing was merged";
  EXPECT_TRUE(w.getHistory().empty());

  // No box is checked but the dialog is accepted, so the history gains an entry although the keys
  // stay the same, and one cancel takes that entry away.
  expectRemove({});
  command(w, ID_PROPORTION_REMOVE);
  ASSERT_EQ(w.getHistory().size(), 1u) << "an empty removal is recorded";
  command(w, ID_PROPORTION_CANCEL);
  EXPECT_TRUE(w.getHistory().empty());
  EXPECT_EQ(w.getKeys(), _keys);
}

TEST_F(ProportionEditsTest, ClassifyReordersKeysColoursAndProportionsAndIsRecorded) {
  CurveWindow& w = curves();
  // Taken while OB is the fourth key. After the reversal it is the first, and the colour must have
  // moved along with it.
  const ColorRGB ob = w.getColorMap().getFaciesColor("OB");
  dialogs().expect({DialogKind::Other, "Classify Dialog", "", [](wxDialog& d) {
                      auto& c = dynamic_cast<ClassifyStringDialog&>(d);
                      EXPECT_EQ(c.getListBox()->GetString(0), "CL (Channel Lag)");
                      wxCommandEvent revert(wxEVT_BUTTON, ClassifyStringDialog::ID_REVERT);
                      c.ProcessWindowEvent(revert);
                      return wxID_OK;
                    }});
  command(w, ID_PROPORTION_CLASSIFY);
  dialogs().verify();
  EXPECT_EQ(w.getKeys(), (Strings{"OB", "SP", "PB", "CL"}));
  EXPECT_EQ(w.getProportions()[0]->_att_names, w.getKeys());
  EXPECT_EQ(w.getColorMap().getFaciesName(0), "OB");
  EXPECT_EQ(w.getColorMap().getFaciesColor(0), ob);
  ASSERT_EQ(w.getHistory().size(), 1u);
  EXPECT_EQ(w.getHistory()[0].code, 'O');
  // The update recomputes the proportions, so the order found afterwards must have been applied
  // again from the recorded edit.
  command(w, ID_PROPORTION_UPDATE);
  EXPECT_EQ(w.getProportions()[0]->_att_names, (Strings{"OB", "SP", "PB", "CL"}))
      << "the order survives a recomputation";

  // Cancel of the colour dialog gives back the map it was given.
  const FaciesColorMap before = w.getColorMap();
  dialogs().expect({DialogKind::Other, "Change Colors Dialog", "", [](wxDialog& d) {
                      auto& c = dynamic_cast<FaciesColorMapDialog&>(d);
                      EXPECT_EQ(c.getFaciesRows().size(), 4u);
                      return wxID_CANCEL;
                    }});
  command(w, ID_PROPORTION_CHANGE_COLORS);
  for (QX_int i = 0; i < before.getNbFacies(); ++i)
    EXPECT_EQ(w.getColorMap().getFaciesColor(i), before.getFaciesColor(i));
}

// ---- statistics grid ----

TEST_F(ProportionEditsTest, TheStatisticsGridHasAGridPerPanelAndATotalOverEveryCore) {
  // Four blocks of one core each, with 1, 2, 3 and 4 m of CL under OB up to 4 m.
  Groups groups;
  // Block i has i metres of CL and 4 - i of OB. In the fourth block the OB run has a thickness of
  // zero, which layCore() expects the core to accept.
  for (int i = 1; i <= 4; ++i)
    groups.push_back({layCore(i, 0, 0.0, {{QX_FACIES_CL, double(i)}, {QX_FACIES_OB, 4.0 - i}})});
  CurveWindow& w = curves(true, groups);
  ASSERT_EQ(w.getProportions().size(), 4u);
  std::vector<Core> all;
  for (const auto& g : groups) all.push_back(g[0]);
  // The window binarizes its own copies in extractCores(), so the same has to be done here for the
  // reference curve to start from equal cores.
  for (Core& core : all) core.binarizeFacies(QX_GROUP_EVERY);
  VerticalProportionCurve expected;
  // A single level over the full 0 to 4 m holds the share of the whole height: 1 + 2 + 3 + 4 = 10
  // m of CL in 16 m, or 0.625.
  ASSERT_TRUE(expected.computeByLevelCount(_keys, all, 1, 0.0, 4.0));
  // The answer captures locals by reference, which is fine because it runs within the command
  // below, while they are still alive.
  dialogs().expect({DialogKind::Other, "Proportion Statistics", "", [&](wxDialog& d) {
                      const std::vector<wxGrid*> grids = childrenOf<wxGrid>(d);
                      EXPECT_EQ(grids.size(), 4u);
                      for (std::size_t i = 0; i < grids.size(); ++i) {
                        EXPECT_EQ(grids[i]->GetCellValue(0, 2), "1.000")
                            << "the first level is CL in every block";
                        // The total is the last row of each grid, and its value is the same in all
                        // four because it covers every core and not just the block's own.
                        const int total = grids[i]->GetNumberRows() - 1;
                        EXPECT_EQ(grids[i]->GetRowLabelValue(total), "Total");
                        EXPECT_EQ(
                            grids[i]->GetCellValue(total, 2),
                            wxString::Format("%.3f", expected.levelAttributeProportions(0, 0)))
                            << "CL over all four cores: 10 m of 16";
                      }
                      return wxID_CANCEL;
                    }});
  command(w, ID_PROPORTION_STATISTICS);
  dialogs().verify();
  // The reference curve is itself checked against the count by hand, so the grid is not merely
  // compared with a figure that is wrong in the same way.
  EXPECT_NEAR(expected.levelAttributeProportions(0, 0), 10.0 / 16.0, 1e-12);
}

TEST_F(ProportionEditsTest, AHistogramWindowGetsTheGridWithoutTotal) {
  const Groups groups = {{layCore(0, 0, 0.0, {{QX_FACIES_CL, 1.0}, {QX_FACIES_OB, 2.0}}),
                          layCore(5, 0, 0.0, {{QX_FACIES_PB, 3.0}, {QX_FACIES_OB, 1.0}})}};
  auto* w = new HistogramWindow(groups, _project, 10, keysMap(_keys), keysMap(_keys), 0, _frame,
                                false, 1e30, 1e30, 2);
  ASSERT_TRUE(w->recompute());
  dialogs().expect({DialogKind::Other, "Proportion Statistics", "", [](wxDialog& d) {
                      const std::vector<wxGrid*> grids = childrenOf<wxGrid>(d);
                      EXPECT_EQ(grids.size(), 1u);
                      // An ASSERT cannot leave a lambda that returns a value, so this return keeps
                      // the access to the first grid from running on an empty list.
                      if (grids.empty()) return wxID_CANCEL;
                      const wxGrid& g = *grids[0];
                      EXPECT_EQ(g.GetNumberRows(), 10);
                      for (int c = 0; c < g.GetNumberCols(); ++c) {
                        EXPECT_NE(g.GetColLabelValue(c), "Total");
                        EXPECT_NE(g.GetColLabelValue(c), "Unavail.");
                      }
                      return wxID_CANCEL;
                    }});
  command(*w, ID_PROPORTION_STATISTICS);
  dialogs().verify();
}

// ---- text files ----

TEST_F(ProportionEditsTest, TheProportionFileOfOneCurveReadsAsTheReferenceLayout) {
  // 10 to 12.5 m: 0.625 m of CL, 1.25 m of PB and 0.625 m of OB, which is not a key.
  _keys = {"CL", "PB"};
  const Groups groups = {
      {layCore(0, 0, 10.0, {{QX_FACIES_CL, 0.625}, {QX_FACIES_PB, 1.25}, {QX_FACIES_OB, 0.625}})}};
  CurveWindow& w = curves(false, groups);
  // curves() has already computed four levels, so the window is set to one and computed again.
  w.setLevels(1);
  ASSERT_TRUE(w.recompute());
  // The expected text has no column for unavailable data, so this command has to come before the
  // save.
  command(w, ID_PROPORTION_SHOW_UNAVAILABLE);
  const fs::path path = file("curve.txt");
  ASSERT_TRUE(w.saveProportions(path.string()));
  const std::string titles =
      "         MIN ,          MAX ,           CL ,           PB ,       Remov. ,         Sand , "
      "       Total \n";
  // CL is 0.625 / 2.5 = 0.25 and PB 1.25 / 2.5 = 0.5. Sand is their sum, 0.75, and is not part of
  // the total: 0.25 + 0.5 + 0.25 removed = 1. Bounds have three decimals and proportions eight.
  const std::string row =
      "      10.000 ,       12.500 ,   0.25000000 ,   0.50000000 ,   0.25000000 ,   0.75000000 , "
      "  1.00000000 \n";
  // With one level and one curve, the closing total repeats the same titles and row.
  const std::string expected =
      "# Simulation VPC\n"
      "# \n"
      "# Each line contains information for one level of one Simulation VPC\n"
      "# Sand proportion is composed from Channel Lag, Point Bar / LAPs, Sand Plug and Crevasse "
      "Splay 1\n"
      "# Each column represents successively:\n"
      "# Minimum of level\n"
      "# Maximum of level\n"
      "# CL\n"
      "# PB\n"
      "# Removed facies\n"
      "# Sand proportion (CL+SP+PB+CS1)\n"
      "# Total\n" +
      titles + row + "\n# Total in one level\n" + titles + row;
  EXPECT_EQ(read(path), expected);
}

TEST_F(ProportionEditsTest, AMatrixFileHasItsCommentsAndOneBlockPerPanel) {
  Groups groups;
  // One group per block of the 2 by 2 grid. All are alike, since only the layout of the file is
  // checked.
  for (int i = 1; i <= 4; ++i)
    groups.push_back({layCore(i, 0, 0.0, {{QX_FACIES_CL, 1.0}, {QX_FACIES_OB, 3.0}})});
  CurveWindow& w = curves(true, groups);
  const fs::path path = file("matrix.txt");
  ASSERT_TRUE(w.saveProportions(path.string()));
  const std::string text = read(path);
  EXPECT_NE(text.find("# \n# Number of Simulation Proportion Matrix along Ox: 2\n"
                      "# Number of Simulation Proportion Matrix along Oy: 2\n"
                      "# The following array represents the NX*NY of the Simulation Proportion "
                      "Matrix\n# Order of storage is increasing X then increasing Y\n"),
            std::string::npos)
      << text;
  // Four blocks of four levels, each closed by an empty line, then the total.
  std::size_t blocks = 0;
  // The search moves on by a single character, so two empty lines in a row would count twice and a
  // stray one would be noticed.
  for (std::size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 4u) << text;
  EXPECT_NE(text.find("# Total in one level\n"), std::string::npos);
}

TEST_F(ProportionEditsTest, AHistogramFileHasNeitherUnavailableNorTotal) {
  const Groups groups = {{layCore(0, 0, 0.0, {{QX_FACIES_CL, 1.0}, {QX_FACIES_OB, 2.0}})}};
  auto* w = new HistogramWindow(groups, _project, 10, keysMap(_keys), keysMap(_keys), 0, _frame,
                                false, 1e30, 1e30, 2);
  ASSERT_TRUE(w->recompute());
  // This is a precondition: with the option off, the missing column would say nothing about
  // histograms.
  ASSERT_TRUE(w->getObserver()._unavailable) << "shown, yet not written for a histogram";
  const fs::path path = file("histogram.txt");
  ASSERT_TRUE(w->saveProportions(path.string()));
  const std::string text = read(path);
  EXPECT_EQ(text.find("Unavailable data"), std::string::npos) << text;
  EXPECT_EQ(text.find("Unavail."), std::string::npos);
  // The word must not occur at all, neither as a column title nor in the comment lines or the
  // closing block.
  EXPECT_EQ(text.find("Total"), std::string::npos);
}

TEST_F(ProportionEditsTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
  CurveWindow& w = curves();
  const fs::path path = file("kept.txt");
  // The temporary stream is closed at the end of the statement, so the old content is on disk
  // before the save is tried.
  std::ofstream(path) << "old\n";
  // The temporary file cannot be made where a folder of its name stands.
  fs::create_directory(file("kept.txt.tmp"));
  dialogs().expect({DialogKind::File, "Save Simulation VPC", "",
                    ondal::test::answerWithFile(wxString(path.string()))});
  expectBox("Warning!", "Cannot write file " + wxString(path.string()));
  command(w, ID_PROPORTION_SAVE);
  dialogs().verify();
  EXPECT_EQ(read(path), "old\n");
}

// ---- slices ----

TEST_F(ProportionEditsTest, SliceBoundsAreCheckedAndASliceWritesOneRowPerCore) {
  const std::vector<std::pair<std::uint8_t, double>> runs = {{QX_FACIES_CL, 1.0},
                                                             {QX_FACIES_OB, 1.0}};
  const Groups groups = {
      {layCore(1, 2, 0.0, runs), layCore(3, 4, 0.0, runs), layCore(5, 6, 0.0, runs)}};
  CurveWindow& w = curves(false, groups);
  // The answer keeps only the pointers to the two texts, so they must outlive the call, as string
  // literals do.
  const auto bounds = [](const char* bottom, const char* top, int answer = wxID_OK) {
    dialogs().expect({DialogKind::Other, "Proportion Slice Dialog", "", [=](wxDialog& d) {
                        auto& s = dynamic_cast<ProportionSliceDialog&>(d);
                        s.getMinField()->SetValue(bottom);
                        s.getMaxField()->SetValue(top);
                        return answer;
                      }});
  };
  // One command goes through all three attempts. Equal bounds are refused, then -1 is refused
  // because the cores only span 0 to 2 m, and the cancel ends it without asking for a file.
  bounds("1", "1");
  expectBox("Nota Bene!", "Boundaries are not consistent.");
  bounds("-1", "1");
  expectBox("Nota Bene!", "Boundaries are not consistent\nwith current Simulation VPC");
  bounds("0", "1", wxID_CANCEL);
  command(w, ID_PROPORTION_SLICE);
  dialogs().verify();

  const fs::path path = file("slice.txt");
  bounds("0", "2");
  dialogs().expect({DialogKind::File, "Save Proportion Slice", "",
                    ondal::test::answerWithFile(wxString(path.string()))});
  command(w, ID_PROPORTION_SLICE);
  dialogs().verify();
  std::istringstream lines(read(path));
  std::vector<std::string> rows;
  // Comments, empty lines and the title line with MIN are dropped, which leaves the rows of the
  // cores.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#' && line.find("MIN") == std::string::npos)
      rows.push_back(line);
  ASSERT_EQ(rows.size(), 3u);
  // The first two columns are the core's x and y, so the first and third rows show that the cores
  // are written in the order they were laid.
  EXPECT_EQ(rows[0].substr(0, 28), "       1.000 ,        2.000 ");
  EXPECT_EQ(rows[2].substr(0, 28), "       5.000 ,        6.000 ");
  // The slice covers the full 2 m, of which CL takes 1 m, hence 0.5.
  EXPECT_NE(rows[1].find("   0.50000000 "), std::string::npos) << rows[1];
}

// ---- printout and clipboard ----

TEST_F(ProportionEditsTest, APrintoutIsOnePageOfThePanels) {
  CurveWindow& w = curves();
  const fs::path path = file("print.ps");
  wxPrintData settings;
  settings.SetPrintMode(wxPRINT_MODE_FILE);
  settings.SetFilename(path.string());
  {
    // The inner block ends the device context before the file is read, so that its output is
    // complete by then.
    wxPostScriptDC dc(settings);
    ASSERT_TRUE(w.printOn(&dc));
  }
  const std::string text = read(path);
  // One page, drawn: the panels' bands are filled paths.
  EXPECT_NE(text.find("%%Page: 1\n"), std::string::npos) << text.substr(0, 400);
  EXPECT_EQ(text.find("%%Page: 2"), std::string::npos);
  EXPECT_NE(text.find("\neofill\n", text.find("%%Page: 1")), std::string::npos);
  // The first and the last occurrence are the same one, so the page is not emitted twice.
  EXPECT_EQ(text.rfind("showpage"), text.find("showpage"));
  EXPECT_FALSE(w.printOn(nullptr));

  dialogs().expect({DialogKind::Other, "Print", "", answerWith(wxID_CANCEL)});
  expectBox("Warning", "Error during printing.");
  command(w, ID_PROPORTION_PRINT);
  dialogs().verify();
}

TEST_F(ProportionEditsTest, CopyLeavesABitmapOfTheClientSizeOnTheClipboard) {
  CurveWindow& w = curves();
  w.SetClientSize(240, 180);
  w.Show();
  command(w, ID_PROPORTION_COPY);
  ASSERT_TRUE(wxTheClipboard->Open());
  wxBitmapDataObject data;
  // The result is stored instead of asserted here, so that the clipboard is closed even when the
  // test is about to stop. GetData() is only tried if a bitmap is there.
  const bool read = wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(data);
  wxTheClipboard->Close();
  ASSERT_TRUE(read);
  EXPECT_EQ(data.GetBitmap().GetSize(), w.GetClientSize());
}

}  // namespace
