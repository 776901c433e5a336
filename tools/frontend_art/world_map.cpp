/*
 * Turns coarse outlines in degrees into triangles on the map's plane, and places the circuits on
 * the same plane. Triangles picks the outlines of a mesh; each one goes point by point through
 * Place and then through CutIntoTriangles, and the results are joined into one flat list of
 * corners. CircuitCentre uses Place as well, so land and circuits move together when the scale or
 * the origin changes. The tables are constant and nothing is kept between calls, so the functions
 * may be called in any order.
 */
#include "tools/frontend_art/world_map.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace WorldMap {

namespace {

// Longitude comes first, the reverse of the usual spoken order; swapped values would still compile
// and put the land elsewhere.
struct Degrees {
    f32 lon, lat;
};
using Outline = std::initializer_list<Degrees>;

// The plane's units a degree east and north, and where 0, 0 lies.
constexpr f32 kPerDegreeEast = -0.00418f;
constexpr f32 kPerDegreeNorth = 0.0049f;
constexpr f32 kOriginX = 0.0618f;
constexpr f32 kOriginY = -0.04f;

// The land outside the countries: the continents and the larger islands.
const Outline kRestOfWorld[] = {
    // Europe and Asia.
    {{-9, 37}, {-9, 43}, {-2, 44}, {-4, 48}, {2, 51}, {6, 53}, {8, 57}, {5, 62}, {15, 69}, {28, 71}, {40, 67},
     {60, 70}, {80, 73}, {105, 77}, {140, 72}, {170, 66}, {160, 60}, {143, 59}, {135, 54}, {140, 48}, {130, 43},
     {127, 39}, {121, 40}, {122, 31}, {117, 23}, {108, 21}, {106, 10}, {100, 13}, {98, 16}, {94, 17}, {90, 22},
     {80, 15}, {77, 8}, {73, 20}, {67, 25}, {57, 25}, {60, 22}, {52, 16}, {44, 12}, {43, 16}, {35, 28}, {34, 31},
     {36, 36}, {27, 37}, {26, 40}, {20, 40}, {19, 42}, {13, 46}, {8, 44}, {3, 43}, {-2, 37}},
    // Africa.
    {{-17, 15}, {-16, 24}, {-10, 30}, {-6, 36}, {10, 37}, {20, 32}, {32, 31}, {34, 27}, {39, 16}, {43, 12},
     {51, 12}, {42, -2}, {40, -15}, {35, -25}, {28, -33}, {20, -35}, {18, -30}, {12, -17}, {13, -6}, {9, 4},
     {-8, 4}, {-13, 8}},
    // North America.
    {{-165, 64}, {-140, 70}, {-95, 72}, {-80, 64}, {-60, 55}, {-66, 45}, {-76, 35}, {-80, 25}, {-83, 29},
     {-90, 29}, {-97, 26}, {-96, 19}, {-88, 16}, {-83, 10}, {-78, 8}, {-80, 7}, {-86, 11}, {-95, 15}, {-106, 22},
     {-112, 30}, {-118, 34}, {-124, 40}, {-125, 49}, {-135, 57}, {-150, 60}, {-165, 60}},
    // South America.
    {{-77, 8}, {-60, 11}, {-50, 0}, {-35, -5}, {-39, -15}, {-48, -26}, {-58, -38}, {-65, -55}, {-73, -50},
     {-72, -30}, {-70, -18}, {-81, -5}, {-80, 1}},
    // Greenland, Ireland, Iceland, Madagascar, Sumatra, Borneo, New Guinea,
    // New Zealand, Sri Lanka.
    {{-50, 60}, {-20, 70}, {-20, 82}, {-60, 82}, {-72, 77}, {-55, 68}},
    {{-10, 52}, {-6, 52}, {-6, 55}, {-10, 54}},
    {{-24, 64}, {-14, 64}, {-14, 66}, {-22, 66.5}},
    {{44, -25}, {47, -25}, {50, -15}, {49, -12}, {44, -17}},
    {{95, 5}, {98, 4}, {106, -6}, {103, -5}, {98, 0}},
    {{109, 1}, {117, 7}, {119, 1}, {116, -4}, {110, -3}},
    {{131, -1}, {141, -3}, {150, -10}, {143, -9}, {138, -8}},
    {{172, -34}, {178, -38}, {174, -41}, {171, -44}, {167, -46}, {170, -42}, {174, -39}},
    {{80, 6}, {82, 7}, {81, 9.5}, {80, 9.5}},
};

// The countries in the map's order (mesh 1 japan .. mesh 13 malaysia), an
// outline or more each.
const std::initializer_list<Outline> kCountries[kMeshes - 1] = {
    // japan
    {{{130.2f, 31.3f}, {131.7f, 31.5f}, {132.0f, 33.8f}, {135.0f, 33.5f}, {136.8f, 34.3f}, {139.8f, 35.0f},
      {140.9f, 36.9f}, {141.0f, 38.3f}, {142.0f, 39.6f}, {141.4f, 41.4f}, {140.0f, 40.5f}, {139.8f, 39.0f},
      {138.6f, 37.8f}, {137.3f, 36.8f}, {136.0f, 35.7f}, {133.0f, 35.5f}, {131.0f, 34.4f}, {129.7f, 33.3f}},
     {{140.0f, 41.8f}, {141.2f, 41.8f}, {143.3f, 42.0f}, {145.5f, 43.3f}, {142.0f, 45.4f}, {141.6f, 45.2f},
      {140.4f, 43.3f}}},
    // south_africa
    {{{16.5f, -28.6f}, {19.9f, -24.8f}, {25.6f, -25.6f}, {27.0f, -23.6f}, {31.3f, -22.4f}, {32.9f, -26.8f},
      {30.0f, -31.3f}, {27.0f, -33.6f}, {22.0f, -34.1f}, {18.4f, -34.2f}, {17.8f, -31.0f}}},
    // spain
    {{{-9.3f, 43.2f}, {-1.8f, 43.4f}, {3.2f, 42.4f}, {0.8f, 41.0f}, {-0.2f, 39.0f}, {0.2f, 38.7f}, {-0.7f, 37.6f},
      {-2.2f, 36.7f}, {-5.6f, 36.0f}, {-6.4f, 36.8f}, {-7.4f, 37.2f}, {-7.0f, 38.0f}, {-7.3f, 39.5f},
      {-6.2f, 41.9f}, {-8.8f, 42.0f}}},
    // france
    {{{-1.8f, 43.4f}, {-1.2f, 46.2f}, {-2.5f, 47.3f}, {-4.7f, 48.4f}, {-1.6f, 48.7f}, {0.1f, 49.5f}, {1.6f, 50.9f},
      {4.2f, 49.9f}, {8.2f, 49.0f}, {7.6f, 47.6f}, {6.0f, 46.2f}, {7.0f, 45.9f}, {6.6f, 45.1f}, {7.5f, 43.8f},
      {4.5f, 43.4f}, {3.2f, 43.2f}, {3.2f, 42.4f}}},
    // italy
    {{{7.0f, 45.9f}, {10.5f, 46.8f}, {13.7f, 46.5f}, {13.7f, 45.7f}, {12.3f, 45.2f}, {12.5f, 44.0f}, {14.0f, 42.6f},
      {16.2f, 41.9f}, {18.5f, 40.1f}, {17.0f, 39.4f}, {16.6f, 38.0f}, {15.6f, 38.0f}, {16.0f, 39.5f}, {15.6f, 40.1f},
      {12.0f, 41.8f}, {10.5f, 42.9f}, {10.0f, 44.0f}, {8.6f, 44.3f}, {7.5f, 43.8f}, {6.6f, 45.1f}},
     {{12.4f, 37.8f}, {15.6f, 38.2f}, {15.1f, 36.7f}}},
    // netherlands
    {{{3.4f, 51.4f}, {4.5f, 52.9f}, {5.0f, 53.3f}, {7.2f, 53.3f}, {6.9f, 52.2f}, {6.0f, 51.8f}, {6.2f, 50.8f},
      {5.7f, 50.8f}, {5.0f, 51.5f}, {4.2f, 51.4f}}},
    // gb
    {{{-5.7f, 50.0f}, {1.4f, 51.2f}, {1.7f, 52.7f}, {0.2f, 53.5f}, {-1.6f, 55.6f}, {-2.0f, 57.7f}, {-3.3f, 58.6f},
      {-5.0f, 58.6f}, {-6.2f, 56.8f}, {-5.6f, 55.3f}, {-3.1f, 54.1f}, {-3.0f, 53.4f}, {-4.6f, 53.3f},
      {-4.2f, 52.2f}, {-5.3f, 51.7f}, {-3.2f, 51.4f}, {-4.5f, 51.0f}}},
    // germany
    {{{6.1f, 50.8f}, {6.0f, 51.8f}, {7.2f, 53.3f}, {8.6f, 53.9f}, {8.9f, 54.9f}, {10.9f, 54.4f}, {14.2f, 53.9f},
      {14.6f, 52.6f}, {15.0f, 51.1f}, {12.1f, 50.3f}, {13.8f, 48.8f}, {13.0f, 47.6f}, {10.2f, 47.3f}, {7.6f, 47.6f},
      {8.2f, 49.0f}, {6.4f, 49.5f}}},
    // czech_republic
    {{{12.1f, 50.3f}, {15.0f, 51.1f}, {16.6f, 50.2f}, {18.8f, 49.5f}, {17.0f, 48.6f}, {15.0f, 48.9f}, {13.8f, 48.8f}}},
    // australia
    {{{114, -22}, {122, -18}, {130, -12}, {137, -12}, {142, -11}, {146, -19}, {153, -25}, {151, -34}, {146, -39},
      {140, -38}, {135, -35}, {129, -32}, {118, -35}, {115, -34}},
     {{145, -40.7f}, {148, -40.8f}, {147.5f, -43.3f}, {146, -43.5f}}},
    // portugal
    {{{-8.8f, 42.0f}, {-6.2f, 41.9f}, {-7.0f, 40.0f}, {-7.3f, 39.5f}, {-7.0f, 38.0f}, {-7.4f, 37.2f}, {-8.9f, 37.0f},
      {-8.8f, 38.7f}, {-9.5f, 38.8f}, {-8.7f, 40.6f}}},
    // brazil
    {{{-60.0f, 5.2f}, {-51.0f, 4.0f}, {-50.0f, 0.0f}, {-44.0f, -2.5f}, {-35.0f, -5.5f}, {-39.0f, -15.0f},
      {-41.0f, -22.0f}, {-48.5f, -26.0f}, {-53.4f, -33.7f}, {-57.6f, -30.2f}, {-54.6f, -25.6f}, {-58.0f, -20.0f},
      {-60.0f, -16.0f}, {-65.4f, -10.0f}, {-73.8f, -7.5f}, {-70.0f, -4.0f}, {-69.5f, 1.0f}, {-66.8f, 1.2f}}},
    // malaysia
    {{{100.1f, 6.4f}, {102.1f, 6.2f}, {103.4f, 4.0f}, {104.3f, 1.4f}, {103.5f, 1.3f}, {101.3f, 2.9f}, {100.3f, 5.0f}},
     {{109.6f, 1.9f}, {111.2f, 1.0f}, {113.0f, 1.3f}, {114.8f, 2.0f}, {115.8f, 4.2f}, {117.6f, 4.2f}, {119.2f, 5.2f},
      {117.0f, 7.0f}, {115.5f, 4.9f}, {113.9f, 4.6f}, {111.3f, 2.8f}}},
};

// The circuits of the rounds (and the training ground last): the country's
// mesh and where in it the circuit lies.
struct CircuitPlace {
    // An index as Triangles takes it, counted from 1 for the countries, not a position in
    // kCountries.
    i32 mesh;
    Degrees at;
};
// The row number is the circuit's number, so the order matters. A country may hold several
// circuits: mesh 3 stands in rows 2, 5 and 15. With a row too few the array would still compile,
// its last entry filled with mesh 0 at 0, 0.
constexpr CircuitPlace kCircuitPlaces[kCircuits] = {
    {1, {136.6f, 34.8f}},  {2, {28.0f, -26.0f}},  {3, {-5.0f, 37.5f}},   {4, {3.0f, 45.5f}},
    {5, {11.4f, 43.9f}},   {3, {1.0f, 41.7f}},    {6, {6.5f, 53.0f}},    {7, {-1.4f, 52.8f}},
    {8, {12.7f, 50.8f}},   {9, {16.4f, 49.2f}},   {11, {-8.0f, 39.5f}},  {12, {-46.7f, -23.7f}},
    {1, {140.2f, 36.5f}},  {13, {102.0f, 3.2f}},  {10, {145.0f, -37.0f}}, {3, {-0.5f, 39.5f}},
    {7, {-2.5f, 54.5f}},
};

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the way from
// o to a, zero when the three are in line. For (0, 0), (1, 0), (0, 1) it is 1.
f32 Cross(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Appends to the list and leaves what is there, so a mesh of several outlines gathers in one
// vector. The points are placed before the cutting, because the mirrored x of the plane turns the
// winding round and CutIntoTriangles has to judge it on the final points.
void AddOutline(const Outline& outline, std::vector<Vec2>* triangles) {
    std::vector<Vec2> polygon;
    for (const Degrees& d : outline) polygon.push_back(Place(d.lon, d.lat));
    const std::vector<Vec2> cut = CutIntoTriangles(std::move(polygon));
    triangles->insert(triangles->end(), cut.begin(), cut.end());
}

}  // namespace

// A plain linear mapping without wrapping, so an outline must not cross the 180th meridian.
// Longitude 100, latitude 10 gives x = 0.0618 - 0.418 = -0.3562 and y = -0.04 + 0.049 = 0.009.
Vec2 Place(f32 longitude, f32 latitude) {
    return Vec2{kOriginX + kPerDegreeEast * longitude, kOriginY + kPerDegreeNorth * latitude};
}

// Cuts off one ear at a time, a corner that turns left and whose triangle holds no other point,
// until three points remain. A polygon of n points gives n - 2 triangles, so 3(n - 2) corners. For
// the square (0, 0), (1, 0), (1, 1), (0, 1) the first corner is an ear: it yields (0, 1), (0, 0),
// (1, 0), and the other three points form the second triangle. The search is repeated for every
// ear, so the time grows steeply with n, which suits short outlines.
std::vector<Vec2> CutIntoTriangles(std::vector<Vec2> polygon) {
    std::vector<Vec2> out;
    if (polygon.size() < 3) return out;
    // Counter-clockwise, so that an ear's corner turns left.
    f32 area = 0.0f;
    // The sum is twice the signed area, but only its sign is used. The remainder in the index
    // joins the last point to the first.
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0f) std::reverse(polygon.begin(), polygon.end());
    while (polygon.size() > 3) {
        const size_t n = polygon.size();
        size_t ear = n;
        // The value n means that no ear has been found yet, and the loop stops at the first one.
        for (size_t i = 0; i < n && ear == n; ++i) {
            const Vec2 &a = polygon[(i + n - 1) % n], &b = polygon[i], &c = polygon[(i + 1) % n];
            // A corner that turns right points into the polygon, and one in a straight line has no
            // area; neither can be cut off as an ear.
            if (Cross(a, b, c) <= 0.0f) continue;
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                // The triangle's own corners lie on its edges and would pass the test below as
                // inside, so that no ear would be found.
                if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
                const Vec2& p = polygon[j];
                // A point on an edge counts as inside too, which is why a further point on the
                // same spot as a corner also blocks the ear.
                empty = !(Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f);
            }
            if (empty) ear = i;
        }
        // A polygon that crosses itself has no ear left: its first corner is
        // cut off anyway, so that the loop ends.
        if (ear == n) ear = 0;
        // Previous, ear, next: this keeps the polygon's direction, so a true ear comes out
        // counter-clockwise.
        out.push_back(polygon[(ear + n - 1) % n]);
        out.push_back(polygon[ear]);
        out.push_back(polygon[(ear + 1) % n]);
        // Only the tip goes; its two neighbours stay as corners of the remaining polygon. One
        // point fewer on each pass is what ends the loop.
        polygon.erase(polygon.begin() + std::ptrdiff_t(ear));
    }
    // The three points left are the last triangle. A polygon that came with three skips the loop
    // and arrives here directly.
    out.insert(out.end(), polygon.begin(), polygon.end());
    return out;
}

std::vector<Vec2> Triangles(i32 mesh) {
    std::vector<Vec2> triangles;
    if (mesh == 0) {
        for (const Outline& outline : kRestOfWorld) AddOutline(outline, &triangles);
    } else if (mesh > 0 && mesh < kMeshes) {
        // The table starts with the first country, so mesh 1 reads entry 0 and mesh 13 reads entry
        // 12.
        for (const Outline& outline : kCountries[mesh - 1]) AddOutline(outline, &triangles);
    }
    return triangles;
}

// An index off the list gives 0, which Triangles takes as the rest of the world. No row of the
// table holds 0, so the value also marks an unknown circuit.
i32 CountryOfCircuit(i32 circuit) { return circuit >= 0 && circuit < kCircuits ? kCircuitPlaces[circuit].mesh : 0; }

// An index off the list gives a default Vec2, which doesn't tell the caller that the circuit is
// unknown; CountryOfCircuit does. Circuit 0, at 136.6 east and 34.8 north, comes to about (-0.509,
// 0.131).
Vec2 CircuitCentre(i32 circuit) {
    if (circuit < 0 || circuit >= kCircuits) return Vec2{};
    const Degrees& d = kCircuitPlaces[circuit].at;
    return Place(d.lon, d.lat);
}

}  // namespace WorldMap
