// The race rules editor's rules: the menu's lines by the flags and values,
// the variant choices gated by the players' circuit unlocks, byte 74 as
// storing and choosing a block derive it, the bytes' sign, a loaded
// block's races on the signed-on players' open circuits, and the presets
// (never a ninth, the numbered default name, the 32-character cut, a preset
// saved and loaded back and found in the settings file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "career/unlockable_item.h"
#include "career/unlockables.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/rules_editor.h"
#include "tests/support/temp_mounts.h"
#include "tools/savetool/save_dump.h"

namespace rules_editor_test {

using namespace RulesEditor;

const char* Words(TextId id) { return id == TextIds::Rules::kPresetName ? "Rules %1" : "x"; }

bool g_unlocks[4] = {true, true, true, true};
bool Unlocked(i32, i32 level) { return g_unlocks[level]; }

class RulesEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Text::SetLookupHook(Words);
        SavedSettings::Create();
        SavedSettings::currentRules = ModeSettings{};
        circuitUnlocked = Unlocked;
        for (bool& u : g_unlocks) u = true;
        MakeParams(false, false);
    }
    void TearDown() override {
        Text::SetLookupHook(nullptr);
        SavedSettings::Create();
        for (i32 i = 0; i < 2; ++i) PlayerProfiles::Get(i).Reset();
        PlayerProfiles::activeCount = 0;
    }
    static std::vector<i32> Sequence() {
        i32 out[kMaxLines];
        const i32 n = Lines(out, kMaxLines);
        return std::vector<i32>(out, out + n);
    }
};

TEST_F(RulesEditorTest, TheLinesFollowTheFlagsAndValues) {
    struct Case {
        bool slot, host;
        i32 circuits, kind, finish;
        std::vector<i32> lines;
    };
    const std::vector<i32> tail = {kAssists, kPercent1, kPercent2, kPercent3, kCheatsLine};
    auto with = [&](std::vector<i32> head, bool save) {
        head.insert(head.end(), tail.begin(), tail.end());
        if (save) head.push_back(kSaveLine);
        return head;
    };
    const Case cases[] = {
        {false, false, 0, 0, 0, with({kCircuits, kKind, kFinish, kStart, kDifficulty}, true)},
        {true, false, 1, 0, 1,
         with({kSlotLine, kCircuits, kWeather, kVariantA, kVariantB, kKind, kFinish, kCount, kStart, kDifficulty},
              true)},
        {false, true, 0, 1, 0, with({kCircuits, kKind, kKindChoice, kFinish, kStart, kDifficulty}, false)},
        {false, false, 0, 2, 1, with({kCircuits, kKind, kWeightsLine, kFinish, kCount, kStart, kDifficulty}, true)},
        {false, false, 0, 3, 0, with({kCircuits, kKind, kCount}, true)},
    };
    for (const Case& c : cases) {
        MakeParams(c.slot, c.host);
        values[kCircuits] = c.circuits;
        values[kKind] = c.kind;
        values[kFinish] = c.finish;
        RebuildMenu();
        EXPECT_EQ(Sequence(), c.lines) << c.slot << c.host << c.circuits << c.kind << c.finish;
        EXPECT_EQ(indexes.slot, c.slot ? 0 : kNotInList);
        EXPECT_EQ(indexes.save == kNotInList, c.host);
        EXPECT_EQ(indexes.weights == kNotInList, c.kind != 2);
    }
}

TEST_F(RulesEditorTest, TheVariantsAreGatedByTheCircuitUnlocks) {
    struct Case {
        bool a, b, c;
        i32 C, D;
        i32 wantC, wantD;
        bool openC, openD;
    };
    const Case cases[] = {
        {false, true, true, 2, 2, 0, 2, false, true},   // no level 1 anywhere: C off and locked
        {true, false, true, 2, 3, 2, 0, true, false},   // no level 2: D off and locked
        {true, true, false, 1, 1, 0, 0, true, true},    // both on needs level 3
        {true, true, false, 1, 2, 1, 0, true, false},   // C on: D needs level 3
        {true, true, true, 1, 1, 1, 1, true, true},
        {false, false, false, 3, 3, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        g_unlocks[1] = c.a;
        g_unlocks[2] = c.b;
        g_unlocks[3] = c.c;
        values[kVariantA] = c.C;
        values[kVariantB] = c.D;
        RebuildMenu();
        EXPECT_EQ(values[kVariantA], c.wantC) << c.a << c.b << c.c << c.C << c.D;
        EXPECT_EQ(values[kVariantB], c.wantD) << c.a << c.b << c.c << c.C << c.D;
        EXPECT_EQ(VariantChoicesOpen(kVariantA), c.openC);
        EXPECT_EQ(VariantChoicesOpen(kVariantB), c.openD);
    }
}

TEST_F(RulesEditorTest, BytesAreReadWithTheirSignAndByte74IsDerived) {
    ModeSettings& rules = SavedSettings::currentRules;
    for (u32 b : {0u, 1u, 2u, 3u, 80u, 81u, 82u, 83u, 84u, 85u, 75u, 76u, 77u, 78u}) rules.bytes[b] = 0xFE;
    g_unlocks[1] = g_unlocks[2] = g_unlocks[3] = true;
    LoadValues();
    EXPECT_EQ(values[kCircuits], -2);
    EXPECT_EQ(values[kKind], -2);
    EXPECT_EQ(values[kKindChoice], -2);
    EXPECT_EQ(values[kPercent1], 254);
    EXPECT_EQ(values[kCount], 254);

    struct Case {
        i32 before82, kind, finish;
        u8 before74, want74;
    };
    const Case cases[] = {{0, 0, 1, 0, 1}, {1, 0, 1, 0, 0}, {1, 0, 1, 1, 1}, {0, 3, 1, 1, 0}, {1, 0, 2, 1, 0}};
    for (const Case& c : cases) {
        rules.bytes[82] = u8(c.before82);
        rules.bytes[74] = c.before74;
        values[kKind] = c.kind;
        values[kFinish] = c.finish;
        StoreValues();
        EXPECT_EQ(rules.bytes[74], c.want74) << c.before82 << c.kind << c.finish << int(c.before74);
        EXPECT_EQ(rules.bytes[82], u8(c.finish));
    }
    // Choosing a block derives it from the block's values against the rules
    // before: finish rule 1 where it was 2 turns it on.
    SavedSettings::game.record.modes[3].bytes[82] = 1;
    SavedSettings::game.record.modes[3].bytes[84] = 0;
    SavedSettings::game.record.modes[3].bytes[74] = 0;
    rules.bytes[82] = 2;
    presetIndex = 3;
    OnSlotChosen(nullptr, 0);
    EXPECT_EQ(rules.bytes[74], 1);
    EXPECT_EQ(values[kFinish], 1);
    OnSlotChosen(nullptr, -2);  // a negative result changes nothing
    EXPECT_EQ(rules.bytes[74], 1);
}

// A block loaded through the slot chooser builds its race list again for
// the players signed on now, from its first race: every circuit one of
// them has open (in order, or each once shuffled), so a circuit a second
// player has won is raced too, and none that nobody has open.
TEST_F(RulesEditorTest, ALoadedBlockRacesTheCircuitsTheSignedOnPlayersHaveOpen) {
    PlayerProfiles::Get(0).Reset();
    PlayerProfiles::Get(1).Reset();
    PlayerProfiles::active[0] = 0;
    PlayerProfiles::active[1] = 1;
    // The first circuit a new profile has shut, which the second player wins.
    Unlockables::BuildTable();
    const UnlockableItem* won = nullptr;
    for (i32 i = 0; i < Unlockables::Count() && !won; ++i) {
        const UnlockableItem* item = Unlockables::Item(i);
        PlayerProfiles::activeCount = 1;
        if (item->rewardKind == RewardKind::kCircuit && !PlayerProfiles::IsUnlocked(item->rewardParam, 0)) won = item;
    }
    ASSERT_NE(won, nullptr) << "a new profile has every circuit open";
    won->Grant(PlayerProfiles::Get(1));

    for (const i32 players : {1, 2}) {
        PlayerProfiles::activeCount = players;
        std::vector<i32> open;
        for (i32 c = 0; c < 17; ++c) {
            if (PlayerProfiles::IsUnlocked(c, 0)) open.push_back(c);
        }
        ASSERT_LT(open.size(), 17u);
        EXPECT_EQ(std::find(open.begin(), open.end(), won->rewardParam) != open.end(), players == 2);
        for (const u8 choice : {1, 2}) {
            ModeSettings block = ModeSettings::FromName("Every circuit");
            block.bytes[0] = choice;
            SavedSettings::game.record.modes[kFirstPreset] = block;
            SavedSettings::currentRules.bytes[ModeSettings::kCurrentRace] = 5;
            presetIndex = kFirstPreset;
            OnSlotChosen(nullptr, 0);
            const ModeSettings& rules = SavedSettings::currentRules;
            std::vector<i32> raced;
            for (u32 r = 0; r < rules.bytes[ModeSettings::kRaceCount]; ++r) {
                raced.push_back(i32(ModeSettingsByte::GetModeIndex(rules.bytes[ModeSettings::kFirstRace + r])));
            }
            if (choice == 2) std::sort(raced.begin(), raced.end());
            EXPECT_EQ(raced, open) << players << " players, circuit choice " << int(choice);
            EXPECT_EQ(rules.bytes[ModeSettings::kCurrentRace], 0) << "from the first race";
        }
    }
}

TEST_F(RulesEditorTest, PresetsNeverANinthTheDefaultNameAndTheCut) {
    char name[64];
    PresetName(0, name, sizeof name);
    EXPECT_STREQ(name, "Rules 1");
    EXPECT_EQ(BuildPresetList(), 1);
    SavePreset(0, "An overly long name for these rules, past 32");
    EXPECT_STREQ(SavedSettings::game.record.modes[6].name, "An overly long name for these ru");
    EXPECT_EQ(presetIndex, 6);
    PresetName(0, name, sizeof name);
    EXPECT_STREQ(name, "An overly long name for these ru");
    // A cut between two characters, never inside one.
    SavePreset(1, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                  "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                  "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                  "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(std::strlen(SavedSettings::game.record.modes[7].name), 64u);
    for (i32 k = 2; k < kPresets; ++k) SavePreset(k, "p");
    EXPECT_EQ(BuildPresetList(), kPresets) << "eight used: no line for a new one";
    EXPECT_EQ(presetMenu[kPresets].text, 0u);
}

TEST_F(RulesEditorTest, APresetSavedAndLoadedBackIsInTheSettingsFile) {
    TempMounts mounts("rules_editor");
    std::filesystem::create_directories(mounts.Folder() / "save");
    SavedSettings::currentRules.bytes[1] = 2;
    SavedSettings::currentRules.bytes[78] = 7;
    SavePreset(0, "Sunday");
    SavedSettings::currentRules = ModeSettings{};
    presetIndex = 6;
    OnSlotChosen(nullptr, 0);
    EXPECT_STREQ(SavedSettings::currentRules.name, "Sunday");
    EXPECT_EQ(values[kWeather], 2);
    EXPECT_EQ(values[kCount], 7);
    ASSERT_TRUE(SavedSettings::Save());
    std::string bytes;
    {
        FILE* f = std::fopen((mounts.Folder() / "save" / "settings").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    std::string dump;
    ASSERT_TRUE(SaveDump::DumpBytes(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), &dump));
    EXPECT_NE(dump.find("mode[6].name = \"Sunday\""), std::string::npos) << dump.substr(0, 2000);
}

}  // namespace rules_editor_test
