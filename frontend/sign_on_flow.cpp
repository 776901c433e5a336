#include "frontend/sign_on_flow.h"

#include <cstring>

#include "career/player_profiles.h"
#include "career/profile_folders.h"
#include "core/shell/log.h"
#include "core/text/str.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/frontend_screens.h"
#include "frontend/sign_on_screen.h"
#include "race/replay_files.h"
#include "track/circuit_table.h"
#include "ui/alert_screen.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"

namespace SignOnFlow {

namespace {

using FrontendScreens::kAlertLayer;
using FrontendScreens::kPageLayer;
constexpr i32 kNameLimit = 24;

// The profile being made.
struct NewProfileState {
    i32 slot = 0;
    char name[SignOnLists::kNameBytes] = {};
    bool createAtOnce = false;
    // The copy-source choice: -1 none, else an index of sources.
    i32 copyChoice = -1;
    char sources[SignOnLists::kProfiles][SignOnLists::kNameBytes] = {};
    NameEntry entries[SignOnLists::kProfiles + 2];
    NameList list;
    const char* copyFrom = nullptr;
};
NewProfileState g_new;

// The profile asked about for deletion.
struct DeleteState {
    i32 slot = 0;
    char name[SignOnLists::kNameBytes] = {};
};
DeleteState g_delete;

// The confirm mode: what to run next, and each profile's player as it was.
struct ConfirmState {
    void (*continuation)() = nullptr;
    i32 purpose = 0;
    SignOnScreen::SlotStates slots;
};
ConfirmState g_confirm;

// The name a new profile was refused under, kept while its alert shows.
char g_takenName[SignOnLists::kNameBytes] = {};

UiMenuItem g_okAnswer[2];
UiMenuItem g_yesNo[3];
std::string g_listFullText;
std::string g_savingText;

void OneButtonAlert(const ScreenStack::AlertText& text) {
    g_okAnswer[0] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kOk, 0};
    g_okAnswer[1] = UiMenuItem{};
    ScreenStack::AlertMenu menu;
    menu.items = g_okAnswer;
    menu.flags = ScreenStack::kAlertOneButton;
    ScreenStack::ShowAlert(text, menu, nullptr, kAlertLayer, -1, 0, 0);
}

void SaveNewProfile(std::uintptr_t);

// A copy takes the source's ghost laps along, circuit by circuit (a
// circuit without a ghost has nothing to copy).
void CopyGhosts() {
    const i32 source = ProfileFolders::ScratchPlayer(g_new.slot);
    i32 copied = 0;
    for (i32 track = 0; track < CircuitTable::kRows; ++track) copied += Ghost::CopyBetweenPlayers(source, g_new.slot, track);
    Log::Printf("Sign-on: %d ghost %s copied from %s\n", int(copied), copied == 1 ? "lap" : "laps", g_new.copyFrom);
}

void FinishNewProfile(void*, bool made) {
    if (!made) Log::Printf("Sign-on: the profile %s could not be made\n", g_new.name);
    if (made && g_new.copyFrom) CopyGhosts();
    if (!made && g_new.copyFrom) {
        // The source could not be read: the player is told, nothing is made.
        ScreenStack::AlertText text;
        text.format = "%(%s)s";
        text.args[0] = g_new.copyFrom;
        text.args[1] = Text::Lookup(TextIds::Career::kCopyRefused);
        OneButtonAlert(text);
    }
    SignOnScreen* screen = SignOnScreens::Get();
    if (!screen) return;
    screen->RefreshProfileLists();
    screen->SelectProfile(g_new.slot, g_new.name, false);
    if (made && g_new.createAtOnce) screen->Join(g_new.slot);
    if (made) Log::Printf("Sign-on: new profile %s\n", g_new.name);
}

void SaveNewProfile(std::uintptr_t) {
    if (!ProfileFolders::CreateProfile(g_new.slot, g_new.name, g_new.copyFrom, FinishNewProfile, nullptr)) {
        FinishNewProfile(nullptr, false);
    }
}

PlayerProfiles::SignOnResult SignOnNames(const ScreenParams& params, i32 mode) {
    const char* names[PlayerProfiles::kCount] = {};
    for (i32 i = 0; i < PlayerProfiles::kCount; ++i) {
        names[i] = params.Pointer<const char>(SignOnScreen::kNames + u32(i));
    }
    return PlayerProfiles::SignOn(names, mode);
}

void SignOnKept() {
    const char* names[PlayerProfiles::kCount] = {};
    for (i32 i = 0; i < PlayerProfiles::kCount; ++i) {
        if (g_confirm.slots.state[i] == 3) names[i] = g_confirm.slots.names[i];
        else if (g_confirm.slots.state[i] == 2) names[i] = "";
    }
    PlayerProfiles::SignOn(names, 0);
}

// The sign-on screen with the slots of g_confirm, titled title (none: the
// screen's own title).
void ShowSlots(ScreenCallback callback, const char* title, bool pushHistory) {
    ScreenParams params;
    for (i32 p = 0; p < PlayerProfiles::kCount; ++p) {
        if (g_confirm.slots.state[p] == 0) continue;
        params.SetPointer(SignOnScreen::kNames + u32(p), g_confirm.slots.names[p]);
        params.SetInt(SignOnScreen::kChoices + u32(p), g_confirm.slots.state[p]);
    }
    if (title) params.SetPointer(SignOnScreen::kTitle, title);
    if (Screen* s = FrontendScreens::Get(FrontendScreens::kSignOn)) {
        ScreenStack::ShowScreen(s, callback, params, -1, kPageLayer, pushHistory);
    }
}

// The sign-on screen in its confirm mode, its slots as the confirmation
// found them (asked again: in the place of the screen that asked).
void ShowConfirmScreen(bool history) {
    static const TextId kTitles[3] = {TextIds::SignOn::kConfirmPlayers, TextIds::SignOn::kConfirmOnePlayer,
                                      TextIds::SignOn::kConfirmTwoPlayers};
    const i32 purpose = g_confirm.purpose;
    const TextId title = purpose >= 1 && purpose <= 3 ? kTitles[purpose - 1] : TextIds::SignOn::kConfirmPlayers;
    Log::Printf("Sign-on: the players confirm (purpose %d)\n", int(purpose));
    ShowSlots(OnConfirm, Text::Lookup(title), history);
}

// The players signed on now become the slots of g_confirm (the continuation
// and purpose stay), and are saved and signed off.
void TakeSignedOnSlots() {
    SignOnScreen::RefreshSlotStates(g_confirm.slots);
    PlayerProfiles::SaveAll();
    PlayerProfiles::SignOffAll(nullptr, nullptr);
}

}  // namespace

const char* PendingName() { return g_new.name; }
const char* PendingCopySource() { return g_new.copyFrom ? g_new.copyFrom : ""; }

void EnterName(i32 slot) {
    g_new.slot = slot;
    SignOnScreen* screen = SignOnScreens::Get();
    PlayerProfiles::ListEntry listed[PlayerProfiles::kListSize];
    i32 count = 0;
    if (screen) {
        for (i32 i = 0; i < screen->lists.count && i < PlayerProfiles::kListSize; ++i, ++count) {
            std::memcpy(listed[i].name, screen->lists.entries[i].name, sizeof listed[i].name);
            listed[i].present = 1;
        }
    }
    char proposal[120];
    ProfileFolders::ProposeName(Text::Lookup(TextIds::kDefaultProfileName), listed, count, proposal);
    TextEntryPopup::Show(Text::Lookup(TextIds::kEnterName), proposal, kNameLimit, 0.0f, TextEntryPopup::kReplaceOnType,
                         OnNameEntered);
}

void OnNameEntered(ScreenParams* params, i32 result) {
    if (result < 0 || !params) return;
    const char* typed = params->Pointer<const char>(TextEntryPopup::kText);
    if (!typed || !typed[0]) return;
    char name[SignOnLists::kNameBytes] = {};
    Str::CopyN(name, typed, sizeof name);
    if (ProfileFolders::ProfileExists(name)) {
        // Never overwritten: the player is told and the profile selected.
        std::memcpy(g_takenName, name, sizeof name);
        ScreenStack::AlertText text;
        text.format = "%(%s)s";
        text.args[0] = g_takenName;
        text.args[1] = Text::Lookup(TextIds::SignOn::kNameTaken);
        OneButtonAlert(text);
        if (SignOnScreen* screen = SignOnScreens::Get()) screen->SelectProfile(g_new.slot, name, false);
        return;
    }
    NewProfile(g_new.slot, name, false);
}

void NewProfile(i32 slot, const char* name, bool createAtOnce) {
    g_new.slot = slot;
    if (name != g_new.name) Str::CopyN(g_new.name, name ? name : "", sizeof g_new.name);
    g_new.createAtOnce = createAtOnce;
    g_new.copyChoice = -1;
    g_new.copyFrom = nullptr;
    i32 n = 0;
    g_new.entries[n++] = NameEntry{TextIds::SignOn::kCopyNone, nullptr, 1};
    if (SignOnScreen* screen = SignOnScreens::Get()) {
        for (i32 i = 0; i < screen->lists.count && i < SignOnLists::kProfiles; ++i) {
            // Only a profile that would load as it is may be copied.
            if (!screen->lists.entries[i].usable || !ProfileFolders::ProfileReadable(screen->lists.entries[i].name)) {
                continue;
            }
            std::memcpy(g_new.sources[n - 1], screen->lists.entries[i].name, SignOnLists::kNameBytes);
            g_new.entries[n] = NameEntry{Text::kNoText, g_new.sources[n - 1], 1};
            ++n;
        }
    }
    g_new.entries[n] = NameEntry{};
    g_new.list = NameList{};
    g_new.list.value = &g_new.copyChoice;
    g_new.list.base = 1;
    g_new.list.entries = g_new.entries;
    g_new.list.description = TextIds::SignOn::kCopyFrom;
    if (n < 2) {
        OnCopySource(nullptr, 0);
        return;
    }
    EnumPopup::Show(&g_new.list, false, OnCopySource);
}

void OnCopySource(ScreenParams*, i32 result) {
    if (result < 0) return;
    g_new.copyFrom = g_new.copyChoice >= 0 && g_new.copyChoice < SignOnLists::kProfiles
                         ? g_new.sources[g_new.copyChoice]
                         : nullptr;
    // The save warning names the new profile while its folder is written.
    ScreenStack::AlertText text;
    text.format = "%(%s)s";
    text.args[0] = g_new.name;
    text.args[1] = Text::Lookup(TextIds::SignOn::kNewProfileSaved);
    g_savingText = text.Text();
    SaveWarning::Show(SaveNewProfile, 0, g_savingText.c_str());
}

void AskDeleteProfile(i32 slot, const SignOnLists::Entry& entry) {
    g_delete.slot = slot;
    std::memcpy(g_delete.name, entry.name, sizeof g_delete.name);
    g_delete.name[sizeof g_delete.name - 1] = 0;
    ScreenStack::AlertText text;
    text.format = "%(%s)s";
    text.args[0] = g_delete.name;
    if (!entry.usable) {
        text.args[1] = Text::Lookup(TextIds::SignOn::kNotDeletable);
        OneButtonAlert(text);
        return;
    }
    text.args[1] =
        Text::Lookup(entry.second ? TextIds::SignOn::kDeleteQuestionOther : TextIds::SignOn::kDeleteQuestion);
    g_yesNo[0] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kYes, 0};
    g_yesNo[1] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kNo, 0};
    g_yesNo[2] = UiMenuItem{};
    ScreenStack::AlertMenu menu;
    menu.items = g_yesNo;
    menu.flags = ScreenStack::kAlertBackAllowed | 1u;  // "no" first: deleting cannot be undone
    ScreenStack::ShowAlert(text, menu, OnDeleteAnswer, kAlertLayer, -1, 0, 0);
}

void OnDeleteAnswer(ScreenParams*, i32 answer) {
    if (answer != 0) return;
    char folder[PlayerProfile::kFolderSize];
    if (!PlayerProfile::FolderOf(g_delete.name, folder)) return;
    SaveFolder::DeleteTree(folder);
    Log::Printf("Sign-on: deleted profile %s\n", g_delete.name);
    if (SignOnScreen* screen = SignOnScreens::Get()) {
        screen->SelectProfile(g_delete.slot, g_delete.name, true);
        screen->RefreshProfileLists();
    }
}

void ShowListFull() {
    g_listFullText = std::string(Text::Lookup(TextIds::SignOn::kListFull)) + " " +
                     Text::Lookup(TextIds::SignOn::kListFullHelp);
    ScreenStack::AlertText text;
    text.format = "%s";
    text.args[0] = g_listFullText.c_str();
    OneButtonAlert(text);
    Log::Printf("Sign-on: the profile list is full\n");
}

void ShowWithSlots(ScreenCallback callback, const char* title, bool pushHistory) {
    TakeSignedOnSlots();
    ShowSlots(callback, title, pushHistory);
}

void ShowConfirm(void (*continuation)(), i32 purpose) {
    // Without the sign-on screen (outside the frontend) nobody can confirm:
    // the players stay signed on as they are.
    if (!FrontendScreens::Get(FrontendScreens::kSignOn)) return;
    g_confirm.continuation = continuation;
    g_confirm.purpose = purpose;
    TakeSignedOnSlots();
    ShowConfirmScreen(true);
}

void OnConfirm(ScreenParams* params, i32 result) {
    if (result >= 0 && params) {
        // Too few players (or too many) for what they confirm for: nobody
        // was signed on, and the players of before are asked once more.
        const PlayerProfiles::SignOnResult signedOn = SignOnNames(*params, g_confirm.purpose);
        if (signedOn == PlayerProfiles::SignOnResult::kNeedOnePlayer ||
            signedOn == PlayerProfiles::SignOnResult::kNeedTwoPlayers) {
            Log::Printf("Sign-on: %d ready, not the players this asks for\n", int(result));
            ShowConfirmScreen(false);
            return;
        }
        PlayerProfiles::LoadAll(
            [](void*) {
                if (g_confirm.continuation) g_confirm.continuation();
            },
            nullptr);
        return;
    }
    if (result == ScreenResult::kBack) {
        SignOnKept();
        PlayerProfiles::LoadAll([](void*) { ScreenStack::Back(kPageLayer); }, nullptr);
    }
}

}  // namespace SignOnFlow
