// The track's sections: stretches of spline points that the lap timer
// times and the tag scoring owns. Read from the circuit's ".map" stream
// after the map's bounds and atlas: u32 count, then count records of three
// u32 (first point, last point inclusive, value). A section whose last
// point is below its first wraps past the end of the spline to point 0.
#pragma once

#include "core/types.h"

class Stream;

struct TrackSection {
    u32 start = 0;
    u32 end = 0;
    u32 value = 0;
    u32 bestOwner = 0;
    u32 bestValue = 0xFFFFFFFFu;
};

struct TrackSectionTable {
    i32 count = 0;
    TrackSection* sections = nullptr;
};

namespace TrackSections {

// A damaged file's count past this is refused.
constexpr u32 kMaxSections = 4096;

// Reads the table from the stream into memory of the current level; with
// the reverse-track cheat of the start layer on, the sections are stored
// in reverse order and mirrored over the spline's points (the last, which
// holds the start line, stays last). Null (the stream's error set) when the
// count is missing or exceeds the records the stream holds, or memory ran
// out.
TrackSectionTable* Load(Stream& stream, i32 splinePoints);
// Every section's best owner 0 and best value 0xFFFFFFFF.
void Reset(TrackSectionTable& table);
// The section that holds spline point p; 0 when none does. A section whose
// first and last points are equal holds none.
i32 Find(const TrackSectionTable& table, u32 p, u32 splinePoints);
// Keeps value and owner when value is below the section's best.
TrackSection* RecordBest(TrackSectionTable& table, u32 owner, i32 index, u32 value);

}  // namespace TrackSections
