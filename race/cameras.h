// The race's set of cameras, as the race mode and the engine core call it:
// made at race start, set to the start camera at init and reset, to the
// players' views when the race runs, stepped every fixed step and set up
// for each view's drawing. The camera record is race/state/camera.h.
#pragma once

#include "core/types.h"

struct Bike;

namespace Cameras {

// Set while the mouse steers a camera; cleared when the window loses the focus.
extern u8 mouseSteering;

// At race start: one camera a viewport ("camera/num_cameras", at most one
// a bike), camera i following the i-th local player's bike (the bikes
// sorted by their entrants: local players first by player number, the
// others after). A camera left without a bike keeps its pose. In an
// attract race whose counter divides by 3 every cut picks a new picture
// filter from all of them ("camera/autoswitch/filter" and
// "unlock_filters" on), else neither. Then PrepareMinFov.
void Init();
// The end of Init: the second trackside set's narrowest field of view on
// every circuit ("camera/tolvar/min_fov/<circuit>") to 0.4, or the nearest
// value its range allows.
void PrepareMinFov();
// Deletes the cameras (the race's end).
void Release();
// "camera/num_cameras", set by the race's load from its local players.
void SetNumCameras(i32 n);
// Race init and reset: every camera to the start camera, the nearest
// trackside cameras to 0, every camera snaps.
void StartAll();
// The race starts running (and the replay screen): every camera to its
// default kind, every camera snaps.
void ResetAll();
// Every fixed step (and while the race is paused, hold 1): a change of the
// split byte snaps both cameras of a two-view race; then each camera's
// update in order.
void Update(i32 hold);
// Before each view is drawn, by the race render: for camera i, its
// viewport and render view, projection and view, scene light and fog.
void SetupForDrawing(i32 i);
// The light of the track for the view being drawn.
void SetSceneLight();

// The order in which bikes take the cameras: a local player's bike before
// another of the same player number, a player number of -1 after all
// others, else the smaller number first. True when a comes before b.
bool TakesCameraBefore(const Bike* a, const Bike* b);

}  // namespace Cameras
