// The pop-up windows shown over the current screen on the pop-ups' layer
// (3), each fading in and out over 8 x "ui/screen_transition_speed" frames
// and drawn in the window look of ui/popup_frame.h:
//   - the value pop-up: left and right step a number within its range;
//   - the list pop-up: a menu of names, some of which may be disabled;
//   - the text entry pop-up: the on-screen keyboard round a line of text;
//   - the save warning: shown while a save is written;
//   - the player chooser: asks which player a pop-up is for.
// Each reports to its caller's callback with the results of ui/screen.h:
// 0 a choice made (the pop-up has closed), -2 backed out (the value as it
// was), -1 nothing yet.
#pragma once

#include <cstdint>

#include "core/text/text.h"
#include "core/types.h"
#include "ui/colour.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/text_entry.h"

class IntValueItem;
class EnumValueItem;

// The value pop-up. Words: 0 the item, 2 the value it opened with.
class IntPopup : public PopupScreen {
public:
    enum Word : u32 { kItem = 0, kFirstValue = 2 };

    IntPopup();
    static IntPopup& Get();
    // Shows the pop-up for the item, for any player.
    static void Show(IntValueItem* item, ScreenCallback callback = nullptr);

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The window and the bar as last laid out.
    Vec2 windowMin, windowMax, barMin, barMax;
    // Cells the bar has for the item's range.
    static i32 Cells(const IntValueItem& item);
};

// A list the list pop-up edits: the value, the value's offset to the entry
// index (index = value + base, and a choice stores index - base), what to
// tell of a changed selection, and entries ended by a negative text with no
// string. At most kMaxEntries are shown.
struct NameEntry {
    TextId text = TextId(-1);
    const char* string = nullptr;
    u8 enabled = 1;
};
struct NameList {
    i32* value = nullptr;
    i32 base = 0;
    void (*onChange)(NameList* list, i32 newValue) = nullptr;
    const NameEntry* entries = nullptr;
    TextId description = Text::kNoText;
    const char* descriptionText = nullptr;
};

// The list pop-up. Words: 0 the list, 1 the menu built from it, 5 set when
// back may not cancel, 6 the selection, 12 the scroll.
class EnumPopup : public PopupScreen {
public:
    static constexpr i32 kMaxEntries = 128;
    enum Word : u32 { kList = 0, kItems = 1, kNoCancel = 5, kSelection = 6, kScroll = 12 };

    EnumPopup();
    static EnumPopup& Get();
    static void Show(NameList* list, bool noCancel, ScreenCallback callback = nullptr);
    // The enumeration item's options as a list (all enabled).
    static void ShowOptions(EnumValueItem* item);
    // The value after one step either way, as the menu would move.
    static i32 Step(const NameList& list, i32 step);

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The menu Enter built: one item per shown entry, then the end.
    UiMenuItem items[kMaxEntries + 1];
    i32 itemCount = 0;
    Vec2 windowMin, windowMax;
    // The list as last drawn: its top-left, width, row height and the
    // selected row's extra height, and the gap between rows.
    Vec2 listAt;
    f32 listWidth = 0.0f, rowSize = 0.0f, selectedExtra = 0.0f, rowGap = 0.0f;
};

// The text entry pop-up. Words: 0 the title, 1 the text (the caller's on
// the way in, the entry's while shown and after done), 6 the most
// characters, 7 flags, 12 the widest text (a float; 0: the grid's).
class TextEntryPopup : public PopupScreen {
public:
    enum Word : u32 { kTitle = 0, kText = 1, kMaxChars = 6, kFlags = 7, kMaxWidth = 12 };
    enum Flag : u32 { kNoCancel = 4, kReplaceOnType = 8 };

    TextEntryPopup();
    static TextEntryPopup& Get();
    static void Show(const char* title, const char* text, i32 maxChars, f32 maxWidth, u32 flags,
                     ScreenCallback callback);

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Leave(ScreenParams& params) override;
    void Exit(ScreenParams& params) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    TextEntry entry;
    char backup[TextEntry::kTextBytes + 1] = {};
    Vec2 windowMin, windowMax, gridAt;
    f32 gridWidth = 0.0f;
};

// The save warning. Words as the alert's (ui/alert_screen.h), with 4 the
// save function and 5 its argument.
class SaveWarning : public PopupScreen {
public:
    static constexpr i32 kFramesBeforeSave = 5;
    static constexpr u32 kShownAfterSaveMs = 3000;
    using SaveFn = void (*)(std::uintptr_t argument);

    SaveWarning();
    static SaveWarning& Get();
    static void Show(SaveFn save, std::uintptr_t argument);
    // The same with a text of the caller's (it must outlive the warning).
    static void Show(SaveFn save, std::uintptr_t argument, const char* text);

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    i32 framesShown = 0;
    bool saved = false;
    u32 savedAt = 0;
    Vec2 windowMin, windowMax;
};

namespace Popup {

// The pop-ups' fades from the current transition speed (a game mode builds
// its screens when it starts).
void InitScreens();

// Calls function(params, player) for the player a pop-up is for: the
// stack's current player when set, else an active local player holding
// confirm or start; otherwise asks with an alert titled by flag 16 or 32
// (without either the refusal cue plays and nothing opens).
using PlayerFn = void (*)(ScreenParams* params, i32 player);
enum ChooserFlag : u32 { kAskOptions = 16, kAskSetup = 32 };
void ShowWithCallback(PlayerFn function, std::uintptr_t user, u32 flags);
// Asks with that alert whoever holds a button: function(params, player)
// gets the player who answers it (the refusal cue without a title flag).
void AskPlayer(PlayerFn function, std::uintptr_t user, u32 flags);

}  // namespace Popup
