// The fixed camera placements of a circuit, read by the track load from
// five files of the circuit's folder: the two trackside sets (".trackcams",
// ".tolvarcams"), the helicopter points (".helicams"), the fixed views
// (".breltcams") and, on the training circuit only, the skid-pan cameras
// (".skidcams"). Each file is three u32 (one of them the record count: the
// first for the trackside sets, the second for ".helicams" and
// ".skidcams", the third for ".breltcams"), then the records up to the
// file's end. A count larger than the records the file holds is cut to the
// records there are.
//
// The trackside sets are chained round the lap at load (each camera's
// window runs from its own lookBefore to the next camera's) and placed on
// the spline; the helicopter points too. The other two sets are kept as
// stored.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class Stream;

struct TrackCamera {
    static constexpr u32 kBytes = 108;
    static constexpr u32 kKeepLookAfter = 0x8;   // the file's lookAfter stands
    static constexpr u32 kSkipOne = 0x200;       // the window ends at the camera two on
    u32 flags = 0;
    Vec3 eye;
    Vec3 direction;
    Vec3 spare;
    f32 fov = 0;
    f32 reach = 0;
    Vec3 lookBefore;
    Vec3 lookAfter;
    Vec3 zoomPoint;
    i32 zoomAmount = 0;
    u32 spare2 = 0;
    // Spline positions (16 bits in a 32-bit word), written at load.
    i32 slideFrom = 0, trackPos = 0, windowEnd = 0, zoomPos = 0;
};

struct HeliCamera {
    static constexpr u32 kBytes = 44;
    u32 trackPos = 0;  // written at load
    u32 flags = 0;
    Vec3 eye;
    Vec3 direction;
    f32 fov = 0;
    f32 reach = 0;
    f32 offTrack = 0;
};

// A record kept whole for the camera that reads it.
struct CameraRecords {
    i32 count = 0;
    u8* records = nullptr;
    u32 recordBytes = 0;
};

namespace TrackCameras {

constexpr u32 kFixedViewBytes = 40;

extern i32 trackCamCount;
extern TrackCamera* trackCams;
extern i32 tolvarCamCount;
extern TrackCamera* tolvarCams;
extern i32 heliCamCount;
extern HeliCamera* heliCams;
extern CameraRecords breltCams;
extern CameraRecords skidCams;

// Each reads its file from the stream into memory of the current level;
// false (and an empty table) when the header is cut short or memory ran
// out. The trackside and helicopter readers need the spline loaded.
bool LoadTrackCams(Stream& stream);
bool LoadTolvarCams(Stream& stream);
bool LoadHeliCams(Stream& stream);
bool LoadBreltCams(Stream& stream);
bool LoadSkidCams(Stream& stream);
// Skid-pan camera i (in the helicopter cameras' layout: its eye, field of
// view and width are read); false when there is none.
bool SkidCam(i32 i, HeliCamera* out);
// Every table empty.
void Clear();

}  // namespace TrackCameras
