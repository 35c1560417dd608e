#pragma once

#include <string>

class GridParams;
class GridReal;

namespace ondal {

// Why the domain would refuse a surface laid on it: the first of its nodes that finds no
// defined value of the surface where the domain resamples it (the nearest node of the
// surface, or another within two nodes of it), with both extents in world coordinates.
// Empty when every node of the domain finds one.
std::string surfaceCoverRefusal(const GridReal& surface, const GridParams& domain);

}  // namespace ondal
