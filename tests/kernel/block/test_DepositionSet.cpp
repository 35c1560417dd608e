/*
 * Checks a column of deposits held as a stack of units, where a unit stores a facies, a number of
 * 0.01 m steps and an age difference to the unit below. Scripted histories deposit, erode, trim
 * and refill a column, and after each operation the units are compared with the column's ends and
 * with the volumes booked in a MassBalance. Deposits and erosions of one column go through the
 * same balance, since an erosion gives back what a deposit took. Later tests query a fixed column
 * by elevation and age, resample it and turn it into a core. The last ones fix the byte layout of
 * its binary record and require that a failed read leaves the column unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/block/DepositionSet.h"
#include "kernel/block/MassBalance.h"
#include "kernel/cores/Core.h"
#include "support/TestSupport.h"

using testing_support::checkText;

namespace {

constexpr int OB = QX_FACIES_OB;
constexpr int PB = QX_FACIES_PB;
constexpr int CL = QX_FACIES_CL;
constexpr int LV = QX_FACIES_LV;

// Adds up the units themselves and not top less bottom, which makes it an independent measure for
// the invariant. A residual below one step is in no unit and so is not counted.
double unitSum(const DepositionSet& c) {
  double sum = 0.0;
  for (const DepositionUnit& u : c.getUnits()) sum += u.thickness();
  return sum;
}

// Prints a unit as {family/class steps delta}, for example {2/10 50 3} for half a metre. The casts
// to int make the counts print as numbers even where their type is a single byte.
std::string describe(const DepositionSet& c) {
  std::ostringstream s;
  for (const DepositionUnit& u : c.getUnits())
    s << "{" << u.facies().getFamily() << "/" << u.facies().getGrainClass() << " "
      << int(u.thickness_count()) << " " << int(u.age_delta()) << "}";
  return s.str();
}

// The bytes double as a snapshot: comparing two records shows a change in any field that is
// written. The flattening and the upper limit are not among those fields.
std::string record(const DepositionSet& c) {
  std::ostringstream os(std::ios_base::binary);
  c.writeBinary(os);
  return os.str();
}

// One operation of a scripted column history.
struct Op {
  // The kind decides what value means, and fields a kind does not need keep their zero. A count of
  // iterations goes through a double without loss, since a double holds every 32-bit integer
  // exactly.
  enum Kind { Dep, Graded, DepUpTo, Ero, EroDownTo, Trim, Hiatus, Replace } kind;
  double value = 0.0;  // thickness, elevation or iterations
  int family = 0;
  std::uint32_t age = 0;
  double grainSize = 0.0;
};
Op dep(double th, int f, std::uint32_t age) {
  return {Op::Dep, th, f, age};
}
// The age comes last for the caller but before the grain size in the struct, so the last two
// arguments change places in the initialiser.
Op graded(double th, int f, double g, std::uint32_t age) {
  return {Op::Graded, th, f, age, g};
}
Op depUpTo(double z, int f, std::uint32_t age) {
  return {Op::DepUpTo, z, f, age};
}
Op ero(double th) {
  return {Op::Ero, th};
}
Op eroDownTo(double z) {
  return {Op::EroDownTo, z};
}
Op trim(double th) {
  return {Op::Trim, th};
}
Op hiatus(std::uint32_t n, int f) {
  return {Op::Hiatus, double(n), f};
}
Op replace(int f) {
  return {Op::Replace, 0.0, f};
}

// Deposits and erosions receive the balance; trims, hiatuses and refills do not. A trim therefore
// removes thickness that no balance hears of, while hiatus and refill leave the total thickness as
// it was.
void run(DepositionSet& c, const Op& op, MassBalance& mb) {
  switch (op.kind) {
    case Op::Dep:
      c.deposit(op.value, Facies(op.family), op.age, mb);
      break;
    case Op::Graded:
      c.deposit(op.value, Facies(op.family), op.grainSize, op.age, mb);
      break;
    case Op::DepUpTo:
      c.depositUpTo(op.value, Facies(op.family), op.age, mb);
      break;
    case Op::Ero:
      c.erode(op.value, mb);
      break;
    case Op::EroDownTo:
      c.erodeDownTo(op.value, mb);
      break;
    case Op::Trim:
      c.trimBottom(op.value);
      break;
    case Op::Hiatus:
      c.addHiatus(static_cast<std::uint32_t>(op.value), Facies(op.family));
      break;
    case Op::Replace:
      c.replaceFacies(Facies(op.family));
      break;
  }
}

// An expected unit, listed from the bottom up. A count of 0 marks a hiatus unit, which carries
// time without thickness.
struct Unit {
  int family;
  int count;
  int delta;
  int grainClass = -1;  // -1: not checked
};

// A last family of 0 stands for a column that has none, as when it is new or has been eroded
// completely.
struct Sequence {
  std::string title;
  std::vector<Op> ops;
  std::vector<Unit> units;
  struct {
    double bottom, top;
    std::uint32_t age;
    double residual;
    int lastFamily;
  } end;  // the column afterwards: bottom, top, age, residual, last family
};

}  // namespace

double sum(const MassBalance::Volumes& v) {
  return std::accumulate(v.begin(), v.end(), 0.0);
}

// Every example of the column's deposits, erosions, trims, hiatuses and refills, with the
// invariant top - bottom = sum of unit thicknesses checked after each operation, and the
// balance's deposits less its erosions equal to that sum where nothing was trimmed from below
// (a residual is booked once, when it is stored, and never when it is dropped).
TEST(DepositionSet, ScriptedSequences) {
  // In the first case 0.005 m is less than a step and waits as residual; with the next 0.007 m it
  // makes 0.012 m, giving one step and a residual of 0.002. Its delta is 2 because the deposit of
  // age 1 stored nothing and did not move the column's age. In the second case the facies changes:
  // the first 0.005 is dropped, then 0.007 is dropped too, because the last facies is still OB as
  // long as no step of PB is stored.
  const std::vector<Sequence> cases = {
      // clang-format off
      {"residual below one step kept for the same family",
       {dep(1, OB, 0), dep(0.005, OB, 1), dep(0.007, OB, 2)},
       {{OB, 100, 0}, {OB, 1, 2}},
       {0, 1.01, 2, 0.002, OB}},
      {"another family drops the residual and keeps the last facies",
       {dep(1, OB, 0), dep(0.005, OB, 1), dep(0.007, PB, 2), dep(0.005, PB, 3)},
       {{OB, 100, 0}},
       {0, 1, 0, 0.005, OB}},
      {"a new column has no last facies: the residual is dropped",
       {dep(0.005, OB, 1), dep(0.007, OB, 2)},
       {},
       {0, 0, 0, 0.007, 0}},
      {"6.00 m in one part: 255, 255, 90 steps",
       {dep(6, PB, 0)},
       {{PB, 255, 0}, {PB, 255, 0}, {PB, 90, 0}},
       {0, 6, 0, 0, PB}},
      {"2.55 m is one full unit",
       {dep(2.55, PB, 0)},
       {{PB, 255, 0}},
       {0, 2.55, 0, 0, PB}},
      {"2.56 m spills one step",
       {dep(2.56, PB, 0)},
       {{PB, 255, 0}, {PB, 1, 0}},
       {0, 2.56, 0, 0, PB}},
      {"0.29 m keeps its 29 steps",
       {dep(0.29, OB, 0)},
       {{OB, 29, 0}},
       {0, 0.29, 0, 0, OB}},
      {"age 600 on age 0: two hiatus units, delta 90",
       {dep(1, OB, 600)},
       {{OB, 0, 255}, {OB, 0, 255}, {OB, 100, 90}},
       {0, 1, 600, 0, OB}},
      {"age 255: no hiatus",
       {dep(1, OB, 255)},
       {{OB, 100, 255}},
       {0, 1, 255, 0, OB}},
      {"age 256: one hiatus, delta 1",
       {dep(1, OB, 256)},
       {{OB, 0, 255}, {OB, 100, 1}},
       {0, 1, 256, 0, OB}},
      {"age 510: two hiatus units, delta 0",
       {dep(1, OB, 510)},
       {{OB, 0, 255}, {OB, 0, 255}, {OB, 100, 0}},
       {0, 1, 510, 0, OB}},
      {"only the first unit of a deposit carries the delta",
       {dep(1, OB, 3), dep(3, PB, 7)},
       {{OB, 100, 3}, {PB, 255, 4}, {PB, 45, 0}},
       {0, 4, 7, 0, PB}},
      {"erosion inside the top unit",
       {dep(1, OB, 1), dep(0.5, PB, 3), ero(0.2)},
       {{OB, 100, 1}, {PB, 30, 2}},
       {0, 1.3, 3, 0, PB}},
      {"erosion of 0.004 m only drops the residual",
       {dep(1.004, OB, 1), ero(0.004)},
       {{OB, 100, 1}},
       {0, 1, 1, 0, OB}},
      {"erosion of nothing still drops the residual",
       {dep(1.004, OB, 1), ero(0)},
       {{OB, 100, 1}},
       {0, 1, 1, 0, OB}},
      {"erosion of a whole unit gives its age back",
       {dep(1, OB, 1), dep(0.5, PB, 3), ero(0.6)},
       {{OB, 90, 1}},
       {0, 0.9, 1, 0, OB}},
      {"erosion through hiatus units gives their age back",
       {dep(1, OB, 0), dep(0.5, PB, 600), ero(0.6)},
       {{OB, 90, 0}},
       {0, 0.9, 0, 0, OB}},
      {"erosion below the deposits lowers the bottom",
       {dep(1, OB, 300), dep(0.5, PB, 310), ero(2)},
       {},
       {-0.5, -0.5, 0, 0, 0}},
      {"deposit up to and erode down to elevations",
       {depUpTo(2.29, OB, 1), eroDownTo(1)},
       {{OB, 100, 1}},
       {0, 1, 1, 0, OB}},
      {"a negative erosion or trim does nothing",
       {dep(1.004, OB, 1), ero(-1), trim(-1)},
       {{OB, 100, 1}},
       {0, 1, 1, 0.004, OB}},
      {"a deposit of no thickness does nothing",
       {dep(0, OB, 5), dep(-1, OB, 6)},
       {},
       {0, 0, 0, 0, 0}},
      {"bottom trim inside the lowest unit",
       {dep(1, OB, 0), dep(1, PB, 1), trim(0.3)},
       {{OB, 70, 0}, {PB, 100, 1}},
       {0.3, 2, 1, 0, PB}},
      {"bottom trim of whole units keeps the ages",
       {dep(1, OB, 0), dep(1, PB, 1), trim(1.2)},
       {{PB, 80, 1}},
       {1.2, 2, 1, 0, PB}},
      {"bottom trim of the whole column",
       {dep(1.005, OB, 0), trim(1.5)},
       {},
       {1.5, 1.5, 0, 0, 0}},
      {"hiatus of 510 iterations",
       {hiatus(510, LV)},
       {{LV, 0, 255}, {LV, 0, 255}},
       {0, 0, 0, 0, 0}},
      {"refill of a 3.00 m column of age 40",
       {dep(1, OB, 10), dep(2, PB, 40), replace(CL)},
       {{CL, 255, 40}, {CL, 45, 0}},
       {0, 3, 40, 0, PB}},
      {"refill of a column of age 600",
       {dep(1, OB, 600), replace(PB)},
       {{PB, 0, 255}, {PB, 0, 255}, {PB, 100, 90}},
       {0, 1, 600, 0, OB}},
      {"refill of a column without units",
       {replace(PB)},
       {},
       {0, 0, 0, 0, 0}},
      {"graded deposit takes the given grain size",
       {graded(0.5, PB, 0.25, 2)},
       {{PB, 50, 2, 3}},
       {0, 0.5, 2, 0, PB}},
      {"grain size 1 is stored as class 14",
       {graded(0.5, PB, 1.0, 2), ero(0.2)},
       {{PB, 30, 2, 14}},
       {0, 0.3, 2, 0, PB}},
      // clang-format on
  };
  for (const Sequence& c : cases) {
    SCOPED_TRACE(c.title);
    DepositionSet col;
    // Built with false, the balance books a deposit on its own class, and a thick deposit is split
    // into units by the limit of 255 steps alone.
    MassBalance mb(false);
    // Stays true for the rest of a case: once something was trimmed from below, deposits less
    // erosions exceed what the column still holds.
    bool trimmed = false;
    for (std::size_t k = 0; k < c.ops.size(); ++k) {
      // The invariant is tested after each operation because two errors of opposite sign could
      // cancel by the end of a history.
      run(col, c.ops[k], mb);
      EXPECT_NEAR(col.getTop() - col.getBottom(), unitSum(col), 1e-9)
          << "after operation " << k << ": " << describe(col);
      trimmed = trimmed || c.ops[k].kind == Op::Trim;
      if (!trimmed) {
        // An erosion books what it really removes. After 1.5 m of deposits an erosion of 2 m books
        // 1.5 m, bringing this difference to zero; the remaining 0.5 m lowers the bottom instead.
        EXPECT_NEAR(sum(mb.depositedVolumes()) - sum(mb.erodedVolumes()), unitSum(col), 1e-9)
            << "after operation " << k << ": " << describe(col);
      }
    }
    // An assertion, because the loop below indexes the units of the column by the expected ones.
    ASSERT_EQ(col.size(), c.units.size()) << describe(col);
    for (std::size_t k = 0; k < c.units.size(); ++k) {
      const DepositionUnit& u = col.getUnits()[k];
      EXPECT_EQ(u.facies().getFamily(), c.units[k].family) << k;
      // 6 m are 600 steps, stored as 255, 255 and 90; 2.56 m are 256 steps, so one step spills
      // over. 0.29 is not exact in binary, and a plain truncation after scaling could give 28
      // steps in place of 29.
      EXPECT_EQ(u.thickness_count(), c.units[k].count) << k;
      // Age 600 on a column of age 0 needs two hiatus units of 255, which leaves 90 for the
      // deposit. At 510 the hiatus units take everything and the deposit has delta 0, while 255
      // fits in one unit and needs no hiatus.
      EXPECT_EQ(u.age_delta(), c.units[k].delta) << k;
      if (c.units[k].grainClass >= 0) {
        // A class covers a sixteenth of the grain size range: class 3 stands for (3 + 1) / 16 =
        // 0.25. Grain size 1 would be class 15, which is stored as 14.
        EXPECT_EQ(u.facies().getGrainClass(), c.units[k].grainClass);
      }
    }
    // The bottom moves in two ways: a trim raises it, to 1.2 when 1.2 m are taken from below, and
    // an erosion past the last deposit lowers it. When the column is emptied, both ends meet.
    EXPECT_NEAR(col.getBottom(), c.end.bottom, 1e-9);
    EXPECT_NEAR(col.getTop(), c.end.top, 1e-9);
    // An erosion gives back the age of the units it removes, hiatus units included, so the column
    // returns to the age it had below them. Trimming part of the column from below leaves the age
    // alone.
    EXPECT_EQ(col.getAge(), c.end.age);
    // An erosion of zero drops the residual, but a negative one returns before touching it: of the
    // 1.004 m deposited, the 0.004 survives ero(-1) and not ero(0).
    EXPECT_NEAR(col.getResidual(), c.end.residual, 1e-12);
    // A refill changes the facies of the units and not the last facies: after replace(CL) the
    // units are CL while the last family is still PB.
    EXPECT_EQ(col.getLastFacies().getFamily(), c.end.lastFamily);
  }
}

TEST(DepositionSet, RefusalsLeaveTheColumnAsItWas) {
  // The expression is the source text of the check that must fail, which tells a refusal for the
  // right reason from any other.
  struct Refusal {
    std::string title;
    std::function<void(DepositionSet&, MassBalance&)> run;
    std::string expression;
  };
  // A hiatus of 300 leaves 45 over a full unit of 255. A value that is not a number fails every
  // comparison, so the checks have to be written as conditions that must hold; 1e30 m exceeds the
  // step limit. The mean grain size divides by the length of the interval, which is why an empty
  // or reversed one is refused.
  const std::vector<Refusal> cases = {
      {"deposit older than the column",
       [](DepositionSet& c, MassBalance& mb) { c.deposit(1, Facies(OB), 4, mb); }, "a >= _age"},
      {"hiatus not a multiple of 255",
       [](DepositionSet& c, MassBalance&) { c.addHiatus(300, Facies(OB)); }, "t % T == 0"},
      {"negative water depth", [](DepositionSet& c, MassBalance&) { c.setWaterDepth(-0.1); },
       "wd >= 0."},
      {"water depth not a number",
       [](DepositionSet& c, MassBalance&) {
         c.setWaterDepth(std::numeric_limits<double>::quiet_NaN());
       },
       "wd >= 0."},
      {"deposit not a number",
       [](DepositionSet& c, MassBalance& mb) {
         c.deposit(std::numeric_limits<double>::quiet_NaN(), Facies(OB), 9, mb);
       },
       "s < QX_MAX_DEPOSIT_STEPS"},
      {"deposit beyond any column",
       [](DepositionSet& c, MassBalance& mb) { c.deposit(1e30, Facies(OB), 9, mb); },
       "s < QX_MAX_DEPOSIT_STEPS"},
      {"mean grain size of an empty interval",
       [](DepositionSet& c, MassBalance&) { c.getMeanGrainSize(1, 1); }, "dist > 0."},
      {"mean grain size of a reversed interval",
       [](DepositionSet& c, MassBalance&) { c.getMeanGrainSize(2, 1); }, "dist > 0."},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.title);
    DepositionSet col;
    MassBalance mb(false);
    // The extra 0.004 m gives the column a residual. The record includes it, so a refused call
    // that had already dropped it would show up in the comparison.
    col.deposit(1.004, Facies(OB), 5, mb);
    const std::string before = record(col);
    EXPECT_EQ(checkText([&] { r.run(col, mb); }), r.expression);
    EXPECT_EQ(record(col), before);
  }

  // A unit older than the column itself (a record never written by the program).
  DepositionSet col;
  MassBalance mb(false);
  col.deposit(1, Facies(OB), 10, mb);
  // The unit's delta of 10 is now larger than the column's age of 5. Removing the unit would take
  // 10 from 5 in an unsigned age and wrap round, so the erosion has to stop at the check.
  col.setAge(5);
  EXPECT_EQ(checkText([&] { col.erode(2, mb); }), "du.age_delta() <= _age");
}

TEST(DepositionSet, ACheckNamesItsSourceByItsPathInTheTree) {
  DepositionSet col;
  MassBalance mb(false);
  col.deposit(1, Facies(OB), 5, mb);
  std::string text;
  try {
    col.deposit(1, Facies(OB), 4, mb);
  } catch (const std::string& s) {
    // A failed check throws a std::string. If nothing were thrown, the text would stay empty and
    // the comparison of its start would fail.
    text = s;
  }
  // Searching backwards from position 0 can match nowhere but at the start, so this tests the
  // prefix. The line number after it is left open, as it moves with the source.
  EXPECT_EQ(text.rfind("a >= _age failed at [src/kernel/block/DepositionSet.cpp, line: ", 0), 0u)
      << text;
  EXPECT_EQ(text.back(), ']') << text;
}

// The channelized deposit of the balance's own example: 1.0 m of point bar with only
// classes 3 (0.2) and 1 (0.5) available becomes three units, coarsest first; eroding it
// gives the sediment back to the classes it was taken from.
TEST(DepositionSet, MassBalanceSplitsChannelizedDeposits) {
  MassBalance mb(true);
  // The braces set every class to zero, so the two entries below are all the sediment there is.
  MassBalance::Volumes input{};
  input[3] = 0.2;
  input[1] = 0.5;
  mb.setInputVolumes(input);
  DepositionSet col;
  col.deposit(1.0, Facies(PB, 10), 4, mb);
  ASSERT_EQ(col.size(), 3u) << describe(col);
  // The 100 steps divide into 20 for the 0.2 of class 3, 50 for the 0.5 of class 1, and the 30
  // that are left. These go to class 0 although it has nothing. The delta of 4 belongs to the
  // first part alone.
  const int classes[] = {3, 1, 0};
  const int counts[] = {20, 50, 30};
  const int deltas[] = {4, 0, 0};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(col.getUnits()[k].facies().getFamily(), PB);
    EXPECT_EQ(col.getUnits()[k].facies().getGrainClass(), classes[k]);
    EXPECT_EQ(col.getUnits()[k].thickness_count(), counts[k]);
    EXPECT_EQ(col.getUnits()[k].age_delta(), deltas[k]);
  }
  EXPECT_NEAR(col.getTop(), 1.0, 1e-12);
  EXPECT_EQ(col.getLastFacies().getGrainClass(), 0);
  // A balance may go below zero: class 0 owes the 0.3 m that no class could supply, so the column
  // still receives its full metre.
  EXPECT_NEAR(mb.availableVolumes()[0], -0.3, 1e-12);
  EXPECT_NEAR(mb.availableVolumes()[1], 0.0, 1e-12);
  EXPECT_NEAR(mb.availableVolumes()[3], 0.0, 1e-12);

  // Taken from the top: the 0.3 m of class 0 go first and settle its debt, then 0.1 m of class 1.
  // Forty steps of class 1 stay on top, so the last facies becomes class 1.
  col.erode(0.4, mb);
  EXPECT_NEAR(mb.erodedVolumes()[0], 0.3, 1e-12);
  EXPECT_NEAR(mb.erodedVolumes()[1], 0.1, 1e-12);
  EXPECT_NEAR(mb.availableVolumes()[0], 0.0, 1e-12);
  EXPECT_NEAR(mb.availableVolumes()[1], 0.1, 1e-12);
  EXPECT_EQ(col.getLastFacies().getGrainClass(), 1);

  // Graded: the balance books its own classes, the units take the given grain size.
  mb.resetIteration();
  DepositionSet g;
  g.deposit(0.5, Facies(PB, 10), 0.25, 0, mb);
  ASSERT_EQ(g.size(), 2u) << describe(g);
  EXPECT_EQ(g.getUnits()[0].facies().getGrainClass(), 3);
  EXPECT_EQ(g.getUnits()[1].facies().getGrainClass(), 3);
  EXPECT_NEAR(mb.depositedVolumes()[3], 0.2, 1e-12);
  EXPECT_NEAR(mb.depositedVolumes()[1], 0.3, 1e-12);

  // Fractions of a step available: each class's share is rounded with the carry of the ones
  // before, so 0.05 m stores five steps and the balance books what each unit holds. Class 13
  // holds 1.25 steps: its rounded share of 2 would take more than it has, so it gives one
  // step and class 12 the other four.
  MassBalance::Volumes fractions{};
  // Class 14 holds 0.4 of a step, which rounds to none and is carried on. Class 13 then has 1.25 +
  // 0.4 = 1.65, which rounds to 2.
  fractions[14] = 0.004;
  fractions[13] = 0.0125;
  fractions[12] = 1.0;
  mb.setInputVolumes(fractions);
  DepositionSet f;
  // The five steps end as one of class 13 and four of class 12. Class 14 gives nothing, so no
  // empty unit is stored for it.
  f.deposit(0.05, Facies(PB, 10), 7, mb);
  ASSERT_EQ(f.size(), 2u) << describe(f);
  EXPECT_EQ(f.getUnits()[0].facies().getGrainClass(), 13);
  EXPECT_EQ(f.getUnits()[0].thickness_count(), 1);
  EXPECT_EQ(f.getUnits()[0].age_delta(), 7);  // the first stored part carries the age
  EXPECT_EQ(f.getUnits()[1].facies().getGrainClass(), 12);
  EXPECT_EQ(f.getUnits()[1].thickness_count(), 4);
  EXPECT_NEAR(f.getTop(), 0.05, 1e-12);
  EXPECT_NEAR(mb.depositedVolumes()[14], 0.0, 1e-12);
  EXPECT_NEAR(mb.depositedVolumes()[13], 0.01, 1e-12);
  EXPECT_NEAR(mb.depositedVolumes()[12], 0.04, 1e-12);
  EXPECT_NEAR(mb.availableVolumes()[14], 0.004, 1e-12);  // kept for a later deposit
  EXPECT_NEAR(mb.availableVolumes()[13], 0.0025, 1e-12);
}

// Class 15 cannot be booked back by an erosion; the column stores it as class 14, for
// deposits, graded deposits and hiatuses alike.
TEST(DepositionSet, CoarsestClassIsStoredAsFourteen) {
  Facies cobble;
  // The class sits in the upper four bits of the code and the family in the lower four.
  cobble.setCode(static_cast<std::uint8_t>((15 << 4) | OB));
  MassBalance mb(false);
  DepositionSet col;
  // An age of 600 puts two hiatus units below the deposit. With the graded deposit at the same age
  // that makes four units, and the loop below can check the class of the hiatus units as well.
  col.deposit(0.5, cobble, 600, mb);
  col.deposit(0.5, Facies(PB), 1.0, 600, mb);
  ASSERT_EQ(col.size(), 4u) << describe(col);
  for (const DepositionUnit& u : col.getUnits()) EXPECT_EQ(u.facies().getGrainClass(), 14);
  EXPECT_EQ(col.getLastFacies().getGrainClass(), 14);
  // "no throw" is the answer of checkText when no check failed. Eroding more than the 1 m present
  // makes the erosion pass through every unit.
  EXPECT_EQ(checkText([&] { col.erode(5, mb); }), "no throw");
  // The graded deposit was booked on the point bar's own class, as the balance books it.
  EXPECT_NEAR(mb.depositedVolumes()[14], 0.5, 1e-12);
  EXPECT_NEAR(mb.depositedVolumes()[10], 0.5, 1e-12);
  // The erosion books what the units hold, class 14 in both cases, although half of it was
  // deposited on class 10. The totals agree while the classes differ.
  EXPECT_NEAR(mb.erodedVolumes()[14], 1.0, 1e-12);
  EXPECT_EQ(col.getAge(), 0u);
}

TEST(DepositionSet, NewColumnAndErodibilityIndex) {
  DepositionSet col;
  EXPECT_EQ(col.getTop(), 0.0);
  EXPECT_EQ(col.getBottom(), 0.0);
  EXPECT_EQ(col.getLastFacies().getCode(), 0);
  // The profile of a new column holds one undefined value and is not empty, which matches the
  // refusal of an empty profile at the end of this test.
  EXPECT_EQ(col.getErodibilityProfile(), std::vector<double>{QX_UNDEF_REAL});
  EXPECT_EQ(col.getErodibilityStep(), QX_UNDEF_REAL);
  EXPECT_EQ(col.getErodibilityIndex(), 0);
  EXPECT_EQ(col.getWell(), nullptr);

  // Levels of 1 m from -1: the index follows deposits, erosions and trims, clamped.
  MassBalance mb(false);
  // The index is the level in which the top lies: (0 + 1) / 1 gives 1 for the new column, and a
  // top of 1.5 gives 2.5, hence level 2 with 0.3. A top of 11.5 is past the profile and is held at
  // the last level, 3; after the erosion the top of -8.5 is held at 0.
  col.setErodibilityProfile({0.1, 0.2, 0.3, 0.4}, 1.0, -1.0);
  col.updateErodibilityIndex();
  EXPECT_EQ(col.getErodibilityIndex(), 1);
  col.deposit(1.5, Facies(OB), 1, mb);
  EXPECT_EQ(col.getErodibilityIndex(), 2);
  EXPECT_DOUBLE_EQ(col.getErodibility(), 0.3);
  col.deposit(10, Facies(OB), 2, mb);
  EXPECT_EQ(col.getErodibilityIndex(), 3);
  col.erode(20, mb);
  EXPECT_EQ(col.getErodibilityIndex(), 0);
  // The shift is 40 * 0.5 = 20, from -8.5 to 11.5.
  col.applyTectonics(40, 0.5);  // moves both ends, the index stays
  EXPECT_NEAR(col.getTop(), 20 - 8.5, 1e-9);
  EXPECT_NEAR(col.getBottom(), 20 - 8.5, 1e-9);
  EXPECT_EQ(col.getErodibilityIndex(), 0);
  // A trim of nothing still recomputes the index, which now follows the shifted top to level 3.
  col.trimBottom(0);
  EXPECT_EQ(col.getErodibilityIndex(), 3);
  EXPECT_EQ(checkText([&] { col.setErodibilityProfile({}, 1, 0); }), "!values.empty()");
}

// OB 1 m (age 2), PB 0.5 m (age 5), a hiatus, LV 0.5 m (age 300); reference offset 10:
// absolute bottom 10, top 12.
namespace {
// The LV deposit is 295 iterations younger than the one below it, which gives a hiatus unit of 255
// and a delta of 40. The balance can be local because the column keeps no need of it after the
// deposits.
DepositionSet queryColumn() {
  DepositionSet col;
  MassBalance mb(false);
  col.setReferenceElevation(10);
  col.deposit(1, Facies(OB), 2, mb);
  col.deposit(0.5, Facies(PB, 10), 5, mb);
  col.deposit(0.5, Facies(LV), 300, mb);
  return col;
}
}  // namespace

TEST(DepositionSet, UnitsAndElevationsByAge) {
  const DepositionSet col = queryColumn();
  // Asserted first, because the elevations and ages below are meaningless for a column with other
  // units.
  ASSERT_EQ(describe(col), "{8/" + std::to_string(Facies(OB).getGrainClass()) + " 100 2}" +
                               "{2/10 50 3}{7/" + std::to_string(Facies(LV).getGrainClass()) +
                               " 0 255}{7/" + std::to_string(Facies(LV).getGrainClass()) +
                               " 50 40}");
  // The base age is what remains of the column's age after all deltas: 300 - (2 + 3 + 255 + 40) =
  // 0.
  EXPECT_EQ(col.getBaseAge(), 0);
  struct At {
    double z;
    int family;
    std::uint32_t age;
  };
  // Elevations are absolute here. A unit includes its bottom and not its top, so 11.5 is LV and
  // 11.49 is PB. The top of the column, 12, is already outside; outside gives family 0 together
  // with the column's own age of 300.
  for (const At& c : std::vector<At>{{12.0, 0, 300},
                                     {12.5, 0, 300},
                                     {9.99, 0, 300},
                                     {11.9, LV, 300},
                                     {11.5, LV, 300},
                                     {11.49, PB, 5},
                                     {11.0, PB, 5},
                                     {10.0, OB, 2}}) {
    SCOPED_TRACE(c.z);
    // Both outputs start with values that match no expected age and few expected families, so a
    // call that leaves them untouched is noticed.
    Facies f(PB);
    std::uint32_t age = 99;
    col.getUnitAt(c.z, f, age);
    EXPECT_EQ(f.getFamily(), c.family);
    EXPECT_EQ(age, c.age);
  }
  Facies f;
  std::uint32_t age = 7;
  DepositionSet().getUnitAt(0, f, age);
  EXPECT_EQ(f.getFamily(), 0);
  EXPECT_EQ(age, 0u);

  struct ByAge {
    std::uint32_t age;
    double z;
    int family;  // the caller's facies (PB) is kept below the last deposit
  };
  // The answer is where the top stood at that age. At 299 the LV deposit of age 300 was not there
  // yet, and its hiatus adds no thickness, so the top is 11.5. Before the first deposit, at age 2,
  // there is no elevation to give.
  for (const ByAge& c : std::vector<ByAge>{{300, 12, LV},
                                           {400, 12, LV},
                                           {299, 11.5, PB},
                                           {5, 11.5, PB},
                                           {4, 11, PB},
                                           {2, 11, PB},
                                           {1, QX_UNDEF_REAL, 0},
                                           {0, QX_UNDEF_REAL, 0}}) {
    SCOPED_TRACE(c.age);
    Facies out(PB);
    double z = 0;
    col.getElevationAtAge(c.age, z, out);
    EXPECT_NEAR(z, c.z, 1e-9);
    EXPECT_EQ(out.getFamily(), c.family);
  }
}

TEST(DepositionSet, FaciesThicknessAndMeanGrainSize) {
  const DepositionSet col = queryColumn();  // relative: OB 0-1, PB 1-1.5, LV 1.5-2
  // These queries use elevations relative to the column and ignore the reference offset of 10. Of
  // OB, the part from 0.5 to 1 lies inside the interval.
  EXPECT_NEAR(col.getFaciesThickness(Facies(OB), 0.5, 1.2), 0.5, 1e-12);
  // Reversed bounds are accepted here and mean the same interval, of which PB covers 1 to 1.2.
  // getMeanGrainSize refuses them instead.
  EXPECT_NEAR(col.getFaciesThickness(Facies(PB), 1.2, 0.5), 0.2, 1e-12);
  EXPECT_NEAR(col.getFaciesThickness(Facies(LV), -5, 5), 0.5, 1e-12);
  EXPECT_EQ(col.getFaciesThickness(Facies(OB), 0.5, 0.5), 0.0);
  EXPECT_EQ(col.getFaciesThickness(Facies(OB), -2, 0), 0.0);
  EXPECT_EQ(col.getFaciesThickness(Facies(OB), 2, 3), 0.0);

  const double gOB = Facies(OB).getGrainSize();
  // Class 10 stands for (10 + 1) / 16.
  const double gPB = 11.0 / 16.0;
  const double gLV = Facies(LV).getGrainSize();
  EXPECT_NEAR(col.getMeanGrainSize(0.5, 1.5), (0.5 * gOB + 0.5 * gPB) / 1.0, 1e-12);
  // The mean is taken over the 1.25 m the column covers and not over the 4.25 m asked for, so the
  // empty part below the bottom does not pull it down.
  EXPECT_NEAR(col.getMeanGrainSize(-3, 1.25), (1.0 * gOB + 0.25 * gPB) / 1.25, 1e-12);
  EXPECT_NEAR(col.getMeanGrainSize(1.75, 9), gLV, 1e-12);
  // The interval only touches the top of the column. With no thickness to average, the result is
  // the undefined value, not a division by zero.
  EXPECT_EQ(col.getMeanGrainSize(2, 3), QX_UNDEF_REAL);
  EXPECT_EQ(col.getMeanGrainSize(-3, -1), QX_UNDEF_REAL);
  EXPECT_EQ(DepositionSet().getMeanGrainSize(-1, 1), QX_UNDEF_REAL);
}

TEST(DepositionSet, RegularResampling) {
  // One 1.00 m unit from absolute 0 to 1, sampled from -0.25 by 0.5: outside, unit, unit, outside.
  DepositionSet one;
  MassBalance mb(false);
  one.deposit(1, Facies(PB, 10), 7, mb);
  std::vector<std::uint8_t> f;
  std::vector<int> a;
  std::vector<double> g;
  // The samples lie at -0.25, 0.25, 0.75 and 1.25. Outside the column the facies is 255, the age 0
  // and the grain size -1. The last argument false makes the call replace what the vectors hold.
  one.resampleRegular(-0.25, 4, 0.5, f, &a, &g, false);
  EXPECT_EQ(f, (std::vector<std::uint8_t>{255, PB, PB, 255}));
  EXPECT_EQ(a, (std::vector<int>{0, 7, 7, 0}));
  EXPECT_EQ(g, (std::vector<double>{-1.0, 0.6875, 0.6875, -1.0}));

  // Boundaries: the bottom belongs to the lowest unit, a unit boundary to the unit above,
  // the top is outside; a hiatus emits nothing but adds its age.
  const DepositionSet col = queryColumn();  // absolute OB 10-11, PB 11-11.5, LV 11.5-12
  // With true the five samples at 10, 10.5, 11, 11.5 and 12 are added behind the four already
  // present. The LV sample has age 300, which includes the 255 of the hiatus below it.
  col.resampleRegular(10, 5, 0.5, f, &a, nullptr, true);
  EXPECT_EQ(f, (std::vector<std::uint8_t>{255, PB, PB, 255, OB, OB, PB, LV, 255}));
  EXPECT_EQ(a, (std::vector<int>{0, 7, 7, 0, 2, 2, 5, 300, 0}));
  EXPECT_EQ(g.size(), 4u);  // not given: untouched
  col.resampleRegular(9, 3, 0.25, f, nullptr, nullptr, false);
  EXPECT_EQ(f, (std::vector<std::uint8_t>{255, 255, 255}));
  // Zero samples without appending still empties the vector.
  col.resampleRegular(9, 0, 0.25, f, nullptr, nullptr, false);
  EXPECT_TRUE(f.empty());
  DepositionSet().resampleRegular(-1, 3, 1, f, &a, nullptr, false);
  EXPECT_EQ(f, (std::vector<std::uint8_t>{255, 255, 255}));
  EXPECT_EQ(a, (std::vector<int>{0, 0, 0}));
}

TEST(DepositionSet, ColumnToCore) {
  DepositionSet col = queryColumn();
  MassBalance mb(false);
  col.deposit(0.005, Facies(CL), 301, mb);  // a residual only: no unit
  col.deposit(0.3, Facies(LV), 302, mb);    // joins the LV run
  Core core("column");
  // The core lists its samples from the top down and merges neighbouring units of one family: LV
  // of 0.5 and 0.3 m become one sample with its bottom at 11.5. Elevations include the reference
  // offset of 10.
  ASSERT_TRUE(col.toCore(core, Point2D(100, 200)));
  EXPECT_EQ(core.location().get_abscissa(), 100);
  EXPECT_EQ(core.location().get_ordinate(), 200);
  EXPECT_NEAR(core.topElevation(), 12.3, 1e-9);
  ASSERT_EQ(core.getNbSamples(), 3);
  struct S {
    int family;
    double bottom;
    int age;
  };
  // The age of a sample is that of the column just before the run began: LV started on a column of
  // age 5, PB on one of age 2, OB on one of age 0. The hiatus counts as part of the LV run.
  const std::vector<S> expected = {{LV, 11.5, 5}, {PB, 11, 2}, {OB, 10, 0}};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const CoreSample& s = core.getSample(static_cast<int>(k));
    EXPECT_EQ(s.getFacies(), expected[k].family);
    EXPECT_NEAR(s.getBottomElevation(), expected[k].bottom, 1e-9);
    EXPECT_EQ(s.getAge(), expected[k].age);
    EXPECT_EQ(s.getName(), Facies::getFamilyInfo(expected[k].family).getAbbreviation());
  }
  EXPECT_EQ(core.getSample(1).getGrainClass(), 10);

  // A column without units gives an empty core at its top.
  DepositionSet empty;
  empty.setReferenceElevation(3);
  // The same core is passed again: its three samples from before must be gone afterwards.
  ASSERT_TRUE(empty.toCore(core, Point2D(0, 0)));
  EXPECT_EQ(core.getNbSamples(), 0);
  EXPECT_EQ(core.topElevation(), 3);
}

// ---------------------------------------------------------------- binary record

namespace {
// Profile of 3 values, 5 units (two of them a hiatus), every stored field off its default.
DepositionSet recordColumn() {
  DepositionSet col;
  MassBalance mb(false);
  // Values such as 0.75, -0.25 and -12.5 are exact in binary, so their bytes can be written down
  // and compared without rounding.
  col.setErodibilityProfile({0.5, 1.5, 2.5}, 0.75, -0.25);
  col.setReferenceElevation(-12.5);
  col.deposit(1.23, Facies(OB), 3, mb);
  // From age 3 to 600 are 597 iterations: two hiatus units of 255 and a delta of 87. With OB, PB
  // and LV that makes five units.
  col.deposit(0.75, Facies(PB, 11), 600, mb);
  // Stores 45 steps and leaves 0.006 m as residual, so the record has a residual to carry.
  col.deposit(0.456, Facies(LV), 601, mb);
  col.setWaterDepth(2.25);
  col.setAlteredTopography(-7.125);
  col.setHandled(true);
  return col;
}
}  // namespace

TEST(DepositionSet, RecordIsLittleEndianFieldByField) {
  const DepositionSet col = recordColumn();
  ASSERT_EQ(col.size(), 5u) << describe(col);
  const std::string bytes = record(col);
  EXPECT_EQ(bytes.size(), 117u);
  // A profile value takes 8 bytes and a unit 3. The smallest record, with one value and no unit,
  // has 86 bytes, and 86 + 2 * 8 + 5 * 3 = 117.
  EXPECT_EQ(DepositionSet::recordSize(3, 5), 117u);
  EXPECT_EQ(DepositionSet::recordSize(1, 0), 86u);
  EXPECT_EQ(record(DepositionSet()).size(), 86u);
  auto at = [&bytes](std::size_t offset, std::size_t n) {
    std::string hex;
    char buf[3];
    for (std::size_t k = 0; k < n; ++k) {
      // The cast matters: a negative char would be widened to an int and print as more than two
      // digits. The buffer holds two digits and the terminating zero.
      std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[offset + k]));
      hex += buf;
    }
    return hex;
  };
  // One byte holds class and family: the upper digit 6 is the class, the lower digit 7 the family
  // LV.
  EXPECT_EQ(at(0, 1), "67");                 // last facies: LV, class 6
  // 601 is 0x0259, written with the lowest byte first. The doubles follow the same order, so 2.25,
  // which is 0x4002000000000000, ends in 02 40.
  EXPECT_EQ(at(1, 4), "59020000");           // age 601
  EXPECT_EQ(at(5, 8), "0000000000000240");   // water depth 2.25
  EXPECT_EQ(at(21, 8), "000000000000e83f");  // profile step 0.75
  EXPECT_EQ(at(29, 8), "000000000000d0bf");  // profile origin -0.25
  EXPECT_EQ(at(37, 4), "03000000");          // profile size
  // The three values fill bytes 41 to 64, which is why the altered topography starts at 65.
  // Offsets from there on move by 8 for each profile value.
  EXPECT_EQ(at(41, 8), "000000000000e03f");  // first value 0.5
  EXPECT_EQ(at(65, 8), "0000000000801cc0");  // altered topography -7.125
  EXPECT_EQ(at(73, 1), "01");                // handled
  EXPECT_EQ(at(74, 8), "00000000000029c0");  // reference offset -12.5
  EXPECT_EQ(at(98, 4), "05000000");          // unit count
  EXPECT_EQ(at(102, 3), "387b03");           // OB class 3, 123 steps, delta 3
  // The fifth unit starts at 102 + 4 * 3 = 114 and ends the record at byte 117.
  EXPECT_EQ(at(114, 3), "672d01");           // LV class 6, 45 steps, delta 1
}

TEST(DepositionSet, RecordReadsBackAndKeepsWhatItDoesNotHold) {
  const DepositionSet col = recordColumn();
  const std::string bytes = record(col);

  DepositionSet back;
  // Neither value is part of the record, so both have to survive the read; they are set first to
  // show that reading does not reset them.
  back.setFlattening(3);
  back.setUpperLimit(40);
  std::istringstream in(bytes, std::ios_base::binary);
  ASSERT_TRUE(back.readBinary(in));
  EXPECT_EQ(record(back), bytes);
  EXPECT_EQ(describe(back), describe(col));
  EXPECT_EQ(back.getAge(), 601u);
  EXPECT_EQ(back.getLastFacies().getCode(), col.getLastFacies().getCode());
  EXPECT_EQ(back.getWaterDepth(), 2.25);
  EXPECT_EQ(back.getResidual(), col.getResidual());
  EXPECT_EQ(back.getErodibilityProfile(), col.getErodibilityProfile());
  // (2.43 + 0.25) / 0.75 is above 3, held at 2 as the last of three levels. The index itself is
  // not stored.
  EXPECT_EQ(back.getErodibilityIndex(), 2);  // recomputed from the top 2.43
  EXPECT_EQ(back.getAlteredTopography(), -7.125);
  EXPECT_TRUE(back.isHandled());
  EXPECT_EQ(back.getReferenceElevation(), -12.5);
  EXPECT_EQ(back.getTop(), col.getTop());
  EXPECT_EQ(back.getFlattening(), 3);
  EXPECT_EQ(back.getUpperLimit(), 40);

  // Two records in one stream read one after the other.
  std::istringstream two(bytes + record(DepositionSet()), std::ios_base::binary);
  DepositionSet a, b;
  ASSERT_TRUE(a.readBinary(two));
  ASSERT_TRUE(b.readBinary(two));
  EXPECT_EQ(record(b), record(DepositionSet()));
}

TEST(DepositionSet, TruncatedOrMalformedRecordsAreRefused) {
  const std::string bytes = record(recordColumn());
  DepositionSet target;
  MassBalance mb(false);
  // The target gets contents of its own, so that a read which fails late and has already
  // overwritten some fields can be told from one that changed nothing.
  target.deposit(0.5, Facies(CL), 9, mb);
  const std::string before = record(target);
  // Tries every length from 0 to 116 bytes, so the text ends once inside or before each field. The
  // complete record is left out because it would be accepted.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    std::istringstream in(bytes.substr(0, n), std::ios_base::binary);
    EXPECT_FALSE(target.readBinary(in));
    EXPECT_EQ(record(target), before);
  }

  // Returns a copy of the record with four bytes replaced, lowest first. The value is shifted as
  // unsigned, so -2 is written as fe ff ff ff.
  auto withInt = [&bytes](std::size_t offset, std::int32_t v) {
    std::string b = bytes;
    for (std::size_t k = 0; k < 4; ++k)
      b[offset + k] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xff);
    return b;
  };
  struct Bad {
    std::string title;
    std::string bytes;
  };
  // Offset 37 holds the profile size and 98 the unit count. A profile needs at least one value,
  // whereas a count of 0 units is valid, as in the record of a new column. INT32_MAX promises far
  // more data than the stream has and must be refused like a truncated record.
  const std::vector<Bad> bad = {
      {"no profile value", withInt(37, 0)},
      {"negative profile size", withInt(37, -2)},
      {"profile size beyond the stream", withInt(37, INT32_MAX)},
      {"unit count beyond the stream", withInt(98, INT32_MAX)},
      {"negative unit count", withInt(98, -1)},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.title);
    std::istringstream in(b.bytes, std::ios_base::binary);
    EXPECT_FALSE(target.readBinary(in));
    EXPECT_EQ(record(target), before);
  }
}
