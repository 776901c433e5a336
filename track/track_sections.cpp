/*
 * Loads a circuit's section table, finds the section a spline point lies in and keeps the lowest
 * value and its owner for each section. Find gives the index that RecordBest takes. It also
 * answers 0 when nothing matches, so a caller can't tell that from a hit on section 0.
 */
#include "track/track_sections.h"

#include "core/files/file_error.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "track/cheats.h"

namespace TrackSections {

namespace track_sections {

constexpr u32 kRecordBytes = 12;

TrackSectionTable* Refuse(Stream& stream, const char* why, u32 error) {
    Log::Printf("TrackSections: sections refused: %s\n", why);
    if (stream.Error() == FileError::OK) stream.SetError(error);
    return nullptr;
}

}  // namespace track_sections

TrackSectionTable* Load(Stream& stream, i32 splinePoints) {
    using track_sections::Refuse;
    if (stream.Size() < 4) return Refuse(stream, "no count", FileError::END_OF_FILE);
    const u32 count = stream.ReadU32();
    if (count > kMaxSections || u64(count) * track_sections::kRecordBytes > stream.Size()) {
        return Refuse(stream, "more sections than the file holds", FileError::END_OF_FILE);
    }
    auto* table = static_cast<TrackSectionTable*>(Mem::MainContext().AllocRaw(sizeof(TrackSectionTable)));
    auto* sections =
        count ? static_cast<TrackSection*>(Mem::MainContext().AllocRaw(count * sizeof(TrackSection))) : nullptr;
    // A count of 0 is valid and leaves the array null, so the null test on it applies only to
    // other counts.
    if (!table || (count && !sections)) return Refuse(stream, "out of memory", FileError::OUT_OF_MEMORY);
    const bool reversed = Cheats::initReverseTrack.Get();
    const u32 n = splinePoints > 0 ? u32(splinePoints) : 0;
    for (u32 i = 0; i < count; ++i) {
        // The array is raw memory, so copying this local is also what gives a section its empty
        // best owner and value.
        TrackSection s;
        s.start = stream.ReadU32();
        s.end = stream.ReadU32();
        s.value = stream.ReadU32();
        if (reversed) {
            // With four sections the targets are 2, 1, 0, 3. Over 100 points, 10 to 20 becomes 79
            // to 89, and a wrapped 95 to 5 becomes 94 to 4, which still wraps.
            const u32 at = i + 1 == count ? i : count - 2 - i;
            TrackSection& r = sections[at] = s;
            r.end = n - s.start - 1;
            r.start = n - s.end - 1;
        } else {
            sections[i] = s;
        }
    }
    table->count = i32(count);
    table->sections = sections;
    return table;
}

void Reset(TrackSectionTable& table) {
    for (i32 i = 0; i < table.count; ++i) {
        table.sections[i].bestOwner = 0;
        table.sections[i].bestValue = 0xFFFFFFFFu;
    }
}

i32 Find(const TrackSectionTable& table, u32 p, u32 splinePoints) {
    for (i32 i = 0; i < table.count; ++i) {
        const TrackSection& s = table.sections[i];
        if (s.start < s.end && s.start <= p && p <= s.end) return i;
        // A section from 95 to 5 takes the points from 95 up to splinePoints and those from 0 to
        // 5.
        if (s.end < s.start && ((s.start <= p && p <= splinePoints) || p <= s.end)) return i;
    }
    return 0;
}

TrackSection* RecordBest(TrackSectionTable& table, u32 owner, i32 index, u32 value) {
    if (index < 0 || index >= table.count) return nullptr;
    TrackSection& s = table.sections[index];
    // A tie keeps the earlier owner.
    if (value < s.bestValue) {
        s.bestValue = value;
        s.bestOwner = owner;
    }
    return &s;
}

}  // namespace TrackSections
