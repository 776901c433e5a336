// Shadows of the bikes on the track. Two methods: a planar shadow, a flat
// copy of a simple shadow mesh projected along the light onto the ground
// under the bike, and a stencil shadow, a closed volume counted into the
// stencil buffer; after either, one pass darkens every marked pixel, over
// the part of the view the marks can reach. A bike may also take part in
// its own stencil shadow.
//
// "display/shadow/stencil" asks for none, cheap (planar, marked in the
// stencil) or full (the nearest bikes by volume); the display mode's
// stencil bits bound what is possible.
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/quat.h"
#include "core/maths/vec3.h"
#include "core/types.h"
#include "platform/gfx/d3d_types.h"

class AnimChannels;
class AnimMesh;
class Mesh;
struct Skeleton;
class TweakBool;
class TweakEnum;
struct LodCamera;
struct LodEntry;

namespace Shadow {

extern TweakEnum stencil;  // "display/shadow/stencil": none, cheap, full
extern TweakBool draw, self, destAlpha, showAlpha;
// "display/shadow/whole_view": the darkening over the whole view, as it
// was before it kept to the marks' area (for comparing costs).
extern TweakBool wholeView;

// The three bike shadow meshes (null when missing).
struct BikeMeshes {
    Mesh* stencil = nullptr;
    Mesh* planar = nullptr;
    Mesh* distant = nullptr;
};
extern BikeMeshes bikeMeshes;

// The riders' skinned shadow meshes: the volume, the near and the far
// planar mesh (null when missing); and the grid character's planar mesh.
struct SkinnedMeshes {
    AnimMesh* stencil = nullptr;
    AnimMesh* planar = nullptr;
    AnimMesh* distant = nullptr;
};
extern SkinnedMeshes riderMeshes;
extern AnimMesh* gridGirlMesh;

// The method in force: 0 without stencil bits, else the wanted one, with
// fewer than 8 bits at most 1.
i32 EffectiveMethod(i32 wanted, i32 stencilBits);
// The same from the variables and the current display mode.
i32 Method();
// The circuit's darkness ("track/shadow"), halved in cloud, quartered in rain.
i32 Strength(i32 trackShadow, u32 weather);
i32 Strength();

// The planar-shadow projection onto plane along the direction the light
// travels: every point goes to where its line along travel meets the
// plane. Null-safe: a light parallel to the plane gives the identity.
Matrix44 PlanarMatrix(const Plane& plane, const Vec3& travel);

// One screen-wide quad of the darkening pass: its stencil set-up, render
// flags and colour.
struct DarkQuad {
    u32 func = 5;
    u32 ops[3] = {};  // fail, depth fail, pass
    u32 flags = 0;
    D3DCOLOR colour = 0;
};
// The quads for the switches and strength; returns how many (1 or 2).
u32 DarkeningQuads(bool showAlphaOn, bool destAlphaUsable, i32 strength, DarkQuad out[2]);

// Loads the bike shadow meshes (the volume and near planar mesh not in
// the rain). prefix: a mount such as "data(noassert)|".
void LoadBikeShadows(const char* prefix);
// Forgets the meshes (their memory goes with the race's level).
void Forget();
// The riders' meshes on their skeleton (the volume and the near planar mesh
// not in the rain), and their forgetting.
void LoadRiderShadows(const char* prefix, const Skeleton* skeleton);
void ForgetRiderShadows();
// The grid character's planar mesh on its skeleton.
void LoadGridGirlShadow(const char* prefix, const Skeleton* skeleton);
void ForgetGridGirlShadow();

// The render flag to add to a bike's draw for its self-shadow (and the
// stencil set up for it), or 0.
u32 BeginSelfShadow(const LodEntry& entry);
// The per-view pass; draws only in the call whose flag says whether the
// bikes take their own shadows (full method with self-shadowing on).
void DrawAll(const LodCamera& view, bool selfPass);
// The darkening pass alone, over the whole view (after the marks).
void Darken();
// One bike's volume, or one skinned volume in its pose placed by world,
// counted into the stencil under slot (the menus' model view draws its
// own shadow with these, then Darken).
void DrawBikeVolume(const LodEntry& entry);
void DrawSkinnedVolume(AnimMesh* mesh, AnimChannels* pose, const Matrix44& world, u8 slot);

}  // namespace Shadow
