/*
 * Checks how facies codes are grouped into families, looked up from user-defined classes and
 * rewritten on the samples of a core. Small builders make class lists and cores with known
 * contents, and tables of rows give the expected answer for each input, so a new case is usually
 * one more row. The group predicates come first, then lookups by value and by text, then the same
 * lookups applied to a whole core, and last the reduction of facies to two groups. Calls that
 * rewrite a core work in place, so each case starts from a newly built one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/cores/UserClass.h"
#include "kernel/facies/FaciesGroups.h"

namespace {

// The two classes share the bound 10, which lets the lookup test decide which side owns it.
// Builders that return a value have to use EXPECT, because ASSERT needs a function returning void.
UserClassList continuousList() {
  UserClassList l;
  l.setType(QX_CLASSES_CONTINUOUS);
  UserClass low(QX_FACIES_PB, 0, 10);
  low.setName("low");
  UserClass high(QX_FACIES_OB, 10, 20);
  high.setName("high");
  EXPECT_TRUE(l.addClass(low));
  EXPECT_TRUE(l.addClass(high));
  return l;
}

UserClassList discreteList() {
  UserClassList l;
  l.setType(QX_CLASSES_DISCRETE);
  // This class gets no setName call, so its name is its value "sand". The next one has value "sh"
  // and name "shale", which keeps matching by value apart from answering by name.
  EXPECT_TRUE(l.addClass(UserClass(QX_FACIES_PB, "sand")));
  UserClass shale(QX_FACIES_OB, "sh");
  shale.setName("shale");
  EXPECT_TRUE(l.addClass(shale));
  return l;
}

// A core of 1 m samples from the top at 0, with the given facies.
Core coreOf(const std::vector<int>& facies) {
  // The placeholder name "x" is no family abbreviation, so a test can tell whether an operation
  // rewrote the names. Age 5 and grain class 7 are there to be found unchanged.
  Core core("W", nullptr);
  for (std::size_t i = 0; i < facies.size(); ++i)
    EXPECT_TRUE(core.addSample(facies[i], -1.0 - static_cast<double>(i), 5, 7, "x"));
  return core;
}

std::vector<int> faciesOf(const Core& core) {
  std::vector<int> out;
  for (const CoreSample& s : core.getSamples()) out.push_back(s.getFacies());
  return out;
}

std::vector<std::string> namesOf(const Core& core) {
  std::vector<std::string> out;
  for (const CoreSample& s : core.getSamples()) out.push_back(s.getName());
  return out;
}

}  // namespace

// Sand and non-sand never overlap in these rows, but channelized cuts across both: 9 and 10 are
// channelized and non-sand, while 4 is sand and not channelized. 0, 14 and -1 belong to no group,
// so "not sand" must not be read as "non-sand".
TEST(FaciesGroups, Membership) {
  // family: sand, channelized, non-sand, clay
  struct Row {
    int family;
    bool sand, channelized, nonSand, clay;
  };
  const std::vector<Row> rows = {
      {0, false, false, false, false},  {1, true, true, false, false},
      {2, true, true, false, false},    {3, true, true, false, false},
      {4, true, false, false, false},   {5, false, false, true, false},
      {6, false, false, true, false},   {7, false, false, true, false},
      {8, false, false, true, true},    {9, false, true, true, false},
      {10, false, true, true, false},   {11, false, false, true, true},
      {12, false, false, true, true},   {13, false, false, true, true},
      {14, false, false, false, false}, {-1, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.family);
    EXPECT_EQ(ondal::isSandFacies(r.family), r.sand);
    EXPECT_EQ(ondal::isChannelizedFacies(r.family), r.channelized);
    EXPECT_EQ(ondal::isNonSandFacies(r.family), r.nonSand);
    EXPECT_EQ(ondal::isClayFacies(r.family), r.clay);
  }
}

TEST(UserClassLookups, ContinuousValues) {
  const UserClassList l = continuousList();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    double value;
    int facies;
    const char* name;
  };
  // The outer ends of the range have a small tolerance: 5e-7 beyond an end is still accepted, 2e-6
  // is not. It does not apply at the inner bound, where 10.0000001 already belongs to "high".
  const std::vector<Row> rows = {
      {5, QX_FACIES_PB, "low"},
      {10, QX_FACIES_PB, "low"},  // closed above
      {10.0000001, QX_FACIES_OB, "high"},
      {20, QX_FACIES_OB, "high"},
      {0, QX_FACIES_PB, "low"},  // open below, but the range's bottom end is in
      {-0.0000005, QX_FACIES_PB, "low"},
      {-0.000002, 0, "UDF"},
      {20.0000005, QX_FACIES_OB, "high"},
      {20.000002, 0, "UDF"},
      {25, 0, "UDF"},
      {-25, 0, "UDF"},
      {1e30, 0, "UDF"},
      {nan, 0, "UDF"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(l.faciesOfValue(r.value), r.facies);
    EXPECT_EQ(l.nameOfValue(r.value), r.name);
  }
  // An empty list has no class for any value.
  UserClassList empty;
  empty.setType(QX_CLASSES_CONTINUOUS);
  EXPECT_EQ(empty.faciesOfValue(0), 0);
  EXPECT_EQ(empty.nameOfValue(0), "UDF");
}

TEST(UserClassLookups, DiscreteTexts) {
  const UserClassList l = discreteList();
  struct Row {
    const char* text;
    int facies;
    const char* name;
  };
  // Texts must match a class value exactly, including case and trailing spaces, and a class name
  // such as "shale" is no key. A miss is named "Undefined" here, whereas a continuous lookup
  // answers "UDF".
  const std::vector<Row> rows = {
      {"sand", QX_FACIES_PB, "sand"}, {"sh", QX_FACIES_OB, "shale"}, {"Sand", 0, "Undefined"},
      {"sand ", 0, "Undefined"},      {"shale", 0, "Undefined"},     {"", 0, "Undefined"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(l.faciesOf(r.text), r.facies);
    EXPECT_EQ(l.nameOf(r.text), r.name);
  }
  // Two classes with the same value (an unchecked list): the first one wins.
  UserClassList twice;
  // addClass accepts the repeated value, so the order of insertion decides the lookup.
  ASSERT_TRUE(twice.addClass(UserClass(QX_FACIES_CL, "v")));
  UserClass second(QX_FACIES_OB, "v");
  second.setName("second");
  ASSERT_TRUE(twice.addClass(second));
  EXPECT_EQ(twice.faciesOf("v"), QX_FACIES_CL);
  EXPECT_EQ(twice.nameOf("v"), "v");
}

TEST(UserClassLookups, ApplyToCoreByKind) {
  // Facies, value and raw text disagree on purpose: value 15 falls in "high" while its text "Sand"
  // matches no discrete class. The result therefore shows which member the list kind reads.
  auto sampleCore = [] {
    Core core("W", nullptr);
    EXPECT_TRUE(core.addSample(QX_FACIES_CL, -1, 3, 12, "read", 5, "sand"));
    EXPECT_TRUE(core.addSample(QX_FACIES_MP, -2, 3, 12, "read", 15, "Sand"));
    EXPECT_TRUE(core.addSample(QX_FACIES_SP, -3, 3, 12, "read", 25, "sh"));
    return core;
  };
  struct Expect {
    int facies;
    std::string name;
    double value;
    std::string raw;
  };
  struct Case {
    const char* label;
    UserClassList list;
    std::vector<Expect> samples;
  };
  UserClassList standard;
  standard.setType(QX_CLASSES_STANDARD);
  // A standard list keeps the facies, names it by abbreviation and resets both value and raw text.
  // A discrete list looks up the raw text and keeps it, resetting the value to 1e30. A continuous
  // list looks up the value and keeps it, clearing the text. A list with no type set changes
  // nothing, not even the name "read".
  const std::vector<Case> cases = {
      {"standard",
       standard,
       {{QX_FACIES_CL, "CL", 1e30, ""},
        {QX_FACIES_MP, "MP", 1e30, ""},
        {QX_FACIES_SP, "SP", 1e30, ""}}},
      {"discrete",
       discreteList(),
       {{QX_FACIES_PB, "sand", 1e30, "sand"},
        {0, "Undefined", 1e30, "Sand"},
        {QX_FACIES_OB, "shale", 1e30, "sh"}}},
      {"continuous",
       continuousList(),
       {{QX_FACIES_PB, "low", 5, ""}, {QX_FACIES_OB, "high", 15, ""}, {0, "UDF", 25, ""}}},
      {"undefined",
       UserClassList(),
       {{QX_FACIES_CL, "read", 5, "sand"},
        {QX_FACIES_MP, "read", 15, "Sand"},
        {QX_FACIES_SP, "read", 25, "sh"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Core core = sampleCore();
    // Samples without a matching class do not make the call fail: they get facies 0 and it still
    // returns true.
    EXPECT_TRUE(c.list.applyToCore(nullptr, &core));
    ASSERT_EQ(core.getNbSamples(), 3);
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const CoreSample& s = core.getSample(static_cast<int>(i));
      EXPECT_EQ(s.getFacies(), c.samples[i].facies);
      EXPECT_EQ(s.getName(), c.samples[i].name);
      EXPECT_EQ(s.getValue(), c.samples[i].value);
      EXPECT_EQ(s.getRawAttribute(), c.samples[i].raw);
      // Only the facies and the attribute change.
      EXPECT_EQ(s.getGrainClass(), 12);
      EXPECT_EQ(s.getAge(), 3);
      EXPECT_DOUBLE_EQ(s.getHeight(), 1);
    }
  }
}

TEST(CoreBinarize, Modes) {
  // Every family from 0 to 13 occurs once, led by the four used again in the short example below.
  const std::vector<int> all = {1, 9, 0, 4, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13};
  struct Case {
    int mode;
    std::vector<int> facies;
  };
  // Members of the chosen group become 2, other defined facies become 8, and 0 stays 0. Facies 4
  // shows the difference between modes: 2 by sand, 8 by channelized. Unknown modes such as -1 and
  // 7 act like QX_GROUP_EVERY and keep the facies.
  const std::vector<Case> cases = {
      {QX_GROUP_SAND, {2, 8, 0, 2, 2, 2, 8, 8, 8, 8, 8, 8, 8, 8}},
      {QX_GROUP_CHANNELIZED, {2, 2, 0, 8, 2, 2, 8, 8, 8, 8, 2, 8, 8, 8}},
      {QX_GROUP_EVERY, all},
      {-1, all},
      {7, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Core core = coreOf(all);
    core.binarizeFacies(c.mode);
    EXPECT_EQ(faciesOf(core), c.facies);
    std::vector<std::string> names;
    // Expected names come from the resulting facies, so even the modes that keep the facies must
    // replace "x" by the abbreviation.
    for (int f : c.facies) names.push_back(Facies::getFamilyInfo(f).getAbbreviation());
    EXPECT_EQ(namesOf(core), names);
    for (const CoreSample& s : core.getSamples()) {
      EXPECT_EQ(s.getGrainClass(), 7);
      // Neighbours that end up with the same facies stay separate samples of 1 m; joining them is
      // not part of this operation.
      EXPECT_EQ(s.getHeight(), 1);
    }
  }
  // The example of the sand groups: CL, MP, undefined, CSI.
  Core sand = coreOf({1, 9, 0, 4});
  sand.binarizeFacies(QX_GROUP_SAND);
  EXPECT_EQ(namesOf(sand), (std::vector<std::string>{"PB", "OB", "UDF", "PB"}));
  Core channel = coreOf({1, 9, 0, 4});
  channel.binarizeFacies(QX_GROUP_CHANNELIZED);
  EXPECT_EQ(namesOf(channel), (std::vector<std::string>{"PB", "PB", "UDF", "OB"}));
  Core every = coreOf({1, 9, 0, 4});
  every.binarizeFacies(QX_GROUP_EVERY);
  EXPECT_EQ(namesOf(every), (std::vector<std::string>{"CL", "MP", "UDF", "CSI"}));
}
