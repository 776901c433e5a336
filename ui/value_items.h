// Menu value items: a label and a number ("Music volume: 6") or a label and
// a choice ("Camera: Chase"), shown by a menu item with the value-item
// flag. Choosing one opens its pop-up (the value pop-up, the list pop-up)
// on the pop-ups' layer for whichever player answers.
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
    // Told each new value the value pop-up sets.
    using ChangeFn = void (*)(IntValueItem* item, i32 newValue);

    IntValueItem() = default;
    IntValueItem(TextId label, i32* value, i32 minimum, i32 maximum, u32 format);

    // Opens the value pop-up over the current screen.
    void Activate(std::uintptr_t argument) override;
    void WriteText(char* out, size_t size) const override;

    // Setting the range sets the shown range with it.
    void SetMinimum(i32 v);
    void SetMaximum(i32 v);
    // The number as shown: on the shown range when it differs (a range of
    // one value shows the shown minimum).
    i32 Shown() const;
    // The value pop-up's description: the string when set, else the text.
    const char* Description() const;

    TextId label = Text::kNoText;
    const char* labelText = nullptr;  // used instead of the label when set
    i32* value = nullptr;
    i32 minimum = 0, maximum = 0;
    i32 shownMinimum = 0, shownMaximum = 0;
    u32 format = kPlain;
    TextId unit = Text::kNoText;
    TextId unitJoined = Text::kNoText;
    // What the value pop-up needs: its step, what to tell of a change, and
    // the description it shows.
    i32 step = 1;
    ChangeFn onChange = nullptr;
    TextId description = Text::kNoText;
    const char* descriptionText = nullptr;
};

// One choice of an enumeration item; a negative text with no string ends a
// list.
struct EnumOption {
    TextId text = TextId(-1);
    const char* string = nullptr;
    i32 value = 0;
};

class EnumValueItem : public MenuValueItem {
public:
    EnumValueItem() = default;
    EnumValueItem(TextId label, i32* value, const EnumOption* options, i32 offset);

    // Opens the list pop-up of the options over the current screen.
    void Activate(std::uintptr_t argument) override;
    // "%s: %s" with the option at value + offset; "%s:" when no option is
    // there (before the list or past its end).
    void WriteText(char* out, size_t size) const override;
    // The option at value + offset, or null.
    const EnumOption* Current() const;
    i32 OptionCount() const;

    TextId label = Text::kNoText;
    const char* labelText = nullptr;
    i32* value = nullptr;
    const EnumOption* options = nullptr;
    i32 offset = 0;
    TextId description = Text::kNoText;
};

namespace ValueItems {
// The label as an item shows it: the string when set, else the text.
const char* LabelOf(TextId label, const char* labelText);
}  // namespace ValueItems
