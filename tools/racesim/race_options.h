// The race program's options, parsed from its command line.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace RaceSim {

enum class StartKind { kGrid, kPitLane, kPractice };
enum class PhaseChoice { kNone, kLights, kAll };

// A picture asked for: the frame drawn after that race step.
struct Grab {
    i32 step = 0;
    std::string path;
};

// An entrant marked custom (--custom): its bike and rider race in the
// livery of a custom base, in three colours, with a number and initials.
struct CustomLivery {
    i32 entrant = 0;
    u32 base = 0;
    u32 colours[3] = {};  // 0xRRGGBB
    std::string number, initials;
};

// An entrant that races as a created rider (--created): its number key in
// the style of a custom base (it rides the bike that base is built on) and
// its first livery slot a large logo of a kind (1 text, 2..5 a shape) in a
// colour with its text, the rest empty, as the create-rider screen makes
// them.
struct CreatedRider {
    i32 entrant = 0;
    u32 style = 1;
    u32 kind = 2;
    u32 colour = 0xFF00FF;  // 0xRRGGBB
    std::string text;       // at most 8 characters
};

struct Options {
    std::string track = "circuit01_2002";  // identifier or row number
    i32 bikes = 20;                        // entrants, 1..20
    // Local players among them (their pads filled by the computer rider of
    // their bike unless VELKOR_SCRIPT drives them); the others computer
    // riders of the roster.
    i32 players = 0;
    StartKind start = StartKind::kGrid;
    // "game/mode" by name; empty: quick_race (gp_practice for a practice
    // start).
    std::string mode;
    // "game/race_end": "lapcount", "timelimit" or "never".
    std::string raceEnd = "lapcount";
    PhaseChoice phases = PhaseChoice::kNone;
    // The step counter at the start (it draws the computer riders' order).
    i32 seed = 0;
    // At most this long; the race ends sooner once every bike has finished.
    // 0: until then, at most kLongestRace.
    f32 seconds = 0.0f;
    // At most this many race steps (0: no limit of its own).
    i32 maxSteps = 0;
    i32 laps = 3;
    i32 visible = -1;                 // "bike/number_visible"; -1 leaves it
    std::vector<std::string> models;  // entrants' models in turn; empty: the roster riders' own
    bool backwards = false;           // "game/no_backward_riders"
    // Settings lines ("name = value") applied and locked before the race
    // loads, so that the circuit's own files do not change them.
    std::vector<std::string> settings;
    // Fit the computer riders to the track and print its row of
    // tools/circuit/ai_fits.cpp instead of racing once.
    bool fit = false;
    std::string pngChase;    // a picture from the chase view at the end, when named
    std::string pngCockpit;  // ... and from bike 0's cockpit
    bool sunFacing = false;  // the chase picture looks towards the sun
    std::vector<Grab> grabs;
    std::string contactSheet;  // one picture of every camera kind, when named
    std::string digest;      // a line a step: step, frame, phase, the state's hash
    i32 traceRider = -1;     // the rider whose animation rows are printed; -1 none
    std::vector<CustomLivery> custom;
    std::vector<CreatedRider> created;
    // The cameras' kind held through the race (0..21); -1 leaves them to
    // the race.
    i32 camera = -1;
    // The scripted pass-by's WAV file; empty: a race as asked.
    std::string passby;
    // The race step at which the first camera's bike is made to fall; 0
    // none.
    i32 crashAt = 0;
    // Every bike's damage held at this level (0..1) through the race, for
    // its scratches; below 0 the race's own.
    f32 damage = -1.0f;
    std::string cameraLog;  // a line a step of what the first camera did
    std::string engineLog;  // a line a step of the engine its bike is heard with
    // An attract race of this row of the attract table (0..16): its
    // circuit, the demo mode and the attract counter; -1 none.
    i32 attract = -1;
    // The director chooses the first camera's kind and bike once the race
    // runs, and each cut is printed.
    bool director = false;
    // An effect scene (tools/racesim/scenes/NAME.txt); empty: a race.
    std::string scene;
    bool dumpTrackCams = false;  // print the circuit's camera windows when the race starts
    // Rounds of a season on circuits 0, 1, ... (0: one race); the riders
    // are the circuits' grid rows of the roster.
    i32 season = 0;
    i32 difficulty = -1;     // "game/ai_difficulty" 0..4; -1 the race set-up's own
    bool traceCatchup = false;  // the catch-up's groups, delays and multipliers
    std::string forceFall;   // "lowside", "highside", "endo" or "wheelie": bike 0 knocked over at 10 s
    // Two players' views side by side (1) or stacked (0), the saved
    // settings' split byte; -1 leaves it.
    i32 split = -1;
    // Replays (replay_run.h): the race's recording played back in the same
    // run with every keyframe compared; a float of one bike nudged at that
    // playback step (-1 none); saved under a name into a folder; a saved
    // one played instead of a race; the saved ones listed; each ghost lap's
    // verdict printed.
    bool record = false;
    bool verifyPlayback = false;
    i32 perturbStep = -1;
    std::string saveReplay;
    std::string saveDir;
    std::string playReplay;
    bool listReplays = false;
    bool ghost = false;
    // The riders are drawn (Riders::drawn): their whole poses are built.
    // The race program clears it when it draws no picture.
    bool ridersDrawn = true;
};

// ENTRANT:BASE:RRGGBB,RRGGBB,RRGGBB:NUMBER[:INITIALS] (BASE 0..8 or a base
// name; a number of up to three digits, initials of up to three letters).
bool ParseCustom(const std::string& text, CustomLivery* out);

constexpr f32 kLongestRace = 1200.0f;

// Every option after the program's name; false with why on anything wrong.
bool Parse(const std::vector<std::string>& args, Options* out, std::string* why);

// What a --set line would leave undone, for a warning: a name no setting
// has, or a word that names none of a choice's values (the settings reader
// leaves such a choice as it was: "game/weather=2" is not the rain,
// "game/weather=rainy" is); empty when the line takes.
std::string SettingWarning(const std::string& line);

// The usage text.
const char* Usage();

}  // namespace RaceSim
