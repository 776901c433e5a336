/*
 * Turns a circuit into three files: a binary collision tree, a binary extent rectangle and a text
 * centre line. Corners become collision triangles first, then BuildCollision makes the tree and
 * EncodeCollision lays it out as bytes, which Save puts on disk. DecodeCentreLine is the reading
 * side of the text format, so its field order must change together with EncodeCentreLine.
 */
#include "tools/track_collision/collision_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/maths/quad_tree.h"
#include "physics/collision_file.h"
#include "physics/tri_mesh_shape.h"

namespace TrackGen {

namespace collision_writer {

// Stores the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01. The
// buffer must already reach four bytes past at, since nothing here grows it.
void PutU32(std::vector<u8>& out, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = u8(v >> (8 * i));
}

void PutF32(std::vector<u8>& out, size_t at, f32 v) {
    u32 bits;
    // Copying the bits keeps the float's exact pattern without breaking aliasing rules; 1.0 is
    // stored as 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    PutU32(out, at, bits);
}

bool Save(const std::string& path, const void* data, size_t size, std::string* why) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // An error here is not reported at once: if the folder is still absent, the open below fails
    // and the final stream test catches it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    // Closing before the test flushes the buffered bytes, so a disk that fills up at the last
    // moment still counts as a failure.
    out.close();
    if (!out) {
        if (why) *why = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace collision_writer

std::vector<CollisionTriangle> CollisionTriangles(const std::vector<Triangle>& triangles) {
    std::vector<CollisionTriangle> out;
    out.reserve(triangles.size());
    for (const Triangle& t : triangles) {
        CollisionTriangle c;
        // Build refuses a degenerate triangle, so the result can be shorter than the input and
        // indices into the two lists need not match.
        if (!c.Build(t.corners[0], t.corners[1], t.corners[2])) continue;
        c.flags = t.flags;
        out.push_back(c);
    }
    return out;
}

std::vector<u8> EncodeCollision(const TriMeshShape& shape) {
    const size_t n = size_t(shape.triangleCount), m = size_t(shape.nodeCount);
    // The layout is a triangle count, the triangle records, a node count and the node records; the
    // 8 covers the two counts.
    std::vector<u8> bytes(8 + n * CollisionTriangle::kRecordSize + m * TriMeshShape::kNodeRecordSize);
    collision_writer::PutU32(bytes, 0, u32(n));
    for (size_t i = 0; i < n; ++i) {
        CollisionFile::EncodeTriangle(shape.triangles[i], &bytes[4 + i * CollisionTriangle::kRecordSize]);
    }
    const size_t nodesAt = 4 + n * CollisionTriangle::kRecordSize;
    collision_writer::PutU32(bytes, nodesAt, u32(m));
    std::vector<QuadTreeRecord> records(m);
    // Flatten turns the linked tree into a flat list, and the nodes are stored in the order it
    // gives.
    const i32 written = QuadTree::Flatten(shape.root, records.data());
    for (size_t i = 0; i < size_t(written); ++i) {
        CollisionFile::EncodeNode(records[i], &bytes[nodesAt + 4 + i * TriMeshShape::kNodeRecordSize]);
    }
    return bytes;
}

// On failure bytes is left untouched, but triangles may already have been reordered.
bool BuildCollision(std::vector<CollisionTriangle>& triangles, i32 leafSize, std::vector<u8>* bytes) {
    TriMeshShape shape;
    if (!shape.Build(triangles.data(), i32(triangles.size()), leafSize)) return false;
    *bytes = EncodeCollision(shape);
    return true;
}

std::vector<u8> EncodeRadiositySize(const std::vector<CollisionTriangle>& triangles) {
    BBox box;
    BBox::Empty(box);
    for (const CollisionTriangle& t : triangles) BBox::Extend(box, t.bounds);
    std::vector<u8> bytes(16);
    // Both x limits come before the z limits, and height is left out. A limit of -27.5 is stored
    // as -2750.
    const f32 values[4] = {box.min.x * 100.0f, box.max.x * 100.0f, box.min.z * 100.0f, box.max.z * 100.0f};
    for (int i = 0; i < 4; ++i) collision_writer::PutF32(bytes, size_t(i) * 4, values[i]);
    return bytes;
}

// The inside direction is level, so its y is not written and the reader puts back zero. Rounding
// to fixed decimals means a decoded sample matches only to that precision, for example 0.001 in s.
std::string EncodeCentreLine(const Circuit& circuit) {
    std::string text = "centreline 1\n";
    char line[256];
    std::snprintf(line, sizeof line, "length %.3f samples %zu\n", f64(circuit.length), circuit.centreLine.size());
    text += line;
    for (const CentreSample& c : circuit.centreLine) {
        std::snprintf(line, sizeof line, "%.3f %.4f %.4f %.4f %.6f %.6f %.3f\n", f64(c.s), f64(c.position.x),
                      f64(c.position.y), f64(c.position.z), f64(c.inside.x), f64(c.inside.z), f64(c.bankDegrees));
        text += line;
    }
    return text;
}

bool DecodeCentreLine(const std::string& text, std::vector<CentreSample>* samples, std::string* why) {
    std::istringstream in(text);
    std::string word;
    int version = 0;
    if (!(in >> word >> version) || word != "centreline" || version != 1) {
        *why = "not a centre-line file";
        return false;
    }
    f64 length = 0.0;
    size_t count = 0;
    std::string samplesWord;
    // Two samples are the least that can hold a start and an end, and the upper limit bounds the
    // work a damaged count can cause. The length is parsed to check the line but not handed back.
    if (!(in >> word >> length >> samplesWord >> count) || word != "length" || samplesWord != "samples" ||
        count < 2 || count > 1000000) {
        *why = "bad length line";
        return false;
    }
    // A bad header leaves the caller's samples as they were; a failure further down leaves those
    // read so far, so use them only when the result is true.
    samples->clear();
    for (size_t i = 0; i < count; ++i) {
        f64 v[7];
        for (f64& x : v) {
            if (!(in >> x) || !std::isfinite(x)) {
                *why = "sample " + std::to_string(i) + " is cut short or not a number";
                return false;
            }
        }
        CentreSample c;
        c.s = f32(v[0]);
        c.position = Vec3(f32(v[1]), f32(v[2]), f32(v[3]));
        c.inside = Vec3(f32(v[4]), 0.0f, f32(v[5]));
        c.bankDegrees = f32(v[6]);
        samples->push_back(c);
    }
    return true;
}

// The tree build reorders a local copy, so the circuit itself stays unchanged.
bool WriteCollisionFile(const Circuit& circuit, const std::string& path, std::string* why) {
    std::vector<CollisionTriangle> triangles = CollisionTriangles(circuit.triangles);
    std::vector<u8> bytes;
    if (!BuildCollision(triangles, TrackCollision::kLeafSize, &bytes)) {
        if (why) *why = "no memory to build the tree";
        return false;
    }
    return collision_writer::Save(path, bytes.data(), bytes.size(), why);
}

// Stops at the first failure and leaves the files already written in place. The triangles are
// converted a second time for the extent, which does not depend on their order.
bool WriteCircuit(const Circuit& circuit, const std::string& folder, const std::string& name, std::string* why) {
    if (!WriteCollisionFile(circuit, folder + name + ".collision", why)) return false;
    const std::vector<u8> size = EncodeRadiositySize(CollisionTriangles(circuit.triangles));
    if (!collision_writer::Save(folder + name + ".radiosity_size", size.data(), size.size(), why)) return false;
    const std::string line = EncodeCentreLine(circuit);
    return collision_writer::Save(folder + name + ".centreline", line.data(), line.size(), why);
}

}  // namespace TrackGen
