/*
 * Builds the sound options and its soundtrack list from static items that point at static text and
 * value objects, and acts on what is chosen. Show opens the menu, whose Enter refills the items;
 * the chosen line comes back to OnOptionsChoice, which activates a volume item, stops the
 * soundtrack or opens the list. OnSoundtrackChosen then stores the folder name in the saved
 * settings and rewrites the menu line in place. The static arrays have to outlive both screens,
 * since the items hold addresses, not copies.
 */
#include "frontend/sound_options_menu.h"

#include <cstring>

#include "career/saved_settings.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/player_popups.h"
#include "minigames/minigame_modes.h"
#include "sound/sound_stream.h"
#include "sound/soundtracks.h"
#include "ui/screen_stack.h"
#include "ui/ui_services.h"
#include "ui/value_items.h"

namespace {

constexpr i32 kVolumeMaximum = 10;
constexpr u32 kSoundtrackStreamKind = 3;
constexpr u32 kLineSize = 320;

IntValueItem g_musicVolume;
IntValueItem g_effectsVolume;
char g_line[kLineSize] = {};
// Four lines and the empty item that ends the menu.
UiMenuItem g_items[5];

// The soundtrack folders and the list's items (one more for its end).
char g_names[OptionsMenu::kMaxSoundtracks][OptionsMenu::kNameSize] = {};
u32 g_nameCount = 0;
UiMenuItem g_listItems[OptionsMenu::kMaxSoundtracks + 1];
MenuScreen g_list;

// No network session can be current yet: the frontend always has its own.
bool NoNetworkSession() { return true; }

bool InFrontend() { return (Game::flags & Game::kFlagFrontend) != 0; }

// Writes into the buffer that the soundtrack item points at, so the open menu shows a new choice
// without its items being rebuilt. A missing text becomes an empty string because %s must not be
// given null.
void BuildLine() {
    const char* chosen = SavedSettings::sound.soundtrack;
    const char* label = Text::Lookup(TextIds::kSoundtrack);
    const char* none = Text::Lookup(TextIds::kSoundtrackNone);
    Format::Sprintf(g_line, sizeof g_line, "%s: %s", label ? label : "", chosen[0] ? chosen : (none ? none : ""));
}

void ListSoundtracks() {
    g_nameCount = 0;
    char name[Soundtracks::kNameSize];
    // Stopping at kMaxSoundtracks leaves room for the end item: with 103 folders it goes to index
    // 103, the last of 104.
    for (bool found = Soundtracks::FirstFolder(name); found && g_nameCount < OptionsMenu::kMaxSoundtracks;
         found = Soundtracks::NextFolder(name)) {
        name[Soundtracks::kNameSize - 1] = '\0';
        SoundOptionsMenu::KeepFolderName(g_names[g_nameCount++], name);
    }
    for (u32 i = 0; i < g_nameCount; ++i) {
        // Item i points at name i, which is why a result from the list can index g_names directly.
        g_listItems[i] = UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(g_names[i]), 0};
    }
    g_listItems[g_nameCount] = UiMenuItem{};
}

i32 CurrentSoundtrack() {
    for (u32 i = 0; i < g_nameCount; ++i) {
        if (std::strcmp(g_names[i], SavedSettings::sound.soundtrack) == 0) return i32(i);
    }
    // With no soundtrack chosen, or one whose folder has gone, the list opens on its first line.
    return 0;
}

void OnSoundtrackChosen(ScreenParams*, i32 result) {
    if (result >= 0 && u32(result) < g_nameCount) {
        const char* name = g_names[result];
        // The strict comparison leaves a byte for the terminator, which the copy below includes.
        if (std::strlen(name) < sizeof SavedSettings::sound.soundtrack) {
            std::memcpy(SavedSettings::sound.soundtrack, name, std::strlen(name) + 1);
            BuildLine();
        } else {
            // The settings record has no room for the name: a cut name would
            // choose no folder at all.
            Log::Printf("Sound options: the soundtrack folder name \"%s\" is too long to keep\n", name);
            UiCue::Play(UiCue::kRefused);
        }
    }
    // A refused name closes the list as well; negative results other than back leave it open.
    if (result >= 0 || result == ScreenResult::kBack) ScreenStack::Back(1);
}

void ShowSoundtrackList() {
    // The folders are read again at each opening, so the list shows those present now and not
    // those found when the menu was entered.
    ListSoundtracks();
    const ScreenParams p =
        MenuScreen::Params(Text::Lookup(TextIds::kSoundtracksTitle), g_listItems, nullptr, CurrentSoundtrack(), 0);
    ScreenStack::ShowScreen(&g_list, OnSoundtrackChosen, p, -1, 1, true);
}

void OnOptionsChoice(ScreenParams*, i32 result) {
    switch (result) {
    case OptionsMenu::kSoundtrackLine: ShowSoundtrackList(); break;
    case OptionsMenu::kStopSoundtrack:
        // Stops the sound but leaves the saved choice, so the menu line still names the folder.
        if (SavedSettings::sound.soundtrack[0]) SoundStream::Stop(kSoundtrackStreamKind);
        break;
    case ScreenResult::kBack: ScreenStack::Back(1); break;
    default:
        // The two volume lines arrive here. The range test drops other negative results before
        // they can index the items.
        if (result >= 0 && result < UiMenu::Count(g_items)) {
            UiMenu::Activate(g_items[result], std::uintptr_t(u32(ScreenStack::CurrentPlayer())));
        }
        break;
    }
}

}  // namespace

OptionsMenu::OptionsMenu() : MenuScreen("OptionsMenu") {}

OptionsMenu& OptionsMenu::Get() {
    static OptionsMenu menu;
    return menu;
}

ScreenParams OptionsMenu::Params(u32 flags) {
    const char* subtitle = InFrontend() && NoNetworkSession() ? Text::Lookup(TextIds::kSoundOptionsSubtitle) : nullptr;
    return MenuScreen::Params(Text::Lookup(TextIds::kSoundOptionsTitle), g_items, subtitle, 0, flags);
}

void OptionsMenu::Enter(ScreenParams&) {
    // The value items hold the addresses of the saved volumes, so a change made through them goes
    // straight into the settings record.
    g_musicVolume = IntValueItem(TextIds::kMusicVolume, &SavedSettings::sound.musicVolume, 0, kVolumeMaximum,
                                 IntValueItem::kPlain);
    g_effectsVolume = IntValueItem(TextIds::kEffectsVolume, &SavedSettings::sound.effectsVolume, 0, kVolumeMaximum,
                                   IntValueItem::kPlain);
    g_musicVolume.description = TextIds::kMusicVolumeHelp;
    g_effectsVolume.description = TextIds::kEffectsVolumeHelp;
    ListSoundtracks();
    BuildLine();
    // The places have to match the Item enum, because OnOptionsChoice tells the lines apart by
    // their index.
    g_items[kMusicVolume] = UiMenuItem{UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(&g_musicVolume), 0};
    g_items[kEffectsVolume] =
        UiMenuItem{UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(&g_effectsVolume), 0};
    g_items[kSoundtrackLine] = UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(g_line), 0};
    g_items[kStopSoundtrack] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kStopSoundtrack, 0};
    g_items[4] = UiMenuItem{};
}

i32 OptionsMenu::Input(ScreenParams& params, u32 event) {
    // When one of these conditions fails, the press goes on to MenuScreen::Input like any other.
    if ((event & ScreenEvent::kThird) && InFrontend() && NoNetworkSession() && MainLoop::requestMode) {
        UiCue::Play(UiCue::kSelect);
        // Leaving the visualiser comes back to these options, over the
        // player's own options when they were opened from there.
        const bool overPlayerOptions = ScreenStack::PeekHistory(FrontendScreens::kPageLayer) == &PlayerOptionsMenu::Get();
        Frontend::returnState = overPlayerOptions ? Frontend::kReturnPlayerSoundOptions : Frontend::kReturnSoundOptions;
        // The frontend fades out through the race transition, whose answer
        // enters the visualiser.
        auto enter = [](ScreenParams*, i32) {
            // Tested again because this runs later, when the transition screen answers.
            if (MainLoop::requestMode) MainLoop::requestMode(BeastGame::Init, BeastGame::Update, BeastGame::Render);
        };
        if (Screen* transition = FrontendScreens::Get(FrontendScreens::kRaceTransition)) {
            ScreenStack::ShowScreen(transition, enter, ScreenParams{}, -1, FrontendScreens::kPageLayer, false);
        } else {
            // Without a transition screen the visualiser is asked for at once, with no fade.
            enter(nullptr, 0);
        }
        // The press is used up here, so the menu beneath does not act on it too.
        return ScreenResult::kNotHandled;
    }
    return MenuScreen::Input(params, event);
}

namespace SoundOptionsMenu {

void InitScreens() {
    OptionsMenu::Get().InitFading();
    g_list.InitFading();
}

void Show(bool pushHistory) {
    ScreenStack::ShowScreen(&OptionsMenu::Get(), OnOptionsChoice, OptionsMenu::Params(0), -1, 1, pushHistory);
}

// The name is passed as an argument and not as the format, so a percent sign in a folder name
// stays as it is.
void KeepFolderName(char* out, const char* name) { Format::Sprintf(out, OptionsMenu::kNameSize, "%s", name); }

u32 SoundtrackCount() { return g_nameCount; }
// An index past the list gives an empty string, never null.
const char* SoundtrackName(u32 index) { return index < g_nameCount ? g_names[index] : ""; }
const char* SoundtrackLine() { return g_line; }

}  // namespace SoundOptionsMenu
