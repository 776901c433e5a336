/*
 * Builds one small figure from constants and gives it poses, idle motions, a texture and a drawn
 * picture. The skeleton and the pose list are made on first use and kept for the rest of the run,
 * so the references and pointers handed out stay good. Recipes name poses by string, and the clip
 * builder looks those names up here before posing the skeleton. Texture and picture take their
 * colours from the same outfit table by material number, which keeps the two alike.
 */
#include "tools/riders/grid_character.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace GridCharacter {

using Rig::V3;

namespace {

// The figure is symmetric about x = 0 with its left side at negative x, so negating x turns a left
// joint into the right one.
V3 Mirror(V3 v) { return {-v.x, v.y, v.z}; }

Rig::Skeleton Build() {
    Rig::Skeleton s;
    // Parent and partner are indices into this same list, so the calls below must stay in the
    // order of the Bone enum, parents before children. A bone on the middle line is its own
    // partner; a limb names the one on the other side.
    auto add = [&](const char* name, i32 parent, i32 partner, V3 joint, V3 tip, f32 radius, u32 material) {
        s.bones.push_back({name, parent, partner, joint, tip, radius, material});
        // A figure rather than tubes: a round head and hands, limbs that
        // narrow to the wrists and ankles, a waist under the chest, a skirt
        // that flares to its hem.
        Rig::Bone& b = s.bones.back();
        // The shape is picked by name as well as material: a renamed bone can lose its rounding or
        // taper without any error. Hands match two tests, so they are both round and narrowed to
        // 0.78.
        const std::string n = name;
        b.round = material == kHair || n.find("hand") != std::string::npos;
        if (material == kSkin && n != "neck") b.taper = 0.78f;
        if (material == kBoots) b.taper = 0.85f;
        if (n == "spine") b.taper = 1.2f;
        if (n == "pelvis") b.taper = 0.8f;
    };
    add("pelvis", -1, kPelvis, {0, 0.92f, 0}, {0, 1.05f, 0}, 0.13f, kSkirt);
    add("spine", kPelvis, kSpine, {0, 1.05f, 0}, {0, 1.25f, 0}, 0.11f, kTop);
    add("chest", kSpine, kChest, {0, 1.25f, 0}, {0, 1.42f, 0}, 0.13f, kTop);
    add("neck", kChest, kNeck, {0, 1.42f, 0}, {0, 1.50f, 0}, 0.045f, kSkin);
    add("head", kNeck, kHead, {0, 1.50f, 0.01f}, {0, 1.70f, 0.01f}, 0.1f, kHair);
    // Each point serves as the tip of one bone and the joint of the next, so moving the elbow here
    // moves both bones on both arms and leaves no gap.
    const V3 shoulder{-0.18f, 1.40f, 0}, elbow{-0.22f, 1.15f, 0.02f}, wrist{-0.24f, 0.92f, 0.05f}, fingers{-0.24f, 0.84f, 0.06f};
    add("left upper arm", kChest, kRUpperArm, shoulder, elbow, 0.045f, kSkin);
    add("left forearm", kLUpperArm, kRForearm, elbow, wrist, 0.038f, kSkin);
    add("left hand", kLForearm, kRHand, wrist, fingers, 0.035f, kSkin);
    add("right upper arm", kChest, kLUpperArm, Mirror(shoulder), Mirror(elbow), 0.045f, kSkin);
    add("right forearm", kRUpperArm, kLForearm, Mirror(elbow), Mirror(wrist), 0.038f, kSkin);
    add("right hand", kRForearm, kLHand, Mirror(wrist), Mirror(fingers), 0.035f, kSkin);
    const V3 hip{-0.09f, 0.92f, 0}, knee{-0.1f, 0.48f, 0.02f}, ankle{-0.1f, 0.06f, 0};
    add("left thigh", kPelvis, kRThigh, hip, knee, 0.07f, kSkin);
    add("left shin", kLThigh, kRShin, knee, ankle, 0.055f, kBoots);
    add("right thigh", kPelvis, kLThigh, Mirror(hip), Mirror(knee), 0.07f, kSkin);
    add("right shin", kRThigh, kLShin, Mirror(knee), Mirror(ankle), 0.055f, kBoots);
    // The umbrella's shaft from the right hand up over the head.
    add("umbrella", kRHand, kUmbrella, {0.24f, 0.88f, 0.06f}, {0.24f, 2.05f, 0.06f}, 0.012f, kShaft);
    return s;
}

// Collects a key pose through chained calls, each returning the same object. The conversion at the
// end copies the pose out, so the list never refers to the temporary.
struct P {
    Rig::KeyPose k;
    explicit P(const char* name) { k.name = name; }
    P& Root(V3 offset, V3 turn = {}) {
        k.rootOffset = offset;
        k.rootTurn = turn;
        return *this;
    }
    P& A(u32 bone, V3 dir, V3 twist = {}) {
        k.aims.push_back({bone, dir, true, twist});
        return *this;
    }
    // A twist alone: the direction stays empty and the flag beside it is false, where A sets it to
    // true.
    P& T(u32 bone, V3 twist) {
        k.aims.push_back({bone, {}, false, twist});
        return *this;
    }
    // The umbrella held up: the right forearm raised before the body, the
    // shaft upright.
    P& Holding() {
        A(kRUpperArm, {0.25f, -0.8f, 0.35f});
        A(kRForearm, {-0.1f, 0.45f, 1});
        return A(kUmbrella, {-0.1f, 1, -0.05f});
    }
    operator Rig::KeyPose() const { return k; }
};

// Every pose starts from Holding, so the umbrella arm keeps its aims from pose to pose. The names
// are keys: the recipes and the sprite ask for "stance" and the others by exactly these strings.
std::vector<Rig::KeyPose> BuildPoses() {
    std::vector<Rig::KeyPose> v;
    v.push_back(P("stance").Holding().A(kLUpperArm, {-0.35f, -1, 0.1f}).A(kLForearm, {0.3f, -0.5f, 1}));
    v.push_back(P("hip_left").Root({-0.04f, 0, 0}, {0, 0, -5}).Holding().A(kChest, {0.1f, 1, 0}).A(kLUpperArm, {-0.6f, -1, 0}).A(kLForearm, {0.6f, -0.2f, 0.2f}).A(kRThigh, {0.2f, -1, 0.1f}));
    v.push_back(P("wave").Holding().A(kLUpperArm, {-0.9f, 0.5f, 0.2f}).A(kLForearm, {-0.2f, 1, 0.1f}).A(kHead, {0, 1, 0.1f}));
    v.push_back(P("look_left").Holding().A(kLUpperArm, {-0.35f, -1, 0.1f}).A(kLForearm, {0.3f, -0.5f, 1}).T(kHead, {0, -50, 0}).T(kChest, {0, -10, 0}));
    v.push_back(P("look_right").Holding().A(kLUpperArm, {-0.35f, -1, 0.1f}).A(kLForearm, {0.3f, -0.5f, 1}).T(kHead, {0, 45, 0}).T(kChest, {0, 10, 0}));
    return v;
}

using TexWriter::Rgba;

struct Outfit {
    Rgba top, skirt, hair, boots, canopy;
};
// Numbers past the last outfit wrap round, so 6 gives outfit 0 again. The table needs one row for
// each of the kSprites: a further row does not compile, and a missing one leaves an outfit with no
// colours set.
Outfit OutfitOf(u32 i) {
    static const Outfit outfits[kSprites] = {
        {{210, 30, 40, 255}, {240, 240, 240, 255}, {60, 35, 20, 255}, {240, 240, 240, 255}, {210, 30, 40, 255}},
        {{30, 70, 190, 255}, {30, 70, 190, 255}, {230, 200, 120, 255}, {20, 20, 30, 255}, {250, 250, 250, 255}},
        {{250, 200, 30, 255}, {20, 20, 20, 255}, {20, 15, 10, 255}, {20, 20, 20, 255}, {250, 200, 30, 255}},
        {{30, 150, 70, 255}, {240, 240, 240, 255}, {150, 60, 30, 255}, {30, 150, 70, 255}, {240, 240, 240, 255}},
        {{240, 110, 180, 255}, {120, 40, 120, 255}, {40, 25, 15, 255}, {240, 240, 240, 255}, {120, 40, 120, 255}},
        {{240, 240, 240, 255}, {200, 20, 20, 255}, {220, 180, 100, 255}, {200, 20, 20, 255}, {20, 20, 20, 255}},
    };
    return outfits[i % kSprites];
}
// Skin is the same in every outfit. The default serves the shaft and also the last texture strip,
// since there are eight strips but seven materials.
Rgba MaterialColour(const Outfit& o, u32 material) {
    switch (material) {
        case kSkin: return {230, 185, 150, 255};
        case kTop: return o.top;
        case kSkirt: return o.skirt;
        case kHair: return o.hair;
        case kBoots: return o.boots;
        case kCanopy: return o.canopy;
        default: return {90, 90, 90, 255};
    }
}

// Projects the point on the segment's line and clamps to the ends, which gives strokes their round
// caps. For the point (0, 1) and a segment from (1, 0) to (3, 0), t is -0.5, clamped to 0, and the
// distance is about 1.41. A segment of no length counts as its first point.
f32 SegmentDistance(f32 px, f32 py, f32 ax, f32 ay, f32 bx, f32 by) {
    const f32 dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
    f32 t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const f32 ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

const Rig::Skeleton& Skeleton() {
    static const Rig::Skeleton s = Build();
    return s;
}
const std::vector<Rig::KeyPose>& KeyPoses() {
    static const std::vector<Rig::KeyPose> p = BuildPoses();
    return p;
}
// Returns null for an unknown name. Its signature has to match ClipRecipe::FindPose, as Idle
// passes it on as the lookup.
const Rig::KeyPose* Find(const std::string& name) {
    for (const Rig::KeyPose& k : KeyPoses()) {
        if (k.name == name) return &k;
    }
    return nullptr;
}

std::vector<BodyMesh::Extra> Umbrella() {
    // The canopy hangs from the top of the shaft.
    return {{kUmbrella, {0.24f, 1.82f, 0.06f}, {0.24f, 2.08f, 0.06f}, 0.55f, kCanopy}};
}

// The name uses the index as given while the motion wraps, so 5 would be "anim6" with the sway of
// 0. Each case must end on a move to the stance it started from.
ClipRecipe::Recipe IdleRecipe(u32 index) {
    ClipRecipe::Recipe r;
    r.name = "anim" + std::to_string(index + 1);
    r.start = "stance";
    using ClipRecipe::Move;
    switch (index % kClips) {
        case 0:  // sway
            // A move from the stance to itself only provides the 90 frames; the shakes do the
            // moving. They fade to nothing at both ends, so the clip still meets the stance.
            r.moves = {Move{"stance", 90, ClipRecipe::Ease::kLinear}};
            // Opposite signs swing the chest against the pelvis in the same rhythm. With one cycle
            // the fade keeps the peak at about 0.77 of the figure given, so 3 degrees reaches some
            // 2.3.
            r.shakes = {{kPelvis, {0, 0, 1}, 3, 1}, {kChest, {0, 0, 1}, -3, 1}};
            break;
        case 1:  // turns the umbrella
            r.moves = {Move{"stance", 80, ClipRecipe::Ease::kLinear}};
            r.shakes = {{kUmbrella, {0, 1, 0}, 60, 2}, {kRForearm, {0, 0, 1}, 4, 2}};
            break;
        case 2:  // waves
            r.moves = {Move{"wave", 20}, Move{"wave", 40, ClipRecipe::Ease::kLinear}, Move{"stance", 20}};
            // The moves last 20 + 40 + 20 = 80 frames, so 0.25 to 0.75 is frame 20 to frame 60,
            // exactly the held part. Change the frame counts and these fractions must follow.
            r.shakes = {{kLForearm, {0, 0, 1}, 25, 4, 0.25f, 0.75f}};
            break;
        case 3:  // weight on one hip
            r.moves = {Move{"hip_left", 30}, Move{"hip_left", 40, ClipRecipe::Ease::kLinear}, Move{"stance", 30}};
            break;
        default:  // looks about
            r.moves = {Move{"look_left", 25}, Move{"look_left", 15, ClipRecipe::Ease::kLinear}, Move{"look_right", 30},
                       Move{"look_right", 15, ClipRecipe::Ease::kLinear}, Move{"stance", 25}};
            break;
    }
    return r;
}

ClipEncoder::Clip Idle(u32 index) { return ClipRecipe::Build(Skeleton(), &Find, IdleRecipe(index), nullptr); }

TexWriter::TexDesc Texture(u32 outfit) {
    const Outfit o = OutfitOf(outfit);
    return TexWriter::MakeFilteredDesc(1, 64, 64, TexWriter::FullChain(64, 64), [=](u32, u32, i32 x, i32, i32 w, i32) {
        // Strip number equals material number. At width 64 a strip is 8 texels: x = 7 gives 0.94,
        // strip 0, and x = 8 gives 1.06, strip 1. Using the w passed in keeps the split right at
        // other widths.
        const u32 strip = u32((f32(x) + 0.5f) / f32(w) * BodyMesh::kStrips);
        return MaterialColour(o, strip);
    });
}

TexWriter::TexDesc Sprite(u32 outfit) {
    // The stance seen from the front: every bone a rounded stroke of its
    // material's colour, nearer bones over farther ones, the canopy a
    // dome; transparent round it.
    const Outfit o = OutfitOf(outfit);
    const Rig::Frame frame = Rig::Evaluate(Skeleton(), *Find("stance"));
    std::vector<Rig::Q> world;
    const std::vector<V3> joints = Rig::Joints(Skeleton(), frame, &world);
    struct Stroke {
        f32 ax, ay, bx, by, r, depth;
        Rgba colour;
    };
    std::vector<Stroke> strokes;
    for (u32 i = 0; i < Skeleton().Count(); ++i) {
        const Rig::Bone& b = Skeleton().bones[i];
        // The bone's rest vector, turned by its posed world rotation and set on its posed joint.
        const V3 tip = Rig::Add(joints[i], Rig::Rotate(world[i], Rig::Sub(b.tip, b.joint)));
        strokes.push_back({joints[i].x, joints[i].y, tip.x, tip.y, b.radius, -(joints[i].z + tip.z) * 0.5f,
                           MaterialColour(o, b.material)});
    }
    // Larger z is nearer the viewer and depth is its negative, so this puts the farthest strokes
    // first. Bones at equal depth keep their skeleton order, which makes the picture repeatable.
    std::stable_sort(strokes.begin(), strokes.end(), [](const Stroke& a, const Stroke& b) { return a.depth > b.depth; });
    const Rig::Bone& shaft = Skeleton().bones[kUmbrella];
    const V3 top = Rig::Add(joints[kUmbrella], Rig::Rotate(world[kUmbrella], Rig::Sub(shaft.tip, shaft.joint)));
    const Rgba canopy = MaterialColour(o, kCanopy);
    // 2.3 units of height over the picture, the feet at its foot.
    const f32 scale = 2.3f / f32(kSpriteHeight);
    return TexWriter::MakeDesc(10, kSpriteWidth, kSpriteHeight, 1, [=](u32, u32, i32 x, i32 y, i32, i32) {
        // Seen from the front: the figure's right on the picture's left.
        const f32 px = -(f32(x) + 0.5f - f32(kSpriteWidth) * 0.5f) * scale;
        // Rows count down from the top while heights count up: row 0 is about 2.29 units high, row
        // 127 about 0.01.
        const f32 py = (f32(kSpriteHeight - y) - 0.5f) * scale;
        // The canopy: the upper half of a flat ellipse over the shaft's top.
        const f32 cx = (px - top.x) / 0.55f, cy = (py - (top.y - 0.22f)) / 0.26f;
        // Returning here puts the canopy in front of every stroke, whatever its depth.
        if (cy >= 0 && cx * cx + cy * cy <= 1.0f) {
            // Stripes mirrored about the middle: at cx = 0.4 the remainder is 0.2 and the outfit's
            // colour shows, at 0.25 it is 0.75 and the stripe is near white.
            const bool panel = std::fmod(std::fabs(cx) * 3.0f, 1.0f) < 0.5f;
            return panel ? canopy : Rgba{245, 245, 245, 255};
        }
        Rgba out{0, 0, 0, 0};
        // No early exit: the last stroke that covers the pixel wins, and the sort made that the
        // nearest.
        for (const Stroke& s : strokes) {
            if (SegmentDistance(px, py, s.ax, s.ay, s.bx, s.by) <= s.r) out = s.colour;
        }
        return out;
    });
}

}  // namespace GridCharacter
