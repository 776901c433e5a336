// The cross-section of a generated circuit at every spline sample: what
// lies across each side of the road, out to where the ground of another
// part of the lap begins. The collision mesh is made from it, and the
// track's drawing will be too.
//
// Each side is cut at the same seven boundaries at every sample (a band
// may be empty), so that neighbouring sections join band by band:
//   0 the centre; 1 the road's edge (6 m); 2 the end of the verge (a kerb
//   on apexes and exits, else grass; on the pit side the grass strip
//   between the road and the pit lane); 3, 4, 5 the ends of three bands
//   beyond it (the run-off, a gravel trap on the outside of every turn,
//   sharp or fast, and grass elsewhere, with two empty bands; or, beside the start straight,
//   an empty band, the pit lane and its concrete apron; or the training
//   track's skid pan); 6 the end of the skirt of grass that slopes to the
//   surrounding ground. A barrier (tyre wall or crash barrier) stands on
//   boundary 5 where there is room; beside the pit lane a pit wall stands
//   on boundary 2 and a garage wall on boundary 5.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "tools/circuit/layout.h"
#include "tools/circuit/spline_builder.h"

namespace Circuit {

constexpr int kBounds = 7;
constexpr int kBands = kBounds - 1;
// Boundary numbers.
constexpr int kRoadEdge = 1, kVergeEnd = 2, kRunEnd = 5, kSkirtEnd = 6;

constexpr f32 kVergeWidth = 1.5f;
// Turns tighter than this are sharp (braked for); the others are fast.
constexpr double kSharpTurnRadius = 90;
// No band reaches farther out than this share of the way to where its
// line meets a neighbour's (on an arc, the arc's centre).
constexpr double kFoldShare = 0.85;
constexpr f32 kPitLaneWidth = 8.0f;

struct SideProfile {
    f32 offset[kBounds] = {};  // metres from the centre, growing outwards
    u8 material[kBands] = {};  // band b lies between boundaries b and b + 1
    u8 bump[kBands] = {};
    f32 wall[kBounds] = {};    // height of a wall standing on the boundary; 0 for none
    u8 wallMaterial[kBounds] = {};
    bool wallBothWays[kBounds] = {};  // faces both ways (the pit wall), else only the road
};

struct Section {
    SideProfile side[2];  // [0] the negative side (the outside of the lap), [1] the positive side
};

// The pit lane beside the start straight. Distances are lap distances from
// the start line (negative before it).
struct PitLane {
    int side = 0;
    double entryStart = 0, entryEnd = 0;  // the entry ramp: from the road's edge out to the lane
    double exitStart = 0, exitEnd = 0;    // the exit ramp back
    double markerStart = 0, markerEnd = 0;  // where the grid's pit-lane line begins and ends
    f32 laneInner = 0;                    // the lane's inner edge between the ramps
    f32 speedLimit = 60;                  // km/h, for its slow-down zone
};

// The pit lane's side as an index: 0 or 1 (0 when it holds neither).
inline int PitSideOf(const PitLane& pit) { return pit.side == 1 ? 1 : 0; }

// The training track's skid pan: a concrete square beside a straight.
struct SkidPan {
    bool present = false;
    int side = 0;
    double start = 0, end = 0;  // lap distances of its flat part
    f32 depth = 0;              // across, from the verge out
};

struct CrossSections {
    std::vector<Section> sections;  // one per sample
    PitLane pit;
    SkidPan pan;
};

// The side axis of a sample: (-sin h, 0, cos h); side 1 is along it.
inline double SideSign(int side) { return side == 1 ? 1.0 : -1.0; }

class GroundGrid;
struct Frame;

// Whether (x, z) lies on the road, verge or run-off of a part of the lap
// other than sample i's.
bool OnOtherHardGround(const std::vector<PlanPoint>& samples, const std::vector<Frame>& frames,
                       const CrossSections& cs, const GroundGrid& grid, int i, double x, double z);

// Sections for every sample of a layout sampled count times round the lap;
// false with why when the lap leaves no room for its pit lane, its skid
// pan (withSkidPan) or for sections that would not overlap another part
// of the lap.
bool BuildCrossSections(const Layout& layout, const std::vector<PlanPoint>& samples,
                        const std::vector<TurnSpan>& turns, bool withSkidPan, CrossSections* out, std::string* why);

}  // namespace Circuit
