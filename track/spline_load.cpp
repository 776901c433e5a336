// Reading the spline's three files, the reverse-track rewrite and the tables
// built at load.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "track/cheats.h"
#include "track/spline.h"

namespace Spline {

SplineSample* samples = nullptr;
i32 count = 0;
f32 lapLength = 0;
u16 startLinePosition = 0;
i32 startSegment = 0;
Vec3 startPoint;
u16 splits[kMaxSplits] = {};
u32 splitCount = 0;
SplineTurn* turns = nullptr;
u32 turnCount = 0;
f32* curvature = nullptr;
f32* segmentLength = nullptr;

namespace {

// A real circuit has a few thousand samples; this many is a damaged file.
constexpr u64 kMaxSamples = 1u << 20;
constexpr u32 kHeaderBytes = 4;
// The smallest turn record: an empty name's zero and the value.
constexpr u32 kMinTurnBytes = 5;

// Refuses a file: the reason in the log, and the read error the file system
// raises for a file that cannot be read (which ends the game unless the path
// said "noassert").
bool Refuse(Stream* stream, const char* what, const char* why, u32 error) {
    Log::Printf("Spline: %s refused: %s\n", what, why);
    if (stream) stream->SetError(error);
    return false;
}

// The spline's memory goes with the level it was loaded into; the globals
// must not outlive it.
void ClearOnRelease(void*) { Clear(); }

// The circuit raced the other way: samples in reverse order, directions and
// the racing line's side negated, fractions counted from the other end, and
// the two edges and the per-side bytes swapped (each edge keeping its sign).
void Reverse(SplineSample* table, i32 n) {
    for (i32 i = 0; i < n / 2; ++i) std::swap(table[i], table[n - 1 - i]);
    for (i32 i = 0; i < n; ++i) {
        SplineSample& s = table[i];
        s.forward = -s.forward;
        s.lineDirection = -s.lineDirection;
        s.signedValue = -s.signedValue;
        s.lapFraction = 1.0f - s.lapFraction;
        const f32 negative = s.negativeEdge;
        s.negativeEdge = -s.positiveEdge;
        s.positiveEdge = -negative;
        std::swap(s.pairA[0], s.pairA[1]);
        std::swap(s.pairB[0], s.pairB[1]);
    }
}

// Turn sharpness of the racing line over ten samples, then smoothed once
// with the previous sample's value.
void BuildCurvature(const SplineSample* table, i32 n, f32* out) {
    for (i32 i = 0; i < n; ++i) {
        const i32 before = ((i - 5) % n + n) % n;
        const i32 after = (i + 5) % n;
        out[i] = Curvature3(table[before].linePoint, table[i].linePoint, table[after].linePoint);
    }
    f32 previous = out[n - 1];
    for (i32 i = 0; i < n; ++i) {
        const f32 own = out[i];
        out[i] = (previous + own) * 0.5f;
        previous = own;
    }
}

void BuildSegmentLengths(const SplineSample* table, i32 n, f32* out) {
    for (i32 i = 0; i < n; ++i) {
        const f32 length = Vec3::Length(table[i].linePoint - table[(i + 1) % n].linePoint);
        out[i] = length > kMaxSegmentLength ? 0.0f : length;
    }
}

void FreeAll(void* a, void* b, void* c) {
    Mem::Free(a);
    Mem::Free(b);
    Mem::Free(c);
}

}  // namespace

void Clear() {
    samples = nullptr;
    count = 0;
    lapLength = 0;
    startLinePosition = 0;
    startSegment = 0;
    startPoint = Vec3();
    splitCount = 0;
    std::fill(std::begin(splits), std::end(splits), u16(0));
    turns = nullptr;
    turnCount = 0;
    curvature = nullptr;
    segmentLength = nullptr;
}

bool Load(FileReader& reader) {
    Stream* stream = reader.Stream();
    if (!stream || !reader.IsOpen()) return Refuse(nullptr, "spline", "the file is not open", 0);
    const u64 size = stream->Size();
    const u64 n = size < kHeaderBytes ? 0 : (size - kHeaderBytes) / SplineSample::kBytes;
    if (n < u64(kMinSamples)) {
        Log::Printf("Spline: spline refused: %llu samples, at least %d needed\n", static_cast<unsigned long long>(n),
                    kMinSamples);
        stream->SetError(FileError::END_OF_FILE);
        return false;
    }
    if (n > kMaxSamples)
        return Refuse(stream, "spline", "more samples than a circuit can have", FileError::UNKNOWN_ERROR);

    const f32 length = stream->ReadFloat();
    auto* table = static_cast<SplineSample*>(Mem::Alloc(n * sizeof(SplineSample)));
    auto* curve = static_cast<f32*>(Mem::Alloc(n * sizeof(f32)));
    auto* lengths = static_cast<f32*>(Mem::Alloc(n * sizeof(f32)));
    if (!table || !curve || !lengths) {
        FreeAll(table, curve, lengths);
        return Refuse(stream, "spline", "out of memory", FileError::OUT_OF_MEMORY);
    }
    for (u64 i = 0; i < n; ++i) {
        u8 bytes[SplineSample::kBytes];
        if (stream->Read(bytes, sizeof bytes) != sizeof bytes) {
            FreeAll(table, curve, lengths);
            Log::Printf("Spline: spline refused: sample %llu cut short\n", static_cast<unsigned long long>(i));
            return false;
        }
        new (&table[i]) SplineSample(SplineSample::Decode(bytes));
    }
    const i32 samplesRead = i32(n);
    if (Cheats::initReverseTrack.Get()) Reverse(table, samplesRead);
    BuildCurvature(table, samplesRead, curve);
    BuildSegmentLengths(table, samplesRead, lengths);

    samples = table;
    count = samplesRead;
    lapLength = length;
    curvature = curve;
    segmentLength = lengths;
    Mem::MainContext().AddReleaseCallback(ClearOnRelease, nullptr);
    return true;
}

bool LoadTurns(FileReader& reader) {
    Stream* stream = reader.Stream();
    if (!stream || !reader.IsOpen()) return Refuse(nullptr, "turns", "the file is not open", 0);
    const u64 size = stream->Size();
    if (size < kHeaderBytes) return Refuse(stream, "turns", "no count", FileError::END_OF_FILE);
    const u32 given = stream->ReadU32();
    if (given > (size - kHeaderBytes) / kMinTurnBytes) {
        return Refuse(stream, "turns", "more turns than the file holds", FileError::END_OF_FILE);
    }
    const u32 n = given == 0 ? 1 : given;
    auto* table = static_cast<SplineTurn*>(Mem::Alloc(n * sizeof(SplineTurn)));
    if (!table) return Refuse(stream, "turns", "out of memory", FileError::OUT_OF_MEMORY);
    std::memset(table, 0, n * sizeof(SplineTurn));
    if (given == 0) {
        std::strcpy(table[0].name, "test turn");
    }
    for (u32 i = 0; i < given; ++i) {
        // Names longer than the field are cut; the rest of the name is read
        // past all the same.
        u32 length = 0;
        for (;;) {
            u8 c = 0;
            if (stream->Read(&c, 1) != 1) {
                Mem::Free(table);
                return Refuse(nullptr, "turns", "a name runs past the end", 0);
            }
            if (c == 0) break;
            if (length < sizeof table[i].name - 1) table[i].name[length++] = char(c);
        }
        u8 value[4];
        if (stream->Read(value, sizeof value) != sizeof value) {
            Mem::Free(table);
            return Refuse(nullptr, "turns", "a value runs past the end", 0);
        }
        table[i].value = LeBytes::LoadU32(value);
    }
    turns = table;
    turnCount = n;
    return true;
}

bool LoadSplits(FileReader& reader) {
    Stream* stream = reader.Stream();
    if (!stream || !reader.IsOpen()) return Refuse(nullptr, "splits", "the file is not open", 0);
    if (count < kMinSamples) return Refuse(nullptr, "splits", "no spline is loaded", 0);
    const u64 size = stream->Size();
    if (size < kHeaderBytes) return Refuse(stream, "splits", "no count", FileError::END_OF_FILE);
    const u32 given = stream->ReadU32();
    if (given > kMaxSplits) Log::Printf("Spline: %u splits given, the first %u kept\n", given, kMaxSplits);
    const u32 n = std::min(given, kMaxSplits);
    u16 table[kMaxSplits] = {};
    for (u32 i = 0; i < n; ++i) {
        u8 word[4];
        if (stream->Read(word, sizeof word) != sizeof word) return Refuse(nullptr, "splits", "cut short", 0);
        const u32 sample = LeBytes::LoadU32(word) % u32(count);
        SplinePos cursor;
        cursor.Set(samples[sample].centre, false);
        table[i] = u16(cursor.lapPosition - startLinePosition);
    }
    std::copy(table, table + n, splits);
    splitCount = n;
    return true;
}

}  // namespace Spline
