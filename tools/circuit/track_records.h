// The records of a circuit's smaller track files and their byte layouts
// (all little-endian, records packed without gaps), written by our circuit
// generator and read back by its lint. The readers here stand in for the
// game's own until the track load reads these files itself: each checks
// that the file is exactly as long as its counts say and that every number
// in it is finite.
//
//   ".points"            u32 count, count NamedPoint (44 bytes: a 32-byte
//                        zero-padded name, then x, y, z)
//   ".start", ".qualstart"  u32 count, count StartPoint (36 bytes: position,
//                        direction, up)
//   ".resets", ".skidpan"   u32 count, count OrientedBox (48 bytes)
//   ".slow"              u32 count, count SlowZone (an OrientedBox, then an
//                        i32 top speed in km/h)
//   ".screens"           u32 count, then the records (ours: none)
//   ".skidpan_entrance", ".skidpan_center"  u32 count (1), one NamedPoint
//   ".map"               the map's head (MapHead: f32 offset x, offset y,
//                        scale; the atlas: u32 version, a ".tex" texture,
//                        u32 zone count, 8 f32 a zone), then u32 count,
//                        count TrackSection (three u32: first and last
//                        spline point, turn number)
//   ".sun"               3 f32: the direction towards the sun
//   ".trackcams", ".tolvarcams"  three u32 (the first the count), then
//                        TrackCamera records (108 bytes)
//   ".helicams", ".skidcams"     three u32 (the second the count), then
//                        HeliCamera records (44 bytes)
//   ".breltcams"         three u32 (the third the count), then FixedView
//                        records (40 bytes)
//   ".instances"         u32 type count; per type a zero-terminated name (at
//                        most 1023 characters), a u32 placement count and
//                        that many Placement records (36 bytes: position,
//                        axis U, axis V)
#pragma once

#include <string>
#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"
#include "track/oriented_box.h"

namespace Circuit {

struct NamedPoint {
    std::string name;  // at most 31 characters
    Vec3 point;
};

struct StartPoint {
    Vec3 position;
    Vec3 direction;
    Vec3 up{0, 1, 0};
};

struct SlowZone {
    OrientedBox box;
    i32 topSpeed = 0;  // km/h; 0 for the bikes' default
};

struct TrackSection {
    u32 first = 0;  // spline points, inclusive; last below first wraps past point 0
    u32 last = 0;
    u32 turn = 0;   // the turn it holds
};

// The track map's part of ".map": where the circuit lies on the map and the
// map's atlas (a texture and its zones, in pixels of a 640-wide page: the
// segments, then the rider dot).
struct MapZoneRect {
    f32 uMin = 0, uMax = 0, vMin = 0, vMax = 0;  // file order
    f32 pads[4] = {};
};

struct MapHead {
    f32 offsetX = 0, offsetY = 0, scale = 0;
    u32 version = 1;
    std::vector<u8> texture;  // a whole ".tex" file
    std::vector<MapZoneRect> zones;
};

struct TrackCamera {
    u32 flags = 0;
    Vec3 position;    // the eye
    Vec3 direction;   // the fixed view
    Vec3 spare;
    f32 fov = 0;
    f32 width = 0;
    Vec3 lookBefore;  // where its stretch of track begins
    Vec3 lookAfter;   // where it ends (the track load rewrites it)
    Vec3 zoomPoint;
    i32 zoomAmount = 0;
    u32 spare2 = 0;
    // Lap positions the track load fills in; ours are those of the nearest
    // sample, so that the file reads right before the load too.
    i32 slideFrom = 0, trackPos = 0, windowEnd = 0, zoomPos = 0;
};

struct HeliCamera {
    u32 trackPos = 0;  // filled in by the track load
    u32 flags = 0;
    Vec3 position;
    Vec3 direction;
    f32 fov = 0;
    f32 width = 0;
    f32 offTrack = 0;
};

struct FixedView {
    Vec3 position;
    Vec3 forward;
    Vec3 up;
    f32 fov = 0;
};

struct Placement {
    Vec3 position;
    Vec3 axisU;
    Vec3 axisV;
};

struct InstanceSet {
    std::string type;  // the name of its mesh, parameter and sphere files
    std::vector<Placement> placements;
};

namespace TrackRecords {

constexpr u32 kNamedPointBytes = 44;
constexpr u32 kStartBytes = 36;
constexpr u32 kBoxBytes = 48;
constexpr u32 kSlowZoneBytes = 52;
constexpr u32 kSectionBytes = 12;
constexpr u32 kTrackCameraBytes = 108;
constexpr u32 kHeliCameraBytes = 44;
constexpr u32 kFixedViewBytes = 40;
constexpr u32 kPlacementBytes = 36;
constexpr u32 kMaxTypeName = 1023;

// Which header word of a camera file is its count.
enum CountWord : u32 { kFirstWord = 0, kSecondWord = 1, kThirdWord = 2 };

std::vector<u8> EncodePoints(const std::vector<NamedPoint>& points);
std::vector<u8> EncodeSinglePoint(const NamedPoint& point);
std::vector<u8> EncodeStarts(const std::vector<StartPoint>& starts);
std::vector<u8> EncodeBoxes(const std::vector<OrientedBox>& boxes);
std::vector<u8> EncodeSlowZones(const std::vector<SlowZone>& zones);
std::vector<u8> EncodeNoScreens();
std::vector<u8> EncodeSections(const std::vector<TrackSection>& sections);
std::vector<u8> EncodeMap(const MapHead& head, const std::vector<TrackSection>& sections);
std::vector<u8> EncodeSun(const Vec3& sun);
std::vector<u8> EncodeTrackCameras(const std::vector<TrackCamera>& cameras);
std::vector<u8> EncodeHeliCameras(const std::vector<HeliCamera>& cameras);
std::vector<u8> EncodeFixedViews(const std::vector<FixedView>& views);
std::vector<u8> EncodeInstances(const std::vector<InstanceSet>& sets);

// Readers: false, with why, for a file of another length than its counts
// give, a value that is not finite, or a name without its end.
bool DecodePoints(const std::vector<u8>& bytes, std::vector<NamedPoint>* points, std::string* why);
bool DecodeSinglePoint(const std::vector<u8>& bytes, NamedPoint* point, std::string* why);
bool DecodeStarts(const std::vector<u8>& bytes, std::vector<StartPoint>* starts, std::string* why);
bool DecodeBoxes(const std::vector<u8>& bytes, std::vector<OrientedBox>* boxes, std::string* why);
bool DecodeSlowZones(const std::vector<u8>& bytes, std::vector<SlowZone>* zones, std::string* why);
// The screens set: its count (its records' layout is nobody's).
bool DecodeScreens(const std::vector<u8>& bytes, u32* count, std::string* why);
bool DecodeSections(const std::vector<u8>& bytes, std::vector<TrackSection>* sections, std::string* why);
// The whole ".map": its head (the texture kept as its bytes, measured by
// its header) and the sections after it.
bool DecodeMap(const std::vector<u8>& bytes, MapHead* head, std::vector<TrackSection>* sections, std::string* why);
// The sections alone of a whole ".map".
bool DecodeMapSections(const std::vector<u8>& bytes, std::vector<TrackSection>* sections, std::string* why);
bool DecodeSun(const std::vector<u8>& bytes, Vec3* sun, std::string* why);
bool DecodeTrackCameras(const std::vector<u8>& bytes, std::vector<TrackCamera>* cameras, std::string* why);
bool DecodeHeliCameras(const std::vector<u8>& bytes, std::vector<HeliCamera>* cameras, std::string* why);
bool DecodeFixedViews(const std::vector<u8>& bytes, std::vector<FixedView>* views, std::string* why);
bool DecodeInstances(const std::vector<u8>& bytes, std::vector<InstanceSet>* sets, std::string* why);

}  // namespace TrackRecords

}  // namespace Circuit
