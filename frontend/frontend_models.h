// The menus' 3D model view: the bike a rider sits on, lit and turning on a
// turntable in the band between the title and prompt bars, with the
// rider's stencil shadow on the turntable's floor. The shared assets (the
// three bike textures, the rider's skeleton, skinned and shadow meshes and
// its eleven idle clips) are loaded when the frontend starts, into the
// frontend's memory level; the bike of the rider being shown is loaded
// when it changes. Every asset may be missing: what did not load is not
// drawn.
//
// Drawing goes through the device as a race does: a perspective camera
// orbiting the model by the turntable's angle and tilt, the sun light from
// "frontend/mesh/light_*", the bike, the rider, the shadow volumes counted
// in the stencil and the darkening pass, then the bike's glass.
#pragma once

#include <vector>

#include "core/maths/vec3.h"
#include "core/maths/random.h"
#include "core/types.h"
#include "ui/colour.h"

class AnimChannels;
class Texture;
class TweakBool;
class TweakFloat;
class RosterRider;
struct ModelTurntable;

namespace FrontendModels {

extern TweakFloat lightX, lightY, lightZ, lightDiffuse, lightAmbient;
// Off leaves the rider (and its shadow) out of the view: the bike alone.
extern TweakBool drawRider;

// The light direction of (x, y, z): normalised, or zero when shorter than
// 0.00001.
Vec3 LightDirection(f32 x, f32 y, f32 z);

// Frontend start: forgets what the last frontend loaded (its memory went
// with it), zeroes the track's radiosity extent, hands the bike's shine the
// frontend's radiosity picture and, with cube maps and pixel shaders, its
// cube environment map, loads the bike textures, the rider's meshes and
// clips, and the roster's pictures. All of it is forgotten again when the
// mode's memory goes.
void Init();
// The shine's two pictures (radiosity, environment; either may be null).
void TakeShine(Texture* radiosity, Texture* environment);
void LoadBikeTextures();
void LoadRiderMesh();
// Forgets every asset without freeing (the memory level owns them).
void Forget();
// True when the rider's skeleton and skinned mesh loaded.
bool RiderReady();
// The rider's pose as the view last drew it, its bones' world matrices in
// the rider's own frame (its origin the bike's rider mount); null before
// the rider was first posed.
const AnimChannels* RiderPose();

// The bike of the model: "bikes_2002/bikes/<name>.mesh" with its pivot
// file (read by the bike's own pivot reader), with a custom livery's slot
// or without; false when one does not read. The same name and slot again
// keep the loaded model.
bool LoadBike(const char* name, bool livery = false);

// The model view's band: the screen from top to bottom (fractions of the
// screen's height; 0 and 1 the whole screen), and across from left over
// width (fractions of its width), becomes the viewport; a and b are kept
// for the camera (a: extra distance, b: extra height).
void BeginView(f32 a, f32 b, f32 top, f32 bottom, f32 left = 0.0f, f32 width = 1.0f);
void EndView();

// Draws the bike, its rider in the current pose, the shadow volumes with
// the darkening pass, then the windscreen.
void DrawBikeAndRider(const ModelTurntable& turntable);

// The rider whose texture and bike the view shows: a roster rider takes its
// suit and bike, a player's rider the preview form of its custom leathers
// (its suit colours) and of its bike's livery and logo, as its races build
// them from its entrant. The preview is rebuilt only when the livery
// changed since the last one. Null shows nothing.
void ShowRider(const RosterRider* rider);

// --- single meshes (the championship map's countries) ----------------------

// A mesh the view draws in one colour over its textures: the corners of
// its triangles (three a triangle) and their texture coordinates, read back
// from the mesh's vertex and index buffers when it loads, in pieces of one
// texture each (a part's first layer). Empty when the file did not read or
// holds no triangle. The textures are the memory level's that loaded the
// mesh, gone with it: the owner loads the mesh again in a new level.
struct FlatMesh {
    struct Piece {
        u32 first = 0, count = 0;  // corners
        Texture* texture = nullptr;
    };
    std::vector<Vec3> corners;
    std::vector<Vec2> coords;
    std::vector<Piece> pieces;
};

// The camera of the single-mesh draws: it looks straight down on the plane
// z = 0 (from the side of negative z) from distance, its up direction at
// angle (radians from the plane's x axis), so that the plane's point
// target lands on the screen point at (x 0..1, y 0..0.75).
struct MeshView {
    Vec2 target;
    f32 distance = 1.0f;
    f32 angle = 1.5707963f;
    Vec2 at{0.5f, 0.375f};
};

// The field of view of the single-mesh draws.
constexpr f32 kMeshFieldOfView = 1.35f;
// How far from the plane the camera stands so that one screen unit (the
// screen is 1 across) spans span units of the plane.
f32 DistanceForSpan(f32 span);
// Where a point of the plane lands on the screen (x 0..1, y 0..0.75); off
// screen (-1, -1) when it is behind the camera.
Vec2 ProjectPoint(const MeshView& view, const Vec3& point);

// Reads "path" (a mount path) as a mesh; false, with nothing kept, when it
// does not read.
bool LoadMesh(FlatMesh& model, const char* path);
// Draws the mesh's triangles, each piece over its texture tinted by the
// colour, through the device under the view's perspective camera, both
// faces, in the mesh's order without depth, under the render flags in force
// for the stencil (the caller's stencil state holds). The 2D drawing's
// camera comes back afterwards.
void DrawMesh(const FlatMesh& model, const MeshView& view, const Colour& colour);

}  // namespace FrontendModels

// The rider's idle animation: seven stretch clips and four neutral ones.
namespace FrontendRiderAnim {

constexpr i32 kStretchClips = 7;
constexpr i32 kNeutralClips = 4;
constexpr i32 kClips = kStretchClips + kNeutralClips;  // stretch first, then neutral
constexpr i32 kFirstNeutral = kStretchClips;

// The generator the clip choices draw from (looks only; never the race's).
extern Random random;

// The clip name of index 0..10 (stretch1..7, then the neutral four).
const char* ClipName(i32 index);
// The next clip from two draws: when r mod 3 is not 0 one of the neutral
// clips (by the second draw), else one of the stretch clips.
i32 ChooseClip(u32 r, u32 second);
i32 ChooseClip();

// Starts "stretch_neutral" (frontend start).
void Init();
// When the current clip has ended, the next one; then one frame.
void Tick();
// A clip chosen, then (a draw mod 300) frames into it, restarting the
// clip each time it ends.
void RandomStart();
// The clip playing (-1 none), and whether it has played to its end.
i32 Current();
bool ClipEnded();

// Texture slot 0 of the rider's skinned mesh.
void SetTexture(Texture* texture);
void SetTextureByName(const RosterRider* rider);

}  // namespace FrontendRiderAnim
