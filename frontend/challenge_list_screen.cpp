/*
 * Lists one circuit's challenges as menu rows with a title, stars for the level and a tick once
 * done. Enter builds the rows from the challenge table and the current season, packing what each
 * needs into its value word, and DrawRow unpacks that word when the menu draws. The parameters
 * hold pointers to the screen's own title and item arrays, so the screen must outlive their use.
 * Exit remembers the circuit and row, which lets the next Enter return to the same place.
 */
#include "frontend/challenge_list_screen.h"

#include <algorithm>
#include <cmath>

#include "career/challenge_table.h"
#include "career/player_profiles.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_textures.h"
#include "track/circuit_table.h"
#include "ui/button_prompts.h"
#include "ui/draw_2d.h"
#include "ui/menu_drawer.h"
#include "ui/safe_area.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace challenge_list_screen {

// The x values of names, ticks and stars are offsets from the row's left edge.
TweakFloat g_nameDoneX("frontend/chalenge_selection_screen/name_done_x", 0.0431f, 0.0f, 1.0f);
TweakFloat g_tickX("frontend/chalenge_selection_screen/tick_x", 0.0221f, 0.0f, 1.0f);
// Half the icon's side, as Icon expects: 0.015 draws a square 0.03 across.
TweakFloat g_tickSize("frontend/chalenge_selection_screen/tick_size", 0.015f, 0.0f, 0.1f);
TweakInt g_tickBrightness("frontend/chalenge_selection_screen/tick_brightness", 150, 0, 255);
TweakFloat g_starX("frontend/chalenge_selection_screen/star_x", 0.65f, 0.0f, 1.0f);
TweakFloat g_starGap("frontend/chalenge_selection_screen/star_x_gap", 0.0408f, 0.0f, 0.1f);
TweakFloat g_starSize("frontend/chalenge_selection_screen/star_size", 0.015f, 0.0f, 0.1f);
TweakInt g_starBrightness("frontend/chalenge_selection_screen/star_brightness", 150, 0, 255);

constexpr f32 kTextPoints = 18.0f;
constexpr f32 kRowHeight = 0.04f;
constexpr f32 kListWidth = 0.85f;
constexpr f32 kListLeft = 0.04f;
constexpr f32 kListTop = 0.125f;
constexpr f32 kScrollingTop = 0.0303f;

// A row's value word: its title text, whether it is done, its stars.
std::uintptr_t Pack(TextId title, bool done, i32 stars) {
    // The title is in bits 16 to 31, the done mark in bit 8 and the stars in bits 0 to 7: title
    // 300, done, 3 stars gives 0x012C0103. DrawRow must take it apart the same way. A title id has
    // to stay below 65536, since the cast to 32 bits drops anything higher.
    return std::uintptr_t(u32(title) << 16 | (done ? 1u : 0u) << 8 | (u32(stars) & 0xFFu));
}

// Points into the first active profile's record, so it shows the live season. Null when no profile
// is active or its season index is out of range; the callers then count no challenge as done.
const Season* CurrentSeason() {
    if (PlayerProfiles::activeCount <= 0) return nullptr;
    const ProfileRecord& r = PlayerProfiles::Get(PlayerProfiles::active[0]).record;
    if (r.currentSeason < 0 || r.currentSeason >= i32(ProfileLayout::kSeasonCount)) return nullptr;
    return &r.seasons[r.currentSeason];
}

void Icon(const Texture* texture, const Vec2& centre, f32 half, const Colour& colour) {
    // A missing texture leaves the icon out and the rest of the row is still drawn.
    if (!texture) return;
    UiSprite::Draw(Vec2{centre.x - half, centre.y - half}, Vec2{centre.x + half, centre.y + half}, texture, colour,
                   0);
}

// The menu reaches this through the function pointer that Enter stores in each item. The weight
// drives the highlight: from 0 to 1 the grey goes from 180 to 255, the text from 18 to 22 points
// and the icons to 1.3 times their size. It must not pass 1, as 255 is the most the grey's u8 can
// hold.
void DrawRow(const UiMenuItem& item, const UiMenuDrawer&, const Vec2& rowMin, const Vec2& rowMax, const Vec2& clipMin,
             const Vec2& clipMax, i32, f32 weight) {
    const u32 v = u32(item.value);
    const TextId titleId = v >> 16;
    const bool done = ((v >> 8) & 1u) != 0;
    const i32 stars = i32(v & 0xFFu);
    const f32 midY = 0.5f * (rowMin.y + rowMax.y);
    const u8 grey = u8(180.0f + 75.0f * weight);
    const TextStyle style = TextStyle::Sized(kTextPoints + 4.0f * weight, Colour{grey, grey, grey, 255});
    // A done row moves its name right to make room for the tick; an open one starts at the row's
    // edge.
    const f32 nameX = rowMin.x + (done ? g_nameDoneX.Get() : 0.0f);
    // Lifted by half the line height, which grows with the weight, so the name stays centred on
    // the same line as the icons.
    UiText::DrawLineClipped(Vec2{nameX, midY - 0.5f * TextStyle::LineHeight(style)}, style, Text::Lookup(titleId),
                            clipMin, clipMax, 0);
    const f32 grow = 1.0f + 0.3f * weight;
    const u8 starLevel = u8(g_starBrightness.Get());
    for (i32 i = 0; i < stars; ++i) {
        // With the default offsets the stars stand at 0.65, 0.6908 and 0.7316 from the row's left
        // edge.
        Icon(FrontendTextures::Star(), Vec2{rowMin.x + g_starX.Get() + f32(i) * g_starGap.Get(), midY},
             g_starSize.Get() * grow, Colour{starLevel, starLevel, 0, 255});
    }
    if (done) {
        Icon(FrontendTextures::Tick(), Vec2{rowMin.x + g_tickX.Get(), midY}, g_tickSize.Get() * grow,
             Colour{0, u8(g_tickBrightness.Get()), 0, 255});
    }
}

// Built afresh for each Draw from the parameters, so it follows the selection and scroll stored
// there.
UiMenuDrawer ListDrawer(const ScreenParams& params) {
    const UiMenuItem* items = params.Pointer<const UiMenuItem>(MenuScreen::kItems);
    const i32 count = UiMenu::Count(items);
    // Up to kPlainRows the list stands still; one row more turns on scrolling and the arrows, and
    // the list starts lower.
    const bool scrolling = count > ChallengeListScreen::kPlainRows;
    UiMenuDrawer::Range range;
    range.half = ChallengeListScreen::kPlainRows / 2;
    UiMenuDrawer::Rows rows;
    rows.size = kRowHeight;
    rows.compute = false;
    UiMenuDrawer::Width width;
    width.width = kListWidth;
    width.compute = false;
    UiMenuDrawer::Spacing spacing;
    spacing.spacing = 0.006f;
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = kTextPoints;
    f32 top = UiSafeArea::Top() + kListTop;
    if (scrolling) top += kScrollingTop;
    // Below the top bar's strip, which the first row would sit on.
    top = MenuScreen::BelowTopBar(top);
    const u32 flags = scrolling ? (UiMenuDrawer::kScrolling | UiMenuDrawer::kArrows) : 0;
    return UiMenuDrawer(items, params.Int(MenuScreen::kSelection), params.Float(MenuScreen::kScroll),
                        Vec2{UiSafeArea::Left(false) + kListLeft, top}, range, rows, width, spacing, sizes, flags);
}

}  // namespace challenge_list_screen

ChallengeListScreen::ChallengeListScreen() : MenuScreen("ChallengeList") { InitFading(); }

// Sets just the circuit and the flags. Enter fills in the title, items, selection and scroll, so
// these parameters aren't complete until it has run.
ScreenParams ChallengeListScreen::Params(i32 track) {
    ScreenParams p;
    p.SetInt(kTrackWord, track);
    p.SetInt(kFlags, i32(kCallerFlags));
    return p;
}

// The remembered row wins if the circuit is the same and the row still exists. Otherwise it is the
// first challenge not done: done marks 1, 1, 0, 1 give row 2. Without a season that is row 0, and
// so it is when everything is done or the list is empty.
i32 ChallengeListScreen::StartRow(i32 track, i32 count, const Season* season, i32 rememberedTrack,
                                  i32 rememberedRow) {
    if (track == rememberedTrack && rememberedRow >= 0 && rememberedRow < count) return rememberedRow;
    for (i32 i = 0; i < count; ++i) {
        // The limits come before the array read, so a circuit or row outside the season's table
        // counts as not done.
        const bool done = season && track >= 0 && track < i32(Season::kCircuits) && i < 16 &&
                          season->challengesDone[track][i] != 0;
        if (!done) return i;
    }
    return 0;
}

void ChallengeListScreen::Title(char* out, u32 size, const char* circuitName) {
    // The circuit's name is upper-cased in this copy, before the heading's text is joined to it,
    // so that text keeps its own case. A null name counts as empty.
    char upper[96];
    Format::Sprintf(upper, sizeof upper, "%s", circuitName ? circuitName : "");
    Utf8::ToUpperInPlace(upper);
    Format::Sprintf(out, size, "%(%s)s", upper, Text::Lookup(TextIds::kChallengeListTitle));
}

void ChallengeListScreen::Enter(ScreenParams& params) {
    track = params.Int(kTrackWord);
    const Season* season = challenge_list_screen::CurrentSeason();
    i32 n = 0;
    // Stops at the first missing or empty entry, so a challenge placed after a gap in the table
    // wouldn't be listed.
    while (n < Challenges::kPerGroup) {
        const ChallengeEntry* e = Challenges::Entry(track, n);
        if (!e || Challenges::EntryIsEmpty(*e)) break;
        const bool done = season && track < i32(Season::kCircuits) && season->challengesDone[track][n] != 0;
        // The drawing function and the packed word travel as plain integers in the item. The
        // entry's level becomes the number of stars.
        items[n] = UiMenuItem{UiMenuFlag::kCustom,
                              reinterpret_cast<std::uintptr_t>(&challenge_list_screen::DrawRow),
                              challenge_list_screen::Pack(e->title.id, done, e->level)};
        ++n;
    }
    // A blank item ends the list, since UiMenu::Count gets just a pointer. As n can reach
    // kPerGroup, the array needs one place more than that.
    items[n] = UiMenuItem{};
    const CircuitRow* circuit = CircuitTable::Row(track);
    Title(title, sizeof title, circuit ? circuit->texts[0] : "");
    params.SetPointer(kTitle, static_cast<const char*>(title));
    params.SetPointer(kItems, static_cast<const UiMenuItem*>(items));
    const i32 row = StartRow(track, n, season, rememberedTrack, rememberedRow);
    params.SetInt(kSelection, row);
    // Starts the scroll at the selected row, so a long list opens there without gliding down from
    // the top.
    params.SetFloat(kScroll, f32(row));
}

// Kept in the screen object, not in the parameters, because Params makes a new set for each visit.
void ChallengeListScreen::Exit(ScreenParams& params) {
    rememberedTrack = track;
    rememberedRow = params.Int(kSelection);
}

i32 ChallengeListScreen::Input(ScreenParams& params, u32 event) {
    // Handled before the base menu sees the event. The flow takes other results from 0 up as a row
    // number, so kMoreOptions must not equal a possible row.
    if (event & ScreenEvent::kThird) return kMoreOptions;
    return MenuScreen::Input(params, event);
}

void ChallengeListScreen::Draw(ScreenParams& params, f32 transition, bool) {
    Ui::DrawFadeBox(params.Pointer<const char>(kTitle), transition);
    const f32 saved = Ui2D::alphaFactor;
    const f32 alpha = 1.0f - std::fabs(transition);
    // Fades the list and its prompts with the transition, down to nothing at 1 either way. The
    // title box above gets the transition itself and is drawn before the factor changes.
    Ui2D::alphaFactor = saved * (alpha > 0.0f ? alpha : 0.0f);
    UiMenuDrawer drawer = challenge_list_screen::ListDrawer(params);
    // Drawn before the rows, so the highlight lies behind their text and icons. The no-bar flag is
    // added after this call and so affects just the drawer's own Draw.
    DrawHighlight(drawer, transition);
    drawer.flags |= UiMenuDrawer::kNoBar;
    drawer.Draw();
    ButtonPrompts::AddAt(0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptMove), 'u', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kChallengeStart), 'A', 0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::Career::kPromptCareerOptions), 'Y', 0.0f);
    ButtonPrompts::Draw();
    // Puts back the shared factor; otherwise whatever is drawn next would fade with this page.
    Ui2D::alphaFactor = saved;
}
