/*
 * Tallies how triangles run along each edge, once with equal positions merged into one corner and
 * once by vertex index: the first tally decides whether the volume is closed, the second whether
 * its vertices can be moved apart without tearing it. Both keep an edge under its sorted pair of
 * ends with one count per direction. OneSidedTriangles works apart from them, matching whole faces
 * by position and winding. No state outlasts a call.
 */
#include "tools/bikes/volume_check.h"

#include <map>
#include <utility>

namespace VolumeCheck {

std::string Result::Describe() const {
    return std::to_string(triangles) + " triangles, " + std::to_string(openEdges) + " open edges, " +
           std::to_string(flippedEdges) + " edges whose triangles disagree, " + std::to_string(finlessEdges) +
           " edges without a fin";
}

Result Check(const std::vector<Position>& positions, const std::vector<u32>& indices) {
    Result r;
    // Equal positions are one corner, whatever vertex holds them.
    std::map<Position, u32> corners;
    // emplace leaves an existing entry alone, so a repeated position gives back its first number.
    // The index must already be checked against positions.
    auto corner = [&](u32 index) {
        const auto found = corners.emplace(positions[index], u32(corners.size()));
        return found.first->second;
    };
    // Per undirected edge: how many triangles use it in each direction.
    std::map<std::pair<u32, u32>, std::pair<u32, u32>> edges;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        // A bad index counts as one open edge for its triangle, so Closed() fails even if the
        // remaining triangles fit together.
        if (indices[t] >= positions.size() || indices[t + 1] >= positions.size() || indices[t + 2] >= positions.size()) {
            ++r.openEdges;
            continue;
        }
        const u32 c[3] = {corner(indices[t]), corner(indices[t + 1]), corner(indices[t + 2])};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;  // a degenerate triangle bounds nothing
        ++r.triangles;
        for (int e = 0; e < 3; ++e) {
            const u32 a = c[e], b = c[(e + 1) % 3];
            // Corners 0, 1, 2 run 0-1 and 1-2 upwards, but 2-0 is filed under (0, 2) as a downward
            // use.
            auto& uses = edges[{std::min(a, b), std::max(a, b)}];
            (a < b ? uses.first : uses.second) += 1;
        }
    }
    // The same by vertex, over every triangle with its corners in two or
    // three places (a fin's edges between its copies of one corner do not
    // count).
    std::map<std::pair<u32, u32>, std::pair<u32, u32>> vertexEdges;
    // Triangles without area stay in this time, since fins are made of them. Say vertices 0 and 3
    // share one place, 1 and 2 another, and two faces run 0-1 and 2-3: fins (1, 0, 3) and (1, 3,
    // 2) supply 1-0 and 3-2, and cancel each other along 1-3.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const u32 v[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (v[0] >= positions.size() || v[1] >= positions.size() || v[2] >= positions.size()) continue;
        for (int e = 0; e < 3; ++e) {
            const u32 a = v[e], b = v[(e + 1) % 3];
            if (positions[a] == positions[b]) continue;
            auto& uses = vertexEdges[{std::min(a, b), std::max(a, b)}];
            (a < b ? uses.first : uses.second) += 1;
        }
    }
    for (const auto& [edge, uses] : vertexEdges) {
        if (uses.first != 1 || uses.second != 1) ++r.finlessEdges;
    }
    for (const auto& [edge, uses] : edges) {
        // The total is tested first, so in the second branch it is two, and a first count other
        // than one means both triangles run the same way.
        if (uses.first + uses.second != 2) {
            ++r.openEdges;
        } else if (uses.first != 1) {
            ++r.flippedEdges;
        }
    }
    return r;
}

u32 OneSidedTriangles(const std::vector<Position>& positions, const std::vector<u32>& indices) {
    // Each triangle as its corners' positions, turned to start at the least.
    using Corners = std::array<Position, 3>;
    // Turning the corners keeps the winding: (3, 1, 2) becomes (1, 2, 3), while the reverse face
    // (3, 2, 1) becomes (1, 3, 2). One key therefore stands for one side of a face.
    auto key = [](Position a, Position b, Position c) {
        while (!(a <= b && a <= c)) {
            const Position t = a;
            a = b;
            b = c;
            c = t;
        }
        return Corners{a, b, c};
    };
    std::map<Corners, u32> count;
    std::vector<Corners> faces;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= positions.size() || indices[t + 1] >= positions.size() || indices[t + 2] >= positions.size()) {
            continue;
        }
        const Position& a = positions[indices[t]];
        const Position& b = positions[indices[t + 1]];
        const Position& c = positions[indices[t + 2]];
        if (a == b || b == c || a == c) continue;
        faces.push_back(key(a, b, c));
        ++count[faces.back()];
    }
    u32 oneSided = 0;
    for (const Corners& f : faces) {
        // Swapping the last two corners gives the key of the opposite side. Faces are judged one
        // by one, so two copies facing the same way with no back count as two.
        const auto back = count.find(key(f[0], f[2], f[1]));
        if (back == count.end() || back->second == 0) ++oneSided;
    }
    return oneSided;
}

}  // namespace VolumeCheck
