/*
 * Transforms points to clip space and counts, for each of six planes, how many fall outside it.
 * ClassifyBox expands a box to its corners and hands them to ClassifyPoints, which can run the
 * same count again on shifted points.
 */
#include "graphics/lod/frustum.h"

namespace Frustum {

namespace {

int Classify(const Vec3* points, const Matrix44& m, int count, const Vec3& shift) {
    int outside[6] = {};
    for (int i = 0; i < count; ++i) {
        const Vec3 p = points[i] + shift;
        f32 c[4];
        for (int k = 0; k < 4; ++k) c[k] = p.x * m.m[0][k] + p.y * m.m[1][k] + p.z * m.m[2][k] + m.m[3][k];
        const f32 w = c[3];
        // Strict comparisons: a point exactly on a plane counts as inside.
        outside[0] += c[0] < -w;
        outside[1] += c[0] > w;
        outside[2] += c[1] < -w;
        outside[3] += c[1] > w;
        outside[4] += c[2] < 0.0f;
        outside[5] += c[2] > w;
    }
    bool some = false;
    for (int n : outside) {
        // A single plane must exclude all the points. Corners outside different planes give 2,
        // even if the box misses the view.
        if (n == count) return 0;
        some = some || n > 0;
    }
    return some ? 2 : 1;
}

}  // namespace

int ClassifyPoints(const Vec3* points, const Matrix44& matrix, int count, const Vec3* offset, int* offsetResult) {
    const int result = Classify(points, matrix, count, Vec3::zero);
    if (offset) {
        const int moved = Classify(points, matrix, count, *offset);
        if (offsetResult) *offsetResult = moved;
    }
    return result;
}

int ClassifyBox(const f32 box[6], const Matrix44& matrix) {
    Vec3 corners[8];
    for (int k = 0; k < 8; ++k) {
        // The bits of k choose min or max per axis: k = 5 takes max x, min y, max z.
        corners[k] = Vec3(box[(k & 1) ? 3 : 0], box[(k & 2) ? 4 : 1], box[(k & 4) ? 5 : 2]);
    }
    return ClassifyPoints(corners, matrix, 8, nullptr, nullptr);
}

}  // namespace Frustum
