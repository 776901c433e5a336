// The cockpit view: the followed bike's own front seen from the rider's
// eyes. One shared model whose handlebars turn with the steering, a rev
// counter needle and a digital display of three speed digits and the gear,
// drawn as lines. One cockpit exists per race.
#pragma once

#include "graphics/mesh.h"
#include "racers/cockpit_files.h"

class TweakFloat;
struct Bike;
struct LodCamera;

namespace Cockpit {

enum Part : i32 { kDash, kHandlebars, kScreen };

extern TweakFloat steerFactor;  // "display/cockpit/steer_factor"

struct Object {
    bool loaded = false;
    Mesh mesh;
    CockpitFiles files;
};
extern Object object;

// Loads the mesh, pivots, rev points and display points from
// "<prefix>bikes_2002/cockpit/"; false when one does not read.
bool Create(const char* prefix);
void Forget();

// The handlebars' turn about the steering axis for a steering value, as a
// transform of the cockpit's own space.
Matrix43 HandlebarTurn(const CockpitFiles& files, f32 steer);

// The first pass for the bike the view follows: the dash and the turning
// handlebars, the needle and the display.
void Draw(const LodCamera& view);
// The dash and the handlebars into the depth buffer alone, before the world
// is drawn: what they hide fails the depth test before it is shaded. Draw
// then lays the same depth again (the depth test passes on equal depth).
void DrawDepth(const LodCamera& view);
// The translucent glass, last.
void DrawSecondPass(const LodCamera& view);

}  // namespace Cockpit
