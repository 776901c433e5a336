// Drawing the race's riders: the three shared skinned meshes (high, mid and
// low detail, each taking the drawn rider's own suit texture), the rules
// that choose a rider's mesh, its passes and its render flags for one view,
// and the walk over the level-of-detail pass's rider list.
//
// A rider is drawn with its bike: solid riders in the bikes' solid call,
// see-through ones (ghosts, the reposition screen's own rider, see-through
// entrants and bikes) in two passes, a depth pass and a blending pass. In a
// cockpit view the view's own rider is not drawn.
#pragma once

#include "core/types.h"

class AnimMesh;
class TweakBool;
class TweakEnum;
class TweakFloat;
class TweakInt;
struct Bike;
struct LodCamera;
struct LodEntry;

namespace RiderDraw {

extern TweakBool draw;        // "display/rider/draw"
extern TweakFloat shinyDist;  // "display/rider/shiny_dist"
extern TweakInt maxShiny;     // "display/rider/max_shiny"
extern TweakEnum aniso;       // "display/rider/aniso"

// The shared meshes by level of detail: 0 low, 1 mid, 2 high (null when
// missing or not loaded).
extern AnimMesh* meshes[3];

// Loads the three meshes on the rider skeleton and every rider's texture,
// then gives each mesh the first rider's texture. prefix: a mount such as
// "data(noassert)|". Nothing without a skeleton.
void Load(const char* prefix);
// Forgets the meshes (their memory goes with the race's level).
void Forget();

// The mesh a level of detail draws: null for a negative level or a missing
// mesh.
AnimMesh* MeshForLevel(i32 level);
// Whether the view skips the bike's rider: a cockpit view (kinds 3 and 4)
// of the rider's own bike.
bool SkippedInView(const LodCamera& view, const Bike* bike);
// Whether the rider goes in the bikes' translucent call (a see-through
// entrant or a see-through bike, as its bike does).
bool InTranslucentCall(const Bike* bike);
// Drawn in two passes: a ghost, a local rider while the reposition screen is
// open, or what puts it in the translucent call.
bool IsTranslucent(const Bike* bike);
// The render flags of pass (0 or 1) before the self-shadow and filter bits;
// specular when the specular switch is not broken, the blending pass's
// blend by whether pixel shaders blend it.
u32 PassFlags(bool translucent, i32 pass, bool specular, bool shaderBlend);

}  // namespace RiderDraw

namespace Riders {
// Every rider of the last level-of-detail pass's list whose call (solid or
// translucent) is translucentPass, each noting its nearest list position and
// distance.
void DrawAll(const LodCamera& view, bool translucentPass);
}  // namespace Riders
