// The cheats menu: edits a packed cheat word (the one visual cheat in bits
// 0-13, bell in bit 14, turbo in bit 15) through three choice lines, and
// previews the visual cheat under the cursor on the menu itself: while the
// visual line's list is open, the choice under the list's cursor; else the
// line's value. The word is written back on back only; locked choices can
// be browsed and previewed but not chosen.
#pragma once

#include <cstddef>

#include "core/types.h"
#include "ui/menu.h"
#include "ui/menu_screen.h"
#include "ui/popups.h"

namespace CheatCodes {
// The visual line's choices, in list order.
constexpr i32 kChoices = 11;
// The cheat number of list index i (0 for anything outside 0..10).
u32 CodeOf(i32 index);
// The list index of a cheat number; numbers not in the list read as 0.
i32 IndexOf(u32 code);
// The word from the three lines; bits other than 0-15 of old are kept.
u32 Pack(u32 old, i32 index, bool bell, bool turbo);
}  // namespace CheatCodes

// One line of the menu: its label and the value it shows, a choice of a
// list whose entries may be disabled.
class CheatLine : public MenuValueItem {
public:
    void Activate(std::uintptr_t argument) override;
    void WriteText(char* out, size_t size) const override;

    TextId label = Text::kNoText;
    i32 value = 0;
    NameEntry entries[CheatCodes::kChoices + 1] = {};
    NameList list;
};

class CheatsMenu : public MenuScreen {
public:
    enum Line : i32 { kVisual = 0, kBell, kTurbo, kLines };
    // Word 5: the packed word the menu edits (a u32 of a set-up record).
    static constexpr u32 kWordPointer = 5;

    CheatsMenu();
    // The menu's parameters for the word; with checkUnlocks each choice is
    // open only when a signed-on player has unlocked its cheat.
    static ScreenParams MakeParams(u32* word, bool checkUnlocks);

    void Leave(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The cheat number previewed now (0 for none).
    static u32 PreviewCode();
    static CheatLine& LineAt(i32 line);
    // Whether a signed-on player holds a cheat (tests replace it).
    static bool (*hasItem)(i32 cheat);
};
