// The race's bikes: one per occupied entrant, in the table by entrant index.
// The race creates them at its reset (CreateForRace, ending with the start
// placement), and runs each step as
//   Bikes::ClearForces, Bikes::ApplyControls, the physics world's step,
//   Bikes::UpdateAll
// so that the controls that UpdateAll took from the pads enter the bodies
// where the physics reads them. Every loop skips empty slots: an empty
// entrant below the count, or a bike that could not be made, leaves none.
#pragma once

#include "bike/bike_machine.h"
#include "core/types.h"

struct Bike;
struct SlipstreamBike;
struct ByteBuffer;
struct LogoWipeRecord;

namespace Bikes {

constexpr i32 kMax = 20;
// By entrant index; null where there is no bike.
extern Bike* table[kMax];
// One past the highest occupied slot.
extern i32 count;

// The hidden bobbing mode is the drawn motion's (bike/bike_machine.h).
// The logo wipe that hides a bike being put back on the track: started on
// each camera following it, and its length in steps (the bike's fade
// follows it). The HUD draws it and installs both when the program starts
// (hud/hud_hooks.cpp); until then no wipe starts and its length is 0.
extern void (*startWipe)(LogoWipeRecord* record);
extern i32 (*wipeLength)();
// The race's own pit-start flag (as "game/pit_lane_start").
extern u8 pitStart;

// Model of an entrant that names none, or names one whose parameter file
// is missing.
constexpr const char* kFallbackModel = "testbike";

// With keep, every bike's ResetForRace; otherwise the bikes are made anew
// for the entrant table (Entrants::table), the rider counts written. Then
// the start placement and the race order. False when a bike could not be
// made (its slot stays empty; the others race).
bool CreateForRace(bool keep);
// Releases every bike (the race's end).
void DestroyAll();

// Before the physics step: forces and collision summaries cleared.
void ClearForces();
// Before the physics step, after ClearForces: each bike's controls into
// its body (Bike::ApplyControls), inactive bikes skipped.
void ApplyControls();
// After the physics step: Bike::Update in index order, then the race order.
void UpdateAll();
// After the bikes' update: each bike's slipstream (the wake it rides, if
// any) into its body's wind.
void UpdateSlipstream();
// The slipstream record of bike index (its wake's source is a bike index,
// -1 none); null for an empty slot.
const SlipstreamBike* SlipstreamOf(i32 index);
// Every bike's slipstream record in a replay keyframe; false when a record
// did not read whole (the rest are kept).
void SaveSlipstream(ByteBuffer* buffer);
bool LoadSlipstream(ByteBuffer* buffer);
// The first bike of a computer entrant, or null.
Bike* FindFirstAi();

// Practice and qualifying keep "bike/number_visible" of count bikes
// running, spread evenly over the indices; 0 or at least count keeps all.
bool KeptInPractice(i32 index, i32 bikeCount, i32 numberVisible);

// The start placement (start_placement.cpp).
void PlaceForStart();
void PlaceInPitLane();
void ScatterForPractice();

}  // namespace Bikes
