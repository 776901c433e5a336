// Fuzz target of what a player's screens read from the career records once
// they are loaded as the game loads them (one player signed on by name,
// PlayerProfiles::LoadAll and SavedSettings::Load from save files on disk,
// a damaged file's question answered): the seasons (the season list's
// riders, resuming each used slot, the championship menu, the status map's
// choices and every round's three tables with their riders' names), the
// rewards (the locked rewards page and the rewards a circuit's scoreboard
// lists) and the rules presets (the slot chooser, every block chosen into
// the rules editor with its lines and values, and the preset list). Each
// page is entered and drawn on the recording device. Besides "no crash":
// every name a screen shows ends, and every count stays in its table.
//
// Input: a flag byte (bit 0 makes both files' checksums right after the
// input, bit 1 keeps a damaged file instead of starting afresh), the
// profile file's length (u32, little-endian, cut to what follows), the
// profile file ("save/Player Rider/profile"), then the settings file
// ("save/settings"); an empty part leaves its file out.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_PROFILE_SCREENS; the tests
// below replay tests/fuzz/corpus/profile_screens/, whose seeds are the
// game's own saves of a profile made by its code.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "career/record_layout.h"
#include "career/roster.h"
#include "career/saved_settings.h"
#include "career/season_cursor.h"
#include "career/season_rounds.h"
#include "career/unlockables.h"
#include "core/files/checksum_stream.h"
#include "core/files/le_bytes.h"
#include "core/memory/memory_context.h"
#include "frontend/locked_rewards_screen.h"
#include "frontend/rules_editor.h"
#include "frontend/screens/championship_menu.h"
#include "frontend/screens/season_tables.h"
#include "frontend/screens/status_map.h"
#include "tests/career/career_fixture.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "ui/draw_2d.h"

namespace profile_screens_fuzz {

constexpr const char* kName = "Rider";
constexpr const char* kProfilePath = "save/Player Rider/profile";
constexpr const char* kSettingsPath = "save/settings";

TempMounts& Folder() {
    static TempMounts* mounts = KeptTempMounts("fuzz_profile_screens");
    mounts->MakeCurrent();
    return *mounts;
}

// Whether a text a screen shows ends within its room.
bool Ends(const char* text, size_t room) { return text && strnlen(text, room) < room; }

struct Outcome {
    i32 seasons = 0;      // used season slots
    i32 rewardLines = 0;  // lines of the locked rewards page
    i32 presets = 0;      // named presets in the preset list
    bool loaded = false;  // both records loaded without a question
    std::string problem;
};

// The screens' pages drawn once: the page entered, then drawn as the top.
void DrawPage(Screen& screen, ScreenParams& params) {
    Ui2D::Reset();
    screen.Draw(params, 0.0f, true);
    Ui2D::End();
}

std::string SeasonScreens(PlayerProfile& profile, Outcome& out) {
    Roster::Selectable list[Roster::kSelectableMax];
    const i32 listed = Roster::BuildSelectableList(profile, list, Roster::kFreeSeasons);
    if (listed < 0 || listed > Roster::kSelectableMax) return "the rider list holds too many lines";
    for (i32 i = 0; i < listed; ++i) {
        if (list[i].rider && !Ends(list[i].rider->Name(), 256)) return "a rider's name in the list does not end";
    }
    auto menu = std::make_unique<ChampionshipMenuScreen>();
    for (i32 slot = 0; slot < i32(ProfileLayout::kSeasonCount); ++slot) {
        Season& season = profile.record.seasons[slot];
        if (season.free != 0) continue;
        ++out.seasons;
        if (!SeasonCursor::Resume(profile, slot)) return "a used season does not resume";
        if (SeasonCursor::SlotOfIdentity(profile, season.rider.identity) < 0) return "a resumed season is not found";
        const PlayerRider* rider = SeasonCursor::FindRider(profile);
        if (!rider || !Ends(rider->Name(), ProfileLayout::kNameSize)) return "a season's rider has no name that ends";
        ScreenParams params;
        params.SetPointer(ChampionshipMenuScreen::kSeason, &season);
        params.SetInt(ChampionshipMenuScreen::kSelection, -1);
        menu->Enter(params);
        menu->Tick(params);
        DrawPage(*menu, params);
        for (i32 entry = 0; entry < StatusMap::kEntries; ++entry) StatusMap::MayChoose(entry, season);
        for (i32 round = 0; round < i32(Season::kRounds); ++round) {
            for (i32 mode = 0; mode < 3; ++mode) {
                const StandingsEntry* row = SeasonTables::TableFor(season, round, mode);
                const i32 rows = SeasonTables::RowCount(row);
                if (rows < 0 || rows > i32(Season::kGrid)) return "a table row counts too many riders";
                const StandingsEntry* sorted[Season::kGrid];
                SeasonTables::Sort(row, mode, sorted);
                for (const StandingsEntry* e : sorted) {
                    if (!e) continue;
                    if (e < row || e >= row + Season::kGrid) return "a sorted table points outside its row";
                    if (!Ends(SeasonTables::NameOf(*e), 256)) return "a table's rider name does not end";
                    SeasonTables::IsSeasonRider(season, *e);
                }
            }
        }
    }
    return "";
}

std::string Rewards(PlayerProfile& profile, Outcome& out) {
    auto page = std::make_unique<LockedRewardsScreen>();
    ScreenParams params = LockedRewardsScreen::Params(profile.localIndex);
    page->Enter(params);
    DrawPage(*page, params);
    if (page->count < 0 || page->count > LockedRewardsScreen::kMostItems) return "the rewards page holds too many lines";
    out.rewardLines = page->count;
    for (i32 line = 0; line < page->count; ++line) {
        if (!Ends(page->names[line], LockedRewardsScreen::kNameSize)) return "a reward's line does not end";
        const UnlockableItem* rewards[8] = {};
        const i32 n = page->RewardsOf(line, rewards, 8);
        if (n < 0 || n > 8) return "a line stands for more rewards than asked";
    }
    for (i32 track = 0; track < 17; ++track) {
        Unlockables::List list;
        Unlockables::FillMatching(&list, profile, track, 0, 1 + track % 4, false);
        if (list.count < 0 || list.count > Unlockables::kSlots) return "a circuit lists too many rewards";
    }
    return "";
}

std::string Presets(Outcome& out) {
    using namespace RulesEditor;
    const SavedSettings::Record& record = SavedSettings::game.record;
    const i32 slots = SavedSettings::ResetNameSlots(record, false);
    if (slots < 0 || slots >= i32(SavedSettings::kMaxNameSlots)) return "the slot chooser holds too many slots";
    auto editor = std::make_unique<EditorScreen>("Rules");
    ScreenParams params = MakeParams(true, false);
    editor->Enter(params);
    for (i32 i = 0; i < slots; ++i) {
        const SavedSettings::NameSlot& slot = SavedSettings::nameSlots[i];
        if (slot.name && !Ends(slot.name, ModeLayout::kNameSize)) return "a preset's name does not end";
        // The chooser's answer: that block into the editor.
        presetIndex = i;
        OnSlotChosen(nullptr, i);
        i32 lines[kMaxLines];
        const i32 n = Lines(lines, kMaxLines);
        if (n < 0 || n > kMaxLines) return "the editor shows too many lines";
        for (i32 item = 0; item < kWeightFirst; ++item) {
            if (!OptionText(item, values[item]) || !Label(item)) return "an editor line has no text";
        }
        editor->Enter(params);
        DrawPage(*editor, params);
    }
    const i32 listed = BuildPresetList();
    if (listed < 0 || listed > kPresets) return "the preset list holds too many lines";
    for (i32 line = 0; line < listed; ++line) out.presets += presetMenu[line].flags == UiMenuFlag::kString;
    for (i32 k = 0; k < kPresets; ++k) {
        char name[ModeLayout::kNameSize + 16];
        PresetName(k, name, sizeof name);
        if (!Ends(name, sizeof name)) return "a preset's proposed name does not end";
    }
    return "";
}

int g_loads = 0;

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    TestSupport::KeptGraphicsRig();
    TempMounts& folder = Folder();
    const u8 flags = size > 0 ? data[0] : 0;
    size_t profileSize = size >= 5 ? LeBytes::LoadU32(data + 1) : 0;
    const size_t at = size >= 5 ? 5 : size;
    if (profileSize > size - at) profileSize = size - at;
    std::vector<u8> files[2] = {std::vector<u8>(data + at, data + at + profileSize),
                                std::vector<u8>(data + at + profileSize, data + size)};
    std::filesystem::remove_all(folder.Folder() / "save");
    std::filesystem::create_directories(folder.Folder() / "save");
    const char* paths[2] = {kProfilePath, kSettingsPath};
    for (int f = 0; f < 2; ++f) {
        std::vector<u8>& file = files[f];
        if (file.empty()) continue;
        if ((flags & 1) && file.size() >= 4) {
            LeBytes::StoreU32(file.data() + file.size() - 4, Checksum::Of(file.data(), file.size() - 4));
        }
        folder.Put(paths[f], std::string(file.begin(), file.end()));
    }

    Mem::MainContext().Push(0);
    Text::SetLookupHook(CareerTest::Texts);
    ScreenStack::SetAlertHandler(CareerTest::ScriptedAnswer);
    CareerTest::g_alerts.clear();
    const i32 answer = (flags & 2) ? 1 : 0;
    CareerTest::g_answers = {answer, 0, answer, 0};
    Unlockables::BuildTable();
    SavedSettings::Create();
    SavedSettings::currentRules = ModeSettings{};
    const char* names[PlayerProfiles::kCount] = {kName, nullptr, nullptr, nullptr};
    PlayerProfiles::SignOn(names, 0);
    g_loads = 0;
    SavedSettings::Load([](void*) { ++g_loads; }, nullptr);
    PlayerProfiles::LoadAll([](void*) { ++g_loads; }, nullptr);
    if (g_loads != 2) out.problem = "a load did not end";
    out.loaded = CareerTest::g_alerts.empty();

    PlayerProfile& profile = PlayerProfiles::Get(0);
    if (out.problem.empty()) out.problem = SeasonScreens(profile, out);
    if (out.problem.empty()) out.problem = Rewards(profile, out);
    if (out.problem.empty()) out.problem = Presets(out);

    PlayerProfiles::SignOffAll(nullptr, nullptr);
    SavedSettings::Create();
    SavedSettings::currentRules = ModeSettings{};
    Text::SetLookupHook(nullptr);
    ScreenStack::SetAlertHandler(nullptr);
    Mem::MainContext().Pop();
    return out;
}

std::vector<u8> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<u8> Input(u8 flags, const std::vector<u8>& profile, const std::vector<u8>& settings) {
    std::vector<u8> bytes(5);
    bytes[0] = flags;
    LeBytes::StoreU32(bytes.data() + 1, u32(profile.size()));
    bytes.insert(bytes.end(), profile.begin(), profile.end());
    bytes.insert(bytes.end(), settings.begin(), settings.end());
    return bytes;
}

// The two files as the game saves them after a player signed on by name
// has done what `play` does (seasons begun, rewards won, presets saved).
template <typename Play>
std::pair<std::vector<u8>, std::vector<u8>> GameSave(Play play) {
    TempMounts& folder = Folder();
    std::filesystem::remove_all(folder.Folder() / "save");
    std::filesystem::create_directories(folder.Folder() / "save");
    Mem::MainContext().Push(0);
    Text::SetLookupHook(CareerTest::Texts);
    Unlockables::BuildTable();
    // The draws of new seasons start where a fresh game's do.
    RiderStats::nationalityDraws = Random{};
    Seasons::SeedWeather(1);
    SavedSettings::Create();
    SavedSettings::currentRules = ModeSettings{};
    const char* names[PlayerProfiles::kCount] = {kName, nullptr, nullptr, nullptr};
    PlayerProfiles::SignOn(names, 0);
    SavedSettings::Load(nullptr, nullptr);
    PlayerProfiles::LoadAll(nullptr, nullptr);
    play(PlayerProfiles::Get(0));
    SavedSettings::Save();
    PlayerProfiles::Get(0).Save();
    auto files = std::make_pair(ReadFile(folder.Folder() / kProfilePath), ReadFile(folder.Folder() / kSettingsPath));
    PlayerProfiles::SignOffAll(nullptr, nullptr);
    SavedSettings::Create();
    SavedSettings::currentRules = ModeSettings{};
    Text::SetLookupHook(nullptr);
    Mem::MainContext().Pop();
    return files;
}

// The bytes of a file with a change written at an offset of its record
// (after the six bytes of the file's kind and size).
std::vector<u8> Changed(std::vector<u8> file, u32 offset, const std::vector<u8>& bytes) {
    for (size_t i = 0; i < bytes.size() && 6 + offset + i + 4 < file.size(); ++i) file[6 + offset + i] = bytes[i];
    return file;
}
std::vector<u8> Word(i32 value) {
    std::vector<u8> b(4);
    LeBytes::StoreU32(b.data(), u32(value));
    return b;
}

// A fresh start; a career of two seasons, some rewards and two presets; a
// full one of ten seasons, every reward and eight presets; and the career
// changed behind right checksums: seasons at their last round, table
// entries naming riders past the roster or other players' seasons, a
// current season past the slots, preset names without an end, presets
// after an unnamed block; files cut short, damaged and missing.
std::map<std::string, std::vector<u8>> Seeds() {
    constexpr u8 kFix = 1, kKeep = 2;
    std::map<std::string, std::vector<u8>> seeds;
    const auto fresh = GameSave([](PlayerProfile&) {});
    const auto career = GameSave([](PlayerProfile& p) {
        SeasonCursor::SelectOrCreate(p, -1);
        SeasonCursor::SelectOrCreate(p, -1);
        for (i32 i = 0; i < Unlockables::Count(); i += 3) Unlockables::Item(i)->Grant(p);
        SavedSettings::currentRules.bytes[1] = 2;
        RulesEditor::SavePreset(0, "Sunday");
        RulesEditor::SavePreset(1, "Wet");
    });
    const auto full = GameSave([](PlayerProfile& p) {
        while (SeasonCursor::SelectOrCreate(p, -1) >= 0) {
        }
        for (i32 i = 0; i < Unlockables::Count(); ++i) Unlockables::Item(i)->Grant(p);
        for (i32 k = 0; k < RulesEditor::kPresets; ++k) RulesEditor::SavePreset(k, "Preset");
    });
    seeds["good_fresh"] = Input(0, fresh.first, fresh.second);
    seeds["good_career"] = Input(0, career.first, career.second);
    seeds["good_full"] = Input(0, full.first, full.second);

    const u32 season0 = ProfileLayout::kSeasons, season1 = season0 + SeasonLayout::kSize;
    std::vector<u8> last = Changed(career.first, season0 + SeasonLayout::kRoundCounter, Word(15));
    last = Changed(last, season0 + SeasonLayout::kNextState, Word(4));
    last = Changed(last, season1 + SeasonLayout::kRoundCounter, Word(16));
    seeds["seasons_at_their_last_round"] = Input(kFix, last, career.second);
    std::vector<u8> strangers = Changed(last, season0 + SeasonLayout::kRoundResults, Word(22));
    strangers = Changed(strangers, season0 + SeasonLayout::kRoundResults + 4, Word(StandingsEntry::kRosterRider));
    strangers = Changed(strangers, season0 + SeasonLayout::kRoundResults + 12, Word(3 | 9 << 16));
    strangers = Changed(strangers, season0 + SeasonLayout::kRoundResults + 16, Word(StandingsEntry::kPlayerRider));
    strangers = Changed(strangers, season0 + SeasonLayout::kStandings + 24, Word(-5));
    strangers = Changed(strangers, season0 + SeasonLayout::kStandings + 28, Word(7));
    seeds["table_entries_naming_strangers"] = Input(kFix, strangers, career.second);
    seeds["current_season_past_the_slots"] =
        Input(kFix, Changed(career.first, ProfileLayout::kCurrentSeason, Word(99)), career.second);
    seeds["free_slot_marked_used"] =
        Input(kFix, Changed(career.first, season1 + SeasonLayout::kSize + SeasonLayout::kFree, Word(0)), career.second);
    const std::vector<u8> letters(ModeLayout::kNameSize, 'A');
    const u32 preset0 = SettingsLayout::kModes + 6 * ModeLayout::kSize;
    seeds["preset_names_without_an_end"] =
        Input(kFix, career.first, Changed(career.second, preset0 + ModeLayout::kName, letters));
    std::vector<u8> gap = Changed(full.second, preset0 + ModeLayout::kSize + ModeLayout::kNamed, Word(0));
    gap = Changed(gap, preset0 + 3 * ModeLayout::kSize, std::vector<u8>(ModeLayout::kEventByteCount, 0xFF));
    seeds["presets_after_an_unnamed_block"] = Input(kFix, full.first, gap);
    seeds["damaged_files_kept"] = Input(kKeep, Changed(career.first, 40, {1}), Changed(career.second, 40, {1}));
    seeds["damaged_files_overwritten"] = Input(0, Changed(career.first, 40, {1}), Changed(career.second, 40, {1}));
    seeds["files_cut_short"] = Input(kFix, std::vector<u8>(career.first.begin(), career.first.begin() + 3000),
                                     std::vector<u8>(career.second.begin(), career.second.begin() + 100));
    seeds["no_files"] = Input(0, {}, {});
    return seeds;
}

}  // namespace profile_screens_fuzz

#ifdef VELKOR_FUZZ_PROFILE_SCREENS
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(profile_screens_fuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(ProfileScreensFuzz, ReplaysTheCorpus) {
    using profile_screens_fuzz::Outcome;
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("profile_screens")) {
        const Outcome out = profile_screens_fuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name == "good_career") {
            EXPECT_TRUE(out.loaded);
            EXPECT_EQ(out.seasons, 2) << name;
            EXPECT_EQ(out.presets, 2) << name;
            EXPECT_GT(out.rewardLines, 0) << name;
        } else if (name == "good_full") {
            EXPECT_TRUE(out.loaded);
            EXPECT_EQ(out.seasons, i32(ProfileLayout::kSeasonCount)) << name;
            EXPECT_EQ(out.presets, RulesEditor::kPresets) << name;
            EXPECT_EQ(out.rewardLines, 0) << name;
        } else if (name == "good_fresh") {
            EXPECT_TRUE(out.loaded);
            EXPECT_EQ(out.seasons, 0) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 13);
}

TEST(ProfileScreensFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("profile_screens", profile_screens_fuzz::Seeds());
}

}  // namespace
