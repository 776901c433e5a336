/*
 * Reads a bike model's box and pivot points and works out the swingarm length, steering axis and
 * exhaust count from the points. The two Load functions go through LoadFile, which builds the
 * path, opens the file and hands its stream to the matching Read function. The Read functions
 * check the stream's size before they take values from it, and pass any refusal back as false.
 */
#include "racers/bike_model_files.h"

#include <cmath>
#include <cstdio>

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/shell/log.h"

namespace BikeModelFiles {

namespace bike_model_files {

constexpr f32 kShortestAxis = 0.00001f;

// Keeps an error the stream already carries and sets one only where there was none. It returns
// false so that callers can return its result directly.
bool Refuse(Stream& stream, const char* what, const char* why) {
    Log::Printf("BikeModel: %s refused: %s\n", what, why);
    if (stream.Error() == FileError::OK) stream.SetError(FileError::END_OF_FILE);
    return false;
}

template <typename ReadFn>
bool LoadFile(const char* prefix, const char* model, const char* ext, ReadFn read) {
    char path[256];
    const int n = std::snprintf(path, sizeof path, "%sbikes_2002/bikes/%s.%s", prefix, model, ext);
    // snprintf returns the length it wanted, so 255 characters fit beside the terminator and 256
    // would be cut short.
    if (n < 0 || size_t(n) >= sizeof path) {
        Log::Printf("BikeModel: model name too long: %s\n", model);
        return false;
    }
    FileReader reader;
    if (!reader.Open(path) || !reader.Stream()) return false;
    return read(*reader.Stream());
}

}  // namespace bike_model_files

bool ReadBounds(Stream& stream, f32 box[6]) {
    if (stream.Size() < kBoundsBytes) return bike_model_files::Refuse(stream, "bounds", "shorter than six values");
    f32 read[6];
    for (f32& v : read) v = stream.ReadFloat();
    for (int i = 0; i < 6; ++i) box[i] = read[i];
    return true;
}

bool ReadPivots(Stream& stream, BikePivots& pivots) {
    using bike_model_files::Refuse;
    if (stream.Size() < 4) return Refuse(stream, "pivots", "no count");
    const u32 n = stream.ReadU32();
    // Checked before anything is stored: the loop below writes n entries into an array of nine.
    if (n > BikePivots::kMaxPoints) return Refuse(stream, "pivots", "more points than a bike keeps");
    if (u64(n) * 12 > stream.Size()) return Refuse(stream, "pivots", "fewer points than the count");
    pivots.count = n;
    for (u32 i = 0; i < n; ++i) {
        const f32 x = stream.ReadFloat(), y = stream.ReadFloat(), z = stream.ReadFloat();
        pivots.points[i] = Vec3(x, y, z);
    }
    // Seven points give no exhaust outlets, nine give two.
    if (n >= 7) pivots.exhaustCount = i32(n) - 7;
    const Vec3* p = pivots.points;
    Vec3 arm;
    Vec3::Sub(arm, p[0], p[1]);
    pivots.swingarmLength = std::sqrt(Vec3::Dot(arm, arm));
    Vec3 axis;
    Vec3::Sub(axis, p[2], p[3]);
    const f32 length = std::sqrt(Vec3::Dot(axis, axis));
    // Avoids dividing by almost nothing. With a zero axis, FrontOnForks keeps the front wheel at
    // point 2.
    if (length < bike_model_files::kShortestAxis) {
        pivots.steeringAxis = Vec3::zero;
    } else {
        Vec3::Scale(pivots.steeringAxis, axis, 1.0f / length);
    }
    return true;
}

bool LoadBounds(const char* prefix, const char* model, f32 box[6]) {
    return bike_model_files::LoadFile(prefix, model, "bounds", [&](Stream& s) { return ReadBounds(s, box); });
}

bool LoadPivots(const char* prefix, const char* model, BikePivots& pivots) {
    return bike_model_files::LoadFile(prefix, model, "pivots", [&](Stream& s) { return ReadPivots(s, pivots); });
}

}  // namespace BikeModelFiles
