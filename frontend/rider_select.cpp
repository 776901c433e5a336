/*
 * Runs the rider carousel for up to four local players. Enter builds the list of riders into the
 * player's block and writes the selection into the screen's parameter words; Input moves the
 * selection, chooses the rider or asks about deleting it; Tick turns the model, and Draw paints
 * the backdrop, the model, the panel and the lock. The blocks outlive a visit, and a parameter
 * word points into their lists, so a rebuilt list needs its words written again, which Enter does.
 * The backdrop and the badges share the colour helpers.
 */
#include "frontend/rider_select.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "career/roster_assets.h"
#include "career/roster_table.h"
#include "career/season_cursor.h"
#include "career/season_record.h"
#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_files.h"
#include "frontend/frontend_models.h"
#include "frontend/frontend_textures.h"
#include "frontend/rider_initials.h"
#include "graphics/texture.h"
#include "ui/alert_screen.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"
#include "ui/video_player.h"

namespace rider_select {

// Layout tweaks: a path, the default and the bounds. The box's y counts from the lower edge of the
// top bar, and the text, face and season line positions count from the panel's corner.
TweakFloat g_infoBoxY("frontend/rider_select/rider_info_box_y", 0.0099f, 0.0f, 0.75f);
TweakFloat g_infoY("frontend/rider_select/rider_info_y", 0.1289f, 0.0f, 0.75f);
TweakFloat g_infoHeight("frontend/rider_select/rider_info_height", 0.3976f, 0.0f, 1.0f);
TweakFloat g_infoExtraHeight("frontend/rider_select/rider_info_extra_height", 0.0231f, 0.0f, 1.0f);
TweakFloat g_infoWidth("frontend/rider_select/rider_info_width", 0.4635f, 0.0f, 1.0f);
TweakFloat g_logoX("frontend/rider_select/rider_info_logox", 0.0834f, 0.0f, 0.75f);
TweakFloat g_logoY("frontend/rider_select/rider_info_logoy", 0.0f, 0.0f, 0.75f);
TweakFloat g_logoHeight("frontend/rider_select/rider_info_logoheight", 0.1123f, 0.0f, 1.0f);
TweakFloat g_logoWidth("frontend/rider_select/rider_info_logowidth", 0.1668f, 0.0f, 1.0f);
TweakFloat g_textYOffset("frontend/rider_select/text_y_offset", -0.0088f, -1.0f, 1.0f);
TweakFloat g_ellipsesYOffset("frontend/rider_select/ellipses_y_offset", 0.0022f, -1.0f, 1.0f);
TweakFloat g_nameX("frontend/rider_select/rider_name_x", 0.1112f, 0.0f, 1.0f);
TweakFloat g_nameWidth("frontend/rider_select/rider_name_width", 0.3391f, 0.0f, 1.0f);
TweakFloat g_ellipseSize("frontend/rider_select/ellipse_size", 0.0383f, 0.0f, 0.1f);
TweakFloat g_ellipseX("frontend/rider_select/ellipse_x", 0.0447f, 0.0f, 1.0f);
TweakFloat g_arrowsY("frontend/rider_select/arrows_y", 0.065f, 0.0f, 1.0f);
TweakFloat g_leftArrowX("frontend/rider_select/left_arrow_x", 0.0187f, 0.0f, 1.0f);
TweakFloat g_rightArrowX("frontend/rider_select/right_arrow_x", 0.4064f, 0.0f, 1.0f);
TweakFloat g_faceX("frontend/rider_select/face_x", 0.0447f, 0.0f, 1.0f);
TweakFloat g_faceY("frontend/rider_select/face_y", 0.0149f, 0.0f, 0.75f);
TweakFloat g_faceSize("frontend/rider_select/face_size", 0.1f, 0.0f, 0.1f);
TweakFloat g_riderLogoX("frontend/rider_select/rider_logo_x", 0.12f, 0.0f, 1.0f);
TweakFloat g_expX("frontend/rider_select/exp_x", 0.01f, 0.0f, 1.0f);
TweakFloat g_expY("frontend/rider_select/exp_y", 0.1363f, 0.0f, 0.75f);
TweakFloat g_lockedSize("frontend/rider_select/locked/locked_size", 15.0f, 10.0f, 25.0f);
TweakFloat g_lockedWidth("frontend/rider_select/locked/locked_width", 0.386f, 0.0f, 1.0f);
TweakFloat g_lockedHeight("frontend/rider_select/locked/locked_height", 0.1134f, 0.0f, 1.0f);
TweakFloat g_lockSize("frontend/rider_select/locked/lock_size", 0.1902f, 0.0f, 0.2f);
// The lock's centre is a screen position, not an offset from the panel; the dark box and the sign
// are both built around it.
TweakFloat g_lockX("frontend/rider_select/locked/lock_x", 0.711f, 0.0f, 1.0f);
TweakFloat g_lockY("frontend/rider_select/locked/lock_y", 0.4013f, 0.0f, 1.0f);
TweakFloat g_lockAngle("frontend/rider_select/locked/lock_ang", 0.5482f, 0.0f, 6.28319f);
TweakFloat g_roundX("frontend/rider_select/round_num_x", 0.0848f, 0.0f, 1.0f);
TweakFloat g_roundY("frontend/rider_select/round_num_y", 0.5039f, 0.0f, 0.75f);

// One block per local player, kept for the life of the program; the screen object itself holds no
// list.
RiderSelect::Block g_blocks[RiderSelect::kPlayers];

// The kind is tested in two ways: the locked value as a bit, the free value by equality.
constexpr u32 kLockedKind = 1, kFreeKind = 2;
constexpr f32 kPi = 3.14159265f;
constexpr f32 kAngleOffset = 1.53f;
constexpr f32 kShowSpin = 0.1f;
// The model view: the band right of the information panel.
constexpr f32 kViewLeft = 0.4f;
// The alpha is 0 here because Faded puts in the real one at each use.
const Colour kPanelFill{28, 32, 44, 0};
const Colour kPanelFrame{150, 160, 190, 0};

Colour Faded(Colour c, f32 alpha) {
    // The clamp comes first, since a float outside the range of u8 has no defined conversion; 0.5
    // gives 127.
    c.a = u8(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    return c;
}

// A textured sprite's vertex colour for a picture tinted by rgb: halved, as
// the texture stage doubles it (grey 128 draws a picture as it is).
Colour Tint(u32 rgb, f32 alpha) {
    // White gives 127 in each channel, one step under the neutral 128.
    return Colour{u8(((rgb >> 16) & 255) / 2), u8(((rgb >> 8) & 255) / 2), u8((rgb & 255) / 2),
                  u8(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)};
}

PlayerProfile* ProfileOf(const ScreenParams& params) { return params.Pointer<PlayerProfile>(RiderSelect::kWordProfile); }

RiderSelect::Block& BlockFor(const ScreenParams& params) {
    // Without a profile the first player's block is used, so the caller still gets a block to work
    // with.
    const PlayerProfile* p = ProfileOf(params);
    return RiderSelect::BlockOf(p ? p->localIndex : 0);
}

const RosterRider* EntryRider(const RiderSelect::Block& b, i32 i) {
    // Null covers both an index outside the list and an entry that has no rider.
    return i >= 0 && i < b.count ? b.list[i].rider : nullptr;
}

// A localised text with its "%1" and "%2" filled in.
std::string FormatText(TextId id, const char* a, const char* b = "") {
    char out[256];
    Format::Sprintf(out, sizeof out, "%(%s%s)s", a, b, Text::Lookup(id));
    return out;
}

// The rider's colour for its number cell: a roster rider's livery colour,
// a player rider's first number colour.
u32 NumberColour(const RosterRider* r) {
    // White is the answer for a missing rider and, below, for a player rider with no bound season.
    if (!r) return 0xFFFFFF;
    if (!r->IsCreatedRider()) return RosterTable::Get(r->Identifier()).colour;
    const Season* s = static_cast<const PlayerRider*>(r)->Bound();
    return s ? RiderSelect::Lighten(s->rider.number.colours[0]) : 0xFFFFFF;
}

// The number's ink on its cell: black on a light colour, white on a dark
// one (a weighted brightness of the cell over its middle).
Colour NumberInk(u32 cell) {
    // The weights add up to 1000, so the level runs from 0 to 255000 and the limit below is a grey
    // of 128. Yellow 0xFFFF00 gives 225930 and takes black ink; blue 0x0000FF gives 29070 and
    // takes white.
    const u32 level = 299u * ((cell >> 16) & 0xFFu) + 587u * ((cell >> 8) & 0xFFu) + 114u * (cell & 0xFFu);
    return level >= 128000u ? Colours::black : Colours::white;
}

// Draws a triangle as a quad whose last corner repeats the tip. x is the left edge of the arrow
// for both directions; the flag swaps the side on which the tip lies.
void DrawArrow(f32 x, f32 y, bool left, f32 alpha) {
    const f32 w = 0.018f, h = 0.03f;
    const Vec2 tip{left ? x : x + w, y + h * 0.5f};
    const Vec2 a{left ? x + w : x, y}, b{left ? x + w : x, y + h};
    const Vec2 corners[4] = {tip, a, b, tip};
    UiRect::DrawQuad(corners, Faded(Colours::white, alpha));
}

// The face badge: a roster rider's face; a player rider's two colours (the
// edge around an ellipse of the fill).
void DrawFaceBadge(const RosterRider* rider, const Vec2& at, f32 size, f32 alpha) {
    const Vec2 end{at.x + size, at.y + size};
    if (!rider) {
        UiRect::Draw(at, end, Faded(kPanelFill, alpha), 0);
        return;
    }
    if (!rider->IsCreatedRider()) {
        // A roster rider without a face picture gets the same plain square as no rider.
        if (const Texture* face = Roster::Pictures(rider->Identifier()).face) {
            UiSprite::Draw(at, end, face, Tint(0xFFFFFFu, alpha), 0);
        } else {
            UiRect::Draw(at, end, Faded(kPanelFill, alpha), 0);
        }
        return;
    }
    // The cast holds because roster riders have returned above. An unbound rider passes null
    // colours and gets the default pair, white inside black.
    const Season* s = static_cast<const PlayerRider*>(rider)->Bound();
    const RiderSelect::ColourPair pair = RiderSelect::PickContrastingColours(s ? s->rider.initials.colours : nullptr);
    // This conversion does not clamp, unlike Faded, so alpha has to arrive between 0 and 1, as
    // Draw computes it.
    UiRect::Draw(at, end, RiderSelect::ColourOf(pair.edge, u8(alpha * 255.0f)), 0);
    // The inset leaves a rim of 12 percent of the size on each side: at size 0.1 the ellipse is
    // 0.076 wide.
    const f32 inset = size * 0.12f;
    const Vec2 in0{at.x + inset, at.y + inset}, in1{end.x - inset, end.y - inset};
    if (const Texture* ellipse = FrontendTextures::Ellipse()) {
        UiSprite::Draw(in0, in1, ellipse, Tint(pair.fill, alpha), 0);
    } else {
        UiRect::Draw(in0, in1, RiderSelect::ColourOf(pair.fill, u8(alpha * 255.0f)), 0);
    }
}

}  // namespace rider_select

namespace RiderSelect {

using namespace rider_select;

// An index outside 0 to 3 is pulled to the nearest block, so the reference is valid whatever the
// caller passes.
Block& BlockOf(i32 player) { return g_blocks[std::clamp(player, 0, kPlayers - 1)]; }

// Fills the band between the bars from left to past the right edge, then lays a faint picture over
// it: a created rider gets its two colours and a bike logo, a roster rider the panel colour and
// its team's outfit logo.
void DrawBackdrop(const RosterRider* rider, f32 left, f32 alpha) {
    const f32 top = UiBars::topBarYBottom.Get(), bottom = UiBars::bottomBarDrawYTop.Get();
    // Bars that meet or overlap leave no band, and the height below would be zero or negative.
    if (!rider || !(bottom > top) || !(alpha > 0.0f)) return;
    // The band reaches past the screen's right edge (the wide layout).
    const Vec2 band0{left, top}, band1{1.2f, bottom};
    const Texture* picture = nullptr;
    if (rider->IsCreatedRider()) {
        const auto* own = static_cast<const PlayerRider*>(rider);
        const Season* s = own->Bound();
        const ColourPair pair = PickContrastingColours(s ? s->rider.initials.colours : nullptr);
        UiRect::DrawEx(band0, band1, ColourOf(pair.edge, u8(alpha * 255.0f)), ColourOf(pair.fill, u8(alpha * 255.0f)),
                       0.1f, 0);
        // The remainder maps a style number past the last logo back into the set.
        picture = FrontendTextures::BikeLogo(own->NumberStyle() % FrontendFiles::kBikeLogoCount, false);
    } else {
        UiRect::Draw(band0, band1, Faded(kPanelFill, 0.75f * alpha), 0);
        const i32 team = RosterTable::Get(rider->Identifier()).team;
        // A team outside the logo range takes the nearest logo, so a team of -1 shows logo 0.
        picture = FrontendTextures::OutfitLogo(std::clamp(team, 0, FrontendFiles::kOutfitLogoCount - 1));
    }
    if (!picture) return;
    const f32 height = bottom - top;
    const i32 w = picture->GetWidth(false), h = picture->GetHeight(false);
    // The width follows the picture's proportions; a picture without height is drawn square
    // instead of dividing by zero. A 256 by 128 picture in a band 0.5 high becomes 1.0 wide.
    const f32 width = h > 0 ? height * f32(w) / f32(h) : height;
    // Centred on the part up to 1.0 and not on the band that runs to 1.2: left 0.4 gives 0.7.
    const f32 middle = 0.5f * (left + 1.0f);
    UiSprite::Draw(Vec2{middle - 0.5f * width, top}, Vec2{middle + 0.5f * width, bottom}, picture,
                   Tint(0xFFFFFFu, 0.45f * alpha), 0);
}

// Works on the three low bytes, so the top byte of the result is 0: 0x0A50FF becomes 0x1E50FF.
u32 Lighten(u32 word) {
    u32 out = 0;
    for (u32 shift : {16u, 8u, 0u}) out |= std::max<u32>((word >> shift) & 0xFFu, 30u) << shift;
    return out;
}

// The result runs from 0 to 765; 0x1E1E1E against 0xFF1E1E gives 225. The channels are made signed
// before subtracting, since an unsigned difference would wrap.
i32 Difference(u32 a, u32 b) {
    i32 sum = 0;
    for (u32 shift : {16u, 8u, 0u}) sum += std::abs(i32((a >> shift) & 0xFFu) - i32((b >> shift) & 0xFFu));
    return sum;
}

ColourPair PickContrastingColours(const u32 colours[3]) {
    ColourPair pair;
    if (!colours) return pair;
    // Lightening comes before comparing, so two near-black colours count as equal: 0x000000,
    // 0x141414 and 0xFF0000 become 0x1E1E1E, 0x1E1E1E and 0xFF1E1E. The first pair differs by 0,
    // the second by 225, so the fill is 0x1E1E1E and the edge 0xFF1E1E.
    const u32 c[3] = {Lighten(colours[0]), Lighten(colours[1]), Lighten(colours[2])};
    const i32 tries[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& t : tries) {
        if (Difference(c[t[0]], c[t[1]]) > 64) {
            pair.fill = c[t[0]];
            pair.edge = c[t[1]];
            return pair;
        }
    }
    return pair;
}

// The narrowing casts keep the low eight bits of each shifted word, so bits above the red channel
// have no effect.
Colour ColourOf(u32 word, u8 alpha) { return Colour{u8(word >> 16), u8(word >> 8), u8(word), alpha}; }

f32 ShowAngle(i32 index, i32 count, i32 freeSlots) {
    // With 10 entries of which 3 are free, 7 riders share half a turn and index 2 gives 2 * pi / 7
    // + 1.53, about 2.43. The minimum of 1 keeps a list of free slots from dividing by zero.
    const i32 riders = std::max(1, count - freeSlots);
    return kPi / f32(riders) * f32(index) + kAngleOffset;
}

i32 BuildList(Block& block, PlayerProfile& profile, u32 flags) {
    const u32 listFlags = (flags & kCareerList) ? kCareerListFlags : 0u;
    block.count = Roster::BuildSelectableList(profile, block.list, listFlags);
    block.freeCount = 0;
    // ShowAngle leaves these entries out of its spacing, and Input uses the count to see whether
    // the list holds a rider at all.
    for (i32 i = 0; i < block.count; ++i) block.freeCount += block.list[i].kind == i32(kFreeKind);
    // A chosen rider that is not in the list comes back negative and becomes entry 0. An empty
    // list gives 0 too, so the caller has to check count before using the result as an index.
    return std::max(0, profile.FindRiderIndex(block.list, block.count));
}

bool Confirmable(const Block& block, i32 i) {
    if (i < 0 || i >= block.count) return false;
    // A free season slot of the career's list is chosen to start a season in.
    if (!block.list[i].rider) return block.list[i].kind == i32(kFreeKind);
    // A bit test, so other bits in the kind do not hide a lock.
    return (u32(block.list[i].kind) & kLockedKind) == 0;
}

bool Deletable(const Block& block, i32 i) {
    // The order matters: the bounds guard the reads of the entry, and the null test guards the
    // call on the rider.
    return i >= 0 && i < block.count && block.list[i].rider && block.list[i].rider->IsCreatedRider() &&
           block.list[i].kind != i32(kFreeKind);
}

bool DeleteRider(PlayerProfile& profile, i32 identity) {
    const i32 slot = SeasonCursor::SlotOfIdentity(profile, identity);
    // An identity with no season slot changes nothing, and the profile is not saved.
    if (slot < 0) return false;
    profile.record.seasons[slot] = Season::Make(&RiderStats::nationalityDraws);
    // References to the emptied slot go before the save, or the saved profile would still name a
    // current season or a chosen rider that is gone.
    if (profile.record.currentSeason == slot) profile.record.currentSeason = -1;
    if (profile.record.chosenRider == identity) profile.record.chosenRider = ProfileRecord::kNoRider;
    profile.Save();
    Log::Printf("Frontend: rider of season slot %d deleted\n", int(slot));
    return true;
}

}  // namespace RiderSelect

using namespace RiderSelect;

namespace rider_select {
// Set by the constructor for the static answer callback, which has no object of its own.
RiderSelectScreen* g_self = nullptr;
}  // namespace rider_select

RiderSelectScreen::RiderSelectScreen() : FadingScreen("RiderSelect", 1, 3) {
    InitFading();
    g_self = this;
}

// Also called by OnDeleteAnswered to rebuild a selection that is already open, so it must work on
// parameters in use.
void RiderSelectScreen::Enter(ScreenParams& params) {
    PlayerProfile* profile = ProfileOf(params);
    if (!profile) return;
    Block& b = BlockFor(params);
    const i32 selected = BuildList(b, *profile, u32(params.Int(kWordFlags)));
    params.SetInt(kWordIndex, selected);
    params.SetFloat(kWordIndexFloat, f32(selected));
    // The entry word points into the block's list and is null for an empty list, where selected is
    // 0 but no entry exists.
    params.SetPointer(kWordEntry, b.count > 0 ? &b.list[selected] : nullptr);
    Log::Printf("Frontend: rider selection %d riders, %d free, at %d\n", int(b.count), int(b.freeCount),
                int(selected));
    b.shownAtOnce = true;
    // Forced, because the block remembers the index of an earlier visit and the same index may now
    // hold another rider.
    ShowRider(params, selected, true);
}

// Pauses the video while the selection is up; Leave has to undo it, so the two calls belong
// together.
void RiderSelectScreen::Start(ScreenParams&) { VideoPlayer::Pause(); }

void RiderSelectScreen::Leave(ScreenParams&) { VideoPlayer::Resume(); }

void RiderSelectScreen::ShowRider(ScreenParams& params, i32 index, bool force) {
    Block& b = BlockFor(params);
    // Input calls this even when the selection has not moved; without the test the turntable would
    // jump back to its start angle.
    if (index == b.shown && !force) return;
    b.turntable.Init(ShowAngle(index, b.count, b.freeCount), 0.0f);
    b.turntable.spinSpeed = kShowSpin;
    const RosterRider* rider = EntryRider(b, index);
    // A free slot requests no model, and Draw skips the model view for such an entry.
    if (rider && b.list[index].kind != i32(kFreeKind)) FrontendModels::ShowRider(rider);
    FrontendRiderAnim::RandomStart();
    b.shown = index;
}

void RiderSelectScreen::Tick(ScreenParams& params) {
    Block& b = BlockFor(params);
    const i32 i = params.Int(kWordIndex);
    // Written again from the index on each tick, so the entry word follows an index that was
    // changed elsewhere; outside the list it becomes null.
    params.SetPointer(kWordEntry, i >= 0 && i < b.count ? &b.list[i] : nullptr);
    const PlayerProfile* profile = ProfileOf(params);
    b.turntable.Input(profile ? profile->localIndex : -1);
    b.turntable.Update();
    FrontendRiderAnim::Tick();
}

i32 RiderSelectScreen::Input(ScreenParams& params, u32 event) {
    Block& b = BlockFor(params);
    // Equal counts mean that the list holds no rider. An empty list is the case 0 == 0, which has
    // to leave here: the clamp below would get an upper bound of -1, and list[selected] would have
    // no entry.
    if (b.count == b.freeCount) return ScreenResult::kBack;
    i32 selected = std::clamp(params.Int(kWordIndex), 0, b.count - 1);
    if ((event & ScreenEvent::kLeft) && selected > 0) {
        --selected;
        UiCue::Play(UiCue::kCursorMoved);
    }
    if ((event & ScreenEvent::kRight) && selected < b.count - 1) {
        ++selected;
        UiCue::Play(UiCue::kCursorMoved);
    }
    // The new selection is written and shown before confirm is tested, so a move and a confirm in
    // the same event choose the rider moved to.
    params.SetInt(kWordIndex, selected);
    params.SetFloat(kWordIndexFloat, f32(selected));
    params.SetPointer(kWordEntry, &b.list[selected]);
    ShowRider(params, selected, false);
    // A locked entry fails this test, and the event goes on to the back and delete tests.
    if ((event & ScreenEvent::kConfirm) && Confirmable(b, selected)) {
        // A free slot has no rider, so the profile stays as it is and the returned index alone
        // tells the caller which entry was taken.
        if (RosterRider* rider = b.list[selected].rider) {
            if (PlayerProfile* profile = ProfileOf(params)) profile->SetRider(rider);
            Log::Printf("Frontend: rider %s chosen\n", rider->Name());
        } else {
            Log::Printf("Frontend: free season slot %d chosen\n", int(selected));
        }
        return selected;
    }
    if (event & ScreenEvent::kBack) return ScreenResult::kBack;
    if ((event & kDeleteEvent) && Deletable(b, selected)) {
        UiCue::Play(UiCue::kSelect);
        // Static, as the alert is answered through a callback and its menu refers to this array.
        static const UiMenuItem answers[] = {{UiMenuFlag::kTextId, TextIds::kYes, 0},
                                             {UiMenuFlag::kTextId, TextIds::kNo, 0},
                                             {}};
        ScreenStack::AlertText text;
        text.format = Text::Lookup(TextIds::Fe::kRiderDeleteQuestion);
        ScreenStack::AlertMenu menu;
        menu.items = answers;
        menu.flags = ScreenStack::kAlertBackAllowed | 1u;  // "no" first; back answers no
        // The identity travels as a number, not as a pointer into the list, which a rebuild
        // overwrites. Going through u32 lets a negative identity come back unchanged: -1 is
        // 0xFFFFFFFF on the way and -1 again in the callback.
        ScreenStack::ShowAlert(text, menu, OnDeleteAnswered, 3, -1, params.words[kWordProfile],
                               std::uintptr_t(u32(b.list[selected].rider->Identifier())));
    }
    return ScreenResult::kNotHandled;
}

void RiderSelectScreen::OnDeleteAnswered(ScreenParams* alert, i32 result) {
    // Result 0 is the yes line, first in the answers; other results leave the season alone.
    if (result != 0 || !alert) return;
    // Words 4 and 5 are the profile and the identity that Input handed to ShowAlert.
    auto* profile = reinterpret_cast<PlayerProfile*>(alert->words[4]);
    const i32 identity = i32(u32(alert->words[5]));
    if (!profile || !DeleteRider(*profile, identity)) return;
    // The list again, with the freed slot in it.
    i32 layer = -1;
    // If the selection is no longer on the stack, the deletion stands and no list is rebuilt.
    if (ScreenInstance* shown = g_self ? ScreenStack::FindClassLayer(g_self, &layer, false) : nullptr) {
        g_self->Enter(shown->params);
    }
}

void RiderSelectScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    Block& b = BlockFor(params);
    const PlayerProfile* profile = ProfileOf(params);
    // -1 marks an empty list, and the tests of selected >= 0 below keep it from indexing the list.
    const i32 selected = b.count > 0 ? std::clamp(params.Int(kWordIndex), 0, b.count - 1) : -1;
    const RosterRider* rider = EntryRider(b, selected);
    const bool locked = selected >= 0 && (u32(b.list[selected].kind) & kLockedKind);
    const bool free = selected >= 0 && b.list[selected].kind == i32(kFreeKind);
    // A transition of 0 is fully visible and either sign fades: -0.25 and 0.25 both give 0.75.
    const f32 alpha = std::max(0.0f, 1.0f - std::fabs(transition));

    // The rider on its bike, in the band between the bars.
    const f32 top = UiBars::topBarYBottom.Get(), bottom = UiBars::bottomBarDrawYTop.Get();
    if (rider && !free && alpha > 0.0f) {
        DrawBackdrop(rider, kViewLeft, alpha);
        // Dividing by 0.75 turns a drawing y into a share of the height: 0.375 becomes 0.5. The
        // width is what kViewLeft leaves, 0.6.
        FrontendModels::BeginView(0.0f, 0.0f, top / 0.75f, bottom / 0.75f, kViewLeft, 1.0f - kViewLeft);
        FrontendModels::DrawBikeAndRider(b.turntable);
        FrontendModels::EndView();
    }

    // Prompts are added just for the topmost screen, so stacked screens do not both list theirs.
    if (isTop) {
        ButtonPrompts::AddAt(0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::Fe::kPromptTurn), 'l', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
        if (!locked) ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
        if (Deletable(b, selected)) ButtonPrompts::Add(Text::Lookup(TextIds::Fe::kPromptDelete), 'd', 0.0f);
        ButtonPrompts::Draw();
    }
    // With several active players the title carries the player's number, counted from 1, and name,
    // to tell whose selection it is.
    if (PlayerProfiles::activeCount > 1 && profile) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", int(profile->localIndex + 1));
        const std::string title = FormatText(TextIds::Fe::kRiderSelectTitleOf, number, profile->record.name);
        Ui::DrawFadeBox(title.c_str(), transition);
    } else {
        Ui::DrawFadeBox(Text::Lookup(TextIds::Fe::kRiderSelectTitle), transition);
    }

    // The information panel.
    const f32 x = UiSafeArea::Left(false);
    const f32 y = top + g_infoBoxY.Get();
    const Vec2 box0{x, y}, box1{x + g_infoWidth.Get(), y + g_infoHeight.Get()};
    UiRect::Draw(box0, box1, Faded(kPanelFill, 0.7f * alpha), 0);
    UiRect::Draw(box0, Vec2{box1.x, box0.y + 0.003f}, Faded(kPanelFrame, 0.6f * alpha), 0);
    UiRect::Draw(Vec2{box0.x, box1.y - 0.003f}, box1, Faded(kPanelFrame, 0.6f * alpha), 0);
    if (free) {
        char slot[16], slots[16];
        // The slot shown is the list position counted from 1, so entry 0 reads as slot 1.
        std::snprintf(slot, sizeof slot, "%d", int(selected + 1));
        std::snprintf(slots, sizeof slots, "%d", 10);
        const std::string line = FormatText(TextIds::Fe::kFreeSeasonSlot, slot, slots);
        UiText::DrawLine(Vec2{x + g_faceX.Get(), y + 0.05f}, TextStyle::Sized(26.0f, Faded(Colours::white, alpha)),
                         line.c_str(), 0);
        UiText::DrawLine(Vec2{x + g_faceX.Get(), y + 0.11f}, TextStyle::Sized(18.0f, Faded(Colours::lightGrey204, alpha)),
                         Text::Lookup(TextIds::Fe::kFreeSeasonHelp), 0);
    } else if (rider) {
        const f32 face = g_faceSize.Get();
        const Vec2 faceAt{x + g_faceX.Get(), y + g_faceY.Get()};
        DrawFaceBadge(rider, faceAt, face, alpha);
        RiderInitials::Draw(rider, Vec2{faceAt.x + face + 0.015f, faceAt.y + 0.01f},
                            Vec2{faceAt.x + face + 0.015f + g_logoWidth.Get(), faceAt.y + g_logoHeight.Get()});
        const f32 textY = y + g_infoY.Get() + g_textYOffset.Get();
        const f32 nameX = x + g_nameX.Get();
        TextStyle name = TextStyle::Sized(20.0f, Faded(Colours::white, alpha));
        TextStyle::FitWidth(name, rider->Name(), g_nameWidth.Get());
        UiText::DrawLine(Vec2{nameX, textY}, name, rider->Name(), 0);
        const TextStyle small = TextStyle::Sized(15.0f, Faded(Colours::lightGrey204, alpha));
        UiText::DrawLine(Vec2{nameX, textY + 0.045f}, small, rider->TeamName(), 0);
        // The name is found by adding to the first nationality's id, so a value out of range would
        // fetch an unrelated text.
        const i32 nationality = std::clamp(rider->Stats().nationality, 0, i32(TextIds::kNationalityCount) - 1);
        UiText::DrawLine(Vec2{nameX, textY + 0.08f}, small, Text::Lookup(TextIds::kNationalityFirst + u32(nationality)),
                         0);
        UiText::DrawLine(Vec2{nameX, textY + 0.115f}, small, RosterTable::BikeOf(rider->Stats().bike).name, 0);
        // The race number in its coloured cell.
        const f32 cell = g_ellipseSize.Get() * 1.4f;
        const Vec2 cellAt{x + g_ellipseX.Get() - cell * 0.5f + 0.02f, textY + g_ellipsesYOffset.Get()};
        if (const Texture* ellipse = FrontendTextures::Ellipse()) {
            UiSprite::Draw(cellAt, Vec2{cellAt.x + cell, cellAt.y + cell * 0.75f}, ellipse,
                           Tint(NumberColour(rider), alpha), 0);
        } else {
            UiRect::Draw(cellAt, Vec2{cellAt.x + cell, cellAt.y + cell * 0.75f},
                         ColourOf(NumberColour(rider), u8(alpha * 255.0f)), 0);
        }
        char number[16];
        std::snprintf(number, sizeof number, "%d", int(rider->RaceNumber()));
        // The ink is judged from the full colour and not from the halved one that Tint makes for
        // the ellipse.
        UiText::DrawLine(Vec2{cellAt.x + cell * 0.22f, cellAt.y + cell * 0.08f},
                         TextStyle::Sized(16.0f, Faded(NumberInk(NumberColour(rider)), alpha)), number, 0);
        if (rider->IsCreatedRider()) {
            if (const Season* s = static_cast<const PlayerRider*>(rider)->Bound()) {
                char season[16], round[16], rounds[16];
                // Season and round count from 0 in the record and from 1 on the screen.
                std::snprintf(season, sizeof season, "%d", int(s->number + 1));
                std::snprintf(round, sizeof round, "%d", int(s->roundIndex + 1));
                std::snprintf(rounds, sizeof rounds, "%d", int(Season::kRounds));
                const std::string a = FormatText(TextIds::Fe::kRiderSeason, season);
                const std::string c = FormatText(TextIds::Fe::kRiderRound, round, rounds);
                UiText::DrawLine(Vec2{x + g_expX.Get(), y + g_infoHeight.Get() - 0.07f}, small, a.c_str(), 0);
                UiText::DrawLine(Vec2{x + g_expX.Get(), y + g_infoHeight.Get() - 0.04f}, small, c.c_str(), 0);
            }
        }
    }

    // The arrows when there are more riders to either side.
    const f32 arrowY = top + g_arrowsY.Get();
    // The same limits as in Input: no arrow at an end where the selection cannot move.
    if (selected > 0) DrawArrow(x + g_leftArrowX.Get(), arrowY, true, alpha);
    if (selected >= 0 && selected < b.count - 1) DrawArrow(x + g_rightArrowX.Get(), arrowY, false, alpha);

    // A locked rider: a dark box with its word, and the turned sign over the
    // box's middle; the word stands in the box's top-left corner, which the
    // sign leaves clear.
    if (locked) {
        const f32 size = g_lockSize.Get();
        const Vec2 lockAt{g_lockX.Get(), g_lockY.Get()};
        // With the defaults the box runs from 0.711 - 0.193 = 0.518 to 0.904 across.
        const Vec2 band0{lockAt.x - g_lockedWidth.Get() * 0.5f, lockAt.y - g_lockedHeight.Get() * 0.5f};
        const Vec2 band1{lockAt.x + g_lockedWidth.Get() * 0.5f, lockAt.y + g_lockedHeight.Get() * 0.5f};
        UiRect::Draw(band0, band1, Faded(Colours::black, 0.6f * alpha), 0);
        const TextStyle text = TextStyle::Sized(g_lockedSize.Get(), Faded(Colours::yellow, alpha));
        constexpr f32 kWordInset = 0.008f;
        UiText::DrawLine(Vec2{band0.x + kWordInset, band0.y + kWordInset}, text, Text::Lookup(TextIds::Fe::kRiderLocked),
                         0);
        const Vec2 l0{lockAt.x - size * 0.5f, lockAt.y - size * 0.5f}, l1{lockAt.x + size * 0.5f, lockAt.y + size * 0.5f};
        // The square turns about its own centre, lockAt; without the texture the dark box and the
        // word still mark the rider as locked.
        if (const Texture* banner = FrontendTextures::LockedBanner()) {
            UiSprite::DrawTexture(l0, l1, lockAt, g_lockAngle.Get(), banner, Tint(0xFFFFFFu, alpha), 0);
        }
    }
}
