/*
 * Writes menu value items as text and hands their activation to the pop-ups. An item points to a
 * number kept elsewhere and reads it anew for each text, so a change shows without telling the
 * item. Labels come from a literal string when one is set, else from a lookup, and a null result
 * becomes an empty string.
 */
#include "ui/value_items.h"

#include "core/text/format.h"
#include "ui/popups.h"
#include "ui/ui_services.h"

namespace ValueItems {
const char* LabelOf(TextId label, const char* labelText) {
    const char* name = labelText ? labelText : Text::Lookup(label);
    return name ? name : "";
}
}  // namespace ValueItems

IntValueItem::IntValueItem(TextId label_, i32* value_, i32 minimum_, i32 maximum_, u32 format_)
    : label(label_),
      value(value_),
      minimum(minimum_),
      maximum(maximum_),
      shownMinimum(minimum_),
      shownMaximum(maximum_),
      format(format_) {}

void IntValueItem::Activate(std::uintptr_t) { IntPopup::Show(this); }

// Overwrites the shown bound too, so a shown range that differs must be set after this.
void IntValueItem::SetMinimum(i32 v) { minimum = shownMinimum = v; }
void IntValueItem::SetMaximum(i32 v) { maximum = shownMaximum = v; }

i32 IntValueItem::Shown() const {
    const i32 v = value ? *value : 0;
    if (shownMinimum == minimum && shownMaximum == maximum) return v;
    // A range of one value has nothing to scale: its shown minimum.
    if (maximum == minimum) return shownMinimum;
    // Maps the real range linearly to the shown one, in 64 bits against overflow and cutting
    // toward zero: 7 on 0 to 10, shown on 0 to 100, gives 70.
    return i32(i64(shownMinimum) + (i64(v) - minimum) * (i64(shownMaximum) - shownMinimum) / (i64(maximum) - minimum));
}

const char* IntValueItem::Description() const {
    const char* d = descriptionText ? descriptionText : Text::Lookup(description);
    return d ? d : "";
}

void IntValueItem::WriteText(char* out, size_t size) const {
    if (size == 0) return;
    const char* name = ValueItems::LabelOf(label, labelText);
    const i32 shown = Shown();
    const char* unitText = Text::Lookup(unit);
    const char* joinedText = Text::Lookup(unitJoined);
    // Compared as a whole value, not bit by bit, so a combination of kinds falls to the plain
    // form.
    switch (format) {
    case kPercent: ::Format::Sprintf(out, size, "%s: %d%%", name, shown); break;
    case kUnit: ::Format::Sprintf(out, size, "%s: %d %s", name, shown, unitText ? unitText : ""); break;
    case kUnitJoined: ::Format::Sprintf(out, size, "%s: %d%s", name, shown, joinedText ? joinedText : ""); break;
    default: ::Format::Sprintf(out, size, "%s: %d", name, shown); break;
    }
}

EnumValueItem::EnumValueItem(TextId label_, i32* value_, const EnumOption* options_, i32 offset_)
    : label(label_), value(value_), options(options_), offset(offset_) {}

// Counts up to the end entry, which a list must have; a null list counts as 0. An entry with a
// negative text still counts when it has a string.
i32 EnumValueItem::OptionCount() const {
    i32 n = 0;
    while (options && (i32(options[n].text) >= 0 || options[n].string)) ++n;
    return n;
}

const EnumOption* EnumValueItem::Current() const {
    if (!value) return nullptr;
    // The offset shifts values to list positions: with offset 1 a value of -1 picks the first
    // option. The options' own value fields are not consulted.
    const i64 index = i64(*value) + offset;
    if (index < 0 || index >= OptionCount()) return nullptr;
    return &options[index];
}

void EnumValueItem::Activate(std::uintptr_t) { EnumPopup::ShowOptions(this); }

void EnumValueItem::WriteText(char* out, size_t size) const {
    if (size == 0) return;
    const char* name = ValueItems::LabelOf(label, labelText);
    const EnumOption* option = Current();
    if (!option) {
        ::Format::Sprintf(out, size, "%s:", name);
        return;
    }
    ::Format::Sprintf(out, size, "%s: %s", name, ValueItems::LabelOf(option->text, option->string));
}
