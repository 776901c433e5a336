// A championship season played end to end in the game binary, headless in
// lockstep with the autopilot riding (tests/scripts/fe_championship_*.txt):
// a new profile and season, three rounds of practice, qualifying and race,
// every career screen left with back at each stage; then a restart, and a
// season begun on a read-only save folder. What the player sees is held
// against the saved profile (read back through the save tool's dump) and
// against the points table worked out here from each round's order:
// every rider's total, the points of the round, the player's place on the
// standings screen, on the map and in the file. The map's lens shows the
// round's country among its neighbours with the circuit on it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "career/roster.h"
#include "tests/support/frame_note_probes.h"
#include "tests/support/game_process.h"
#include "tests/support/picture_stats.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "tools/savetool/save_dump.h"
#include "ui/safe_area.h"

namespace championship_run_test {

namespace fs = std::filesystem;
using TestSupport::PngPicture;

constexpr i32 kRounds = 3;
// The points of a place counted from 0: 25, 20, 16, 13, then 15 less the
// place, never below 0.
i32 PointsFor(i32 place) {
    static const i32 podium[] = {25, 20, 16, 13};
    return place < 4 ? podium[place] : std::max(15 - place, 0);
}

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line, by)) out.push_back(line);
    return out;
}

// A rider of the season's tables: kind and key.
using Rider = std::pair<i32, i32>;
struct Entry {
    Rider rider;
    i32 value;
};

// One table row of the dump ("key:kind:value ..."), empty entries left out.
std::vector<Entry> Row(const std::string& dump, const std::string& name) {
    const std::string at = "season[0]." + name + " = ";
    const size_t p = dump.find(at);
    if (p == std::string::npos) return {};
    const std::string row = dump.substr(p + at.size(), dump.find('\n', p) - p - at.size());
    std::vector<Entry> out;
    for (const std::string& word : Split(row, ' ')) {
        const std::vector<std::string> f = Split(word, ':');
        if (f.size() != 3 || std::stoi(f[1]) == 0) continue;
        out.push_back(Entry{{std::stoi(f[1]), std::stoi(f[0])}, std::stoi(f[2])});
    }
    return out;
}

std::string NameOf(const Rider& r) {
    if (r.first == 1) return "Champ";
    const RosterRider* rider = Roster::GetRider(r.second);
    return rider ? rider->Name() : "?";
}

// A row of the standings screen as the log lists it: "Standings: 3 Name 41 +16".
struct Shown {
    std::string name;
    i32 total = 0, won = 0;
    bool player = false;
};

// The standings screen shown first after the marker line; empty when none.
std::vector<Shown> StandingsAfter(const std::vector<std::string>& log, const std::string& marker) {
    size_t i = 0;
    while (i < log.size() && log[i].find(marker) == std::string::npos) ++i;
    while (i < log.size() && !(log[i].rfind("Standings: ", 0) == 0 && log[i].find(" riders") != std::string::npos)) ++i;
    std::vector<Shown> rows;
    if (i >= log.size()) return rows;
    const i32 count = std::atoi(log[i].c_str() + 11);
    for (i32 k = 1; k <= count && i + size_t(k) < log.size(); ++k) {
        std::vector<std::string> w = Split(log[i + size_t(k)].substr(11), ' ');
        Shown s;
        if (!w.empty() && w.back() == "(player)") {
            s.player = true;
            w.pop_back();
        }
        if (w.size() < 4) return {};
        s.won = std::atoi(w.back().c_str() + 1);
        w.pop_back();
        s.total = std::atoi(w.back().c_str());
        w.pop_back();
        for (size_t n = 1; n < w.size(); ++n) s.name += (n > 1 ? " " : "") + w[n];
        rows.push_back(s);
    }
    return rows;
}

// "Championship Map: season 1, round R, place P, points N" after the marker.
bool MapStanding(const std::vector<std::string>& log, const std::string& marker, i32* place, i32* points) {
    size_t i = 0;
    while (i < log.size() && log[i].find(marker) == std::string::npos) ++i;
    for (; i < log.size(); ++i) {
        int s, r, p, n;
        if (std::sscanf(log[i].c_str(), "Championship Map: season %d, round %d, place %d, points %d", &s, &r, &p, &n) ==
            4) {
            *place = p;
            *points = n;
            return true;
        }
    }
    return false;
}

// Horizontal bands of bright text in a column of a picture (the lines of a
// menu): rows of pixels with enough white, joined across gaps of less than
// a hundredth of the screen's height (a letter's descender).
i32 TextLines(const PngPicture& p, f32 x0, f32 x1, f32 y0, f32 y1) {
    const i32 joined = std::max(1, i32(0.01f / 0.75f * f32(p.height)));
    i32 lines = 0, sinceText = joined;
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y < u32(y1 / 0.75f * f32(p.height)); ++y) {
        i32 bright = 0;
        for (u32 x = u32(x0 * f32(p.width)); x < u32(x1 * f32(p.width)); ++x) {
            const u8* c = p.At(x, y);
            bright += c[0] > 200 && c[1] > 200 && c[2] > 200 ? 1 : 0;
        }
        if (bright >= 3) {
            if (sinceText >= joined) ++lines;
            sinceText = 0;
        } else {
            ++sinceText;
        }
    }
    return lines;
}

// The pure yellow of a highlighted row's text (a yellow bike's paint, shaded
// by its light, keeps more blue).
bool Yellow(const u8* c) { return c[0] > 235 && c[1] > 235 && c[2] < 25; }
// The challenge list's stars: equal red and green, no blue.
bool Star(const u8* c) { return c[0] > 120 && c[1] > 120 && std::abs(c[0] - c[1]) < 24 && c[2] < 40; }

std::string Dump(const TestSupport::GameProcess& game) {
    const std::string saved = game.ReadFile("save/Player Champ/profile");
    std::string dump;
    if (!SaveDump::DumpBytes(reinterpret_cast<const u8*>(saved.data()), saved.size(), &dump)) return "";
    return dump;
}

std::string Tail(const std::string& log) { return log.substr(log.size() > 4000 ? log.size() - 4000 : 0); }

class ChampionshipRun : public ::testing::Test {
protected:
    // Six steps a frame: the script's steps are the same, a sixth of them
    // drawn (each grab draws its own step).
    static std::vector<std::string> Env(const std::string& script) {
        return {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/" + script,
                "VELKOR_AUTOPILOT=1", "VELKOR_SCREEN_TRACE=1", "VELKOR_GRAB_NOTES=1",
                "VELKOR_INSTANCE_NAME=velkor-test-championship-" + std::to_string(getpid())};
    }

    // The game's arguments. Under the sanitizers the field is two bikes, not
    // three (a setting on the command line, which the script's cannot change).
    static std::vector<std::string> Args() {
#if defined(__SANITIZE_ADDRESS__)
        return {"main/start_mode=frontend", "game/max_bikes=2"};
#else
        return {"main/start_mode=frontend"};
#endif
    }

    // Runs a script to its end; the log.
    static std::string Play(TestSupport::GameProcess& game, const std::string& script, int* code) {
        EXPECT_TRUE(game.StartInFolder(Args(), Env(script), "stderr.txt"));
        *code = game.Wait(TestSupport::kRunLimit);
        return game.ReadFile("velkor.log");
    }

    static void Keep(const TestSupport::GameProcess& game, std::initializer_list<std::string> names) {
        const char* keep = std::getenv("VELKOR_KEEP_PICTURES");
        if (!keep) return;
        for (const std::string& name : names) {
            std::error_code ec;
            fs::copy_file(game.Folder() + name + ".png", std::string(keep) + "/" + name + ".png",
                          fs::copy_options::overwrite_existing, ec);
        }
    }
};

// The map in the status screen's lens: the round's country in its
// highlight (the land's texture turned yellow) among the green land of its
// neighbours and the blue sea, and the circuit's red disc on it.
void ExpectMapInLens(TestSupport::GameProcess& game, const char* name) {
    TestSupport::PngPicture p;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + name + ".png", &p)) << name;
    const f32 cx = 0.5f, cy = 0.5f * (UiSafeArea::Top() + UiSafeArea::Bottom()), radius = 0.15f * 0.95f;
    auto near = [](const u8* c, int r, int g, int b, int tolerance) {
        return std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance && std::abs(c[2] - b) <= tolerance;
    };
    u32 all = 0, lit = 0, land = 0, sea = 0, marker = 0;
    for (u32 y = 0; y < p.height; ++y) {
        for (u32 x = 0; x < p.width; ++x) {
            const f32 sx = (f32(x) + 0.5f) / f32(p.width), sy = (f32(y) + 0.5f) / f32(p.height) * 0.75f;
            if (std::hypot(sx - cx, sy - cy) > radius) continue;
            const u8* c = p.At(x, y);
            ++all;
            lit += c[0] > 200 && c[1] > 170 && c[2] < 120;
            land += c[1] > c[0] && c[1] > c[2] + 20 && c[1] > 100 && c[0] < 200;
            sea += c[2] > c[0] + 50 && c[2] > c[1] + 20;
            marker += near(c, 230, 40, 30, 20);
        }
    }
    ASSERT_GT(all, 1000u) << name;
    EXPECT_GT(f32(lit) / f32(all), 0.01f) << name << ": the round's country";
    EXPECT_LT(f32(lit) / f32(all), 0.6f) << name << ": the round's country fills the lens";
    EXPECT_GT(f32(land) / f32(all), 0.03f) << name << ": the land round it";
    EXPECT_GT(f32(sea) / f32(all), 0.02f) << name << ": the sea, drawn (not the menu's picture behind)";
    EXPECT_GE(marker, 3u) << name << ": the circuit";
}

TEST_F(ChampionshipRun, ASeasonKeepsEveryRidersScoreThroughARestart) {
    TestSupport::GameProcess game;
    int code = -1;
    std::string log = Play(game, "fe_championship_season.txt", &code);
    ASSERT_EQ(code, 0) << game.ReadFile("stderr.txt") << Tail(log);
    ASSERT_NE(log.find("season played"), std::string::npos) << Tail(log);
    Keep(game, {"season_map_0", "season_challenges", "season_challenge", "season_table_0", "season_gamemodes_0",
                "season_credits_1", "season_credits_spent_1", "season_settings_question", "season_settings",
                "season_results_1", "season_standings_1", "season_map_1", "season_standings_2", "season_map_2",
                "season_standings_3", "season_map_3"});
    for (const char* name : {"season_map_0", "season_map_1", "season_map_3"}) ExpectMapInLens(game, name);
    std::vector<std::string> lines = Split(log, '\n');
    const std::string dump = Dump(game);
    ASSERT_FALSE(dump.empty());

    // Every round: the points of each place of the round's order, added up
    // round by round, are the standings the file holds, the standings the
    // race showed, and the player's standing on the map after it.
    std::map<Rider, i32> totals;
    i32 playerPoints = 0;
    for (i32 r = 0; r < kRounds; ++r) {
        const std::string round = std::to_string(r);
        std::vector<Entry> order = Row(dump, "results[" + round + "]");
        std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) { return a.value < b.value; });
        ASSERT_GE(order.size(), 21u) << "the twenty riders of the round's grid and the player, round " << r + 1;
        std::map<Rider, i32> won;
        for (size_t k = 0; k < order.size(); ++k) {
            if (k > 0) {
                EXPECT_LT(order[k - 1].value, order[k].value) << "a place for every rider, round " << r + 1;
            }
            won[order[k].rider] = PointsFor(i32(k));
            totals[order[k].rider] += PointsFor(i32(k));
        }
        for (const Entry& e : Row(dump, "pointsWon[" + round + "]")) {
            EXPECT_EQ(e.value, won[e.rider]) << NameOf(e.rider) << " round " << r + 1;
        }
        EXPECT_EQ(Row(dump, "pointsWon[" + round + "]").size(), won.size());
        const std::vector<Entry> standings = Row(dump, "standings[" + round + "]");
        EXPECT_EQ(standings.size(), totals.size()) << "every rider of the season so far, round " << r + 1;
        for (const Entry& e : standings) EXPECT_EQ(e.value, totals[e.rider]) << NameOf(e.rider) << " round " << r + 1;

        // The race's standings screen: every rider, in order, with the
        // totals and the points of the round.
        const std::vector<Shown> shown = StandingsAfter(lines, "Season: round " + std::to_string(r + 1) + " session 3");
        ASSERT_EQ(shown.size(), totals.size()) << "round " << r + 1 << "\n" << Tail(log);
        i32 playerPlace = -1;
        for (size_t k = 0; k < shown.size(); ++k) {
            const auto it = std::find_if(totals.begin(), totals.end(),
                                         [&](const auto& t) { return NameOf(t.first) == shown[k].name; });
            ASSERT_NE(it, totals.end()) << shown[k].name;
            EXPECT_EQ(shown[k].total, it->second) << shown[k].name << " round " << r + 1;
            EXPECT_EQ(shown[k].won, won.count(it->first) ? won[it->first] : 0) << shown[k].name;
            if (k > 0) {
                EXPECT_GE(shown[k - 1].total, shown[k].total) << "standings order, round " << r + 1;
            }
            if (shown[k].player) {
                EXPECT_EQ(shown[k].name, "Champ");
                playerPlace = i32(k) + 1;
                playerPoints = shown[k].total;
            }
        }
        ASSERT_GT(playerPlace, 0) << "the player's row, round " << r + 1;
        i32 mapPlace = 0, mapPoints = -1;
        ASSERT_TRUE(MapStanding(lines, "round " + std::to_string(r + 1) + " session 3", &mapPlace, &mapPoints));
        EXPECT_EQ(mapPlace, playerPlace) << "round " << r + 1;
        EXPECT_EQ(mapPoints, playerPoints) << "round " << r + 1;
        EXPECT_EQ(totals[(Rider{1, 0})], playerPoints) << "the file's total, round " << r + 1;

        // The standings picture: the player's row (yellow) at its place.
        PngPicture picture;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "season_standings_" + std::to_string(r + 1) + ".png", &picture));
        if (playerPlace <= 8) {
            f32 best = 0.0f;
            i32 yellowRow = -1;
            for (i32 row = 0; row < 8; ++row) {
                const f32 y = 0.261f + 0.04f * f32(row);
                const f32 share = TestSupport::ScreenShare(picture, 0.204f, y, 0.52f, y + 0.033f, Yellow);
                if (share > best) {
                    best = share;
                    yellowRow = row;
                }
            }
            EXPECT_GT(best, 0.01f);
            EXPECT_EQ(yellowRow + 1, playerPlace) << "round " << r + 1;
        }
        // Eight rows, each with its place box (the race screens' dark red).
        i32 boxes = 0;
        for (i32 row = 0; row < 8; ++row) {
            const f32 y = 0.261f + 0.04f * f32(row);
            boxes += TestSupport::ScreenShare(picture, 0.136f, y + 0.004f, 0.18f, y + 0.028f, [](const u8* c) {
                         return c[0] > 70 && c[0] < 140 && c[1] < 30 && c[2] < 40;
                     }) > 0.3f;
        }
        EXPECT_EQ(boxes, 8) << "round " << r + 1;
        // The rows stand on their dark panel: the race behind (a bike seen
        // close up) shows only dimmed between the names and the points, and
        // the screen tour's probes hold its lines to what is behind them.
        EXPECT_GT(TestSupport::ScreenShare(picture, 0.56f, 0.265f, 0.6f, 0.57f,
                                           [](const u8* c) { return std::max({c[0], c[1], c[2]}) < 75; }),
                  0.95f)
            << "round " << r + 1;
        const std::string name = "season_standings_" + std::to_string(r + 1);
        const auto notes = TestSupport::ReadTextNotes(game.Folder() + name + ".txt");
        const auto boxNotes = TestSupport::ReadBoxNotes(game.Folder() + name + ".txt");
        EXPECT_GE(notes.size(), 8u) << name;
        EXPECT_EQ(TestSupport::HardToReadLines(picture, notes, name), std::vector<std::string>{});
        EXPECT_EQ(TestSupport::CutLines(int(picture.width), int(picture.height), boxNotes, notes, name),
                  std::vector<std::string>{});
    }

    // Round 1's credits: while some are left no way out is offered and a
    // confirm leaves nothing; once they are spent, select is offered.
    const auto noted = [&](const std::string& grab, const std::string& prefix) {
        for (const TestSupport::TextNote& n : TestSupport::ReadTextNotes(game.Folder() + grab + ".txt")) {
            if (n.text.rfind(prefix, 0) == 0) return n.text;
        }
        return std::string();
    };
    const std::string left = noted("season_credits_1", "Credits to spend: ");
    ASSERT_FALSE(left.empty()) << "the credits-left line";
    EXPECT_GT(std::atoi(left.c_str() + 18), 0) << left;
    EXPECT_EQ(noted("season_credits_1", "Select"), "") << "no way out while credits are left";
    EXPECT_EQ(noted("season_credits_1", "Move"), "Move");
    EXPECT_EQ(noted("season_credits_spent_1", "Credits to spend: "), "Credits to spend: 0");
    EXPECT_EQ(noted("season_credits_spent_1", "Select"), "Select") << "the way out once every credit is spent";
    const size_t tried = log.find("credits unspent: confirm\n");
    ASSERT_NE(tried, std::string::npos);
    const size_t spent = log.find("credits spent\n", tried);
    ASSERT_NE(spent, std::string::npos);
    EXPECT_EQ(log.substr(tried, spent - tried).find("Frontend: show"), std::string::npos)
        << "the confirm with credits left moved on: " << log.substr(tried, spent - tried);
    EXPECT_NE(log.find("Frontend: show Championship Map", spent), std::string::npos);

    // The career options' first line: the question first, whose answer
    // opens the answering player's own settings; back returns to the
    // options.
    const size_t settings = log.find("career settings\n");
    ASSERT_NE(settings, std::string::npos);
    const size_t settingsLeft = log.find("career settings left\n", settings);
    ASSERT_NE(settingsLeft, std::string::npos);
    const std::string asking = log.substr(settings, settingsLeft - settings);
    const size_t asked = asking.find("Alert: Player, press");
    ASSERT_NE(asked, std::string::npos) << asking;
    EXPECT_LT(asked, asking.find("1 PlayerOptionsMenu Start")) << asking;

    // Backing out of the map showed the game modes with their list (five
    // lines: a new profile has the speed game).
    PngPicture modes;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "season_gamemodes_0.png", &modes));
    EXPECT_EQ(TextLines(modes, 0.08f, 0.4f, 0.2f, 0.4f), 5);
    // The challenge list starts below the top bar's strip: its first row's
    // stars lie under it.
    PngPicture challenges;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "season_challenges.png", &challenges));
    EXPECT_EQ(TestSupport::ScreenShare(challenges, 0.6f, 0.0f, 0.8f, 0.2f, Star), 0.0f);
    EXPECT_GT(TestSupport::ScreenShare(challenges, 0.6f, 0.2f, 0.8f, 0.3f, Star), 0.0f);
    for (const char* line : {"Frontend: show Challenges", "Frontend: start challenge", "Beast: leave"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    // The round table opened from the next round's menu opens on the
    // season's round: the one to come, not yet raced.
    for (i32 r = 1; r <= kRounds; ++r) {
        const size_t backOuts = log.find("back-outs " + std::to_string(r) + "\n");
        ASSERT_NE(backOuts, std::string::npos) << r;
        const size_t table = log.find("Frontend: results table ", backOuts);
        ASSERT_NE(table, std::string::npos) << r;
        EXPECT_EQ(log.substr(table, log.find('\n', table) - table),
                  "Frontend: results table 1 of round " + std::to_string(r + 1));
    }
    // Back from the visualiser: its sound options, not the career; back
    // from them the player's options they were opened from.
    const size_t beast = log.find("Beast: leave");
    ASSERT_NE(beast, std::string::npos);
    EXPECT_EQ(log.find("Frontend: resume 9", beast) < log.find("Frontend: resume 2", beast), true);
    const size_t options = log.find("1 OptionsMenu Start", beast);
    EXPECT_LT(log.find("1 PlayerOptionsMenu Start", options), log.find("1 MainMenu Start", options))
        << log.substr(beast, 3000);
    // The options settle on screen before the script's next press (the main
    // menu beneath them is entered and left within the resuming frame).
    EXPECT_LT(log.find("1 OptionsMenu Start", beast), log.find(" press ", beast)) << log.substr(beast, 3000);

    // After a restart: the season, its standings and its rewards.
    ASSERT_GE(playerPoints, 50) << "the speed game's fifty points";
    log = Play(game, "fe_championship_restart.txt", &code);
    ASSERT_EQ(code, 0) << game.ReadFile("stderr.txt") << Tail(log);
    ASSERT_NE(log.find("restart checked"), std::string::npos) << Tail(log);
    Keep(game, {"restart_gamemodes", "restart_minigames", "restart_speed", "restart_standings_screen", "restart_map",
                "restart_standings"});
    lines = Split(log, '\n');
    const std::vector<Shown> after = StandingsAfter(lines, "Frontend: show Championship Standings");
    ASSERT_EQ(after.size(), totals.size());
    for (const Shown& s : after) {
        const auto it = std::find_if(totals.begin(), totals.end(), [&](const auto& t) { return NameOf(t.first) == s.name; });
        ASSERT_NE(it, totals.end()) << s.name;
        EXPECT_EQ(s.total, it->second) << s.name;
    }
    i32 place = 0, points = -1;
    ASSERT_TRUE(MapStanding(lines, "Frontend: show Championship Map", &place, &points));
    EXPECT_EQ(points, playerPoints);
    EXPECT_NE(log.find("Speed: start"), std::string::npos) << "the mini-game won in the season";
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "restart_gamemodes.png", &modes));
    EXPECT_EQ(TextLines(modes, 0.08f, 0.4f, 0.2f, 0.4f), 5) << "the mini-games line";

    // The season begun on a read-only save folder: the notice names the
    // cause, the game ends on its answer with a failure, the saved profile is
    // as it was.
    const std::string folder = game.Folder();
    const bool root = geteuid() == 0;
    if (root) {
        // Only another user is refused the folder: the game runs as nobody.
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to run the game as another user";
        game.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        fs::permissions(folder, fs::perms::all);
        for (const auto& f : fs::recursive_directory_iterator(folder + "save")) {
            fs::permissions(f.path(), fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
        }
        for (const char* name : {"velkor.log", "velkor.log.old", "stderr.txt"}) {
            std::error_code ec;
            fs::permissions(folder + name, fs::perms::all, ec);
        }
    }
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder + "save/Player Champ", readOnly);
    fs::permissions(folder + "save", readOnly);
    const std::string saved = game.ReadFile("save/Player Champ/profile");
    log = Play(game, "fe_championship_readonly.txt", &code);
    fs::permissions(folder + "save", fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(folder + "save/Player Champ", fs::perms::owner_all, fs::perm_options::add);
    Keep(game, {"readonly_alert"});
    EXPECT_EQ(code, 1) << "the game ends with a failure: " << game.ReadFile("stderr.txt") << Tail(log);
    EXPECT_NE(log.find("Alert: Your progress could not be saved, and the game has to close.\nThe save folder is "
                       "read-only, or you are not allowed to change it."),
              std::string::npos)
        << Tail(log);
    EXPECT_EQ(log.find("still running"), std::string::npos) << "the notice's answer ends the game";
    EXPECT_TRUE(game.ReadFile("save/Player Champ/profile") == saved) << "nothing saved is lost";
    PngPicture alert;
    ASSERT_TRUE(TestSupport::ReadPng(folder + "readonly_alert.png", &alert));
    // The notice's window, fitted to its two lines round the middle of the
    // safe area: a white frame round a black body over the page.
    EXPECT_GT(TestSupport::ScreenShare(alert, 0.08f, 0.34f, 0.16f, 0.41f,
                                       [](const u8* c) { return c[0] < 20 && c[1] < 20 && c[2] < 20; }),
              0.8f);
    EXPECT_GT(TestSupport::ScreenShare(alert, 0.05f, 0.34f, 0.08f, 0.41f,
                                       [](const u8* c) { return c[0] > 230 && c[1] > 230 && c[2] > 230; }),
              0.2f);
}

}  // namespace championship_run_test
