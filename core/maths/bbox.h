// Axis-aligned boxes and small clamping helpers shared by racers, graphics
// and physics.
#pragma once

#include <algorithm>

#include "core/types.h"
#include "core/maths/vec3.h"

struct BBox {
    Vec3 min;
    Vec3 max;

    // min at +9e30, max at -9e30: the first extension sets both.
    static void Empty(BBox& box) {
        box.min = Vec3(9e30f, 9e30f, 9e30f);
        box.max = Vec3(-9e30f, -9e30f, -9e30f);
    }
    static void Extend(BBox& box, const BBox& other) {
        box.min = Vec3(std::min(box.min.x, other.min.x), std::min(box.min.y, other.min.y), std::min(box.min.z, other.min.z));
        box.max = Vec3(std::max(box.max.x, other.max.x), std::max(box.max.y, other.max.y), std::max(box.max.z, other.max.z));
    }
    static void ExtendBySphere(BBox& box, const Vec3& c, f32 r) {
        box.min = Vec3(std::min(box.min.x, c.x - r), std::min(box.min.y, c.y - r), std::min(box.min.z, c.z - r));
        box.max = Vec3(std::max(box.max.x, c.x + r), std::max(box.max.y, c.y + r), std::max(box.max.z, c.z + r));
    }
    // True when the boxes share no point.
    static bool Apart(const BBox& a, const BBox& b) {
        return a.min.x > b.max.x || b.min.x > a.max.x || a.min.y > b.max.y || b.min.y > a.max.y ||
               a.min.z > b.max.z || b.min.z > a.max.z;
    }
};

struct Int4 {
    i32 v[4];
    static void Set(Int4& out, i32 a, i32 b, i32 c, i32 d) {
        out.v[0] = a;
        out.v[1] = b;
        out.v[2] = c;
        out.v[3] = d;
    }
};

// *value below *low becomes *low, else above *high becomes *high.
inline void ClampToRange(i32* value, const i32* low, const i32* high) {
    if (*value < *low) {
        *value = *low;
    } else if (*value > *high) {
        *value = *high;
    }
}
inline f32* ClampFloatToRange(f32* value, const f32* low, const f32* high) {
    if (*value < *low) {
        *value = *low;
    } else if (*value > *high) {
        *value = *high;
    }
    return value;
}
