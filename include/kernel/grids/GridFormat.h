#pragma once

#include <string>

// Grid file format codes, as detected and as asked of writeGrid.
using GridFormat = int;
constexpr GridFormat QX_GRID_PLAIN = -2;    // plain value list (detection only)
constexpr GridFormat QX_GRID_UNKNOWN = -1;  // unreadable or unrecognised
constexpr GridFormat QX_GRID_TGX = 0;
constexpr GridFormat QX_GRID_GSLIB = 1;
constexpr GridFormat QX_GRID_CPS3 = 2;
constexpr GridFormat QX_GRID_GRDECL = 3;

// The format of a grid file by its content; QX_GRID_UNKNOWN when it cannot be opened.
GridFormat detectGridFormat(const std::string& path);
// "TGX", "GSLIB", "CPS-3", "GRDECL", or "UNDEFINED" for any other code.
std::string gridFormatName(GridFormat format);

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
