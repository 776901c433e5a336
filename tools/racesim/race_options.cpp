/*
 * Turns the race program's command line into one Options record, or into a message saying which
 * word was refused. Parse walks the words once: plain flags are taken first, then each option with
 * its value, where the value is checked in the same condition that recognises the name. Number and
 * the small parsers for grabs, liveries and created riders do the checking of single values. Rules
 * that join several options are tested after the walk, since the options may come in any order.
 * SettingWarning is separate: it is asked just before a settings line is applied, and it warns
 * without refusing.
 */
#include "tools/racesim/race_options.h"

#include <cstdlib>
#include <sstream>

#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "race/race_setup.h"
#include "racers/forced_fall.h"
#include "racers/livery/livery.h"

namespace RaceSim {

namespace {

// Accepts the text only when strtod uses all of it, so "12x" fails while "1e3" passes as 1000.
// Both bounds are included. Fractions pass as well: a caller that needs a whole number compares
// the result with its own integer cast.
bool Number(const std::string& text, f64 low, f64 high, f64* out) {
    char* end = nullptr;
    const f64 v = std::strtod(text.c_str(), &end);
    // The range test is written as a negated "inside" so that a NaN, which fails both comparisons,
    // is refused too.
    if (text.empty() || *end != '\0' || !(v >= low && v <= high)) return false;
    *out = v;
    return true;
}

// The names must match those of the game's mode setting. WriteRaceSettings looks the name up
// there, and one it does not find falls back to practice or quick race, depending on the start.
bool IsMode(const std::string& v) {
    for (const char* m : {"none", "quick_race", "arcade", "gp_practice", "gp_qualify", "gp_race", "training",
                          "timetrial", "splitscreen", "lan", "live", "demo"}) {
        if (v == m) return true;
    }
    return false;
}

// STEP:FILE, the step a whole number from 1.
bool ParseGrab(const std::string& text, Grab* out) {
    // The first colon ends the step, so the path may hold colons of its own.
    const size_t colon = text.find(':');
    // Refuses text without a colon and text with nothing after it, such as "120:".
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    f64 step = 0;
    // The upper bound of 1e9 keeps the later cast to i32 in range; the second test refuses a step
    // such as 2.5.
    if (!Number(text.substr(0, colon), 1, 1e9, &step) || step != f64(i64(step))) return false;
    out->step = i32(step);
    out->path = text.substr(colon + 1);
    return true;
}

}  // namespace

// Reads ENTRANT:BASE:COLOURS:NUMBER with optional INITIALS. The result is built in a local and
// copied out at the end, so out is untouched when any part is refused.
bool ParseCustom(const std::string& text, CustomLivery* out) {
    std::vector<std::string> parts;
    std::stringstream words(text);
    std::string word;
    while (std::getline(words, word, ':')) parts.push_back(word);
    // getline gives no empty last part, so a colon at the very end counts as initials left out:
    // "0:1:F2F2F2,3050A0,181818:77:" has four parts.
    if (parts.size() < 4 || parts.size() > 5) return false;
    CustomLivery c;
    f64 n = 0;
    // Only the fixed range is checked here. Whether the race has that many bikes is known once all
    // options are read, so Parse checks it at its end.
    if (!Number(parts[0], 0, 19, &n) || n != f64(i32(n))) return false;
    c.entrant = i32(n);
    bool known = false;
    for (u32 b = 0; b < Livery::kBases && !known; ++b) {
        // A base may be given by name or by index, and c.base holds the index either way. The
        // index is compared as text, so "3" matches and "03" does not.
        if (parts[1] == Livery::CustomName(b) || parts[1] == std::to_string(b)) {
            c.base = b;
            known = true;
        }
    }
    if (!known) return false;
    const std::string& colours = parts[2];
    // Three colours of six digits and two commas make 20 characters, which puts the commas at 6
    // and 13.
    if (colours.size() != 20 || colours[6] != ',' || colours[13] != ',') return false;
    for (u32 i = 0; i < 3; ++i) {
        // Each colour with its comma takes 7 characters, so the three begin at 0, 7 and 14.
        const std::string hex = colours.substr(i * 7, 6);
        // strtoul alone would take a sign, leading blanks or a "0x" and would stop quietly at a
        // bad digit, so the digits are checked first. "3050A0" then gives 0x3050A0, red in the
        // high byte.
        if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        c.colours[i] = u32(std::strtoul(hex.c_str(), nullptr, 16));
    }
    c.number = parts[3];
    c.initials = parts.size() == 5 ? parts[4] : "";
    // AddEntrants copies these texts into fixed arrays of the livery record, so an overlong one is
    // refused here instead of being cut there.
    if (c.number.size() > Livery::kTextChars || c.initials.size() > Livery::kTextChars) return false;
    if (c.number.find_first_not_of("0123456789") != std::string::npos) return false;
    // Capitals and spaces only: small letters are refused, not converted.
    if (c.initials.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ ") != std::string::npos) return false;
    *out = c;
    return true;
}

// ENTRANT:STYLE:KIND:RRGGBB.
bool ParseCreated(const std::string& text, CreatedRider* out) {
    // The same colon splitting as in ParseCustom, so a colon inside the slot's text would make a
    // sixth part and be refused.
    std::vector<std::string> parts;
    std::stringstream words(text);
    std::string word;
    while (std::getline(words, word, ':')) parts.push_back(word);
    if (parts.size() != 4 && parts.size() != 5) return false;
    f64 entrant = 0, style = 0, kind = 0;
    if (!Number(parts[0], 0, 19, &entrant) || entrant != f64(i32(entrant))) return false;
    // The style is also the index of a custom base, hence the bound taken from the livery table;
    // it must be a number here, not a name.
    if (!Number(parts[1], 0, f64(Livery::kBases - 1), &style) || style != f64(i32(style))) return false;
    if (!Number(parts[2], 1, 5, &kind) || kind != f64(i32(kind))) return false;
    if (parts[3].size() != 6 || parts[3].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    out->entrant = i32(entrant);
    out->style = u32(style);
    out->kind = u32(kind);
    out->colour = u32(std::strtoul(parts[3].c_str(), nullptr, 16));
    // The slot's text: what a livery slot holds, at most 8 characters.
    out->text = parts.size() == 5 ? parts[4] : std::string();
    // The fields are already written when this last test is made, so out may be used only after a
    // true result.
    return out->text.size() <= 8;
}

// Explains why a settings line would have no effect. Call it before the line is applied: the
// message quotes the setting's present text as the value it stays at.
std::string SettingWarning(const std::string& line) {
    // Cut as the settings reader cuts it.
    std::string cut = line;
    // The split works inside the buffer, which is why a copy of the line is passed. Afterwards the
    // buffer's start reads as the name and the returned pointer as the value; null means the line
    // could not be split, and no warning is given.
    const char* split = Tweak::SplitLine(cut.data());
    if (!split) return "";
    const std::string name = cut.c_str(), value = split;
    const TweakVar* var = TweakRegistry::Find(name.c_str());
    if (!var) return "no setting is called \"" + name + "\"";
    const TweakEnum* choice = dynamic_cast<const TweakEnum*>(var);
    // Only settings with named choices have their value checked; for the other kinds a known name
    // is enough. A value with an opening bracket is let through without a check.
    if (choice && choice->IndexOf(value.c_str()) < 0 && value.find('(') == std::string::npos) {
        return "\"" + value + "\" is none of the values " + var->RangeText() + ": it stays " + var->Text();
    }
    return "";
}

// The adjacent literals join into one static string, so the caller has nothing to free. The text
// is kept by hand: an option added to or changed in Parse has to be changed here as well.
const char* Usage() {
    return "usage: velkor_racesim [--track ID] [--bikes N] [--players N] [--start grid|pit|practice]\n"
           "                      [--mode MODE] [--race-end lapcount|timelimit|never] [--phases none|lights|all]\n"
           "                      [--seed S] [--seconds S] [--max-steps N] [--laps N] [--visible N]\n"
           "                      [--models a,b,...] [--backwards] [--set NAME=VALUE]... [--fit]\n"
           "                      [--png-chase FILE] [--png-cockpit FILE] [--sun-facing] [--grab STEP:FILE]...\n"
           "                      [--contact-sheet FILE]\n"
           "                      [--digest FILE] [--trace-rider N] [--camera K] [--camera-log FILE] [--engine-log FILE]\n"
           "                      [--season N] [--difficulty N] [--trace-catchup]\n"
           "                      [--force-fall KIND] [--split side|stacked] [--crash-at STEP] [--damage F]\n"
           "                      [--passby FILE]\n"
           "                      [--custom ENTRANT:BASE:RRGGBB,RRGGBB,RRGGBB:NUMBER[:INITIALS]]...\n"
           "                      [--created ENTRANT:STYLE:KIND:RRGGBB[:TEXT]]...\n"
           "                      [--attract ROW] [--director] [--dump-trackcams]\n"
           "                      [--record] [--verify-playback] [--perturb-step F] [--save-replay NAME]\n"
           "                      [--save-dir DIR] [--play-replay NAME] [--list-replays] [--ghost]\n"
           "  --record --verify-playback: the race's recording played back at its end,\n"
           "      each keyframe compared with the race played again; --perturb-step F\n"
           "      nudges bike 0 at playback step F. --save-replay NAME keeps the\n"
           "      recording in DIR (--save-dir), --play-replay NAME plays it instead of\n"
           "      a race, --list-replays prints the saved ones. --ghost: a ghost race\n"
           "      (bike 0 against its best lap), each lap's verdict and cue printed\n"
           "  --players: local players among the bikes, ridden by a computer rider through\n"
           "         their pads (or by VELKOR_SCRIPT's pads)\n"
           "  --phases: the start phases on: none (the race starts at once), the lights, or all\n"
           "  --seed: the step counter at the start, which draws the computer riders\n"
           "  --seconds, --max-steps: at most this long (0, the default: until every bike\n"
           "         has finished)\n"
           "  --fit: fit the computer riders to the track and print its row of\n"
           "         tools/circuit/ai_fits.cpp\n"
           "  --png-chase, --png-cockpit: pictures at the end from a chase view (behind\n"
           "         the first --custom or --created bike when there is one) and from\n"
           "         bike 0's cockpit\n"
           "  --sun-facing: the chase picture turns towards the sun for its last frames\n"
           "  --grab STEP:FILE: the frame drawn after race step STEP (playback step with\n"
           "         --play-replay), as a PNG, and the box the first camera's bike takes in it\n"
           "  --contact-sheet FILE: one PNG of 22 tiles, camera kinds 0 to 21 of this race\n"
           "  --digest FILE: a line a step: step, race frame, phase and a hash of the race\n"
           "  --trace-rider: print the animation rows bike N's rider goes through (and,\n"
           "         while it is off its bike, its lowest sphere's height every half second)\n"
           "  --attract ROW: an attract race of that row (0..16) of the attract table, a\n"
           "      minute unless --seconds says otherwise\n"
           "  --director: the director cuts the first camera and chooses its bike once the\n"
           "      race runs; a line a cut: cut FRAME KIND BIKE (and filter ON when every cut\n"
           "      picks a picture filter)\n"
           "  --scene NAME: bike 0 alone, set where the effect scene needs it and ridden\n"
           "      by tools/racesim/scenes/NAME.txt; the live particles, skid trails and\n"
           "      objects moved at its end, and --png-chase's picture then\n"
           "  --dump-trackcams: each trackside camera's flags, window and spline positions\n"
           "      and each helicopter point, once the race runs\n"
           "  --force-fall lowside|highside|endo|wheelie: knock bike 0 over that way at 10 s\n"
           "  --camera K: the views seen from camera kind K (0..21: chase 0, 1, 2,\n"
           "         cockpit 3, 4, rear 10, wheels 17, 18)\n"
           "  --camera-log FILE: a line a step of the first camera: kind, cut, eye,\n"
           "         forward, fov, blur, distance to the nearest wall, height above\n"
           "         the ground, the bike's step\n"
           "  --engine-log FILE: a line a step of the first camera's bike: main-loop step,\n"
           "         race frame, revs, maximum revs, gear, km/h, throttle, the pitch of\n"
           "         its engine's accelerating loop, its engine model\n"
           "  --crash-at STEP: the first camera's bike falls at race step STEP; the\n"
           "         step and the main loop's step counter then are printed\n"
           "  --damage F: every bike's damage held at F (0..1), its scratches drawn\n"
           "  --passby FILE: one bike at 50 m/s past a fixed camera 10 m to the side,\n"
           "         heard through the race's sound into the WAV file FILE (lockstep),\n"
           "         then the left and right level per 100 ms and the doppler ratio\n"
           "  --season N: N rounds on circuits 0 to N-1 with the circuits' grids of the\n"
           "         roster, each round's results and the standings after it\n"
           "  --difficulty: \"game/ai_difficulty\" 0 off, 1 easy, 2 normal, 3 hard, 4 legend\n"
           "         (the race set-up's own, off, when not given)\n"
           "  --trace-catchup: the computer riders' groups and start delays at the start,\n"
           "         then their speed and acceleration multipliers once a lap\n"
           "  --split: two players' views side by side or stacked (for this run: it saves\n"
           "         nothing)\n"
           "  --custom: entrant N's bike and rider race in a custom livery: BASE 0..8 or\n"
           "         a base name, colours A, B and C, the race number and the initials\n"
           "  --created: entrant N races as a created rider: its number key in style\n"
           "         0..8 (it rides that custom base's bike) and its first livery slot a\n"
           "         large logo of kind 1 (text) to 5 in the colour RRGGBB, with the\n"
           "         slot's TEXT (at most 8 characters) when given\n";
}

// When an option that holds one value is repeated, the last one wins, while --set, --grab,
// --custom, --created and --models add to their lists.
bool Parse(const std::vector<std::string>& args, Options* out, std::string* why) {
    // Filled from the defaults and copied to out only on success, so a refused command line leaves
    // the caller's options as they were.
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        f64 v = 0;
        Grab grab;
        CustomLivery custom;
        CreatedRider created;
        ForcedFall::Kind fall;
        // Options without a value are handled before the test for a missing value; otherwise one
        // standing last on the command line would be refused.
        if (a == "--backwards") {
            o.backwards = true;
            continue;
        }
        if (a == "--fit") {
            o.fit = true;
            continue;
        }
        if (a == "--sun-facing") {
            o.sunFacing = true;
            continue;
        }
        if (a == "--dump-trackcams") {
            o.dumpTrackCams = true;
            continue;
        }
        if (a == "--director") {
            o.director = true;
            continue;
        }
        if (a == "--trace-catchup") {
            o.traceCatchup = true;
            continue;
        }
        // The chained choice yields the field itself, not a copy, so the assignment sets the one
        // flag that was named.
        if (a == "--record" || a == "--verify-playback" || a == "--list-replays" || a == "--ghost") {
            (a == "--record" ? o.record : a == "--verify-playback" ? o.verifyPlayback
                                        : a == "--list-replays"    ? o.listReplays
                                                                   : o.ghost) = true;
            continue;
        }
        // Reached by a last word that is no plain flag. It may be a misspelt option or one whose
        // value is missing, so the message names both.
        if (!hasValue) {
            *why = a + ": unknown option or missing value";
            return false;
        }
        // Steps over the value, which is already copied. Whatever follows an option is its value,
        // even with dashes: "--track --fit" asks for a track called "--fit".
        ++i;
        if (a == "--track") {
            o.track = value;
        } else if (a == "--bikes" && Number(value, 1, 20, &v)) {
            o.bikes = i32(v);
        } else if (a == "--players" && Number(value, 0, 4, &v) && v == f64(i32(v))) {
            o.players = i32(v);
        } else if (a == "--seconds" && Number(value, 0, 3600, &v)) {
            o.seconds = f32(v);
        } else if (a == "--max-steps" && Number(value, 0, 1e9, &v) && v == f64(i64(v))) {
            // 0 is accepted and sets no step limit: DriveRace then goes by the seconds.
            o.maxSteps = i32(v);
        } else if (a == "--seed" && Number(value, -2147483648.0, 2147483647.0, &v) && v == f64(i64(v))) {
            // Any i32 is allowed, negative ones included. WriteRaceSettings puts it into the main
            // loop's step counter.
            o.seed = i32(i64(v));
        } else if (a == "--difficulty" && Number(value, 0, 4, &v) && v == f64(i32(v))) {
            // 0 is a choice of its own here: WriteRaceSettings applies any value from 0 up and
            // treats a negative one as not given.
            o.difficulty = i32(v);
        } else if (a == "--laps" && Number(value, 1, 50, &v)) {
            o.laps = i32(v);
        } else if (a == "--visible" && Number(value, 0, 20, &v)) {
            o.visible = i32(v);
        } else if (a == "--trace-rider" && Number(value, 0, 19, &v)) {
            o.traceRider = i32(v);
        } else if (a == "--scene" && !value.empty()) {
            o.scene = value;
        } else if (a == "--passby" && !value.empty()) {
            o.passby = value;
        } else if (a == "--crash-at" && Number(value, 1, 1e9, &v) && v == f64(i32(v))) {
            o.crashAt = i32(v);
        } else if (a == "--damage" && Number(value, 0, 1, &v)) {
            // 0 counts as given too: DriveRace then writes it to the bikes before each step, which
            // keeps them undamaged.
            o.damage = f32(v);
        } else if (a == "--camera" && Number(value, 0, 21, &v) && v == f64(i32(v))) {
            o.camera = i32(v);
        } else if (a == "--attract" && Number(value, 0, 16, &v) && v == f64(i32(v))) {
            // The range test above keeps the row inside the attract table. The row also sets track
            // and mode, so a --track or --mode standing later on the command line replaces them,
            // and an earlier one is lost.
            o.attract = i32(v);
            o.track = std::to_string(RaceSetup::kAttractTable[o.attract].circuit);
            o.mode = "demo";
            // A length given earlier is kept: "--seconds 20 --attract 3" runs 20 s, and "--attract
            // 3" alone runs 60 s. A later --seconds still replaces the minute.
            if (o.seconds <= 0.0f) o.seconds = 60.0f;
        } else if (a == "--camera-log" && !value.empty()) {
            o.cameraLog = value;
        } else if (a == "--engine-log" && !value.empty()) {
            o.engineLog = value;
        } else if (a == "--season" && Number(value, 1, 17, &v) && v == f64(i32(v))) {
            o.season = i32(v);
        } else if (a == "--force-fall" && ForcedFall::Parse(value.c_str(), &fall)) {
            // The kind parsed in the condition only proves the word valid. The word itself is
            // stored, and DriveRace parses it again at the step of the fall.
            o.forceFall = value;
        } else if (a == "--start" && (value == "grid" || value == "pit" || value == "practice")) {
            o.start = value == "grid" ? StartKind::kGrid : value == "pit" ? StartKind::kPitLane : StartKind::kPractice;
        } else if (a == "--mode" && IsMode(value)) {
            o.mode = value;
        } else if (a == "--race-end" && (value == "lapcount" || value == "timelimit" || value == "never")) {
            o.raceEnd = value;
        } else if (a == "--phases" && (value == "none" || value == "lights" || value == "all")) {
            o.phases = value == "none" ? PhaseChoice::kNone : value == "lights" ? PhaseChoice::kLights : PhaseChoice::kAll;
        } else if (a == "--split" && (value == "side" || value == "stacked")) {
            // Both values are real choices; WriteRaceSettings leaves the orientation alone only
            // when the field is negative.
            o.split = value == "side" ? 1 : 0;
        } else if (a == "--set" && value.find('=') != std::string::npos && value.find('=') > 0) {
            // The name before the first "=" must not be empty, but it is not looked up here. An
            // unknown name is reported by SettingWarning when the race is set up.
            o.settings.push_back(value);
        } else if (a == "--png-chase" && !value.empty()) {
            o.pngChase = value;
        } else if (a == "--png-cockpit" && !value.empty()) {
            o.pngCockpit = value;
        } else if (a == "--contact-sheet" && !value.empty()) {
            o.contactSheet = value;
        } else if (a == "--grab" && ParseGrab(value, &grab)) {
            // Grabs may come in any order and may share a step, since DriveRace looks through the
            // whole list after each step.
            o.grabs.push_back(grab);
        } else if (a == "--custom" && ParseCustom(value, &custom)) {
            o.custom.push_back(custom);
        } else if (a == "--created" && ParseCreated(value, &created)) {
            o.created.push_back(created);
        } else if (a == "--perturb-step" && Number(value, 0, 1e9, &v) && v == f64(i32(v))) {
            o.perturbStep = i32(v);
        } else if (a == "--save-replay" && !value.empty()) {
            o.saveReplay = value;
        } else if (a == "--save-dir" && !value.empty()) {
            o.saveDir = value;
        } else if (a == "--play-replay" && !value.empty()) {
            o.playReplay = value;
        } else if (a == "--digest" && !value.empty()) {
            o.digest = value;
        } else if (a == "--models" && !value.empty()) {
            std::stringstream list(value);
            std::string model;
            while (std::getline(list, model, ',')) {
                // Empty names are dropped, so "a,,b" gives a and b. AddEntrants deals the names
                // out in turn: two names over five entrants give a, b, a, b, a.
                if (!model.empty()) o.models.push_back(model);
            }
        } else {
            *why = a + " " + value + ": unknown option or bad value";
            return false;
        }
    }
    // Checked after the walk because --bikes may follow --custom. Entrants count from 0, so with 4
    // bikes the last one allowed is 3.
    for (const CustomLivery& c : o.custom) {
        if (c.entrant >= o.bikes) {
            *why = "--custom: entrant " + std::to_string(c.entrant) + " is past the last bike";
            return false;
        }
    }
    for (const CreatedRider& c : o.created) {
        if (c.entrant >= o.bikes) {
            *why = "--created: entrant " + std::to_string(c.entrant) + " is past the last bike";
            return false;
        }
    }
    // Players are counted among the bikes: AddEntrants asks for bikes minus players computer
    // riders, which must not become negative.
    if (o.players > o.bikes) {
        *why = "--players " + std::to_string(o.players) + " is more than --bikes " + std::to_string(o.bikes);
        return false;
    }
    if (o.season > 0 && o.players > 0) {
        *why = "--season races computer riders only (no --players)";
        return false;
    }
    *out = o;
    return true;
}

}  // namespace RaceSim
