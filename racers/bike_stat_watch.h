// The race values of a bike that network play replicates: a table of 25
// watched 32-bit words, one of which rides along with each of the bike's
// records in the game state. At the end of every bike step the watch notes
// the words that changed (each change is then sent five times); the sender
// picks one entry for each record, and the receiver applies the value it
// gets to the bike's own word.
//
// Entries: 0-20 the lap timer's section words and 21 its packed split
// result (in tag scoring), 22 the best lap time, 23 the last lap time, 24
// the stunt score (in stunt scoring). Only the words the bike keeps today
// are watched (the best and last lap); the others stay empty until the full
// lap timer and the arcade rules hold them.
#pragma once

#include <limits>

#include "core/types.h"

struct Bike;

struct BikeStatWatch {
    static constexpr i32 kEntries = 25;
    static constexpr i32 kBestLap = 22;
    static constexpr i32 kLastLap = 23;
    // Times a changed value is sent before the entries take turns again.
    static constexpr i32 kRepeats = 5;
    // Older than any race frame, those before the start included.
    static constexpr i32 kNeverSent = std::numeric_limits<i32>::min();

    // Puts a received value into the watched word.
    using Apply = void (*)(i32* word, i32 value);
    struct Entry {
        i32* word = nullptr;  // null: the entry watches nothing
        i32 last = 0;         // the value when last looked at
        i32 sendFrame = kNeverSent;
        Apply apply = nullptr;
        i32 repeats = 0;  // sends left of the last change
    };
    Entry entries[kEntries];

    // Makes the bike's watch over its lap timer's words (bike->statWatch);
    // null when memory ran out or the bike has no lap timer.
    static BikeStatWatch* Create(Bike* bike);
    // Once at the end of every bike step: each watched word that changed
    // takes the race frame as its send frame and is to be sent kRepeats
    // times.
    static void Update(Bike* bike);
    // The entry to send with the bike's record this frame (-1 when none
    // watches anything) and its value: the one with the most sends left
    // (the lower index on a tie), else the one sent longest ago. It takes
    // the race frame as its send frame and one send less.
    static i32 Pick(Bike* bike, i32* value);
    // A value received for the entry; ignored for an entry out of range or
    // watching nothing, and when the bike's word holds it already.
    static void Receive(Bike* bike, i32 entry, i32 value);
};
