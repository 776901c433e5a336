// The race rules editor: a menu of value items over the current rules block
// (SavedSettings::currentRules), each opening its value pop-up, with lines
// for choosing a saved rules block, the score weights, the cheats and
// saving the rules under a name into one of the eight preset blocks
// (6..13) of the saved settings.
//
// The editor keeps one working int per item: the block's bytes are copied
// into them when it opens (bytes 0-3 and 80-85 sign-extended, 75-78
// zero-extended) and written back as bytes when it leaves or opens a
// sub-screen. Which lines the menu holds follows the values (circuits,
// scoring kind, finish rule), and the variant choices are gated by the
// players' circuit unlocks.
#pragma once

#include "core/text/text_ids.h"
#include "core/types.h"
#include "ui/menu.h"
#include "ui/menu_screen.h"
#include "ui/screen.h"

struct ModeSettings;

namespace RulesEditor {

// The value items, in descriptor order.
enum Item : i32 {
    kCircuits = 0,  // byte 0
    kWeather,       // byte 1
    kVariantA,      // byte 2
    kVariantB,      // byte 3
    kPercent1,      // byte 75
    kPercent2,      // byte 76
    kPercent3,      // byte 77
    kCount,         // byte 78
    kAssists,       // byte 80
    kStart,         // byte 81
    kFinish,        // byte 82
    kDifficulty,    // byte 83
    kKind,          // byte 84
    kKindChoice,    // byte 85
    kWeightFirst,   // the eleven score weights, words 92..132
    kSlotChooser = kWeightFirst + 11,
    kItemCount
};
// The action lines, as Lines reports them.
enum Action : i32 { kSlotLine = 100, kWeightsLine, kCheatsLine, kSaveLine };
constexpr i32 kNotInList = 666;
constexpr i32 kMaxLines = 23;
constexpr i32 kFirstPreset = 6;
constexpr i32 kPresets = 8;
constexpr i32 kPresetNameChars = 32;

// The working values, by Item.
extern i32 values[kItemCount];
// The block the slot chooser last chose or the save last wrote (6..13 for a
// preset; 0..5 the kinds of play's blocks).
extern i32 presetIndex;
// The lines' indexes in the current menu (kNotInList when absent).
struct Indexes {
    i32 slot = kNotInList, cheats = kNotInList, weights = kNotInList, save = kNotInList;
};
extern Indexes indexes;
extern bool slotChooserShown, hostSetup;
// The menu list as RebuildMenu built it.
extern UiMenuItem menu[kMaxLines + 1];

// What the gating asks: whether circuit level n (1..3) is open on the
// circuit (PlayerProfiles::IsUnlocked), and whether a signed-on player holds
// the legend difficulty (tests replace them).
extern bool (*circuitUnlocked)(i32 circuit, i32 level);
extern bool (*anyLegend)();

// The 14 parameter words of the editor's menu screen under the title;
// sets the two flags.
ScreenParams MakeParams(bool slotChooser, bool host, TextId title = TextIds::Rules::kTitle);

// The name of an option item's value ("" past its table), and an item's label.
const char* OptionText(i32 item, i32 value);
const char* Label(i32 item);

void LoadValues();
void StoreValues();
void RebuildMenu();
// The items and action lines of the current menu in order (Item values,
// Action values); returns how many.
i32 Lines(i32* out, i32 max);
// Whether choices 1..3 of the two variant items can be chosen now.
bool VariantChoicesOpen(i32 item);

// A slot of the chooser taken: that block copied whole into the current
// rules, byte 74 derived, the block applied, the values reloaded.
void OnSlotChosen(ScreenParams* params, i32 result);
// The rules back at the defaults of their kind of play: the current block
// index taken modulo the six kinds, and that kind's block loaded as the
// slot chooser loads it.
void LoadKindDefaults();
// The preset list: a line per used preset (its name), then the new-preset
// line while fewer than eight are used; returns the line count.
i32 BuildPresetList();
extern UiMenuItem presetMenu[kPresets + 2];
// The name proposed for preset line k: the block's own when used, else the
// numbered default name.
void PresetName(i32 k, char* out, u32 size);
// The current rules stored under the name (cut to 32 characters) into
// preset block 6 + k, which becomes the current preset.
void SavePreset(i32 k, const char* name);

// The editor's screen: a menu screen whose entry loads the values and whose
// input opens the pop-ups and sub-screens.
class EditorScreen : public MenuScreen {
public:
    explicit EditorScreen(const char* name);
    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
};

}  // namespace RulesEditor
