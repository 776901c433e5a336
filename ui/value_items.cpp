#include "ui/value_items.h"

#include "core/text/format.h"
#include "ui/ui_services.h"

IntValueItem::IntValueItem(TextId label_, i32* value_, i32 minimum_, i32 maximum_, u32 format_)
    : label(label_),
      value(value_),
      minimum(minimum_),
      maximum(maximum_),
      shownMinimum(minimum_),
      shownMaximum(maximum_),
      format(format_) {}

void IntValueItem::Activate(std::uintptr_t) { UiCue::Play(UiCue::kRefused); }

void IntValueItem::SetMinimum(i32 v) { minimum = shownMinimum = v; }
void IntValueItem::SetMaximum(i32 v) { maximum = shownMaximum = v; }

i32 IntValueItem::Shown() const {
    const i32 v = value ? *value : 0;
    if ((shownMinimum == minimum && shownMaximum == maximum) || maximum == minimum) return v;
    return i32(i64(shownMinimum) + i64(v - minimum) * (shownMaximum - shownMinimum) / (maximum - minimum));
}

void IntValueItem::WriteText(char* out, size_t size) const {
    if (size == 0) return;
    const char* name = labelText ? labelText : Text::Lookup(label);
    if (!name) name = "";
    const i32 shown = Shown();
    const char* unitText = Text::Lookup(unit);
    const char* joinedText = Text::Lookup(unitJoined);
    switch (format) {
    case kPercent: ::Format::Sprintf(out, size, "%s: %d%%", name, shown); break;
    case kUnit: ::Format::Sprintf(out, size, "%s: %d %s", name, shown, unitText ? unitText : ""); break;
    case kUnitJoined: ::Format::Sprintf(out, size, "%s: %d%s", name, shown, joinedText ? joinedText : ""); break;
    default: ::Format::Sprintf(out, size, "%s: %d", name, shown); break;
    }
}
