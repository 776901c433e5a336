// The track load over a circuit of our generator: every file in its
// order, the grid's file name, the files a circuit may lack, a missing
// file, zone files whose counts run past their records, and the ground
// under a point.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "core/files/archive.h"
#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "hud/track_map.h"
#include "physics/collision_object.h"
#include "physics/collision_world.h"
#include "physics/tri_mesh_shape.h"
#include "race/state/game_settings.h"
#include "graphics/device.h"
#include "graphics/texture.h"
#include "graphics/video_mode.h"
#include "tests/physics/track_test_helpers.h"
#include "tests/support/recording_graphics.h"
#include "tests/track/track_fixture.h"
#include "track/cheats.h"
#include "track/circuit_table.h"
#include "track/spline.h"
#include "graphics/mesh.h"
#include "track/track.h"
#include "track/track_cameras.h"
#include "track/track_sections.h"
#include "track/track_starts.h"

namespace track_load_test {

using track_test::TrackFolder;

// Loads whole circuits through Track::LoadCurrent and checks the globals it fills, then gives
// single loaders and lookups small hand-built data. Apart from the archive test, a test of the
// whole load makes a TrackFolder first, which writes the files, picks the circuit and pushes the
// memory level; whatever the test damages, removes or sets must come after that and before the
// load. Results are read through Track::current, Spline, TrackGlobals, TrackCameras and TrackMap
// while the level lasts. The hand-built files are little-endian words appended to a byte vector.
void PutU32(std::vector<u8>& bytes, u32 v) {
    bytes.resize(bytes.size() + 4);
    LeBytes::StoreU32(bytes.data() + bytes.size() - 4, v);
}
// The float's bits are stored unchanged, with no conversion to an integer: 1.0f becomes
// 0x3F800000, written as the bytes 00 00 80 3F.
void PutF32(std::vector<u8>& bytes, f32 v) { PutU32(bytes, std::bit_cast<u32>(v)); }

TEST(TrackLoad, TheTrainingCircuitLoadsEveryFile) {
    TrackFolder folder;
    ASSERT_TRUE(Track::LoadCurrent());
    const Track* t = Track::current;
    ASSERT_NE(t, nullptr);
    const CircuitRow& row = *CircuitTable::Row(CircuitTable::kTrainingRow);
    // The addresses are compared, so the track must point at the table's own row and not at a
    // copy.
    EXPECT_EQ(t->row, &row);
    EXPECT_GT(Spline::count, 400);
    EXPECT_NEAR(Spline::lapLength, f32(row.lengthMetres), 0.5f) << "the table's length is the generator's";
    EXPECT_EQ(i32(Spline::turnCount), row.shownNumber) << "the table's number is the generator's turn count";
    ASSERT_NE(t->collision, nullptr);
    EXPECT_GT(t->collision->triangleCount, 0);
    // The folder starts a fresh collision world, so the one static object here must be the mesh
    // this load added.
    EXPECT_EQ(CollisionWorld::StaticCount(), 1);
    EXPECT_EQ(CollisionWorld::StaticAt(0)->shape, t->collision);
    EXPECT_EQ(t->trackMesh, nullptr) << "without a device the meshes' files are only found";
    EXPECT_EQ(t->skyMesh, nullptr);

    EXPECT_EQ(TrackGlobals::gridCount, 20);
    EXPECT_GE(TrackGlobals::qualifyingCount, 1);
    // The folder set this name to an empty string; the load fills in the circuit's own start file
    // and leaves the name in the setting.
    EXPECT_STREQ(GameSettings::startPointFile.Get(), "tracks/training_2002/training_2002.start");
    for (i32 i = 0; i < TrackGlobals::gridCount; ++i) {
        const StartPosition& s = TrackGlobals::grid[i];
        EXPECT_EQ(s.up, Vec3(0, 1, 0));
        // The probe starts 1 m above the slot. With keepMiss 0 a miss returns the probe itself,
        // which would be 1 m too high and fail the 0.05 tolerance, so a slot over a hole cannot
        // pass.
        const Vec3 ground = t->GroundPoint(s.position.x, s.position.y + 1, s.position.z, 0);
        EXPECT_NEAR(ground.y, s.position.y, 0.05f) << "slot " << i << " stands on the ground";
    }
    EXPECT_NE(t->pitStart, t->pitEnd);
    EXPECT_GT(Vec3::Length(t->sun), 0.0f);
    EXPECT_GT(TrackCameras::trackCamCount, 0);
    EXPECT_GT(TrackCameras::heliCamCount, 0);
    EXPECT_GT(TrackCameras::tolvarCamCount, 0);
    EXPECT_GT(TrackCameras::skidCams.count, 0) << "the training circuit reads its skid-pan cameras";
    EXPECT_EQ(t->screenCount, 0);
    EXPECT_EQ(t->screens, nullptr);
    EXPECT_GT(t->resetZoneCount, 0);
    EXPECT_GT(t->slowZoneCount, 0);
    EXPECT_GT(t->skidPanBoxCount, 0);
    EXPECT_GE(t->skidPanEntrance, 0);
    EXPECT_LT(t->skidPanEntrance, Spline::count);
    // The point is lifted by half a metre because a point exactly on a box's face counts as
    // outside.
    EXPECT_TRUE(OrientedBox::AnyContains(t->skidPanCentre + Vec3(0, 0.5f, 0), t->skidPanBoxCount, t->skidPanBoxes));
    ASSERT_NE(t->sections, nullptr);
    EXPECT_GT(t->sections->count, 0);
    // A zone a section's piece of the centre line, and the rider dot.
    EXPECT_EQ(TrackMap::data.zoneCount, u32(t->sections->count) + 1u);
    EXPECT_GT(TrackMap::data.width, 0.0f);
    // Where the map puts the spline: inside the map's rectangle.
    for (i32 i = 0; i < Spline::count; i += 50) {
        const Vec3 p = Spline::samples[i].centre;
        // World x and z are shifted, scaled and divided by the page width. Both axes use
        // kPageWidth, so the map's width and height are in the same unit.
        const f32 mx = (p.x + TrackMap::data.offsetX) * TrackMap::data.scale / TrackMap::kPageWidth;
        const f32 my = (p.z + TrackMap::data.offsetY) * TrackMap::data.scale / TrackMap::kPageWidth;
        EXPECT_TRUE(mx >= 0 && mx <= TrackMap::data.width && my >= 0 && my <= TrackMap::data.height) << i;
    }
    // The light comes from above.
    EXPECT_GT(t->LightDirection().y, 0.0f);
    EXPECT_NEAR(Vec3::Length(t->LightDirection()), 1.0f, 1e-5f);
}

// With a graphics device the map's atlas and the start lights' picture
// become textures (without one, as in the tools, they are read past).
TEST(TrackLoad, WithADeviceTheMapAndStartLightsBecomeTextures) {
    // The device must be up before the load, which otherwise leaves the meshes null. The rig is
    // declared ahead of the folder, so it is destroyed after the folder has released the track's
    // memory level.
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    TrackFolder folder;
    ASSERT_TRUE(Track::LoadCurrent());
    ASSERT_NE(TrackGlobals::startLights, nullptr);
    EXPECT_NE(TrackGlobals::startLights->texture, nullptr);
    EXPECT_EQ(TrackGlobals::startLights->GetWidth(true), 64);
    ASSERT_NE(TrackMap::data.texture, nullptr);
    EXPECT_NE(TrackMap::data.texture->texture, nullptr);
    // The same count is expected as without a device, so the atlas must be consumed to its exact
    // end in both cases for the zones behind it to be read correctly.
    EXPECT_EQ(TrackMap::data.zoneCount, u32(Track::current->sections->count) + 1u)
        << "the zones follow the atlas's texture";
    // And the weather set's meshes are built, one level-of-detail record a
    // sector of the track.
    const Track* t = Track::current;
    ASSERT_NE(t->trackMesh, nullptr);
    ASSERT_NE(t->skyMesh, nullptr);
    EXPECT_EQ(t->trackMesh->groupCount, 13);
    EXPECT_GT(t->trackMesh->sectorCount, 1);
    // The two counts must agree so that a sector number can index both the mesh's sectors and the
    // track's state records.
    EXPECT_EQ(t->sectorStateCount, t->trackMesh->sectorCount);
}

TEST(TrackLoad, EveryCircuitOfTheSeasonLoadsWithoutTheSkidPan) {
    // Row 0 stands for a circuit other than the training one; its skid-pan boxes and cameras must
    // stay empty, with a null array and not one of length 0.
    TrackFolder folder(0);
    ASSERT_TRUE(Track::LoadCurrent());
    EXPECT_EQ(Track::current->skidPanBoxCount, 0);
    EXPECT_EQ(Track::current->skidPanBoxes, nullptr);
    EXPECT_EQ(TrackCameras::skidCams.count, 0);
    EXPECT_NEAR(Spline::lapLength, f32(CircuitTable::Row(0)->lengthMetres), 0.5f);
}

// The sample data's seventeen circuits, from their archives as the game
// reads them, in every weather choice.
TEST(TrackLoad, EveryCircuitOfTheSampleDataLoadsFromItsArchive) {
    // No TrackFolder is used here, so the guard restores the settings that the loop and the loads
    // change.
    TestSupport::TweakValuesGuard guard{"game/", "track/", "overlays/", "ai/", "sun2/"};
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    // Without this check the loads could succeed from loose files and the archives would go
    // untested.
    ASSERT_TRUE(FileSystem::ArchivesInUse());
    for (i32 row = 0; row < CircuitTable::kRows; ++row) {
        // Each circuit gets its own level, popped at the end of the pass, so the loads do not pile
        // up; the collision world is started afresh inside it.
        Mem::MainContext().Push(0);
        CollisionWorld::Init();
        GameSettings::track.Set(u32(row));
        // The remainder runs through choices 0 to 4 as the rows go by: row 3 asks for choice 3 and
        // row 7 for choice 2.
        GameSettings::weather.Set(u32(row % 5));
        GameSettings::startPointFile.Set("");
        EXPECT_TRUE(Track::LoadCurrent()) << row;
        // Choices 3 and 4 must have been replaced by one of 0 to 2, and the preset lookup below
        // relies on that when it uses the setting as an index.
        EXPECT_LT(GameSettings::weather.Get(), 3u) << "the load resolves the weather choice once";
        const CircuitRow& circuit = *CircuitTable::Row(row);
        // The table holds whole metres while the spline's length is a float, so it is rounded
        // before the exact comparison.
        EXPECT_EQ(i32(std::lround(Spline::lapLength)), circuit.lengthMetres) << circuit.identifier;
        EXPECT_EQ(i32(Spline::turnCount), circuit.shownNumber) << circuit.identifier;
        EXPECT_EQ(TrackGlobals::gridCount, 20) << circuit.identifier;
        // Find returns a general tweak, and the cast gives null both when the name is unknown and
        // when the tweak is not a float.
        const auto* fogEnd = dynamic_cast<TweakFloat*>(TweakRegistry::Find("track/fog/end"));
        ASSERT_NE(fogEnd, nullptr);
        // The preset is passed through the tweak's own Clamp because a value outside its range is
        // stored clamped, not as the table gives it.
        EXPECT_FLOAT_EQ(fogEnd->Get(), fogEnd->Clamp(circuit.presets[GameSettings::weather.Get()].fogEnd));
        // The archive's index lives in the level, as the mode switch knows.
        Archive::FreeIndex();
        Mem::MainContext().Pop();
        EXPECT_EQ(Track::current, nullptr) << "the record goes with its memory level";
    }
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
}

TEST(TrackLoad, AGridFileSetBeforeTheLoadIsReadInsteadOfTheStartFile) {
    TrackFolder folder;
    std::vector<u8> grid;
    PutU32(grid, 2);
    for (int i = 0; i < 2; ++i) {
        // Nine floats make one record: position at the origin, direction along x, and an up vector
        // of (7, 7, 7) that could not be mistaken for the (0, 1, 0) the load puts in.
        for (f32 v : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 7.0f, 7.0f, 7.0f}) PutF32(grid, v);
    }
    folder.Put("challenges/test/start", grid);
    GameSettings::startPointFile.Set("challenges/test/start");
    // With the circuit's own start file gone, the load can succeed only if it never asks for that
    // file.
    folder.Remove(folder.Name() + ".start");
    ASSERT_TRUE(Track::LoadCurrent());
    EXPECT_EQ(TrackGlobals::gridCount, 2);
    EXPECT_STREQ(GameSettings::startPointFile.Get(), "challenges/test/start");
    EXPECT_EQ(TrackGlobals::grid[1].up, Vec3(0, 1, 0)) << "the stored up vector is replaced";
}

TEST(TrackLoad, FilesACircuitMayLackChangeNothing) {
    TrackFolder folder;
    // The files of all three weathers go, so the result does not depend on which one the load
    // picks.
    for (const char* weather : {"sunny", "cloudy", "rainy"}) folder.Remove(folder.Name() + "-" + weather + ".sunparams");
    folder.Remove(folder.Name() + ".aiparams");
    folder.Remove("startlights.params");
    EXPECT_TRUE(Track::LoadCurrent());
}

TEST(TrackLoad, AnyOtherMissingFileIsAReadError) {
    for (const char* file : {".sun", ".map", ".slow", ".skidpan", "startlights.tex", ".helicams", ".qualstart"}) {
        // A new folder each time writes the full set again, so exactly one file is missing in each
        // pass.
        TrackFolder folder;
        // An entry beginning with a dot is an ending for the circuit's name, such as
        // training_2002.sun; the others are whole file names.
        folder.Remove(file[0] == '.' ? folder.Name() + file : std::string(file));
        EXPECT_FALSE(Track::LoadCurrent()) << file;
        EXPECT_NE(Track::current, nullptr) << "the record keeps what was read";
    }
}

// Zone files: count, then records; a count past the records is cut to them.
TEST(TrackLoad, ZoneCountsPastTheirRecordsAreCut) {
    TrackFolder folder;
    // The reader belongs to the caller and has to outlive the loader's use of the stream it hands
    // out.
    auto open = [&](const char* name, std::vector<u8> bytes, FileReader* reader) {
        folder.Put(std::string("zones/") + name, bytes);
        return reader->Open((std::string("data(noassert)|zones/") + name).c_str());
    };
    std::vector<u8> box(48, 0);
    LeBytes::StoreU32(box.data() + 36, std::bit_cast<u32>(2.0f));
    const struct {
        // The wanted count is the smaller of the stated count and the whole records present, so 5
        // stated with 1 present gives 1. The record size also picks the loader: 48 bytes for
        // boxes, 52 for slow zones.
        const char* name;
        u32 count;
        u32 records;
        u32 recordBytes;
        i32 want;
    } cases[] = {
        {"damaged.resets", 5, 1, 48, 1}, {"short.resets", 3, 2, 48, 2}, {"none.resets", 0, 0, 48, 0},
        {"exact.resets", 2, 2, 48, 2},   {"damaged.slow", 9, 1, 52, 1}, {"torn.slow", 2, 0, 52, 0},
    };
    for (const auto& c : cases) {
        std::vector<u8> bytes;
        PutU32(bytes, c.count);
        for (u32 i = 0; i < c.records; ++i) {
            bytes.insert(bytes.end(), box.begin(), box.end());
            // A slow zone is the 48 bytes of a box followed by a u32 top speed, here 80, which is
            // read back below.
            if (c.recordBytes == 52) PutU32(bytes, 80);
        }
        // In exact.resets this makes 4 + 96 + 1 = 101 bytes, and the count must still be 2.
        if (c.recordBytes == 48 && c.records > 0) bytes.push_back(0);  // a torn last record is not one
        FileReader reader;
        ASSERT_TRUE(open(c.name, bytes, &reader)) << c.name;
        i32 count = -1;
        if (c.recordBytes == 48) {
            OrientedBox* boxes = nullptr;
            EXPECT_TRUE(TrackFiles::LoadBoxes(*reader.Stream(), &count, &boxes)) << c.name;
            // The array is null exactly when no record was read, so callers may test either the
            // pointer or the count.
            EXPECT_EQ(boxes == nullptr, c.want == 0) << c.name;
        } else {
            SlowZone* zones = nullptr;
            EXPECT_TRUE(TrackFiles::LoadSlowZones(*reader.Stream(), &count, &zones)) << c.name;
            if (count > 0) {
                EXPECT_EQ(zones[0].topSpeed, 80);
            }
        }
        EXPECT_EQ(count, c.want) << c.name;
    }
    // Here not even the count can be read, which is an error; a count with no records behind it,
    // as in torn.slow, is a good file of zero zones.
    FileReader empty;
    ASSERT_TRUE(open("empty.resets", {}, &empty));
    i32 count = 0;
    OrientedBox* boxes = nullptr;
    EXPECT_FALSE(TrackFiles::LoadBoxes(*empty.Stream(), &count, &boxes)) << "a file without its count";
}

// A point exactly on any of a box's six faces is outside it.
TEST(TrackLoad, PointsOnEveryFaceOfAZoneAreOutside) {
    OrientedBox box;
    box.origin = Vec3(10, 2, -4);
    box.axisA = Vec3(1, 0, 0);
    box.axisB = Vec3(0, 0, 1);  // A x B points down
    // The extents are full lengths centred on the origin, so the faces lie at half of them: 4
    // along x, 3 along z and 2 along y.
    box.extentA = 8;
    box.extentB = 6;
    box.extentAB = 4;
    const Vec3 faces[] = {Vec3(4, 0, 0), Vec3(-4, 0, 0), Vec3(0, 0, 3), Vec3(0, 0, -3), Vec3(0, 2, 0), Vec3(0, -2, 0)};
    for (const Vec3& f : faces) {
        EXPECT_FALSE(OrientedBox::Contains(box, box.origin + f)) << f.x << " " << f.y << " " << f.z;
        // Pulling the point in by one hundredth, for example from 4 to 3.96 along x, must bring it
        // inside, so the limit is the face itself.
        EXPECT_TRUE(OrientedBox::Contains(box, box.origin + f * 0.99f)) << f.x << " " << f.y << " " << f.z;
    }
}

// A 4 x 4 grid of 10 m cells at height 0 with cell (1, 1) missing.
TEST(TrackLoad, TheGroundUnderAHoleKeepsThePointUnlessAskedToKeepTheMiss) {
    Mem::MainContext().Push(0);
    std::vector<CollisionTriangle> all = track_test::Grid(4, 10.0f);
    std::vector<CollisionTriangle> holed;
    for (size_t i = 0; i < all.size(); ++i) {
        // Each cell is two triangles in a row, so i / 2 is the cell's number. Cell (1, 1) is
        // number 1 x 4 + 1 = 5, which drops triangles 10 and 11 and opens the hole from 10 to 20
        // on both axes.
        if (i / 2 != 1 * 4 + 1) holed.push_back(all[i]);
    }
    TriMeshShape mesh;
    ASSERT_TRUE(mesh.Build(holed.data(), i32(holed.size()), 4));
    Track track;
    track.collision = &mesh;
    const struct {
        // The probe is a vertical segment from 100 below the point to 100 above it. From y = 3 it
        // starts at -97 and meets the ground at 97/200 of its length; from y = -50 it spans -150
        // to 50 and still crosses 0.
        Vec3 p;
        u32 keepMiss;
        Vec3 want;
    } cases[] = {
        {Vec3(5, 3, 5), 0, Vec3(5, 0, 5)},          // over ground
        {Vec3(5, 3, 5), 1, Vec3(5, 0, 5)},          // over ground, keepMiss makes no difference
        {Vec3(15, 3, 15), 0, Vec3(15, 3, 15)},      // over the hole: the point itself
        {Vec3(15, 3, 15), 1, Vec3(15, -97, 15)},    // keeping the miss: low + 0 x 200
        {Vec3(15, 3, 15), 2, Vec3(15, 3, 15)},      // only bit 0 counts
        {Vec3(25, -50, 35), 0, Vec3(25, 0, 35)},    // from below: the segment still crosses
    };
    for (const auto& c : cases) {
        const Vec3 g = track.GroundPoint(c.p.x, c.p.y, c.p.z, c.keepMiss);
        EXPECT_EQ(g.x, c.want.x);
        EXPECT_EQ(g.z, c.want.z);
        EXPECT_NEAR(g.y, c.want.y, 1e-3f) << c.p.x << " " << c.p.y << " keep " << c.keepMiss;
    }
    // The mesh belongs to this test and was only lent to the track, so the pointer is taken back
    // before the memory level goes.
    track.collision = nullptr;
    Mem::MainContext().Pop();
}

// Sections from the map stream, forwards and with the circuit reversed.
TEST(TrackLoad, SectionsReadForwardsAndReversed) {
    TrackFolder folder;
    const bool reverse = Cheats::initReverseTrack.Get();
    std::vector<u8> bytes;
    PutU32(bytes, 3);
    // Each record is start, end and value. The third runs from 90 round the end of the 100 points
    // to 9.
    for (u32 v : {10u, 39u, 1u, 40u, 89u, 2u, 90u, 9u, 3u}) PutU32(bytes, v);
    folder.Put("sections/s.map", bytes);
    for (bool reversed : {false, true}) {
        Cheats::initReverseTrack.Set(reversed);
        // A new reader is opened for each direction, because loading moves the stream past the
        // records.
        FileReader reader;
        ASSERT_TRUE(reader.Open("data(noassert)|sections/s.map"));
        TrackSectionTable* table = TrackSections::Load(*reader.Stream(), 100);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->count, 3);
        if (!reversed) {
            EXPECT_EQ(TrackSections::Find(*table, 10, 100), 0);
            EXPECT_EQ(TrackSections::Find(*table, 95, 100), 2) << "the last section wraps past point 0";
            EXPECT_EQ(TrackSections::Find(*table, 3, 100), 2);
        } else {
            // Record 0 (10..39) lands at index 1 as 60..89; record 1 at 0.
            EXPECT_EQ(table->sections[1].start, 60u);
            EXPECT_EQ(table->sections[1].end, 89u);
            EXPECT_EQ(table->sections[0].start, 10u);
            EXPECT_EQ(table->sections[0].end, 59u);
            EXPECT_EQ(table->sections[2].value, 3u) << "the section over the line stays last";
        }
        // A freshly loaded table has no bests, so 500 is taken. The later 600 is worse, so owner 7
        // stays, and index 5 is past the three sections and gives null.
        EXPECT_EQ(TrackSections::RecordBest(*table, 7, 1, 500)->bestOwner, 7u);
        EXPECT_EQ(TrackSections::RecordBest(*table, 8, 1, 600)->bestOwner, 7u);
        EXPECT_EQ(TrackSections::RecordBest(*table, 8, 5, 1), nullptr);
    }
    Cheats::initReverseTrack.Set(reverse);
    std::vector<u8> damaged;
    // The count says 40 but a single word follows. Unlike the zone files, whose count is cut to
    // fit, this table is refused as a whole.
    PutU32(damaged, 40);
    PutU32(damaged, 1);
    folder.Put("sections/d.map", damaged);
    FileReader reader;
    ASSERT_TRUE(reader.Open("data(noassert)|sections/d.map"));
    EXPECT_EQ(TrackSections::Load(*reader.Stream(), 100), nullptr);
}

// Which section holds a point, and the bests a race records.
TEST(TrackLoad, SectionLookupsAndBests) {
    TrackSection sections[4] = {{20, 39, 1}, {40, 40, 2}, {50, 79, 3}, {90, 9, 4}};
    // The table points at the local array, so bests recorded through it can be read back from
    // sections directly.
    TrackSectionTable table{4, sections};
    const struct {
        // Result 0 means both "in section 0" and "in no section", so a caller cannot tell the two
        // apart. Point 100, one past the last, still counts as part of the wrapped section, while
        // 1000 belongs to none.
        u32 point;
        i32 want;
    } cases[] = {
        {20, 0}, {39, 0}, {30, 0},
        {40, 0},             // a section of one point holds none
        {45, 0},             // between sections: reported in section 0
        {50, 2}, {79, 2},
        {85, 0},
        {90, 3}, {99, 3}, {100, 3}, {0, 3}, {9, 3},  // wraps past the last point
        {10, 0}, {1000, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TrackSections::Find(table, c.point, 100), c.want) << c.point;

    // Reset sets the best value to the largest u32, so the first real value recorded is lower and
    // wins without a special case.
    TrackSections::Reset(table);
    for (const TrackSection& s : sections) {
        EXPECT_EQ(s.bestOwner, 0u);
        EXPECT_EQ(s.bestValue, 0xFFFFFFFFu);
    }
    const struct {
        // The rows build on each other: each is recorded against the best left by the one before,
        // so their order cannot be changed.
        u32 owner, value;
        u32 wantOwner, wantValue;
    } bests[] = {
        {5, 0xFFFFFFFEu, 5, 0xFFFFFFFEu},  // after a reset any value below the mark is a best
        {6, 900, 6, 900},
        {7, 900, 6, 900},                  // an equal value keeps the earlier owner
        {8, 901, 6, 900},
        {9, 899, 9, 899},
        {10, 0, 10, 0},
    };
    for (const auto& b : bests) {
        const TrackSection* s = TrackSections::RecordBest(table, b.owner, 2, b.value);
        // The returned pointer is the table's own entry, not a copy, so later records and resets
        // show through it.
        ASSERT_EQ(s, &sections[2]);
        EXPECT_EQ(s->bestOwner, b.wantOwner) << b.owner;
        EXPECT_EQ(s->bestValue, b.wantValue) << b.owner;
    }
    // Indexes -1 and 4 lie just outside the four sections on either side; both give null and
    // record nothing.
    EXPECT_EQ(TrackSections::RecordBest(table, 1, -1, 1), nullptr);
    EXPECT_EQ(TrackSections::RecordBest(table, 1, 4, 1), nullptr);
    TrackSections::Reset(table);
    EXPECT_EQ(sections[2].bestOwner, 0u);
    EXPECT_EQ(sections[2].bestValue, 0xFFFFFFFFu);
}

// A reversed circuit runs its sections the other way round, each mirrored
// over the spline's points, but the one over the start line stays last.
TEST(TrackLoad, ReversedSectionsKeepTheLastOneLast) {
    TrackFolder folder;
    const bool reverse = Cheats::initReverseTrack.Get();
    std::vector<u8> bytes;
    PutU32(bytes, 4);
    for (u32 v : {5u, 24u, 1u, 25u, 49u, 2u, 50u, 89u, 3u, 90u, 4u, 4u}) PutU32(bytes, v);
    folder.Put("sections/r.map", bytes);
    Cheats::initReverseTrack.Set(true);
    FileReader reader;
    ASSERT_TRUE(reader.Open("data(noassert)|sections/r.map"));
    TrackSectionTable* table = TrackSections::Load(*reader.Stream(), 100);
    // The switch is put back straight after the load and ahead of the assertions, since a failing
    // ASSERT leaves the test at once.
    Cheats::initReverseTrack.Set(reverse);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count, 4);
    // The first three records come out in reverse order with p turned into 99 - p: 50 to 89
    // becomes 10 to 49, 25 to 49 becomes 50 to 74, and 5 to 24 becomes 75 to 94. The wrapped
    // record 90 to 4 becomes 95 to 9 and keeps its place.
    const u32 want[4][3] = {{10, 49, 3}, {50, 74, 2}, {75, 94, 1}, {95, 9, 4}};
    for (i32 i = 0; i < 4; ++i) {
        EXPECT_EQ(table->sections[i].start, want[i][0]) << i;
        EXPECT_EQ(table->sections[i].end, want[i][1]) << i;
        EXPECT_EQ(table->sections[i].value, want[i][2]) << i;
        EXPECT_EQ(table->sections[i].bestValue, 0xFFFFFFFFu);
    }
    // Sections that wrap are looked for in the last place, so point 2 must be found in section 3,
    // which runs from 95 to 9.
    EXPECT_EQ(TrackSections::Find(*table, 2, 100), 3) << "the start line's section still wraps";
}

}  // namespace track_load_test
