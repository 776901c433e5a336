/*
 * Turns a mesh description into the bytes of a mesh file, low byte first, and offers helpers to
 * build and measure such descriptions. Encode walks the description in file order: sectors, groups
 * with their parts, sets and batches, then vertex buffers, index buffers and textures. The Put
 * functions append to one growing byte vector, so the order of the calls is the file format.
 * PutVertex and Stride read the same flags and modes and must be changed together.
 */
#include "tools/meshes/mesh_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace MeshWriter {

namespace {

void PutU16(std::vector<u8>& out, u32 v) {
    out.push_back(u8(v));
    out.push_back(u8(v >> 8));
}

void PutU32(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(u8(v >> (8 * i)));
}

void PutF32(std::vector<u8>& out, f32 f) {
    // Copies the float's bits, so the value is stored exactly.
    u32 u;
    std::memcpy(&u, &f, 4);
    PutU32(out, u);
}

void PutPacked(std::vector<u8>& out, f32 value, f32 scale) {
    // Rounds to the nearest step and holds the result within an i16 before the cast, since
    // converting an out-of-range float is undefined. A scaled value of 40000 is stored as 32767,
    // and -1 as the bytes FF FF.
    f32 v = std::round(value * scale);
    if (v > 32767.0f) v = 32767.0f;
    if (v < -32768.0f) v = -32768.0f;
    PutU16(out, u32(u16(i16(v))));
}

void PutVertex(std::vector<u8>& out, const Vertex& v, u32 flags, const u8* modes) {
    for (f32 p : v.position) {
        if (flags & 0x80) {
            PutPacked(out, p, kPositionScale);
        } else {
            PutF32(out, p);
        }
    }
    if (flags & 0x40) PutF32(out, v.w);
    if (flags & 0x04) {
        for (f32 n : v.normal) PutF32(out, n);
    }
    // The low two bits count the colour sets, 0 to 3. Only the first is stored within the vertex;
    // Encode appends the others after the whole buffer.
    if (flags & 0x03) PutU32(out, v.colour);
    if (flags & 0x20) {
        for (u8 b : v.blendIndices) out.push_back(b);
        for (u8 b : v.blendWeights) out.push_back(b);
    }
    // The first zero mode ends the layers, even if later ones are set. A layer's 0x1000 << k bit
    // leaves out just its coordinates, and the loop goes on to the next.
    for (u32 k = 0; k < 4 && modes[k] != 0; ++k) {
        if (flags & (0x1000u << k)) continue;
        for (f32 c : v.coords[k]) {
            if (flags & 0x100) {
                PutPacked(out, c, kCoordScale);
            } else {
                PutF32(out, c);
            }
        }
    }
}

}  // namespace

// Adds up the bytes PutVertex writes for one vertex. Flags 0x01 with one layer give 12 + 4 + 8 =
// 24; flags 0x180 with one layer pack both position and coordinates and give 6 + 4 = 10.
u32 Stride(u32 flags, const u8* modes) {
    u32 size = (flags & 0x80) ? 6 : 12;
    if (flags & 0x40) size += 4;
    if (flags & 0x04) size += 12;
    if (flags & 0x03) size += 4;
    if (flags & 0x20) size += 8;
    for (u32 k = 0; k < 4 && modes[k] != 0; ++k) {
        if (!(flags & (0x1000u << k))) size += (flags & 0x100) ? 4 : 8;
    }
    return size;
}

std::vector<u8> Encode(const MeshDesc& recipe) {
    std::vector<u8> out;
    PutU32(out, u32(recipe.sectors.size()));
    for (const auto& box : recipe.sectors) {
        for (f32 f : box) PutF32(out, f);
    }
    PutU32(out, u32(recipe.groups.size()));
    PutU32(out, recipe.levelCount);
    for (const Group& g : recipe.groups) {
        PutU32(out, u32(g.parts.size()));
        for (const Part& p : g.parts) {
            PutU32(out, p.flags);
            for (u8 m : p.modes) out.push_back(m);
            // Texture numbers are written only for layers before the first zero mode, so a part's
            // size depends on its modes. A negative number keeps its 16-bit pattern: -3 becomes
            // FFFD.
            for (u32 k = 0; k < 4 && p.modes[k] != 0; ++k) PutU16(out, u32(u16(p.textures[k])));
            PutU32(out, u32(p.sets.size()));
            for (const Set& s : p.sets) {
                PutU32(out, s.sector);
                // The batch counts of all levels come before the first batch, followed by one more
                // 16-bit zero. A count above 65535 would lose its upper bits.
                for (const auto& level : s.levels) PutU16(out, u32(level.size()));
                PutU16(out, 0);
                for (const auto& level : s.levels) {
                    for (const Batch& b : level) {
                        for (u32 f : {b.vertexBuffer, b.indexBuffer, b.primitive, b.minIndex, b.vertexCount,
                                      b.firstIndex, b.indexCount}) {
                            PutU32(out, f);
                        }
                    }
                }
            }
        }
    }
    PutU32(out, u32(recipe.vertexBuffers.size()));
    for (const VertexBuffer& vb : recipe.vertexBuffers) {
        // Only the vertex count goes before the data. The buffer's flags and modes are not
        // written, so they have to agree with those of the parts that draw from it.
        PutU32(out, u32(vb.vertices.size()));
        for (const Vertex& v : vb.vertices) PutVertex(out, v, vb.flags, vb.modes);
        const u32 sets = vb.flags & 3;
        // Colour sets after the first follow as whole blocks, one colour for each vertex: a count
        // of 3 gives two blocks, taken from colourBlocks[0] and [1]. Where a block is missing or
        // too short, the vertex's own colour fills in, so the size always matches the flags.
        for (u32 block = 1; block < sets; ++block) {
            for (size_t i = 0; i < vb.vertices.size(); ++i) {
                const bool have = block - 1 < vb.colourBlocks.size() && i < vb.colourBlocks[block - 1].size();
                PutU32(out, have ? vb.colourBlocks[block - 1][i] : vb.vertices[i].colour);
            }
        }
    }
    PutU32(out, u32(recipe.indexBuffers.size()));
    for (const auto& ib : recipe.indexBuffers) {
        PutU32(out, u32(ib.size()));
        for (u16 i : ib) PutU16(out, i);
    }
    PutU32(out, u32(recipe.textures.size()));
    for (const TexWriter::TexDesc& t : recipe.textures) {
        // The textures stand end to end with no length between them.
        const std::vector<u8> bytes = TexWriter::Encode(t);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// Counts triangles on which either axis of the first texture layer changes by more than limit per
// unit of space. Only batches of primitive 0, read as separate triangles, are measured; batches or
// triangles with numbers out of range are passed over. A triangle drawn by several batches or
// levels counts each time.
u32 StretchedTriangles(const MeshDesc& recipe, f32 limit) {
    u32 count = 0;
    for (const Group& g : recipe.groups) {
        for (const Part& p : g.parts) {
            for (const Set& set : p.sets) {
                for (const std::vector<Batch>& level : set.levels) {
                    for (const Batch& b : level) {
                        if (b.primitive != 0 || b.vertexBuffer >= recipe.vertexBuffers.size() ||
                            b.indexBuffer >= recipe.indexBuffers.size()) {
                            continue;
                        }
                        const std::vector<Vertex>& vs = recipe.vertexBuffers[b.vertexBuffer].vertices;
                        const std::vector<u16>& is = recipe.indexBuffers[b.indexBuffer];
                        // Testing the third index of each triangle against both ends leaves out an
                        // incomplete triangle at the end of the batch or buffer.
                        for (u32 k = 0; k + 2 < b.indexCount && b.firstIndex + k + 2 < is.size(); k += 3) {
                            const u32 i0 = is[b.firstIndex + k], i1 = is[b.firstIndex + k + 1], i2 = is[b.firstIndex + k + 2];
                            if (i0 >= vs.size() || i1 >= vs.size() || i2 >= vs.size()) continue;
                            const Vertex* v[3] = {&vs[i0], &vs[i1], &vs[i2]};
                            // The edges from the first corner, in space and in
                            // the texture; the gradient of each texture axis in
                            // the triangle's plane from the edges' Gram matrix.
                            f64 e1[3], e2[3];
                            for (int a = 0; a < 3; ++a) {
                                e1[a] = f64(v[1]->position[a]) - f64(v[0]->position[a]);
                                e2[a] = f64(v[2]->position[a]) - f64(v[0]->position[a]);
                            }
                            const f64 g11 = e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2];
                            const f64 g22 = e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2];
                            const f64 g12 = e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2];
                            const f64 det = g11 * g22 - g12 * g12;
                            // Zero means the corners lie on a line or coincide, which would divide
                            // by zero below. The negated test also turns away NaN.
                            if (!(det > 0.0)) continue;
                            f64 worst = 0.0;
                            for (int axis = 0; axis < 2; ++axis) {
                                const f64 t1 = f64(v[1]->coords[0][axis]) - f64(v[0]->coords[0][axis]);
                                const f64 t2 = f64(v[2]->coords[0][axis]) - f64(v[0]->coords[0][axis]);
                                // |grad|^2 = [t1 t2] G^-1 [t1 t2]^T
                                const f64 squared = (t1 * t1 * g22 - 2.0 * t1 * t2 * g12 + t2 * t2 * g11) / det;
                                worst = std::max(worst, squared);
                            }
                            // Both sides are squared, which spares a square root; limit is
                            // therefore meant to be zero or more.
                            if (worst > f64(limit) * f64(limit)) ++count;
                        }
                    }
                }
            }
        }
    }
    return count;
}

bool Write(const MeshDesc& recipe, const std::string& path, std::string* error) {
    std::error_code ec;
    const std::filesystem::path file(path);
    // A path without a folder part has nothing to create. A failure here shows up when the file
    // does not open.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::vector<u8> bytes = Encode(recipe);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closed before the test so that a failed flush counts as an error.
    out.close();
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// Appends four vertices but no indices, so the caller numbers them from the buffer's size before
// the call: a second rectangle starts at 4. The indices 0, 1, 2 and 2, 1, 3 cover it. v is 1 at y0
// and 0 at y1, and each texture layer gets the same coordinates.
void AddRect(VertexBuffer& buffer, f32 x0, f32 y0, f32 x1, f32 y1, f32 z, u32 colour) {
    const f32 corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    const f32 uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.position[0] = corners[i][0];
        v.position[1] = corners[i][1];
        v.position[2] = z;
        v.colour = colour;
        for (auto& pair : v.coords) {
            pair[0] = uv[i][0];
            pair[1] = uv[i][1];
        }
        buffer.vertices.push_back(v);
    }
}

TexWriter::TexDesc SolidTexture(TexWriter::Rgba colour) {
    // The callback ignores the position it is asked for, so each texel has the same colour.
    return TexWriter::MakeDesc(10, 4, 4, 1, [colour](u32, u32, i32, i32, i32, i32) { return colour; });
}

}  // namespace MeshWriter
