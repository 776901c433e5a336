// Our ".mesh" writer: a mesh described as groups of parts with their sets
// and batches, vertex buffers of plain vertices packed into the layout that
// the flags and layer modes of the first part using each buffer give, index
// buffers and ".tex" textures from our texture writer.
//
// Packed fields: a packed position holds each component times
// kPositionScale as an i16, a packed coordinate pair each value times
// kCoordScale (the vertex programs that read them scale them back).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/types.h"
#include "tools/textures/tex_writer.h"

namespace MeshWriter {

constexpr f32 kPositionScale = 256.0f;
constexpr f32 kCoordScale = 4096.0f;

struct Batch {
    u32 vertexBuffer = 0, indexBuffer = 0, primitive = 0, minIndex = 0, vertexCount = 0, firstIndex = 0,
        indexCount = 0;
};

struct Set {
    u32 sector = 0;
    std::vector<Batch> levels[3];
};

struct Part {
    u32 flags = 0;
    u8 modes[4] = {};
    i16 textures[4] = {-1, -1, -1, -1};
    std::vector<Set> sets;
};

struct Group {
    std::vector<Part> parts;
};

struct Vertex {
    f32 position[3] = {};
    f32 w = 1.0f;
    f32 normal[3] = {0.0f, 1.0f, 0.0f};
    u32 colour = 0xFFFFFFFFu;  // a Direct3D colour word (alpha, red, green, blue from the top)
    u8 blendIndices[4] = {};
    u8 blendWeights[4] = {255, 0, 0, 0};
    f32 coords[4][2] = {};  // a pair per layer; shared layers' pairs are not written
};

struct VertexBuffer {
    // The layout: the flags and modes of the first part that uses the buffer.
    u32 flags = 0;
    u8 modes[4] = {};
    std::vector<Vertex> vertices;
    // The colour sets after the first (set 0 is the colour in each vertex):
    // (flags & 3) - 1 blocks of one colour a vertex.
    std::vector<std::vector<u32>> colourBlocks;
};

struct MeshDesc {
    std::vector<std::array<f32, 6>> sectors;
    u32 levelCount = 1;
    std::vector<Group> groups;
    std::vector<VertexBuffer> vertexBuffers;
    std::vector<std::vector<u16>> indexBuffers;
    std::vector<TexWriter::TexDesc> textures;
};

// The vertex stride of a layout (as the reader works it out).
u32 Stride(u32 flags, const u8* modes);
// The bytes of the file.
std::vector<u8> Encode(const MeshDesc& recipe);
// Writes the file, creating its folder; false with *error set on failure.
bool Write(const MeshDesc& recipe, const std::string& path, std::string* error);
// The triangles of the triangle-list batches whose first texture layer
// changes faster than `limit` (texture units a metre) across their surface:
// slivers, nearly flat, that the rasteriser still draws with their whole
// texture span squeezed into them. Anisotropic sampling of such a triangle
// costs a software rasteriser without bound. Triangles of no area at all
// are never drawn and not counted.
u32 StretchedTriangles(const MeshDesc& recipe, f32 limit);
constexpr f32 kStretchLimit = 1000.0f;

// Helpers for the sample meshes and the tests.
// The four corners of an axis-aligned rectangle at depth z (x0,y0), (x1,y0),
// (x0,y1), (x1,y1), each with the colour and coordinates 0..1.
void AddRect(VertexBuffer& buffer, f32 x0, f32 y0, f32 x1, f32 y1, f32 z, u32 colour);
// A one-level texture of one colour (RGBA, 4 x 4).
TexWriter::TexDesc SolidTexture(TexWriter::Rgba colour);

}  // namespace MeshWriter
