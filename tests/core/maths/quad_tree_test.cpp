// The collision quad-tree helpers: the statistics walk, Flatten and
// Relocate, and the links Relocate refuses.
#include <gtest/gtest.h>

#include <vector>

#include "core/maths/quad_tree.h"

namespace quad_tree_test {

// A root with two children; the second has one child of its own.
struct SmallTree {
    // The children point into this same array, so a copied SmallTree would still link to the nodes
    // of the original.
    QuadTreeNode nodes[4];
    SmallTree() {
        nodes[0].children[0] = &nodes[1];
        nodes[0].children[2] = &nodes[2];
        nodes[2].children[3] = &nodes[3];
        // The two runs cover triangles 0 to 2 and 3 to 7, which is why the tests pass 8 as the
        // triangle count.
        nodes[1].first = 0, nodes[1].count = 3;
        nodes[3].first = 3, nodes[3].count = 5;
        for (i32 i = 0; i < 4; ++i) {
            nodes[i].bounds.min = Vec3(0, 0, 0);
            // The x extents are 4, 3, 2 and 1, so the deepest node supplies the smallest extent.
            nodes[i].bounds.max = Vec3(4.0f - f32(i), 2, 8);
        }
    }
};

TEST(QuadTree, StatisticsWalk) {
    SmallTree t;
    QuadTree::GatherStatistics(&t.nodes[0]);
    // The statistics are static and each walk starts them afresh. Depth counts from 0 at the root,
    // so the grandchild is at 2; a null root leaves 9e30, the starting value of the minimum.
    EXPECT_EQ(QuadTree::statistics.nodes, 4);
    EXPECT_EQ(QuadTree::statistics.largestLeaf, 5);
    EXPECT_EQ(QuadTree::statistics.deepest, 2);
    EXPECT_EQ(QuadTree::statistics.smallestExtent, 1.0f);
    QuadTree::GatherStatistics(nullptr);
    EXPECT_EQ(QuadTree::statistics.nodes, 0);
    EXPECT_EQ(QuadTree::statistics.smallestExtent, 9e30f);
}

// The release callback gets only the node, so the count has to live outside the test and be reset
// before use.
i32 g_released = 0;
void CountRelease(const QuadTreeNode*) { ++g_released; }

TEST(QuadTree, FlattenNumbersDepthFirstAndRelocateLinksBack) {
    SmallTree t;
    QuadTreeRecord records[4];
    g_released = 0;
    ASSERT_EQ(QuadTree::Flatten(&t.nodes[0], records, &CountRelease), 4);
    EXPECT_EQ(g_released, 4);
    const u32 none = QuadTreeRecord::kNone;
    // A node gets its number before its children, and empty slots take none: the root is 0, its
    // slots 0 and 2 become 1 and 2, and the grandchild 3. A child's index is thus greater than its
    // parent's, which Relocate insists on.
    EXPECT_EQ(records[0].children[0], 1u);
    EXPECT_EQ(records[0].children[1], none);
    EXPECT_EQ(records[0].children[2], 2u);
    EXPECT_EQ(records[2].children[3], 3u);
    EXPECT_EQ(records[3].count, 5);

    QuadTreeNode back[4];
    ASSERT_TRUE(QuadTree::Relocate(records, 4, 8, back));
    EXPECT_EQ(back[0].children[0], &back[1]);
    EXPECT_EQ(back[0].children[1], nullptr);
    EXPECT_EQ(back[0].children[2], &back[2]);
    EXPECT_EQ(back[2].children[3], &back[3]);
    EXPECT_EQ(back[3].first, 3);
    EXPECT_EQ(back[1].bounds.max, Vec3(3, 2, 8));
}

TEST(QuadTree, RelocateRefusesLinksThatAWalkCouldNotFollow) {
    struct Case {
        const char* what;
        u32 node, child, index;
        i32 triangles;
    };
    // Each case overwrites one link of a valid set of records: node, child slot, new index, then
    // the triangle count. Index 4 is the first one past four records, and node 3 already belongs
    // to node 2 when the root claims it.
    const Case cases[] = {
        {"a child index past the nodes", 0, 1, 4, 8},
        {"a node its own child", 2, 0, 2, 8},
        {"a child before its parent", 2, 0, 1, 8},
        {"a second parent", 0, 3, 3, 8},
        {"children under a leaf", 1, 0, 3, 8},
    };
    for (const Case& c : cases) {
        SmallTree t;
        QuadTreeRecord records[4];
        QuadTree::Flatten(&t.nodes[0], records);
        records[c.node].children[c.child] = c.index;
        QuadTreeNode back[4];
        EXPECT_FALSE(QuadTree::Relocate(records, 4, c.triangles, back)) << c.what;
    }
    SmallTree t;
    QuadTreeRecord records[4];
    QuadTree::Flatten(&t.nodes[0], records);
    QuadTreeNode back[4];
    // Node 3 needs triangles 3 to 7, so 3 + 5 = 8 exceeds a count of 7.
    EXPECT_FALSE(QuadTree::Relocate(records, 4, 7, back)) << "a run past the triangles";
    EXPECT_TRUE(QuadTree::Relocate(records, 4, 8, back));
}

}  // namespace quad_tree_test
