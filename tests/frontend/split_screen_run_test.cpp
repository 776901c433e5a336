// Split-screen sessions started from the menus, end to end: the game in a
// private program folder, headless in lockstep with the autopilot on every
// local player's pad, driven by tests/scripts/fe_split_screen.txt. A guest
// signs on, a second pad comes in, Network play -> Split screen has the
// players confirm (one alone is asked again; pad 1 signs on as well), the
// set-up is left through its preset list and each player chooses a rider;
// the local session's lobby lists both, the second player's options choose
// the series' circuit, and the race runs with a view for each player,
// stacked, then side by side after the pause's layout item; ridden to the
// flag, its results and replay answer the player who did not pause, the
// lobby comes back with the race's points, the series' second race is
// ridden, and the lobby holds both races' points; leaving it ends the
// session at the network menu. The log's way through the menus, the
// session and the races, what each view hears at the start, the points,
// and each view's picture (its own place, lap, time and speedometer; the
// divider between them; the map clear of the HUD and of the top view's
// bike; the name tags clear of the HUD boxes) are checked. The sessions of
// three and four (fe_split_screen_quarters.txt) take the quarters of the
// screen; the four ride the series' two races to the flag. The sanitizer
// build plays the shorter scripts fe_split_screen_one_race.txt and
// fe_split_screen_four.txt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/frame_note_probes.h"
#include "tests/support/game_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/picture_stats.h"
#include "tests/support/png_file.h"
#include "tests/support/text_contrast.h"
#include "tests/support/wait_limits.h"

namespace split_screen_run_test {

using TestSupport::BoxNote;
using TestSupport::PngPicture;
using TestSupport::ScreenShare;
using TestSupport::TextNote;

bool Yellow(const u8* c) { return c[0] > 200 && c[1] > 180 && c[2] < 100; }
bool White(const u8* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
bool Dark(const u8* c) { return c[0] < 50 && c[1] < 50 && c[2] < 50; }

// Where a view's figures stand, as offsets from its corners: the lap and
// position box in the view's outer top corner, the race time in its inner
// top corner (top right when stacked), the speedometer in its outer bottom
// corner (bottom right when stacked).
struct Probe {
    const char* what;
    float x0, y0, x1, y1;
    bool (*test)(const u8*);
    float least;
};

// How far a 16 x 16 pixel cell of figures at (bx, by) stands from the one
// at (ax, ay), the second moved up to 3 pixels either way for the best
// match: a few pixels for the same figure, many for another.
int CellMismatch(const PngPicture& p, u32 ax, u32 ay, u32 bx, u32 by) {
    int best = 1 << 30;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            int mismatched = 0;
            for (u32 y = 0; y < 16; ++y) {
                for (u32 i = 0; i < 16; ++i) {
                    const bool one = White(p.At(ax + i, ay + y));
                    const bool other = White(p.At(u32(int(bx + i) + dx), u32(int(by + y) + dy)));
                    mismatched += one != other ? 1 : 0;
                }
            }
            best = std::min(best, mismatched);
        }
    }
    return best;
}

// The figure of a view's place against the figure of its lap in the same
// box.
int PlaceAgainstLap(const PngPicture& p, u32 x, u32 lapY, u32 placeY) { return CellMismatch(p, x, lapY, x, placeY); }

// Two views in their first lap: one in the lead (its place the same figure
// as its lap), the other second.
void ExpectOwnPlaces(int a, int b, const char* picture) {
    EXPECT_EQ(std::min(a, b) <= 4 && std::max(a, b) >= 10, true) << picture << ": " << a << " and " << b;
}

void ExpectFigures(const PngPicture& p, const char* picture, const std::vector<Probe>& probes) {
    for (const Probe& probe : probes) {
        const float share = ScreenShare(p, probe.x0, probe.y0, probe.x1, probe.y1, probe.test);
        EXPECT_GT(share, probe.least) << picture << ": " << probe.what;
    }
}

// The rows of menu text down the pause page's list: bands at least 5
// pixels high of lines with 8 or more white pixels between pixel columns
// 60 and 200 (a gap of up to 2 lines within a row), from the title's foot
// to the foot of the longest list.
int MenuRows(const PngPicture& p) {
    int rows = 0, band = 0, gap = 3;
    bool counted = false;
    for (u32 y = 90; y < 245; ++y) {
        int lit = 0;
        for (u32 x = 60; x < 200; ++x) lit += White(p.At(x, y)) ? 1 : 0;
        if (lit < 8) {
            ++gap;
            continue;
        }
        if (gap > 2) {
            band = 0;
            counted = false;
        } else {
            band += gap;
        }
        ++band;
        gap = 0;
        if (band >= 5 && !counted) {
            ++rows;
            counted = true;
        }
    }
    return rows;
}

// The mean difference of two pixel blocks of a picture, w x h from
// (ax, ay) and from (bx, by).
double BlockDifference(const PngPicture& p, u32 ax, u32 ay, u32 bx, u32 by, u32 w, u32 h) {
    double sum = 0;
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) sum += std::abs(int(p.At(ax + x, ay + y)[c]) - int(p.At(bx + x, by + y)[c]));
        }
    }
    return sum / (double(w) * h * 3);
}

// Three or four views in the quarters of the screen, each with its own
// figures: the lap and position box in the view's outer top corner, the
// race time in its inner top corner, the compact speedometer's figures in
// its outer bottom corner; each view's own place (one leads, the places
// all differ) and its own picture; the map of the circuit in the middle.
void ExpectQuarterViews(const PngPicture& p, int views, const char* picture) {
    ASSERT_EQ(p.width, 640u);
    ASSERT_EQ(p.height, 480u);
    struct Cell {
        u32 x, lapY, placeY;
    };
    std::vector<Cell> cells;
    for (int v = 0; v < views; ++v) {
        const bool left = v % 2 == 0;
        const float top = v < 2 ? 0.0f : 0.3625f;
        const float box = left ? 0.035f : 0.89f, time = left ? 0.37f : 0.52f, dial = left ? 0.035f : 0.83f;
        const std::string name = std::string(picture) + ", view " + std::to_string(v);
        ExpectFigures(p, name.c_str(),
                      {{"lap and position text", box, top + 0.028f, box + 0.075f, top + 0.089f, White, 0.05f},
                       {"race time", time, top + 0.028f, time + 0.11f, top + 0.055f, Yellow, 0.08f},
                       {"speedometer figures", dial, top + 0.325f, dial + 0.135f, top + 0.3625f, Yellow, 0.01f}});
        const u32 down = v < 2 ? 0 : 231;
        cells.push_back({left ? 56u : 600u, 19 + down, 38 + down});
    }
    // Each place against its own lap's figure: the leader's is the same.
    int leaders = 0;
    for (const Cell& c : cells) leaders += PlaceAgainstLap(p, c.x, c.lapY, c.placeY) <= 4 ? 1 : 0;
    EXPECT_EQ(leaders, 1) << picture << ": views whose place is the lap's figure";
    // Each place against the others': no two views show one place.
    for (size_t a = 0; a < cells.size(); ++a) {
        for (size_t b = a + 1; b < cells.size(); ++b) {
            const int best = CellMismatch(p, cells[a].x, cells[a].placeY, cells[b].x, cells[b].placeY);
            EXPECT_GE(best, 10) << picture << ": views " << a << " and " << b << " show one place";
        }
    }
    // Each view its own picture: the quarters' skies and roads differ.
    const u32 corners[4][2] = {{0, 60}, {320, 60}, {0, 300}, {320, 300}};
    for (int a = 0; a < views; ++a) {
        for (int b = a + 1; b < views; ++b) {
            EXPECT_GT(BlockDifference(p, corners[a][0], corners[a][1], corners[b][0], corners[b][1], 320, 140), 8.0)
                << picture << ": views " << a << " and " << b << " show one picture";
        }
    }
    // The map over the middle of the screen.
    EXPECT_GT(ScreenShare(p, 0.42f, 0.22f, 0.62f, 0.5f, White), 0.02f) << picture << ": the map";
    if (views == 3) {
        // The fourth quarter is left empty: no figures, no picture (the
        // messages under the middle may reach into it).
        EXPECT_LT(ScreenShare(p, 0.75f, 0.4f, 0.97f, 0.72f, White), 0.002f) << picture << ": the empty quarter";
        EXPECT_LT(ScreenShare(p, 0.75f, 0.4f, 0.97f, 0.72f, Yellow), 0.002f) << picture << ": the empty quarter";
    }
}

// The line the race logs at its first racing step before what each view
// hears.
std::string HeardLine(int views) {
    const std::string n = std::to_string(views);
    return "Sound: at the start, " + n + " bikes heard by " + n + " views";
}

// What the views hear at the start of a race whose first line (HeardLine)
// stands at `at` in the log: the bikes heard are the views' own, one for
// each view, with its engine, and the wind and rumble heard by its rider.
void ExpectEachViewHearsItsOwnBike(const std::string& log, size_t at, int views) {
    ASSERT_NE(at, std::string::npos) << HeardLine(views);
    std::istringstream in(log.substr(at));
    std::string line;
    std::getline(in, line);
    for (int v = 0; v < views; ++v) {
        std::getline(in, line);
        const std::string own = "Sound: view " + std::to_string(v) + " hears its own bike ";
        EXPECT_EQ(line.rfind(own, 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(": engine 1, wind 1, rumble 1")) << line;
    }
}

// Plays the script (in tests/scripts) from the frontend to its end, in
// lockstep with the autopilot on every local player's pad.
void Play(TestSupport::GameProcess& game, const std::string& script) {
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_AUTOPILOT=1", "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_GRAB_NOTES=1",
                                    "VELKOR_SCRIPT=" + std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/" + script,
                                    "VELKOR_INSTANCE_NAME=velkor-test-" + script + "-" + std::to_string(getpid())},
                                   "stderr.txt"));
    ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
}

// The results' rows in the log after the header line at `at`: every rider
// is one of the players, placed 1 to `players`.
void ExpectResultsOfThePlayers(const std::string& log, size_t at, int players) {
    ASSERT_NE(at, std::string::npos);
    std::istringstream in(log.substr(at));
    std::string line;
    std::getline(in, line);
    for (int place = 1; place <= players; ++place) {
        std::getline(in, line);
        EXPECT_EQ(line.rfind("Results: " + std::to_string(place) + " ", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(" (player)")) << line;
    }
    std::getline(in, line);
    EXPECT_NE(line.rfind("Results: ", 0), 0u) << "a rider who is not one of the players: " << line;
}

// The results of a race of `players` with no computer riders, as the
// frame drew them (the race goes on behind them in every view): a row
// each, its place in its red box, the name in the players' yellow and the
// time (the winner's, the others' gaps) in white at the right; no row
// below them.
void ExpectResultRows(const PngPicture& p, const std::vector<TextNote>& texts, int players, const char* picture) {
    ASSERT_EQ(p.width, 640u);
    ASSERT_EQ(p.height, 480u);
    // The row's line of a note, rows 26 pixels apart from pixel 170 (-1
    // above or between them).
    const auto rowOf = [](const TextNote& t) {
        const int y = (t.y0 + t.y1) / 2 - 170;
        return y >= 0 && y % 26 < 18 ? y / 26 : -1;
    };
    for (int row = 0; row <= players; ++row) {
        const std::string name = std::string(picture) + ", row " + std::to_string(row + 1);
        bool place = false, player = false, time = false;
        for (const TextNote& t : texts) {
            if (rowOf(t) != row || t.a < 200) continue;
            const bool white = t.r > 200 && t.g > 200 && t.b > 200, yellow = t.r > 200 && t.g > 200 && t.b < 100;
            place = place || (white && t.x1 < 120 && t.text == std::to_string(row + 1));
            player = player || (yellow && t.x0 > 110 && t.x1 < 300);
            const bool timeText = !t.text.empty() && (t.text[0] == '+' || t.text.find(':') != std::string::npos);
            time = time || (white && t.x0 > 400 && timeText);
        }
        if (row == players) {
            EXPECT_FALSE(player) << name << ": a name";
            EXPECT_FALSE(time) << name << ": a time";
            continue;
        }
        EXPECT_TRUE(place) << name << ": its place";
        EXPECT_TRUE(player) << name << ": a player's name";
        EXPECT_TRUE(time) << name << ": its time";
        // And in the picture: the place's figure in its box, the name.
        const float top = (170.0f + 26.0f * float(row)) / 640.0f, bottom = top + 16.0f / 640.0f;
        ExpectFigures(p, name.c_str(),
                      {{"place", 0.13f, top, 0.185f, bottom, White, 0.03f},
                       {"player's name", 0.2f, top, 0.42f, bottom, Yellow, 0.1f}});
    }
}

// Where each race's results begin in the log: their header lines
// ("Results: CIRCUIT - MODE", not a row's "Results: PLACE NAME").
std::vector<size_t> ResultHeaders(const std::string& log) {
    std::vector<size_t> at;
    for (size_t p = log.find("\nResults: "); p != std::string::npos; p = log.find("\nResults: ", p + 1)) {
        const char c = p + 10 < log.size() ? log[p + 10] : '0';
        if (c < '0' || c > '9') at.push_back(p + 1);
    }
    return at;
}

// The roster rider record r of race 1 rides (-1 when not logged).
int RiderOfRecord(const std::string& log, int r) {
    const std::string line = "NetRace: race 1 record " + std::to_string(r) + " rides roster rider ";
    const size_t at = log.find(line);
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + line.size());
}

// A grab's notes (VELKOR_GRAB_NOTES): the boxes and the lines of text the
// frame drew, in back-buffer pixels.
struct Notes {
    std::vector<BoxNote> boxes;
    std::vector<TextNote> texts;
};

Notes ReadNotes(const TestSupport::GameProcess& game, const std::string& picture) {
    const std::string path = game.Folder() + picture + ".txt";
    return Notes{TestSupport::ReadBoxNotes(path), TestSupport::ReadTextNotes(path)};
}

bool Meet(const BoxNote& b, int x0, int y0, int x1, int y1) { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }

std::vector<BoxNote> BoxesOf(const Notes& notes, const std::string& kind) {
    std::vector<BoxNote> out;
    for (const BoxNote& b : notes.boxes) {
        if (b.kind == kind) out.push_back(b);
    }
    return out;
}

// A race's grab: every view's HUD boxes noted (`views` at least two each),
// the map (when drawn) meeting none of them, and no rider's name tag (a
// line that is a rider's name alone) over one.
void ExpectMapAndTagsClearOfTheHud(const Notes& notes, int views, const std::vector<std::string>& names,
                                   const char* picture) {
    const std::vector<BoxNote> hud = BoxesOf(notes, "hud");
    EXPECT_GE(int(hud.size()), 2 * views) << picture << ": the HUD boxes";
    for (const BoxNote& map : BoxesOf(notes, "map")) {
        for (const BoxNote& b : hud) {
            EXPECT_FALSE(Meet(b, map.x0, map.y0, map.x1, map.y1))
                << picture << ": the map " << map.x0 << "," << map.y0 << " over a HUD box at " << b.x0 << "," << b.y0;
        }
    }
    for (const TextNote& t : notes.texts) {
        if (std::find(names.begin(), names.end(), t.text) == names.end()) continue;
        for (const BoxNote& b : hud) {
            EXPECT_FALSE(Meet(b, t.x0, t.y0, t.x1, t.y1))
                << picture << ": the tag \"" << t.text << "\" over a HUD box at " << b.x0 << "," << b.y0;
        }
    }
}

// Each race's points by the owner of each rider record: the last line the
// race logged for the record ("NetRace: race N record R owner O ... points
// P total T").
struct RaceResult {
    int points = 0, total = 0;
    bool final = false;
};
std::map<int, std::map<int, RaceResult>> RacePoints(const std::string& log) {
    std::map<int, std::map<int, RaceResult>> races;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        int race = 0, record = 0, owner = 0;
        if (std::sscanf(line.c_str(), "NetRace: race %d record %d owner %d", &race, &record, &owner) != 3) continue;
        const size_t final = line.find(" final "), points = line.find(" points "), total = line.find(" total ");
        if (final == std::string::npos || points == std::string::npos || total == std::string::npos) continue;
        RaceResult& r = races[race][owner];
        r.final = std::atoi(line.c_str() + final + 7) != 0;
        r.points = std::atoi(line.c_str() + points + 8);
        r.total = std::atoi(line.c_str() + total + 7);
    }
    return races;
}

// The lobby's standing each time it showed: its rows' scores, top first
// ("Lobby: RANK NAME SCORE (here)"), and the riders' names.
std::vector<std::vector<int>> LobbyStandings(const std::string& log, std::vector<std::string>* names) {
    std::vector<std::vector<int>> shown;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line == "Frontend: lobby shown") {
            shown.emplace_back();
            continue;
        }
        int rank = 0;
        if (shown.empty() || std::sscanf(line.c_str(), "Lobby: %d ", &rank) != 1) continue;
        const size_t here = line.rfind(" (here)");
        const std::string row = line.substr(0, here);
        const size_t score = row.rfind(' '), name = row.find(' ', 7);
        if (score == std::string::npos || name == std::string::npos || score <= name) continue;
        shown.back().push_back(std::atoi(row.c_str() + score + 1));
        if (names && std::find(names->begin(), names->end(), row.substr(name + 1, score - name - 1)) == names->end())
            names->push_back(row.substr(name + 1, score - name - 1));
    }
    return shown;
}

// A series of `count` races (one or two) by `players` players of this
// machine (the last session of the log), each ridden to the flag: each
// race gives every player points (each place's once), the lobby after each
// race shows each player's sum of the races so far, the session's totals;
// the lobby's picture shows the last sums.
void ExpectTheSeriesPoints(const std::string& whole, const Notes& lobby, int players, int count) {
    // The last session's (its races are numbered from 1).
    const size_t start = whole.rfind("Net: the local session started as host");
    ASSERT_NE(start, std::string::npos);
    const std::string log = whole.substr(start);
    const auto races = RacePoints(log);
    ASSERT_EQ(int(races.size()), count);
    const auto descending = [](std::vector<int> v) {
        std::sort(v.rbegin(), v.rend());
        return v;
    };
    std::map<int, int> sumOf;  // by owner
    std::vector<std::vector<int>> expected = {std::vector<int>(size_t(players), 0)};
    for (int race = 1; race <= count; ++race) {
        ASSERT_EQ(races.count(race), 1u) << "race " << race;
        const auto& owners = races.at(race);
        ASSERT_EQ(int(owners.size()), players) << "race " << race;
        std::vector<int> points, sums, totals;
        for (const auto& [owner, r] : owners) {
            EXPECT_TRUE(r.final) << "race " << race << " owner " << owner;
            EXPECT_GT(r.points, 0) << "race " << race << " owner " << owner;
            points.push_back(r.points);
            sumOf[owner] += r.points;
            sums.push_back(sumOf[owner]);
            totals.push_back(r.total);
        }
        std::sort(points.begin(), points.end());
        EXPECT_EQ(std::adjacent_find(points.begin(), points.end()), points.end())
            << "race " << race << ": a place twice";
        EXPECT_EQ(descending(totals), descending(sums)) << "race " << race << ": the totals are the races' points";
        expected.push_back(descending(sums));
    }
    ASSERT_EQ(int(sumOf.size()), players) << "a player missed a race";
    std::vector<std::string> names;
    const std::vector<std::vector<int>> shown = LobbyStandings(log, &names);
    ASSERT_GE(shown.size(), expected.size()) << "the lobby before the series and after each race";
    // The first lobby, and the lobby each race came back to (the lobby may
    // have been shown again in between, as after the options menu).
    EXPECT_EQ(shown.front(), expected.front()) << "no points before the first race";
    for (int race = 1; race <= count; ++race) {
        EXPECT_EQ(shown[shown.size() - size_t(count - race) - 1], expected[size_t(race)])
            << "the lobby after race " << race;
    }
    EXPECT_EQ(int(names.size()), players);
    std::vector<int> sums;
    for (const auto& [owner, sum] : sumOf) sums.push_back(sum);
    // The lobby's picture: each player's name, and each sum.
    const auto shows = [&](const std::string& text) {
        return std::any_of(lobby.texts.begin(), lobby.texts.end(), [&](const TextNote& t) { return t.text == text; });
    };
    for (const std::string& name : names) EXPECT_TRUE(shows(name)) << "the lobby's picture: " << name;
    for (int sum : sums) EXPECT_TRUE(shows(std::to_string(sum))) << "the lobby's picture: " << sum << " points";
}

// The log's lines, in this order.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " (in this order)";
        at = found + line.size();
    }
}

// The sanitizer build, slower, rides the first race of the series alone
// (fe_split_screen_one_race.txt); its second race runs the same code, and
// the sessions of three and four there quit their races.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizer = true;
#else
constexpr bool kSanitizer = false;
#endif
constexpr int kRaces = kSanitizer ? 1 : 2;

// The two players host a LAN game after their split-screen session
// (fe_split_screen.txt): the rules load the tag block from the slot
// chooser, its races every circuit the two guests have open and no other;
// each player takes a rider on his own controls (player 1 on the keyboard,
// player 2 on pad 1); back on the second player's rider, and later on the
// track selection, gives the set-up up, no session started; the third
// time, with the circuit one down from the one offered, the session starts
// on it, its lobby listing both players; the track choice of pad 1's
// options, moved and left with back, brings back the tag block's defaults.
void ExpectTheLanHostingOfBoth(const TestSupport::GameProcess& game, const std::string& whole) {
    const size_t start = whole.find("Frontend: race rules for hosting");
    ASSERT_NE(start, std::string::npos);
    const std::string log = whole.substr(start);
    ExpectInOrder(log, {"Frontend: race rules for hosting", "Rules: block 3 loaded, ",
                        "Frontend: rider selection, player 0", "Frontend: rider selection, player 1",
                        "Frontend: the rider selection was left", "Frontend: race rules for hosting",
                        "Frontend: rider selection, player 0", "Frontend: rider selection, player 1",
                        "Frontend: track selection, ", "Frontend: the hosting set-up's track selection was left",
                        "Frontend: race rules for hosting", "Frontend: rider selection, player 0",
                        "Frontend: rider selection, player 1", "Frontend: track selection, ",
                        "Frontend: hosting on circuit 1\n", "Net: the direct session started as host",
                        "Frontend: lobby shown", "Lobby: 1 ", "Lobby: 2 ", "NetworkOptions: shown for player 1",
                        "Lobby: the track choice was left after it moved", "Rules: block 3 loaded, ",
                        "Lobby: leaving the session", "Net: left the direct session"});
    EXPECT_GT(log.find("\nNet: the direct session started as host"), log.find("Frontend: hosting on circuit"))
        << "a session before the circuit";
    // The tag block races each circuit open to the two once.
    int races = 0, open = 0, all = 0;
    // (The script's own lines name what they wait for: the log's lines
    // are found at a line's start.)
    const size_t loaded = log.find("\nRules: block 3 loaded, ");
    const size_t offered = log.find("\nFrontend: track selection, ");
    ASSERT_NE(loaded, std::string::npos);
    ASSERT_NE(offered, std::string::npos);
    ASSERT_EQ(std::sscanf(log.c_str() + loaded, "\nRules: block 3 loaded, %d races", &races), 1);
    ASSERT_EQ(std::sscanf(log.c_str() + offered, "\nFrontend: track selection, %d of %d", &open, &all), 2);
    EXPECT_EQ(races, open) << "the races of every circuit open to the players";
    EXPECT_LT(open, all) << "two new guests with every circuit open";
    // Where each player's selection opened, each of the three times: on
    // the rider his last choice put in his profile (a set-up given up after
    // it too), or where it was when he went back.
    std::vector<int> at;
    for (size_t from = 0;;) {
        const size_t found = log.find("Frontend: rider selection 22 riders, 0 free, at ", from);
        if (found == std::string::npos) break;
        at.push_back(std::atoi(log.c_str() + found + 48));
        from = found + 1;
    }
    ASSERT_EQ(at.size(), 6u);
    EXPECT_EQ(at[2], at[0] + 1) << "player 1's rider, one right on the keyboard";
    EXPECT_EQ(at[3], at[1]) << "player 2 went back";
    EXPECT_EQ(at[4], at[2]) << "player 1's rider as offered";
    EXPECT_EQ(at[5], at[3] + 1) << "player 2's rider, one right on pad 1";

    // The pictures: the second player's rider selection, the track
    // selection, the lobby of both on the circuit chosen, and the lobby on
    // every circuit after the track choice was left.
    PngPicture rider, track, lobby, reset;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "host_rider.png", &rider));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "host_track.png", &track));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "host_lobby.png", &lobby));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "host_lobby_reset.png", &reset));
    const auto shows = [&](const std::string& picture, const std::string& text) {
        const Notes notes = ReadNotes(game, picture);
        return std::any_of(notes.texts.begin(), notes.texts.end(), [&](const TextNote& t) { return t.text == text; });
    };
    EXPECT_TRUE(shows("host_rider", "Player 2: Player 2")) << "the second player's selection";
    EXPECT_TRUE(shows("host_track", "Choose a circuit"));
    for (const char* picture : {"host_lobby", "host_lobby_reset"}) {
        EXPECT_TRUE(shows(picture, "Player 1")) << picture;
        EXPECT_TRUE(shows(picture, "Player 2")) << picture;
        EXPECT_TRUE(shows(picture, "Mode: Tag")) << picture;
    }
    EXPECT_TRUE(shows("host_lobby", "Track: Sierra Alta Ring"));
    EXPECT_TRUE(shows("host_lobby_reset", "Track: Every circuit, shuffled"));
    // Drawn, not only noted: the titles, the rider's panel and the
    // circuits' list, the lobby's two highlighted rows and its panel.
    for (const PngPicture* p : {&rider, &track, &lobby, &reset}) {
        EXPECT_GT(ScreenShare(*p, 0.05f, 0.03f, 0.3f, 0.08f, White), 0.05f);
    }
    EXPECT_GT(ScreenShare(rider, 0.14f, 0.32f, 0.4f, 0.36f, White), 0.05f) << "the rider's name";
    EXPECT_GT(ScreenShare(track, 0.09f, 0.2f, 0.3f, 0.4f, White), 0.03f) << "the circuits";
    const auto red = [](const u8* c) { return c[0] > 120 && c[1] < 60 && c[2] < 60; };
    for (const PngPicture* p : {&lobby, &reset}) {
        EXPECT_GT(ScreenShare(*p, 0.06f, 0.215f, 0.6f, 0.26f, red), 0.2f) << "the two rows";
        EXPECT_GT(ScreenShare(*p, 0.64f, 0.22f, 0.98f, 0.4f, White), 0.03f) << "the race set-up panel";
    }
}

TEST(SplitScreenRun, TwoPlayersRaceASeriesOfTheLocalSessionStackedThenSideBySide) {
    TestSupport::GameProcess game;
    ASSERT_NO_FATAL_FAILURE(Play(game, kRaces == 2 ? "fe_split_screen.txt" : "fe_split_screen_one_race.txt"));
    const std::string whole = game.ReadFile("velkor.log");
    // The split-screen session's part; then (fe_split_screen.txt) a LAN game.
    const std::string log = whole.substr(0, whole.find("Frontend: race rules for hosting"));
    const auto has = [&](const std::string& line) { return log.find(line) != std::string::npos; };

    // The way through the menus: one player signed on, so the players
    // confirm first; the set-up; a rider for each; the local session and
    // its lobby of both; player 1's options and his track choice; the race
    // of both on it behind the race intro, its results and replay; the
    // lobby again, the second race; leaving ends the session.
    std::vector<std::string> lines = {"Sign-on: the players confirm (purpose 3)",
                        "Sign-on: 1 ready, not the players this asks for",
                        "Frontend: split-screen set-up for 2 players", "Net: the local session is current",
                        "Frontend: rider selection, player 0", "Frontend: rider selection, player 1",
                        "Net: the local session started as host", "Frontend: lobby shown", "Lobby: 2 ",
                        "NetworkOptions: shown for player 1", "Lobby: circuit 2 chosen", "Lobby: the host starts",
                        "Frontend: the race intro", "NetRace: race 1 settings: circuit 2",
                        "NetRace: race 1 set up with 2 riders on circuit 2", "Race: settings mode splitscreen track 2",
                        "Race: view 0 of 2 follows player 0", "Race: view 1 of 2 follows player 1",
                        // Particles and the sun's effects need one view.
                        "Race: effects for 2 views: particles 0, droplets 0, water trails 0, reflections 0, "
                        "sun flare 0, sun glow 0, detail blur 0",
                        HeardLine(2), "Race: pause screen for player 0", "Race: end screens", "Results: ",
                        "Replay: the race's replay after the race", "Replay: playback over",
                        "Frontend: back in the lobby after the race", "Frontend: lobby shown"};
    if (kRaces == 2) {
        for (const char* line : {"NetRace: race 2 set up with 2 riders on circuit 2", "Race: end screens",
                                 "Frontend: back in the lobby after the race"}) {
            lines.push_back(line);
        }
    }
    for (const char* line : {"Lobby: leaving the session", "Net: left the local session",
                             "NetworkMenu: ending the session"}) {
        lines.push_back(line);
    }
    ExpectInOrder(log, lines);
    // Each view's listener hears its own player's bike.
    ExpectEachViewHearsItsOwnBike(log, log.find(HeardLine(2)), 2);
    // Both guests chose the same rider: the second rides another.
    EXPECT_GE(RiderOfRecord(log, 0), 0);
    EXPECT_NE(RiderOfRecord(log, 0), RiderOfRecord(log, 1)) << "two players on one rider";
    // The results of each race list the two players.
    const std::vector<size_t> headers = ResultHeaders(log);
    EXPECT_EQ(int(headers.size()), kRaces);
    for (size_t at : headers) ASSERT_NO_FATAL_FAILURE(ExpectResultsOfThePlayers(log, at, 2));
    EXPECT_FALSE(has("Net: socket")) << "a socket";
    ASSERT_NO_FATAL_FAILURE(ExpectTheSeriesPoints(log, ReadNotes(game, "split_lobby"), 2, kRaces));
    if (kRaces == 2) {
        ASSERT_NO_FATAL_FAILURE(ExpectTheLanHostingOfBoth(game, whole));
    }

    PngPicture signOn, setup, stacked, pause, side, results, lobby, back;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_signon.png", &signOn));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_setup.png", &setup));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_stacked.png", &stacked));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_pause.png", &pause));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_side.png", &side));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_results.png", &results));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_lobby.png", &lobby));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split_back.png", &back));

    // The confirmation: a window for each pad, pad 0's ready (its name
    // alone in the middle), pad 1's choosing (its menu at the top), the
    // divider between them.
    EXPECT_GT(ScreenShare(signOn, 0.22f, 0.4f, 0.33f, 0.43f, White), 0.03f) << "pad 0's name";
    EXPECT_LT(ScreenShare(signOn, 0.1f, 0.33f, 0.45f, 0.38f, White), 0.01f) << "pad 0 still choosing";
    EXPECT_GT(ScreenShare(signOn, 0.55f, 0.33f, 0.7f, 0.36f, White), 0.03f) << "pad 1's menu";
    EXPECT_GT(ScreenShare(signOn, 0.4985f, 0.2f, 0.5015f, 0.6f, Dark), 0.9f) << "the divider";
    // The confirmation's long title ends short of the title emblem (its
    // left edge at x 0.68), and the tour's probes hold the page's lines.
    const std::string notesFile = game.Folder() + "split_signon.txt";
    const auto notes = TestSupport::ReadTextNotes(notesFile);
    const auto title = std::find_if(notes.begin(), notes.end(), [](const TestSupport::TextNote& n) {
        return n.text == "Two or more players, please confirm";
    });
    ASSERT_NE(title, notes.end());
    EXPECT_LT(title->x1, int(0.66f * f32(signOn.width)));
    EXPECT_EQ(TestSupport::HardToReadLines(signOn, notes, "split_signon"), std::vector<std::string>{});
    EXPECT_EQ(TestSupport::CutLines(int(signOn.width), int(signOn.height), TestSupport::ReadBoxNotes(notesFile), notes,
                                    "split_signon"),
              std::vector<std::string>{});
    // The set-up's title is its own, not the network menu's line.
    const auto setupNotes = ReadNotes(game, "split_setup").texts;
    EXPECT_NE(std::find_if(setupNotes.begin(), setupNotes.end(),
                           [](const TestSupport::TextNote& n) { return n.text == "Split-Screen Race"; }),
              setupNotes.end());
    // Titled pages; the set-up, the lobby and the network menu after the
    // session show their lists.
    for (const PngPicture* p : {&signOn, &setup, &lobby, &back}) {
        EXPECT_GT(ScreenShare(*p, 0.05f, 0.03f, 0.3f, 0.08f, White), 0.05f);
    }
    for (const PngPicture* p : {&setup, &back}) {
        EXPECT_GT(ScreenShare(*p, 0.08f, 0.2f, 0.4f, 0.4f, White), 0.03f);
    }

    // Stacked: the top and the bottom half, each with its own figures on
    // the right and the lap and position box on the left.
    for (float top : {0.0f, 0.375f}) {
        ExpectFigures(stacked, "stacked",
                      {{"lap and position text", 0.035f, top + 0.015f, 0.11f, top + 0.08f, White, 0.05f},
                       {"lap and position box", 0.035f, top + 0.015f, 0.11f, top + 0.08f, Dark, 0.1f},
                       {"race time", 0.845f, top + 0.023f, 0.95f, top + 0.055f, Yellow, 0.1f},
                       {"speedometer dial", 0.84f, top + 0.21f, 0.96f, top + 0.34f, White, 0.02f},
                       {"speedometer face", 0.84f, top + 0.21f, 0.96f, top + 0.34f, Dark, 0.2f}});
    }
    // Each view shows its own rider's place, and its own picture.
    ASSERT_EQ(stacked.width, 640u);
    ASSERT_EQ(stacked.height, 480u);
    ExpectOwnPlaces(PlaceAgainstLap(stacked, 56, 19, 38), PlaceAgainstLap(stacked, 56, 249, 268), "stacked");
    EXPECT_GT(BlockDifference(stacked, 0, 60, 0, 300, 640, 140), 10.0) << "the two views show one picture";
    std::vector<std::string> names;
    LobbyStandings(log, &names);
    const Notes stackedNotes = ReadNotes(game, "split_stacked");
    ExpectMapAndTagsClearOfTheHud(stackedNotes, 2, names, "stacked");
    // The map stands in the lower view's bottom-left corner, clear of the
    // middle of both views, where their bikes ride.
    const std::vector<BoxNote> maps = BoxesOf(stackedNotes, "map");
    ASSERT_FALSE(maps.empty()) << "the map of the stacked views";
    EXPECT_LT(maps[0].x1, 160) << "the map reaches the middle";
    EXPECT_GT(maps[0].y0, 250) << "the map reaches the top view";

    // Side by side after the layout item: a dark divider down the middle,
    // the box in each view's outer top corner, the time in its inner one,
    // the speedometer in its outer bottom corner.
    EXPECT_GT(ScreenShare(side, 0.4985f, 0.05f, 0.5015f, 0.3f, Dark), 0.9f);
    EXPECT_GT(ScreenShare(pause, 0.4985f, 0.25f, 0.5015f, 0.6f, Dark), 0.9f) << "the pause's picture";
    // Continue, restart, quit, options, the layout and the replay.
    EXPECT_EQ(MenuRows(pause), 6) << "the pause of two views";
    for (int v = 0; v < 2; ++v) {
        const bool left = v == 0;
        const float box = left ? 0.035f : 0.89f, time = left ? 0.37f : 0.52f, dial = left ? 0.03f : 0.84f;
        ExpectFigures(side, left ? "side by side, left" : "side by side, right",
                      {{"lap and position text", box, 0.02f, box + 0.075f, 0.08f, White, 0.05f},
                       {"race time", time, 0.028f, time + 0.11f, 0.06f, Yellow, 0.1f},
                       {"speedometer dial", dial, 0.6f, dial + 0.13f, 0.72f, White, 0.02f}});
    }
    // The map of the circuit over both views, at the bottom of the middle.
    EXPECT_GT(ScreenShare(side, 0.42f, 0.48f, 0.62f, 0.7f, White), 0.02f);
    ASSERT_EQ(side.width, 640u);
    ExpectOwnPlaces(PlaceAgainstLap(side, 56, 19, 38), PlaceAgainstLap(side, 600, 19, 38), "side by side");
    ExpectMapAndTagsClearOfTheHud(ReadNotes(game, "split_side"), 2, names, "side by side");
    // The results: a row for each player.
    ExpectResultRows(results, ReadNotes(game, "split_results").texts, 2, "split_results");
}

// The sanitizer build plays the session of four alone (all four confirm at
// once) and quits its race; the races to the flag and the series' points
// run the same code as the two players' session.
constexpr bool kQuarters = !kSanitizer;

// The log's lines of a session of the players from the set-up to its
// lobby: the set-up, a rider for each, the session and its lobby, the race
// behind its intro with a view for each, the effects of one view switched
// off and what the views hear at the start.
std::vector<std::string> SessionLines(int players) {
    const std::string n = std::to_string(players);
    std::vector<std::string> lines = {"Frontend: split-screen set-up for " + n + " players",
                                      "Frontend: rider selection, player " + std::to_string(players - 1),
                                      "Net: the local session started as host",
                                      "Frontend: lobby shown",
                                      "Lobby: " + n + " ",
                                      "Frontend: the race intro",
                                      "NetRace: race 1 set up with " + n + " riders",
                                      "Race: settings mode splitscreen "};
    for (int v = 0; v < players; ++v) {
        lines.push_back("Race: view " + std::to_string(v) + " of " + n + " follows player " + std::to_string(v));
    }
    // Particles, rain on the lens, the sun's effects and the blurred detail
    // run with one view only, the wet road's reflection with two at most
    // (and only in the rain).
    lines.push_back("Race: effects for " + n +
                    " views: particles 0, droplets 0, water trails 0, reflections 0, sun flare 0, sun glow 0, "
                    "detail blur 0");
    lines.push_back(HeardLine(players));
    return lines;
}

TEST(SplitScreenRun, ThreeThenFourPlayersRaceInTheQuartersOfTheScreen) {
    TestSupport::GameProcess game;
    ASSERT_NO_FATAL_FAILURE(Play(game, kQuarters ? "fe_split_screen_quarters.txt" : "fe_split_screen_four.txt"));
    const std::string log = game.ReadFile("velkor.log");
    // The way through the menus: the three confirm and race, the race is
    // quit for the lobby, which is left; the fourth signs on with the others
    // at the sign-on, the set-up comes at once, the session of four races
    // its series of two to the flag (the sanitizer build quits its race),
    // the lobby is left for the network menu.
    std::vector<std::string> lines = {"Sign-on: the players confirm (purpose 3)"};
    if (kQuarters) {
        for (const std::string& line : SessionLines(3)) lines.push_back(line);
        for (const char* line : {"Race: pause screen for player 2", "Frontend: lobby shown",
                                 "Lobby: leaving the session", "NetworkMenu: ending the session", "Frontend: sign-on",
                                 "Sign-on: 4 signed on"}) {
            lines.push_back(line);
        }
    }
    for (const std::string& line : SessionLines(4)) lines.push_back(line);
    if (kQuarters) {
        for (const char* line : {"Race: pause screen for player 3", "Race: end screens", "Results: ",
                                 "Replay: the race's replay after the race", "Replay: playback over",
                                 "Frontend: back in the lobby after the race", "NetRace: race 2 set up with 4 riders",
                                 "Race: end screens", "Frontend: back in the lobby after the race"}) {
            lines.push_back(line);
        }
    } else {
        lines.push_back("Frontend: lobby shown");
    }
    lines.push_back("Lobby: leaving the session");
    lines.push_back("NetworkMenu: ending the session");
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " (in this order)";
        for (int views : {3, 4}) {
            if (line == HeardLine(views)) {
                ASSERT_NO_FATAL_FAILURE(ExpectEachViewHearsItsOwnBike(log, found, views));
            }
        }
        at = found + line.size();
    }
    if (kQuarters) {
        // Each race of four was one lap long, and its results list the
        // four players.
        EXPECT_NE(log.find("Race: settings mode splitscreen track 0 mirror 0 reverse 0 laps 1 "), std::string::npos);
        const std::vector<size_t> headers = ResultHeaders(log);
        EXPECT_EQ(headers.size(), 2u);
        for (size_t h : headers) ASSERT_NO_FATAL_FAILURE(ExpectResultsOfThePlayers(log, h, 4));
        ASSERT_NO_FATAL_FAILURE(ExpectTheSeriesPoints(log, ReadNotes(game, "split4_lobby"), 4, 2));
        PngPicture results, lobby;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split4_results.png", &results));
        ExpectResultRows(results, ReadNotes(game, "split4_results").texts, 4, "split4_results");
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split4_lobby.png", &lobby));
        EXPECT_GT(ScreenShare(lobby, 0.05f, 0.03f, 0.3f, 0.08f, White), 0.05f) << "the lobby's title";
    }

    std::vector<std::string> names;
    LobbyStandings(log, &names);
    std::vector<int> races = {4};
    if (kQuarters) races.insert(races.begin(), 3);
    for (int views : races) {
        const std::string name = "split" + std::to_string(views);
        PngPicture race, pause;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + name + "_race.png", &race));
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + name + "_pause.png", &pause));
        ExpectQuarterViews(race, views, name.c_str());
        ExpectMapAndTagsClearOfTheHud(ReadNotes(game, name + "_race"), views, names, name.c_str());
        // The dark dividers between the quarters.
        EXPECT_GT(ScreenShare(race, 0.4985f, 0.02f, 0.5015f, 0.15f, Dark), 0.9f) << name;
        EXPECT_GT(ScreenShare(race, 0.02f, 0.3735f, 0.2f, 0.3765f, Dark), 0.9f) << name;
        // The pause of three or four views has no layout item: continue,
        // restart, quit, options and the replay.
        EXPECT_EQ(MenuRows(pause), 5) << name;
    }
    // The network menu after the session, titled, with its menu.
    PngPicture back;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "split4_back.png", &back));
    EXPECT_GT(ScreenShare(back, 0.05f, 0.03f, 0.3f, 0.08f, White), 0.05f);
    EXPECT_GT(ScreenShare(back, 0.08f, 0.2f, 0.4f, 0.4f, White), 0.03f);
}

}  // namespace split_screen_run_test
