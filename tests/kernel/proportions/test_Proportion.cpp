/*
 * Checks how Proportion divides a vertical range into levels and keeps, per level, the thickness
 * of named attributes beside sand, removed and unavailable amounts. The computeBy functions check
 * their input, size the amount arrays and then call the virtual compute, which HandFilled replaces
 * with a counter, so amounts start at zero and the tests put in known numbers through
 * addThickness. normalize and divideBy scale those numbers, the attribute functions move or merge
 * them, and the writers print them as a table. Level 0 is the lowest. Sand repeats amounts already
 * held by attributes, so totals leave it out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/proportions/Proportion.h"
#include "support/ProportionTestSupport.h"

using proptest::failedCheck;
using proptest::makeCore;
using proptest::S;
using proptest::written;

namespace {

// Levels and names as the compute operations set them; the amounts are filled by hand.
class HandFilled : public Proportion {
 public:
  // Adds no amounts and ignores the cores, so freshly sized levels stay at zero until a test fills
  // them.
  bool compute(const std::vector<Core>&) override {
    ++computed;
    return true;
  }
  // Stays at 0 when a check ends the call before compute is reached, which shows that bad input
  // was stopped early.
  int computed = 0;
};

// Serves to pass the !cl.empty() check; the sample in it has no effect on HandFilled, whose
// compute does not read it.
const std::vector<Core>& oneCore() {
  static const std::vector<Core> cores{makeCore(1.0, {{2, 0.0, "PB"}})};
  return cores;
}

// Two levels over [0, 2], attributes A and B.
HandFilled twoLevels(const std::vector<std::string>& names = {"A", "B"}) {
  // The levels are 1 high, so a thickness added to them already equals its share of the level. The
  // check below is an EXPECT because the ASSERT macros need a function that returns void.
  HandFilled p;
  EXPECT_TRUE(p.computeByLevelCount(names, oneCore(), 2, 0.0, 2.0));
  return p;
}

// Collects one attribute over the levels from the bottom up, so element 0 belongs to the lowest
// level. It needs a defined level count.
std::vector<double> column(const Proportion& p, QX_int att) {
  std::vector<double> v;
  for (QX_int l = 0; l < p.nb_levels(); ++l) v.push_back(p.levelAttributeProportions(att, l));
  return v;
}

}  // namespace

// Before any computeBy call the level count is the undefined marker, not 0, so code that loops
// over levels must size the object first.
TEST(Proportion, NewObjectIsUndefined) {
  HandFilled p;
  EXPECT_EQ(p.nb_levels(), QX_UNDEF_INT);
  EXPECT_EQ(p._min, -1e30);
  EXPECT_EQ(p._max, 1e30);
  EXPECT_EQ(p.nb_attribute(), 0);
  EXPECT_EQ(p.getProgressCallback(), nullptr);
}

TEST(Proportion, AddThicknessByNameSandAndRemoved) {
  HandFilled p = twoLevels();
  EXPECT_EQ(p.computed, 1);
  // The sand flag books the same 0.25 twice, under the attribute and in _psand; the removed
  // amounts are untouched.
  p.addThickness("A", true, 0, 0.25);
  p.addThickness("B", false, 0, 0.5);
  p.addThickness("Z", true, 1, 0.75);    // not an attribute: removed, the sand flag ignored
  p.addThickness("a", false, 1, 0.125);  // names match exactly
  EXPECT_EQ(column(p, 0), (std::vector<double>{0.25, 0}));
  EXPECT_EQ(column(p, 1), (std::vector<double>{0.5, 0}));
  EXPECT_EQ(p._psand, (std::vector<double>{0.25, 0}));
  // Unknown names add up in one place: 0.75 for Z and 0.125 for a give 0.875 at level 1.
  EXPECT_EQ(p._premoved, (std::vector<double>{0, 0.875}));
  EXPECT_EQ(p._punavailable, (std::vector<double>{0, 0}));
  // Valid levels are 0 and 1 here, so 2 is the first index past the end.
  EXPECT_EQ(failedCheck([&] { p.addThickness("A", false, 2, 1); }),
            "level >= 0 && level < nb_levels()");
  EXPECT_EQ(failedCheck([&] { p.addThickness("A", false, -1, 1); }),
            "level >= 0 && level < nb_levels()");
}

TEST(Proportion, LevelBookkeepingChecks) {
  const std::vector<std::string> names{"A"};
  const std::vector<Core> none;
  struct Case {
    std::vector<std::string> names;
    bool withCores;
    QX_int nl;
    double bottom, top;
    std::string check;
  };
  // Each failing row breaks one rule, and the text names the check expected to stop it. A count of
  // 0 and a negative count have separate checks, so 0 must be reported by the first and -3 by the
  // second.
  const std::vector<Case> cases{
      {names, false, 2, 0, 1, "!cl.empty()"},
      {{}, true, 2, 0, 1, "!_att_names.empty()"},
      {names, true, 0, 0, 1, "_nl != 0"},
      {names, true, -3, 0, 1, "_nl > 0"},
      {names, true, 2, 1, 0, "_min <= _max"},
      {names, true, 2, 1, 1, ""},  // equal bounds are allowed by count
  };
  for (const Case& c : cases) {
    // A new object per row keeps the counter and the arrays free of what an earlier row left
    // behind.
    HandFilled p;
    const std::string got = failedCheck([&] {
      p.computeByLevelCount(c.names, c.withCores ? oneCore() : none, c.nl, c.bottom, c.top);
    });
    EXPECT_EQ(got, c.check);
    // A failed check leaves the levels, range and names set, and no amounts.
    EXPECT_EQ(p.nb_levels(), c.nl);
    EXPECT_EQ(p._max, c.top);
    if (!c.check.empty()) {
      EXPECT_TRUE(p._psand.empty());
      EXPECT_EQ(p.computed, 0);
      // With a positive count, level 0 passes the index range check, so the failure expected here
      // comes from the amounts that were not allocated. With a count of 0 or less the index itself
      // would be refused and prove nothing about them.
      if (c.nl > 0) {
        EXPECT_FALSE(failedCheck([&] { p.levelSandProportions(0); }).empty());
      }
    }
  }
}

TEST(Proportion, ComputeByCountAndThicknessRaisesTheTop) {
  HandFilled p;
  ASSERT_TRUE(p.computeByCountAndThickness({"A"}, oneCore(), 4, 2.5, 10.0, 11.0));
  EXPECT_EQ(p.nb_levels(), 4);
  EXPECT_DOUBLE_EQ(p._min, 10.0);
  // Four levels of 2.5 above the bottom at 10 reach 10 + 4 * 2.5 = 20, which replaces the given
  // top of 11.
  EXPECT_DOUBLE_EQ(p._max, 20.0);
  EXPECT_EQ(p._psand.size(), 4u);
  EXPECT_EQ(failedCheck([&] { p.computeByCountAndThickness({"A"}, {}, 4, 2.5, 0, 1); }),
            "!cl.empty()");
  EXPECT_EQ(failedCheck([&] { p.computeByCountAndThickness({"A"}, oneCore(), 4, 0, 0, 1); }),
            "th > 0");
  // The thickness is valid here, so the call gets as far as the check on the count.
  EXPECT_EQ(failedCheck([&] { p.computeByCountAndThickness({"A"}, oneCore(), 0, 1, 0, 1); }),
            "_nl != 0");
}

TEST(Proportion, ComputeByLevelThickness) {
  HandFilled p;
  ASSERT_TRUE(p.computeByLevelThickness({"A", "B"}, oneCore(), 2.0, 100.0, 110.5));
  // The range of 10.5 holds 5.25 levels of 2, which is rounded up to 6. The top then moves to 100
  // + 6 * 2 = 112, that is 1.5 above the one given.
  EXPECT_EQ(p.nb_levels(), 6);
  EXPECT_DOUBLE_EQ(p._max - 110.5, 1.5);
  EXPECT_DOUBLE_EQ(p.levelSize(), 2.0);
  // _patt is indexed by attribute first and by level second.
  EXPECT_EQ(p._patt.size(), 2u);
  EXPECT_EQ(p._patt[1].size(), 6u);

  // A whole number of levels keeps the top.
  ASSERT_TRUE(p.computeByLevelThickness({"A"}, oneCore(), 0.5, 0.0, 2.0));
  EXPECT_EQ(p.nb_levels(), 4);
  EXPECT_DOUBLE_EQ(p._max, 2.0);

  struct Case {
    double th, bottom, top;
    std::string check;
  };
  // NaN compares false with everything, so checks written as th > 0 and _max >= _min stop it along
  // with the plain bad values. Equal bounds hold no level of a given thickness and fail on the
  // count, unlike in computeByLevelCount, where the count is given.
  const std::vector<Case> cases{
      {0.0, 0, 1, "th > 0"},       {-1.0, 0, 1, "th > 0"},        {NAN, 0, 1, "th > 0"},
      {1.0, 2, 1, "_max >= _min"}, {1.0, 0, NAN, "_max >= _min"}, {1.0, 3, 3, "_nl != 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        failedCheck([&] { p.computeByLevelThickness({"A"}, oneCore(), c.th, c.bottom, c.top); }),
        c.check)
        << c.th << " " << c.bottom << " " << c.top;
  }
  EXPECT_EQ(failedCheck([&] { p.computeByLevelThickness({"A"}, {}, 1, 0, 1); }), "!cl.empty()");
}

TEST(Proportion, TooManyLevelsAreRefused) {
  HandFilled p;
  // 10^6 levels exactly are accepted; one more is refused before anything is allocated.
  ASSERT_TRUE(p.computeByLevelThickness({"A"}, oneCore(), 1.0, 0.0, 1e6));
  EXPECT_EQ(p.nb_levels(), 1000000);
  EXPECT_EQ(p.computed, 1);
  struct Case {
    double th, top;
  };
  // The rows pass the limit in different ways: 1000000.5 rounds up to 1000001 levels, 1 / 1e-9
  // asks for about 10^9, and the last two give an infinite quotient, which must be caught before
  // it is converted to an integer.
  for (const Case& c :
       {Case{1.0, 1e6 + 0.5}, Case{1e-9, 1.0}, Case{1.0, INFINITY}, Case{1e-300, 1e300}}) {
    // Too many levels is reported by a false return and an error text, not by a failed check, so
    // callers have to test the result.
    EXPECT_FALSE(p.computeByLevelThickness({"A"}, oneCore(), c.th, 0.0, c.top));
    EXPECT_NE(p.getLastError().find("Proportion::computeByLevelThickness : the level thickness"),
              std::string::npos);
    EXPECT_NE(p.getLastError().find("gives more than 1000000 levels"), std::string::npos);
    // The million levels of the accepted call are gone too: a refusal leaves the object empty
    // instead of keeping the previous result.
    EXPECT_EQ(p.nb_levels(), 0);
    EXPECT_TRUE(p._psand.empty());
  }
  // Still the one call from the accepted case, so none of the refused ones reached compute.
  EXPECT_EQ(p.computed, 1);
  EXPECT_TRUE(p.computeByLevelThickness({"A"}, oneCore(), 1.0, 0.0, 3.0));
  // A call that succeeds clears the error text of the one before.
  EXPECT_EQ(p.getLastError(), "");
}

TEST(Proportion, NormalizeAndDivideBy) {
  HandFilled p;
  ASSERT_TRUE(p.computeByLevelCount({"A"}, oneCore(), 2, 0.0, 1.0));  // level size 0.5
  p.addThickness("A", true, 0, 0.5);
  p.addThickness("Z", false, 1, 0.25);
  // Set directly because addThickness books to attributes, sand and removed, not to the
  // unavailable amounts.
  p._punavailable[1] = 0.25;
  // Dividing by the level size of 0.5 doubles the amounts: 0.5 becomes 1.0 and 0.25 becomes 0.5,
  // in all four kinds of array.
  p.normalize();
  EXPECT_EQ(column(p, 0), (std::vector<double>{1.0, 0}));
  EXPECT_EQ(p._psand, (std::vector<double>{1.0, 0}));
  EXPECT_EQ(p._premoved, (std::vector<double>{0, 0.5}));
  EXPECT_EQ(p._punavailable, (std::vector<double>{0, 0.5}));
  p.divideBy(4);
  EXPECT_EQ(column(p, 0), (std::vector<double>{0.25, 0}));
  EXPECT_EQ(p._punavailable, (std::vector<double>{0, 0.125}));
  p.divideBy(0);  // leaves the amounts unscaled
  EXPECT_EQ(column(p, 0), (std::vector<double>{0.25, 0}));
  EXPECT_EQ(p._premoved, (std::vector<double>{0, 0.125}));

  // Levels of no size keep their amounts rather than become NaN.
  ASSERT_TRUE(p.computeByLevelCount({"A"}, oneCore(), 2, 1.0, 1.0));
  // The new computation has reset the amounts to zero, so dividing by the level size of zero would
  // be 0 / 0, and the NaN would fail the comparison below.
  p.normalize();
  EXPECT_EQ(column(p, 0), (std::vector<double>{0, 0}));
}

TEST(Proportion, CheckedAccessors) {
  HandFilled p = twoLevels();
  p.addThickness("B", true, 1, 0.5);
  EXPECT_EQ(p.attributeName(1), "B");
  EXPECT_EQ(p.levelAttributeProportions(1, 1), 0.5);
  EXPECT_EQ(p.levelSandProportions(1), 0.5);
  // The returned text tells which index was refused, so the attribute and level checks can be told
  // apart below.
  EXPECT_EQ(failedCheck([&] { p.levelSandProportions(2); }), "k >= 0 && k < _nl");
  EXPECT_EQ(failedCheck([&] { p.levelRemovedProportions(-1); }), "k >= 0 && k < _nl");
  EXPECT_EQ(failedCheck([&] { p.levelUnavailableProportions(2); }), "k >= 0 && k < _nl");
  EXPECT_EQ(failedCheck([&] { p.levelAttributeProportions(2, 0); }),
            "att_idx >= 0 && att_idx < nb_attribute()");
  EXPECT_EQ(failedCheck([&] { p.levelAttributeProportions(0, 2); }), "level >= 0 && level < _nl");
  EXPECT_EQ(failedCheck([&] { p.attributeName(-1); }), "att_idx >= 0 && att_idx < nb_attribute()");
}

TEST(Proportion, ReorderAttributes) {
  HandFilled p = twoLevels({"A", "B", "C"});
  p.addThickness("A", false, 0, 1);
  p.addThickness("B", false, 0, 2);
  p.addThickness("C", false, 1, 3);
  // A list of another length is turned down with false and changes nothing, while a list of the
  // right length with a wrong name fails a check, as shown further down.
  EXPECT_FALSE(p.reorderAttributes({"C", "B", "A", "D"}));
  EXPECT_FALSE(p.reorderAttributes({"C", "B"}));
  EXPECT_EQ(p._att_names, (std::vector<std::string>{"A", "B", "C"}));

  // Moving three attributes round in a cycle, rather than swapping two, shows up a mix-up of old
  // and new positions: read the wrong way round, the first column would hold B's {2, 0} instead of
  // C's {0, 3}.
  ASSERT_TRUE(p.reorderAttributes({"C", "A", "B"}));
  EXPECT_EQ(p._att_names, (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(column(p, 0), (std::vector<double>{0, 3}));
  EXPECT_EQ(column(p, 1), (std::vector<double>{1, 0}));
  EXPECT_EQ(column(p, 2), (std::vector<double>{2, 0}));

  // The round trip gives the first order back.
  ASSERT_TRUE(p.reorderAttributes({"A", "B", "C"}));
  EXPECT_EQ(column(p, 2), (std::vector<double>{0, 3}));

  EXPECT_EQ(failedCheck([&] { p.reorderAttributes({"A", "B", "D"}); }), "pos.size() == vs.size()");
  // A repeated name would drop another attribute's amounts.
  EXPECT_EQ(failedCheck([&] { p.reorderAttributes({"A", "A", "C"}); }), "pos.size() == vs.size()");
  // The failed checks come before any change, so names and amounts still match each other.
  EXPECT_EQ(p._att_names, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(column(p, 1), (std::vector<double>{2, 0}));
}

TEST(Proportion, ConcatenateAttributes) {
  HandFilled p = twoLevels({"A", "B", "C", "D"});
  for (const char* n : {"A", "B", "C", "D"}) p.addThickness(n, true, 0, 1);
  p.addThickness("B", false, 1, 0.5);
  p.addThickness("D", false, 1, 0.25);
  p.addThickness("Z", false, 1, 0.125);
  // Copied before the merge, which moves amounts between attributes and so must leave the sand and
  // removed amounts as they were.
  const std::vector<double> sand = p._psand;
  const std::vector<double> removed = p._premoved;

  // Names not in the list are ignored; the new attribute stands where B stood.
  ASSERT_TRUE(p.concatenateAttributes({"B", "X", "D"}, "BD"));
  EXPECT_EQ(p._att_names, (std::vector<std::string>{"A", "BD", "C"}));
  // B holds {1, 0.5} and D holds {1, 0.25}, which add up to {2, 0.75}.
  EXPECT_EQ(column(p, 1), (std::vector<double>{2, 0.75}));
  EXPECT_EQ(column(p, 2), (std::vector<double>{1, 0}));
  EXPECT_EQ(p._psand, sand);
  EXPECT_EQ(p._premoved, removed);

  // None of the names is an attribute: nothing changes.
  EXPECT_FALSE(p.concatenateAttributes({"X", "Y"}, "XY"));
  EXPECT_EQ(p._att_names, (std::vector<std::string>{"A", "BD", "C"}));

  // The new name may be one of the merged ones.
  ASSERT_TRUE(p.concatenateAttributes({"A", "BD", "C"}, "A"));
  EXPECT_EQ(p._att_names, (std::vector<std::string>{"A"}));
  // A with {1, 0}, BD with {2, 0.75} and C with {1, 0} give {4, 0.75}.
  EXPECT_EQ(column(p, 0), (std::vector<double>{4, 0.75}));
}

TEST(Proportion, RemoveAttributesKeepsTheTotal) {
  HandFilled p = twoLevels({"A", "B", "C"});
  p.addThickness("A", true, 0, 0.5);
  p.addThickness("B", false, 0, 0.25);
  p.addThickness("C", false, 1, 0.75);
  p.addThickness("Z", false, 0, 0.25);
  p._punavailable[1] = 0.25;
  const std::string before =
      written("before", [&](OutDataFile& f) { p.writeRows(f, true, true, true); });
  // Takes the text after the last comma, which is the Total of the top level; the 2 skips the
  // comma and one blank.
  const std::string total = before.substr(before.rfind(",") + 2);

  // X is unknown and B is listed twice, yet B's amount must move once.
  ASSERT_TRUE(p.removeAttributes({"B", "X", "B"}));
  EXPECT_EQ(p._att_names, (std::vector<std::string>{"A", "C"}));
  // Level 0 had 0.25 removed for Z and gains B's 0.25. Counting B twice would give 0.75.
  EXPECT_EQ(p._premoved, (std::vector<double>{0.5, 0}));
  EXPECT_EQ(p._psand, (std::vector<double>{0.5, 0}));
  const std::string after =
      written("after", [&](OutDataFile& f) { p.writeRows(f, true, true, true); });
  EXPECT_EQ(
      after,
      "       0.000 ,        1.000 ,   0.50000000 ,   0.00000000 ,   0.50000000 ,   0.00000000 "
      ",   0.50000000 ,   1.00000000 \n"
      "       1.000 ,        2.000 ,   0.00000000 ,   0.75000000 ,   0.00000000 ,   0.25000000 "
      ",   0.00000000 ,   1.00000000 \n");
  EXPECT_EQ(after.substr(after.rfind(",") + 2), total);
}

TEST(Proportion, ColumnNamesAndCounts) {
  HandFilled p = twoLevels();
  // The unavailable column is switched off for this list, so the columns after it close up. The
  // last entry is one past the end and gets the placeholder title.
  const std::vector<std::string> full{"X", "Y",      "MIN",  "MAX",   "A",
                                      "B", "Remov.", "Sand", "Total", "???"};
  for (std::size_t c = 0; c < full.size(); ++c)
    EXPECT_EQ(p.columnName(static_cast<QX_int>(c), true, false, true, true), full[c]) << c;
  EXPECT_EQ(p.columnName(-1, true, false, true, true), "???");
  EXPECT_EQ(p.columnCount(true, false, true, true), 9);

  struct Case {
    bool removed, unavailable, total, xy;
    std::vector<std::string> titles;
  };
  const std::vector<Case> cases{
      {false, false, false, false, {"MIN", "MAX", "A", "B", "Sand"}},
      {true, true, false, false, {"MIN", "MAX", "A", "B", "Remov.", "Unavail.", "Sand"}},
      {false, true, true, false, {"MIN", "MAX", "A", "B", "Unavail.", "Sand", "Total"}},
      {true,
       true,
       true,
       true,
       {"X", "Y", "MIN", "MAX", "A", "B", "Remov.", "Unavail.", "Sand", "Total"}},
  };
  for (const Case& c : cases) {
    // The count and the titles must agree for every combination of flags, since a caller loops
    // over the count to ask for titles. ASSERT stops before titles are compared against a wrong
    // count.
    ASSERT_EQ(p.columnCount(c.removed, c.unavailable, c.total, c.xy),
              static_cast<QX_int>(c.titles.size()));
    for (std::size_t i = 0; i < c.titles.size(); ++i)
      EXPECT_EQ(p.columnName(static_cast<QX_int>(i), c.removed, c.unavailable, c.total, c.xy),
                c.titles[i]);
    EXPECT_EQ(
        p.columnName(static_cast<QX_int>(c.titles.size()), c.removed, c.unavailable, c.total, c.xy),
        "???");
  }
}

TEST(Proportion, TableWritersWithLocation) {
  // The second name is longer than a title cell: the title row cuts it to 12 characters, while the
  // description lines keep it whole.
  HandFilled p = twoLevels({"PB", "AVeryLongClassName"});
  p.addThickness("PB", true, 0, 0.75);
  p.addThickness("AVeryLongClassName", false, 0, 0.25);
  p.addThickness("AVeryLongClassName", false, 1, 0.5);
  // Brings level 1 to a total of 0.5 + 0.5 = 1. At level 0 the attributes alone give 0.75 + 0.25,
  // and the sand of 0.75 is not added again.
  p._punavailable[1] = 0.5;
  const std::string text = written("xy", [&](OutDataFile& f) {
    EXPECT_TRUE(p.writeColumnDescriptions(f, true, true, true, true));
    EXPECT_TRUE(p.writeColumnTitles(f, true, true, true, true));
    EXPECT_TRUE(p.writeRows(f, true, true, true, 1250.5, -3.25));
  });
  EXPECT_EQ(
      text,
      "# X\n"
      "# Y\n"
      "# Minimum of level\n"
      "# Maximum of level\n"
      "# PB\n"
      "# AVeryLongClassName\n"
      "# Removed facies\n"
      "# Unavailable data\n"
      "# Sand proportion (CL+SP+PB+CS1)\n"
      "# Total\n"
      "           X ,            Y ,          MIN ,          MAX ,           PB , "
      "AVeryLongCla ,       Remov. ,     Unavail. ,         Sand ,        Total \n"
      "    1250.500 ,       -3.250 ,        0.000 ,        1.000 ,   0.75000000 ,   0.25000000 "
      ",   0.00000000 ,   0.00000000 ,   0.75000000 ,   1.00000000 \n"
      "    1250.500 ,       -3.250 ,        1.000 ,        2.000 ,   0.00000000 ,   0.50000000 "
      ",   0.00000000 ,   0.50000000 ,   0.00000000 ,   1.00000000 \n");
}

TEST(Proportion, TableWritersPlain) {
  HandFilled p = twoLevels({"PB"});
  p.addThickness("PB", true, 1, 0.125);
  // The histogram export: no removed, unavailable, total or location columns.
  const std::string text = written("plain", [&](OutDataFile& f) {
    EXPECT_TRUE(p.writeColumnTitles(f, false, false, false, false));
    EXPECT_TRUE(p.writeRows(f, false, false, false));
  });
  EXPECT_EQ(text,
            "         MIN ,          MAX ,           PB ,         Sand \n"
            "       0.000 ,        1.000 ,   0.00000000 ,   0.00000000 \n"
            "       1.000 ,        2.000 ,   0.12500000 ,   0.12500000 \n");
  // One undefined coordinate is no location.
  const std::string half =
      written("half", [&](OutDataFile& f) { p.writeRows(f, false, false, false, 5.0); });
  // The half file has rows but no titles, so the title line is cut from the text before comparing.
  EXPECT_EQ(half, text.substr(text.find('\n') + 1));
}
