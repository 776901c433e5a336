// The cupid game's rules without drawing: wall edges and the three wall
// tests, the effects and their sound levels, the rules' pace and end, the
// ribbons, the pools, the drawing's own arithmetic and a lint of the three
// levels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "minigames/cupid/cupid_draw.h"
#include "minigames/cupid/cupid_effects.h"
#include "minigames/cupid/cupid_levels.h"
#include "minigames/cupid/cupid_rules.h"
#include "minigames/cupid/cupid_walls.h"
#include "ui/zoned_texture.h"

namespace cupid_game_test {

using namespace CupidGame;

// A fresh world for each test, with 42-pixel people.
class Cupid : public ::testing::Test {
protected:
    void SetUp() override {
        held_ = std::make_unique<World>();
        world = held_.get();
        for (i32 c = 0; c < kCharacters; ++c) {
            world->zoneW[c] = 42;
            world->zoneH[c] = 42;
        }
    }
    void TearDown() override { world = nullptr; }
    void Walls(std::initializer_list<CupidWallEdge> edges) {
        world->edgeCount = 0;
        for (const CupidWallEdge& e : edges) world->edges[world->edgeCount++] = e;
    }
    std::unique_ptr<World> held_;
};

// A floor from (0, 100) to (200, 100): the open side is above it.
const CupidWallEdge kFloor = MakeEdge(0, 100, 200, 100);

TEST_F(Cupid, EdgesSwapTurnTheDirectionAndSortByTop) {
    const CupidWallEdge e = MakeEdge(10, 50, 40, 10);
    EXPECT_EQ(e.x0, 40);
    EXPECT_EQ(e.y0, 10);
    EXPECT_EQ(e.x1, 10);
    EXPECT_EQ(e.y1, 50);
    // The stored direction (30, -40) turned: (-40, -30) / 50.
    EXPECT_FLOAT_EQ(e.nx, -0.8f);
    EXPECT_FLOAT_EQ(e.ny, -0.6f);
    EXPECT_FLOAT_EQ(e.step, -30.0f / 40.0f);
    const CupidWallEdge point = MakeEdge(5, 5, 5, 5);
    EXPECT_EQ(point.nx, 0.0f);
    EXPECT_EQ(point.ny, 0.0f);
    EXPECT_EQ(kFloor.nx, 0.0f);
    EXPECT_EQ(kFloor.ny, -1.0f);

    const i32 segments[][4] = {{0, 300, 10, 320}, {0, 20, 10, 0}, {5, 100, 5, 90}};
    CupidWallEdge edges[3];
    ASSERT_EQ(BuildEdges(segments, 3, edges), 3);
    EXPECT_EQ(edges[0].y0, 0);
    EXPECT_EQ(edges[1].y0, 90);
    EXPECT_EQ(edges[2].y0, 300);
    // More segments than edges: the rest are left out.
    static i32 many[300][4];
    for (i32 i = 0; i < 300; ++i) {
        many[i][0] = 0;
        many[i][1] = i;
        many[i][2] = 10;
        many[i][3] = i;
    }
    static CupidWallEdge lots[kMaxEdges];
    EXPECT_EQ(BuildEdges(many, 300, lots), kMaxEdges);
}

TEST_F(Cupid, CircleContactsTable) {
    Walls({kFloor});
    struct Case {
        f32 x, y, r;
        i32 count;
        f32 distance, nx, ny;
    };
    const f32 corner = std::sqrt(125.0f);
    const Case cases[] = {
        {100, 90, 20, 1, 10, 0, -1},                           // over the line
        {100, 110, 20, 0, 0, 0, 0},                            // behind it
        {-5, 105, 20, 0, 0, 0, 0},                             // behind, near an end point
        {-10, 95, 20, 1, corner, -10 / corner, -5 / corner},   // at the corner: radial
        {210, 95, 20, 1, corner, 10 / corner, -5 / corner},    // the other corner
        {100, 70, 20, 0, 0, 0, 0},                             // out of reach
    };
    for (const Case& c : cases) {
        static CupidContactList list;
        EXPECT_EQ(CircleContacts(Circle{c.x, c.y, c.r}, &list), c.count > 0) << c.x << "," << c.y;
        ASSERT_EQ(list.count, c.count) << c.x << "," << c.y;
        if (c.count == 0) continue;
        EXPECT_NEAR(list.contacts[0].distance, c.distance, 1e-4);
        EXPECT_NEAR(list.contacts[0].nx, c.nx, 1e-4);
        EXPECT_NEAR(list.contacts[0].ny, c.ny, 1e-4);
    }
    // The list stops at 256.
    world->edgeCount = kMaxEdges;
    for (i32 i = 0; i < kMaxEdges; ++i) world->edges[i] = kFloor;
    static CupidContactList list;
    EXPECT_TRUE(CircleContacts(Circle{100, 90, 20}, &list));
    EXPECT_EQ(list.count, kMaxContacts);
}

TEST_F(Cupid, SweepContactTable) {
    // A slanted wall through (50, 100) met at the same fraction as the floor.
    const CupidWallEdge slant = MakeEdge(0, 150, 100, 50);
    const CupidWallEdge lower = MakeEdge(0, 105, 200, 105);
    struct Case {
        std::initializer_list<CupidWallEdge> walls;
        f32 ax, ay, bx, by;
        bool hit;
        f32 depth, nx, ny;
    };
    const f32 h = std::sqrt(0.5f);
    const Case cases[] = {
        {{kFloor}, 0, 100, 50, 100, false, 0, 0, 0},           // along the line
        {{kFloor}, 50, 100, 50, 110, true, 10, 0, -1},         // from on it to behind it
        {{kFloor}, 50, 110, 50, 90, false, 0, 0, 0},           // from behind to the open side
        {{kFloor}, 250, 90, 250, 110, false, 0, 0, 0},         // past its end
        {{lower, kFloor}, 50, 90, 50, 120, true, 20, 0, -1},   // the first met wins
        {{kFloor, slant}, 50, 90, 50, 110, true, 10, 0, -1},   // a tie keeps the earlier edge
        {{slant, kFloor}, 50, 90, 50, 110, true, 10 * h, -h, -h},
    };
    for (const Case& c : cases) {
        Walls(c.walls);
        static CupidContactList list;
        ASSERT_EQ(SweepContact(c.ax, c.ay, c.bx, c.by, &list, 0.0f), c.hit) << c.ax << "," << c.ay;
        if (!c.hit) continue;
        ASSERT_EQ(list.count, 1);
        EXPECT_NEAR(list.contacts[0].distance, c.depth, 1e-3);
        EXPECT_NEAR(list.contacts[0].nx, c.nx, 1e-4);
        EXPECT_NEAR(list.contacts[0].ny, c.ny, 1e-4);
    }
    Walls({kFloor});
    const f32 px[2] = {50, 20}, py[2] = {90, 90};
    f32 x[2] = {50, 20}, y[2] = {110, 95};
    PushPointsOutOfWalls(px, py, x, y, 2);
    EXPECT_FLOAT_EQ(x[0], 50.0f);
    EXPECT_FLOAT_EQ(y[0], 99.0f);  // one pixel out
    EXPECT_FLOAT_EQ(y[1], 95.0f);  // never crossed
}

TEST_F(Cupid, EffectTable) {
    struct Row {
        i32 kind;
        u32 sample;
        i32 sparks, sparkKind, zone0, life0, zoneLast, lifeLast;
    };
    const Row rows[] = {
        {kScrape, 85, 1, 1, -1, 10, -1, 10},   {kBat, 85, 4, 2, 1, 60, 0, 63},
        {kLaunch, 81, 0, 0, 0, 0, 0, 0},       {kBounce, 78, 1, 1, -1, 10, -1, 10},
        {kBurst, 83, 4, 2, 1, 60, 1, 69},      {kThrow, 82, 0, 0, 0, 0, 0, 0},
        {kSplat, 83, 4, 2, 0, 60, 0, 69},      {kHit, 84, 50, 2, 2, 60, 3, 109},
        {kFinalHit, 79, 100, 2, 2, 250, 2, 349}, {kBurstOver, 0, 4, 2, 0, 60, 0, 69},
    };
    for (const Row& r : rows) {
        const EffectRecipe& e = Recipe(r.kind);
        EXPECT_EQ(e.sample, r.sample) << r.kind;
        EXPECT_EQ(e.sparks, r.sparks) << r.kind;
        if (r.sparks == 0) continue;
        EXPECT_EQ(e.sparkKind, r.sparkKind) << r.kind;
        EXPECT_EQ(SparkZone(r.kind, 0), r.zone0) << r.kind;
        EXPECT_EQ(SparkLife(r.kind, 0), r.life0) << r.kind;
        EXPECT_EQ(SparkZone(r.kind, r.sparks - 1), r.zoneLast) << r.kind;
        EXPECT_EQ(SparkLife(r.kind, r.sparks - 1), r.lifeLast) << r.kind;
    }
    // The hits' flowers: zone 3, then 4, then 2.
    EXPECT_EQ(SparkZone(kHit, 1), 3);
    EXPECT_EQ(SparkZone(kHit, 2), 4);
    EXPECT_EQ(SparkZone(kHit, 3), 2);

    // A hit throws 50 flowers upward; a full pool drops them.
    const f32 at[2] = {100, 100};
    Effect(kHit, at, 0, 0);
    ASSERT_EQ(world->sparks.count, 50);
    for (i32 i = 0; i < 50; ++i) {
        EXPECT_LT(world->sparks.items[i].vy, 0.0f);
        EXPECT_EQ(world->sparks.items[i].kind, 2);
        EXPECT_EQ(world->sparks.items[i].bounce, 1);
    }
    world->sparks.count = kPoolSize;
    Effect(kFinalHit, at, 0, 0);
    EXPECT_EQ(world->sparks.count, kPoolSize);
}

TEST_F(Cupid, EffectSoundLevels) {
    struct Case {
        f32 x, y, camX, camY, gain;
        i32 jitter;
        i32 volume, pan;
        f32 pitch;
    };
    const Case cases[] = {
        {320, 240, 0, 0, 1, 128, 255, 127, 1.0f},     // the centre, no jitter
        {320, 240, 0, 0, 1, 0, 255, 127, 0.95f},      // jitter raises the pitch word by 50
        {0, 480, 0, 0, 1, 128, 102, 0, 0.873f},       // low left, 2.5 half-views out: panned left, pitched down
        {1920, 240, 0, 0, 1, 128, 25, 255, 1.0f},     // ten view widths away: a tenth
        {-100, 240, 420, 0, 0.5f, 128, 127, 127, 1.0f},  // the camera moves the sound
    };
    for (const Case& c : cases) {
        const EffectLevels l = EffectSoundLevels(c.x, c.y, c.camX, c.camY, c.gain, 1.0f, c.jitter);
        EXPECT_EQ(l.volume, c.volume) << c.x;
        EXPECT_EQ(l.pan, c.pan) << c.x;
        EXPECT_NEAR(l.pitch, c.pitch, 1e-4) << c.x;
    }
}

TEST_F(Cupid, IntervalFallsThenSpeedRises) {
    BuildLevel(*world, 0, nullptr);
    i32 interval = 300;
    f32 speed = 1.0f;
    for (i32 s = 1; s <= 600 * 140; ++s) {
        world->steps = s;
        ASSERT_TRUE(RulesTick());
        if (s % 600 != 0) continue;
        if (interval - 10 > 60) {
            interval -= 10;
        } else {
            interval = 60;
            speed = std::min(10.0f, speed + 0.1f);
        }
        ASSERT_EQ(world->interval, interval) << s;
        ASSERT_NEAR(world->speed, speed, 1e-4) << s;
        if (world->interval > 60) {
            ASSERT_EQ(world->speed, 1.0f);
        }
    }
    EXPECT_EQ(world->interval, 60);
    EXPECT_FLOAT_EQ(world->speed, 10.0f);
}

TEST_F(Cupid, NobodyLeftToLoveEndsTheRun) {
    BuildLevel(*world, 0, nullptr);
    ASSERT_TRUE(AnyLovePair());
    // Level 0: everybody loves person 1; without it nobody throws.
    Person* star = FindPerson(1);
    ASSERT_NE(star, nullptr);
    star->removed = 1;
    EXPECT_FALSE(AnyLovePair());
    world->throwCountdown = 1;
    ASSERT_TRUE(RulesTick());
    EXPECT_TRUE(world->over);
    for (i32 i = 0; i < world->people.count; ++i) EXPECT_EQ(world->people.items[i].throwNow, 0);
    // The end waits 180 steps, then a press of fire confirms it.
    world->pressed = kButtonFire;
    for (i32 s = 0; s < 179; ++s) ASSERT_TRUE(RulesTick());
    world->pressed = 0;
    EXPECT_TRUE(RulesTick());
    world->pressed = kButtonFire;
    EXPECT_FALSE(RulesTick());
}

TEST_F(Cupid, ThrowsArcOntoTheTarget) {
    struct Case {
        f32 sx, sy, tx, ty;
    };
    // Level, uphill, downhill, backwards, and straight above or below.
    const Case cases[] = {{100, 500, 400, 500}, {100, 500, 300, 350}, {400, 300, 100, 500},
                          {100, 500, 100, 300}, {100, 300, 100, 500}, {100, 300, 100.4f, 500}};
    for (const Case& c : cases) {
        const Heart h = Throw(c.sx, c.sy, c.tx, c.ty, 0.02f);
        ASSERT_TRUE(std::isfinite(h.vx) && std::isfinite(h.vy)) << c.tx << "," << c.ty;
        EXPECT_LT(h.vy, 0.0f);  // always thrown upward
        // Fly it: it passes within a few pixels of the target.
        f32 x = h.x, y = h.y, vy = h.vy, best = 1e9f;
        for (i32 s = 0; s < 2000; ++s) {
            vy += h.gravity;
            x += h.vx;
            y += vy;
            best = std::min(best, std::hypot(x - c.tx, y - c.ty));
        }
        const bool straight = std::fabs(c.tx - c.sx) < 1.0f;
        EXPECT_LT(best, straight ? 40.0f : 6.0f) << c.tx << "," << c.ty;
    }
}

TEST_F(Cupid, RibbonsAreCutSnapAndGrowBack) {
    Walls({});
    world->craft.x = 1000;  // out of the way
    struct Case {
        f32 arrowY;
        i32 breakIndex;
    };
    // Points hang 6 pixels apart from y 100. An arrow within reach of point
    // 0 only cuts at 1; beside point 4 (3 and 5 within reach too) at 4; of
    // point 9 only, at 7.
    for (const Case c : {Case{92, 1}, Case{124, 4}, Case{162, 7}}) {
        CupidRibbon r;
        for (i32 i = 0; i < kRibbonPoints; ++i) {
            r.x[i] = r.px[i] = 100;
            r.y[i] = r.py[i] = 100 + 6.0f * f32(i);
        }
        r.anchorX = 100;
        r.anchorY = 100;
        world->arrows.count = 0;
        Arrow a;
        a.x = c.arrowY == 124 ? 103.0f : 100.0f;
        a.y = c.arrowY;
        world->arrows.Insert(a);
        r.SolveConstraints();
        EXPECT_EQ(r.broken, 1) << c.arrowY;
        EXPECT_EQ(r.breakIndex, c.breakIndex) << c.arrowY;
        EXPECT_EQ(r.release, 179) << c.arrowY;  // cut with 180, counted down the same step
    }
    world->arrows.count = 0;
    // Stretched past sqrt(2000): snaps with 120.
    CupidRibbon r;
    for (i32 i = 0; i < kRibbonPoints; ++i) {
        r.x[i] = r.px[i] = 100 + (i >= 3 ? 600.0f : 0.0f);
        r.y[i] = r.py[i] = 100 + 6.0f * f32(i);
    }
    r.anchorX = 100;
    r.anchorY = 100;
    r.SolveConstraints();
    ASSERT_EQ(r.broken, 1);
    EXPECT_EQ(r.release, 120);
    EXPECT_GE(r.breakIndex, 1);
    EXPECT_LE(r.breakIndex, 7);
    // On the step the timer runs out the loose points gather on the last
    // attached one.
    r.release = 1;
    r.breakIndex = 4;
    r.SolveConstraints();
    EXPECT_EQ(r.broken, 0);
    for (i32 i = 4; i < kRibbonPoints; ++i) {
        EXPECT_EQ(r.x[i], r.x[3]);
        EXPECT_EQ(r.y[i], r.y[3]);
        EXPECT_EQ(r.px[i], r.x[3]);
    }
    // A broken ribbon's index is kept within 1..9 by the links.
    r.broken = 1;
    r.release = 50;
    r.breakIndex = 12;
    r.SolveConstraints();
    EXPECT_EQ(r.breakIndex, 9);
}

TEST_F(Cupid, PoolsStaySortedAndDropWhenFull) {
    for (const bool sorted : {true, false}) {
        sortedInsertion = sorted;
        world->hearts.count = 0;
        const f32 xs[] = {5, 1, 3, 3, 9, 0};
        for (i32 i = 0; i < 6; ++i) {
            Heart h;
            h.x = xs[i];
            h.thrower = i;
            ASSERT_TRUE(world->hearts.Insert(h));
        }
        for (i32 i = 1; i < 6; ++i) EXPECT_LE(world->hearts.items[i - 1].x, world->hearts.items[i].x);
        if (sorted) {
            // Equal x keep their insertion order.
            EXPECT_EQ(world->hearts.items[2].thrower, 2);
            EXPECT_EQ(world->hearts.items[3].thrower, 3);
        }
    }
    sortedInsertion = true;
    world->arrows.count = kPoolSize;
    EXPECT_FALSE(world->arrows.Insert(Arrow{}));
    EXPECT_EQ(world->arrows.count, kPoolSize);
}

TEST_F(Cupid, DrawingArithmetic) {
    Zone zones[2] = {{0.0f, 0.0f, 0.5f, 0.25f, 0, 0, 0, 0}, {0.5f, 0.5f, 1.0f, 1.0f, 0, 0, 0, 0}};
    ZonedTexture page;
    page.zoneCount = 2;
    page.zones = zones;
    ShrinkEdges(page);
    EXPECT_FLOAT_EQ(zones[0].uMin, 0.5f * 0.1667f);
    EXPECT_FLOAT_EQ(zones[0].uMax, 0.5f - 0.5f * 0.1667f);
    EXPECT_FLOAT_EQ(zones[0].vMax, 0.25f - 0.25f * 0.1667f);
    EXPECT_FLOAT_EQ(zones[1].vMin, 0.5f + 0.5f * 0.1667f);
    // A zone the page lacks (or a page without its texture) sizes as 0.
    f32 w = 1, h = 1;
    ZonePixelSize(page, 7, &w, &h);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(h, 0.0f);

    CupidRibbon r;
    i32 links[kRibbonPoints][2];
    EXPECT_EQ(RibbonLinks(r, links), 9);
    r.broken = 1;
    r.breakIndex = 3;
    ASSERT_EQ(RibbonLinks(r, links), 8);
    for (i32 k = 0; k < 8; ++k) EXPECT_FALSE(links[k][0] == 2 && links[k][1] == 3);

    EXPECT_EQ(FadeAlpha(255), 0);
    EXPECT_EQ(FadeAlpha(0), 255);
    EXPECT_EQ(FadeAlpha(254), 1);
    EXPECT_EQ(FlowerAlpha(64), 255);
    EXPECT_EQ(FlowerAlpha(300), 255);
    EXPECT_EQ(FlowerAlpha(63), 252);
    EXPECT_EQ(FlowerAlpha(1), 4);
    EXPECT_EQ(FlowerAlpha(0), 0);

    // At rest a heart's tails collapse onto its centre; an arrow is a point.
    Triangle longTail{}, shortTail{};
    HeartTails(100, 50, 5, 0, 0, &longTail, &shortTail);
    for (i32 k = 0; k < 3; ++k) {
        EXPECT_EQ(longTail.x[k], 100);
        EXPECT_EQ(longTail.y[k], 50);
        EXPECT_EQ(shortTail.x[k], 100);
    }
    const Triangle head = ArrowHead(100, 50, 2, 0, 0);
    for (i32 k = 0; k < 3; ++k) {
        EXPECT_EQ(head.x[k], 100);
        EXPECT_EQ(head.y[k], 50);
    }
    // Flying right: the tails trail to the left.
    HeartTails(100, 50, 5, 3, 0, &longTail, &shortTail);
    EXPECT_EQ(longTail.x[0], 85);
    EXPECT_EQ(shortTail.x[0], 90);
}

// Whether the segment crosses or touches the box.
bool SegmentTouchesBox(const i32* s, f32 x0, f32 y0, f32 x1, f32 y1) {
    for (i32 k = 0; k <= 64; ++k) {
        const f32 t = f32(k) / 64.0f;
        const f32 x = f32(s[0]) + f32(s[2] - s[0]) * t, y = f32(s[1]) + f32(s[3] - s[1]) * t;
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1) return true;
    }
    return false;
}

// Even-odd: inside the open cave.
bool InCave(const Level& l, f32 x, f32 y) {
    bool inside = false;
    for (i32 i = 0; i < l.wallCount; ++i) {
        const i32* s = l.walls[i];
        if ((f32(s[1]) > y) != (f32(s[3]) > y)) {
            const f32 cx = f32(s[0]) + f32(s[2] - s[0]) * (y - f32(s[1])) / f32(s[3] - s[1]);
            if (x < cx) inside = !inside;
        }
    }
    return inside;
}

TEST(CupidLevels, Lint) {
    for (i32 v = 0; v < kLevels; ++v) {
        const Level& l = LevelOf(v);
        SCOPED_TRACE(v);
        EXPECT_LE(l.wallCount, kMaxEdges);
        // Closed: every end point is the start of exactly one segment.
        for (i32 i = 0; i < l.wallCount; ++i) {
            i32 starts = 0;
            for (i32 j = 0; j < l.wallCount; ++j) {
                starts += l.walls[j][0] == l.walls[i][2] && l.walls[j][1] == l.walls[i][3] ? 1 : 0;
            }
            EXPECT_EQ(starts, 1) << "segment " << i;
        }
        // Every normal points into the open cave.
        for (i32 i = 0; i < l.wallCount; ++i) {
            const i32* s = l.walls[i];
            const CupidWallEdge e = MakeEdge(s[0], s[1], s[2], s[3]);
            const f32 mx = f32(s[0] + s[2]) * 0.5f, my = f32(s[1] + s[3]) * 0.5f;
            EXPECT_TRUE(InCave(l, mx + e.nx * 2, my + e.ny * 2)) << "segment " << i;
            EXPECT_FALSE(InCave(l, mx - e.nx * 2, my - e.ny * 2)) << "segment " << i;
        }
        i32 crafts = 0, people = 0, pairs = 0;
        for (i32 e = 0; e < l.entryCount; ++e) {
            const i32* entry = l.entries[e];
            const f32 x = f32(entry[kEntryX]), y = f32(entry[kEntryY]);
            if (entry[kEntryKind] == kEntryCraft) {
                ++crafts;
                for (i32 k = 0; k < 16; ++k) {
                    const f32 a = f32(k) * 3.14159265f / 8.0f;
                    EXPECT_TRUE(InCave(l, x + 21 * std::cos(a), y + 21 * std::sin(a)));
                }
                continue;
            }
            ASSERT_EQ(entry[kEntryKind], kEntryPerson);
            ++people;
            EXPECT_GE(entry[kEntryCharacter], 0);
            EXPECT_LT(entry[kEntryCharacter], kCharacters);
            // The sprite box (at most 44 x 44) stands in the open, clear of walls.
            const f32 box[4] = {x - 22, y - 44, x + 22, y};
            for (const f32 cx : {box[0], box[2]}) {
                for (const f32 cy : {box[1], box[3]}) EXPECT_TRUE(InCave(l, cx, cy)) << "person " << entry[kEntryId];
            }
            for (i32 i = 0; i < l.wallCount; ++i) {
                EXPECT_FALSE(SegmentTouchesBox(l.walls[i], box[0], box[1], box[2], box[3])) << "person " << entry[kEntryId];
            }
            for (i32 k = 0; k < 4; ++k) {
                const i32 loved = entry[kEntryLoved + k];
                if (loved < 0) continue;
                bool present = false;
                for (i32 o = 0; o < l.entryCount; ++o) {
                    present |= l.entries[o][kEntryKind] == kEntryPerson && l.entries[o][kEntryId] == loved;
                }
                EXPECT_TRUE(present) << "person " << entry[kEntryId] << " loves " << loved;
                EXPECT_NE(loved, entry[kEntryId]);
                ++pairs;
            }
        }
        EXPECT_EQ(crafts, 1);
        EXPECT_GE(people, 5);
        EXPECT_LE(people, 15);
        EXPECT_LE(people, kMaxStatus);
        EXPECT_GE(pairs, 1);
    }
}

}  // namespace cupid_game_test
