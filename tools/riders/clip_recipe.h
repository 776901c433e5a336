// Clips made from key poses: a recipe starts at one key pose and moves
// through others, each move over its own frames with an easing; on top of
// that a bone may shake (a swing about an axis that fades in and out), the
// body may turn whole turns about its root (a tumble) and hop on an arc.
// A recipe's first frame is its start pose and its last frame the last
// move's pose exactly, so that clips made to meet at a pose do meet. A move
// between two poses lying on the ground keeps the body down: it turns about
// the vertical and rolls over rather than pitching up through standing.
#pragma once

#include <string>
#include <vector>

#include "tools/anim/clip_encoder.h"
#include "tools/riders/rig.h"

namespace ClipRecipe {

enum class Ease : u8 { kLinear, kInOut };

struct Move {
    std::string key;
    u32 frames = 20;
    Ease ease = Ease::kInOut;
    f32 amount = 1.0f;  // below 1: only that far from the start pose towards the key
};

// Spans are fractions of the clip (0 first frame, 1 last).
struct Shake {
    u32 bone = 0;
    Rig::V3 axis = {1, 0, 0};
    f32 degrees = 10.0f;
    f32 cycles = 2.0f;
    f32 from = 0.0f, to = 1.0f;
};
struct Spin {
    Rig::V3 axis = {0, 0, 1};
    f32 turns = 0.0f;
    f32 from = 0.0f, to = 1.0f;
};
struct Hop {
    f32 height = 0.0f;
    f32 from = 0.0f, to = 1.0f;
};

struct Recipe {
    std::string name;
    std::string start;
    std::vector<Move> moves;
    std::vector<Shake> shakes;
    Spin spin;
    Hop hop;
    // The root raised by this at the first frame, evenly less to none at
    // the last: a clip the game plays with its origin on the ground that
    // starts from a pose keyed on the bike's seat and ends on a pose keyed
    // on the ground.
    f32 lift = 0.0f;
};

// The key poses a recipe names are looked up with find; a name it does not
// know makes the clip empty (and *missing names it).
using FindPose = const Rig::KeyPose* (*)(const std::string& name);
ClipEncoder::Clip Build(const Rig::Skeleton& skeleton, FindPose find, const Recipe& recipe, std::string* missing);

}  // namespace ClipRecipe
