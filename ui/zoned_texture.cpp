/*
 * Fills a texture-plus-zones record, from a stream or around an existing texture, and turns a
 * zone's fractions into texel corners. Reading clears the record first and attaches the zone table
 * only once every zone has been read without a stream error, so lookups never meet a half-filled
 * table. A false result from reading can still leave a usable texture or zones behind.
 */
#include "ui/zoned_texture.h"

#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/texture.h"

namespace zoned_texture {

// A zone lies within its texture (0..1, its least before its most) and
// pads by at most the texture's size either way; a value that is no number
// is in no range.
bool InRange(const Zone& z) {
    auto within = [](f32 v, f32 lo, f32 hi) { return v >= lo && v <= hi; };
    return within(z.uMin, 0.0f, 1.0f) && within(z.uMax, z.uMin, 1.0f) && within(z.vMin, 0.0f, 1.0f) &&
           within(z.vMax, z.vMin, 1.0f) && within(z.leftPad, -1.0f, 1.0f) && within(z.rightPad, -1.0f, 1.0f) &&
           within(z.topPad, -1.0f, 1.0f) && within(z.bottomPad, -1.0f, 1.0f);
}

}  // namespace zoned_texture

using zoned_texture::InRange;

bool ZonedTexture::Read(ZonedTexture& record, Stream* stream, bool keepOwnSize) {
    record.texture = nullptr;
    record.zoneCount = 0;
    record.zones = nullptr;
    if (!stream) return false;
    if (stream->Size() < 4) return false;
    stream->ReadU32();  // version
    record.texture = Texture::Load(stream, keepOwnSize);
    // A wrapper with no inner texture counts as no texture, yet reading goes on, so the zones can
    // still be filled though the result is false.
    if (record.texture && !record.texture->texture) record.texture = nullptr;
    if (stream->Error() != 0 || stream->Size() < 4) return false;
    const u32 count = stream->ReadU32();
    // Each zone takes 32 bytes: a count the rest of the file cannot hold is refused.
    if (count > kMaxZones || u64(count) * 32u > stream->Size()) return false;
    // An empty table is valid: success then rests on the texture alone, and every zone lookup
    // gives null.
    if (count == 0) return record.texture != nullptr;
    auto* zones = static_cast<Zone*>(Mem::Alloc(sizeof(Zone) * count));
    if (!zones) return false;
    bool refused = false;
    for (u32 i = 0; i < count; ++i) {
        Zone& z = zones[i];
        z.uMin = stream->ReadFloat();
        z.uMax = stream->ReadFloat();
        z.vMin = stream->ReadFloat();
        z.vMax = stream->ReadFloat();
        z.leftPad = stream->ReadFloat();
        z.rightPad = stream->ReadFloat();
        z.topPad = stream->ReadFloat();
        z.bottomPad = stream->ReadFloat();
        if (!InRange(z)) {
            // The zeroed zone keeps its slot, so later zones keep their indices.
            z = Zone{};
            refused = true;
        }
    }
    if (stream->Error() != 0) return false;
    record.zones = zones;
    record.zoneCount = count;
    return record.texture != nullptr && !refused;
}

bool ZonedTexture::FromTexture(ZonedTexture& record, Texture* texture) {
    record.texture = texture;
    record.zoneCount = 0;
    record.zones = static_cast<Zone*>(Mem::Alloc(sizeof(Zone)));
    // On failure the texture stays set with a count of zero.
    if (!record.zones) return false;
    *record.zones = Zone{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    record.zoneCount = 1;
    return true;
}

bool ZonedTexture::ZoneRect(const ZonedTexture& record, u32 index, Vec2& topLeft, Vec2& bottomRight) {
    const Zone* z = At(record, index);
    if (!z || !record.texture) return false;
    const f32 w = f32(record.texture->GetWidth(true)), h = f32(record.texture->GetHeight(true));
    Vec2::Set(topLeft, w * z->leftPad, h * z->topPad);
    // The right and bottom pads play no part. With width 512, uMin 0.25, uMax 0.5 and leftPad
    // 0.125, x runs from 64 to 192.
    Vec2::Set(bottomRight, w * (z->uMax - z->uMin + z->leftPad), h * (z->vMax - z->vMin + z->topPad));
    return true;
}
