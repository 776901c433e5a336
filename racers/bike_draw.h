// Drawing the race's bikes: each bike's mesh of seven parts placed by
// BikeParts (the body, the windscreen, handlebars and forks turning with
// the steering, the front wheel sliding on the forks, the swingarm and the
// rear wheel at its end), with the shine, damage and dirt set up for it.
// Solid bikes are drawn in one pass; see-through ones (ghosts, a rider
// being put back, paused or see-through entrants) in two, a depth pass and
// a blending pass. The windscreens come last, far to near.
//
// A bike's model (mesh, box and pivot points) and its per-view drawing
// fields live in a table beside the bike, by the bike's index.
#pragma once

#include "core/maths/quat.h"
#include "core/types.h"
#include "graphics/mesh.h"
#include "racers/bike_model_files.h"
#include "racers/bike_parts.h"

class Texture;
class TweakBool;
class TweakFloat;
class TweakInt;
class TweakEnum;
struct Bike;
struct LodCamera;
struct LodEntry;

namespace BikeModel {

constexpr u32 kViews = 4;
constexpr u32 kMaxBikes = 20;

struct Model {
    bool loaded = false;
    Mesh mesh;
    f32 bounds[6] = {};
    BikePivots pivots;
    // A ground plane for the shadow given by its owner (the tests and the
    // viewer); the track is asked otherwise.
    bool hasPlane = false;
    Plane plane;
    // Per view: the bike's place in that view's list (-1 not drawn) and its
    // distance; the nearest over all views.
    i32 listPosition[kViews] = {-1, -1, -1, -1};
    i32 listDistance[kViews] = {};
    i32 nearestPosition = -1;
    i32 nearestDistance = 0;
    // The nearest place of the last frame drawn before this one (-1 not
    // drawn): what the effects drawn ahead of the bikes rank them by.
    i32 lastNearestPosition = -1;
    f32 pauseFade = 0.0f;  // the network pause's fade; 0 when not paused
};

// The bike's model (null for a bike outside the table).
Model* Find(const Bike* bike);
const Plane* StoredPlane(const Bike* bike);

// Reads "<prefix>bikes_2002/bikes/<model>.bounds", ".pivots" and ".mesh"
// for the bike; false when one of them does not read.
bool Load(const Bike* bike, const char* prefix, const char* model, bool customLivery);
// A custom livery's texture for a model loaded with its livery slot: the
// slot takes it, and every layer that drew the model's own paint (the
// mesh's texture 0) draws it instead. False without that slot.
bool SetLivery(const Bike* bike, Texture* texture);
void Forget();

// Where each part is drawn for the bike's pose and controls.
void ComputePartMatrices(const Bike* bike, BikeParts::Matrices* out);
// The world position under a wheel (0 front, 1 rear): its drawn centre
// moved down the bike's up axis by radius.
Vec3 WheelContactPoint(const Bike* bike, i32 wheel, f32 radius);

// Whether the circuit's two shine textures are loaded. Without them no
// shine set-up is made and the parts draw with their own layers (a set-up
// would multiply by missing textures and paint the bike black).
bool ShineReady();

// Drawn see-through: a ghost, a local rider while the reposition screen is
// open, a see-through entrant or a paused bike.
bool IsTranslucent(const Bike* bike);
// What puts the bike into the translucent call: a see-through entrant or a
// paused bike.
bool InTranslucentCall(const Bike* bike);

void Render(const LodCamera& view, i32 viewIndex, const LodEntry& entry);
void RenderWindscreen(const LodCamera& view, const LodEntry& entry);

}  // namespace BikeModel

namespace BikeDraw {

extern TweakBool drawBody, drawWindscreen, drawFrontWheel, drawRearWheel, drawSwingarm, drawHandlebars, drawForks;
extern TweakBool drawCofm, drawCollskin, cockpitEverywhere;
extern TweakFloat steerFactor, reverseSteerFactor, shinyDist, damagedDist;
extern TweakInt maxShiny, maxDamaged;
extern TweakEnum aniso;

// The race's flags (0x20: the reposition screen is open).
extern u32 raceFlags;
constexpr u32 kRepositionOpen = 0x20;

// The shared base, damage and windscreen textures.
extern Texture* shared[3];
bool LoadShared(const char* prefix);

// Every bike of the view's list whose translucency matches the pass (the
// cockpit first in a cockpit view).
void DrawAll(const LodCamera& view, i32 viewIndex, bool translucent);
// The windscreens, far to near, then the cockpit's glass in a cockpit view.
void DrawAllReverse(const LodCamera& view);
// The camera kinds that look from the rider's seat.
bool IsCockpitView(const LodCamera& view);

}  // namespace BikeDraw
