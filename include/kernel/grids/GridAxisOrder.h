#pragma once

#include <string>

// The order in which a text grid file lists its nodes, as in "+X +Y +Z".
// Three tokens of a sign and an axis letter, the axes distinct; case is ignored.
bool isValidAxisOrder(const std::string& t1, const std::string& t2, const std::string& t3);
// Splits "+Y +X +Z" (single blanks between the tokens, surrounding blanks allowed).
bool parseAxisOrder(const std::string& order, std::string& t1, std::string& t2, std::string& t3);
bool isValidOrderString(const std::string& order);

namespace ondal {

// A valid axis order as loops: axis[m] is 0, 1 or 2 for X, Y, Z of token m + 1
// (token 1 varies fastest), ascending[m] false for a '-' token.
struct AxisOrder {
  int axis[3] = {0, 1, 2};
  bool ascending[3] = {true, true, true};
};
bool toAxisOrder(const std::string& t1, const std::string& t2, const std::string& t3,
                 AxisOrder& out);

}  // namespace ondal
