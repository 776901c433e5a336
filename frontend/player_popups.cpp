/*
 * Builds and runs the pages for a player's options and bike set-up. A Show function fills the
 * file's global item arrays with value items pointing straight at the profile's fields, records
 * the player in the page object, then puts the page on the stack with a handler. The handler gets
 * the chosen item's index or kBack, and either edits the bound value or opens a further pop-up.
 * The items and callbacks are shared, so opening a page again rebinds them to the new player.
 * Page, items and callback must be set before the screen is shown, because the handlers read them
 * from there.
 */
#include "frontend/player_popups.h"

#include <cstring>

#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/frontend_screens.h"
#include "frontend/screens/control_style.h"
#include "frontend/sound_options_menu.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"
#include "ui/text_entry.h"
#include "ui/ui_services.h"
#include "ui/value_items.h"

namespace {

using FrontendScreens::kPageLayer;
constexpr i32 kRumbleMaximum = 10;
// The set-up's fields: two of 2 bits, three of 4 bits.
constexpr i32 kSetupMaximum[5] = {3, 3, 15, 15, 15};
constexpr TextId kSetupLabels[5] = {TextIds::kSetupGears, TextIds::kSetupTyres, TextIds::kSetupSuspension,
                                    TextIds::kSetupSteering, TextIds::kSetupBrakes};
// The stored set-ups' names as typed: as wide as 0.65 of the keyboard.
constexpr f32 kNameWidthShare = 0.65f;

// The last number of an option is the value stored in the profile; the empty option ends the
// table.
const EnumOption kNameDisplayOptions[] = {{TextIds::kNameDisplayNone, nullptr, 0},
                                          {TextIds::kNameDisplayPlayers, nullptr, 1},
                                          {TextIds::kNameDisplayAll, nullptr, 2},
                                          EnumOption{}};
const EnumOption kOnOffOptions[] = {{TextIds::kOff, nullptr, 0}, {TextIds::kOn, nullptr, 1}, EnumOption{}};
const EnumOption kSplitOptions[] = {{TextIds::kSplitStacked, nullptr, 0}, {TextIds::kSplitSideBySide, nullptr, 1},
                                    EnumOption{}};

// The player options' items.
IntValueItem g_rumble;
EnumValueItem g_nameDisplay, g_assist, g_split;
// One item more than the page has, for the empty item that ends the list.
UiMenuItem g_optionItems[PlayerOptionsMenu::kItemCount + 1];

// The set-up's items, and the stored set-ups as a list.
IntValueItem g_setupValues[5];
UiMenuItem g_setupItems[BikeSetupMenu::kItemCount + 1];
NameEntry g_setupNames[ProfileLayout::kBikeSetupCount + 1];
NameList g_setupList;
// The list's selection, bound through g_setupList.value; OnSetupChosen loads the set-up at this
// index.
i32 g_setupChoice = 0;
// Kept here because the player chooser hands OpenSetup only a player, not the callback of the
// original request.
ScreenCallback g_setupCallback = nullptr;
// What the player options' controller item runs (null: the page's own).
void (*g_controller)() = nullptr;

// The menu item carries the value item's address as an integer, so the value item must outlive the
// page; that is why they are globals.
UiMenuItem PageValueItem(MenuValueItem* item, bool enabled) {
    return UiMenuItem{UiMenuFlag::kValueItem | (enabled ? 0u : UiMenuFlag::kDimmed), reinterpret_cast<std::uintptr_t>(item),
                      0};
}
UiMenuItem PageTextItem(TextId id, bool enabled) {
    return UiMenuItem{UiMenuFlag::kTextId | (enabled ? 0u : UiMenuFlag::kDimmed), std::uintptr_t(id), 0};
}

// The player a page is for: the stack's current player, else the only
// active local player.
i32 PagePlayer() {
    // Gives -1 when the stack has no current player and the active players are none or several;
    // the options page then opens with its items dimmed.
    const i32 current = ScreenStack::CurrentPlayer();
    if (current >= 0) return current;
    return PlayerProfiles::activeCount == 1 ? PlayerProfiles::active[0] : -1;
}

// Rebinds the options to the player's record. Without a valid player the values still need
// something to point at, so they use profile 0 and are dimmed instead. The split layout is bound
// to the shared game settings, so changing it from one player's page changes it for the others
// too.
void BuildOptionItems(i32 player) {
    const bool enabled = player >= 0 && player < PlayerProfiles::kCount;
    PlayerProfile& profile = PlayerProfiles::Get(enabled ? player : 0);
    g_rumble = IntValueItem(TextIds::kRumble, &profile.record.rumble, 0, kRumbleMaximum, IntValueItem::kPlain);
    g_nameDisplay = EnumValueItem(TextIds::kNameDisplay, &profile.record.nameDisplay, kNameDisplayOptions, 0);
    g_assist = EnumValueItem(TextIds::kPlayerAssist, &profile.record.playerAssist, kOnOffOptions, 0);
    g_split = EnumValueItem(TextIds::kSplitLayout, &SavedSettings::game.record.splitOrientation, kSplitOptions, 0);
    g_optionItems[PlayerOptionsMenu::kSound] = PageTextItem(TextIds::kOptionsSound, enabled);
    g_optionItems[PlayerOptionsMenu::kController] = PageTextItem(TextIds::kOptionsController, enabled);
    g_optionItems[PlayerOptionsMenu::kRumble] = PageValueItem(&g_rumble, enabled);
    g_optionItems[PlayerOptionsMenu::kNameDisplay] = PageValueItem(&g_nameDisplay, enabled);
    g_optionItems[PlayerOptionsMenu::kAssist] = PageValueItem(&g_assist, enabled);
    g_optionItems[PlayerOptionsMenu::kSplit] = PageValueItem(&g_split, enabled);
    g_optionItems[PlayerOptionsMenu::kItemCount] = UiMenuItem{};
}

void OnPlayerOptionsChoice(ScreenParams*, i32 result) {
    if (result == ScreenResult::kBack) {
        ScreenStack::Back(kPageLayer);
        return;
    }
    if (result < 0 || result >= PlayerOptionsMenu::kItemCount) return;
    const UiMenuItem& item = g_optionItems[result];
    // Must come before the switch: with no valid player the value items point at profile 0, and
    // activating one would edit that profile.
    if (item.flags & UiMenuFlag::kDimmed) return;
    switch (result) {
    case PlayerOptionsMenu::kSound: SoundOptionsMenu::Show(true); break;
    case PlayerOptionsMenu::kController:
        if (g_controller) {
            g_controller();
        } else {
            PlayerPopups::ShowControllerPage(PlayerOptionsMenu::Get().player);
        }
        break;
    default: UiMenu::Activate(item, std::uintptr_t(u32(PlayerOptionsMenu::Get().player))); break;
    }
}

// Gives the set-up's fields an index in the order of kSetupLabels and kSetupMaximum. The pointer
// leads into the set-up itself, so it serves both for reading and for binding; i must be 0 to 4.
i32* SetupField(BikeSetupFields& setup, i32 i) {
    i32* fields[5] = {&setup.a, &setup.b, &setup.c, &setup.d, &setup.e};
    return fields[i];
}

// The first stored set-up without a name, else the one being edited.
i32 StoreSlot(const PlayerProfile& profile) {
    // Names "A", "", "C" give slot 1. With every slot named, storing replaces the set-up at
    // setupIndex.
    for (i32 i = 0; i < i32(ProfileLayout::kBikeSetupCount); ++i) {
        if (profile.record.bikeSetups[i].name[0] == '\0') return i;
    }
    return profile.setupIndex;
}

// Stores the set-up only on result 0. The slot is worked out again here from the profile, by the
// same rule that chose the name offered for editing.
void OnSetupName(ScreenParams* params, i32 result) {
    const i32 player = BikeSetupMenu::Get().player;
    if (result != 0 || player < 0) return;
    PlayerProfile& profile = PlayerProfiles::Get(player);
    const char* name = params->Pointer<const char>(TextEntryPopup::kText);
    profile.StoreBikeSetup(StoreSlot(profile), name ? name : "");
}

void OnSetupChosen(ScreenParams*, i32 result) {
    const i32 player = BikeSetupMenu::Get().player;
    if (result == 0 && player >= 0) PlayerProfiles::Get(player).LoadBikeSetup(g_setupChoice);
}

// Lists every slot, named or not, so that the row number equals the slot index that LoadBikeSetup
// takes.
void ShowStoredSetups(PlayerProfile& profile) {
    for (u32 i = 0; i < ProfileLayout::kBikeSetupCount; ++i) {
        const char* name = profile.record.bikeSetups[i].name;
        // An empty slot shows "-" and gets 0 in its last field where a named one gets 1. The names
        // are not copied: the entries point into the profile's record.
        g_setupNames[i] = NameEntry{Text::kNoText, name[0] ? name : "-", u8(name[0] ? 1 : 0)};
    }
    g_setupNames[ProfileLayout::kBikeSetupCount] = NameEntry{};
    g_setupChoice = profile.setupIndex;
    g_setupList = NameList{};
    g_setupList.value = &g_setupChoice;
    g_setupList.entries = g_setupNames;
    g_setupList.description = TextIds::kSetupListHelp;
    EnumPopup::Show(&g_setupList, false, OnSetupChosen);
}

void OnSetupChoice(ScreenParams*, i32 result) {
    BikeSetupMenu& page = BikeSetupMenu::Get();
    if (page.player < 0) return;
    PlayerProfile& profile = PlayerProfiles::Get(page.player);
    if (result == ScreenResult::kBack) {
        // Compares with the values copied in Enter, so a setting moved from 3 to 5 marks the
        // set-up, while one moved away and back to 3 does not. The mark is only set here, so an
        // earlier one stays.
        for (i32 i = 0; i < 5; ++i) {
            if (*SetupField(profile.setup, i) != page.opened[i]) profile.setupModified = 1;
        }
        // Read before the page closes and called after it, so the callback runs with this page
        // already taken off and may open another.
        const ScreenCallback callback = g_setupCallback;
        ScreenStack::Back(kPageLayer);
        if (callback) callback(nullptr, ScreenResult::kBack);
        return;
    }
    if (result == BikeSetupMenu::kStore) {
        // The name offered for editing is that of the slot to be written: empty while a free slot
        // remains, otherwise the name about to be replaced.
        const char* current = profile.record.bikeSetups[StoreSlot(profile)].name;
        TextEntryPopup::Show(Text::Lookup(TextIds::kEnterName), current, 0, kNameWidthShare * TextEntry::GridWidth(), 0,
                             OnSetupName);
    } else if (result == BikeSetupMenu::kList) {
        ShowStoredSetups(profile);
    } else if (result >= 0 && result < BikeSetupMenu::kStore) {
        // Results below kStore are the five value items, whose indices match g_setupValues.
        UiMenu::Activate(g_setupItems[result], std::uintptr_t(u32(page.player)));
    }
}

// The chooser's result is the player's index. ShowBikeSetupFor checks its range, and sets
// g_setupCallback again to the value it already holds.
void OpenSetup(ScreenParams*, i32 player) { PlayerPopups::ShowBikeSetupFor(player, g_setupCallback); }

}  // namespace

PlayerOptionsMenu::PlayerOptionsMenu() : MenuScreen("PlayerOptionsMenu") {}

PlayerOptionsMenu& PlayerOptionsMenu::Get() {
    // Made on first use and kept until the program ends, so the stack can hold its address and the
    // handlers reach the same page.
    static PlayerOptionsMenu menu;
    return menu;
}

BikeSetupMenu::BikeSetupMenu() : MenuScreen("BikeSetupMenu") {}

BikeSetupMenu& BikeSetupMenu::Get() {
    static BikeSetupMenu menu;
    return menu;
}

// Takes the copy that Back compares against. It needs player set before ShowScreen, and the copy
// is of the set-up being edited, not of a stored one.
void BikeSetupMenu::Enter(ScreenParams&) {
    if (player < 0) return;
    PlayerProfile& profile = PlayerProfiles::Get(player);
    for (i32 i = 0; i < 5; ++i) opened[i] = *SetupField(profile.setup, i);
}

namespace PlayerPopups {

void InitScreens() {
    PlayerOptionsMenu::Get().InitFading();
    BikeSetupMenu::Get().InitFading();
}

void ShowPlayerSettings(void (*controller)()) { ShowPlayerSettingsFor(PagePlayer(), controller); }

void AskAndShow() {
    Popup::AskPlayer([](ScreenParams*, i32 player) { ShowPlayerSettingsFor(player); }, 0, Popup::kAskOptions);
}

// Takes over g_controller on each opening, so a null controller also drops the one left by an
// earlier caller.
void ShowPlayerSettingsFor(i32 player, void (*controller)()) {
    g_controller = controller;
    PlayerOptionsMenu::Get().player = player;
    BuildOptionItems(player);
    const ScreenParams p =
        MenuScreen::Params(Text::Lookup(TextIds::kPlayerOptionsTitle), g_optionItems, nullptr, 0, 0);
    ScreenStack::ShowScreen(&PlayerOptionsMenu::Get(), OnPlayerOptionsChoice, p, player, kPageLayer, true);
}

void ShowControllerPage(i32 player) {
    if (Screen* style = FrontendScreens::Get(FrontendScreens::kControlStyle)) {
        ScreenStack::ShowScreen(style, nullptr, ControlStyleScreen::Params(player), -1, kPageLayer, true);
    } else {
        UiCue::Play(UiCue::kRefused);
    }
}

void ShowBikeSetupFor(i32 player, ScreenCallback callback) {
    if (player < 0 || player >= PlayerProfiles::kCount) {
        UiCue::Play(UiCue::kRefused);
        return;
    }
    // Set after the range check, so a refused player leaves the page, its items and this callback
    // as they were.
    g_setupCallback = callback;
    PlayerProfile& profile = PlayerProfiles::Get(player);
    for (i32 i = 0; i < 5; ++i) {
        // Bound to the live set-up: a change takes effect as it is made, and Back has nothing to
        // write but the changed mark. Gears run from 0 to 3, brakes from 0 to 15.
        g_setupValues[i] = IntValueItem(kSetupLabels[i], SetupField(profile.setup, i), 0, kSetupMaximum[i],
                                        IntValueItem::kPlain);
        g_setupItems[i] = PageValueItem(&g_setupValues[i], true);
    }
    g_setupItems[BikeSetupMenu::kStore] = PageTextItem(TextIds::kSetupStore, true);
    g_setupItems[BikeSetupMenu::kList] = PageTextItem(TextIds::kSetupList, true);
    g_setupItems[BikeSetupMenu::kItemCount] = UiMenuItem{};
    BikeSetupMenu::Get().player = player;
    const ScreenParams p = MenuScreen::Params(Text::Lookup(TextIds::kBikeSetupTitle), g_setupItems, nullptr, 0, 0);
    ScreenStack::ShowScreen(&BikeSetupMenu::Get(), OnSetupChoice, p, player, kPageLayer, true);
}

void ShowBikeSetup(ScreenCallback callback) {
    // Must be set before the chooser opens, since OpenSetup reads it when the player answers.
    g_setupCallback = callback;
    Popup::ShowWithCallback(OpenSetup, 0, Popup::kAskSetup);
}

}  // namespace PlayerPopups
