// The scoreboards, the recent names and the preset chooser's slots of the
// saved settings record.
#include <algorithm>
#include <cstring>

#include "career/record_bytes.h"
#include "career/saved_settings.h"
#include "core/text/text_ids.h"

namespace SavedSettings {

NameSlot nameSlots[kMaxNameSlots];
i32 nameSlotSelected = 0;

namespace {

// Times are in 1/60 s, so 42 * 60 * 60 = 151200. A recorded time above this would sort after the
// entries without one.
constexpr i32 kNoTimeSortsAs = 151200;  // 42 minutes

i32 TimeSortKey(i32 time) { return time < 1 ? kNoTimeSortsAs : time; }

void PostToTable(Record* record, Table& table, const char* text, i32 value) {
    if (!text || !*text) return;
    // The name as an entry holds it, so a name longer than the field finds
    // its own entry again.
    char name[SettingsLayout::kEntryNameSize];
    RecordBytes::SetText(name, text);
    // In a sorted table the last entry is the lowest score or the slowest or missing time, so it
    // gives way to a new name. It does so whatever the new value: a score of 5 replaces a last
    // entry of 900.
    TableEntry* target = &table[SettingsLayout::kTableEntries - 1];
    for (TableEntry& entry : table) {
        if (RecordBytes::SameText(entry.name, name)) {
            target = &entry;
            break;
        }
    }
    RecordBytes::SetText(target->name, name);
    target->value = value;
    SortTables(record);
}

bool ValidCircuit(i32 circuit) { return circuit >= 0 && circuit < i32(SettingsLayout::kCircuitCount); }

}  // namespace

void PostScore(Record* record, const char* name, i32 circuit, i32 score) {
    if (ValidCircuit(circuit)) PostToTable(record, record->scores[circuit], name, score);
}

void PostTime(Record* record, const char* name, i32 circuit, i32 time) {
    if (ValidCircuit(circuit)) PostToTable(record, record->times[circuit], name, time);
}

void SortTables(Record* record) {
    // Stable, so entries of equal value keep their order.
    for (Table& table : record->scores) {
        // The comparison must stay strict: with >= two equal entries would each come before the
        // other, which the sort does not allow.
        std::stable_sort(table.begin(), table.end(),
                         [](const TableEntry& a, const TableEntry& b) { return a.value > b.value; });
    }
    for (Table& table : record->times) {
        // Values -1, 5400, 3600 end as 3600, 5400, -1: the key is only compared, never stored.
        std::stable_sort(table.begin(), table.end(), [](const TableEntry& a, const TableEntry& b) {
            return TimeSortKey(a.value) < TimeSortKey(b.value);
        });
    }
}

void PushRecentName(Record* record, const char* text) {
    if (!text || !*text) return;
    char name[SettingsLayout::kRecentNameSize];
    RecordBytes::SetText(name, text);
    auto& names = record->recentNames;
    // A new name takes the last place's slot, so that name drops out. With A, B, C stored, pushing
    // C finds from = 2, moves B and A down and puts C first.
    u32 from = SettingsLayout::kRecentNameCount - 1;
    for (u32 i = 0; i < SettingsLayout::kRecentNameCount; ++i) {
        if (RecordBytes::SameText(names[i], name)) {
            from = i;
            break;
        }
    }
    // names[0..from-1] move down one place over names[from].
    for (u32 i = from; i > 0; --i) std::memcpy(names[i], names[i - 1], sizeof names[i]);
    RecordBytes::SetText(names[0], name);
}

int CompareProfileNames(const Record& record, const char* a, const char* b) {
    for (const auto& recent : record.recentNames) {
        // PushRecentName fills from the front, so the first empty name ends the list.
        if (!recent[0]) break;
        if (RecordBytes::SameText(recent, a)) return -1;
        if (RecordBytes::SameText(recent, b)) return 1;
    }
    const int order = std::strcmp(a ? a : "", b ? b : "");
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

i32 ResetNameSlots(const Record& record, bool extra) {
    i32 count = 0;
    for (const ModeSettings& block : record.modes) {
        if (!block.named) break;
        // The slot keeps a pointer, not a copy, so it must not be read once the name's storage is
        // gone.
        nameSlots[count++] = NameSlot{Text::kNoText, block.name, 1};
    }
    if (extra) nameSlots[count++] = NameSlot{TextIds::kNewRulesPreset, nullptr, 1};
    nameSlots[count] = NameSlot{Text::kNoText, nullptr, 0};
    // The zero check comes first because std::clamp needs its upper bound not below the lower. A
    // selection of 7 with 3 slots becomes 2.
    nameSlotSelected = count == 0 ? 0 : std::clamp(nameSlotSelected, 0, count - 1);
    return count;
}

}  // namespace SavedSettings
