// A texture atlas with a table of zones (fonts, HUD and effect pages).
//
// File layout, little-endian: version (u32, ignored), an embedded ".tex"
// texture, zone count (u32), then per zone eight floats in the order uMin,
// uMax, vMin, vMax, left pad, right pad, top pad, bottom pad. In memory a
// zone keeps uMin, vMin, uMax, vMax, then the pads: the reader swaps the
// second and third floats.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

class Stream;
class Texture;

struct Zone {
    f32 uMin = 0, vMin = 0, uMax = 0, vMax = 0;  // texture coordinates 0..1
    f32 leftPad = 0, rightPad = 0, topPad = 0, bottomPad = 0;  // fractions of the texture's width or height
};

struct ZonedTexture {
    Texture* texture = nullptr;
    u32 zoneCount = 0;
    Zone* zones = nullptr;

    // Builds the record from the stream (texture and zones from the current
    // memory level). A count the rest of the stream cannot hold, a short
    // read or exhausted memory leave no zones; a texture that cannot be
    // read or allocated leaves no texture. A zone with a value that is no
    // number, texture coordinates outside 0..1 (or a least above its most)
    // or a pad beyond the texture's size is kept empty, a zone the page
    // lacks. False when anything was refused.
    static bool Read(ZonedTexture& record, Stream* stream, bool keepOwnSize);
    // One zone covering the whole texture (the zone from the current level).
    static bool FromTexture(ZonedTexture& record, Texture* texture);
    static void SetTexture(ZonedTexture& record, Texture* texture) { record.texture = texture; }
    // The zone's picture within its padded cell, in texels; false for an
    // index outside the table.
    static bool ZoneRect(const ZonedTexture& record, u32 index, Vec2& topLeft, Vec2& bottomRight);
    // The zone at index, or null outside the table.
    static const Zone* At(const ZonedTexture& record, u32 index) {
        return index < record.zoneCount && record.zones ? &record.zones[index] : nullptr;
    }
};

// The largest zone table a file may declare.
constexpr u32 kMaxZones = 1u << 20;
