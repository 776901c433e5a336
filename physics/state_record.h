// The byte layout of saved physics state: 32-bit words, little-endian, one
// field at a time, whatever the machine's own order.
#pragma once

#include <cstring>

#include "core/files/le_bytes.h"
#include "core/maths/quat.h"
#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"

namespace PhysicsState {

// Each call advances at past what it wrote: 4 bytes a word, 12 for V3, 16 for Q, 36 for M33. No
// end is kept, so the caller must provide room for the whole record.
struct Writer {
    u8* at;

    void U32(u32 v) {
        // 0x11223344 is stored as 44 33 22 11.
        at[0] = u8(v);
        at[1] = u8(v >> 8);
        at[2] = u8(v >> 16);
        at[3] = u8(v >> 24);
        at += 4;
    }
    void I32(i32 v) { U32(u32(v)); }
    void F32(f32 v) {
        u32 bits;
        // Copying the bits keeps -0 and NaN payloads exact, which a numeric conversion would not.
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void V3(const Vec3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Q(const Quat& q) {
        F32(q.x);
        F32(q.y);
        F32(q.z);
        F32(q.w);
    }
    void M33(const Matrix33& m) {
        for (const auto& row : m.m)
            for (f32 v : row) F32(v);
    }
};

// Fields must be read in the order and with the types they were written, as the record holds no
// tags.
struct Reader {
    const u8* at;

    u32 U32() {
        const u32 v = LeBytes::LoadU32(at);
        at += 4;
        return v;
    }
    i32 I32() { return i32(U32()); }
    f32 F32() {
        const u32 bits = U32();
        f32 v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    Vec3 V3() {
        // Named locals fix the reading order; calls placed directly in the constructor's arguments
        // could run in any order.
        const f32 x = F32(), y = F32(), z = F32();
        return Vec3(x, y, z);
    }
    Quat Q() {
        const f32 x = F32(), y = F32(), z = F32(), w = F32();
        return Quat(x, y, z, w);
    }
    Matrix33 M33() {
        Matrix33 m;
        for (auto& row : m.m)
            for (f32& v : row) v = F32();
        return m;
    }
};

}  // namespace PhysicsState
