/*
 * Edits the current race rules as a menu. LoadValues copies the rule bytes into an array of ints,
 * the value items and popups change those ints through pointers, RebuildMenu lays out the lines
 * that fit the present choices, and StoreValues writes the ints back. A block of the saved
 * settings can be loaded over the rules, and the rules can be saved into a preset under a typed
 * name. Build has to run before the items are used, and the state is one set for the whole
 * program, so it serves one editor at a time.
 */
#include "frontend/rules_editor.h"

#include <algorithm>
#include <cstring>

#include "career/mode_settings.h"
#include "career/player_profiles.h"
#include "career/progress.h"
#include "career/saved_settings.h"
#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/str.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "frontend/cheats_menu.h"
#include "frontend/frontend_screens.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"
#include "ui/value_items.h"

namespace RulesEditor {

// The working copy, indexed by item. The value items and name lists keep pointers into it, so it
// must stay in place.
i32 values[kItemCount] = {};
// An index into the saved settings' blocks: the kinds' own blocks stand at the front, and the
// presets start at kFirstPreset.
i32 presetIndex = 0;
// The menu positions of the plain text lines, which have no value item to be recognised by;
// RebuildMenu sets them.
Indexes indexes;
bool slotChooserShown = false, hostSetup = false;
// The extra element keeps an empty item behind the last line as the end mark.
UiMenuItem menu[kMaxLines + 1] = {};
// Room for the presets, the line for a new one and the empty end item.
UiMenuItem presetMenu[kPresets + 2] = {};

namespace rules_editor {

constexpr i32 kOptionItems = kKindChoice + 1;
constexpr i32 kMaxOptions = 10;

// The byte each of the first items edits and whether it is signed.
struct Field {
    u32 byte;
    bool isSigned;
};
// Entry n belongs to item n, so the order must follow the item numbers. The sign matters on
// loading: a byte of 0xFF becomes -1 in a signed field and 255 in an unsigned one. Byte 74 is not
// here because DeriveByte74 works it out.
constexpr Field kFields[kKindChoice + 1] = {{0, true},   {1, true},   {2, true},   {3, true},  {75, false},
                                            {76, false}, {77, false}, {78, false}, {80, true}, {81, true},
                                            {82, true},  {83, true},  {84, true},  {85, true}};
constexpr bool IsInt(i32 item) {
    // Two ranges hold numbers: the percentages with the count, and the 11 score weights. The
    // remaining items are option lists, and the slot chooser has an item of its own.
    return (item >= kPercent1 && item <= kCount) || (item >= kWeightFirst && item < kWeightFirst + 11);
}

// One option: a text, or a string where no text fits.
struct Option {
    TextId text;
    const char* string;
};
const TextId kOff = TextIds::kOff, kOn = TextIds::kOn;
const TextId kNone = Text::kNoText;
namespace RC = TextIds::RulesChoice;
// The option tables in value order, ended by a null entry.
const Option kOptionTables[kOptionItems][kMaxOptions] = {
    /* circuits */ {{RC::kOneCircuit, nullptr}, {RC::kInOrder, nullptr}, {RC::kShuffled, nullptr}},
    /* weather */
    {{TextId(TextIds::Setup::kWeatherFirst + 0), nullptr},
     {TextId(TextIds::Setup::kWeatherFirst + 1), nullptr},
     {TextId(TextIds::Setup::kWeatherFirst + 2), nullptr},
     {TextId(TextIds::Setup::kWeatherFirst + 3), nullptr},
     {TextId(TextIds::Setup::kWeatherFirst + 4), nullptr}},
    /* variant A */ {{kOff, nullptr}, {kOn, nullptr}, {RC::kBoth, nullptr}, {RC::kRandom, nullptr}},
    /* variant B */ {{kOff, nullptr}, {kOn, nullptr}, {RC::kBoth, nullptr}, {RC::kRandom, nullptr}},
    {}, {}, {}, {},
    /* assists */ {{kOn, nullptr}, {kOff, nullptr}, {RC::kAuto, nullptr}},
    /* start */
    {{RC::kGrid, nullptr},
     {RC::kRolling, nullptr},
     {RC::kReverseGrid, nullptr},
     {RC::kRandomGrid, nullptr},
     {RC::kStaggered, nullptr},
     {RC::kPitLane, nullptr},
     {RC::kSingleFile, nullptr},
     {RC::kTwoByTwo, nullptr},
     {RC::kLeMans, nullptr}},
    /* finish */
    {{RC::kFinishLaps, nullptr},
     {RC::kFinishTime, nullptr},
     {RC::kRandom, nullptr},
     {RC::kFirstPast, nullptr},
     {RC::kElimination, nullptr},
     {RC::kPoints, nullptr}},
    /* difficulty */
    {{TextId(TextIds::kDifficultyFirst + 0), nullptr},
     {TextId(TextIds::kDifficultyFirst + 1), nullptr},
     {TextId(TextIds::kDifficultyFirst + 2), nullptr},
     {TextId(TextIds::kDifficultyFirst + 3), nullptr},
     {TextId(TextIds::kDifficultyFirst + 4), nullptr}},
    /* kind */
    {{TextIds::kModeStandardRace, nullptr},
     {TextIds::kModeTag, nullptr},
     {TextIds::kModeStunt, nullptr},
     {TextIds::kModeEndurance, nullptr}},
    /* kind 1 choice */ {{RC::kPlaces, nullptr}, {RC::kLapsLed, nullptr}, {RC::kBestLap, nullptr}},
};
// The weights have no label here; Build gives them consecutive text ids instead, and Label returns
// an empty text for them.
const TextId kLabels[kItemCount] = {
    TextIds::Rules::kCircuits, TextIds::Rules::kWeather,    TextIds::Rules::kVariantA,   TextIds::Rules::kVariantB,
    TextIds::Rules::kAiShare,  TextIds::Rules::kDamage,     TextIds::Rules::kGrip,       TextIds::Rules::kCount,
    TextIds::Rules::kAssists,  TextIds::Rules::kStart,      TextIds::Rules::kFinish,     TextIds::Rules::kDifficulty,
    TextIds::Rules::kScoring,  TextIds::Rules::kScoringChoice,
    kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
    TextIds::Rules::kSlot};
struct IntRange {
    i32 minimum, maximum, step;
    u32 format;
};
// Indexed by item like the labels; the empty entries belong to items that IsInt rejects and are
// not read.
const IntRange kIntRanges[kItemCount] = {
    {}, {}, {}, {},
    {0, 100, 5, IntValueItem::kPercent}, {0, 100, 5, IntValueItem::kPercent}, {0, 100, 5, IntValueItem::kPercent},
    {2, 60, 1, IntValueItem::kUnit},
    {}, {}, {}, {}, {}, {},
    {0, 200, 5, IntValueItem::kPlain}, {0, 200, 5, IntValueItem::kPlain}, {0, 50, 1, IntValueItem::kPlain},
    {0, 200, 5, IntValueItem::kPlain}, {0, 50, 1, IntValueItem::kPlain}, {0, 2000, 50, IntValueItem::kPlain},
    {0, 2000, 50, IntValueItem::kPlain}, {0, 1000, 25, IntValueItem::kPlain}, {0, 1000, 25, IntValueItem::kPlain},
    {0, 500, 10, IntValueItem::kPercent}, {0, 500, 10, IntValueItem::kPercent},
    {}};

// One element more than the longest table, so the end entry fits even behind ten options.
EnumOption g_options[kOptionItems][kMaxOptions + 1];
NameEntry g_entries[kOptionItems][kMaxOptions + 1];
NameList g_lists[kOptionItems];
EnumValueItem g_enums[kOptionItems];
IntValueItem g_ints[kItemCount];
// The slot chooser over the saved settings' named blocks.
EnumOption g_slotOptions[SavedSettings::kMaxNameSlots + 1];
NameEntry g_slotEntries[SavedSettings::kMaxNameSlots + 1];
NameList g_slotList;
EnumValueItem g_slotItem;
// The score weights' sub-menu: weights 10, 8, 9, 1, 2, 5, 3, 4, 6, 7, 11.
constexpr i32 kWeightOrder[11] = {9, 7, 8, 0, 1, 4, 2, 3, 5, 6, 10};
UiMenuItem g_weightsMenu[12];
// The preset menu's items point at these copies, so the names need storage that outlasts
// BuildPresetList.
char g_presetNames[kPresets][ModeSettings::kNameSize] = {};
// Carries the chosen block from the preset list to the callback of the name entry.
i32 g_saving = kFirstPreset;
char g_presetText[ModeSettings::kNameSize] = {};
bool g_built = false;

bool DefaultAnyLegend() {
    for (i32 i = 0; i < PlayerProfiles::activeCount; ++i) {
        const i32 p = PlayerProfiles::active[i];
        // The active list may hold a number that is no profile, so it is checked before the
        // lookup.
        if (p >= 0 && p < PlayerProfiles::kCount && Progress::TestLegend(PlayerProfiles::Get(p).record.progress)) {
            return true;
        }
    }
    return false;
}

void Build() {
    // Runs once. A second run would put the default weights over edited ones.
    if (g_built) return;
    g_built = true;
    for (i32 item = 0; item < kItemCount; ++item) {
        if (IsInt(item)) {
            const IntRange& r = kIntRanges[item];
            g_ints[item] = IntValueItem(kLabels[item], &values[item], r.minimum, r.maximum, r.format);
            g_ints[item].step = r.step;
            // Replaces the empty label from the table: the text ids of the weights follow each
            // other in item order.
            if (item >= kWeightFirst) g_ints[item].label = TextId(TextIds::RulesWeight::kFirst + (item - kWeightFirst));
            if (r.format == IntValueItem::kUnit) g_ints[item].unit = TextIds::Rules::kLaps;
        }
    }
    for (i32 item = 0; item < kOptionItems; ++item) {
        if (IsInt(item)) continue;
        i32 n = 0;
        // Stops at the null entry or after ten options. The position in the table becomes the
        // option's value, so moving a row would change the meaning of stored rules.
        for (; n < kMaxOptions && (kOptionTables[item][n].string || kOptionTables[item][n].text != kNone); ++n) {
            g_options[item][n] = EnumOption{kOptionTables[item][n].text, kOptionTables[item][n].string, n};
            g_entries[item][n] = NameEntry{kOptionTables[item][n].text, kOptionTables[item][n].string, 1};
        }
        g_options[item][n] = EnumOption{};
        g_entries[item][n] = NameEntry{};
        g_enums[item] = EnumValueItem(kLabels[item], &values[item], g_options[item], 0);
        g_lists[item] = NameList{};
        g_lists[item].value = &values[item];
        g_lists[item].entries = g_entries[item];
    }
    g_slotItem = EnumValueItem(TextIds::Rules::kSlot, &presetIndex, g_slotOptions, 0);
    for (i32 i = 0; i < 11; ++i) {
        // The item's address is stored as an integer; Lines and Input compare the same form in the
        // main menu to find the item again.
        g_weightsMenu[i] = UiMenuItem{UiMenuFlag::kValueItem,
                                      reinterpret_cast<std::uintptr_t>(&g_ints[kWeightFirst + kWeightOrder[i]]), 0};
    }
    g_weightsMenu[11] = UiMenuItem{};
    const i32* weights = kDefaultScoreWeights;
    // Starting values; Input puts the rules' own weights over them when the weights list is
    // opened.
    for (i32 i = 0; i < 11; ++i) values[kWeightFirst + i] = weights[i];
}

MenuValueItem* ValueItem(i32 item) {
    // Tested first, since the chooser lies past the end of the option items' array.
    if (item == kSlotChooser) return &g_slotItem;
    return IsInt(item) ? static_cast<MenuValueItem*>(&g_ints[item]) : &g_enums[item];
}

// The current rules' byte 74 after a change of the finish rule: off for
// kind 3 or a finish rule other than 1; on when the rule was not 1 before;
// otherwise as it was.
void DeriveByte74(ModeSettings& rules, i32 finishBefore, u8 before) {
    // The new finish rule is read from the rules, so this must run after they are written, while
    // the old rule and the old byte come in as arguments saved before.
    const i32 kind = i8(rules.bytes[84]), finish = i8(rules.bytes[82]);
    if (kind == 3 || finish != 1) {
        rules.bytes[74] = 0;
    } else if (finishBefore != 1) {
        rules.bytes[74] = 1;
    } else {
        rules.bytes[74] = before;
    }
}

void Add(i32& count, const UiMenuItem& item) {
    // A line past the limit is dropped, which keeps the last element free for the end item.
    if (count < kMaxLines) menu[count++] = item;
}
void AddItem(i32& count, i32 item) {
    Add(count, UiMenuItem{UiMenuFlag::kValueItem, reinterpret_cast<std::uintptr_t>(ValueItem(item)), 0});
}
void AddText(i32& count, TextId text) { Add(count, UiMenuItem{UiMenuFlag::kTextId, std::uintptr_t(text), 0}); }

// A changed value can add or remove lines or close a variant choice, so the whole menu is laid out
// again.
void OnValuePopup(ScreenParams*, i32) { RebuildMenu(); }

// Handles both ways out of the weights list: back copies the 11 weights into the rules and closes
// the list, while a line number opens that weight's popup and leaves the list up.
void OnScoreWeightsClosed(ScreenParams*, i32 result) {
    ModeSettings& rules = SavedSettings::currentRules;
    if (result == ScreenResult::kBack) {
        for (i32 i = 0; i < 11; ++i) rules.weights[i] = values[kWeightFirst + i];
        ScreenStack::Back(1);
        return;
    }
    if (result < 0 || result >= 11) return;
    const UiMenuItem& line = g_weightsMenu[result];
    if (line.flags & (UiMenuFlag::kDimmed | UiMenuFlag::kUnselectable)) return;
    // No callback is needed, as no menu line depends on a weight.
    IntPopup::Show(&g_ints[kWeightFirst + kWeightOrder[result]], nullptr);
}

void OnPresetNamed(ScreenParams* params, i32 result) {
    ScreenStack::CloseClass(&TextEntryPopup::Get());
    // A cancelled entry closes the text popup alone and leaves the preset list open for another
    // choice.
    if (result < 0 || !params) return;
    SavePreset(g_saving - kFirstPreset, params->Pointer<const char>(TextEntryPopup::kText));
    ScreenInstance previous;
    // In host setup the entry below is taken out of the history, and its callback is kept to be
    // called last.
    if (hostSetup) ScreenStack::PopHistory(&previous, 1);
    ScreenStack::Back(1);
    // The host's answer comes after the editor has gone, so that a page it
    // shows (the lobby) stays.
    if (hostSetup && previous.callback) previous.callback(&previous.params, ScreenResult::kBack);
}

void OnPresetChosen(ScreenParams*, i32 k) {
    if (k >= 0) {
        // BuildPresetList lists the named blocks without gaps from the first, so line k is block
        // kFirstPreset + k, and the line for a new preset falls on the first unnamed block.
        g_saving = kFirstPreset + k;
        PresetName(k, g_presetText, sizeof g_presetText);
        TextEntryPopup::Show(Text::Lookup(TextIds::Rules::kPresetNameTitle), g_presetText, kPresetNameChars, 0.26f,
                             0, OnPresetNamed);
        return;
    }
    // Leaving the list without saving still closes the editor for a host; the edited rules were
    // stored before the list was shown.
    ScreenInstance previous;
    if (hostSetup) ScreenStack::PopHistory(&previous, 1);
    ScreenStack::Back(1);
    // The host's answer comes after the editor has gone, so that a page it
    // shows (the lobby) stays.
    if (hostSetup && previous.callback) previous.callback(&previous.params, ScreenResult::kBack);
}

void ShowPresetList() {
    // Built on each showing, so a preset saved since the last time is listed.
    BuildPresetList();
    ::Screen* list = FrontendScreens::Get(FrontendScreens::kMenu);
    if (!list) return;
    ScreenParams p = MenuScreen::Params(Text::Lookup(TextIds::Rules::kPresetsTitle), presetMenu, nullptr,
                                        std::max(0, presetIndex - kFirstPreset), MenuScreen::kCallerFlags);
    ScreenStack::ShowScreen(list, OnPresetChosen, p, -1, 1, true);
}

}  // namespace rules_editor

using namespace rules_editor;

// Both checks are variables called without a null test, so a replacement must be a valid function;
// it takes effect at the next call.
bool (*circuitUnlocked)(i32 circuit, i32 level) = PlayerProfiles::IsUnlocked;
bool (*anyLegend)() = DefaultAnyLegend;

// Sets the two modes that RebuildMenu reads, so it must be called before the screen is entered.
// The menu is passed by address and filled later by Enter.
ScreenParams MakeParams(bool slotChooser, bool host, TextId title) {
    Build();
    slotChooserShown = slotChooser;
    hostSetup = host;
    ScreenParams p = MenuScreen::Params(Text::Lookup(title), menu, nullptr, 0, 0x70);
    return p;
}

const char* OptionText(i32 item, i32 value) {
    using namespace rules_editor;
    // A value inside the bounds but past its item's options meets an empty table entry and also
    // gives an empty text.
    if (item < 0 || item >= kOptionItems || value < 0 || value >= kMaxOptions) return "";
    const Option& o = kOptionTables[item][value];
    if (o.string) return o.string;
    return o.text != Text::kNoText ? Text::Lookup(o.text) : "";
}

const char* Label(i32 item) {
    return item >= 0 && item < kItemCount && rules_editor::kLabels[item] != Text::kNoText
               ? Text::Lookup(rules_editor::kLabels[item])
               : "";
}

void LoadValues() {
    Build();
    const ModeSettings& rules = SavedSettings::currentRules;
    for (i32 item = 0; item <= kKindChoice; ++item) {
        const u8 b = rules.bytes[kFields[item].byte];
        // For byte 0xFF the signed path gives -1 and the other 255.
        values[item] = kFields[item].isSigned ? i32(i8(b)) : i32(b);
    }
    // The rebuild may also correct variant values that are not open; the rules get the correction
    // at the next StoreValues.
    RebuildMenu();
}

void StoreValues() {
    ModeSettings& rules = SavedSettings::currentRules;
    // Both are read before the loop overwrites the finish byte, or DeriveByte74 could not see that
    // the rule has changed.
    const i32 finishBefore = i8(rules.bytes[82]);
    const u8 before = rules.bytes[74];
    for (i32 item = 0; item <= kKindChoice; ++item) rules.bytes[kFields[item].byte] = u8(values[item]);
    DeriveByte74(rules, finishBefore, before);
}

bool VariantChoicesOpen(i32 item) {
    // a, b and c tell whether some circuit is open at level 1, 2 and 3; the search ends early once
    // the three are found.
    bool a = false, b = false, c = false;
    for (i32 circuit = 0; circuit < 17 && !(a && b && c); ++circuit) {
        a = a || circuitUnlocked(circuit, 1);
        b = b || circuitUnlocked(circuit, 2);
        c = c || circuitUnlocked(circuit, 3);
    }
    const i32 C = values[kVariantA], D = values[kVariantB];
    // With the other variant on, the choice needs level 3, else its own level. If levels 1 and 2
    // are open but 3 is not, variant A is closed while B is 1 and open while B is 0.
    if (item == kVariantA) return D == 1 ? c : a;
    return C == 1 ? c : b;
}

void RebuildMenu() {
    Build();
    i32 n = 0;
    // Cleared first, so a line left out this time does not keep its old position and catch another
    // line's selection.
    indexes = Indexes{};
    if (slotChooserShown) {
        indexes.slot = n;
        AddText(n, TextIds::Rules::kSlot);
    }
    AddItem(n, kCircuits);
    // Choice 0, one circuit, hides the weather and the variants; their values stay as they are.
    if (values[kCircuits] != 0) {
        AddItem(n, kWeather);
        AddItem(n, kVariantA);
        AddItem(n, kVariantB);
    }
    AddItem(n, kKind);
    const i32 kind = values[kKind];
    if (kind == 1) {
        AddItem(n, kKindChoice);
    } else if (kind == 2) {
        indexes.weights = n;
        AddText(n, TextIds::Rules::kScoreWeights);
    }
    if (kind != 3) AddItem(n, kFinish);
    // The count applies to kind 3 whatever the finish rule, and to other kinds under finish rule
    // 1.
    if (kind == 3 || values[kFinish] == 1) AddItem(n, kCount);
    if (kind != 3) {
        AddItem(n, kStart);
        AddItem(n, kDifficulty);
    }
    AddItem(n, kAssists);
    AddItem(n, kPercent1);
    AddItem(n, kPercent2);
    AddItem(n, kPercent3);
    indexes.cheats = n;
    AddText(n, TextIds::RaceOptions::kCheats);
    if (!hostSetup) {
        indexes.save = n;
        AddText(n, TextIds::Rules::kSave);
    }
    // Runs up to and including kMaxLines, which clears lines of a longer earlier menu and sets the
    // end mark.
    for (i32 i = n; i <= kMaxLines; ++i) menu[i] = UiMenuItem{};

    // The variant choices by the players' circuit unlocks.
    bool a = false, b = false, c = false;
    for (i32 circuit = 0; circuit < 17 && !(a && b && c); ++circuit) {
        a = a || circuitUnlocked(circuit, 1);
        b = b || circuitUnlocked(circuit, 2);
        c = c || circuitUnlocked(circuit, 3);
    }
    i32& C = values[kVariantA];
    i32& D = values[kVariantB];
    // Values that the unlocks do not allow go back to off, first alone and then as a pair: both on
    // needs a circuit open at level 3.
    if (!a) C = 0;
    if (!b) D = 0;
    if (C == 1 && D == 1 && !c) C = D = 0;
    // Worked out for both before either is reset below. With levels 1 and 2 open, 3 closed, A at 1
    // and B at 0, A stays open and B is closed.
    const bool openC = D == 1 ? c : a, openD = C == 1 ? c : b;
    // Starts at 1 because choice 0, off, has to remain selectable.
    for (i32 k = 1; k < 4; ++k) {
        g_entries[kVariantA][k].enabled = openC ? 1 : 0;
        g_entries[kVariantB][k].enabled = openD ? 1 : 0;
    }
    if (!openC) C = 0;
    if (!openD) D = 0;
}

i32 Lines(i32* out, i32 max) {
    i32 n = 0;
    // An item whose text is 0 ends the menu, so RebuildMenu must have filled it before.
    for (i32 i = 0; i < kMaxLines && menu[i].text != 0 && n < max; ++i) {
        if (i == indexes.slot) {
            out[n++] = kSlotLine;
        } else if (i == indexes.weights) {
            out[n++] = kWeightsLine;
        } else if (i == indexes.cheats) {
            out[n++] = kCheatsLine;
        } else if (i == indexes.save) {
            out[n++] = kSaveLine;
        } else {
            i32 id = -1;
            for (i32 item = 0; item < kItemCount; ++item) {
                // Value lines are recognised by the address stored in them; a line that matches no
                // item is reported as -1.
                if (reinterpret_cast<std::uintptr_t>(ValueItem(item)) == menu[i].text) id = item;
            }
            out[n++] = id;
        }
    }
    return n;
}

void OnSlotChosen(ScreenParams*, i32 result) {
    if (result < 0) return;
    if (presetIndex < 0 || presetIndex >= i32(SettingsLayout::kBlockCount)) return;
    ModeSettings& rules = SavedSettings::currentRules;
    // Saved before the block replaces the whole rules, so byte 74 follows the change from the old
    // finish rule and not the byte stored in the block.
    const i32 finishBefore = i8(rules.bytes[82]);
    const u8 before = rules.bytes[74];
    rules = SavedSettings::game.record.modes[presetIndex];
    DeriveByte74(rules, finishBefore, before);
    // The preset's own race list is built again for the players signed on
    // now: a new series from its first race, on circuits they have open.
    rules.Apply();
    Log::Printf("Rules: block %d loaded, %d races from circuit %d\n", int(presetIndex),
                int(rules.bytes[ModeSettings::kRaceCount]),
                int(ModeSettingsByte::GetModeIndex(rules.bytes[ModeSettings::kFirstRace])));
    // Comes after Apply, so the values and the menu show the rules in their final state.
    LoadValues();
}

void LoadKindDefaults() {
    // The six kinds of play's blocks hold their defaults: every load of the
    // saved settings sets them again.
    const i32 kinds = i32(SettingsLayout::kModeCount);
    // Wraps in both directions: with 6 kinds, -1 becomes 5 and 6 becomes 0. The inner addition is
    // needed because a remainder of a negative number is negative or zero.
    presetIndex = (presetIndex % kinds + kinds) % kinds;
    OnSlotChosen(nullptr, 0);
}

i32 BuildPresetList() {
    i32 n = 0;
    for (i32 k = 0; k < kPresets; ++k) {
        const ModeSettings& block = SavedSettings::game.record.modes[kFirstPreset + k];
        // The first unnamed block ends the list, so a named block behind a gap would not be shown.
        if (!block.named) break;
        Str::CopyN(g_presetNames[k], block.name, sizeof g_presetNames[k]);
        presetMenu[n++] = UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(g_presetNames[k]), 0};
    }
    const i32 lines = n;
    // Offered while a block is left; with all presets named, the list holds just those to
    // overwrite.
    if (n < kPresets) presetMenu[n++] = UiMenuItem{UiMenuFlag::kTextId, std::uintptr_t(TextIds::kNewRulesPreset), 0};
    for (i32 i = n; i < kPresets + 2; ++i) presetMenu[i] = UiMenuItem{};
    // Counts the lines to choose from: 3 named presets give 4 with the line for a new one, while a
    // full list gives kPresets.
    return lines < kPresets ? lines + 1 : lines;
}

void PresetName(i32 k, char* out, u32 size) {
    if (size == 0) return;
    // An index outside the presets gives the name of the nearest one.
    k = std::clamp(k, 0, kPresets - 1);
    const ModeSettings& block = SavedSettings::game.record.modes[kFirstPreset + k];
    if (block.named) {
        Str::CopyN(out, block.name, size);
    } else {
        // An unnamed preset gets a default text with its number counted from 1, so k = 0 gives 1.
        Format::Sprintf(out, size, "%(%d)s", int(k + 1), Text::Lookup(TextIds::Rules::kPresetName));
    }
}

void SavePreset(i32 k, const char* name) {
    if (k < 0 || k >= kPresets || !name) return;
    ModeSettings& rules = SavedSettings::currentRules;
    // At most 32 characters, cut between two characters.
    const i32 offset = Utf8::Length(name) > size_t(kPresetNameChars) ? Utf8::ByteOffset(name, kPresetNameChars) : -1;
    // Clears the whole field, so no bytes of a longer old name are left behind the new one in the
    // saved block.
    std::memset(rules.name, 0, sizeof rules.name);
    // The added 1 makes room for the end mark: 40 characters of two bytes are cut at byte offset
    // 64, which needs a size of 65.
    Str::CopyN(rules.name, name, offset >= 0 ? size_t(offset) + 1 : sizeof rules.name);
    rules.named = 1;
    // The whole rules are copied, so this needs the name set above and edited values already
    // stored by StoreValues.
    SavedSettings::game.record.modes[kFirstPreset + k] = rules;
    presetIndex = kFirstPreset + k;
    Log::Printf("Rules: preset %d saved as \"%s\"\n", int(kFirstPreset + k), rules.name);
}

EditorScreen::EditorScreen(const char* name) : MenuScreen(name) { InitFading(); }

void EditorScreen::Enter(ScreenParams& params) {
    // Must come first: it fills the menu that FixSelection walks below.
    LoadValues();
    // The fifth difficulty can be picked only when the anyLegend check passes; it is asked again
    // on each entry.
    g_entries[kDifficulty][4].enabled = anyLegend() ? 1 : 0;
    params.SetPointer(MenuScreen::kItems, menu);
    params.SetInt(MenuScreen::kSelection, UiMenu::FixSelection(menu, params.Int(MenuScreen::kSelection)));
}

// The base class turns the event into a line number, back or not handled. Lines are then matched
// against the positions from RebuildMenu, the plain text lines first and the value lines last.
i32 EditorScreen::Input(ScreenParams& params, u32 event) {
    const i32 r = MenuScreen::Input(params, event);
    if (r == ScreenResult::kNotHandled) return r;
    if (r == ScreenResult::kBack) {
        StoreValues();
        // A host is asked about saving a preset first, and the list's callbacks close the editor;
        // otherwise it closes here.
        if (hostSetup) {
            ShowPresetList();
            return ScreenResult::kNotHandled;
        }
        ScreenStack::Back(1);
        return ScreenResult::kBack;
    }
    if (r == indexes.slot) {
        // The chooser needs a named block to start on; an index out of range or an unnamed block
        // falls back to block 0.
        if (presetIndex < 0 || presetIndex >= i32(SettingsLayout::kBlockCount) ||
            !SavedSettings::game.record.modes[presetIndex].named) {
            presetIndex = 0;
        }
        const i32 count = SavedSettings::ResetNameSlots(SavedSettings::game.record, false);
        // Goes one step past count to write the end entry. With a full set the loop stops earlier,
        // and the spare last element, which is not written here, is the end.
        for (i32 i = 0; i <= count && i < i32(SavedSettings::kMaxNameSlots); ++i) {
            const SavedSettings::NameSlot& s = SavedSettings::nameSlots[i];
            g_slotEntries[i] = i < count ? NameEntry{s.text, s.name, s.enabled} : NameEntry{};
            g_slotOptions[i] = i < count ? EnumOption{s.text, s.name, i} : EnumOption{};
        }
        g_slotList = NameList{};
        g_slotList.value = &presetIndex;
        g_slotList.entries = g_slotEntries;
        EnumPopup::Show(&g_slotList, false, OnSlotChosen);
    } else if (r == indexes.cheats) {
        // The edits go into the rules before another screen opens, so a later LoadValues does not
        // bring back older values.
        StoreValues();
        if (::Screen* cheats = FrontendScreens::Get(FrontendScreens::kCheats)) {
            ScreenStack::ShowScreen(cheats, nullptr, CheatsMenu::MakeParams(&SavedSettings::currentRules.cheats, true),
                                    -1, 1, true);
        }
    } else if (r == indexes.weights) {
        StoreValues();
        // LoadValues covers just the byte fields, so the weights are fetched here, each time their
        // list is opened.
        for (i32 i = 0; i < 11; ++i) values[kWeightFirst + i] = SavedSettings::currentRules.weights[i];
        if (::Screen* list = FrontendScreens::Get(FrontendScreens::kMenu)) {
            ScreenStack::ShowScreen(list, OnScoreWeightsClosed,
                                    MenuScreen::Params(Text::Lookup(TextIds::Rules::kScoreWeights), g_weightsMenu,
                                                       nullptr, 0, 0x70),
                                    -1, 1, true);
        }
    } else if (r == indexes.save) {
        StoreValues();
        ShowPresetList();
    } else if (r >= 0 && r < kMaxLines) {
        const UiMenuItem& line = menu[r];
        if (!(line.flags & (UiMenuFlag::kDimmed | UiMenuFlag::kUnselectable)) && (line.flags & UiMenuFlag::kValueItem)) {
            // The slot chooser is left out of the search, as it appears as a text line and was
            // handled above.
            for (i32 item = 0; item < kSlotChooser; ++item) {
                if (reinterpret_cast<std::uintptr_t>(ValueItem(item)) != line.text) continue;
                if (IsInt(item)) {
                    IntPopup::Show(&g_ints[item], OnValuePopup);
                } else {
                    EnumPopup::Show(&g_lists[item], false, OnValuePopup);
                }
            }
        }
    }
    return ScreenResult::kNotHandled;
}

}  // namespace RulesEditor
