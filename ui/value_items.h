// Menu value items: a label and a number ("Music volume: 6"), shown by a
// menu item with the value-item flag. The number may be shown on another
// scale than it is kept ("0..10" kept, "0..100" shown).
#pragma once

#include <cstddef>

#include "core/text/text.h"
#include "core/types.h"
#include "ui/menu.h"

class IntValueItem : public MenuValueItem {
public:
    // How the text is written: "%s: %d", "%s: %d%%", "%s: %d %s" with the
    // unit, "%s: %d%s" with the second unit.
    enum Kind : u32 { kPlain = 1, kPercent = 2, kUnit = 4, kUnitJoined = 8 };

    IntValueItem() = default;
    IntValueItem(TextId label, i32* value, i32 minimum, i32 maximum, u32 format);

    // Choosing the item opens the value pop-up; until it exists the choice
    // is refused with the refusal cue.
    void Activate(std::uintptr_t argument) override;
    void WriteText(char* out, size_t size) const override;

    // Setting the range sets the shown range with it.
    void SetMinimum(i32 v);
    void SetMaximum(i32 v);
    // The number as shown.
    i32 Shown() const;

    TextId label = Text::kNoText;
    const char* labelText = nullptr;  // used instead of the label when set
    i32* value = nullptr;
    i32 minimum = 0, maximum = 0;
    i32 shownMinimum = 0, shownMaximum = 0;
    u32 format = kPlain;
    TextId unit = Text::kNoText;
    TextId unitJoined = Text::kNoText;
};
