#pragma once

#include <cstdint>
#include <vector>

#include "kernel/foundations/Geometry.h"
#include "kernel/random/DistributionGenerator.h"

class ChannelPoint;
class Domain;
class MassBalance;
class MeanderCalculator;
class SeedGenerator;

// The outline, top and thickness of a lobe, each set by name.
struct SplayShape {
  double length = 0.0;      // L (m)
  double aspect = 0.0;      // k: the widest full width is k L
  double top = 0.0;         // no deposit rises above it (m)
  double thickness = 0.0;   // t, at the apex (m)
  double widestAt = 0.0;    // f, fraction of L where the outline is widest
  double apexWidth = 0.0;   // w, apex width as a fraction of L
  double apexOffset = 0.0;  // axis position of the apex blend, fraction of L
  double steepness = 1.0;   // s, of the blend between apex width and outline
};

// The main channel whose discharge feeds a lobe's splay channels.
struct SplayFeeder {
  double discharge = 0.0;  // Q0 (m3/s)
  double slope = 0.0;      // S
  double friction = 0.0;   // Cf
  double width = 0.0;      // given to the splay channels' points (m)
};

// One crevasse-splay lobe spreading from a levee breach: an apex that opens into an
// elongated, ellipse-like body along an axis, a top no deposit rises above, a thickness at
// the apex and a grain-size gradation that fines toward the rim. A lobe is laid once and
// forgotten; a type II lobe also cuts small splay channels across itself, each ending in a
// small lobe of its own. The three generators draw on the simulation's seed generator, so
// the splays repeat from the seed.
class Splay {
 public:
  // Settings of a splay channel's terminal lobe.
  static constexpr double QX_CHANNEL_LOBE_LENGTH = 15.0;  // in channel half-widths
  static constexpr double QX_CHANNEL_LOBE_ASPECT = 1.0;
  static constexpr double QX_CHANNEL_LOBE_THICKNESS = 0.1;
  static constexpr double QX_CHANNEL_LOBE_WIDEST = 0.12;
  static constexpr double QX_CHANNEL_LOBE_APEX_WIDTH = 0.1;
  // At most this many splay channels cross one lobe.
  static constexpr int QX_MAX_SPLAY_CHANNELS = 13;
  // A splay channel's walk ends after this many lobe lengths counted in its half-widths:
  // the steering could otherwise keep it circling inside the lobe for ever.
  static constexpr double QX_MAX_WALK_LENGTHS = 10.0;

  // The direction is made a unit vector when it is longer than 1e-6. The generators are
  // built on the seed generator, which must outlive the splay.
  Splay(MeanderCalculator* calculator, SeedGenerator* seedGenerator, const Point2D& origin,
        const Point2D& direction, const SplayShape& shape);
  Splay(const Splay&) = delete;
  Splay& operator=(const Splay&) = delete;
  ~Splay() = default;

  // Coarsest and finest grain classes (at most FACIES_MAX_GRAIN, grmax not below grmin)
  // and the level ratio, strictly between 0 and 1, at which the grain size is their mean.
  // Must be set before the first deposit.
  void setGradation(std::uint8_t grmax, std::uint8_t grmin, double z_halfgr);
  // The grain class at a level ratio in [0, 1]: the finest class at 0, the coarsest at 1,
  // linear on either side of the half level.
  int getGrainClass(double z_ratio) const;
  // Half-width at axis distance x of the nested outline of scale a (length a L).
  double halfWidth(double x, double a) const;
  // Water surface at a local point, bilinear inside the last node row and column, with its
  // downhill gradient in gradient's x and y; on or beyond them the column's water surface
  // and a zero gradient.
  void getSurface(const Domain& domain, const Point2D& point, double& z, Point3D& gradient) const;
  // Lays the lobe on the dry columns below its top: a thickness stepping down by twentieths
  // of the apex thickness across nested outlines, of the family of the id (4 type I,
  // 6 type II, any other value the splay channels' family). Draws nothing.
  void deposit(Domain& domain, MassBalance& mb, std::uint32_t age, std::uint8_t familyId) const;
  // The splay channels of a type II lobe, each made with probability p2 while fewer than 13
  // were made: a walk from the apex steered down the water surface, cutting and filling
  // its steps, ending in a terminal lobe.
  void depositChannels(Domain& domain, MassBalance& mb, std::uint32_t age,
                       const SplayFeeder& feeder, double p2);

  const Point2D& getOrigin() const { return _origin; }
  const Vector2D& getDirection() const { return _direction; }
  double getTop() const { return _zTop; }
  double getLength() const { return _length; }
  double getThickness() const { return _thickness; }

 private:
  // A splay channel's half-width b, velocity u and depth h.
  struct ChannelFlow {
    double halfWidth = 0.0;
    double velocity = 0.0;
    double depth = 0.0;
  };
  static ChannelFlow channelFlow(double q, double s, double cf);
  // The steps of depositChannels: one step from prev to next (normals np and n) cut into
  // the columns and filled up to its axis; whether a point lies inside the lobe's outline
  // and its length; the terminal lobe at a channel's second-to-last point along its last
  // step d. nodes is kept between the steps so that they allocate nothing once grown.
  void cutAndFill(Domain& domain, MassBalance& mb, std::uint32_t age, const ChannelPoint& prev,
                  const ChannelPoint& next, const Point2D& np, const Point2D& n,
                  const ChannelFlow& flow, std::vector<Point2D>& nodes) const;
  bool isInsideOutline(const Point2D& p) const;
  void depositTerminalLobe(Domain& domain, MassBalance& mb, std::uint32_t age,
                           const ChannelPoint& at, const Vector2D& d, double b) const;
  // The level of a node at axis distance k and distance lambda from the axis: 1 at the apex
  // down to 0.05 at the rim by twentieths, 0 outside the outline.
  double levelAt(double k, double lambda) const;

  Point2D _origin;                               // apex, local coordinates (m)
  Vector2D _direction;                           // axis
  double _zTop;                                  // no deposit rises above it (m)
  double _length;                                // L (m)
  double _aspect;                                // k: the widest full width is k L
  double _thickness;                             // t, at the apex (m)
  double _widestAt;                              // f, fraction of L where the outline is widest
  double _apexWidth;                             // w, apex width as a fraction of L
  double _apexOffset;                            // axis position of the apex blend, fraction of L
  double _steepness;                             // s, of the blend between apex width and outline
  double _maxgr = 0.0;                           // coarsest grain size of the gradation
  double _mingr = 0.0;                           // finest
  double _zhalfgr = 0.5;                         // level ratio of the mean grain size
  GaussianDistributionGenerator _noise;          // steering of the splay channels
  UniformDistributionGenerator _toss;            // whether a splay channel is made
  UniformDistributionGenerator _dischargeRatio;  // share of the discharge a channel takes
  SeedGenerator* _seedGenerator;                 // not owned
  MeanderCalculator* _calculator;                // not owned
};
