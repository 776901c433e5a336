/*
 * Turns the table file's bytes into wall segments and back, and finds where a ball touches a
 * segment. The format is a little-endian 32-bit count followed by four floats, x0, y0, x1, y1, for
 * each segment. ReadTable bounds the size and reads the stream, ParseTable checks the bytes, and
 * MakeSegment derives the remaining fields. On failure the output list is left empty and the error
 * text is set.
 */
#include "minigames/pinball_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/files/file_error.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"

namespace Pinball {

PinballSegment MakeSegment(f32 x0, f32 y0, f32 x1, f32 y1) {
    // Ends are ordered left to right, so dx is never negative: (1, 2)-(0, 0) is stored as (0,
    // 0)-(1, 2) with slope 2 and intercept 0.
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    PinballSegment s;
    s.x0 = x0;
    s.y0 = y0;
    s.x1 = x1;
    s.y1 = y1;
    s.dx = x1 - x0;
    s.dy = y1 - y0;
    if (s.dx != 0.0f) {
        s.slope = s.dy / s.dx;
        s.intercept = y0 - s.slope * x0;
    } else {
        // A vertical wall has no finite slope; infinity stands in for it and avoids the division
        // by zero.
        s.slope = std::numeric_limits<f32>::infinity();
        s.intercept = std::numeric_limits<f32>::infinity();
    }
    return s;
}

bool ParseTable(const u8* data, size_t size, std::vector<PinballSegment>* out, std::string* error) {
    out->clear();
    char text[128];
    if (size < 4) {
        *error = "the table file is shorter than its segment count";
        return false;
    }
    const u32 count = LeBytes::LoadU32(data);
    if (count > kMaxSegments) {
        std::snprintf(text, sizeof text, "the table holds %u segments, more than %u", unsigned(count),
                      unsigned(kMaxSegments));
        *error = text;
        return false;
    }
    // The length must match exactly, so two segments need 36 bytes. The 64-bit product cannot
    // wrap.
    if (u64(size) - 4 != u64(count) * 16) {
        std::snprintf(text, sizeof text, "the table says %u segments but holds %llu bytes of them", unsigned(count),
                      static_cast<unsigned long long>(size - 4));
        *error = text;
        return false;
    }
    // Built aside and moved out at the end, so a bad segment halfway leaves the caller's list
    // empty.
    std::vector<PinballSegment> segments;
    segments.reserve(count);
    for (u32 i = 0; i < count; ++i) {
        f32 v[4];
        for (u32 k = 0; k < 4; ++k) {
            v[k] = LeBytes::LoadF32(data + 4 + i * 16 + k * 4);
            // The negated comparison also catches NaN, which fails every ordering test.
            if (!(std::fabs(v[k]) <= kMaxCoordinate)) {
                std::snprintf(text, sizeof text, "segment %u holds a coordinate that is not a number or too far out",
                              unsigned(i));
                *error = text;
                return false;
            }
        }
        segments.push_back(MakeSegment(v[0], v[1], v[2], v[3]));
    }
    *out = std::move(segments);
    return true;
}

bool ReadTable(Stream* stream, std::vector<PinballSegment>* out, std::string* error) {
    out->clear();
    const u64 size = stream->Size();
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > 4 + u64(kMaxSegments) * 16) {
        *error = "the table file is too large";
        stream->SetError(FileError::INVALID_ARGUMENT);
        return false;
    }
    std::vector<u8> bytes(static_cast<size_t>(size));
    if (size > 0 && stream->Read(bytes.data(), u32(size)) != u32(size)) {
        *error = "the table file is cut short";
        // An error the stream has already set is kept; a plain short read becomes end of file.
        if (stream->Error() == FileError::OK) stream->SetError(FileError::END_OF_FILE);
        return false;
    }
    if (!ParseTable(bytes.data(), bytes.size(), out, error)) {
        stream->SetError(FileError::INVALID_ARGUMENT);
        return false;
    }
    return true;
}

// Writes only the end points, since MakeSegment works out the rest on reading.
std::vector<u8> EncodeTable(const std::vector<PinballSegment>& segments) {
    std::vector<u8> bytes(4 + segments.size() * 16);
    LeBytes::StoreU32(bytes.data(), u32(segments.size()));
    for (size_t i = 0; i < segments.size(); ++i) {
        const PinballSegment& s = segments[i];
        const f32 v[4] = {s.x0, s.y0, s.x1, s.y1};
        for (size_t k = 0; k < 4; ++k) LeBytes::StoreF32(bytes.data() + 4 + i * 16 + k * 4, v[k]);
    }
    return bytes;
}

// Solves for the points where the segment's line crosses the circle and averages those within the
// segment. For (0, 0)-(4, 0), a circle at (1, 0.6) of radius 1 crosses at x 0.2 and 1.8, giving
// (1, 0). At (0.5, 0.6) the crossing at -0.3 is dropped and the contact is (1.3, 0).
bool CircleContact(f32 x0, f32 y0, f32 x1, f32 y1, f32 cx, f32 cy, f32 r, f32* outX, f32* outY) {
    const f32 dx = x1 - x0, dy = y1 - y0;
    const f32 a = dx * dx + dy * dy;
    if (a == 0.0f || !(r > 0.0f)) return false;
    const f32 fx = x0 - cx, fy = y0 - cy;
    const f32 b = 2.0f * (fx * dx + fy * dy);
    const f32 c = fx * fx + fy * fy - r * r;
    const f32 discriminant = b * b - 4.0f * a * c;
    // A line that just grazes the circle has a discriminant of 0 and does not count as contact.
    if (!(discriminant > 0.0f)) return false;
    const f32 root = std::sqrt(discriminant);
    const f32 t[2] = {(-b - root) / (2.0f * a), (-b + root) / (2.0f * a)};
    const f32 minX = std::min(x0, x1), maxX = std::max(x0, x1);
    const f32 minY = std::min(y0, y1), maxY = std::max(y0, y1);
    f32 sumX = 0, sumY = 0;
    i32 kept = 0;
    for (f32 ti : t) {
        // A vertical or horizontal line keeps its fixed coordinate exactly.
        const f32 px = dx == 0.0f ? x0 : x0 + ti * dx;
        const f32 py = dy == 0.0f ? y0 : y0 + ti * dy;
        if (px < minX || px > maxX || py < minY || py > maxY) continue;
        sumX += px;
        sumY += py;
        ++kept;
    }
    // Also the result for a segment wholly inside the circle, whose crossings both lie beyond its
    // ends. The outputs are then not written.
    if (kept == 0) return false;
    *outX = sumX / f32(kept);
    *outY = sumY / f32(kept);
    return true;
}

}  // namespace Pinball
