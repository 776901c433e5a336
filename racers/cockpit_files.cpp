/*
 * Reads the cockpit's pivots, rev points and display points into one CockpitFiles. Load opens the
 * files in turn through LoadFile, which hands each stream to its reader, and stops at the first
 * failure, leaving in out what earlier files gave. The readers also derive what drawing needs,
 * such as unit axes and the needle's length.
 */
#include "racers/cockpit_files.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/shell/log.h"

namespace CockpitFilesRead {

namespace cockpit_files {

constexpr f32 kShortest = 0.00001f;
constexpr u32 kRevRecordBytes = 20;

bool Refuse(Stream& stream, const char* what, const char* why) {
    Log::Printf("Cockpit: %s refused: %s\n", what, why);
    // An error already on the stream is kept, so the first cause survives.
    if (stream.Error() == FileError::OK) stream.SetError(FileError::END_OF_FILE);
    return false;
}

Vec3 ReadPoint(Stream& stream) {
    // Separate initialisers run left to right; as constructor arguments the three reads could run
    // in any order and mix up the coordinates.
    const f32 x = stream.ReadFloat(), y = stream.ReadFloat(), z = stream.ReadFloat();
    return Vec3(x, y, z);
}

Vec3 UnitOrZero(const Vec3& v) {
    const f32 length = std::sqrt(Vec3::Dot(v, v));
    // Points that nearly coincide give a zero vector instead of a division by almost nothing.
    if (length < kShortest) return Vec3::zero;
    Vec3 out;
    Vec3::Scale(out, v, 1.0f / length);
    return out;
}

template <typename ReadFn>
bool LoadFile(const char* prefix, const char* name, ReadFn read) {
    char path[256];
    std::snprintf(path, sizeof path, "%sbikes_2002/cockpit/%s", prefix, name);
    FileReader reader;
    if (!reader.Open(path) || !reader.Stream()) return false;
    return read(*reader.Stream());
}

}  // namespace cockpit_files

bool ReadPivots(Stream& stream, CockpitFiles& out) {
    using namespace cockpit_files;
    if (stream.Size() < 28) return Refuse(stream, "pivots", "shorter than a count and two points");
    // The count is read only to move past it; two points are taken whatever it says.
    stream.ReadU32();
    const Vec3 top = ReadPoint(stream), bottom = ReadPoint(stream);
    out.axisTop = top;
    out.axisBottom = bottom;
    Vec3 axis;
    Vec3::Sub(axis, top, bottom);
    // Points from the lower pivot to the upper; swapping them would reverse the handlebars' turn.
    out.steeringAxis = UnitOrZero(axis);
    return true;
}

bool ReadRevPoints(Stream& stream, CockpitFiles& out) {
    using namespace cockpit_files;
    if (stream.Size() < 4) return Refuse(stream, "rev points", "no count");
    const u32 n = stream.ReadU32();
    if (n > CockpitFiles::kMaxRevPoints) return Refuse(stream, "rev points", "more points than a cockpit keeps");
    if (n < 3) return Refuse(stream, "rev points", "fewer than a hub and two marks");
    if (u64(n) * kRevRecordBytes > stream.Size()) return Refuse(stream, "rev points", "fewer points than the count");
    CockpitRevPoint rev[CockpitFiles::kMaxRevPoints];
    for (u32 i = 0; i < n; ++i) {
        rev[i].position = ReadPoint(stream);
        rev[i].key = i32(stream.ReadU32());
        rev[i].angle = stream.ReadFloat();
    }
    // An exchange sort that starts again after every swap: the order of
    // equal keys is the file's.
    for (u32 i = 0; i + 1 < n;) {
        if (rev[i].key > rev[i + 1].key) {
            std::swap(rev[i], rev[i + 1]);
            i = 0;
        } else {
            ++i;
        }
    }
    // After the sort the hub is the record with the lowest key, wherever it stood in the file.
    const Vec3 hub = rev[0].position;
    Vec3 toFirst;
    Vec3::Sub(toFirst, rev[1].position, hub);
    // Measured before the loop below reduces the positions to unit directions: a first mark offset
    // by (3, 4, 0) gives 5.
    out.needleLength = std::sqrt(Vec3::Dot(toFirst, toFirst));
    for (u32 i = 1; i < n; ++i) {
        Vec3 d;
        Vec3::Sub(d, rev[i].position, hub);
        rev[i].position = UnitOrZero(d);
    }
    Vec3 normal;
    // The order of the two marks sets which way a positive angle turns the needle; marks in line
    // with the hub leave a zero normal.
    Vec3::Cross(normal, rev[1].position, rev[2].position);
    out.dialNormal = UnitOrZero(normal);
    out.revCount = n;
    for (u32 i = 0; i < n; ++i) out.rev[i] = rev[i];
    return true;
}

bool ReadSpeedoPoints(Stream& stream, CockpitFiles& out) {
    using namespace cockpit_files;
    // Five cells of six points at 12 bytes each make 360 bytes, with no count in front.
    if (stream.Size() < CockpitFiles::kDisplayPoints * 12) {
        return Refuse(stream, "speed display points", "fewer than thirty points");
    }
    for (CockpitDisplayVertex& v : out.display) {
        v.position = ReadPoint(stream);
        v.colour = CockpitFiles::kDisplayColour;
    }
    return true;
}

bool Load(const char* prefix, CockpitFiles& out) {
    using cockpit_files::LoadFile;
    return LoadFile(prefix, "cockpit.pivots", [&](Stream& s) { return ReadPivots(s, out); }) &&
           LoadFile(prefix, "cockpit.revpoints", [&](Stream& s) { return ReadRevPoints(s, out); }) &&
           LoadFile(prefix, "cockpit.speedopoints", [&](Stream& s) { return ReadSpeedoPoints(s, out); });
}

}  // namespace CockpitFilesRead
