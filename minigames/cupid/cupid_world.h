// The cupid game's records: the cave's wall edges, the craft, the four
// pools kept sorted by x (arrows, people, hearts, sparks), the status list,
// the rules' state and the two ribbons that trail from the craft. Level
// pixels, y down; the view is 640 x 480 and follows the craft.
#pragma once

#include <cstdlib>

#include "core/types.h"

namespace CupidGame {

constexpr i32 kPoolSize = 2048;
constexpr i32 kMaxEdges = 256;
constexpr i32 kMaxContacts = 256;
constexpr i32 kMaxStatus = 32;
constexpr i32 kMaxLoved = 64;
constexpr i32 kCharacters = 16;
// Steps from the end of a run to the game-over picture's spring.
constexpr i32 kGameOverDelay = 60;
constexpr i32 kRibbonPoints = 10;

// Samples of the cupid bank.
constexpr u32 kFirstSample = 77;
constexpr u32 kSampleRunEnds = 77;
constexpr u32 kSampleEngine = 80;

// One wall segment with its end points ordered top first.
struct CupidWallEdge {
    i32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    f32 step = 0;         // x per row
    f32 nx = 0, ny = 0;   // unit normal, towards the open cave
};

struct CupidContact {
    f32 distance = 0, nx = 0, ny = 0;
};

struct CupidContactList {
    CupidContact contacts[kMaxContacts];
    i32 count = 0;
};

struct Arrow {
    f32 x = 0, y = 0, radius = 2.0f;
    u8 removed = 0;
    f32 vx = 0, vy = 0;
    i32 bounces = 3;
};

struct Person {
    f32 x = 0, y = 0;
    u8 removed = 0;
    i32 character = 0;
    const char* name = "";
    f32 box[4] = {};  // x0, y0, x1, y1 of the sprite
    i32 heartsLeft = 10, heartsAtStart = 10;
    f32 gravity = 0;
    f32 shown = 1.0f;
    i32 id = 0;
    i32 loved[kMaxLoved] = {};
    i32 lovedCount = 0;
    u8 throwNow = 0;
    i32 status = -1;  // its status entry; -1 when the list was full
};

struct Heart {
    f32 x = 0, y = 0, radius = 5.0f;
    u8 removed = 0;
    f32 vx = 0, vy = 0, gravity = 0;
    i32 thrower = -1;
};

// A particle of the effects: kind 0 a yellow streak, 1 a white streak, 2 a
// flower of the flowers page.
struct CupidSpark {
    f32 x = 0, y = 0, radius = 0;
    u8 removed = 0;
    f32 px = 0, py = 0;  // the position one step earlier
    f32 vx = 0, vy = 0, gravity = 0;
    i32 life = 0;
    i32 kind = 0;
    u8 bounce = 0;
    i32 zone = -1;

    CupidSpark() = default;
    CupidSpark(f32 x, f32 y, f32 vx, f32 vy, i32 life, f32 gravity, i32 kind, u8 bounce, i32 zone);
    // One step; false when the spark has lived its life.
    bool Step();
};

// A fixed pool of records sorted by x (the first field of each record).
// New records go in after every record of equal or smaller x; a full pool
// drops them.
template <typename T>
struct Pool {
    T items[kPoolSize];
    i32 count = 0;

    bool Insert(const T& record);
    // Restores the order after records moved (equal x keep their order).
    void Sort();
    // Calls step on each record, drops those for which it returns false,
    // keeps the order of the rest, then sorts.
    template <typename Fn>
    void Update(Fn step);
};

// Off: every insertion appends and sorts the pool with the C library's
// qsort instead (the benchmark's peer).
extern bool sortedInsertion;

struct Craft {
    f32 x = 0, y = 0, radius = 20.0f;
    u8 dead = 0;
    f32 hx = 0, hy = -1.0f;  // unit heading
    f32 vx = 0, vy = 0;
    f32 spin = 0;  // angular velocity
    i32 cooldown = 0;
    i32 score = 0;
};

struct Status {
    const char* name = "";
    f32 value = 1.0f;
    i32 timer = 0;
};

// A chain of ten points hanging from an anchor behind the craft.
class CupidRibbon {
public:
    virtual ~CupidRibbon() = default;
    // Gravity and damping, then the Verlet move.
    virtual void ApplyForces();
    // Links, hearts, arrows (which cut it), walls, the craft's disc, the
    // anchor; stretching snaps it; a cut ribbon grows back.
    virtual void SolveConstraints();
    // Every point and previous point at (x, y), whole.
    void Reset(f32 x, f32 y);

    f32 x[kRibbonPoints] = {}, y[kRibbonPoints] = {};
    f32 px[kRibbonPoints] = {}, py[kRibbonPoints] = {};
    f32 fx[kRibbonPoints] = {}, fy[kRibbonPoints] = {};
    f32 anchorX = 0, anchorY = 0;
    f32 pullX = 0, pullY = 0;
    u8 broken = 0;
    i32 breakIndex = 0;
    i32 release = 0;
};

// The engine voice of the craft.
struct EngineVoice {
    void* voice = nullptr;
    i32 level = 0;
    bool thrustLast = true;
};

struct World {
    CupidWallEdge edges[kMaxEdges];
    i32 edgeCount = 0;
    Craft craft;
    Pool<Arrow> arrows;
    Pool<Person> people;
    Pool<Heart> hearts;
    Pool<CupidSpark> sparks;
    Status status[kMaxStatus];
    i32 statusCount = 0;
    CupidRibbon ribbons[2];

    i32 level = 0;
    bool over = false;
    i32 throwCountdown = 300;
    i32 interval = 300;
    f32 speed = 1.0f;
    i32 endCountdown = 180;
    i32 steps = 0;
    f32 camX = 0, camY = 0, camVx = 0, camVy = 0;
    f32 rumble1 = 0, rumble2 = 0;
    i32 fade = 255;
    i32 overSteps = 0;  // steps since the run ended
    f32 pictureX = 0, pictureY = 0, pictureVx = 0, pictureVy = 0;
    EngineVoice engine;
    // Sprite sizes of the people page's zones, in pixels (0 for a zone the
    // page lacks).
    f32 zoneW[kCharacters] = {}, zoneH[kCharacters] = {};
    // The first local player's buttons this step.
    u32 held = 0, pressed = 0;
};

// The game's world; null outside the mode (and in tests until they make one).
extern World* world;

template <typename T>
bool Pool<T>::Insert(const T& record) {
    if (count >= kPoolSize) return false;
    if (!sortedInsertion) {
        items[count] = record;
        ++count;
        std::qsort(items, size_t(count), sizeof(T), [](const void* a, const void* b) {
            const f32 xa = static_cast<const T*>(a)->x, xb = static_cast<const T*>(b)->x;
            return xa < xb ? -1 : (xa > xb ? 1 : 0);
        });
        return true;
    }
    // The first record beyond x, found by halving.
    i32 lo = 0, hi = count;
    while (lo < hi) {
        const i32 mid = (lo + hi) / 2;
        if (items[mid].x <= record.x) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    for (i32 i = count; i > lo; --i) items[i] = items[i - 1];
    items[lo] = record;
    ++count;
    return true;
}

template <typename T>
void Pool<T>::Sort() {
    for (i32 i = 1; i < count; ++i) {
        if (!(items[i].x < items[i - 1].x)) continue;
        const T moving = items[i];
        i32 j = i;
        while (j > 0 && moving.x < items[j - 1].x) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = moving;
    }
}

template <typename T>
template <typename Fn>
void Pool<T>::Update(Fn step) {
    i32 kept = 0;
    for (i32 i = 0; i < count; ++i) {
        if (!step(items[i])) continue;
        if (kept != i) items[kept] = items[i];
        ++kept;
    }
    count = kept;
    Sort();
}

}  // namespace CupidGame
