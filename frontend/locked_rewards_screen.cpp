/*
 * Lists what a player has still to win and describes the chosen line. Enter settles the player and
 * calls Build, which collects the locked rewards, sorts them and writes the menu items with their
 * names. A line's flags carry a key in their upper half; RewardsOfKey turns that key back into
 * rewards, both for Build's grouping and for the panel Draw shows. The items point into this
 * object's names, and the parameters point at the items, so Build must run before the menu is
 * used. A count of zero switches Input and Draw to the empty page.
 */
#include "frontend/locked_rewards_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/reward_description.h"
#include "frontend/video_gallery.h"
#include "track/circuit_table.h"
#include "ui/button_prompts.h"
#include "ui/colour.h"
#include "ui/draw_2d.h"
#include "ui/safe_area.h"
#include "ui/screen_stack.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace locked_rewards {

using FrontendScreens::kPageLayer;
constexpr f32 kMessageSize = 36.0f;
constexpr i32 kMessageLayers = 10;
constexpr f32 kMessageSpeed = 0.01f;
constexpr f32 kMessageSwing = 0.1f;

// A circuit's name for its line.
const char* CircuitName(i32 track) {
    const CircuitRow* row = CircuitTable::Row(track);
    if (!row) return "";
    return row->texts[0][0] ? row->texts[0] : row->identifier;
}

// Circuit lines first by circuit, then the others by their place in the list.
u32 SortKey(u32 flags) {
    // Circuit 5 is packed as 0x05FF0000 and sorts as 5; list place 12 is packed as 0x000C0000 and
    // sorts as 0x10C. The added 0x100 puts places after the circuits, whose numbers end at 0xFF.
    const u32 index = (flags >> LockedRewardsScreen::kIndexShift) & 0xFF;
    if (index == LockedRewardsScreen::kTrackMark) return (flags >> LockedRewardsScreen::kTrackShift) & 0xFF;
    return 0x100 + index;
}

}  // namespace locked_rewards

LockedRewardsScreen::LockedRewardsScreen() : MenuScreen("LockedRewards") { InitFading(); }

// The items stay null here; Enter fills them in once the player is known.
ScreenParams LockedRewardsScreen::Params(i32 player) {
    ScreenParams params =
        MenuScreen::Params(Text::Lookup(TextIds::Fe::kLockedRewards), nullptr, nullptr, 0, kCallerFlags);
    params.SetInt(kPlayerWord, player);
    return params;
}

void LockedRewardsScreen::Show(i32 player) {
    if (Screen* s = FrontendScreens::Get(FrontendScreens::kLockedRewards)) {
        ScreenStack::ShowScreen(s, nullptr, Params(player), -1, locked_rewards::kPageLayer, true);
    }
}

i32 LockedRewardsScreen::GroupOf(const UnlockableItem& item) {
    switch (item.rewardKind) {
    case RewardKind::kCircuit:
    case RewardKind::kLevel1:
    case RewardKind::kLevel2:
    case RewardKind::kLevel3: return 0;
    case RewardKind::kRider: return 4;
    case RewardKind::kCheat: return 5;
    case RewardKind::kExtra: return 6;
    case RewardKind::kDifficulty: return 1;
    case RewardKind::kVideo:
        // Videos from kTrainingVideo to kEndVideo form a group of their own; the others fall in
        // with the kinds not named here.
        return item.rewardParam >= Unlockables::kTrainingVideo && item.rewardParam <= Unlockables::kEndVideo ? 2 : 3;
    default: return 3;
    }
}

void LockedRewardsScreen::Build(const PlayerProfile& profile) {
    namespace lr = locked_rewards;
    Unlockables::ResetList(&list);
    // The lines before grouping: one per locked reward, one per circuit.
    UiMenuItem lines[Unlockables::kSlots] = {};
    char lineNames[Unlockables::kSlots][kNameSize] = {};
    i32 lineCount = 0;
    bool trackListed[256] = {};
    // Place 0xFF is never reached, as it would read as kTrackMark in the key.
    for (i32 i = 0; i < list.count && i <= 0xFE && lineCount < Unlockables::kSlots; ++i) {
        const UnlockableItem* item = list.items[i];
        if (!item || item->IsGranted(profile)) continue;
        const i32 track = item->TrackReward();
        u32 key = 0;
        if (track >= 0 && track <= 0xFF) {
            // The first locked reward of a circuit makes its line; later ones are found again
            // through the key.
            if (trackListed[track]) continue;
            trackListed[track] = true;
            key = (kTrackMark << kIndexShift) | (u32(track) << kTrackShift);
            VideoGalleryScreen::CopyName(lineNames[lineCount], lr::CircuitName(track));
        } else {
            key = u32(i) << kIndexShift;
            VideoGalleryScreen::CopyName(lineNames[lineCount], item->RewardName().c_str());
        }
        lines[lineCount] = UiMenuItem{UiMenuFlag::kString | key, 0, 0};
        ++lineCount;
    }
    // Sort the line numbers (the names stay where they are).
    i32 order[Unlockables::kSlots] = {};
    for (i32 i = 0; i < lineCount; ++i) order[i] = i;
    std::stable_sort(order, order + lineCount,
                     [&](i32 a, i32 b) { return lr::SortKey(lines[a].flags) < lr::SortKey(lines[b].flags); });
    count = 0;
    i32 group = -1;
    for (i32 n = 0; n < lineCount && count < kMostItems; ++n) {
        const i32 at = order[n];
        const UiMenuItem& line = lines[at];
        const UnlockableItem* first = nullptr;
        // One reward is enough to tell the group, so a circuit's line takes the group of its first
        // locked reward.
        if (RewardsOfKey(line.flags, profile, &first, 1) == 0 || !first) continue;
        const i32 g = GroupOf(*first);
        // The order is not by group, so a kind that returns further down gets another separator.
        // One is added only if a line still fits after it.
        if (group != -1 && g != group && count + 1 < kMostItems) {
            names[count][0] = 0;
            items[count] = UiMenuItem{kSeparator, reinterpret_cast<std::uintptr_t>(names[count]), 0};
            ++count;
        }
        group = g;
        std::copy(std::begin(lineNames[at]), std::end(lineNames[at]), names[count]);
        items[count] = UiMenuItem{line.flags, reinterpret_cast<std::uintptr_t>(names[count]), 0};
        ++count;
    }
    // A zeroed item ends the list; items has one place more than kMostItems, so it fits even when
    // count reaches the limit.
    items[count] = UiMenuItem{};
}

i32 LockedRewardsScreen::RewardsOfKey(u32 flags, const PlayerProfile& profile, const UnlockableItem** out,
                                      i32 most) const {
    if (flags & UiMenuFlag::kUnselectable) return 0;
    const u32 index = (flags >> kIndexShift) & 0xFF;
    i32 found = 0;
    if (index != kTrackMark) {
        // A list place stands for itself and is not tested again for being granted, since Build
        // has left granted ones out.
        if (i32(index) < list.count && list.items[index] && most > 0) out[found++] = list.items[index];
        return found;
    }
    const i32 track = i32((flags >> kTrackShift) & 0xFF);
    for (i32 i = 0; i < list.count && found < most; ++i) {
        const UnlockableItem* item = list.items[i];
        if (item && item->TrackReward() == track && !item->IsGranted(profile)) out[found++] = item;
    }
    return found;
}

i32 LockedRewardsScreen::RewardsOf(i32 line, const UnlockableItem** out, i32 most) const {
    if (line < 0 || line >= count) return 0;
    return RewardsOfKey(items[line].flags, PlayerProfiles::Get(player), out, most);
}

void LockedRewardsScreen::Enter(ScreenParams& params) {
    if (!params.Pointer<const char>(kTitle)) params.SetPointer(kTitle, Text::Lookup(TextIds::Fe::kLockedRewards));
    if (params.Int(kFlags) == 0) params.SetInt(kFlags, i32(kCallerFlags));
    // An index out of range is pulled to the nearest profile, so -1 lists player 0.
    player = std::clamp(params.Int(kPlayerWord), 0, PlayerProfiles::kCount - 1);
    Build(PlayerProfiles::Get(player));
    params.SetPointer(kItems, items);
    // Runs after Build, because the selection is checked against the new lines; an empty list
    // takes 0.
    params.SetInt(kSelection, count > 0 ? UiMenu::FixSelection(items, params.Int(kSelection)) : 0);
    Log::Printf("Frontend: locked rewards of player %d: %d lines\n", int(player), int(count));
}

i32 LockedRewardsScreen::Input(ScreenParams& params, u32 event) {
    // Back comes first so that it also works on the empty page.
    if (event & ScreenEvent::kBack) {
        ScreenStack::Back(locked_rewards::kPageLayer);
        return ScreenResult::kBack;
    }
    if (count == 0) return ScreenResult::kNotHandled;
    // The lines describe; choosing one does nothing more.
    if (event & ScreenEvent::kConfirm) return ScreenResult::kNotHandled;
    return MenuScreen::Input(params, event);
}

void LockedRewardsScreen::DrawNothingLeft(f32 transition) const {
    namespace lr = locked_rewards;
    const f32 saved = Ui2D::alphaFactor;
    // A transition of -0.25 or 0.25 gives 0.75; beyond 1 either way the value is held at 0. The
    // shared factor is scaled for this page and restored at the end.
    const f32 alpha = 1.0f - std::fabs(transition);
    Ui2D::alphaFactor = saved * std::max(alpha, 0.0f);
    ButtonPrompts::AddAt(0.0f);
    ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
    ButtonPrompts::Draw();
    const char* text = Text::Lookup(TextIds::kNothingLocked);
    const f32 middleY = 0.5f * (UiSafeArea::Top() + UiSafeArea::Bottom());
    const f32 left = UiSafeArea::Left(false), right = UiSafeArea::Right(false);
    // Layers lie one radian apart on the same cycle, which takes about 628 frontend updates (two
    // pi divided by 0.01).
    const f32 t = f32(Frontend::frameCounter) * lr::kMessageSpeed;
    for (i32 i = 0; i < lr::kMessageLayers; ++i) {
        const f32 phase = t + f32(i);
        // The lower half of the sine is held at 0, so those layers are fully transparent and the
        // casts to u8 below never see a negative value.
        const f32 bright = std::clamp(std::sin(phase), 0.0f, 1.0f);
        const f32 dx = std::cos(phase) * lr::kMessageSwing;
        // Each layer a colour of its own: the cycle runs from gold to white.
        const u8 red = u8(255.0f * bright);
        // At full brightness layer 0 is 255, 200, 40 and layer 9 is 255, 249, 233 after
        // truncation.
        const u8 green = u8((200.0f + 5.5f * f32(i)) * bright);
        const u8 blue = u8((40.0f + 21.5f * f32(i)) * bright);
        const TextStyle style = TextStyle::Sized(lr::kMessageSize, Colour{red, green, blue, u8(255.0f * bright)});
        UiText::Draw(Vec2{left + dx, middleY - 0.1f}, Vec2{right + dx, middleY + 0.1f}, style, text,
                     UiText::kMiddleCentre | UiText::kSingleLine);
    }
    Ui2D::alphaFactor = saved;
}

void LockedRewardsScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    if (count == 0) {
        Ui::DrawFadeBox(params.Pointer<const char>(kTitle), transition);
        DrawNothingLeft(transition);
        return;
    }
    MenuScreen::Draw(params, transition, isTop);
    const UnlockableItem* rewards[RewardDescription::kMostTexts] = {};
    // A selected separator or a line out of range gives 0, and no panel is drawn.
    const i32 n = RewardsOf(params.Int(kSelection), rewards, RewardDescription::kMostTexts);
    if (n == 0) return;
    // The strings stay in this array because the pointers handed to the panel refer to their
    // characters.
    std::string texts[RewardDescription::kMostTexts];
    const char* pointers[RewardDescription::kMostTexts] = {};
    for (i32 i = 0; i < n; ++i) {
        texts[i] = rewards[i]->Describe(true);
        pointers[i] = texts[i].c_str();
    }
    RewardDescription::Draw(pointers, n, 1.0f - std::fabs(transition));
}
