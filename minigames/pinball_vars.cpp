/*
 * Defines the pinball game's tunable values and hands out the numbered ones by index. Numbers are
 * built from a path, a default, a lower and an upper bound; switches take just a path and a
 * default. Flippers, pingers and bars are stamped out by macros, one variable per property, and
 * tables of their addresses let the accessors at the end turn an index into live variables. Those
 * tables hold nothing but addresses, so they are filled in before any constructor here runs at
 * start-up.
 */
#include "minigames/pinball_vars.h"

#include "core/tweak/tweak_kinds.h"

namespace PinballVars {

TweakInt updatesPerFrame("pinball/globals/updates_per_frame", 5, 1, 20);
TweakFloat fadeSpeed("pinball/globals/fade_speed", 1.0f, 0.1f, 5.0f);
TweakFloat gravityX("pinball/globals/gravity/x", 0.0f, -0.1f, 0.1f);
// The default lies outside the range: it stands until something sets the
// variable, which then clamps it.
TweakFloat gravityY("pinball/globals/gravity/y", -1.0f, -0.1f, 0.1f);
TweakFloat tableBallCoeff("pinball/globals/table_ball_coeff", 0.4f, 0.0f, 1.0f);
// The bounds admit zero and negative sizes, so code that uses the value cannot take it to be
// positive.
TweakFloat ballSize("pinball/balls/size", 0.05f, -5.0f, 5.0f);
TweakInt crossFade("pinball/balls/cross_fade", 45, 0, 255);
TweakFloat uvOffset("pinball/balls/uv_offset", 5.0f, 0.0f, 10.0f);
TweakFloat resetX("pinball/reset/x", 0.9426f, 0.0f, 1.0f);
TweakFloat resetY("pinball/reset/y", 0.4966f, 0.0f, 1.0f);
TweakBool resetGo("pinball/reset/go", false);
TweakFloat collisionVolume("pinball/sound/collision_volume", 2.0f, 0.0f, 10.0f);
TweakFloat collisionDelay("pinball/sound/collision_delay", 0.1f, 0.0f, 2.0f);
TweakFloat collisionWorthPlaying("pinball/sound/collision_worth_playing", 0.1f, 0.0f, 1.0f);
TweakFloat flipperMaxVel("pinball/flipper/max_vel", 15.0f, 0.0f, 30.0f);
TweakFloat flipperLarge("pinball/flipper/circles/large", 0.1849f, 0.0f, 1.0f);
TweakFloat flipperSmall("pinball/flipper/circles/small", 0.05f, 0.0f, 1.0f);
TweakFloat flipperLength("pinball/flipper/length", 0.1387f, 0.0f, 1.0f);
// Kept for the settings files that name them; nothing reads them.
TweakFloat flipperTravel("pinball/flipper/travel", 1.57f, 0.0f, 2.0f);
TweakFloat flipperRest("pinball/flipper/rest", -1.57f, -4.0f, 4.0f);
TweakFloat cameraDeadzone("pinball/camera/deadzone_y", 0.1f, 0.0f, 0.75f);
TweakFloat cameraSpeed("pinball/camera/speed", 1.0f, 0.0f, 100.0f);
TweakBool cameraOverride("pinball/camera/override", false);
TweakFloat cameraOverrideY("pinball/camera/override_y", 0.0f, 0.0f, 4.0f);
// The upper bound equals kPingers, so an index below the count stays inside the pinger tables;
// change the two together.
TweakInt pingerCount("pinball/pingers/num", 2, 0, 10);
TweakFloat pingerSize("pinball/pingers/size", 0.0821f, 0.0f, 0.5f);
TweakFloat pingerForce("pinball/pingers/force", 1.4f, 0.0f, 10.0f);
TweakBool pingerRender("pinball/pingers/render", false);
TweakBool barsRender("pinball/ping_bars/debug_render", false);
TweakFloat starterLeft("pinball/starter/tl/x", 0.8941f, 0.0f, 1.0f);
TweakFloat starterTop("pinball/starter/tl/y", 0.3306f, 0.0f, 1.0f);
TweakFloat starterRight("pinball/starter/br/x", 0.95f, 0.0f, 1.0f);
TweakFloat starterBottom("pinball/starter/br/y", 0.15f, 0.0f, 1.0f);
TweakFloat starterDeadzone("pinball/starter/deadzone", 0.05f, 0.0f, 1.0f);
TweakFloat starterStrength("pinball/starter/strength", 2.5f, 0.0f, 10.0f);
TweakFloat starterSoundDelay("pinball/starter/sound_delay", 0.2f, 0.0f, 2.0f);
TweakBool infiniteLives("pinball/infy_lives", false);
TweakFloat textSize("pinball/text_size", 20.0f, 12.0f, 40.0f);
TweakBool incrementScore("pinball/overlays/increment_score", false);
TweakInt scoreTicks("pinball/overlays/score_ticks", 15, 1, 20);

namespace {

struct FlipperDefaults {
    f32 x, y, angle, travel;
};
// Row i holds the defaults of the flipper numbered i + 1 in the paths. Two y values go past 1
// because the table is taller than it is wide.
constexpr FlipperDefaults kFlipperDefaults[kFlippers] = {
    {0.2845f, 0.3833f, 2.13f, 1.1f},
    {0.6233f, 0.3828f, 2.062f, 1.1f},
    {0.4848f, 1.414f, 2.118f, 1.1f},
    {0.8351f, 1.419f, 2.62f, 1.1f},
};

// n is pasted into the variable names and the path, so it must be a plain digit; i picks the
// defaults row and is one less. PINBALL_FLIPPER(1, 0) makes g_flipper1X at pinball/flipper/1/x
// with the default 0.2845.
#define PINBALL_FLIPPER(n, i)                                                                      \
    TweakFloat g_flipper##n##X("pinball/flipper/" #n "/x", kFlipperDefaults[i].x, 0.0f, 1.0f);     \
    TweakFloat g_flipper##n##Y("pinball/flipper/" #n "/y", kFlipperDefaults[i].y, 0.0f, 3.0f);     \
    TweakFloat g_flipper##n##Angle("pinball/flipper/" #n "/angle", kFlipperDefaults[i].angle, 0.0f, 6.283f); \
    TweakFloat g_flipper##n##Travel("pinball/flipper/" #n "/travel", kFlipperDefaults[i].travel, 0.0f, 6.283f);
PINBALL_FLIPPER(1, 0)
PINBALL_FLIPPER(2, 1)
PINBALL_FLIPPER(3, 2)
PINBALL_FLIPPER(4, 3)
#undef PINBALL_FLIPPER

const FlipperVars kFlipperVars[kFlippers] = {
    {&g_flipper1X, &g_flipper1Y, &g_flipper1Angle, &g_flipper1Travel},
    {&g_flipper2X, &g_flipper2Y, &g_flipper2Angle, &g_flipper2Travel},
    {&g_flipper3X, &g_flipper3Y, &g_flipper3Angle, &g_flipper3Travel},
    {&g_flipper4X, &g_flipper4Y, &g_flipper4Angle, &g_flipper4Travel},
};

// Pingers count from 0 in their paths, so here, unlike with the flippers, path number and index
// agree.
#define PINBALL_PINGER(n, x, y)                                            \
    TweakFloat g_pinger##n##X("pinball/pingers/" #n "/x", x, 0.0f, 3.0f); \
    TweakFloat g_pinger##n##Y("pinball/pingers/" #n "/y", y, 0.0f, 3.0f);
// Pingers 2 to 9 share a start at x 1.5, outside the table's 0..1 width, so raising pingerCount
// alone puts none of them on the table.
PINBALL_PINGER(0, 0.2941f, 1.317f)
PINBALL_PINGER(1, 0.4949f, 1.822f)
PINBALL_PINGER(2, 1.5f, 0.5f)
PINBALL_PINGER(3, 1.5f, 0.5f)
PINBALL_PINGER(4, 1.5f, 0.5f)
PINBALL_PINGER(5, 1.5f, 0.5f)
PINBALL_PINGER(6, 1.5f, 0.5f)
PINBALL_PINGER(7, 1.5f, 0.5f)
PINBALL_PINGER(8, 1.5f, 0.5f)
PINBALL_PINGER(9, 1.5f, 0.5f)
#undef PINBALL_PINGER

TweakFloat* const kPingerX[kPingers] = {&g_pinger0X, &g_pinger1X, &g_pinger2X, &g_pinger3X, &g_pinger4X,
                                        &g_pinger5X, &g_pinger6X, &g_pinger7X, &g_pinger8X, &g_pinger9X};
// Must keep the order of kPingerX, since one index pairs the two coordinates of a pinger.
TweakFloat* const kPingerY[kPingers] = {&g_pinger0Y, &g_pinger1Y, &g_pinger2Y, &g_pinger3Y, &g_pinger4Y,
                                        &g_pinger5Y, &g_pinger6Y, &g_pinger7Y, &g_pinger8Y, &g_pinger9Y};

// Force has no argument: the bars share the default 1.1, and the bounds let it turn negative.
#define PINBALL_BAR(n, x, y, angle, width)                                             \
    TweakFloat g_bar##n##X("pinball/ping_bars/" #n "/x", x, 0.0f, 1.0f);               \
    TweakFloat g_bar##n##Y("pinball/ping_bars/" #n "/y", y, 0.0f, 4.0f);               \
    TweakFloat g_bar##n##Angle("pinball/ping_bars/" #n "/angle", angle, -4.0f, 4.0f);  \
    TweakFloat g_bar##n##Width("pinball/ping_bars/" #n "/width", width, 0.0f, 1.0f);   \
    TweakFloat g_bar##n##Force("pinball/ping_bars/" #n "/force", 1.1f, -4.0f, 4.0f);
// Paths count bars from 1 while Bar counts from 0, so pinball/ping_bars/6 is Bar(5), which starts
// with zero width.
PINBALL_BAR(1, 0.2661f, 0.6266f, -1.227f, 0.1985f)
PINBALL_BAR(2, 0.6343f, 0.6283f, 1.233f, 0.2403f)
PINBALL_BAR(3, 0.4741f, 1.207f, 2.562f, 0.2771f)
PINBALL_BAR(4, 0.4904f, 1.978f, -3.138f, 0.2822f)
PINBALL_BAR(5, 0.6816f, 1.797f, 2.219f, 0.1689f)
PINBALL_BAR(6, 0.0f, 0.0f, 0.0f, 0.0f)
#undef PINBALL_BAR

const PingBar kBarVars[kBars] = {
    {&g_bar1X, &g_bar1Y, &g_bar1Angle, &g_bar1Width, &g_bar1Force},
    {&g_bar2X, &g_bar2Y, &g_bar2Angle, &g_bar2Width, &g_bar2Force},
    {&g_bar3X, &g_bar3Y, &g_bar3Angle, &g_bar3Width, &g_bar3Force},
    {&g_bar4X, &g_bar4Y, &g_bar4Angle, &g_bar4Width, &g_bar4Force},
    {&g_bar5X, &g_bar5Y, &g_bar5Angle, &g_bar5Width, &g_bar5Force},
    {&g_bar6X, &g_bar6Y, &g_bar6Angle, &g_bar6Width, &g_bar6Force},
};

}  // namespace

// The index is not checked and must lie in 0..3. The result copies four pointers, not values, so a
// copy that is kept still sees later changes.
FlipperVars Flipper(i32 index) { return kFlipperVars[index]; }
// The index goes straight into the table and must lie in 0..9.
TweakFloat* PingerX(i32 index) { return kPingerX[index]; }
TweakFloat* PingerY(i32 index) { return kPingerY[index]; }
// Unchecked like Flipper, with 0..5 as the valid range.
PingBar Bar(i32 index) { return kBarVars[index]; }

}  // namespace PinballVars
