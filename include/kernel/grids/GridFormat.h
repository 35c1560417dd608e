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
