/*
 * Reads and writes a track's collision file: a triangle count, 92-byte triangles, a node count and
 * 48-byte tree nodes. Load reads the whole file into a temporary buffer and hands it to Decode,
 * which checks the lengths, then the values, then the tree's links. Only when all have passed does
 * the shape receive the new arrays; a file that fails leaves it empty. The two Encode functions
 * write fields in the order Decode reads them, so a change to one side needs the same change on
 * the other.
 */
#include "core/files/le_bytes.h"
#include "physics/collision_file.h"

#include <bit>
#include <cmath>
#include <new>

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "physics/state_record.h"
#include "physics/surface_material.h"
#include "physics/tri_mesh_shape.h"

namespace collision_file {

constexpr u32 kNoChild = QuadTreeRecord::kNone;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

f32 FloatOf(u32 bits) { return std::bit_cast<f32>(bits); }

Vec3 VectorOf(const u32* w) { return Vec3(FloatOf(w[0]), FloatOf(w[1]), FloatOf(w[2])); }

Plane PlaneOf(const u32* w) {
    Plane p;
    p.normal = VectorOf(w);
    p.d = FloatOf(w[3]);
    return p;
}

void WritePlane(PhysicsState::Writer& out, const Plane& p) {
    out.V3(p.normal);
    out.F32(p.d);
}

// A block of Mem::Alloc freed when the scope ends, unless kept.
struct Block {
    void* data;
    // An empty request still takes one byte, so a null pointer means that memory ran out and not
    // that a count was 0.
    explicit Block(size_t size) : data(Mem::Alloc(size == 0 ? 1 : size)) {}
    ~Block() { Mem::Free(data); }
    void* Keep() {
        void* kept = data;
        data = nullptr;
        return kept;
    }
};

bool Fail(const char** why, const char* text) {
    if (why) *why = text;
    return false;
}

}  // namespace collision_file

namespace CollisionFile {

// The writer is given no size, so record must have room for 92 bytes: four planes of four floats,
// two corners of three and the flags.
void EncodeTriangle(const CollisionTriangle& triangle, u8* record) {
    PhysicsState::Writer out{record};
    collision_file::WritePlane(out, triangle.face);
    for (const Plane& edge : triangle.edges) collision_file::WritePlane(out, edge);
    out.V3(triangle.bounds.min);
    out.V3(triangle.bounds.max);
    out.U32(triangle.flags);
}

void EncodeNode(const QuadTreeRecord& node, u8* record) {
    PhysicsState::Writer out{record};
    for (u32 child : node.children) out.U32(child);
    out.I32(node.first);
    out.I32(node.count);
    out.V3(node.bounds.min);
    out.V3(node.bounds.max);
}

bool Decode(const u8* bytes, size_t size, TriMeshShape* shape, const char** why) {
    using namespace collision_file;
    // Emptied before the first check, so no failure below leaves the shape with its former
    // triangles.
    shape->SetFromFile(nullptr, 0, nullptr, 0, false);
    if (size < 8) return Fail(why, "shorter than its two counts");
    PhysicsState::Reader in{bytes};
    const u64 n = in.U32();
    // Worked out in 64 bits, where even the largest count cannot wrap past the size check. The 8
    // covers both counts: two triangles put the nodes at 192 and their count at 188, just before
    // them.
    const u64 nodesAt = 8 + n * CollisionTriangle::kRecordSize;
    if (n > 0x7FFFFFFF || nodesAt > size) return Fail(why, "the triangle count runs past the end");
    const u64 m = PhysicsState::Reader{bytes + nodesAt - 4}.U32();
    // The length must match exactly, so bytes left over at the end are refused as well. The limit
    // on both counts lets them be passed on as i32 later.
    if (m > 0x7FFFFFFF || nodesAt + m * TriMeshShape::kNodeRecordSize != size) {
        return Fail(why, "the length is not 8 + 92 N + 48 M");
    }

    Block triangleBlock(sizeof(CollisionTriangle) * n);
    Block nodeBlock(sizeof(BoxTreeNode) * m);
    Block recordBlock(sizeof(QuadTreeRecord) * m);
    if (!triangleBlock.data || !nodeBlock.data || !recordBlock.data) return Fail(why, "no memory for it");
    auto* triangles = static_cast<CollisionTriangle*>(triangleBlock.data);
    auto* nodes = static_cast<BoxTreeNode*>(nodeBlock.data);
    auto* records = static_cast<QuadTreeRecord*>(recordBlock.data);
    for (u64 i = 0; i < m; ++i) {
        new (&nodes[i]) BoxTreeNode();
        new (&records[i]) QuadTreeRecord();
    }

    // One pass over the records, word by word; a word whose exponent bits
    // are all set is an infinity or not a number.
    const u8* at = bytes + 4;
    u32 notFinite = 0, beyondTables = 0;
    for (u64 i = 0; i < n; ++i, at += CollisionTriangle::kRecordSize) {
        u32 w[23];
        for (u32 k = 0; k < 23; ++k) w[k] = LeBytes::LoadU32(at + 4 * k);
        // Words 0 to 21 are floats: the face, three edges and the two corners of the bounds. Word
        // 22 holds the flags, where such a bit pattern is allowed. The results are gathered and
        // tested once after the loop.
        for (u32 k = 0; k < 22; ++k) notFinite |= u32((w[k] & 0x7F800000u) == 0x7F800000u);
        CollisionTriangle& t = *new (&triangles[i]) CollisionTriangle;
        t.face = collision_file::PlaneOf(w);
        for (u32 e = 0; e < 3; ++e) t.edges[e] = collision_file::PlaneOf(w + 4 + 4 * e);
        t.bounds.min = collision_file::VectorOf(w + 16);
        t.bounds.max = collision_file::VectorOf(w + 19);
        t.flags = w[22];
        beyondTables |= u32(t.Material() >= SurfaceMaterial::kMaterialCount || t.Bump() >= SurfaceMaterial::kBumpCount);
    }
    if (notFinite) return Fail(why, "a triangle holds a value that is not a number");
    if (beyondTables) return Fail(why, "a triangle names a material or bump that does not exist");
    // The reader has taken only the first count so far. It is moved past the triangles that the
    // loop read directly, then steps over the node count to the first node.
    in.at = at;
    in.U32();  // M, read above
    for (u64 i = 0; i < m; ++i) {
        QuadTreeRecord& r = records[i];
        for (u32& child : r.children) child = in.U32();
        r.first = in.I32();
        r.count = in.I32();
        r.bounds.min = in.V3();
        r.bounds.max = in.V3();
        if (!Finite(r.bounds.min) || !Finite(r.bounds.max)) return Fail(why, "a node holds a value that is not a number");
    }
    if (!QuadTree::Relocate(records, i32(m), i32(n), nodes)) {
        return Fail(why, "the tree links a node out of order or a run past the triangles");
    }
    // Keep stops the two blocks from being freed at the end of the scope, so it is called only
    // when nothing can fail any more. The records were needed just for Relocate and are freed
    // here.
    shape->SetFromFile(static_cast<CollisionTriangle*>(triangleBlock.Keep()), i32(n),
                       static_cast<BoxTreeNode*>(nodeBlock.Keep()), i32(m), true);
    return true;
}

}  // namespace CollisionFile

namespace TrackCollision {

bool Load(const char* path, TriMeshShape* shape) {
    if (!path || !*path) {
        auto* triangle = static_cast<CollisionTriangle*>(Mem::Alloc(sizeof(CollisionTriangle)));
        if (!triangle) return false;
        new (triangle) CollisionTriangle();
        // With no path the track is one flat triangle at height 0, 4000 wide at z -2000 and
        // narrowing to a point at z 2000. If its allocation fails, the shape stays as it was.
        triangle->Build(Vec3(-2000, 0, -2000), Vec3(0, 0, 2000), Vec3(2000, 0, -2000));
        triangle->flags = 1;  // track, no bump
        return shape->Build(triangle, 1, kLeafSize, true);
    }
    shape->SetFromFile(nullptr, 0, nullptr, 0, false);
    FileReader reader;
    if (!reader.Open(path)) {
        Log::Printf("Collision: %s cannot be opened\n", path);
        return false;
    }
    Stream* stream = reader.Stream();
    const u64 size = stream->Size();
    if (size > 0xFFFFFFFFu) {
        Log::Printf("Collision: %s is too large\n", path);
        stream->SetError(FileError::UNKNOWN_ERROR);
        return false;
    }
    collision_file::Block buffer{size_t(size)};
    if (!buffer.data) {
        Log::Printf("Collision: no memory to read %s\n", path);
        stream->SetError(FileError::OUT_OF_MEMORY);
        return false;
    }
    // An empty file skips the read and is refused by Decode, being shorter than 8 bytes.
    if (size > 0 && stream->Read(buffer.data, u32(size)) != u32(size)) {
        Log::Printf("Collision: %s could not be read\n", path);
        return false;
    }
    const char* why = nullptr;
    if (!CollisionFile::Decode(static_cast<const u8*>(buffer.data), size_t(size), shape, &why)) {
        Log::Printf("Collision: %s is damaged: %s\n", path, why);
        stream->SetError(FileError::UNKNOWN_ERROR);
        return false;
    }
    return true;
}

}  // namespace TrackCollision
