/*
 * Draws a scoreboard panel for one circuit: a title, the saved best times or scores with the
 * player's row highlighted, a bar, and a scrolling ticker of rewards that can still be unlocked
 * there. Enter resets the state, Tick then takes the circuit, refreshes the reward list and
 * advances the ticker, and Draw only reads what Tick left behind. The board rows are rebuilt from
 * the saved settings on each Draw, while the rewards are kept between calls. Exit writes the menu
 * choice back to the profile.
 */
#include "frontend/scoreboard_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "career/player_profile.h"
#include "career/unlockable_item.h"
#include "career/unlockables.h"
#include "core/text/str.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/time_format.h"

namespace {

// The tweaks give a default followed by the lowest and highest value. They are read with Get at
// each use, so a changed value shows without entering the panel again.
TweakFloat g_sbTopMargin("frontend/options_screen/scoreboards/top_margin", 0.0f, 0.0f, 1.0f);
TweakFloat g_sbBottomMargin("frontend/options_screen/scoreboards/bottom_margin", 0.3423f, 0.0f, 1.0f);
TweakFloat g_sbLeftMargin("frontend/options_screen/scoreboards/left_margin", 0.0f, 0.0f, 1.0f);
TweakFloat g_sbRightMargin("frontend/options_screen/scoreboards/right_margin", 0.0761f, 0.0f, 1.0f);
TweakFloat g_sbMenuY("frontend/options_screen/scoreboards/y", 0.0157f, 0.0f, 1.0f);
TweakInt g_sbMenuFontSize("frontend/options_screen/scoreboards/menu_fontsize", 12, 0, 50);
TweakBool g_sbDrawBackground("frontend/options_screen/scoreboards/draw_background", false);
// Rows asked for on the board; BuildRows clamps the number again to what its output array holds.
TweakInt g_sbNumScores("frontend/options_screen/scoreboards/num_scores", 9, 1, 20);
// Hold is counted in Tick calls, not seconds, and a new value is picked up when the next hold
// starts.
TweakInt g_sbUnlockableHold("frontend/options_screen/scoreboards/unlockable_hold", 180, 0, 600);
// Speed is in rewards per Tick call: at 0.02 one reward takes about 50 calls to scroll into the
// next one's place.
TweakFloat g_sbUnlockableSpeed("frontend/options_screen/scoreboards/unlockable_speed", 0.02f, 0.0f, 1.0f);
TweakFloat g_sbScoreX("frontend/options_screen/scoreboards/score_x", 0.0263f, 0.0f, 1.0f);
TweakFloat g_sbScoreX2("frontend/options_screen/scoreboards/score_x2", 0.2889f, 0.0f, 1.0f);
TweakFloat g_sbScoreY("frontend/options_screen/scoreboards/score_y", 0.01f, 0.0f, 1.0f);
TweakInt g_sbScoreSize("frontend/options_screen/scoreboards/score_size", 14, 0, 64);
TweakFloat g_sbScoreGap("frontend/options_screen/scoreboards/score_gap", 0.033f, 0.0f, 0.2f);
TweakFloat g_sbBarY("frontend/options_screen/scoreboards/bar_y", 0.0673f, 0.0f, 1.0f);
TweakFloat g_sbBarHeight("frontend/options_screen/scoreboards/bar_height", 0.002f, 0.0f, 1.0f);
TweakInt g_sbUnlockableSize("frontend/options_screen/scoreboards/unlockable_size", 12, 0, 64);

constexpr size_t kBoardNameBytes = SettingsLayout::kEntryNameSize;

// The compare stops at the field size, so a stored name that fills its field needs no terminator,
// and a longer player name matches on its leading bytes.
bool BoardSameName(const char* entry, const char* player) { return std::strncmp(entry, player, kBoardNameBytes) == 0; }

// Zeroing first leaves no remains of an earlier, longer name. The copy is bounded by
// kBoardNameBytes, so row.name must hold at least that many bytes.
void BoardSetRow(Scoreboard::Row& row, const char* name, i32 value, bool player) {
    std::memset(row.name, 0, sizeof row.name);
    std::memcpy(row.name, name, strnlen(name, kBoardNameBytes));
    row.value = value;
    row.player = player;
}

// Builds the ticker's texts for one circuit, each with a full description and a brief reward line;
// Draw picks whichever fits. A negative track, as set by Enter, gives an empty list.
std::vector<ScoreboardPanel::Reward> BoardListRewards(const PlayerProfile& profile, i32 track, i32 mode,
                                                      i32 difficulty) {
    std::vector<ScoreboardPanel::Reward> out;
    if (track < 0) return out;
    Unlockables::List list;
    // The difficulty is passed one higher than the panel's own value, so 0 is asked for as 1.
    Unlockables::FillMatching(&list, profile, track, mode, difficulty + 1, false);
    for (i32 i = 0; i < list.count; ++i) {
        if (!list.items[i]) continue;
        out.push_back({list.items[i]->Describe(false),
                       std::string(Text::Lookup(TextIds::Setup::kRewardsTitle)) + ": " + list.items[i]->RewardText()});
    }
    return out;
}

// Scales the colour's own alpha, so alpha must stay within 0..1: 255 at 0.5 becomes 127.
Colour BoardFaded(const Colour& c, f32 alpha) { return Colour{c.r, c.g, c.b, u8(f32(c.a) * alpha)}; }

}  // namespace

namespace Scoreboard {

// Fills the first n rows from the table and makes sure the player is among them. The table must
// have at least kMaxRows entries, since the search runs that far whatever n is. Returns the
// clamped row count.
i32 BuildRows(const SavedSettings::Table& table, i32 n, const char* player, bool scores, Row out[kMaxRows]) {
    n = std::clamp(n, 1, kMaxRows);
    const char* me = player ? player : "";
    bool found = false;
    for (i32 i = 0; i < n; ++i) {
        // Only the first match is marked, so a name that appears several times is highlighted
        // once.
        const bool mine = !found && BoardSameName(table[size_t(i)].name, me);
        found = found || mine;
        BoardSetRow(out[i], table[size_t(i)].name, table[size_t(i)].value, mine);
    }
    if (found) return n;
    // The player may have an entry below the visible part. With n = 9 and the entry at index 12,
    // that entry replaces the row at index 8.
    for (i32 i = n; i < kMaxRows; ++i) {
        if (BoardSameName(table[size_t(i)].name, me)) {
            BoardSetRow(out[n - 1], table[size_t(i)].name, table[size_t(i)].value, true);
            return n;
        }
    }
    // With no entry at all, the last row still shows the player: 0 prints as a score, while -1
    // makes ValueText print dashes for a time.
    BoardSetRow(out[n - 1], me, scores ? 0 : -1, true);
    return n;
}

// Zero is a real score but not a real time, so the two kinds switch to dashes at different limits.
std::string ValueText(i32 value, bool scores) {
    char text[32];
    if (scores) {
        if (value < 0) return "----";
        std::snprintf(text, sizeof text, "%d", int(value));
        return text;
    }
    if (value < 1) return "--:--";
    TimeFormat::FormatTime(text, sizeof text, value, 2, 0);
    return text;
}

void Ticker::Reset(i32 holdFrames) {
    position = 0.0f;
    next = 1;
    hold = holdFrames;
}

// Either waits or moves in one call, never both. With a hold of 180, the first 180 calls only
// count down and the next one starts the scroll.
void Ticker::Step(i32 holdFrames, f32 speed) {
    if (hold > 0) {
        --hold;
        return;
    }
    position += speed;
    if (position >= f32(next)) {
        // Snapping to the whole number drops the overshoot, so each reward rests exactly in place
        // and rounding errors don't build up.
        position = f32(next);
        ++next;
        hold = holdFrames;
    }
}

// Position keeps growing and is wrapped only here. With 3 rewards and position 4.25, a is 1, b is
// 2 and the fraction 0.25. A single reward gives a equal to b and fraction 0, so it stays still.
void Ticker::Shown(i32 count, i32* a, i32* b, f32* fraction) const {
    *a = *b = 0;
    *fraction = 0.0f;
    if (count <= 0) return;
    const i32 whole = i32(std::floor(position));
    *a = whole % count;
    *b = (whole + 1) % count;
    *fraction = *a == *b ? 0.0f : position - f32(whole);
}

}  // namespace Scoreboard

// Tick fetches rewards through this pointer, so the source can be replaced.
std::vector<ScoreboardPanel::Reward> (*ScoreboardPanel::listRewards)(const PlayerProfile&, i32, i32, i32) =
    BoardListRewards;

void ScoreboardPanel::Enter(const PlayerProfile& profile) {
    // No circuit has index -1, so the first Tick with a real one counts as a change.
    track = -1;
    trackChanged = false;
    ticker.Reset(g_sbUnlockableHold.Get());
    rewards.clear();
    savedChoice = choice = i32(profile.record.word124);
}

void ScoreboardPanel::Tick(i32 newTrack, const PlayerProfile& profile, i32 mode, i32 difficulty) {
    if (newTrack != track) {
        trackChanged = true;
        track = newTrack;
        ticker.Reset(g_sbUnlockableHold.Get());
    }
    // Refetched on every call, so changes of profile, mode or difficulty show at once. The ticker
    // restarts only on a new track; if the list shrinks meanwhile, the modulo in Shown keeps the
    // indexes in range.
    rewards = listRewards(profile, track, mode, difficulty);
    ticker.Step(g_sbUnlockableHold.Get(), g_sbUnlockableSpeed.Get());
}

void ScoreboardPanel::Input(u32) {
    // The panel's menu has the one board line: the choice cannot move.
}

void ScoreboardPanel::Exit(PlayerProfile& profile) {
    // The profile word is left untouched unless the choice differs from the one read in Enter.
    if (choice != savedChoice) profile.record.word124 = u32(choice);
}

// The title is placed from min.y, but the rows, bar and ticker hang from top, which the caller
// supplies. Alpha must be within 0..1, as it scales byte colour values.
void ScoreboardPanel::Draw(const Vec2& min, const Vec2& max, f32 top, const char* playerName, f32 alpha) const {
    const bool scores = kind == 1;
    const f32 left = min.x + g_sbLeftMargin.Get();
    const f32 right = max.x - g_sbRightMargin.Get();
    const f32 panelTop = min.y + g_sbTopMargin.Get();
    if (g_sbDrawBackground.Get()) UiRect::Draw(Vec2{left, panelTop}, Vec2{right, max.y}, Colour{0, 0, 0, u8(120 * alpha)}, 0);
    // The board's title line, as the panel's one-line menu shows it.
    const TextStyle title = TextStyle::Sized(f32(g_sbMenuFontSize.Get()) * 1.3f, BoardFaded(Colours::white, alpha));
    UiText::DrawLine(Vec2{left + g_sbScoreX.Get(), panelTop + g_sbMenuY.Get()}, title,
                     Text::Lookup(scores ? TextIds::Setup::kBestScores : TextIds::Setup::kBestTimes), UiText::kShadow);

    const i32 n = g_sbNumScores.Get();
    Scoreboard::Row rows[Scoreboard::kMaxRows];
    // Before the first Tick the track is -1, which the clamp turns into circuit 0 to keep the
    // table index valid.
    const i32 circuit = std::clamp(track, 0, i32(SettingsLayout::kCircuitCount) - 1);
    const SavedSettings::Record& record = SavedSettings::game.record;
    const i32 count = Scoreboard::BuildRows(scores ? record.scores[size_t(circuit)] : record.times[size_t(circuit)], n,
                                            playerName, scores, rows);
    const f32 gap = g_sbScoreGap.Get();
    const TextStyle plain = TextStyle::Sized(f32(g_sbScoreSize.Get()), BoardFaded(Colours::lightGrey204, alpha));
    const TextStyle mine = TextStyle::Sized(f32(g_sbScoreSize.Get()), BoardFaded(Colours::yellow, alpha));
    for (i32 i = 0; i < count; ++i) {
        const f32 y = top + g_sbScoreY.Get() + f32(i) * gap;
        const TextStyle& style = rows[i].player ? mine : plain;
        if (rows[i].player) {
            UiRect::Draw(Vec2{left + g_sbScoreX.Get() * 0.5f, y - 0.002f}, Vec2{left + g_sbScoreX2.Get() + 0.01f, y + gap - 0.006f},
                         Colour{255, 255, 255, u8(40 * alpha)}, 0);
        }
        char rank[16];
        std::snprintf(rank, sizeof rank, "%d", int(i + 1));
        UiText::Draw(Vec2{left, y}, Vec2{left + g_sbScoreX.Get() - 0.006f, y + gap}, style, rank, UiText::kTopRight | UiText::kSingleLine);
        UiText::Draw(Vec2{left + g_sbScoreX.Get(), y}, Vec2{left + g_sbScoreX2.Get() - 0.08f, y + gap}, style, rows[i].name,
                     UiText::kSingleLine | UiText::kShadow);
        const std::string value = Scoreboard::ValueText(rows[i].value, scores);
        UiText::Draw(Vec2{left + g_sbScoreX2.Get() - 0.12f, y}, Vec2{left + g_sbScoreX2.Get(), y + gap}, style,
                     value.c_str(), UiText::kTopRight | UiText::kSingleLine | UiText::kShadow);
    }
    // The bar follows the rows actually built: with 9 rows and the default gap of 0.033 and offset
    // of 0.01, it lies 0.307 below top.
    const f32 barTop = top + gap * f32(count) + g_sbScoreY.Get();
    UiRect::Draw(Vec2{left + g_sbScoreX.Get() * 0.5f, barTop}, Vec2{left + g_sbScoreX2.Get() + 0.01f, barTop + g_sbBarHeight.Get()},
                 BoardFaded(Colours::lightGrey204, alpha), 0);

    // The ticker below the bar: each reward in a block of two lines, the
    // next one scrolling up into its place.
    const TextStyle tickerStyle = TextStyle::Sized(f32(g_sbUnlockableSize.Get()), BoardFaded(Colours::white, alpha));
    const f32 block = TextStyle::LineHeight(tickerStyle) * 2.0f;
    const Vec2 clipMin{left + g_sbScoreX.Get() * 0.5f, barTop + 0.004f};
    const Vec2 clipMax{right, barTop + 0.004f + block};
    if (rewards.empty()) {
        UiText::DrawInBox(clipMin, Vec2{clipMax.x, clipMin.y + 2.0f * block}, tickerStyle,
                          Text::Lookup(TextIds::Setup::kNothingToUnlock), clipMin, clipMax, UiText::kWrap);
        return;
    }
    i32 a = 0, b = 0;
    f32 fraction = 0.0f;
    ticker.Shown(i32(rewards.size()), &a, &b, &fraction);
    // Two lines a reward: the whole description when it fits, else the
    // reward alone.
    const f32 room = (clipMax.x - clipMin.x) * 1.8f;
    // The limit is 1.8 line widths rather than 2, as wrapping at words can leave the first line
    // partly empty. The returned pointers belong to the strings in rewards, which Draw doesn't
    // change.
    const auto text = [&](i32 i) {
        const Reward& r = rewards[size_t(i)];
        return UiText::Width(tickerStyle, r.full.c_str()) <= room ? r.full.c_str() : r.brief.c_str();
    };
    // At fraction 0.25 the current reward has moved up a quarter block and the next one starts
    // three quarters below the clip top; the clip box hides the rest of both.
    const f32 y = clipMin.y - fraction * block;
    UiText::DrawInBox(Vec2{clipMin.x, y}, Vec2{clipMax.x, y + block}, tickerStyle, text(a), clipMin, clipMax,
                      UiText::kWrap);
    if (a != b) {
        UiText::DrawInBox(Vec2{clipMin.x, y + block}, Vec2{clipMax.x, y + 2.0f * block}, tickerStyle, text(b),
                          clipMin, clipMax, UiText::kWrap);
    }
}
