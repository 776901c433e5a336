// The loaded circuit of a race: one record, made at race load from the
// circuit table's row that "game/track" picks and kept behind
// Track::current until the next load. The load reads the circuit's whole
// file set in a fixed order (Track::Load in track_load.cpp); other modules
// read the record's fields directly: the bikes its zones, the sun effects
// its sun vector, shadows and level of detail its light direction.
//
// Track files are named from the circuit's identifier, "tracks/ID/ID.EXT"
// (folder and file name the same), and read through the file system: a
// missing or damaged file is a read error, except the files a circuit may
// lack without harm (".aiparams", the ".sunparams" of each weather and
// "startlights.params"), which are opened with "noassert".
//
// Zone files (the "resets" and "skidpan" sets, ".slow"): u32 count, then
// the records (OrientedBox, 48 bytes; SlowZone, 52). A count larger than the
// records the file holds is cut to the records there are.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"
#include "track/oriented_box.h"

class FileReader;
class Stream;
struct CollisionTriangle;
struct QuadTreeNode;
class Texture;
class TriMeshShape;
class CollisionObject;
class Mesh;
struct TrackSectorState;
struct TrackView;
struct CircuitRow;
struct TrackSectionTable;

// A slow-down zone: inside it a bike's top speed is limited.
struct SlowZone {
    static constexpr u32 kBytes = 52;
    OrientedBox box;
    i32 topSpeed = 0;  // 0: the bikes' default slow-down speed
};

// A grid slot: where a bike starts and which way it faces.
// The spline's lines a view draws over the track (the race's debug
// switches).
struct TrackDebugLines {
    bool centre = false;
    bool edges = false;
    bool racingLine = false;
};

struct StartPosition {
    static constexpr u32 kBytes = 36;
    Vec3 position;
    Vec3 direction;
    Vec3 up{0, 1, 0};
};

struct Track {
    // Meshes of the weather set (drawing/weather_load.cpp).
    Mesh* trackMesh = nullptr;
    Mesh* skyMesh = nullptr;
    TriMeshShape* collision = nullptr;
    f32 skyScroll[4] = {};  // per camera, cleared when the sky loads
    Vec3 sun;               // towards the sun, from ".sun"
    i32 resetZoneCount = 0;
    OrientedBox* resetZones = nullptr;
    i32 slowZoneCount = 0;
    SlowZone* slowZones = nullptr;
    i32 skidPanBoxCount = 0;  // 0 unless the circuit is the training circuit
    OrientedBox* skidPanBoxes = nullptr;
    i32 skidPanEntrance = 0;  // spline segment of the skid pan's entrance
    Vec3 skidPanCentre;
    i32 screenCount = 0;
    u8* screens = nullptr;  // kept as read; nothing reads them
    u32 screenBytes = 0;
    // One a sector of the track mesh, for its level of detail (drawing/track_lod.h);
    // none when the mesh has no sectors.
    TrackSectorState* sectorStates = nullptr;
    i32 sectorStateCount = 0;
    const CircuitRow* row = nullptr;
    TrackSectionTable* sections = nullptr;
    Vec3 pitStart;
    Vec3 pitEnd;

    // The circuit of the race, null while none is loaded (and while a load
    // runs).
    static Track* current;

    // Clears current, makes a record from the current memory level and
    // loads the circuit of "game/track" into it; current is the record, or
    // null when memory ran out or "game/track" names no row. True when every
    // file was read.
    static bool LoadCurrent();
    // Loads the row's circuit into the record, in the game's order (see
    // track_load.cpp). False when a file could not be read (the read error
    // has then been raised); what was read stays in the record.
    bool Load(const CircuitRow& circuit);
    // A set of points or zones of the circuit, "tracks/ID/ID.SET": the zone
    // sets ("resets", "skidpan") as boxes, the "screens" set as records
    // kept as they stand (TrackFiles below). False when the file could not
    // be read (the read error has then been raised).
    static bool LoadPointSet(const char* id, const char* set, i32* count, OrientedBox** boxes);
    static bool LoadPointSet(const char* id, const char* set, i32* count, u8** records, u32* bytes);
    // The weather set of "game/weather" (drawing/weather_set.h): textures, sky,
    // light map and the track mesh. False when a file could not be read.
    bool LoadWeather(const char* id);

    // The drawing of a view (drawing/track_passes.cpp), in this order after the sky
    // (drawing/sky.h): the sectors' level of detail, the opaque groups, the road,
    // the second opaque set and, after the bikes, the alpha group.
    void DrawLod(const TrackView& camera);
    void DrawOpaque(const TrackView& camera) const;
    void DrawRoad(const TrackView& camera) const;
    void DrawOpaque2(const TrackView& camera) const;
    void DrawAlpha(const TrackView& camera) const;
    // What the debug switches ask for over the picture: the start markers
    // (drawing/start_markers.cpp) and the spline's lines the race asks for.
    void DrawDebug(const TrackView& camera, const TrackDebugLines& lines = {}) const;
    // The spline's centre line, track edges and racing line, those asked
    // for (drawing/spline_lines.cpp).
    static void DrawSplineLines(const TrackDebugLines& lines);
    // The crowd switches as the mode allows them: no crowd in modes 3, 6,
    // 7 and 8, no second crowd in mode 4.
    static void LimitShowFlags(bool* crowd1, bool* crowd2);

    // The unit vector towards the light: (sun.x, sun.y + "track/light/height",
    // sun.z) normalised; zero when shorter than 1e-5.
    Vec3 LightDirection() const;

    // The collision mesh rays are cast against: the current circuit's, or,
    // with no circuit loaded (the bike programs and tests), the world's
    // first static object when that is a track mesh; null when neither.
    static TriMeshShape* CollisionMesh();
    // The first triangle of mesh that the segment from..to crosses, searched
    // down its box tree from node (the root when null): a node is left when
    // both ends lie beyond its box on one side of any axis, its own
    // triangles are tried in order, then its children in order, so the
    // triangle is the first found, not the nearest. fraction (may be null)
    // receives that triangle's fraction along the segment. Null when none
    // crosses or mesh is null. Without a mesh, CollisionMesh()'s.
    static const CollisionTriangle* RaycastCollision(const TriMeshShape* mesh, const Vec3& from, const Vec3& to,
                                                     f32* fraction, const QuadTreeNode* node = nullptr);
    static const CollisionTriangle* RaycastCollision(const Vec3& from, const Vec3& to, f32* fraction);
    // Reads the start file at path (track_starts.h) into out (at most
    // capacity positions), placed on this track; *count is the number read.
    // False when the file cannot be opened or is refused (the read error has
    // then been raised for a missing file; nothing is kept of a refused one).
    bool LoadStartPositions(const char* path, u32 flags, StartPosition* out, i32 capacity, i32* count) const;
    // A line marker at every start position of the grid and the qualifying
    // start (a post up from the ground and a line the way it faces), drawn
    // by DrawDebug while "display/starts/draw" is on.
    static void DrawStartPositions();

    // Drops (x, y, z) onto the collision mesh: a segment from 100 below to
    // 100 above is cast, then again moved 0.01 in x, then 0.01 in z. When
    // all three miss and bit 0 of keepMiss is clear, the point itself; else
    // y is low + t x 200 with the last cast's fraction t (0 when none was
    // found). x and z are always the input's.
    Vec3 GroundPoint(f32 x, f32 y, f32 z, u32 keepMiss) const;
};

// What the track load reads besides the record: the grid and the
// qualifying start (Track::LoadStartPositions) and the start lights'
// picture.
namespace TrackGlobals {
constexpr i32 kMaxStarts = 64;
extern StartPosition grid[kMaxStarts];
extern i32 gridCount;
extern StartPosition qualifying[kMaxStarts];
extern i32 qualifyingCount;
extern Texture* startLights;
}  // namespace TrackGlobals

namespace TrackFiles {

// A texture from the stream; without a graphics device (the tools) it is
// read past and checked, not made (null).
Texture* ReadTexture(Stream& stream);

// "tracks/ID/ID.EXT" into out (size bytes, at least 1); ext without its dot.
void PathOf(char* out, u32 size, const char* id, const char* ext);

// ".points": u32 count, then named points (a 32-byte zero-padded name and a
// point); "start" sets the spline's start line, "pit_start" and "pit_end"
// the track's pit-lane points; others are skipped; a later record of the
// same name wins. False when the file is short of its count.
bool LoadMarkers(Stream& stream, Track& track);

// A zone file: u32 count, then records of recordBytes each. The count is
// cut to the records the file holds; 0 gives no array (null). out receives
// the raw records (from the current memory level). False for a file without
// its count or when memory ran out.
bool LoadRecords(Stream& stream, u32 recordBytes, i32* count, u8** records, u32* bytes = nullptr);
// The same decoded: the "resets" and "skidpan" sets, and ".slow".
bool LoadBoxes(Stream& stream, i32* count, OrientedBox** boxes);
bool LoadSlowZones(Stream& stream, i32* count, SlowZone** zones);
// "screens": u32 count, then the records, whose layout is nobody's: the
// rest of the file is kept as it stands.
bool LoadScreens(Stream& stream, i32* count, u8** records, u32* bytes);
// "skidpan_entrance", "skidpan_center": a count (ignored) and one named
// point, of which only the point is used.
bool LoadNamedPoint(Stream& stream, Vec3* point);

}  // namespace TrackFiles
