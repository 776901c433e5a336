/*
 * Builds each flag as a list of flat shapes over the unit square, in the order they are to be
 * painted, so a later shape covers an earlier one. Of guards against a null code and hands it to
 * Make, which compares it with the known codes and fills one Flag. The methods of Flag append to
 * its single list and return the flag itself, so calls chain from left to right and the order of a
 * chain is the order of the paint. Fields and bands therefore come first, and emblems, rims and
 * stars after them.
 */
#include "tools/frontend_art/national_flags.h"

#include <cmath>
#include <cstring>

namespace NationalFlags {

namespace {

using Shapes = std::vector<Shape>;

constexpr Colour kWhite{255, 255, 255}, kBlack{20, 20, 20};

// Adds shapes to a flag.
struct Flag {
    Shapes s;

    // The corners run round the edge from the top left, so neighbours in the list are neighbours
    // on the outline. The size of 0 goes unused, as a polygon has neither radius nor width.
    Flag& Box(f32 x0, f32 y0, f32 x1, f32 y1, Colour c) {
        s.push_back({Shape::Kind::kPolygon, c, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 0.0f});
        return *this;
    }
    Flag& Poly(std::vector<std::pair<f32, f32>> points, Colour c) {
        s.push_back({Shape::Kind::kPolygon, c, std::move(points), 0.0f});
        return *this;
    }
    Flag& Disc(f32 x, f32 y, f32 r, Colour c) {
        s.push_back({Shape::Kind::kDisc, c, {{x, y}}, r});
        return *this;
    }
    // The width is given as its half: 0.08 makes a band 0.16 of the square across.
    Flag& Line(f32 ax, f32 ay, f32 bx, f32 by, f32 half, Colour c) {
        s.push_back({Shape::Kind::kLine, c, {{ax, ay}, {bx, by}}, half});
        return *this;
    }
    // A five-pointed star, a point upwards.
    Flag& Star(f32 x, f32 y, f32 r, Colour c) {
        // Ten corners are set 36 degrees apart, the even ones at r and the odd ones at 0.4 r. The
        // first angle is -90 degrees, which points up because y grows downwards: i = 0 gives (x, y
        // - r), and i = 5 gives the notch straight below at (x, y + 0.4 r).
        std::vector<std::pair<f32, f32>> p;
        for (int i = 0; i < 10; ++i) {
            const f32 a = -1.5707963f + f32(i) * 0.62831853f;
            const f32 d = i % 2 ? r * 0.4f : r;
            p.push_back({x + d * std::cos(a), y + d * std::sin(a)});
        }
        return Poly(std::move(p), c);
    }
    // A crescent opening to the right: a disc bitten by one of the field.
    Flag& Crescent(f32 x, f32 y, f32 r, Colour c, Colour field) {
        // The second disc paints over the first instead of cutting it, so field must be the colour
        // already lying there. It also reaches 0.12 r beyond the first disc on the right (0.3 +
        // 0.82 - 1), so a star standing in the opening has to be added after the crescent.
        Disc(x, y, r, c);
        return Disc(x + 0.3f * r, y, 0.82f * r, field);
    }
    // Bands across (horizontal) or down (vertical), in equal shares.
    Flag& Across(std::initializer_list<Colour> colours) {
        // The count is kept as a float so that i / n is not a whole-number division. Neighbouring
        // bands share the same edge value: three colours give 0 to 1/3, 1/3 to 2/3 and 2/3 to 1.
        const f32 n = f32(colours.size());
        f32 i = 0;
        for (const Colour& c : colours) Box(0, i / n, 1, (i + 1) / n, c), ++i;
        return *this;
    }
    Flag& Down(std::initializer_list<Colour> colours) {
        const f32 n = f32(colours.size());
        f32 i = 0;
        for (const Colour& c : colours) Box(i / n, 0, (i + 1) / n, 1, c), ++i;
        return *this;
    }
    // Stripes across, alternating from the first colour, in n rows.
    Flag& Stripes(int n, Colour a, Colour b) {
        // An odd n ends on the first colour, as the 13 rows of "usa" do; an even n ends on the
        // second, as the 14 of "mal" do.
        for (int i = 0; i < n; ++i) Box(0, f32(i) / f32(n), 1, f32(i + 1) / f32(n), i % 2 ? b : a);
        return *this;
    }
    // A Nordic cross: its upright at x (its half width w), its bar at y.
    Flag& Nordic(f32 x, f32 y, f32 w, Colour c) {
        // Both bars take the same half width. A rimmed cross is two calls, the wider first: half
        // widths of 0.11 and then 0.06 leave a rim of 0.05 on each side.
        Box(x - w, 0, x + w, 1, c);
        return Box(0, y - w, 1, y + w, c);
    }
    // Both diagonals of a rectangle as bands of width about d that end at
    // its edges.
    Flag& Diagonals(f32 x0, f32 y0, f32 x1, f32 y1, f32 d, Colour c) {
        // Each band is a six-cornered polygon, cut square at the two corners it joins so that
        // nothing leaves the rectangle. The length d is measured along the edges: in the unit
        // square with d = 0.14 the first band lies between the lines x - y = 0.14 and y - x =
        // 0.14.
        Poly({{x0, y0}, {x0 + d, y0}, {x1, y1 - d}, {x1, y1}, {x1 - d, y1}, {x0, y0 + d}}, c);
        return Poly({{x1, y0}, {x1, y0 + d}, {x0 + d, y1}, {x0, y1}, {x0, y1 - d}, {x1 - d, y0}}, c);
    }
    // The crosses of the united kingdom in a rectangle.
    Flag& Union(f32 x0, f32 y0, f32 x1, f32 y1) {
        const Colour blue{1, 33, 105}, red{200, 16, 46};
        const f32 w = x1 - x0, h = y1 - y0;
        // Both white diagonals go down before the red ones, and the upright cross comes last to
        // cover the point where they meet. All measures are shares of w and h, so the same drawing
        // serves the whole square and a quarter of it. The red upright is 0.1 w wide on a white
        // one of 0.16 w, a rim of 0.03 w on each side.
        Box(x0, y0, x1, y1, blue);
        Diagonals(x0, y0, x1, y1, 0.14f * w, kWhite).Diagonals(x0, y0, x1, y1, 0.05f * w, red);
        Box(x0 + 0.42f * w, y0, x0 + 0.58f * w, y1, kWhite).Box(x0, y0 + 0.38f * h, x1, y0 + 0.62f * h, kWhite);
        return Box(x0 + 0.45f * w, y0, x0 + 0.55f * w, y1, red).Box(x0, y0 + 0.42f * h, x1, y0 + 0.58f * h, red);
    }
};

// The code must not be null, since strcmp reads it; Of sees to that. The match is exact and in
// lower case, and a code that meets no branch leaves the list empty. A new flag needs its own
// branch, with its field painted before its emblem.
Shapes Make(const char* code) {
    auto is = [code](const char* c) { return std::strcmp(code, c) == 0; };
    Flag f;
    if (is("afg")) {
        f.Down({kBlack, {190, 0, 0}, {0, 122, 54}});
        f.Disc(0.5f, 0.5f, 0.16f, kWhite).Disc(0.5f, 0.5f, 0.12f, {190, 0, 0}).Box(0.45f, 0.42f, 0.55f, 0.58f, kWhite);
    } else if (is("aus")) {
        f.Box(0, 0, 1, 1, {1, 33, 105}).Union(0, 0, 0.5f, 0.5f).Star(0.25f, 0.75f, 0.12f, kWhite);
        f.Star(0.75f, 0.18f, 0.06f, kWhite).Star(0.62f, 0.45f, 0.06f, kWhite).Star(0.88f, 0.4f, 0.06f, kWhite);
        f.Star(0.75f, 0.82f, 0.06f, kWhite).Star(0.82f, 0.58f, 0.035f, kWhite);
    } else if (is("aut")) {
        f.Across({{200, 16, 46}, kWhite, {200, 16, 46}});
    } else if (is("bel")) {
        f.Down({kBlack, {253, 218, 36}, {239, 51, 64}});
    } else if (is("bra")) {
        f.Box(0, 0, 1, 1, {0, 155, 58}).Poly({{0.07f, 0.5f}, {0.5f, 0.12f}, {0.93f, 0.5f}, {0.5f, 0.88f}}, {254, 223, 0});
        // The slanted line starts and ends about 0.204 and 0.209 from the centre, just within the
        // disc's radius of 0.21. A smaller disc would leave its ends sticking out.
        f.Disc(0.5f, 0.5f, 0.21f, {0, 39, 118}).Line(0.3f, 0.46f, 0.7f, 0.56f, 0.025f, kWhite);
    } else if (is("can")) {
        const Colour r{216, 6, 33};
        f.Box(0, 0, 1, 1, kWhite).Box(0, 0, 0.25f, 1, r).Box(0.75f, 0, 1, 1, r);
        // The fifteen corners mirror each other about x = 0.5, such as 0.56 and 0.44 at y = 0.32,
        // so moving one means moving its partner.
        f.Poly({{0.5f, 0.18f}, {0.56f, 0.32f}, {0.66f, 0.27f}, {0.63f, 0.48f}, {0.72f, 0.4f}, {0.7f, 0.52f},
                {0.53f, 0.66f}, {0.53f, 0.82f}, {0.47f, 0.82f}, {0.47f, 0.66f}, {0.3f, 0.52f}, {0.28f, 0.4f},
                {0.37f, 0.48f}, {0.34f, 0.27f}, {0.44f, 0.32f}},
               r);
    } else if (is("chi")) {
        const Colour y{255, 222, 0};
        f.Box(0, 0, 1, 1, {238, 28, 37}).Star(0.2f, 0.25f, 0.14f, y);
        f.Star(0.4f, 0.1f, 0.045f, y).Star(0.48f, 0.2f, 0.045f, y).Star(0.48f, 0.33f, 0.045f, y).Star(0.4f, 0.43f, 0.045f, y);
    } else if (is("cub")) {
        f.Stripes(5, {0, 42, 143}, kWhite).Poly({{0, 0}, {0.5f, 0.5f}, {0, 1}}, {207, 20, 43}).Star(0.17f, 0.5f, 0.1f, kWhite);
    } else if (is("cze")) {
        f.Across({kWhite, {215, 20, 26}}).Poly({{0, 0}, {0.5f, 0.5f}, {0, 1}}, {17, 69, 126});
    } else if (is("den")) {
        f.Box(0, 0, 1, 1, {200, 16, 46}).Nordic(0.36f, 0.5f, 0.07f, kWhite);
    } else if (is("est")) {
        f.Across({{0, 114, 206}, kBlack, kWhite});
    } else if (is("fin")) {
        f.Box(0, 0, 1, 1, kWhite).Nordic(0.36f, 0.5f, 0.09f, {0, 47, 108});
    } else if (is("fra")) {
        f.Down({{0, 35, 149}, kWhite, {237, 41, 57}});
    } else if (is("ger")) {
        f.Across({kBlack, {221, 0, 0}, {255, 206, 0}});
    } else if (is("gbr")) {
        f.Union(0, 0, 1, 1);
    } else if (is("gre")) {
        const Colour b{13, 94, 175};
        // The corner field is five of the nine stripes high, so its lower edge falls on a stripe's
        // edge. The cross's bar fills the third ninth, the middle one of those five.
        f.Stripes(9, b, kWhite).Box(0, 0, 0.5f, 5.0f / 9.0f, b);
        f.Box(0.2f, 0, 0.3f, 5.0f / 9.0f, kWhite).Box(0, 2.0f / 9.0f, 0.5f, 3.0f / 9.0f, kWhite);
    } else if (is("hun")) {
        f.Across({{206, 41, 57}, kWhite, {71, 112, 80}});
    } else if (is("ice")) {
        f.Box(0, 0, 1, 1, {2, 82, 156}).Nordic(0.36f, 0.5f, 0.11f, kWhite).Nordic(0.36f, 0.5f, 0.06f, {220, 30, 53});
    } else if (is("ind")) {
        f.Across({{255, 153, 51}, kWhite, {19, 136, 8}});
        // The white disc on the blue one leaves a ring 0.03 wide. The twelve spokes, 30 degrees
        // apart, end at 0.1, where that ring begins.
        f.Disc(0.5f, 0.5f, 0.13f, {0, 0, 128}).Disc(0.5f, 0.5f, 0.1f, kWhite).Disc(0.5f, 0.5f, 0.03f, {0, 0, 128});
        for (int i = 0; i < 12; ++i) {
            const f32 a = f32(i) * 0.5235988f;
            f.Line(0.5f, 0.5f, 0.5f + 0.1f * std::cos(a), 0.5f + 0.1f * std::sin(a), 0.008f, {0, 0, 128});
        }
    } else if (is("ini")) {
        f.Across({{206, 17, 38}, kWhite});
    } else if (is("ire")) {
        f.Down({{22, 155, 98}, kWhite, {255, 136, 62}});
    } else if (is("ita")) {
        f.Down({{0, 146, 70}, kWhite, {206, 43, 55}});
    } else if (is("jam")) {
        const Colour g{0, 155, 58};
        // The green triangles meet at the centre and leave the black field showing at the left and
        // right. The yellow lines come last because they cover the seams between the two colours.
        f.Box(0, 0, 1, 1, kBlack).Poly({{0, 0}, {1, 0}, {0.5f, 0.5f}}, g).Poly({{0, 1}, {1, 1}, {0.5f, 0.5f}}, g);
        f.Line(0, 0, 1, 1, 0.08f, {254, 209, 0}).Line(1, 0, 0, 1, 0.08f, {254, 209, 0});
    } else if (is("jpn")) {
        f.Box(0, 0, 1, 1, kWhite).Disc(0.5f, 0.5f, 0.3f, {188, 0, 45});
    } else if (is("lit")) {
        f.Across({{253, 185, 19}, {0, 106, 68}, {193, 39, 45}});
    } else if (is("mal")) {
        const Colour b{1, 0, 102}, y{255, 204, 0};
        f.Stripes(14, {204, 0, 1}, kWhite).Box(0, 0, 0.5f, 8.0f / 14.0f, b);
        // The bite of the crescent reaches x = 0.2 + 0.048 + 0.131 = 0.379, over the place of the
        // star, so the star has to follow it.
        f.Crescent(0.2f, 0.29f, 0.16f, y, b).Star(0.36f, 0.29f, 0.09f, y);
    } else if (is("mex")) {
        f.Down({{0, 104, 71}, kWhite, {206, 17, 38}});
        f.Disc(0.5f, 0.5f, 0.11f, {140, 96, 44}).Disc(0.5f, 0.56f, 0.05f, {0, 104, 71});
    } else if (is("mon")) {
        const Colour r{196, 39, 45}, y{249, 207, 2};
        f.Down({r, {1, 94, 168}, r});
        f.Disc(0.165f, 0.22f, 0.05f, y).Disc(0.165f, 0.38f, 0.07f, y).Box(0.09f, 0.48f, 0.24f, 0.52f, y);
        f.Box(0.09f, 0.56f, 0.24f, 0.6f, y).Box(0.07f, 0.48f, 0.1f, 0.86f, y).Box(0.23f, 0.48f, 0.26f, 0.86f, y);
        f.Disc(0.165f, 0.72f, 0.05f, y).Box(0.09f, 0.82f, 0.24f, 0.86f, y);
    } else if (is("ned")) {
        f.Across({{174, 28, 40}, kWhite, {33, 70, 139}});
    } else if (is("new")) {
        const Colour r{200, 16, 46};
        f.Box(0, 0, 1, 1, {1, 33, 105}).Union(0, 0, 0.5f, 0.5f);
        // Only the first entry names std::pair, which gives the list its element type; the bare
        // braces after it are converted to that type. Each red star lies on a larger white one,
        // whose edge stays visible as a rim.
        for (const auto& [x, y] : {std::pair{0.75f, 0.2f}, {0.63f, 0.45f}, {0.87f, 0.42f}, {0.75f, 0.78f}}) {
            f.Star(x, y, 0.08f, kWhite).Star(x, y, 0.055f, r);
        }
    } else if (is("nor")) {
        f.Box(0, 0, 1, 1, {186, 12, 47}).Nordic(0.36f, 0.5f, 0.12f, kWhite).Nordic(0.36f, 0.5f, 0.06f, {0, 32, 91});
    } else if (is("pak")) {
        const Colour g{1, 65, 28};
        f.Box(0, 0, 1, 1, g).Box(0, 0, 0.25f, 1, kWhite);
        f.Disc(0.62f, 0.5f, 0.2f, kWhite).Disc(0.68f, 0.45f, 0.17f, g).Star(0.72f, 0.38f, 0.07f, kWhite);
    } else if (is("pol")) {
        f.Across({kWhite, {220, 20, 60}});
    } else if (is("por")) {
        f.Box(0, 0, 0.4f, 1, {0, 102, 0}).Box(0.4f, 0, 1, 1, {255, 0, 0});
        f.Disc(0.4f, 0.5f, 0.17f, {255, 230, 0}).Disc(0.4f, 0.5f, 0.11f, kWhite).Box(0.35f, 0.42f, 0.45f, 0.58f, {200, 0, 0});
    } else if (is("rom")) {
        f.Down({{0, 43, 127}, {252, 209, 22}, {206, 17, 38}});
    } else if (is("rus")) {
        f.Across({kWhite, {0, 57, 166}, {213, 43, 30}});
    } else if (is("sin")) {
        const Colour r{239, 51, 64};
        // The bite is painted in the red of the upper band. It reaches down to y = 0.365, short of
        // the white band at 0.5, so no red spills over.
        f.Across({r, kWhite}).Crescent(0.2f, 0.25f, 0.14f, kWhite, r);
        f.Star(0.33f, 0.14f, 0.035f, kWhite).Star(0.27f, 0.25f, 0.035f, kWhite).Star(0.39f, 0.25f, 0.035f, kWhite);
        f.Star(0.3f, 0.36f, 0.035f, kWhite).Star(0.37f, 0.36f, 0.035f, kWhite);
    } else if (is("spa")) {
        const Colour r{170, 21, 27};
        f.Box(0, 0, 1, 0.25f, r).Box(0, 0.25f, 1, 0.75f, {241, 191, 0}).Box(0, 0.75f, 1, 1, r);
        f.Box(0.24f, 0.38f, 0.36f, 0.62f, r).Box(0.27f, 0.42f, 0.33f, 0.5f, {241, 191, 0});
    } else if (is("sui")) {
        f.Box(0, 0, 1, 1, {218, 41, 28}).Box(0.4f, 0.2f, 0.6f, 0.8f, kWhite).Box(0.2f, 0.4f, 0.8f, 0.6f, kWhite);
    } else if (is("swe")) {
        f.Box(0, 0, 1, 1, {0, 106, 167}).Nordic(0.36f, 0.5f, 0.08f, {254, 204, 0});
    } else if (is("tha")) {
        const Colour r{165, 25, 49};
        // Bars of one sixth at the top and bottom and a middle one of two sixths leave two white
        // bars of one sixth each.
        f.Box(0, 0, 1, 1, kWhite).Box(0, 0, 1, 1.0f / 6.0f, r).Box(0, 5.0f / 6.0f, 1, 1, r);
        f.Box(0, 2.0f / 6.0f, 1, 4.0f / 6.0f, {45, 42, 74});
    } else if (is("usa")) {
        const Colour b{60, 59, 110};
        // The corner field is seven of the thirteen stripes high. The last disc's centre is at
        // (0.392, 0.46), which with its radius of 0.018 stays inside the field's 0.45 by 0.538.
        f.Stripes(13, {178, 34, 52}, kWhite).Box(0, 0, 0.45f, 7.0f / 13.0f, b);
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 5; ++col) f.Disc(0.06f + 0.083f * f32(col), 0.06f + 0.1f * f32(row), 0.018f, kWhite);
        }
    }
    return f.s;
}

}  // namespace

std::vector<Shape> Of(const char* code) { return code ? Make(code) : std::vector<Shape>{}; }

}  // namespace NationalFlags
