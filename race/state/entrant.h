// One rider slot of the race set-up: who rides (kind, rider, player), with
// what (bike model, set-up, livery) and where (grid slot, order), as the race
// set-up fills it and the racers, the bike physics and the race read it.
#pragma once

#include "core/types.h"

class RosterRider;

// 0 an empty slot, 1 a local player, 2 a human rider on another machine (its
// bike never crashes here: its state comes from the network), 3 a computer
// rider of the roster, 4 a computer rider without player settings (one run
// on another machine), 5 a ghost bike replayed from stored data (its contact
// goes on the world's second list).
enum EntrantKind : i32 {
    kEntrantEmpty = 0,
    kEntrantLocalPlayer = 1,
    kEntrantNeverCrashes = 2,
    kEntrantComputer = 3,
    kEntrantComputerNoCrash = 4,
    kEntrantRemotePlayer = 5,
    kEntrantRemoteHuman = kEntrantNeverCrashes,
    kEntrantRemoteComputer = kEntrantComputerNoCrash,
    kEntrantGhost = kEntrantRemotePlayer,
};

// A livery's colour block: a style word and three colours.
struct LiveryBlock {
    u32 style = 9;
    u32 colours[3] = {};
    u8 spare[4] = {};
};

// A text painted on the bike: six characters, a colour, two marker bytes.
struct LiveryText {
    static constexpr u32 kChars = 6;
    u32 word = 0;
    char text[kChars + 3] = "Velkor";
    i8 colour[4] = {-1, -1, -1, -1};
    u8 markers[2] = {0x40, 0x40};
    u8 spare[5] = {};
};

struct Entrant {
    // The set-up choices, each -1..1: the tyre compound (-1 soft, 0 medium,
    // 1 hard), the front and back suspension and the wheelbase (steps of
    // 0.2, stored as (n - 5) x 0.2) and the gearing (-1 low, 0, 1 high).
    enum Setup : i32 { kTyres = 0, kFrontSuspension, kBackSuspension, kWheelbase, kGearing, kSetupCount };
    // The rider's ratings, one per blend factor of the bike's parameters.
    static constexpr i32 kRatingCount = 4;
    static constexpr i32 kModelNameSize = 32;
    static constexpr u32 kNameSize = 120;
    static constexpr i32 kSessionWords = 3;
    static constexpr i32 kLiveryTexts = 8;

    Entrant();
    Entrant(const Entrant& other);
    Entrant& operator=(const Entrant& other);

    i32 kind = kEntrantLocalPlayer;
    // The flag byte: the rider changes gear by hand.
    u8 playerFlag = 0;
    const char* riderName = nullptr;  // owned by the rider (or a replay's record)
    u8 riderByte = 0;
    u32 riderWord = 2;
    // The local player record attached (-1 none) and the pad of a local
    // player.
    i32 playerIndex = -1;
    i32 controllerIndex = 0;
    const char* secondName = nullptr;
    const char* thirdName = nullptr;
    const char* displayName = nullptr;  // the name buffer, or "" in a network race
    i32 ratings[kRatingCount] = {50, 50, 50, 50};
    i32 gridSlot = -1;  // the start position index; -1 unset
    i32 order = -1;     // the rank computer riders are placed by; -1 unset
    f32 sessionWords[kSessionWords] = {};  // the session's three values
    u8 out = 0;    // out of the classification: ranked after the others
    u8 rainy = 0;  // the race is wet
    f32 setup[kSetupCount] = {};
    u32 setupWord = 0;
    char name[kNameSize] = {};
    const char* shortName = nullptr;  // into name
    // The bike's and the rider's livery (style: the custom base, 9 none;
    // the colours' bytes red, green, blue, alpha in memory order; spare: the
    // number or the initials), the logo's elements, and whether the bike
    // and rider race in them.
    LiveryBlock livery[2];
    LiveryText liveryTexts[kLiveryTexts];
    u8 customLivery = 0;
    RosterRider* rider = nullptr;

    // What the racers and the bike physics read beside them.
    u8 seeThrough = 0;          // no collisions with other bikes
    f32 forceFeedback[2] = {};  // per wheel, front and rear
    // Realism, 0..1 (0 for computer riders); the second is the simulation
    // level.
    f32 realism[3] = {};
    f32 offRoad = 0.0f;
    // The race set-up's divisor of the double-tap decay (taken as at least 1).
    i32 doubleTapSteps = 1;
    char model[kModelNameSize] = {};

    bool IsEmpty() const { return kind == kEntrantEmpty; }
    bool IsHuman() const { return kind == kEntrantLocalPlayer || kind == kEntrantRemoteHuman; }
    bool IsComputer() const { return kind == kEntrantComputer || kind == kEntrantComputerNoCrash; }
    f32 SimulationLevel() const { return realism[1]; }

    // Copies text into the name buffer (cut at a character boundary to fit,
    // always terminated) and points the display name at it. The short name
    // is the name's last word: after the first blank, words that begin with a
    // capital letter A to Z are passed over and the first one that does not
    // (or the last word) begins it; without a blank, or with keepWhole, it
    // is the whole name.
    void SetName(const char* text, bool keepWhole);
    // The flag byte, the rider's byte and word, ratings, grid slot, order,
    // session words, rain flag, set-up, liveries and the four text pointers.
    void CopyFrom(const Entrant& other);
    // The set-up choices of a 16-bit set-up word.
    void SetSetup(u16 word);
};
