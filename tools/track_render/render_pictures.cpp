/*
 * Draws two PNG files from a generated circuit for a person to look at. WriteRenderPictures builds
 * the triangles, their bounds and the shade field once; the contact sheet uses the field through
 * its light maps, the view from above samples it pixel by pixel. Both are painted on a Canvas,
 * whose Put does the clipping and the blending, so the drawing code need not mind the borders. The
 * sheet is written first, and if that fails the view from above is not drawn.
 */
#include "tools/track_render/render_pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/maths/bbox.h"
#include "platform/gfx/png_writer.h"
#include "tools/circuit/circuit_generator.h"
#include "tools/track_render/render_files.h"
#include "tools/track_render/sky.h"
#include "tools/track_render/track_mesh.h"
#include "tools/track_render/weather_textures.h"

namespace TrackRender {

namespace render_pictures {

// In pixels: the side of a tile, and the gap between tiles and round the sheet. Tile k of a row
// starts at 4 + 68k.
constexpr i32 kTile = 64, kGap = 4;
constexpr u32 kTopSize = 1024;

struct Canvas {
    u32 width, height;
    std::vector<u8> rgba;
    // Everything starts as dark grey, 40 a channel, and the loop then makes each fourth byte
    // opaque.
    Canvas(u32 w, u32 h) : width(w), height(h), rgba(size_t(w) * h * 4, 40) {
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    }
    // Blends with the checker, not with what was drawn there before, so a later Put replaces an
    // earlier one. Points outside are ignored, which lets callers pass negative or too large
    // coordinates.
    void Put(i32 x, i32 y, TexWriter::Rgba c) {
        if (x < 0 || y < 0 || u32(x) >= width || u32(y) >= height) return;
        u8* p = &rgba[(size_t(y) * width + size_t(x)) * 4];
        // Over a checker, so that alpha shows.
        const u8 back = ((x / 8 + y / 8) % 2) ? 90 : 150;
        // Red 200 with alpha 160 over the dark square gives (200 * 160 + 90 * 95) / 255 = 159.
        p[0] = u8((c.r * c.a + back * (255 - c.a)) / 255);
        p[1] = u8((c.g * c.a + back * (255 - c.a)) / 255);
        p[2] = u8((c.b * c.a + back * (255 - c.a)) / 255);
        p[3] = 255;
    }
};

// The texture's top level scaled into a tile (its own aspect kept).
void DrawTile(Canvas& canvas, const TexWriter::TexDesc& t, i32 x0, i32 y0) {
    // The longer side fills the tile and the other shrinks with it: 128 x 64 becomes 64 x 32.
    // Multiplying before dividing keeps the integer arithmetic from losing the ratio.
    const i32 w = t.width >= t.height ? kTile : kTile * t.width / t.height;
    const i32 h = t.height >= t.width ? kTile : kTile * t.height / t.width;
    for (i32 y = 0; y < h; ++y) {
        for (i32 x = 0; x < w; ++x) {
            // Takes the nearest texel without filtering: a side of 256 shows every fourth one. As
            // x stays below w, sx stays below the texture's width.
            const i32 sx = x * t.width / w, sy = y * t.height / h;
            canvas.Put(x0 + x, y0 + y, t.pixel(0, 0, sx, sy, t.width, t.height));
        }
    }
}

// The average colour of a texture's top level, a few texels looked at.
TexWriter::Rgba Average(const TexWriter::TexDesc& t) {
    u32 sum[4] = {};
    u32 n = 0;
    // A step of an eighth of the side, at least 1: a 64 x 64 texture is looked at in 64 places,
    // and one smaller than 8 in all its texels.
    for (i32 y = 0; y < t.height; y += std::max(1, t.height / 8)) {
        for (i32 x = 0; x < t.width; x += std::max(1, t.width / 8)) {
            const TexWriter::Rgba c = t.pixel(0, 0, x, y, t.width, t.height);
            sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
            ++n;
        }
    }
    // Alpha is kept at 160 or more, so that a part whose texture is mostly transparent, averaging
    // 40 say, can still be seen from above.
    return TexWriter::Rgba{u8(sum[0] / n), u8(sum[1] / n), u8(sum[2] / n), u8(std::max<u32>(sum[3] / n, 160))};
}

}  // namespace render_pictures

bool WriteRenderPictures(const Circuit::GeneratedCircuit& c, const std::string& folder, std::string* why) {
    using namespace render_pictures;
    const std::vector<TrackTriangle> triangles = TrackTriangles(c);
    BBox box;
    BBox::Empty(box);
    // The bounds come from the collision triangles, not the drawn ones; whatever is drawn beyond
    // them is cut off by Put.
    for (const CollisionTriangle& t : c.collision) BBox::Extend(box, t.bounds);
    const ShadeField field = CircuitShade(c, triangles);

    // The contact sheet.
    const i32 columns = kTrackTextureCount + 2;
    Canvas sheet(u32(columns * (kTile + kGap) + kGap), u32(kWeathers * (kTile + kGap) + kGap));
    for (int w = 0; w < kWeathers; ++w) {
        const std::vector<TexWriter::TexDesc> list = WeatherTextures(w);
        const i32 y = kGap + w * (kTile + kGap);
        for (size_t i = 0; i < list.size(); ++i) DrawTile(sheet, list[i], kGap + i32(i) * (kTile + kGap), y);
        DrawTile(sheet, SkyTexture(w, SkyLookOf(i32(c.row), w, c.places.sun)), kGap + i32(list.size()) * (kTile + kGap), y);
        DrawTile(sheet, LightMap(field, w, 128), kGap + i32(list.size() + 1) * (kTile + kGap), y);
    }
    const std::string base = folder + "/" + c.name;
    if (!Gfx::WritePng(base + "-textures.png", sheet.width, sheet.height, sheet.rgba)) {
        *why = "cannot write " + base + "-textures.png";
        return false;
    }

    // The mesh from above, lowest triangles first, each in its texture's
    // average colour times the sun's shade at its centre.
    const std::vector<TexWriter::TexDesc> sunny = WeatherTextures(0);
    TexWriter::Rgba colours[kTrackPartKinds];
    // Averaged once for each kind of part, in weather 0, the same weather the shade below is taken
    // from.
    for (u32 k = 0; k < kTrackPartKinds; ++k) colours[k] = Average(sunny[size_t(PartInfo(TrackPartKind(k)).texture)]);
    const double extent = std::max(box.max.x - box.min.x, box.max.z - box.min.z);
    // One scale for both axes keeps the proportions; the shorter one leaves background free. An
    // extent of 2046 gives 0.5 pixels a unit, and the floor of 1.0 prevents a division by zero.
    const double scale = (kTopSize - 1) / std::max(extent, 1.0);
    Canvas top(kTopSize, kTopSize);
    // Indices are sorted instead of the triangles, which stay in place.
    std::vector<u32> order(triangles.size());
    for (u32 i = 0; i < order.size(); ++i) order[i] = i;
    auto height = [&](u32 i) {
        const TrackTriangle& t = triangles[i];
        return std::max({t.corners[0].y, t.corners[1].y, t.corners[2].y});
    };
    // Ascending by the highest corner, so that what lies on top is painted last and covers the
    // rest. The stable sort keeps triangles of equal height in the order they were made.
    std::stable_sort(order.begin(), order.end(), [&](u32 a, u32 b) { return height(a) < height(b); });
    for (u32 i : order) {
        const TrackTriangle& t = triangles[i];
        double px[3], pz[3];
        for (int k = 0; k < 3; ++k) {
            px[k] = (t.corners[k].x - box.min.x) * scale;
            pz[k] = (box.max.z - t.corners[k].z) * scale;  // the -z side up
        }
        const TexWriter::Rgba base = colours[t.kind];
        const i32 x0 = i32(std::floor(std::min({px[0], px[1], px[2]}))), x1 = i32(std::ceil(std::max({px[0], px[1], px[2]})));
        const i32 z0 = i32(std::floor(std::min({pz[0], pz[1], pz[2]}))), z1 = i32(std::ceil(std::max({pz[0], pz[1], pz[2]})));
        // The cross product of edge a-b with the line from a to the point: its sign tells on which
        // side of the edge the point lies.
        auto edge = [&](int a, int b, double x, double z) {
            return (px[b] - px[a]) * (z - pz[a]) - (pz[b] - pz[a]) * (x - px[a]);
        };
        for (i32 z = z0; z <= z1; ++z) {
            for (i32 x = x0; x <= x1; ++x) {
                const double e0 = edge(0, 1, x + 0.5, z + 0.5), e1 = edge(1, 2, x + 0.5, z + 0.5),
                             e2 = edge(2, 0, x + 0.5, z + 0.5);
                // Inside means on the same side of all three edges. Both signs are accepted, as
                // the corners may run either way round, and zero counts as inside, so neighbours
                // leave no gap along a shared edge.
                if (!((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))) continue;
                // Turns the pixel's centre back into circuit coordinates, undoing the mapping of
                // px and pz. The shade can thus change within one large triangle.
                const TexWriter::Rgba shade = WeatherShade(0, field.At(box.min.x + (x + 0.5) / scale,
                                                                         box.max.z - (z + 0.5) / scale));
                // A shade of 255 leaves the colour as it is: 200 under 128 becomes 100. Alpha is
                // passed on unshaded for Put to blend with.
                top.Put(x, z, {u8(base.r * shade.r / 255), u8(base.g * shade.g / 255), u8(base.b * shade.b / 255),
                               base.a});
            }
        }
    }
    if (!Gfx::WritePng(base + "-mesh.png", top.width, top.height, top.rgba)) {
        *why = "cannot write " + base + "-mesh.png";
        return false;
    }
    return true;
}

}  // namespace TrackRender
