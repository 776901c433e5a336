/*
 * Converts a sample between its 76-byte file record and the struct. Decode and Encode spell out
 * the same byte offsets, so a change to one must be made in the other and in kBytes. Going field
 * by field keeps the file little-endian whatever the machine's own byte order.
 */
#include "track/spline_sample.h"

#include "core/files/le_bytes.h"

namespace {

Vec3 LoadVec3(const u8* p) { return Vec3(LeBytes::LoadF32(p), LeBytes::LoadF32(p + 4), LeBytes::LoadF32(p + 8)); }

void StoreVec3(u8* p, const Vec3& v) {
    LeBytes::StoreF32(p, v.x);
    LeBytes::StoreF32(p + 4, v.y);
    LeBytes::StoreF32(p + 8, v.z);
}

}  // namespace

SplineSample SplineSample::Decode(const u8* b) {
    SplineSample s;
    s.centre = LoadVec3(b);
    s.forward = LoadVec3(b + 12);
    s.negativeEdge = LeBytes::LoadF32(b + 24);
    s.positiveEdge = LeBytes::LoadF32(b + 28);
    s.linePoint = LoadVec3(b + 32);
    s.lineDirection = LoadVec3(b + 44);
    s.signedValue = LeBytes::LoadF32(b + 56);
    s.lapFraction = LeBytes::LoadF32(b + 60);
    // Read as unsigned and cast, so the bytes FF FF FF FF become -1, no turn.
    s.turnIndex = i32(LeBytes::LoadU32(b + 64));
    s.pairA[0] = b[68];
    s.pairA[1] = b[69];
    s.pairB[0] = b[70];
    s.pairB[1] = b[71];
    s.byteC = b[72];
    // The spare bytes are carried along so that Encode can write them back unchanged.
    s.spare[0] = b[73];
    s.spare[1] = b[74];
    s.spare[2] = b[75];
    return s;
}

// b must have room for kBytes; nothing here checks it.
void SplineSample::Encode(const SplineSample& s, u8* b) {
    StoreVec3(b, s.centre);
    StoreVec3(b + 12, s.forward);
    LeBytes::StoreF32(b + 24, s.negativeEdge);
    LeBytes::StoreF32(b + 28, s.positiveEdge);
    StoreVec3(b + 32, s.linePoint);
    StoreVec3(b + 44, s.lineDirection);
    LeBytes::StoreF32(b + 56, s.signedValue);
    LeBytes::StoreF32(b + 60, s.lapFraction);
    LeBytes::StoreU32(b + 64, u32(s.turnIndex));
    b[68] = s.pairA[0];
    b[69] = s.pairA[1];
    b[70] = s.pairB[0];
    b[71] = s.pairB[1];
    b[72] = s.byteC;
    b[73] = s.spare[0];
    b[74] = s.spare[1];
    b[75] = s.spare[2];
}
