/*
 * Turns level segments into one-sided wall edges and finds where a circle, a moving point or a row
 * of moving points meets them. The three tests read the edges through world, so it must exist and
 * hold the built edges before they run. Each test drops distant edges with a box check, then takes
 * the signed distance along the normal (0 or more on the open side) and the position along the
 * edge.
 */
#include "minigames/cupid/cupid_walls.h"

#include <algorithm>
#include <cmath>

namespace CupidGame {

CupidWallEdge MakeEdge(i32 x0, i32 y0, i32 x1, i32 y1) {
    CupidWallEdge e;
    const f32 nx = f32(y1 - y0), ny = f32(x0 - x1);
    const f32 length = std::sqrt(nx * nx + ny * ny);
    if (length > 0) {
        e.nx = nx / length;
        e.ny = ny / length;
    }
    // Swapping after the normal is taken keeps the open side tied to the stored direction: (0, 0)
    // to (10, 0) gives (0, -1), open upwards, and the reverse order opens downwards.
    if (y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    e.step = y1 != y0 ? f32(x1 - x0) / f32(y1 - y0) : 0.0f;
    return e;
}

i32 BuildEdges(const i32 (*segments)[4], i32 count, CupidWallEdge* edges) {
    const i32 n = std::clamp(count, 0, kMaxEdges);
    for (i32 i = 0; i < n; ++i) edges[i] = MakeEdge(segments[i][0], segments[i][1], segments[i][2], segments[i][3]);
    // Stable, so edges with equal top rows keep the level's order, which settles ties in
    // SweepContact.
    std::stable_sort(edges, edges + n, [](const CupidWallEdge& a, const CupidWallEdge& b) { return a.y0 < b.y0; });
    return n;
}

namespace {

// Rejects an edge only when both ends lie beyond the same side, so a slanted edge can pass without
// crossing the box; the callers' exact tests decide that.
bool OutsideBox(const CupidWallEdge& e, f32 minX, f32 minY, f32 maxX, f32 maxY) {
    return (f32(e.y0) < minY && f32(e.y1) < minY) || (f32(e.y0) > maxY && f32(e.y1) > maxY) ||
           (f32(e.x0) < minX && f32(e.x1) < minX) || (f32(e.x0) > maxX && f32(e.x1) > maxX);
}

// The contact with an end point: the direction from it to the centre.
CupidContact PointContact(f32 cx, f32 cy, f32 px, f32 py) {
    const f32 dx = cx - px, dy = cy - py;
    const f32 d = std::sqrt(dx * dx + dy * dy);
    CupidContact c;
    c.distance = d;
    // A centre exactly on the end point has no direction, so the normal stays (0, 0).
    if (d > 0) {
        c.nx = dx / d;
        c.ny = dy / d;
    }
    return c;
}

// The tangent of the edge pointing from P0 to P1 and the edge's length
// along it.
void Tangent(const CupidWallEdge& e, f32* ux, f32* uy, f32* length) {
    *ux = -e.ny;
    *uy = e.nx;
    // Negative when MakeEdge swapped the ends: the turned normal then points from P1 to P0 and
    // must be flipped.
    f32 l = *ux * f32(e.x1 - e.x0) + *uy * f32(e.y1 - e.y0);
    if (l < 0) {
        *ux = -*ux;
        *uy = -*uy;
        l = -l;
    }
    *length = l;
}

}  // namespace

bool CircleContacts(const Circle& circle, CupidContactList* list) {
    list->count = 0;
    const f32 cx = circle.x, cy = circle.y, r = circle.radius;
    for (i32 i = 0; i < world->edgeCount; ++i) {
        const CupidWallEdge& e = world->edges[i];
        if (OutsideBox(e, cx - r, cy - r, cx + r, cy + r)) continue;
        const f32 rx = cx - f32(e.x0), ry = cy - f32(e.y0);
        const f32 d = e.nx * rx + e.ny * ry;
        // A centre behind the line gets no contact, which makes walls one-sided.
        if (!(d >= 0 && d < r)) continue;
        f32 tx = -e.ny, ty = e.nx;
        f32 s = tx * rx + ty * ry;
        f32 length = tx * f32(e.x1 - e.x0) + ty * f32(e.y1 - e.y0);
        if (length < 0) {
            s = -s;
            length = -length;
        }
        if (s < -r || s > length + r) continue;
        CupidContact c;
        if (s < 0) {
            c = PointContact(cx, cy, f32(e.x0), f32(e.y0));
        } else if (s > length) {
            c = PointContact(cx, cy, f32(e.x1), f32(e.y1));
        } else {
            c.distance = d;
            c.nx = e.nx;
            c.ny = e.ny;
        }
        // Near an end the line can be in reach while the point is not: with r 20, d 15 and s -15
        // the corner is 21.2 away.
        if (!(c.distance < r)) continue;
        list->contacts[list->count++] = c;
        if (list->count >= kMaxContacts) break;
    }
    return list->count > 0;
}

bool SweepContact(f32 ax, f32 ay, f32 bx, f32 by, CupidContactList* list, f32 margin) {
    list->count = 0;
    const f32 minX = std::min(ax, bx), maxX = std::max(ax, bx), minY = std::min(ay, by), maxY = std::max(ay, by);
    // A crossing has f from 0 to 1, so 2 means none found yet.
    f32 best = 2.0f;
    CupidContact found;
    for (i32 i = 0; i < world->edgeCount; ++i) {
        const CupidWallEdge& e = world->edges[i];
        if (OutsideBox(e, minX, minY, maxX, maxY)) continue;
        const f32 dA = e.nx * (ax - f32(e.x0)) + e.ny * (ay - f32(e.y0));
        const f32 dB = e.nx * (bx - f32(e.x0)) + e.ny * (by - f32(e.y0));
        if (!(dA >= 0 && dB <= 0)) continue;
        if (dA == dB) continue;  // along the line: no crossing to place
        f32 ux = 0, uy = 0, length = 0;
        Tangent(e, &ux, &uy, &length);
        const f32 sA = ux * (ax - f32(e.x0)) + uy * (ay - f32(e.y0));
        const f32 sB = ux * (bx - f32(e.x0)) + uy * (by - f32(e.y0));
        // The part of the move done at the crossing: dA 3 and dB -1 give 0.75, with B lying 1
        // behind.
        const f32 f = dA / (dA - dB);
        const f32 s = sA + (sB - sA) * f;
        if (!(-margin < s && s < length + margin)) continue;
        if (f < best) {
            best = f;
            found.distance = -dB;
            found.nx = e.nx;
            found.ny = e.ny;
        }
    }
    if (best > 1.5f) return false;
    list->contacts[0] = found;
    list->count = 1;
    return true;
}

void PushPointsOutOfWalls(const f32* prevX, const f32* prevY, f32* x, f32* y, i32 count) {
    for (i32 p = 0; p < count; ++p) {
        const f32 ax = prevX[p], ay = prevY[p];
        // A push changes the point that later edges test, so the order of the edges matters.
        for (i32 i = 0; i < world->edgeCount; ++i) {
            const CupidWallEdge& e = world->edges[i];
            const f32 minX = std::min(ax, x[p]), maxX = std::max(ax, x[p]);
            const f32 minY = std::min(ay, y[p]), maxY = std::max(ay, y[p]);
            if (OutsideBox(e, minX, minY, maxX, maxY)) continue;
            const f32 dA = e.nx * (ax - f32(e.x0)) + e.ny * (ay - f32(e.y0));
            const f32 dB = e.nx * (x[p] - f32(e.x0)) + e.ny * (y[p] - f32(e.y0));
            if (!(dA >= 0 && dB <= 0) || dA == dB) continue;
            f32 ux = 0, uy = 0, length = 0;
            Tangent(e, &ux, &uy, &length);
            const f32 sA = ux * (ax - f32(e.x0)) + uy * (ay - f32(e.y0));
            const f32 sB = ux * (x[p] - f32(e.x0)) + uy * (y[p] - f32(e.y0));
            const f32 s = sA + (sB - sA) * dA / (dA - dB);
            // Puts the point at its crossing, one pixel out along the normal, and drops the rest
            // of the move.
            x[p] = f32(e.x0) + ux * s + e.nx;
            y[p] = f32(e.y0) + uy * s + e.ny;
        }
    }
}

}  // namespace CupidGame
