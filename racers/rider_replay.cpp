// The rider's replay record, written after its bike's in every recorded
// frame. Little-endian, each field through the buffer's own alignment:
//   u64 random state, u32 pending action, u32 frames the clip player has
//   advanced, u32 pose frame, u8 row table (0 none, 1 pose, 2 action),
//   i16 row index;
//   only while the bike's body is fallen: last position, position, root,
//   axis y, axis z (3 f32 each), u8 blend mode, i32 fall timer, and per
//   collision sphere the current then the previous sphere (x, y, z, radius).
// The reader refuses a record that runs out, names a table or row that
// does not exist, or holds a value that is not a finite number; what it
// restored up to then stays.
#include <cmath>

#include "core/files/le_bytes.h"
#include "core/maths/bbox.h"
#include "core/memory/byte_buffer.h"
#include "racers/rider.h"

namespace {

// Frames a player can be asked to skip: far more than any clip holds.
constexpr u32 ReplaykMaxFrames = 1u << 20;

void ReplayPutU8(ByteBuffer* b, u8 v) {
    if (u8* p = ByteBuffer::Write(b, 1, 0)) p[0] = v;
}
void ReplayPutU16(ByteBuffer* b, u16 v) {
    if (u8* p = ByteBuffer::Write(b, 2, 0)) LeBytes::StoreU16(p, v);
}
void ReplayPutU32(ByteBuffer* b, u32 v) {
    if (u8* p = ByteBuffer::Write(b, 4, 0)) LeBytes::StoreU32(p, v);
}
void ReplayPutF32(ByteBuffer* b, f32 v) {
    if (u8* p = ByteBuffer::Write(b, 4, 0)) LeBytes::StoreF32(p, v);
}
void ReplayPutU64(ByteBuffer* b, u64 v) {
    if (u8* p = ByteBuffer::Write(b, 8, 0)) {
        LeBytes::StoreU32(p, u32(v));
        LeBytes::StoreU32(p + 4, u32(v >> 32));
    }
}
void ReplayPutVec(ByteBuffer* b, const Vec3& v) {
    ReplayPutF32(b, v.x);
    ReplayPutF32(b, v.y);
    ReplayPutF32(b, v.z);
}
void ReplayPutSphere(ByteBuffer* b, const Sphere& s) {
    ReplayPutVec(b, s.centre);
    ReplayPutF32(b, s.radius);
}

bool ReplayGetU8(ByteBuffer* b, u8* v) {
    const u8* p = ByteBuffer::Read(b, 1, 0);
    if (p) *v = p[0];
    return p != nullptr;
}
bool ReplayGetU16(ByteBuffer* b, u16* v) {
    const u8* p = ByteBuffer::Read(b, 2, 0);
    if (p) *v = LeBytes::LoadU16(p);
    return p != nullptr;
}
bool ReplayGetU32(ByteBuffer* b, u32* v) {
    const u8* p = ByteBuffer::Read(b, 4, 0);
    if (p) *v = LeBytes::LoadU32(p);
    return p != nullptr;
}
bool ReplayGetU64(ByteBuffer* b, u64* v) {
    const u8* p = ByteBuffer::Read(b, 8, 0);
    if (p) *v = u64(LeBytes::LoadU32(p)) | u64(LeBytes::LoadU32(p + 4)) << 32;
    return p != nullptr;
}
bool ReplayGetF32(ByteBuffer* b, f32* v) {
    const u8* p = ByteBuffer::Read(b, 4, 0);
    if (!p) return false;
    *v = LeBytes::LoadF32(p);
    return std::isfinite(*v);
}
bool ReplayGetVec(ByteBuffer* b, Vec3* v) {
    return ReplayGetF32(b, &v->x) && ReplayGetF32(b, &v->y) && ReplayGetF32(b, &v->z);
}
bool ReplayGetSphere(ByteBuffer* b, Sphere* s) {
    return ReplayGetVec(b, &s->centre) && ReplayGetF32(b, &s->radius) && s->radius >= 0.0f;
}

}  // namespace

void Rider::SaveState(ByteBuffer* buffer) const {
    ReplayPutU64(buffer, random.state);
    ReplayPutU32(buffer, pendingAction);
    ReplayPutU32(buffer, u32(player.frame));
    ReplayPutU32(buffer, poseFrame);
    ReplayPutU8(buffer, u8(RiderAnims::TableOf(row)));
    ReplayPutU16(buffer, u16(i16(RiderAnims::IndexOf(row))));
    if (!(bike ? RiderInputs::Fallen(bike) : in.fallen)) return;
    ReplayPutVec(buffer, lastPosition);
    ReplayPutVec(buffer, position);
    ReplayPutVec(buffer, rootWorld);
    ReplayPutVec(buffer, axisY);
    ReplayPutVec(buffer, axisZ);
    ReplayPutU8(buffer, blendMode);
    ReplayPutU32(buffer, u32(fallTimer));
    MakeSpheres();
    const i32 spheres = shape ? shape->count : 0;
    for (i32 i = 0; i < spheres; ++i) {
        ReplayPutSphere(buffer, shape->current[i]);
        ReplayPutSphere(buffer, shape->previous[i]);
    }
}

bool Rider::LoadState(ByteBuffer* buffer) {
    const RiderAnim* before = row;
    snapPose = 0;
    u64 seed = 0;
    u32 pending = 0, frames = 0, frame = 0;
    u8 table = 0;
    u16 index = 0;
    if (!ReplayGetU64(buffer, &seed) || !ReplayGetU32(buffer, &pending) || !ReplayGetU32(buffer, &frames) ||
        !ReplayGetU32(buffer, &frame) || !ReplayGetU8(buffer, &table) || !ReplayGetU16(buffer, &index))
        return false;
    const RiderAnim* newRow = RiderAnims::RowAt(table, i16(index));
    if (table > 2 || (table != 0 && !newRow) || frames > ReplaykMaxFrames) return false;
    random.state = seed;
    pendingAction = pending;
    poseFrame = frame;
    row = newRow;
    if (table == 2) snapPose = 1;
    if (row && row->compressed) {
        player.BindClip(row->clip);
        for (u32 i = 0; i < frames && !player.IsFinished(); ++i) player.Advance();
    }
    bool ok = true;
    if (bike ? RiderInputs::Fallen(bike) : in.fallen) {
        Vec3 v[5];
        u8 mode = 0;
        u32 timer = 0;
        ok = ReplayGetVec(buffer, &v[0]) && ReplayGetVec(buffer, &v[1]) && ReplayGetVec(buffer, &v[2]) &&
             ReplayGetVec(buffer, &v[3]) && ReplayGetVec(buffer, &v[4]) && ReplayGetU8(buffer, &mode) &&
             ReplayGetU32(buffer, &timer);
        if (ok) {
            lastPosition = v[0];
            position = v[1];
            rootWorld = v[2];
            axisY = v[3];
            axisZ = v[4];
            blendMode = mode;
            fallTimer = i32(timer);
            // The spheres read replace those of the last update's pose.
            MakeSpheres();
            const i32 spheres = shape ? shape->count : 0;
            BBox current, swept;
            BBox::Empty(current);
            for (i32 i = 0; ok && i < spheres; ++i) {
                ok = ReplayGetSphere(buffer, &shape->current[i]) && ReplayGetSphere(buffer, &shape->previous[i]);
                if (ok) BBox::ExtendBySphere(current, shape->current[i].centre, shape->current[i].radius);
            }
            if (ok && spheres > 0) {
                swept = current;
                for (i32 i = 0; i < spheres; ++i)
                    BBox::ExtendBySphere(swept, shape->previous[i].centre, shape->previous[i].radius);
                shape->currentBounds = current;
                shape->previousBounds = swept;
                BBox::Extend(current, swept);
                shape->bounds = current;
            }
        }
    }
    if (row != before) snapPose = 1;
    return ok;
}

void Rider::SaveRaceBones(ByteBuffer* buffer) const {
    ReplayPutU16(buffer, u16(raceBones.size()));
    for (const u16 b : raceBones) {
        const BonePose& p = pose[b];
        ReplayPutVec(buffer, p.position);
        ReplayPutF32(buffer, p.rotation.x);
        ReplayPutF32(buffer, p.rotation.y);
        ReplayPutF32(buffer, p.rotation.z);
        ReplayPutF32(buffer, p.rotation.w);
    }
}

bool Rider::LoadRaceBones(ByteBuffer* buffer) {
    u16 n = 0;
    if (!ReplayGetU16(buffer, &n) || n != raceBones.size()) return false;
    if (n == 0) return true;
    KeptPose& now = kept[poseStep & 1];
    if (now.bones.size() != boneCount) now.bones.assign(pose, pose + boneCount);
    for (const u16 b : raceBones) {
        BonePose p;
        if (!ReplayGetVec(buffer, &p.position) || !ReplayGetF32(buffer, &p.rotation.x) ||
            !ReplayGetF32(buffer, &p.rotation.y) || !ReplayGetF32(buffer, &p.rotation.z) ||
            !ReplayGetF32(buffer, &p.rotation.w))
            return false;
        pose[b] = p;
        now.bones[b] = p;
    }
    now.position = position;
    now.orientation.SetRow(0, AxisX());
    now.orientation.SetRow(1, axisY);
    now.orientation.SetRow(2, axisZ);
    worldStep = kNoStep;
    return true;
}
