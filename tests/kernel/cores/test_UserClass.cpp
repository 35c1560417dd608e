/*
 * Runs UserClass and UserClassList through their public calls and compares the exact state and
 * message text they leave. The helpers build a list of a given kind through addClass and read its
 * order back as keys, whose first character carries the index. Most tests follow one list through
 * a sequence of calls, so a later expectation depends on the classes and the error text left by
 * the earlier ones. The return value tells success from failure, since a call that succeeds may
 * still leave a warning in getLastError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kernel/cores/UserClass.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The kind has to be set before classes go in, because addClass picks its checks by the list's
// type. Values outside the known kinds are passed too, to see how the list names or replaces them.
UserClassList listOf(int type) {
  UserClassList l;
  l.setType(type);
  return l;
}

// A discrete list with one class per (value, facies), in that order.
UserClassList discrete(const std::vector<std::pair<std::string, int>>& classes) {
  // The pairs read (value, facies) while the constructor takes (facies, value), so the two are
  // swapped on the way in. A refused class is reported, but the loop goes on and the returned list
  // is then shorter than asked.
  UserClassList l = listOf(QX_CLASSES_DISCRETE);
  for (const auto& c : classes)
    EXPECT_TRUE(l.addClass(UserClass(static_cast<std::uint8_t>(c.second), c.first)));
  return l;
}

// The first character of a key is 'A' plus the index, so one comparison shows both the order and
// the renumbering: silt at index 2 gives C_silt.
std::vector<std::string> keys(const UserClassList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.getNbClasses(); ++i) out.push_back(l.classAt(i).key());
  return out;
}

// Shared by two forms of the message: addClass writes the interval as ]5,15], check() writes the
// class name, as in [10;20].
const std::string kOverlapTail = " overlaps with another existing user class";
// merge gives this text for lists of different kinds, and also for a continuous source that holds
// more than one class.
const std::string kNotHomogeneous =
    "Well files are not homogeneous (mixing standard, discrete and continuous attribute "
    "description)";
// The list appends this text with no separator, so two warnings in a row read as the sentence
// twice over.
const std::string kDiscreteLimits = "Interval limits will be ignored as user classes are discrete";

}  // namespace

// A class starts with 1e30 in both limits and -1 as index; these stand for "not set" in the checks
// that addClass makes.
TEST(UserClass, Constructors) {
  const UserClass d;
  EXPECT_EQ(d.getName(), "");
  EXPECT_EQ(d.getColor(), ColorRGB(0, 0, 0));
  EXPECT_EQ(d.getFacies(), 0);
  EXPECT_FALSE(d.isMaster());
  EXPECT_EQ(d.getIndex(), -1);
  EXPECT_EQ(d.getAttributeValue(), "");
  EXPECT_EQ(d.getLowerLimit(), 1e30);
  EXPECT_EQ(d.getUpperLimit(), 1e30);
  EXPECT_FALSE(d.isFixedValue());

  const UserClass s(2, "sand");
  EXPECT_EQ(s.getName(), "sand");
  EXPECT_EQ(s.getAttributeValue(), "sand");
  EXPECT_EQ(s.getFacies(), 2);
  EXPECT_EQ(s.getLowerLimit(), 1e30);
  EXPECT_EQ(s.getIndex(), -1);

  // The name is made from the limits at six significant digits, so 0.1234567 shows as 0.123457,
  // while the limit itself keeps the full double. Comparing names is therefore coarser than
  // comparing limits.
  const UserClass c(8, 0.1234567, 10);
  EXPECT_EQ(c.getName(), "[0.123457;10]");
  EXPECT_EQ(c.getAttributeValue(), "[0.123457;10]");
  EXPECT_EQ(c.getLowerLimit(), 0.1234567);
  EXPECT_EQ(c.getUpperLimit(), 10);

  // The index enters the key as a character offset from 'A': 0 gives A and 25 gives Z. The copy
  // leaves s without an index.
  UserClass k = s;
  k.setIndex(0);
  EXPECT_EQ(k.key(), "A_sand");
  k.setIndex(25);
  EXPECT_EQ(k.key(), "Z_sand");
}

// Adding classes: the checks of each kind, in order, with their texts.
TEST(UserClassList, AddClassByKind) {
  // Undefined list: no value checks, the class is placed at index 0.
  UserClassList undefined;
  EXPECT_EQ(undefined.getType(), QX_CLASSES_UNDEFINED);
  // One limit set and one not, which a discrete list would warn about. The next class lacks its
  // upper limit, which a continuous list refuses. An undefined list takes both and leaves no text.
  UserClass unset(2, "sand");
  unset.setLowerLimit(0);
  EXPECT_TRUE(undefined.addClass(unset));
  EXPECT_TRUE(undefined.addClass(UserClass(3, 0, 1e30)));
  EXPECT_EQ(undefined.getLastError(), "");
  EXPECT_EQ(undefined.classAt(0).getIndex(), 0);
  EXPECT_EQ(undefined.classAt(0).key(), "A_sand");

  // Discrete: limits are kept but warned about, the warning appended each time.
  UserClassList d = listOf(QX_CLASSES_DISCRETE);
  UserClass limited(2, "sand");
  limited.setLowerLimit(0);
  limited.setUpperLimit(1);
  EXPECT_TRUE(d.addClass(limited));
  // The add succeeded although the error text is not empty, so a caller must look at the return
  // value and not at the text.
  EXPECT_EQ(d.getLastError(), kDiscreteLimits);
  EXPECT_EQ(d.classAt(0).getUpperLimit(), 1);
  UserClass limited2(8, "shale");
  limited2.setUpperLimit(3);
  EXPECT_TRUE(d.addClass(limited2));
  EXPECT_EQ(d.getLastError(), kDiscreteLimits + kDiscreteLimits);
  // Same value under a new name.
  UserClass again(9, "sand");
  // setName changes the name and leaves the attribute value at sand, so a check on names alone
  // would let this class in. The refusal text also replaces the two warnings collected above.
  again.setName("coarse sand");
  EXPECT_FALSE(d.addClass(again));
  EXPECT_EQ(d.getLastError(), "Class for attribute value sand already exists");
  // Same name under a new value.
  UserClass sameName(9, "silt");
  // The mirror case: silt is a new value, but the name shale is taken. Names and values must each
  // be unique in a discrete list.
  sameName.setName("shale");
  EXPECT_FALSE(d.addClass(sameName));
  EXPECT_EQ(d.getLastError(), "Class named shale already exists");
  // An index other than the next one.
  UserClass third(9, "silt");
  // Two classes are held, so the next index is 2. An index of -1 is filled in by the list; a given
  // one has to match, or the indices would have a hole.
  third.setIndex(3);
  EXPECT_FALSE(d.addClass(third));
  EXPECT_EQ(d.getLastError(), "Index 3 of class silt must be equal to 2");
  third.setIndex(2);
  EXPECT_TRUE(d.addClass(third));
  EXPECT_EQ(keys(d), (std::vector<std::string>{"A_sand", "B_shale", "C_silt"}));

  // Continuous: limits required, intervals open below.
  UserClassList c = listOf(QX_CLASSES_CONTINUOUS);
  // Built from a word, this class has both limits at 1e30. One missing limit is enough for the
  // refusal, as the next call shows.
  EXPECT_FALSE(c.addClass(UserClass(2, "sand")));
  EXPECT_EQ(c.getLastError(),
            "Interval limits must be defined as user class is deduced from continuous variable");
  EXPECT_FALSE(c.addClass(UserClass(2, 0, 1e30)));
  EXPECT_TRUE(c.addClass(UserClass(2, 0, 10)));
  // The existing interval is ]0,10]. Here the lower limit 5 falls inside it; in the next refusal
  // it is the upper limit 0.5 that does.
  EXPECT_FALSE(c.addClass(UserClass(8, 5, 15)));
  EXPECT_EQ(c.getLastError(), "Interval ]5,15]" + kOverlapTail);
  EXPECT_FALSE(c.addClass(UserClass(8, -5, 0.5)));
  EXPECT_EQ(c.getLastError(), "Interval ]-5,0.5]" + kOverlapTail);
  // Touching bounds do not overlap: 10 belongs to ]0,10] and is left out of ]10,20]. In the same
  // way 0 belongs to ]-5,0] and not to ]0,10].
  EXPECT_TRUE(c.addClass(UserClass(8, 10, 20)));
  EXPECT_TRUE(c.addClass(UserClass(8, -5, 0)));
  EXPECT_EQ(c.getNbClasses(), 3);
  // An interval that holds an existing one goes in; only the check sees it.
  UserClassList wide = listOf(QX_CLASSES_CONTINUOUS);
  // Neither 0 nor 30 falls inside ]10,20], so adding ]0,30] passes. Seen from [10;20] the limits
  // do fall inside the wider interval, and check() reports that class.
  EXPECT_TRUE(wide.addClass(UserClass(2, 10, 20)));
  EXPECT_TRUE(wide.addClass(UserClass(8, 0, 30)));
  EXPECT_FALSE(wide.check());
  EXPECT_EQ(wide.getLastError(), "Interval [10;20]" + kOverlapTail);
}

// Keys hold the index in one character: the 191st class is the last one that keeps
// the map order; the next one is refused rather than sorted out of place.
TEST(UserClassList, AddClassRefusesMoreThan191Classes) {
  // The loop includes QX_MAX_CLASS_INDEX, so indices 0 to 190 make 191 classes. The number in each
  // value keeps them distinct, as a repeated value would be refused.
  UserClassList l = listOf(QX_CLASSES_DISCRETE);
  for (int i = 0; i <= QX_MAX_CLASS_INDEX; ++i)
    ASSERT_TRUE(l.addClass(UserClass(2, "v" + std::to_string(i)))) << i;
  ASSERT_EQ(l.getNbClasses(), 191);
  for (int i = 0; i < l.getNbClasses(); ++i) ASSERT_EQ(l.classAt(i).getIndex(), i);
  // 'A' is 65, and 65 + 190 = 255, the largest unsigned byte. The cast is needed because a plain
  // char may be signed and would compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(l.classAt(190).key()[0]), 255);

  EXPECT_FALSE(l.addClass(UserClass(2, "one too many")));
  EXPECT_EQ(l.getLastError(),
            "Class one too many cannot be added: a list holds at most 191 user classes");
  EXPECT_EQ(l.getNbClasses(), 191);
  // All facies are equal here, which counts as ordered, so check() passes on the full list.
  EXPECT_TRUE(l.check());

  // A merge that would pass the bound stops there, keeping what it added.
  UserClassList m = listOf(QX_CLASSES_DISCRETE);
  // 190 classes leave one free place: w1 takes index 190 and w2 is refused. A false result from
  // merge therefore does not mean the list is unchanged.
  for (int i = 0; i < 190; ++i) ASSERT_TRUE(m.addClass(UserClass(2, "v" + std::to_string(i))));
  UserClassList more = listOf(QX_CLASSES_DISCRETE);
  ASSERT_TRUE(more.addClass(UserClass(8, "w1")));
  ASSERT_TRUE(more.addClass(UserClass(8, "w2")));
  EXPECT_FALSE(m.merge(more));
  EXPECT_EQ(m.getNbClasses(), 191);
  EXPECT_EQ(m.classAt(190).getName(), "w1");
}

// check() has two levels: facies out of order make it return false, while a missing channelized or
// clay facies leaves a notice and still returns true. Each row gives both the result and the text.
TEST(UserClassList, CheckTable) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, int>> classes;
    bool ok;
    std::string error;
  };
  // In the first row facies 8 is followed by 2, which breaks the order; in the second the 0 is
  // passed over and 1, 2, 8 is left. When both facies groups are missing, as in the last row, the
  // clay notice is the one left in the text.
  const std::vector<Case> cases = {
      {"CL OB PB out of order",
       {{"a", 1}, {"b", 8}, {"c", 2}},
       false,
       "Your classes must be ordered in decreasing grain size"},
      {"undefined facies are skipped", {{"a", 1}, {"b", 0}, {"c", 2}, {"d", 8}}, true, ""},
      {"equal facies", {{"a", 2}, {"b", 2}, {"c", 8}}, true, ""},
      {"PB and OB", {{"a", 2}, {"b", 8}}, true, ""},
      {"HP and PL", {{"a", 10}, {"b", 13}}, true, ""},
      {"PB alone", {{"a", 2}}, true, "No clay facies (OB or WL) is mapped in user classes!"},
      {"OB alone",
       {{"a", 8}},
       true,
       "No channelized facies (CL, SP, PB or MP) is mapped in user classes!"},
      {"CSI and LV: neither",
       {{"a", 4}, {"b", 7}},
       true,
       "No clay facies (OB or WL) is mapped in user classes!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UserClassList l = discrete(c.classes);
    EXPECT_EQ(l.check(), c.ok);
    EXPECT_EQ(l.getLastError(), c.error);
  }
  // Standard and undefined lists are not asked for channelized or clay facies.
  for (int type : {QX_CLASSES_UNDEFINED, QX_CLASSES_STANDARD}) {
    // The same single class with facies 2 draws the clay notice in a discrete list, as the PB
    // alone row shows.
    UserClassList l = listOf(type);
    ASSERT_TRUE(l.addClass(UserClass(2, "a")));
    EXPECT_TRUE(l.check());
    EXPECT_EQ(l.getLastError(), "");
  }
}

TEST(UserClassList, CheckRefusesBrokenClasses) {
  // No attribute value.
  UserClassList noValue;
  UserClass empty;
  empty.setName("x");
  // An undefined list makes no value checks on adding, so the class with an empty value gets in
  // and it is left to check() to find it. The #1 in the message counts from zero and means the
  // second class.
  ASSERT_TRUE(noValue.addClass(UserClass(2, "a")));
  ASSERT_TRUE(noValue.addClass(empty));
  EXPECT_FALSE(noValue.check());
  EXPECT_EQ(noValue.getLastError(), "Interval #1 has no name or attribute value");

  // A hole in the ordering indices.
  UserClassList hole = discrete({{"a", 1}, {"b", 2}, {"c", 8}});
  // removeKey returns the number of entries erased and, unlike removeClass, does not renumber.
  // That leaves b at position 0 with index 1, which is the mismatch check() reports.
  EXPECT_EQ(hole.removeKey("A_a"), 1u);
  EXPECT_EQ(hole.removeKey("A_a"), 0u);
  EXPECT_FALSE(hole.check());
  EXPECT_EQ(hole.getLastError(), "Interval b has a wrong ordering index");

  // Continuous limits that are not a number, or reversed.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row must pass addClass to reach check(), so the list first gets ]20,30], which none of
  // the rows touches. Equal limits are valid, reversed ones are not, and NaN in either place is
  // refused.
  struct Row {
    double lower, upper;
    bool ok;
  };
  const std::vector<Row> rows = {
      {nan, 5, false}, {0, nan, false}, {10, 0, false}, {5, 5, true}, {0, 5, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lower);
    SCOPED_TRACE(r.upper);
    UserClassList l = listOf(QX_CLASSES_CONTINUOUS);
    ASSERT_TRUE(l.addClass(UserClass(2, 20, 30)));
    const UserClass c(8, r.lower, r.upper);
    ASSERT_TRUE(l.addClass(c));
    EXPECT_EQ(l.check(), r.ok);
    if (!r.ok) {
      // The expected text takes the name from the class itself, since the printed form of NaN
      // differs between platforms.
      EXPECT_EQ(l.getLastError(), "Interval " + c.getName() +
                                      " has invalid limits (lower limit above upper limit, or "
                                      "not a number)");
    }
  }
}

TEST(UserClassList, RemoveSwapReplace) {
  UserClassList l = discrete({{"a", 1}, {"b", 2}, {"c", 8}});
  EXPECT_FALSE(l.removeClass(3));
  EXPECT_FALSE(l.removeClass(-1));
  EXPECT_EQ(l.getNbClasses(), 3);
  // Removal moves the later classes down by one, and since the index is part of the key, B_b has
  // to become A_b. check() then confirms there is no hole.
  ASSERT_TRUE(l.removeClass(0));
  EXPECT_EQ(keys(l), (std::vector<std::string>{"A_b", "B_c"}));
  EXPECT_EQ(l.classAt(0).getIndex(), 0);
  EXPECT_EQ(l.classAt(1).getIndex(), 1);
  EXPECT_TRUE(l.check());

  ASSERT_TRUE(l.addClass(UserClass(8, "d")));
  // With three classes, 3 is one past the end. A refused swap leaves the order as it was.
  EXPECT_FALSE(l.swapClasses(0, 3));
  EXPECT_FALSE(l.swapClasses(-1, 0));
  ASSERT_TRUE(l.swapClasses(0, 2));
  EXPECT_EQ(keys(l), (std::vector<std::string>{"A_d", "B_c", "C_b"}));
  EXPECT_EQ(l.classAt(2).getIndex(), 2);

  // replaceClass finds its target by the index carried in the new class. Position 1 held c, whose
  // key B_c must go as B_wetland comes in; a leftover would show up as a fourth class.
  UserClass r(11, "wetland");
  r.setIndex(1);
  ASSERT_TRUE(l.replaceClass(r));
  EXPECT_EQ(keys(l), (std::vector<std::string>{"A_d", "B_wetland", "C_b"}));
  r.setIndex(3);
  EXPECT_FALSE(l.replaceClass(r));
  r.setIndex(-1);
  EXPECT_FALSE(l.replaceClass(r));
  EXPECT_EQ(l.getNbClasses(), 3);

  // The list becomes standard when its last class goes.
  UserClassList one = discrete({{"a", 2}});
  ASSERT_TRUE(one.removeClass(0));
  EXPECT_EQ(one.getNbClasses(), 0);
  // Removing the last class and calling clear() end differently: the first leaves an empty
  // standard list, the second, further down, an undefined one.
  EXPECT_EQ(one.getType(), QX_CLASSES_STANDARD);

  // classAt out of range gives the default class.
  EXPECT_EQ(l.classAt(3).getIndex(), -1);
  EXPECT_EQ(l.classAt(-1).getName(), "");

  // clear() also empties the error text, so nothing from earlier refusals carries over to the next
  // use of the list.
  l.clear();
  EXPECT_EQ(l.getNbClasses(), 0);
  EXPECT_EQ(l.getType(), QX_CLASSES_UNDEFINED);
  EXPECT_EQ(l.getLastError(), "");
}

TEST(UserClassList, MergeDiscreteAndKinds) {
  UserClassList a = discrete({{"sand", 2}, {"shale", 8}});
  UserClassList b = discrete({{"shale", 8}, {"silt", 8}});
  // Known by its value, new by its name. The class after it is the reverse: mud is a new value
  // under the known name sand. merge skips both and still succeeds, where addClass would have
  // refused them.
  UserClass renamed(9, "sand");
  renamed.setName("other sand");
  ASSERT_TRUE(b.addClass(renamed));
  UserClass known(9, "mud");
  known.setName("sand");
  ASSERT_TRUE(b.addClass(known));
  ASSERT_TRUE(a.merge(b));
  // Only silt is new by both its name and its value.
  EXPECT_EQ(keys(a), (std::vector<std::string>{"A_sand", "B_shale", "C_silt"}));

  // The kinds are compared even though this list is empty, and in both directions, so an empty
  // continuous list cannot take in discrete classes.
  UserClassList c = listOf(QX_CLASSES_CONTINUOUS);
  EXPECT_FALSE(c.merge(a));
  EXPECT_EQ(c.getLastError(), kNotHomogeneous);
  EXPECT_FALSE(a.merge(c));
  EXPECT_EQ(a.getLastError(), kNotHomogeneous);

  UserClassList u1, u2;
  // Two lists of the same kind are still refused when that kind is undefined; the type has to be
  // set first.
  EXPECT_FALSE(u1.merge(u2));
  EXPECT_EQ(u1.getLastError(), "User class list is undefined.");

  UserClassList s1 = listOf(QX_CLASSES_STANDARD);
  UserClassList s2 = listOf(QX_CLASSES_STANDARD);
  EXPECT_TRUE(s1.merge(s2));
  // addClass lets a class into a standard list, but merge then refuses it as a source, and as a
  // destination it makes merge throw.
  ASSERT_TRUE(s2.addClass(UserClass(2, "x")));
  EXPECT_FALSE(s1.merge(s2));
  EXPECT_EQ(s1.getLastError(), kNotHomogeneous);
  EXPECT_EQ(s1.getNbClasses(), 0);
  // A standard list never holds classes of its own to merge into.
  const std::string thrown = checkFailure([&] { s2.merge(s1); });
  // rfind with position 0 tests for a prefix. The line number in the message is left out of the
  // comparison, so edits to the source do not break the test.
  EXPECT_EQ(thrown.rfind("_list.size() == 0 failed at [", 0), 0u) << thrown;
  EXPECT_NE(thrown.find("src/kernel/cores/UserClass.cpp, line: "), std::string::npos) << thrown;
}

TEST(UserClassList, MergeContinuousWidensTheRange) {
  auto twoIntervals = [] {
    UserClassList l = listOf(QX_CLASSES_CONTINUOUS);
    EXPECT_TRUE(l.addClass(UserClass(2, 0, 10)));
    EXPECT_TRUE(l.addClass(UserClass(8, 10, 20)));
    return l;
  };
  // A continuous source must hold exactly one class, the total range of what is merged in.
  auto single = [](double lo, double hi) {
    UserClassList l = listOf(QX_CLASSES_CONTINUOUS);
    EXPECT_TRUE(l.addClass(UserClass(0, lo, hi)));
    return l;
  };

  UserClassList l = twoIntervals();
  // The source's -5 is below the lowest limit 0, so class 0 now starts at -5; its 3 is below 20
  // and changes nothing. The name stays [0;10], so after a merge it may no longer match the
  // limits.
  ASSERT_TRUE(l.merge(single(-5, 3)));
  EXPECT_EQ(l.classAt(0).getLowerLimit(), -5);
  EXPECT_EQ(l.classAt(0).getName(), "[0;10]");
  EXPECT_EQ(l.maxUpperBound(), 20);

  // 30 is above the highest limit 20 and moves the end of class 1. The source's 15 is above -5, so
  // no lower limit moves.
  ASSERT_TRUE(l.merge(single(15, 30)));
  EXPECT_EQ(l.classAt(1).getUpperLimit(), 30);
  EXPECT_EQ(l.classAt(1).getLowerLimit(), 10);
  EXPECT_EQ(l.minLowerBound(), -5);

  // One class holding both ends widens on both sides.
  UserClassList total = single(0.12, 0.35);
  ASSERT_TRUE(total.merge(single(0.05, 0.4)));
  EXPECT_EQ(total.getNbClasses(), 1);
  EXPECT_EQ(total.classAt(0).getLowerLimit(), 0.05);
  EXPECT_EQ(total.classAt(0).getUpperLimit(), 0.4);

  // Inside the range: nothing changes.
  UserClassList inside = twoIntervals();
  ASSERT_TRUE(inside.merge(single(2, 4)));
  EXPECT_EQ(inside.minLowerBound(), 0);
  EXPECT_EQ(inside.maxUpperBound(), 20);

  // With no class to widen, merge succeeds without adding one, and the range 0 to 1 is not kept.
  UserClassList empty = listOf(QX_CLASSES_CONTINUOUS);
  EXPECT_TRUE(empty.merge(single(0, 1)));
  EXPECT_EQ(empty.getNbClasses(), 0);

  UserClassList l2 = twoIntervals();
  // Even identical intervals are refused, because the source has two classes.
  EXPECT_FALSE(l2.merge(twoIntervals()));
  EXPECT_EQ(l2.getLastError(), kNotHomogeneous);
}

TEST(UserClassList, BoundsAndTexts) {
  UserClassList c = listOf(QX_CLASSES_CONTINUOUS);
  UserClass holder(5, "untouched");
  // The pointer receives the class that holds the bound. With no class to find, it is reset to a
  // default class, and the result is 1e30 for the lowest and -1e30 for the highest.
  EXPECT_EQ(c.minLowerBound(&holder), 1e30);
  EXPECT_EQ(holder.getName(), "");
  holder = UserClass(5, "untouched");
  EXPECT_EQ(c.maxUpperBound(&holder), -1e30);
  EXPECT_EQ(holder.getName(), "");

  ASSERT_TRUE(c.addClass(UserClass(2, 0, 10)));
  ASSERT_TRUE(c.addClass(UserClass(8, 10, 20)));
  // The lowest interval is added last, so list order is not limit order: the minimum comes from
  // index 2 and the maximum from index 1.
  ASSERT_TRUE(c.addClass(UserClass(8, -3.5, 0)));
  EXPECT_EQ(c.minLowerBound(&holder), -3.5);
  EXPECT_EQ(holder.getName(), "[-3.5;0]");
  EXPECT_EQ(c.maxUpperBound(&holder), 20);
  EXPECT_EQ(holder.getName(), "[10;20]");
  // Ties go to the first class in order (empty intervals overlap nothing).
  UserClassList ties = listOf(QX_CLASSES_CONTINUOUS);
  // Both 0 and 10 are limits of two classes. The minimum is reported from index 0 rather than 2,
  // the maximum from index 1 rather than 2.
  ASSERT_TRUE(ties.addClass(UserClass(2, 0, 0)));
  ASSERT_TRUE(ties.addClass(UserClass(8, 10, 10)));
  ASSERT_TRUE(ties.addClass(UserClass(2, 0, 10)));
  EXPECT_EQ(ties.minLowerBound(&holder), 0);
  EXPECT_EQ(holder.getName(), "[0;0]");
  EXPECT_EQ(ties.maxUpperBound(&holder), 10);
  EXPECT_EQ(holder.getName(), "[10;10]");

  // The text is built from the limits of the class found under that name, and an unknown name
  // gives an empty text. In a discrete list the value itself comes back, as tested below.
  EXPECT_EQ(c.attributeText("[0;10]"), "0 - 10");
  EXPECT_EQ(c.attributeText("[-3.5;0]"), "-3.5 - 0");
  EXPECT_EQ(c.attributeText("nothing"), "");
  EXPECT_TRUE(c.overlaps(UserClass(9, 5, 6)));
  EXPECT_FALSE(c.overlaps(UserClass(9, 20, 30)));
  // A class does not overlap itself.
  EXPECT_FALSE(c.overlaps(c.classAt(0)));

  UserClassList d = discrete({{"sand", 2}, {"shale", 8}});
  holder = UserClass(5, "untouched");
  // Unlike an empty continuous list, a discrete one returns 1e30 for the maximum as well and
  // leaves the caller's class as it was.
  EXPECT_EQ(d.minLowerBound(&holder), 1e30);
  EXPECT_EQ(d.maxUpperBound(&holder), 1e30);
  EXPECT_EQ(holder.getName(), "untouched");
  EXPECT_EQ(d.attributeText("shale"), "shale");
  EXPECT_FALSE(d.overlaps(UserClass(9, 5, 6)));
  EXPECT_TRUE(d.hasClassNamed("sand"));
  EXPECT_FALSE(d.hasClassNamed("Sand"));
  EXPECT_TRUE(d.hasAttributeValue("shale"));
  EXPECT_FALSE(d.hasAttributeValue("silt"));

  UserClassList copy;
  copy = d;
  EXPECT_EQ(copy.getType(), QX_CLASSES_DISCRETE);
  EXPECT_EQ(keys(copy), keys(d));
}

TEST(UserClassList, ColorMapAndTypeNames) {
  UserClassList d = listOf(QX_CLASSES_DISCRETE);
  UserClass sand(2, "sand");
  sand.setColor(ColorRGB(1, 0.5, 0));
  UserClass shale(8, "shale");
  shale.setColor(ColorRGB(0, 0.25, 1));
  ASSERT_TRUE(d.addClass(sand));
  ASSERT_TRUE(d.addClass(shale));
  // Map positions follow the class index, not the facies code: facies 2 and 8 become entries 0 and
  // 1.
  const FaciesColorMap map = d.toColorMap();
  ASSERT_EQ(map.getNbFacies(), 2);
  EXPECT_EQ(map.getNbGrainClasses(), 0);
  EXPECT_EQ(map.getFaciesName(0), "sand");
  EXPECT_EQ(map.getFaciesFullName(0), "sand");
  EXPECT_EQ(map.getFaciesColor(0), ColorRGB(1, 0.5, 0));
  EXPECT_EQ(map.getFaciesName(1), "shale");
  EXPECT_EQ(map.getFaciesColor(1), ColorRGB(0, 0.25, 1));

  const std::vector<std::pair<std::string, int>> names = {
      {"continuous", 3}, {"discrete", 2},  {"standard", 1}, {"Continuous", 0},
      {"", 0},           {"undefined", 0}, {" discrete", 0}};
  for (const auto& n : names) {
    // The list starts from 7 so that a result of 0 shows that setTypeFromName wrote it. Names must
    // match exactly, including case and blanks.
    UserClassList l = listOf(7);
    l.setTypeFromName(n.first);
    EXPECT_EQ(l.getType(), n.second) << n.first;
  }
  const std::vector<std::pair<int, std::string>> types = {{0, "undefined"}, {1, "standard"},
                                                          {2, "discrete"},  {3, "continuous"},
                                                          {4, "undefined"}, {-1, "undefined"}};
  for (const auto& t : types) EXPECT_EQ(listOf(t.first).typeName(), t.second) << t.first;
}
