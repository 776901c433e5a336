// The grid characters: before the start lights a character holding an
// umbrella stands beside each bike on the grid. The one beside the view's
// own bike is a skinned figure playing short idle clips; those beside the
// other bikes are sprites that face the camera, six outfits used in turn by
// bike index. Each asset may be missing: a missing clip is passed over for
// the next one that loaded, with none the figure stands in the pose it was
// modelled in, and a missing skeleton, mesh or sprite leaves that piece
// undrawn.
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"

class AnimChannels;
struct AnimClip;
class AnimMesh;
class AnimPlayer;
class Texture;
class TweakBool;
struct LodCamera;
struct Skeleton;

namespace GridGirl {

constexpr i32 kClips = 5;
constexpr i32 kSprites = 6;

// What Load reads (null when missing), kept for the tests to stand in.
struct Assets {
    Skeleton* skeleton = nullptr;
    AnimClip* clips[kClips] = {};
    AnimChannels* channels = nullptr;
    AnimPlayer* player = nullptr;
    AnimMesh* mesh = nullptr;
    Texture* sprites[kSprites] = {};
};
extern Assets assets;

// "game/force_pit_start": read by the riders' order at the start.
extern TweakBool forcePitStart;

// Loads the skeleton and clips (the race reset; nothing when restart), then
// Reset. The mesh and sprite pictures need the device: LoadDrawing.
void Load(bool restart);
void LoadDrawing(const char* prefix);
// Forgets everything (its memory goes with the race's level).
void Forget();
// Binds a clip chosen at random from the shared stream.
void Reset();
// The clip a random draw chooses: random mod 5, or the next one that
// loaded after it; -1 when none did.
i32 PickClip(u32 random, const AnimClip* const clips[kClips]);
// Shown while the phase switch is on and the start is before phase 4.
bool ShownIn(bool phaseSwitch, i32 phase);
bool Shown();
void Update();
// The figure beside the view's bike and the sprites beside the others.
void Draw(const LodCamera& view);
// The pose and world placement of the figure for its shadow; null when it
// is not shown or has no pose.
AnimChannels* ShadowPose(Matrix44* world);

// One bike's grid slot as the sprites see it.
struct SpriteSlot {
    Vec3 start;      // the slot's start point
    Vec3 direction;  // the grid's direction there
    Vec3 bike;       // where the bike is now
    bool present = false;
};
// A sprite: its texture (0..5) and corners (bottom left, bottom right, top
// right, top left).
struct Sprite {
    i32 texture = 0;
    Vec3 corners[4];
};
// The sprites beside every present slot but the view's own, in texture
// order; returns how many (at most capacity). The same slots and camera
// give the same places every frame.
u32 PlaceSprites(const SpriteSlot* slots, i32 count, i32 ownIndex, const Vec3& camera, Sprite* out, u32 capacity);

}  // namespace GridGirl
