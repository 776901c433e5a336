// The race's HUD: one list of overlays per viewport and one global list,
// built by the number of viewports when the race is set up, updated every
// fixed step and drawn once a frame over the finished scene.
//
// A frame (DrawFrame, while "overlays/render" is on): the 2D projection;
// the whole HUD's alpha is the fade level times the start fade-in (race
// frame / "overlays/start_race_fadein_duration", clamped to 0..1, so
// nothing shows before the start); every list's Draw in the untextured
// sweep (boxes only) with the safe-area frame, then again in the textured
// sweep (sprites and text), then every DrawLate unpinned. Each viewport's
// list draws inside its rectangle with its player's HUD opacity; with more
// than one viewport the list of a finished rider is skipped. The global
// list draws last over the whole safe rectangle.
#pragma once

#include "core/types.h"
#include "hud/hud_overlay.h"
#include "ui/colour.h"

class RaceLoadList;
class Texture;

namespace Overlays {

constexpr i32 kMaxViews = 4;

extern HudOverlayList viewLists[kMaxViews];
extern HudOverlayList globalList;
// The shared soft ellipse.
extern Texture* ellipse;

// Empties every list and builds them for the race's viewports (none in the
// demo race), queues the shared textures and starts every overlay.
void Start(RaceLoadList& files);
// Every overlay's Update, viewport lists with their cameras first.
void Update();
// Every overlay's Stop; the lists stay as they are.
void Shutdown();
void DrawFrame();

// "overlays/box_alpha": the opacity of the dark boxes behind HUD texts.
f32 BoxAlpha();
// The number of viewports the lists were last built for.
i32 BuiltViews();
// The HUD's start fade-in at a race frame.
f32 FadeIn(i32 raceFrame);
// The rectangle of viewport index of views (1..4) within the safe
// rectangle; false for a viewport that has none.
bool ViewRect(i32 views, i32 index, bool sideBySide, const Vec2& safeMin, const Vec2& safeMax, Vec2* topLeft,
              Vec2* bottomRight);
// The HUD opacity of the camera's player, 0..1: its profile's percentage,
// 1 for a viewport without a local player's profile.
f32 Opacity(const Camera* camera);

// A box an overlay of the viewport being drawn fills (its dark box, its
// dial): the riders' name tags keep clear of it (a test's grab notes it as
// "hud"). Nothing while the global list draws.
void NoteBox(const Vec2& topLeft, const Vec2& bottomRight);
// Whether a rectangle meets one of the boxes viewport index filled in the
// last frame drawn.
bool MeetsBox(i32 index, const Vec2& topLeft, const Vec2& bottomRight);

}  // namespace Overlays
