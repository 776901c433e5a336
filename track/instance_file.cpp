/*
 * Turns the raw bytes of an object file or a sphere file into records, refusing the whole input at
 * the first thing that does not fit. ReadAll fetches the bytes; Parse and ParseSpheres walk them
 * with a Cursor that counts down what is left. Both build their result in a local vector and hand
 * it over only at the end, so a refused input leaves the caller's list empty.
 */
#include "track/instance_file.h"

#include <cmath>
#include <cstring>

#include "core/files/file_task.h"
#include "core/files/stream.h"

namespace InstanceFile {

namespace {

struct Cursor {
    const u8* at;
    size_t left;

    // Puts the value together lowest byte first, so the machine's byte order and the pointer's
    // alignment do not matter; a short input consumes nothing.
    bool U32(u32* out) {
        if (left < 4) return false;
        *out = u32(at[0]) | u32(at[1]) << 8 | u32(at[2]) << 16 | u32(at[3]) << 24;
        at += 4;
        left -= 4;
        return true;
    }
    bool F32(f32* out) {
        u32 bits = 0;
        if (!U32(&bits)) return false;
        std::memcpy(out, &bits, 4);
        return true;
    }
    bool Point(Vec3* out) { return F32(&out->x) && F32(&out->y) && F32(&out->z); }
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

}  // namespace

bool Parse(const u8* bytes, size_t size, std::vector<Type>* types, std::string* why) {
    types->clear();
    Cursor c{bytes, size};
    u32 typeCount = 0;
    if (!c.U32(&typeCount)) return Fail(why, "no type count");
    // Each type needs at least a zero and a placement count.
    if (typeCount > c.left / 5) return Fail(why, "more types than the file holds");
    std::vector<Type> out;
    for (u32 t = 0; t < typeCount; ++t) {
        Type type;
        // The zero may be at most the 1024th byte, so the search stops there or at the end of the
        // input. When none is found, limit tells the two errors apart: 1024 bytes searched means a
        // name too long, fewer means the input ran out.
        const size_t limit = c.left < kMaxNameLength + 1 ? c.left : kMaxNameLength + 1;
        const void* zero = std::memchr(c.at, 0, limit);
        if (!zero) return Fail(why, limit > kMaxNameLength ? "a type name longer than 1023 characters" : "a type name without its end");
        const size_t length = size_t(static_cast<const u8*>(zero) - c.at);
        if (length == 0) return Fail(why, "an empty type name");
        type.name.assign(reinterpret_cast<const char*>(c.at), length);
        c.at += length + 1;
        c.left -= length + 1;
        u32 count = 0;
        if (!c.U32(&count)) return Fail(why, "no placement count");
        // Dividing the bytes left cannot overflow as multiplying the count could: with 100 bytes
        // left, 100 / 36 allows 2 placements. It also bounds the resize below.
        if (count > c.left / kPlacementBytes) return Fail(why, "more placements than the file holds");
        type.placements.resize(count);
        for (Placement& p : type.placements) {
            // The results can be ignored because the count check has made sure of 36 bytes for
            // each placement.
            c.Point(&p.position);
            c.Point(&p.u);
            c.Point(&p.v);
            if (!Finite(p.position) || !Finite(p.u) || !Finite(p.v)) return Fail(why, "a placement that is not finite");
        }
        out.push_back(std::move(type));
    }
    if (c.left != 0) return Fail(why, "bytes after the last type");
    *types = std::move(out);
    return true;
}

bool ParseSpheres(const u8* bytes, size_t size, std::vector<SphereRecord>* spheres, std::string* why) {
    spheres->clear();
    Cursor c{bytes, size};
    u32 count = 0;
    if (!c.U32(&count)) return Fail(why, "no sphere count");
    if (count > c.left / 16) return Fail(why, "more spheres than the file holds");
    std::vector<SphereRecord> out(count);
    for (SphereRecord& s : out) {
        c.Point(&s.centre);
        c.F32(&s.radius);
        if (!Finite(s.centre) || !std::isfinite(s.radius) || s.radius < 0.0f) return Fail(why, "a sphere that is not a sphere");
    }
    *spheres = std::move(out);
    return true;
}

bool ReadAll(const char* path, std::vector<u8>* bytes) {
    bytes->clear();
    FileReader reader;
    if (!reader.Open(path) || !reader.Stream()) return false;
    ::Stream& s = *reader.Stream();
    const u64 size = s.Size();
    // The 64 MiB cap comes before the resize and keeps the size within the u32 passed to Read.
    if (size > (64u << 20)) return false;
    bytes->resize(size_t(size));
    if (size && s.Read(bytes->data(), u32(size)) != size) return false;
    return true;
}

}  // namespace InstanceFile
