/*
 * Runs the game's career code on a saved profile from the command line and writes the result back.
 * Both commands take the same path: the arguments are checked, ReadProfile decodes the file,
 * LoadTexts builds the tables, and SignOn copies the record into the global player 0, on which the
 * career code works. From then on profile.record is the live copy and the record read from disk is
 * stale, so results are taken and written from there. The file on disk changes only in
 * WriteProfile at the very end, so an earlier error return leaves it as it was.
 */
#include "tools/savetool/career_commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "career/challenge_table.h"
#include "career/player_profiles.h"
#include "career/roster.h"
#include "career/season_cursor.h"
#include "career/season_rounds.h"
#include "career/sim_race_time.h"
#include "career/unlockables.h"
#include "core/files/checksum_stream.h"
#include "core/files/le_bytes.h"
#include "core/text/text.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "tools/savetool/save_dump.h"
#include "track/circuit_table.h"

namespace SaveTool {

namespace {

// Decode gets a bare pointer without a length, so kind and size are checked before it runs, and
// the checksum too. On false *error holds the reason and *record has not been touched.
bool ReadProfile(const std::string& path, ProfileRecord* record, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SaveDump::SaveFileView view;
    // Parse sets *error itself. It accepts a file whose checksum is wrong, which is why
    // ChecksumGood is asked separately below.
    if (!SaveDump::Parse(bytes.data(), bytes.size(), &view, error)) return false;
    if (view.kind != ProfileLayout::kSaveKind || view.size != ProfileLayout::kSize) {
        *error = path + " is not a profile";
        return false;
    }
    if (!view.ChecksumGood()) {
        *error = path + " has a bad checksum";
        return false;
    }
    ProfileBytes::Decode(view.record.data(), record);
    // Out-of-range fields are mended without collecting notes, so the mended values reach the disk
    // with the next write and nothing is printed about them.
    ProfileBytes::Sanitize(record, nullptr);
    return true;
}

// Written beside the old file, then renamed over it.
bool WriteProfile(const std::string& path, const ProfileRecord& record, std::string* error) {
    // Two bytes of kind, four of size, the record, then four of checksum: the layout
    // SaveDump::Parse takes apart.
    std::vector<u8> bytes(6 + ProfileLayout::kSize + 4);
    LeBytes::StoreU16(bytes.data(), ProfileLayout::kSaveKind);
    LeBytes::StoreU32(bytes.data() + 2, ProfileLayout::kSize);
    ProfileBytes::Encode(record, bytes.data() + 6);
    // The checksum covers the header as well as the record, so both must be in place before it is
    // computed.
    LeBytes::StoreU32(bytes.data() + 6 + ProfileLayout::kSize, Checksum::Of(bytes.data(), 6 + ProfileLayout::kSize));
    const std::string temporary = path + ".new";
    {
        // The inner block closes the stream before the rename. Until then the old profile is
        // whole, since a failed write has touched the other name only.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Written bytes may still sit in the stream's buffer, so an error such as a full disk may
        // first show at the flush.
        if (!out.flush()) {
            *error = "cannot write " + temporary;
            return false;
        }
    }
    std::error_code failed;
    std::filesystem::rename(temporary, path, failed);
    if (failed) {
        *error = "cannot replace " + path + ": " + failed.message();
        return false;
    }
    return true;
}

// Missing texts are a warning, not an error: the tables are built either way, because the commands
// need them to work out the career itself.
void LoadTexts(const std::string& textFile) {
    std::ifstream in(textFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading through streambuf iterators does not change the stream's state, so !in means the
    // file did not open; an empty file is caught by its size.
    if (!in || bytes.empty() || !Text::RegisterTable(bytes.data(), bytes.size(), 0)) {
        std::fprintf(stderr, "velkor_savetool: no texts in %s; descriptions stay empty\n", textFile.c_str());
    }
    Roster::ResolveTexts();
    Challenges::BuildTable();
    Unlockables::BuildTable();
}

// The one local player, signed on with the record.
PlayerProfile& SignOn(const ProfileRecord& record) {
    PlayerProfile& profile = PlayerProfiles::Get(0);
    profile.Reset(0);
    // Assigned after Reset, so that nothing Reset does to the player can disturb the loaded
    // values.
    profile.record = record;
    PlayerProfiles::activeCount = 1;
    PlayerProfiles::active[0] = 0;
    return profile;
}

// "key=value" arguments into integers; false on anything else.
bool Option(const std::string& arg, const char* key, i32* value) {
    const std::string prefix = std::string(key) + "=";
    // Searching from position 0 matches the prefix at the start of the argument and nowhere else.
    if (arg.rfind(prefix, 0) != 0) return false;
    try {
        size_t used = 0;
        *value = std::stoi(arg.substr(prefix.size()), &used);
        // The whole rest must be digits stoi took: "mode=12" leaves "12" and used is 2, a match,
        // while "mode=12x" also gives 2 but against a length of 3. In that case *value has already
        // been changed, so callers must stop on false.
        return used == arg.size() - prefix.size();
    } catch (...) {
        // stoi throws on an empty or non-numeric value and on one too large for an int.
        return false;
    }
}

void Line(std::string* out, const std::string& text) {
    *out += text;
    *out += '\n';
}

// Text past 511 characters is cut off.
std::string Printf(const char* format, auto... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

const char* RiderName(const ProfileRecord& record, const StandingsEntry& e) {
    if (e.kind == StandingsEntry::kPlayerRider) {
        const i32 slot = e.SeasonSlot();
        const char* name = slot < i32(ProfileLayout::kSeasonCount) ? record.seasons[slot].rider.name : "";
        return name[0] ? name : "(the player)";
    }
    const RosterRider* rider = Roster::GetRider(e.key);
    return rider ? rider->Name() : "?";
}

}  // namespace

int RunUnlocks(const std::string& file, const std::vector<std::string>& args, const std::string& textFile,
               std::string* out, std::string* error) {
    // The -1 marks mode and track as not given, which the range check below then refuses; pos and
    // difficulty may be left out.
    i32 mode = -1, track = -1, pos = 0, difficulty = GameSettings::kAiNormal;
    for (const std::string& arg : args) {
        // Option stops the chain at the first key that fits. A known key with a bad number fits
        // none, so it too ends as an unknown argument.
        if (!Option(arg, "mode", &mode) && !Option(arg, "track", &track) && !Option(arg, "pos", &pos) &&
            !Option(arg, "difficulty", &difficulty)) {
            *error = "unknown argument " + arg;
            return 2;
        }
    }
    if (mode < 0 || mode > 11 || track < 0 || track >= CircuitTable::kRows || pos < 0 || difficulty < 0 ||
        difficulty > 4) {
        *error = "unlocks needs mode=0..11 track=0..16 pos=1.. (0: not finished) [difficulty=0..4]";
        return 2;
    }
    auto record = std::make_unique<ProfileRecord>();
    if (!ReadProfile(file, record.get(), error)) return 1;
    LoadTexts(textFile);
    PlayerProfile& profile = SignOn(*record);
    profile.lastGameMode = mode;
    profile.lastCircuit = track;
    // The command counts places from 1 and the profile from 0: pos=3 becomes 2, and pos=0, not
    // finished, becomes -1.
    profile.lastPosition = pos - 1;
    profile.lastAiDifficulty = difficulty;

    // The candidates are noted before Apply, because afterwards a reward granted now looks the
    // same as one the profile already had.
    std::vector<const UnlockableItem*> pending;
    for (i32 i = 0; i < Unlockables::Count(); ++i) {
        const UnlockableItem* item = Unlockables::Item(i);
        if (!item->IsGranted(profile) && item->IsConditionMet(profile, track)) pending.push_back(item);
    }
    Unlockables::Apply(false, Unlockables::FrontendCalls());
    i32 granted = 0;
    for (const UnlockableItem* item : pending) {
        // A candidate is reported only if Apply really granted it.
        if (!item->IsGranted(profile)) continue;
        ++granted;
        Line(out, "granted: " + item->RewardName());
        Line(out, "  " + item->Announcement(profile.record.name, 1));
        Line(out, "  " + item->Describe(true));
    }
    Line(out, Printf("%d reward%s granted", int(granted), granted == 1 ? "" : "s"));
    return WriteProfile(file, profile.record, error) ? 0 : 1;
}

int RunSeason(const std::string& file, const std::vector<std::string>& args, const std::string& textFile,
              std::string* out, std::string* error) {
    i32 seed = 1, difficulty = GameSettings::kAiNormal, rounds = Seasons::kRounds;
    bool spend = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // The number after --seed is glued to "seed=" so that Option can parse it. A missing or
        // malformed number falls through to the last branch and gives the usage error.
        if (args[i] == "--seed" && i + 1 < args.size() && Option("seed=" + args[i + 1], "seed", &seed)) {
            ++i;
        } else if (args[i] == "--spend") {
            spend = true;
        } else if (Option(args[i], "rounds", &rounds)) {
            if (rounds < 0 || rounds > Seasons::kRounds) {
                *error = "rounds takes 0..16";
                return 2;
            }
        } else if (!Option(args[i], "difficulty", &difficulty) || difficulty < 0 || difficulty > 4) {
            *error = "season takes [--seed N] [difficulty=0..4] [rounds=0..16] [--spend]";
            return 2;
        }
    }
    auto record = std::make_unique<ProfileRecord>();
    if (!ReadProfile(file, record.get(), error)) return 1;
    LoadTexts(textFile);
    PlayerProfile& profile = SignOn(*record);
    GameSettings::aiDifficulty.Set(u32(difficulty));
    // One seed feeds three generators, altered differently for each so that they do not start
    // alike; seed 1 starts the places at 18. Going through u32 makes a negative seed wrap instead
    // of filling the upper half with ones.
    SimRaceTime::random.state = u64(u32(seed)) * 2654435761u;
    Seasons::SeedWeather(u64(u32(seed)) ^ 0x9E3779B97F4A7C15ull);
    Random places{u64(u32(seed)) + 17u};

    const i32 slot = SeasonCursor::SelectOrCreate(profile, -1);
    if (slot < 0) {
        *error = "the profile has no free season slot";
        return 1;
    }
    // A reference into the live record, so whatever the rounds change here is what gets written at
    // the end.
    Season& season = profile.record.seasons[slot];
    const StandingsEntry player = Seasons::PlayerEntry(0, slot);
    Line(out, Printf("season slot %d, number %d, identity %d, rider \"%s\"", int(slot), int(season.number),
                     int(season.rider.identity), season.rider.name));
    // Indexed by the season's stored weather, which must therefore be 0, 1 or 2.
    const char* kWeather[3] = {"sunny", "cloudy", "rainy"};
    Line(out, "weather (circuit: three sessions):");
    for (i32 c = 0; c < i32(Season::kCircuits); ++c) {
        Line(out, Printf("  %2d %-14s %s %s %s", int(c), CircuitTable::Row(c)->shortKey, kWeather[season.weather[c][0]],
                         kWeather[season.weather[c][1]], kWeather[season.weather[c][2]]));
    }
    for (i32 round = 0; round < rounds; ++round) {
        // The race: the round's simulated riders, the player in a drawn place.
        Standings::RaceResults race;
        Standings::Clear(race);
        StandingsEntry* sorted[Standings::kEntries];
        StandingsEntry copy[Seasons::kGrid];
        // The sort hands out pointers into this copy, so the season's own results keep their
        // order.
        std::copy(std::begin(season.results[round]), std::end(season.results[round]), copy);
        Standings::SortByPoints(copy, Seasons::kGrid, sorted);
        i32 riders = 0;
        // Counts the riders up to the first empty entry, relying on the sort to put empty ones
        // last.
        while (riders < Seasons::kGrid && sorted[riders]->kind != StandingsEntry::kEmpty) {
            race.entries[riders] = *sorted[riders];
            ++riders;
        }
        // Drawn from 0 to riders inclusive, since n riders leave n + 1 places; the value riders
        // means behind them all.
        const i32 place = i32(places.Next() % u32(riders + 1));
        StandingsEntry mine = player;
        // A lower value ranks ahead here. With values 100, 105 and 110, place 1 gives 104, between
        // the first two, and place 3 gives 111, the last.
        mine.value = place < riders ? race.entries[place].value - 1 : race.entries[riders - 1].value + 1;
        // The player sits in the last entry whatever the place drawn; the value alone carries the
        // place.
        race.entries[Standings::kEntries - 1] = mine;

        // AdvanceState and FinishRace alternate on the season's stored state, and FinishRace gets
        // the same race both times. The round's line is printed before the final AdvanceState, so
        // it shows the season as the second FinishRace left it.
        Seasons::AdvanceState(season, player, false);
        Seasons::FinishRace(season, player, race, false, difficulty);
        Seasons::AdvanceState(season, player, false);
        Seasons::FinishRace(season, player, race, false, difficulty);
        Line(out, Printf("round %2d %-14s place %2d points %d gain %d", int(round + 1),
                         CircuitTable::Row(round)->shortKey, int(place + 1), int(season.careerPoints[round]),
                         int(season.latestGain)));
        Seasons::AdvanceState(season, player, false);
    }
    if (spend) {
        // The credits earned before the last round played go into the four
        // ratings in turn, each up to its level; the last round's gain is
        // left to spend.
        i32 pool = 18 - season.stats.rating[0] - season.stats.rating[1] - season.stats.rating[2] -
                   season.stats.rating[3] - season.latestGain;
        // The pool is what was earned, less what the ratings already hold and the last gain. With
        // ratings of 4 each, a last gain of 5, career points adding up to 10 and 3 flags it is 18
        // - 16 - 5 + 10 + 3 = 10.
        for (i32 p : season.careerPoints) pool += p;
        for (i32 g = 0; g < i32(Season::kCircuits); ++g) pool += Seasons::CountFlags(season, g);
        // The limit ends the loop when every rating has reached its level with credits left over;
        // otherwise it would never stop. Each rating gets at most 64 turns.
        for (i32 k = 0; pool > 0 && k < 4 * 64; ++k) {
            i32& rating = season.stats.rating[k % 4];
            // A rating at its level passes its turn without using up a credit.
            if (rating < season.stats.level[k % 4]) {
                ++rating;
                --pool;
            }
        }
        Line(out, Printf("ratings %d %d %d %d", int(season.stats.rating[0]), int(season.stats.rating[1]),
                         int(season.stats.rating[2]), int(season.stats.rating[3])));
    }
    Line(out, Printf("finished %d, rider levels %d", int(season.finished), int(season.stats.level[0])));
    Line(out, "championship:");
    StandingsEntry* order[Seasons::kGrid];
    // Row r holds the table after round r + 1, so 16 rounds read row 15. With rounds=0 the max
    // keeps the index at 0 instead of -1.
    Standings::SortByPosition(season.standings[std::max(rounds, 1) - 1], Seasons::kGrid, order);
    for (i32 i = 0; i < Seasons::kGrid && order[i]->kind != StandingsEntry::kEmpty; ++i) {
        Line(out, Printf("  %2d %-20s %3d", int(i + 1), RiderName(profile.record, *order[i]), int(order[i]->value)));
    }
    return WriteProfile(file, profile.record, error) ? 0 : 1;
}

}  // namespace SaveTool
