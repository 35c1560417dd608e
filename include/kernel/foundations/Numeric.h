#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace ondal {

// Real to int conversions that are never undefined: NaN, infinities and values
// beyond the 32-bit range are refused (false) and the output is left as it was.
bool toIntChecked(double v, int& out);       // truncation toward zero
bool roundToIntChecked(double v, int& out);  // rounding half away from zero

// Saturating forms, for grid positions and event times: NaN gives lo, values
// beyond the range give the nearest bound.
int saturateToInt(double v, int lo = INT_MIN, int hi = INT_MAX);
int roundSaturate(double v, int lo = INT_MIN, int hi = INT_MAX);

// The bilinear blend of a cell's four corner values at the fractions a (along x) and c
// (along y) of the cell: v00 at (0, 0), v10 at (1, 0), v01 at (0, 1), v11 at (1, 1).
inline double bilinear(double a, double c, double v00, double v10, double v01, double v11) {
  return (1.0 - c) * (1.0 - a) * v00 + (1.0 - c) * a * v10 + c * (1.0 - a) * v01 + c * a * v11;
}

// 64-bit product of counts, false when it overflows or passes the cap.
bool checkedProduct(std::int64_t a, std::int64_t b, std::int64_t cap, std::int64_t& out);

// The fewest significant digits, six or more, with which v reads back to the same
// double; written in the stream's general notation. A value six digits hold is
// written exactly as a default stream writes it.
std::string formatRoundTrip(double v);
// The same text appended to out, without a stream: for writers of many coordinates.
void appendRoundTrip(std::string& out, double v);

// Default stream form of a real: six significant digits, general notation.
std::string formatDefault(double v);

// Parses a whole word as a real (strtod rules, no trailing garbage); false otherwise.
bool parseReal(const std::string& s, double& out);
// Parses a whole word as a decimal integer: "0.60" or "14abc" is none; false beyond range.
bool parseInteger(const std::string& s, long long& out);

// Stream extraction of the number a text begins with (leading whitespace skipped,
// trailing characters ignored): "12.5" reads as the integer 12, "3abc" as the real 3.
// A text without a number, or one beyond the type's range, is refused. No stream
// is built: the grid readers parse millions of values with these.
bool parseLeadingInt(std::string_view text, int& out);
bool parseLeadingReal(std::string_view text, double& out);
// The whole text as one decimal number of that form: "-1.#IND", "7.02010113.188",
// "123,420", "nan" or " 3" are none.
bool parseDecimalReal(std::string_view text, double& out);

// How a text stream's extraction of a real ends at a cursor.
enum class RealScan {
  Read,  // a number: the value and the character after it are given
  None,  // no number there: a stream fails (nothing is given)
  Cut,   // the text ends where more characters could still belong to the number
};

// Stream extraction of the real that starts exactly at first (nothing skipped), within
// [first, last): the characters a stream takes ([+-] digits [. digits] [eE [+-] digits]),
// converted exactly; an exponent mark without digits, a value beyond the double range, "inf"
// and "nan" fail as in a stream, an underflow keeps its tiny value. With more, text may follow
// last, so a number that touches last answers Cut; without it, last is the end of the input.
RealScan scanReal(const char* first, const char* last, bool more, double& value, const char*& next);

// A run of reals as a text stream extracts them one after the other from [first, last):
// whitespace skipped, and a word equal to the undefined text (when one is given) taken as the
// undefined value. Ends when capacity values are given (stop Read), at a text that is no
// number (None), or where the text runs out (Cut, next at the unfinished number or at last).
struct RealRun {
  std::size_t count = 0;
  const char* next = nullptr;
  std::int64_t lineEnds = 0;  // passed on the way
  RealScan stop = RealScan::Read;
};
RealRun scanReals(const char* first, const char* last, bool more, std::string_view undefinedText,
                  double* values, std::size_t capacity);

}  // namespace ondal
