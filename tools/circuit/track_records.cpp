/*
 * Turns the records of a circuit's places into the bytes of their files and back. Each encoder
 * appends fields through Out, and the matching decoder reads them through In in the same order;
 * nothing in the bytes names a field, so the two must change together, along with the record size
 * the decoder counts with. Most tables are a count followed by records of fixed size, while the
 * camera sets share a header of three words and the map carries a whole texture in its middle. In
 * keeps the first fault and answers later reads with zeros or empty names, which lets decoders
 * read on and ask for the result at the end.
 */
#include "tools/circuit/track_records.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/files/le_bytes.h"
#include "graphics/texture_file.h"

namespace Circuit {

namespace track_records {

// A growing byte buffer; every number goes through U32, so the byte order is settled in that one
// place.
class Out {
public:
    void U32(u32 v) {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        LeBytes::StoreU32(bytes.data() + at, v);
    }
    void I32(i32 v) { U32(u32(v)); }
    // Stores the bit pattern, so a value comes back exactly as it was written.
    void F32(f32 v) { U32(std::bit_cast<u32>(v)); }
    void V3(const Vec3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    // A field of fixed width, filled with zeros first. At most field - 1 characters are copied, so
    // a zero always ends the name, as In::Name demands: 40 characters in a field of 32 keep their
    // first 31. The width must be at least 1.
    void Name(const std::string& name, size_t field) {
        const size_t at = bytes.size();
        bytes.resize(at + field, 0);
        std::memcpy(bytes.data() + at, name.data(), std::min(name.size(), field - 1));
    }
    // Text of free length, ended by a zero; its reader finds the end by searching, so a zero
    // inside the text would cut it short.
    void Text(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    // The extents go out as AB, B, A, not in the order of the axes. In::Box reads them the same
    // way round; a box takes 48 bytes.
    void Box(const OrientedBox& b) {
        V3(b.origin);
        V3(b.axisA);
        V3(b.axisB);
        F32(b.extentAB);
        F32(b.extentB);
        F32(b.extentA);
    }
    std::vector<u8> bytes;
};

// Reads with bounds checks; the first fault sticks and is reported once.
class In {
public:
    // Keeps a reference to the bytes, not a copy, so the vector must outlive the reader.
    explicit In(const std::vector<u8>& b) : bytes_(b) {}
    // Asks without recording a fault, for callers that give a reason of their own.
    bool Has(size_t n) const { return ok_ && at_ + n <= bytes_.size(); }
    u32 U32() {
        if (!Need(4)) return 0;
        const u32 v = LeBytes::LoadU32(bytes_.data() + at_);
        at_ += 4;
        return v;
    }
    i32 I32() { return i32(U32()); }
    // Infinities are refused along with NaN. The test for ok_ keeps the zero of a failed read from
    // being looked at again.
    f32 F32() {
        const f32 v = std::bit_cast<f32>(U32());
        if (ok_ && !std::isfinite(v)) Fail("a value that is not a number");
        return v;
    }
    Vec3 V3() {
        const f32 x = F32(), y = F32(), z = F32();
        return Vec3(x, y, z);
    }
    // Steps over the whole field, not just the name, so the next read starts at the next field.
    std::string Name(size_t field) {
        if (!Need(field)) return {};
        const u8* p = bytes_.data() + at_;
        const void* end = std::memchr(p, 0, field);
        at_ += field;
        if (!end) {
            Fail("a name without its end");
            return {};
        }
        return std::string(reinterpret_cast<const char*>(p), static_cast<const u8*>(end) - p);
    }
    std::string Text(size_t maxLength) {
        const size_t left = ok_ ? bytes_.size() - at_ : 0;
        if (left == 0) {
            Fail("cut short at byte " + std::to_string(at_));
            return {};
        }
        const u8* p = bytes_.data() + at_;
        // One byte more than maxLength is searched, for the closing zero: with a limit of 4,
        // "cone" needs 5 bytes. The search also stops at the end of the data.
        const void* end = std::memchr(p, 0, std::min(left, maxLength + 1));
        if (!end) {
            Fail("a name without its end within " + std::to_string(maxLength) + " characters");
            return {};
        }
        const size_t length = size_t(static_cast<const u8*>(end) - p);
        at_ += length + 1;
        return std::string(reinterpret_cast<const char*>(p), length);
    }
    OrientedBox Box() {
        OrientedBox b;
        b.origin = V3();
        b.axisA = V3();
        b.axisB = V3();
        b.extentAB = F32();
        b.extentB = F32();
        b.extentA = F32();
        return b;
    }
    // count records of recordSize bytes must fill the rest exactly.
    bool Count(u32 count, u32 recordSize) {
        if (!ok_) return false;
        const size_t left = bytes_.size() - at_;
        // The product is taken in 64 bits so that a huge count cannot wrap round to a size that
        // fits. Two records of 36 bytes need exactly 72 bytes left; 71 or 73 is a fault. Checked
        // before the loop, this also keeps a false count from growing the output.
        if (u64(count) * recordSize != left) {
            Fail("the count " + std::to_string(count) + " asks for " + std::to_string(u64(count) * recordSize) +
                 " bytes of records, the file holds " + std::to_string(left));
        }
        return ok_;
    }
    // Nothing may follow.
    bool End() {
        if (ok_ && at_ != bytes_.size()) Fail(std::to_string(bytes_.size() - at_) + " bytes after the end");
        return ok_;
    }
    // why may be null, which the decoders' loops use to ask for the state alone; it is left
    // untouched while all is well.
    bool Ok(std::string* why) const {
        if (!ok_ && why) *why = why_;
        return ok_;
    }

private:
    bool Need(size_t n) {
        if (!ok_) return false;
        if (at_ + n > bytes_.size()) {
            Fail("cut short at byte " + std::to_string(at_));
            return false;
        }
        return true;
    }
    // Later faults tend to follow from the first, so only the first reason is kept.
    void Fail(const std::string& why) {
        if (ok_) why_ = why;
        ok_ = false;
    }

    const std::vector<u8>& bytes_;
    size_t at_ = 0;
    bool ok_ = true;
    std::string why_;
};

// The order here is the file's layout, 108 bytes a camera. DecodeTrackCameras repeats it field by
// field, the spare fields included, so that they survive a round trip.
void PutTrackCamera(Out& out, const TrackCamera& c) {
    out.U32(c.flags);
    out.V3(c.position);
    out.V3(c.direction);
    out.V3(c.spare);
    out.F32(c.fov);
    out.F32(c.width);
    out.V3(c.lookBefore);
    out.V3(c.lookAfter);
    out.V3(c.zoomPoint);
    out.I32(c.zoomAmount);
    out.U32(c.spare2);
    out.I32(c.slideFrom);
    out.I32(c.trackPos);
    out.I32(c.windowEnd);
    out.I32(c.zoomPos);
}

// 44 bytes a camera. Unlike a trackside camera's, the record starts with the lap position and has
// its flags second.
void PutHeliCamera(Out& out, const HeliCamera& c) {
    out.U32(c.trackPos);
    out.U32(c.flags);
    out.V3(c.position);
    out.V3(c.direction);
    out.F32(c.fov);
    out.F32(c.width);
    out.F32(c.offTrack);
}

// Three words, of which only the one chosen by word holds the count; the others are zero. The
// reader must be given the same word or it finds a count of 0.
void PutCameraHeader(Out& out, TrackRecords::CountWord word, size_t count) {
    for (u32 w = 0; w < 3; ++w) out.U32(w == word ? u32(count) : 0);
}

// Reads all three words whichever one is wanted, so that the reader stands at the first record
// afterwards. The other two are not checked.
u32 GetCameraHeader(In& in, TrackRecords::CountWord word) {
    u32 count = 0;
    for (u32 w = 0; w < 3; ++w) {
        const u32 v = in.U32();
        if (w == word) count = v;
    }
    return count;
}

}  // namespace track_records

namespace TrackRecords {

using track_records::In;
using track_records::Out;

// 44 bytes a point: a name field of 32 and three floats.
std::vector<u8> EncodePoints(const std::vector<NamedPoint>& points) {
    Out out;
    out.U32(u32(points.size()));
    for (const NamedPoint& p : points) {
        out.Name(p.name, 32);
        out.V3(p.point);
    }
    return out.bytes;
}

// The same layout as a table of one point, so the count is written although DecodeSinglePoint
// skips it.
std::vector<u8> EncodeSinglePoint(const NamedPoint& point) {
    Out out;
    out.U32(1);
    out.Name(point.name, 32);
    out.V3(point.point);
    return out.bytes;
}

std::vector<u8> EncodeStarts(const std::vector<StartPoint>& starts) {
    Out out;
    out.U32(u32(starts.size()));
    for (const StartPoint& s : starts) {
        out.V3(s.position);
        out.V3(s.direction);
        out.V3(s.up);
    }
    return out.bytes;
}

std::vector<u8> EncodeBoxes(const std::vector<OrientedBox>& boxes) {
    Out out;
    out.U32(u32(boxes.size()));
    for (const OrientedBox& b : boxes) out.Box(b);
    return out.bytes;
}

std::vector<u8> EncodeSlowZones(const std::vector<SlowZone>& zones) {
    Out out;
    out.U32(u32(zones.size()));
    for (const SlowZone& z : zones) {
        out.Box(z.box);
        out.I32(z.topSpeed);
    }
    return out.bytes;
}

// An empty table: the count of zero and nothing else.
std::vector<u8> EncodeNoScreens() {
    Out out;
    out.U32(0);
    return out.bytes;
}

std::vector<u8> EncodeSections(const std::vector<TrackSection>& sections) {
    Out out;
    out.U32(u32(sections.size()));
    for (const TrackSection& s : sections) {
        out.U32(s.first);
        out.U32(s.last);
        out.U32(s.turn);
    }
    return out.bytes;
}

// The texture goes in as it is, with no length before it. DecodeMap works the length out from the
// texture's own header, so head.texture must be a complete texture that agrees with its header;
// otherwise the zone count would be looked for in the wrong place.
std::vector<u8> EncodeMap(const MapHead& head, const std::vector<TrackSection>& sections) {
    Out out;
    out.F32(head.offsetX);
    out.F32(head.offsetY);
    out.F32(head.scale);
    out.U32(head.version);
    out.bytes.insert(out.bytes.end(), head.texture.begin(), head.texture.end());
    out.U32(u32(head.zones.size()));
    for (const MapZoneRect& z : head.zones) {
        for (f32 v : {z.uMin, z.uMax, z.vMin, z.vMax, z.pads[0], z.pads[1], z.pads[2], z.pads[3]}) out.F32(v);
    }
    // The map ends with the same table that EncodeSections writes by itself, count included.
    const std::vector<u8> tail = EncodeSections(sections);
    out.bytes.insert(out.bytes.end(), tail.begin(), tail.end());
    return out.bytes;
}

// Three floats with no count before them.
std::vector<u8> EncodeSun(const Vec3& sun) {
    Out out;
    out.V3(sun);
    return out.bytes;
}

std::vector<u8> EncodeTrackCameras(const std::vector<TrackCamera>& cameras) {
    Out out;
    track_records::PutCameraHeader(out, kFirstWord, cameras.size());
    for (const TrackCamera& c : cameras) track_records::PutTrackCamera(out, c);
    return out.bytes;
}

std::vector<u8> EncodeHeliCameras(const std::vector<HeliCamera>& cameras) {
    Out out;
    track_records::PutCameraHeader(out, kSecondWord, cameras.size());
    for (const HeliCamera& c : cameras) track_records::PutHeliCamera(out, c);
    return out.bytes;
}

std::vector<u8> EncodeFixedViews(const std::vector<FixedView>& views) {
    Out out;
    track_records::PutCameraHeader(out, kThirdWord, views.size());
    for (const FixedView& v : views) {
        out.V3(v.position);
        out.V3(v.forward);
        out.V3(v.up);
        out.F32(v.fov);
    }
    return out.bytes;
}

std::vector<u8> EncodeInstances(const std::vector<InstanceSet>& sets) {
    Out out;
    out.U32(u32(sets.size()));
    for (const InstanceSet& set : sets) {
        // Cut to the longest name DecodeInstances accepts, so that what is written here can be
        // read again.
        out.Text(set.type.substr(0, kMaxTypeName));
        out.U32(u32(set.placements.size()));
        for (const Placement& p : set.placements) {
            out.V3(p.position);
            out.V3(p.axisU);
            out.V3(p.axisV);
        }
    }
    return out.bytes;
}

// The pattern of the table decoders: the output is emptied, the count must match the bytes left,
// and the loop stops at the first fault. On failure the output may hold records read up to and
// including the faulty one, so it is only of use when the result is true.
bool DecodePoints(const std::vector<u8>& bytes, std::vector<NamedPoint>* points, std::string* why) {
    In in(bytes);
    const u32 count = in.U32();
    points->clear();
    if (in.Count(count, kNamedPointBytes)) {
        for (u32 i = 0; i < count && in.Ok(nullptr); ++i) {
            NamedPoint p;
            p.name = in.Name(32);
            p.point = in.V3();
            points->push_back(p);
        }
    }
    in.End();
    return in.Ok(why);
}

bool DecodeSinglePoint(const std::vector<u8>& bytes, NamedPoint* point, std::string* why) {
    In in(bytes);
    in.U32();  // the count is not read
    point->name = in.Name(32);
    point->point = in.V3();
    in.End();
    return in.Ok(why);
}

bool DecodeStarts(const std::vector<u8>& bytes, std::vector<StartPoint>* starts, std::string* why) {
    In in(bytes);
    const u32 count = in.U32();
    starts->clear();
    if (in.Count(count, kStartBytes)) {
        for (u32 i = 0; i < count && in.Ok(nullptr); ++i) {
            StartPoint s;
            s.position = in.V3();
            s.direction = in.V3();
            s.up = in.V3();
            starts->push_back(s);
        }
    }
    in.End();
    return in.Ok(why);
}

bool DecodeBoxes(const std::vector<u8>& bytes, std::vector<OrientedBox>* boxes, std::string* why) {
    In in(bytes);
    const u32 count = in.U32();
    boxes->clear();
    if (in.Count(count, kBoxBytes)) {
        for (u32 i = 0; i < count && in.Ok(nullptr); ++i) boxes->push_back(in.Box());
    }
    in.End();
    return in.Ok(why);
}

bool DecodeSlowZones(const std::vector<u8>& bytes, std::vector<SlowZone>* zones, std::string* why) {
    In in(bytes);
    const u32 count = in.U32();
    zones->clear();
    if (in.Count(count, kSlowZoneBytes)) {
        for (u32 i = 0; i < count && in.Ok(nullptr); ++i) {
            SlowZone z;
            z.box = in.Box();
            z.topSpeed = in.I32();
            zones->push_back(z);
        }
    }
    in.End();
    return in.Ok(why);
}

// Only an empty table is checked to its end. With a count above zero the records are left unread
// and the call still succeeds, handing back the count.
bool DecodeScreens(const std::vector<u8>& bytes, u32* count, std::string* why) {
    In in(bytes);
    *count = in.U32();
    if (in.Ok(nullptr) && *count == 0) in.End();
    return in.Ok(why);
}

bool DecodeSections(const std::vector<u8>& bytes, std::vector<TrackSection>* sections, std::string* why) {
    In in(bytes);
    const u32 count = in.U32();
    sections->clear();
    if (in.Count(count, kSectionBytes)) {
        for (u32 i = 0; i < count && in.Ok(nullptr); ++i) {
            TrackSection s;
            s.first = in.U32();
            s.last = in.U32();
            s.turn = in.U32();
            sections->push_back(s);
        }
    }
    in.End();
    return in.Ok(why);
}

// The fixed fields go through In; from the texture on, positions are worked out by hand, because
// the texture's length has to be derived from its header. Each step checks that the bytes it reads
// are there before reading them. The outputs are reset first and may be partly filled on failure.
bool DecodeMap(const std::vector<u8>& bytes, MapHead* head, std::vector<TrackSection>* sections, std::string* why) {
    *head = MapHead();
    sections->clear();
    In in(bytes);
    head->offsetX = in.F32();
    head->offsetY = in.F32();
    head->scale = in.F32();
    head->version = in.U32();
    // The texture's length, from its header: flags u16, type u8, levels u8,
    // width and height u16, an extra float with flag bit 15, a palette for
    // type 4, then the levels.
    const size_t start = 16;
    // Counts on from the texture's eight fixed header bytes; from here at is the end of what has
    // been accounted for.
    size_t at = start + 8;
    if (!in.Ok(why)) return false;
    if (bytes.size() < at) {
        if (why) *why = "the atlas's texture is cut short";
        return false;
    }
    const u8* p = bytes.data() + start;
    const u32 flags = LeBytes::LoadU16(p), type = p[2], levels = p[3];
    i32 w = LeBytes::LoadU16(p + 4), h = LeBytes::LoadU16(p + 6);
    if (flags & TexFile::kExtra) at += 4;
    // This bounds what follows: the level count limits the loop below, and the edges start at 1 or
    // more.
    if (type < 1 || type > 10 || levels < 1 || levels > TexFile::kMaxLevels || w < 1 || h < 1) {
        if (why) *why = "the atlas's texture header is not one";
        return false;
    }
    if (type == 4) {
        if (bytes.size() <= at) {
            if (why) *why = "the atlas's palette is cut short";
            return false;
        }
        // One byte that gives the palette's size, then four bytes an entry: 16 entries take 65
        // bytes.
        at += 1 + size_t(TexFile::PaletteCount(bytes[at])) * 4;
    }
    const u64 faces = (flags & TexFile::kCube) ? 6 : 1;
    // Each level halves both edges, down to the smallest edge the type allows, and a cube stores
    // every level six times. An image of 64 by 16 goes on with 32 by 8, as long as that minimum
    // permits it.
    for (u32 l = 0; l < levels; ++l) {
        at += TexFile::LevelBytes(type, w, h) * faces;
        w = std::max(w / 2, TexFile::MinEdge(type));
        h = std::max(h / 2, TexFile::MinEdge(type));
    }
    // The four bytes more are the zone count, read straight after the texture.
    if (bytes.size() < at + 4) {
        if (why) *why = "the atlas's texture runs past the end";
        return false;
    }
    head->texture.assign(bytes.begin() + std::ptrdiff_t(start), bytes.begin() + std::ptrdiff_t(at));
    const u32 zones = LeBytes::LoadU32(bytes.data() + at);
    at += 4;
    // The check above guarantees that at is not past the end, so the subtraction cannot wrap. A
    // zone is eight floats, 32 bytes; the product in 64 bits keeps a huge count from passing.
    if (u64(zones) * 32 > bytes.size() - at) {
        if (why) *why = "more map zones than the file holds";
        return false;
    }
    for (u32 i = 0; i < zones; ++i, at += 32) {
        MapZoneRect z;
        // The same order as in EncodeMap.
        f32* fields[8] = {&z.uMin, &z.uMax, &z.vMin, &z.vMax, &z.pads[0], &z.pads[1], &z.pads[2], &z.pads[3]};
        for (u32 k = 0; k < 8; ++k) *fields[k] = LeBytes::LoadF32(bytes.data() + at + 4 * k);
        head->zones.push_back(z);
    }
    // Everything left must be exactly the section table, so stray bytes after it are a fault. Byte
    // positions in its messages count from the start of this tail, not of the file.
    return DecodeSections(std::vector<u8>(bytes.begin() + std::ptrdiff_t(at), bytes.end()), sections, why);
}

// The sections lie behind the texture and the zones, so the whole map is decoded to find them and
// the head is thrown away.
bool DecodeMapSections(const std::vector<u8>& bytes, std::vector<TrackSection>* sections, std::string* why) {
    MapHead head;
    return DecodeMap(bytes, &head, sections, why);
}

// The data must be exactly 12 bytes, since End refuses more and V3 refuses less.
bool DecodeSun(const std::vector<u8>& bytes, Vec3* sun, std::string* why) {
    In in(bytes);
    *sun = in.V3();
    in.End();
    return in.Ok(why);
}

bool DecodeTrackCameras(const std::vector<u8>& bytes, std::vector<TrackCamera>* cameras, std::string* why) {
    In in(bytes);
    const u32 count = track_records::GetCameraHeader(in, kFirstWord);
    cameras->clear();
    if (in.Count(count, kTrackCameraBytes)) {
        for (u32 i = 0; i < count && in.Ok(nullptr); ++i) {
            TrackCamera c;
            c.flags = in.U32();
            c.position = in.V3();
            c.direction = in.V3();
            c.spare = in.V3();
            c.fov = in.F32();
            c.width = in.F32();
            c.lookBefore = in.V3();
            c.lookAfter = in.V3();
            c.zoomPoint = in.V3();
            c.zoomAmount = in.I32();
            c.spare2 = in.U32();
            c.slideFrom = in.I32();
            c.trackPos = in.I32();
            c.windowEnd = in.I32();
            c.zoomPos = in.I32();
            cameras->push_back(c);
        }
    }
    in.End();
    return in.Ok(why);
}

// Goes by the second header word, as EncodeHeliCameras does.
bool DecodeHeliCameras(const std::vector<u8>& bytes, std::vector<HeliCamera>* cameras, std::string* why) {
    In in(bytes);
    const u32 count = track_records::GetCameraHeader(in, kSecondWord);
    cameras->clear();
    if (in.Count(count, kHeliCameraBytes)) {
        for (u32 i = 0; i < count && in.Ok(nullptr); ++i) {
            HeliCamera c;
            c.trackPos = in.U32();
            c.flags = in.U32();
            c.position = in.V3();
            c.direction = in.V3();
            c.fov = in.F32();
            c.width = in.F32();
            c.offTrack = in.F32();
            cameras->push_back(c);
        }
    }
    in.End();
    return in.Ok(why);
}

// 40 bytes a view: three vectors and the field fov.
bool DecodeFixedViews(const std::vector<u8>& bytes, std::vector<FixedView>* views, std::string* why) {
    In in(bytes);
    const u32 count = track_records::GetCameraHeader(in, kThirdWord);
    views->clear();
    if (in.Count(count, kFixedViewBytes)) {
        for (u32 i = 0; i < count && in.Ok(nullptr); ++i) {
            FixedView v;
            v.position = in.V3();
            v.forward = in.V3();
            v.up = in.V3();
            v.fov = in.F32();
            views->push_back(v);
        }
    }
    in.End();
    return in.Ok(why);
}

// The sets differ in length, so the number of types cannot be checked against the size beforehand
// as In::Count does; a false number ends at the first read past the data instead.
bool DecodeInstances(const std::vector<u8>& bytes, std::vector<InstanceSet>* sets, std::string* why) {
    In in(bytes);
    const u32 types = in.U32();
    sets->clear();
    for (u32 t = 0; t < types && in.Ok(nullptr); ++t) {
        InstanceSet set;
        set.type = in.Text(kMaxTypeName);
        const u32 count = in.U32();
        // Leaves before count is used, as a failed read gives 0 and would pass for an empty set.
        if (!in.Ok(why)) return false;
        // Checked before the loop, so that a false count is reported with its type and no
        // placements are gathered for it. Bytes may remain here, as further types can follow; End
        // settles that after the last one.
        if (!in.Has(size_t(count) * kPlacementBytes)) {
            if (why) *why = "type " + std::to_string(t) + " places " + std::to_string(count) + " objects past the end";
            return false;
        }
        for (u32 i = 0; i < count && in.Ok(nullptr); ++i) {
            Placement p;
            p.position = in.V3();
            p.axisU = in.V3();
            p.axisV = in.V3();
            set.placements.push_back(p);
        }
        sets->push_back(std::move(set));
    }
    in.End();
    return in.Ok(why);
}

}  // namespace TrackRecords

}  // namespace Circuit
