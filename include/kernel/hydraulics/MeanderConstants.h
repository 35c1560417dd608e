#pragma once

// The numbers of the hydraulic relations, written as the relations themselves write them:
// results are compared to the digit, so no library pi and no computed fractions.
namespace meander {
constexpr double kTwoThirds = 0.6666666666666666;
constexpr double kThird = 0.3333333333333333;
constexpr double kMinusThird = -0.3333333333333333;
constexpr double kPi = 3.14159265;
constexpr double kTwoPi = 6.2831853;
constexpr double kSecondsPerYear = 31557600.0;
// Lengths, depths, coefficients and periods at or below it count as not positive.
constexpr double kPositive = 1e-6;
}  // namespace meander
