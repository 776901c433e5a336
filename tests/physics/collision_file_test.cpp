// The ".collision" reader: a good file, the damaged files it must refuse
// (every load fault: lengths, counts, child links, runs, values), and
// TrackCollision::Load through the file system, with and without a path.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/shell/app.h"
#include "physics/collision_file.h"
#include "physics/tri_mesh_shape.h"
#include "tests/physics/physics_test_helpers.h"
#include "tests/physics/track_test_helpers.h"
#include "tests/support/temp_mounts.h"

namespace collision_file_test {

using track_test::NodeCountAt;
using track_test::PutU32;

// 32 triangles under a root with four leaves of 8 (nodes 0 to 4).
struct SmallFile {
    // Grid(4) gives the 32 triangles that the offsets in the fault table assume. bytes is built
    // from triangles, so this member must stay declared first.
    std::vector<CollisionTriangle> triangles = track_test::Grid(4);
    std::vector<u8> bytes = track_test::FileOf(triangles, 8);
    // Byte offset of a node's record: past the triangles, then past the four bytes of the node
    // count. Node(2) is 2948 + 4 + 2 * 48 = 3048.
    size_t Node(u32 index) const { return NodeCountAt(32) + 4 + index * TriMeshShape::kNodeRecordSize; }
};

TEST(CollisionFile, GoodFileLoadsWithItsTree) {
    SmallFile f;
    // 4 bytes of triangle count, 2944 of triangles, 4 of node count and 240 of nodes make 3192. A
    // change to either record size shows up here first.
    ASSERT_EQ(f.bytes.size(), 8 + 32 * 92 + 5 * 48u);
    TriMeshShape shape;
    ASSERT_TRUE(CollisionFile::Decode(f.bytes.data(), f.bytes.size(), &shape));
    EXPECT_EQ(shape.triangleCount, 32);
    EXPECT_EQ(shape.nodeCount, 5);
    EXPECT_EQ(shape.bounds.max, Vec3(4, 0, 4));
    // The file links nodes by index; once decoded, the links are pointers into one node array that
    // starts at the root, so child c of the root is node c + 1.
    for (i32 c = 0; c < 4; ++c) EXPECT_EQ(shape.root->children[c], &shape.root[c + 1]);
    f32 fraction;
    EXPECT_NE(shape.Raycast(Vec3(1.5f, 1, 2.5f), Vec3(1.5f, -1, 2.5f), &fraction), nullptr);
}

TEST(CollisionFile, RootLeafWithoutTrianglesIsAMeshNothingHits) {
    std::vector<u8> bytes(8 + 48, 0);
    PutU32(bytes, 4, 1);  // N = 0, M = 1
    // All ones means no child. A zero left here would name node 0, making the root its own child,
    // which the reader refuses.
    for (i32 c = 0; c < 4; ++c) PutU32(bytes, 8 + size_t(c) * 4, 0xFFFFFFFFu);
    TriMeshShape shape;
    ASSERT_TRUE(CollisionFile::Decode(bytes.data(), bytes.size(), &shape));
    EXPECT_EQ(shape.triangleCount, 0);
    const BoxTreeNode* const* hits = nullptr;
    const i32 leaves = shape.Query(BBox{Vec3(-1, -1, -1), Vec3(1, 1, 1)}, hits);
    // The query may return the empty root or nothing at all; both pass, as long as no returned
    // leaf offers a triangle.
    for (i32 i = 0; i < leaves; ++i) EXPECT_EQ(hits[i]->count, 0);
    f32 fraction;
    EXPECT_EQ(shape.Raycast(Vec3(0, 1, 0), Vec3(0, -1, 0), &fraction), nullptr);
    // 9e30 is the sweep's answer when nothing is hit, not a fraction along the path.
    EXPECT_EQ(shape.SweepFraction(Vec3(0, 1, 0), Vec3(0, -2, 0), nullptr), 9e30f);
}

struct Fault {
    const char* what;
    // Edits the bytes of a fresh SmallFile in place; it may also change their length.
    std::function<void(SmallFile&)> damage;
};

TEST(CollisionFile, DamagedFilesAreRefused) {
    // Offsets within a 48-byte node: four child indices from 0, first triangle at 16, triangle
    // count at 20, bounds from 24. Within a 92-byte triangle the face plane comes first and the
    // flags sit at 88, material in the low four bits and bump above them, so 1 | 6 << 4 is
    // material 1 with bump 6.
    const Fault faults[] = {
        {"empty", [](SmallFile& f) { f.bytes.clear(); }},
        {"only the triangle count", [](SmallFile& f) { f.bytes.resize(4); }},
        {"a triangle count past the end", [](SmallFile& f) { PutU32(f.bytes, 0, 33); }},
        {"a huge triangle count", [](SmallFile& f) { PutU32(f.bytes, 0, 0xFFFFFFF0u); }},
        {"a node count past the end", [](SmallFile& f) { PutU32(f.bytes, NodeCountAt(32), 6); }},
        {"a node count short of the end", [](SmallFile& f) { PutU32(f.bytes, NodeCountAt(32), 4); }},
        {"a byte too many", [](SmallFile& f) { f.bytes.push_back(0); }},
        {"a byte too few", [](SmallFile& f) { f.bytes.pop_back(); }},
        {"a child index equal to M", [](SmallFile& f) { PutU32(f.bytes, f.Node(0) + 8, 5); }},
        {"a child index far past M", [](SmallFile& f) { PutU32(f.bytes, f.Node(0), 0x7FFFFFFFu); }},
        {"a node that is its own child", [](SmallFile& f) { PutU32(f.bytes, f.Node(0), 0); }},
        {"a link back to the root (a cycle)",
         [](SmallFile& f) {
             // Leaf 1 made inner, pointing back at 0.
             PutU32(f.bytes, f.Node(1) + 16, 0xFFFFFFFFu);
             // The run is emptied as well, so that the node is not refused merely as a leaf that
             // also has children.
             PutU32(f.bytes, f.Node(1) + 20, 0);
             PutU32(f.bytes, f.Node(1), 0);
         }},
        {"a child below its parent",
         [](SmallFile& f) {
             PutU32(f.bytes, f.Node(2) + 16, 0xFFFFFFFFu);
             PutU32(f.bytes, f.Node(2) + 20, 0);
             // Node 2 now points to node 1, which stands earlier in the array, while children must
             // come after their parents. The root still links to node 1 too, so the one-parent
             // rule is broken as well.
             PutU32(f.bytes, f.Node(2), 1);
         }},
        {"a node with two parents", [](SmallFile& f) { PutU32(f.bytes, f.Node(0) + 4, 1); }},
        {"a run past the triangles", [](SmallFile& f) { PutU32(f.bytes, f.Node(4) + 20, 9); }},
        {"a run starting past the triangles", [](SmallFile& f) { PutU32(f.bytes, f.Node(4) + 16, 40); }},
        {"a negative first triangle", [](SmallFile& f) { PutU32(f.bytes, f.Node(1) + 16, 0xFFFFFFFFu); }},
        {"a negative triangle count", [](SmallFile& f) { PutU32(f.bytes, f.Node(1) + 20, 0xFFFFFFF0u); }},
        {"a run whose end wraps", [](SmallFile& f) { PutU32(f.bytes, f.Node(1) + 20, 0x7FFFFFFFu); }},
        {"a leaf that also has children", [](SmallFile& f) { PutU32(f.bytes, f.Node(1), 2); }},
        {"a triangle plane that is not a number", [](SmallFile& f) { PutU32(f.bytes, 4 + 92 * 3, 0x7FC00000u); }},
        {"a triangle bound that is infinite", [](SmallFile& f) { PutU32(f.bytes, 4 + 92 * 3 + 76, 0x7F800000u); }},
        {"a node bound that is not a number", [](SmallFile& f) { PutU32(f.bytes, f.Node(2) + 24, 0xFFC00000u); }},
        {"a material past the table", [](SmallFile& f) { PutU32(f.bytes, 4 + 92 * 5 + 88, 13); }},
        {"a bump past the table", [](SmallFile& f) { PutU32(f.bytes, 4 + 92 * 5 + 88, 1 | 6 << 4); }},
    };
    for (const Fault& fault : faults) {
        // A new file for each fault, so that damage never adds up and each refusal belongs to its
        // own entry.
        SmallFile f;
        fault.damage(f);
        TriMeshShape shape;
        // Starts null so that the check below proves Decode itself supplied a reason.
        const char* why = nullptr;
        EXPECT_FALSE(CollisionFile::Decode(f.bytes.data(), f.bytes.size(), &shape, &why)) << fault.what;
        EXPECT_NE(why, nullptr) << fault.what;
        EXPECT_EQ(shape.root, nullptr) << fault.what;
        EXPECT_EQ(shape.triangleCount, 0) << fault.what;
    }
}

TEST(CollisionFile, ChainsDeeperThanAnyBuiltTreeAreRefused) {
    // Node i's only child is node i + 1: children above their parents, one
    // parent each, but 80 levels deep.
    const u32 m = 80;
    std::vector<u8> bytes(8 + 48 * m, 0);
    PutU32(bytes, 4, m);
    for (u32 i = 0; i < m; ++i) {
        const size_t at = 8 + 48 * size_t(i);
        for (i32 c = 0; c < 4; ++c) PutU32(bytes, at + size_t(c) * 4, 0xFFFFFFFFu);
        // The last node keeps no child and ends the chain as an empty leaf; linking it onward
        // would give index M, a different fault from depth.
        if (i + 1 < m) PutU32(bytes, at, i + 1);
    }
    TriMeshShape shape;
    EXPECT_FALSE(CollisionFile::Decode(bytes.data(), bytes.size(), &shape));
    // The same chain 60 deep is a tree like any other.
    bytes.resize(8 + 48 * 60);
    PutU32(bytes, 4, 60);
    // Node 59 still pointed at node 60, which the shorter file no longer holds, so its link is cut
    // to make it the new end of the chain.
    PutU32(bytes, 8 + 48 * 59, 0xFFFFFFFFu);
    EXPECT_TRUE(CollisionFile::Decode(bytes.data(), bytes.size(), &shape));
}

int g_readErrors = 0;
void CountReadError() { ++g_readErrors; }

TEST(TrackCollision, LoadReadsTheFileAndADamagedOneIsAReadError) {
    TempMounts mounts("collision");
    SmallFile good;
    mounts.Put("pcdata/tracks/t/t.collision", std::string(good.bytes.begin(), good.bytes.end()));
    SmallFile bad;
    bad.bytes.pop_back();
    mounts.Put("pcdata/tracks/t/bad.collision", std::string(bad.bytes.begin(), bad.bytes.end()));

    // The hook is shared by the whole program and is put back on the last line. The checks in
    // between are EXPECTs because a failed ASSERT would return before that.
    const App::ReadErrorHook saved = App::readErrorHook;
    App::readErrorHook = CountReadError;
    g_readErrors = 0;
    physics_test::LogCapture log;
    TriMeshShape shape;
    EXPECT_TRUE(TrackCollision::Load("data|tracks/t/t.collision", &shape));
    EXPECT_EQ(shape.triangleCount, 32);
    EXPECT_EQ(g_readErrors, 0);

    // The shape still holds the 32 triangles of the good load, so the null root below shows that a
    // failed load also empties a shape already in use.
    EXPECT_FALSE(TrackCollision::Load("data|tracks/t/bad.collision", &shape));
    EXPECT_EQ(shape.root, nullptr);
    EXPECT_EQ(g_readErrors, 1);
    EXPECT_NE(log.Text().find("tracks/t/bad.collision is damaged"), std::string::npos) << log.Text();

    // With noassert the load still returns false, for a damaged file and a missing one alike, but
    // the hook is not called: the count stays at 1.
    EXPECT_FALSE(TrackCollision::Load("data(noassert)|tracks/t/bad.collision", &shape));
    EXPECT_FALSE(TrackCollision::Load("data(noassert)|tracks/t/missing.collision", &shape));
    EXPECT_EQ(g_readErrors, 1);
    App::readErrorHook = saved;
}

TEST(TrackCollision, WithoutAPathOneWideLevelTriangleOfTrack) {
    TriMeshShape shape;
    ASSERT_TRUE(TrackCollision::Load(nullptr, &shape));
    EXPECT_EQ(shape.triangleCount, 1);
    EXPECT_EQ(shape.nodeCount, 1);
    // Material 1 with bump 0, from the low bits of the flags.
    EXPECT_EQ(shape.triangles[0].flags, 1u);
    EXPECT_EQ(shape.bounds.min, Vec3(-2000, 0, -2000));
    EXPECT_EQ(shape.bounds.max, Vec3(2000, 0, 2000));
    f32 fraction;
    const CollisionTriangle* hit = shape.Raycast(Vec3(100, 1, 100), Vec3(100, -1, 100), &fraction);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->face.normal, Vec3(0, 1, 0));
    // Outside the triangle: a corner of the square it sits in.
    EXPECT_EQ(shape.Raycast(Vec3(1900, 1, 1900), Vec3(1900, -1, 1900), &fraction), nullptr);
}

}  // namespace collision_file_test
