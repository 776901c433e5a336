#include "graphics/dynamic_vertices.h"

#include <cstring>

#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertex_buffer.h"
#include "graphics/render_frame.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_select.h"
#include "graphics/texture.h"

namespace Render {

namespace {

// The plain and one-layer formats carry the bulk of a frame's immediate
// drawing (text, sprites, bars, particles): their rings hold 4096 quads, so
// that a frame of 100,000 quads takes 25 draws; the index ring holds the
// indices of as many quads.
DynamicVertexFormat g_formats[kDynamicFormats] = {
    {16384, 16, nullptr, nullptr, 0}, {16384, 24, nullptr, nullptr, 0}, {1024, 32, nullptr, nullptr, 0},
    {1024, 40, nullptr, nullptr, 0},  {1024, 48, nullptr, nullptr, 0},
};
DynamicVertexBuffer* g_indexRing = nullptr;
u8 g_colourTable[256];
bool g_colourTableBuilt = false;
bool g_colourTableDoubles = false;

void BuildColourTable() {
    const bool doubling = !Dx::modulate2x.Get();
    for (u32 i = 0; i < 256; ++i) g_colourTable[i] = u8(doubling ? (2 * i > 255 ? 255 : 2 * i) : i);
    g_colourTableBuilt = true;
    g_colourTableDoubles = doubling;
}

u32 g_batchType = kNoPrimitive;
i32 g_batchFormat = -1;
u64 g_draws = 0;

// The last reservation's colours, doubled once (blue, green and red; alpha
// stays). The vertices are reachable only while their ring's lock lasts: a
// ring that lost its lock (a reset, a new frame) has nothing left to double.
void DoubleColours(DynamicVertexFormat& f) {
    u8* v = f.pendingColours;
    const u32 count = f.pendingCount;
    f.pendingColours = nullptr;
    f.pendingCount = 0;
    if (!v || Dx::modulate2x.Get() || f.vertexSize == 16 || !f.buffer || !f.buffer->Locked()) return;
    for (u32 i = 0; i < count; ++i, v += f.vertexSize) {
        v[12] = g_colourTable[v[12]];
        v[13] = g_colourTable[v[13]];
        v[14] = g_colourTable[v[14]];
    }
}

// Gives back the last `count` elements reserved from a ring.
void GiveBack(DynamicVertexBuffer& ring, u32 count) { ring.position = count <= ring.position ? ring.position - count : 0; }

}  // namespace

void InitPrimitiveTables() {
    u32 usage = 0;
    Texture::MakeCreateFlags(&usage, 2, true, false);
    g_indexRing = DynamicVertexBuffer::Create(kIndexRingCapacity, 2, usage, true);
    for (DynamicVertexFormat& f : g_formats) {
        f.buffer = f.capacity ? DynamicVertexBuffer::Create(f.capacity, f.vertexSize, usage, false) : nullptr;
        f.pendingColours = nullptr;
        f.pendingCount = 0;
    }
    BuildColourTable();
    g_batchType = kNoPrimitive;
    g_batchFormat = -1;
}

const u8* ColourTable() {
    if (!g_colourTableBuilt || g_colourTableDoubles == Dx::modulate2x.Get()) BuildColourTable();
    return g_colourTable;
}

void* LockDynamicVertices(u32 primitive, u32 format, u32 vertexCount, u32 indexCount, u16** indices,
                          u32* baseVertex) {
    if (indices) *indices = nullptr;
    if (format >= kDynamicFormats || !g_formats[format].buffer || !g_indexRing) return nullptr;
    if (g_batchType != kNoPrimitive && (g_batchType != primitive || g_batchFormat != i32(format))) {
        FlushDynamicVertices(2);
    }
    DynamicVertexFormat& f = g_formats[format];
    DoubleColours(f);
    DynamicVertexBuffer& vertexRing = *f.buffer;
    DynamicVertexBuffer& indexRing = *g_indexRing;

    u32 first = 0, firstIndex = 0;
    void* vertices = vertexRing.Reserve(&first, vertexCount);
    void* indexSpace = indexRing.Reserve(&firstIndex, indexCount);
    if (!vertices || !indexSpace) {
        // Draw what is pending and start both rings afresh with a discarding
        // lock (all they held is drawn now); then one more try. Restarting
        // only the full one would leave the other to fill up part way
        // through the next batch and break it in two.
        if (vertices) GiveBack(vertexRing, vertexCount);
        if (indexSpace) GiveBack(indexRing, indexCount);
        FlushDynamicVertices(2);
        vertexRing.NewFrame();
        indexRing.NewFrame();
        vertices = vertexRing.Reserve(&first, vertexCount);
        indexSpace = indexRing.Reserve(&firstIndex, indexCount);
        if (!vertices || !indexSpace) {
            if (vertices) GiveBack(vertexRing, vertexCount);
            if (indexSpace) GiveBack(indexRing, indexCount);
            return nullptr;
        }
    }
    f.pendingColours = static_cast<u8*>(vertices);
    f.pendingCount = vertexCount;
    g_batchType = primitive;
    g_batchFormat = i32(format);
    if (indices) *indices = static_cast<u16*>(indexSpace);
    if (baseVertex) *baseVertex = first;
    return vertices;
}

void FlushDynamicVertices(u32 kind) {
    if (g_batchType == kNoPrimitive || g_batchFormat < 0) return;
    DynamicVertexFormat& f = g_formats[g_batchFormat];
    DoubleColours(f);
    DynamicVertexBuffer& vertexRing = *f.buffer;
    DynamicVertexBuffer& indexRing = *g_indexRing;
    vertexRing.Unlock();
    SetStream(vertexRing.VertexBuffer(), f.vertexSize);
    indexRing.Unlock();
    SetIndexBuffer(indexRing.IndexBufferObject());
    SelectShaders(ShaderKey(u8(kind), u8(g_batchFormat), 0, 0));

    // A reset since the reservations left rewound rings: nothing to draw then.
    const u32 vertexCount = vertexRing.position > vertexRing.lockBase ? vertexRing.position - vertexRing.lockBase : 0;
    const u32 indexCount = indexRing.position > indexRing.lockBase ? indexRing.position - indexRing.lockBase : 0;
    const bool triangles = g_batchType == kTriangles;
    const u32 primitives = triangles ? indexCount / 3 : indexCount / 2;
    if (primitives > 0 && vertexCount > 0 && Device::device && vertexRing.VertexBuffer()) {
        Device::device->DrawIndexedPrimitive(triangles ? D3DPT_TRIANGLELIST : D3DPT_LINELIST, 0, vertexRing.lockBase,
                                             vertexCount, indexRing.lockBase, primitives);
        ++g_draws;
    }
    g_batchType = kNoPrimitive;
    g_batchFormat = -1;
}

void DiscardDynamicVertices() {
    g_batchType = kNoPrimitive;
    g_batchFormat = -1;
    // The rings' locks end with the batch: a later batch's draw starts at its
    // own lock, never at indices that were forgotten here.
    for (DynamicVertexFormat& f : g_formats) {
        f.pendingColours = nullptr;
        f.pendingCount = 0;
        if (f.buffer) f.buffer->Unlock();
    }
    if (g_indexRing) g_indexRing->Unlock();
}

bool HasPendingVertices() { return g_batchType != kNoPrimitive; }

u16* AddQuad(const u32 (&words)[24]) {
    u16* indices = nullptr;
    u32 base = 0;
    void* vertices = LockDynamicVertices(kTriangles, 1, 4, 6, &indices, &base);
    if (!vertices) return nullptr;
    std::memcpy(vertices, words, sizeof(words));
    const u16 b = u16(base);
    const u16 quad[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
    std::memcpy(indices, quad, sizeof(quad));
    return indices;
}

bool AddLine(const Vec3& a, const Vec3& b, u32 colour) {
    struct LineVertex {
        f32 x, y, z;
        u32 colour;
    };
    u16* indices = nullptr;
    u32 base = 0;
    void* vertices = LockDynamicVertices(kLines, 0, 2, 2, &indices, &base);
    if (!vertices) return false;
    const LineVertex pair[2] = {{a.x, a.y, a.z, colour}, {b.x, b.y, b.z, colour}};
    std::memcpy(vertices, pair, sizeof pair);
    indices[0] = u16(base);
    indices[1] = u16(base + 1);
    return true;
}

const DynamicVertexFormat& DynamicFormat(u32 format) { return g_formats[format < kDynamicFormats ? format : 0]; }

DynamicVertexBuffer* IndexRing() { return g_indexRing; }

u64 DynamicDrawCount() { return g_draws; }

void ForgetPrimitiveTables() {
    for (DynamicVertexFormat& f : g_formats) {
        f.buffer = nullptr;
        f.pendingColours = nullptr;
        f.pendingCount = 0;
    }
    g_indexRing = nullptr;
    g_batchType = kNoPrimitive;
    g_batchFormat = -1;
}

}  // namespace Render
