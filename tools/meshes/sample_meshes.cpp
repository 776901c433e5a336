/*
 * Builds four mesh descriptions in memory and hands them to the mesh writer. The builders lay out
 * rectangles with AddRect, number their corners in index lists, and tie batches, sets and parts to
 * buffers and textures by position in the MeshDesc vectors, so the order in which things are
 * pushed fixes what those numbers refer to. The bike is driven by two shared tables, which also
 * let a caller work out what it should look like. All pairs the meshes with their paths, and
 * WriteAll writes them in that order.
 */
#include "tools/meshes/sample_meshes.h"

#include <cmath>

namespace SampleMeshes {

namespace {

using MeshWriter::Batch;
using MeshWriter::MeshDesc;
using MeshWriter::Part;
using MeshWriter::Set;
using MeshWriter::VertexBuffer;
using TexWriter::Rgba;

constexpr f32 kCol[3][2] = {{-0.95f, -0.35f}, {-0.3f, 0.3f}, {0.35f, 0.95f}};
// Row 0 is the upper one, since y grows upwards in clip space.
constexpr f32 kRow[2][2] = {{0.05f, 0.95f}, {-0.95f, -0.05f}};

// Level 0 a list of two triangles, level 1 a strip, level 2 a fan, over
// vertices 0-3, 4-7 and 8-11.
const std::vector<u16> kLevelIndices = {0, 1, 2, 2, 1, 3, 4, 5, 6, 7, 8, 9, 11, 10};

// The batches cut kLevelIndices into runs: six indices from 0, four from 6 and four from 10. Each
// level also names its own four vertices, so the buffer must hold the three rectangles in level
// order.
Set ThreeLevelSet(u32 vertexBuffer, u32 indexBuffer) {
    Set s;
    s.levels[0].push_back({vertexBuffer, indexBuffer, 0, 0, 4, 0, 6});
    s.levels[1].push_back({vertexBuffer, indexBuffer, 1, 4, 4, 6, 4});
    // The fan runs 8, 9, 11, 10 because AddRect stores corners row by row; a fan has to walk round
    // the edge, or its two triangles would overlap.
    s.levels[2].push_back({vertexBuffer, indexBuffer, 2, 8, 4, 10, 4});
    return s;
}

}  // namespace

// The table is built on the first call and shared afterwards, so the reference stays valid. The
// rows fill BikePart by position: a field moved in the struct must move here too.
const std::vector<BikePart>& BikeParts() {
    static const std::vector<BikePart> parts = {
        {"paint", kBody, 0x02, {0, 0, 0, 0}, {-1, -1, -1, -1}, kCol[0][0], kRow[0][0], kCol[0][1], kRow[0][1],
         0xFF641414u, 0xFF141464u},
        {"tank", kBody, 0x01, {1, 3, 0, 0}, {0, 1, -1, -1}, kCol[1][0], kRow[0][0], kCol[1][1], kRow[0][1],
         0xFF808080u, 0},
        {"seat", kBody, 0x11, {1, 2, 2, 0}, {0, 2, 3, -1}, kCol[2][0], kRow[0][0], kCol[2][1], kRow[0][1],
         0xFF808080u, 0},
        {"screen", kWindscreen, 0x01, {1, 7, 0, 0}, {0, 4, -1, -1}, kCol[0][0], kRow[1][0], kCol[0][1], kRow[1][1],
         0xFF808080u, 0},
        {"wheel", kWheels, 0x181, {33, 0, 0, 0}, {5, -1, -1, -1}, kCol[1][0], kRow[1][0], kCol[1][1], kRow[1][1],
         0xFF808080u, 0},
        {"hub", kWheels, 0xC005, {1, 2, 2, 2}, {6, 6, 6, 6}, kCol[2][0], kRow[1][0], kCol[2][1], kRow[1][1],
         0xFF808080u, 0},
    };
    return parts;
}

// The order matters: the texture numbers in BikeParts are positions in this list, 0 to 6.
const std::vector<Rgba>& BikeTextureColours() {
    static const std::vector<Rgba> colours = {
        {180, 160, 120, 255}, {100, 128, 200, 255}, {200, 220, 160, 255}, {128, 255, 200, 255},
        {40, 60, 80, 128},    {30, 30, 30, 255},    {200, 200, 200, 255},
    };
    return colours;
}

// For the first column, x from -0.95 to -0.35, level 0 ends at -0.35, level 1 at -0.55 and level 2
// at -0.75. Levels run from 0 to 2; level 3 would have no width.
f32 LevelRight(const BikePart& part, u32 level) { return part.x0 + (part.x1 - part.x0) * f32(3 - level) / 3.0f; }

MeshDesc BikeStandIn() {
    MeshDesc recipe;
    recipe.levelCount = 3;
    recipe.groups.resize(kBikeGroups);
    recipe.indexBuffers.push_back(kLevelIndices);
    for (const BikePart& p : BikeParts()) {
        // Taken before the push below, so it is the position this part's own buffer will get.
        const u32 vb = u32(recipe.vertexBuffers.size());
        VertexBuffer buffer;
        buffer.flags = p.flags;
        for (int k = 0; k < 4; ++k) buffer.modes[k] = p.modes[k];
        for (u32 level = 0; level < 3; ++level) {
            MeshWriter::AddRect(buffer, p.x0, p.y0, LevelRight(p, level), p.y1, kBikeDepth, p.colour);
        }
        // Only "paint" has 2 in the low flag bits. Its block needs one colour for each of the 12
        // vertices, so it is made after the rectangles are in.
        if ((p.flags & 3) == 2) buffer.colourBlocks.push_back(std::vector<u32>(buffer.vertices.size(), p.secondColour));
        recipe.vertexBuffers.push_back(buffer);
        Part part;
        part.flags = p.flags;
        for (int k = 0; k < 4; ++k) {
            part.modes[k] = p.modes[k];
            part.textures[k] = p.textures[k];
        }
        part.sets.push_back(ThreeLevelSet(vb, 0));
        recipe.groups[p.group].parts.push_back(part);
    }
    // These go in first, so that a texture's position equals its number in the parts; the unused
    // one below becomes number 7.
    for (const Rgba& c : BikeTextureColours()) recipe.textures.push_back(MeshWriter::SolidTexture(c));
    // A texture no layer uses: the reader skips it without making it.
    recipe.textures.push_back(TexWriter::MakeDesc(1, 8, 8, 2, [](u32, u32, i32 x, i32 y, i32, i32) {
        return Rgba{u8(x * 30), u8(y * 30), 90, 255};
    }));
    return recipe;
}

// Tiles share one part, one vertex buffer and one index buffer. Each adds 20 vertices (16 fine, 4
// coarse) and 28 indices, so tile 1 has its fine vertices from 20, its fine indices from 28, its
// coarse vertices from 36 and its coarse indices from 52. The starts are read from the vector
// sizes before anything is added.
MeshDesc TrackSlab() {
    // Four tiles of ground, one sector each, two levels: the fine level
    // splits a tile into four quads, the coarse one draws it whole.
    MeshDesc recipe;
    recipe.levelCount = 2;
    recipe.groups.resize(1);
    Part part;
    part.flags = 0x01;
    part.modes[0] = 1;
    part.textures[0] = 0;
    VertexBuffer buffer;
    buffer.flags = part.flags;
    buffer.modes[0] = 1;
    std::vector<u16> indices;
    for (u32 tile = 0; tile < 4; ++tile) {
        const f32 x0 = f32(tile % 2) * 10.0f - 10.0f, y0 = f32(tile / 2) * 10.0f - 10.0f;
        // Sectors are pushed in tile order, which is what lets the set below use the tile number
        // as its sector.
        recipe.sectors.push_back({x0, -1.0f, y0, x0 + 10.0f, 1.0f, y0 + 10.0f});
        Set set;
        set.sector = tile;
        const u32 base = u32(buffer.vertices.size());
        const u32 firstFine = u32(indices.size());
        for (u32 q = 0; q < 4; ++q) {
            const f32 qx = x0 + f32(q % 2) * 5.0f, qy = y0 + f32(q / 2) * 5.0f;
            const u16 v = u16(buffer.vertices.size());
            MeshWriter::AddRect(buffer, qx, qy, qx + 5.0f, qy + 5.0f, 0.0f, 0xFF808080u);
            // Indices count from the start of the whole buffer, not from the batch's lowest
            // vertex, hence the added v. The 80 vertices in all fit a u16 easily.
            for (u16 i : {0, 1, 2, 2, 1, 3}) indices.push_back(u16(v + i));
        }
        set.levels[0].push_back({0, 0, 0, base, 16, firstFine, 24});
        const u16 coarse = u16(buffer.vertices.size());
        MeshWriter::AddRect(buffer, x0, y0, x0 + 10.0f, y0 + 10.0f, 0.0f, 0xFF808080u);
        const u32 firstCoarse = u32(indices.size());
        for (u16 i : {0, 1, 2, 3}) indices.push_back(u16(coarse + i));
        set.levels[1].push_back({0, 0, 1, coarse, 4, firstCoarse, 4});
        part.sets.push_back(set);
    }
    recipe.groups[0].parts.push_back(part);
    recipe.vertexBuffers.push_back(buffer);
    recipe.indexBuffers.push_back(indices);
    recipe.textures.push_back(TexWriter::MakeDesc(10, 16, 16, TexWriter::FullChain(16, 16),
                                                [](u32, u32, i32 x, i32 y, i32 w, i32) {
                                                    // Multiplying before dividing keeps the integer
                                                    // result in 0 to 3, giving a 4 x 4 checkerboard.
                                                    // With w and h of 16 a square is 4 texels wide; with
                                                    // 2 the terms are 0 or 2, the sum is even and only
                                                    // the light colour is left.
                                                    const bool dark = ((x * 4 / w) + (y * 4 / w)) % 2 != 0;
                                                    return dark ? Rgba{70, 80, 70, 255} : Rgba{120, 130, 110, 255};
                                                },
                                                0x300));
    return recipe;
}

MeshDesc SkinnedTestMesh() {
    // Two boxes' faces, the lower bound to bone 0, the upper to bone 1, with
    // a normal and one colour set.
    MeshDesc recipe;
    recipe.groups.resize(1);
    Part part;
    part.flags = 0x25;
    part.modes[0] = 1;
    part.textures[0] = 0;
    VertexBuffer buffer;
    buffer.flags = part.flags;
    buffer.modes[0] = 1;
    MeshWriter::AddRect(buffer, -0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0xFF808080u);
    MeshWriter::AddRect(buffer, -0.5f, 1.0f, 0.5f, 2.0f, 0.0f, 0xFF808080u);
    // Vertices 4-7 are the upper face. Their default weights already put everything on the first
    // index, so changing that index alone moves them to bone 1. The faces do not share vertices at
    // y = 1, which lets each edge follow its own bone.
    for (size_t i = 4; i < 8; ++i) buffer.vertices[i].blendIndices[0] = 1;
    Set set;
    set.levels[0].push_back({0, 0, 0, 0, 8, 0, 12});
    part.sets.push_back(set);
    recipe.groups[0].parts.push_back(part);
    recipe.vertexBuffers.push_back(buffer);
    recipe.indexBuffers.push_back({0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7});
    recipe.textures.push_back(MeshWriter::SolidTexture({150, 150, 150, 255}));
    return recipe;
}

MeshDesc Logo() {
    // One quad with the logo picture: a pale V on a dark band.
    MeshDesc recipe;
    recipe.groups.resize(1);
    Part part;
    part.flags = 0x01;
    part.modes[0] = 33;
    part.textures[0] = 0;
    VertexBuffer buffer;
    buffer.flags = part.flags;
    buffer.modes[0] = 33;
    // The quad is 2 by 0.5, the same 4 to 1 shape as the 64 x 16 picture, so the V is not
    // stretched.
    MeshWriter::AddRect(buffer, -1.0f, -0.25f, 1.0f, 0.25f, 0.5f, 0xFF808080u);
    Set set;
    set.levels[0].push_back({0, 0, 1, 0, 4, 0, 4});
    part.sets.push_back(set);
    recipe.groups[0].parts.push_back(part);
    recipe.vertexBuffers.push_back(buffer);
    recipe.indexBuffers.push_back({0, 1, 2, 3});
    recipe.textures.push_back(TexWriter::MakeDesc(10, 64, 16, 1, [](u32, u32, i32 x, i32 y, i32, i32) {
        // Both are taken at texel centres: u is 0 in the middle, and v falls from nearly 1 in the
        // top row to nearly 0 in the bottom one. The arms lie where 4|u| is close to v: at x 48, y
        // 0, 4|u| is 1.03 and v 0.97, so the texel is stroke; at x 32 in that row 4|u| is 0.03, so
        // it is band.
        const f32 u = (f32(x) + 0.5f) / 64.0f - 0.5f, v = 1.0f - (f32(y) + 0.5f) / 16.0f;
        const bool stroke = std::fabs(std::fabs(u) * 4.0f - v) < 0.25f;
        return stroke ? Rgba{240, 230, 200, 255} : Rgba{30, 30, 50, 160};
    }));
    return recipe;
}

std::vector<Sample> All() {
    return {{"meshes/bike_standin.mesh", BikeStandIn()},
            {"meshes/track_slab.mesh", TrackSlab()},
            {"meshes/skinned_test.mesh", SkinnedTestMesh()},
            {"overlays/Velkor_logo.mesh", Logo()}};
}

// Stops at the first failure with the writer's message in *error; samples written before it stay
// on disk.
bool WriteAll(const std::string& dataFolder, std::string* error) {
    for (const Sample& s : All()) {
        if (!MeshWriter::Write(s.recipe, dataFolder + s.path, error)) return false;
    }
    return true;
}

}  // namespace SampleMeshes
