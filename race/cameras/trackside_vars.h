// What the television kinds share: the trackside and helicopter tweak
// variables, their own random numbers, the slide between two trackside
// cameras, the random zoom and each circuit's narrowest field of view.
#pragma once

#include "core/types.h"

class TweakFloat;
class TweakInt;
struct Random;

namespace TracksideVars {
extern TweakInt zoomChangeMask;     // "camera/track/zoomchangemask"
extern TweakInt zoomMask;           // "camera/track/zoommask"
extern TweakInt zoomTime;           // "camera/track/zoomtime"
extern TweakInt noTrackingMinZoom;  // "camera/track/notrackingminzoom"
extern TweakFloat noTrackingZoomRate;
extern TweakFloat noTrackingDamping;
extern TweakFloat shakeMaxLengthSq;
extern TweakFloat shakeScale;
extern TweakFloat shakeFreq;
extern TweakFloat trackInertia, trackForce, heliInertia, heliForce;
}  // namespace TracksideVars

namespace CameraRandom {
// The trackside cameras' and the helicopter's zoom and fall choices.
extern Random trackside;
}  // namespace CameraRandom

// How far (0..1) the eye has slid from a camera toward the next one: the
// target's lap position between the two cameras' slideFrom positions, as
// signed 16-bit steps; 1 when both lie at one position (a set of one).
f32 TracksideSlide(i32 targetPos, i32 slideFrom, i32 nextSlideFrom);
// The random zoom: once zoomtime race frames have passed since lastChange,
// one draw in zoomchangemask + 1 turns a zoom off, or on at a level from
// first to first + zoommask. The level unchanged otherwise.
i32 NextZoomLevel(i32 zoomLevel, i32 lastChange, i32 first);
// The narrowest field of view of the trackside set (0 the first, 1 the
// second) on the circuit (a row of the circuit table), as its variable
// holds it (trackside_min_fov.cpp); 0 outside the sets and rows.
f32 TracksideMinFov(i32 set, i32 circuit);
