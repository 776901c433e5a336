// The placed objects: hand-made ".instances" files over the generated
// training circuit and our object types; grounding (a hole in the track
// keeps the cast's miss, then the spheres' offset and 2 cm), a static
// board, relighting only after a move, the replay record, and the file's
// faults (too many placements, an overlong name, a cut file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory/byte_buffer.h"
#include "core/memory/memory_context.h"
#include "physics/collision_world.h"
#include "tests/track/track_fixture.h"
#include "tools/track_render/instance_types.h"
#include "track/instance_file.h"
#include "track/instance_vars.h"
#include "track/instances.h"

using track_test::TrackFolder;

namespace {

// Builds small placement files in memory, sends them through the loader and checks the placed
// objects, their physics and their saved state. PutU32 and PutF32 feed Encode, whose bytes
// ObjectFolder::Load writes into a test folder before it calls Instances::Load. The list of
// instances is shared by the whole program, so each test holds an ObjectFolder, whose destructor
// clears it. Only the grounding test loads a track; the others work from the heights in the file
// and step CollisionWorld themselves where they need motion.
void PutU32(std::vector<u8>& out, u32 v) {
    for (int k = 0; k < 4; ++k) out.push_back(u8(v >> (8 * k)));
}
// Copies the float's bits unchanged into an integer, so they go out in the same little-endian
// order; a cast would convert the value instead.
void PutF32(std::vector<u8>& out, f32 f) {
    u32 v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

// A ".instances" file: per type its name and placements (position; U
// along +z, V up).
std::vector<u8> Encode(const std::vector<std::pair<std::string, std::vector<Vec3>>>& types) {
    // One cone with one placement takes 4 bytes for the type count, 5 for the name with its zero,
    // 4 for the placement count and 36 for nine floats: 49 in all.
    std::vector<u8> out;
    PutU32(out, u32(types.size()));
    for (const auto& [name, places] : types) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        PutU32(out, u32(places.size()));
        for (const Vec3& p : places) {
            for (f32 v : {p.x, p.y, p.z, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}) PutF32(out, v);
        }
    }
    return out;
}

// The training circuit with our object types and a test block whose world
// spheres reach 0.3 below its origin.
class ObjectFolder {
public:
    ObjectFolder() {
        std::string why;
        EXPECT_TRUE(TrackRender::WriteInstanceTypes(folder.DataFolder().string() + "/", &why)) << why;
        folder.Put("instances/block.params", Text("instance/type = 3\ninstance/mass = 1.0\n"));
        // The sphere's centre is at -0.1 and its radius 0.2, so its bottom is at -0.3. The sphere
        // in the next file ends at -0.1, so grounding by the wrong list would show as a height 0.2
        // too low.
        folder.Put("instances/block.world", TrackRender::EncodeSpheres({{0, -0.1f, 0, 0.2f}}));
        folder.Put("instances/block.notworld", TrackRender::EncodeSpheres({{0, 0.2f, 0, 0.3f}}));
    }
    // Runs before the members are destroyed, so the objects go while their folder and variables
    // are still there.
    ~ObjectFolder() { Instances::Clear(); }

    // Instances::Load takes the file's name from the variable, so both the file and the name must
    // be in place before the call.
    void Load(const std::vector<u8>& file) {
        folder.Put("objects.instances", file);
        InstanceVars::fileName.Set("objects.instances");
        Instances::Load();
    }

    static std::vector<u8> Text(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

    // Declared before the folder, so it saves the variables first and, as members are destroyed in
    // reverse, restores them last.
    TestSupport::TweakValuesGuard guard{"instance/", "instances/"};
    TrackFolder folder;
};

}  // namespace

TEST(Instances, PlacedOnTheGroundOrKeptOverAHole) {
    ObjectFolder objects;
    ASSERT_TRUE(Track::LoadCurrent());
    // The track must be loaded by now, as both this point and the grounding of the placements come
    // from casts against it.
    const Vec3 start = Track::current->GroundPoint(0, 0, 0, 1);
    const Vec3 hole(5000.0f, 3.0f, 5000.0f);  // far off the circuit: every cast misses
    objects.Load(Encode({{"cone", {start + Vec3(0, 5, 0)}}, {"block", {start + Vec3(0, 5, 0), hole}}}));
    ASSERT_EQ(Instances::Count(), 3);
    // Cast again from the placement's own height, 5 above the start, to get the ground the loader
    // should have found. Indices follow the file's order: the cone is 0, the blocks are 1 and 2.
    const Vec3 ground = Track::current->GroundPoint(start.x, start.y + 5, start.z, 1);
    EXPECT_NEAR(Instances::At(0)->position.y, ground.y + 0.02f, 1e-4f) << "the cone's spheres sit at 0";
    EXPECT_NEAR(Instances::At(1)->position.y, ground.y + 0.3f + 0.02f, 1e-4f) << "raised by the lowest bottom";
    // A cast that misses still returns a point. Asking for it here keeps the test free of any
    // assumption about its height.
    const Vec3 kept = Track::current->GroundPoint(hole.x, hole.y, hole.z, 1);
    EXPECT_NEAR(Instances::At(2)->position.y, kept.y + 0.3f + 0.02f, 1e-4f) << "the miss the cast kept";
    EXPECT_FLOAT_EQ(Instances::At(2)->position.x, hole.x);
}

TEST(Instances, AStaticBoardNeverMovesALooseConeFalls) {
    ObjectFolder objects;
    // No track loaded: the placements stand where the file says.
    objects.Load(Encode({{"board", {Vec3(0, 10, 0)}}, {"cone", {Vec3(5, 10, 0)}}}));
    ASSERT_EQ(Instances::Count(), 2);
    Instance* board = Instances::At(0);
    Instance* cone = Instances::At(1);
    EXPECT_TRUE(board->body.IsStatic());
    // Placed objects start asleep and would hang in the air; only an awake body falls during the
    // 60 steps, which make one second.
    cone->body.Wake();
    for (int i = 0; i < 60; ++i) CollisionWorld::Step(1.0f / 60.0f);
    // The body's position is the live one, while the instance's own position stays where it was
    // placed, so the two together show a movement.
    EXPECT_FLOAT_EQ(board->body.position.y, board->position.y);
    EXPECT_FALSE(board->Moved());
    EXPECT_LT(cone->body.position.y, cone->position.y - 1.0f) << "nothing under it: it falls";
    EXPECT_TRUE(cone->Moved());
    EXPECT_EQ(Instances::MovedCount(), 1);
    Instances::ResetAll();
    EXPECT_FALSE(cone->Moved()) << "a restart puts it back";
    EXPECT_EQ(cone->body.sleepState, RigidBody::kAsleep);
}

TEST(Instances, AnUnmovedObjectIsNotRelit) {
    ObjectFolder objects;
    objects.Load(Encode({{"barrel", {Vec3(0, 1, 0)}}}));
    Instance* barrel = Instances::At(0);
    ASSERT_NE(barrel, nullptr);
    // The first call after loading lights the object; the second finds it in the same place and
    // does nothing.
    EXPECT_TRUE(barrel->Relight());
    EXPECT_FALSE(barrel->Relight());
    // 0.02 squared is 0.0004, under the limit of 0.001. The later step of 0.1 is past it by
    // itself, at 0.01.
    barrel->body.position = barrel->body.position + Vec3(0.02f, 0, 0);
    EXPECT_FALSE(barrel->Relight()) << "within sqrt(0.001)";
    barrel->body.position = barrel->body.position + Vec3(0.1f, 0, 0);
    EXPECT_TRUE(barrel->Relight());
    EXPECT_GT(barrel->lightLevel, 0.0f);
}

TEST(Instances, TheReplayRecordRoundTrips) {
    ObjectFolder objects;
    objects.Load(Encode({{"cone", {Vec3(0, 10, 0), Vec3(3, 10, 0)}}}));
    ASSERT_EQ(Instances::Count(), 2);
    Instances::At(1)->body.Wake();
    for (int i = 0; i < 10; ++i) CollisionWorld::Step(1.0f / 60.0f);
    // Sized for the largest possible record, with the maximum number of objects all awake.
    std::vector<u8> record(Instances::kMaxInstances * Instances::kStateBytes);
    const u32 bytes = Instances::SaveState(record.data(), u32(record.size()));
    ASSERT_GT(bytes, 0u);
    // A sleeping object's record is 32 bytes shorter than an awake one's, so the position of a
    // record depends on the states before it.
    EXPECT_EQ(bytes, Instances::kStateBytes - 32 + Instances::kStateBytes) << "the sleeping one has no velocities";
    const Vec3 falling = Instances::At(1)->body.position;
    const Vec3 speed = Instances::At(1)->body.velocity;
    // Puts the falling cone back first, so a match below can only come from the record.
    Instances::ResetAll();
    EXPECT_EQ(Instances::LoadState(record.data(), bytes), bytes);
    EXPECT_TRUE(Vec3::NearlyEqual(Instances::At(1)->body.position, falling));
    EXPECT_TRUE(Vec3::NearlyEqual(Instances::At(1)->body.velocity, speed));
    EXPECT_EQ(Instances::LoadState(record.data(), bytes - 1), 0u) << "a cut record";
    EXPECT_EQ(Instances::SaveState(record.data(), 10), 0u) << "a buffer too small";
}

// Here the first object is the awake one, so the long record precedes the short one, the reverse
// of the test above.
TEST(Instances, AReplayKeyframeCarriesTheRecordsForTheSameObjects) {
    ObjectFolder objects;
    objects.Load(Encode({{"cone", {Vec3(0, 10, 0), Vec3(3, 10, 0)}}}));
    ASSERT_EQ(Instances::Count(), 2);
    Instances::At(0)->body.Wake();
    for (int i = 0; i < 10; ++i) CollisionWorld::Step(1.0f / 60.0f);
    const Vec3 falling = Instances::At(0)->body.position;
    std::vector<u8> memory(4096);
    ByteBuffer buffer;
    ByteBuffer::Attach(&buffer, memory.data(), u32(memory.size()));
    Instances::SaveState(&buffer);
    // Eight bytes come before the records: the object count at 0 and the size of the records at 4.
    // The first object's body state follows at 8.
    EXPECT_EQ(buffer.writePos, 8 + Instances::kStateBytes + Instances::kStateBytes - 32);
    Instances::ResetAll();
    // Loading reads from readPos, so it is set to the start of what was saved.
    buffer.readPos = 0;
    EXPECT_TRUE(Instances::LoadState(&buffer));
    EXPECT_EQ(buffer.readPos, buffer.writePos);
    EXPECT_TRUE(Vec3::NearlyEqual(Instances::At(0)->body.position, falling));
    // What was restored records the same bytes again: a playback checks that.
    std::vector<u8> again(memory.size());
    ByteBuffer second;
    ByteBuffer::Attach(&second, again.data(), u32(again.size()));
    Instances::SaveState(&second);
    // Fatal on purpose: the comparison below is only meaningful, and within both ranges, when the
    // lengths agree.
    ASSERT_EQ(second.writePos, buffer.writePos);
    EXPECT_TRUE(std::equal(again.begin(), again.begin() + second.writePos, memory.begin()));

    const struct {
        u32 at, value;
        const char* what;
    } kBad[] = {{0, 3, "a record of three objects for two"}, {4, 9999, "more bytes than two records"},
                {8, 7, "a body state no body has"}};
    for (const auto& c : kBad) {
        // A fresh copy for each case, with one number overwritten in little-endian order, so a
        // refusal has a single cause.
        std::vector<u8> bad(memory.begin(), memory.begin() + buffer.writePos);
        for (int k = 0; k < 4; ++k) bad[c.at + u32(k)] = u8(c.value >> (8 * k));
        ByteBuffer b;
        ByteBuffer::Attach(&b, bad.data(), u32(bad.size()));
        // Attach leaves the write position at 0, so the length of the copied record has to be set
        // by hand.
        b.writePos = u32(bad.size());
        EXPECT_FALSE(Instances::LoadState(&b)) << c.what;
    }
}

TEST(Instances, TheObjectsGoWithTheMemoryLevelTheyWereLoadedIn) {
    ObjectFolder objects;
    ASSERT_NE(Mem::MainContext().Push(0), nullptr);
    objects.Load(Encode({{"cone", {Vec3(0, 10, 0), Vec3(3, 10, 0)}}}));
    EXPECT_EQ(Instances::Count(), 2);
    // Popping the level takes the memory the instances were loaded in. The list must be emptied
    // with it, or it would keep pointers into released memory.
    ASSERT_TRUE(Mem::MainContext().Pop());
    EXPECT_EQ(Instances::Count(), 0) << "no body is left in the world the level took";
    objects.Load(Encode({{"barrel", {Vec3(0, 1, 0)}}}));
    EXPECT_EQ(Instances::Count(), 1) << "a later load places afresh";
}

TEST(Instances, FileFaults) {
    ObjectFolder objects;
    std::vector<Vec3> many;
    // 201 is one more than the limit, and a spacing of 2 keeps the cones apart.
    for (int i = 0; i < 201; ++i) many.push_back(Vec3(f32(i) * 2.0f, 1, 0));
    objects.Load(Encode({{"cone", many}}));
    EXPECT_EQ(Instances::Count(), Instances::kMaxInstances) << "placements past 200 are left out";
    Instances::Clear();

    std::vector<InstanceFile::Type> types;
    std::string why;
    // The lengths do not count the closing zero: 1023 characters are the most a name may have, and
    // 1024 the first length refused.
    const std::string longest(1023, 'c'), tooLong(1024, 'c');
    std::vector<u8> ok = Encode({{longest, {Vec3()}}});
    EXPECT_TRUE(InstanceFile::Parse(ok.data(), ok.size(), &types, &why)) << why;
    std::vector<u8> bad = Encode({{tooLong, {Vec3()}}});
    EXPECT_FALSE(InstanceFile::Parse(bad.data(), bad.size(), &types, &why));
    EXPECT_NE(why.find("1023"), std::string::npos) << why;
    std::vector<u8> cut = Encode({{"cone", {Vec3(), Vec3()}}});
    // Takes one byte off the last float, so the counts promise two placements while only one is
    // complete. Parse must refuse the file as a whole and not keep the first.
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(InstanceFile::Parse(cut.data(), cut.size(), &types, &why));
    objects.Load(cut);
    EXPECT_EQ(Instances::Count(), 0) << "a bad file places nothing";
    // This name stands for having no file at all, so loading with it must also leave the list
    // empty.
    InstanceVars::fileName.Set(InstanceVars::kNoInstances);
    Instances::Load();
    EXPECT_EQ(Instances::Count(), 0);
}
