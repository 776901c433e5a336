// A rider's appearance for a network race: which rider, its four ratings,
// two colour schemes, eight livery slots and the bike's set-up word
// (177 bytes on the wire). A livery slot's eight text bytes carry its kind
// too: a slot that shows its text sends the text, any other kind sends
// kKindMark and the kind in their place.
#pragma once

#include "core/types.h"

struct NetReader;
struct NetWriter;

struct RiderLook {
    static constexpr u32 kWireSize = 177;
    static constexpr i8 kOwnRider = -1;  // the player's own created rider
    static constexpr i8 kRosterRiders = 22;
    static constexpr u8 kMostRating = 63;  // the six bits a record keeps

    struct Scheme {
        u8 scheme = 9;
        u8 rgb[4][3] = {};
    };
    static constexpr u8 kLiveryKinds = 6;  // 0 empty, 1 text, 2..5 shapes
    static constexpr u8 kTextKind = 1;
    static constexpr u8 kKindMark = 0x01;  // never typed into a text

    struct Livery {
        u8 kind = kTextKind;
        char text[9] = "Velkor";  // 8 bytes on the wire, kept terminated
        u8 rgb[3] = {255, 255, 255};
        u8 extra[7] = {'@', '@', 0, 0, 0, 0, 0};
    };

    i8 rider = 0;  // roster index, or kOwnRider
    u8 ratings[4] = {};
    Scheme schemes[2];
    Livery livery[8];
    u16 setupWord = 0x5554;

    // Writes the 177 bytes (through WriteIfChanged when the writer compares).
    bool Write(NetWriter& writer) const;
    // Reads 177 bytes, each brought into its range (the rider, the ratings,
    // the livery kinds, the set-up word's fields); false (the look
    // unchanged) when the reader runs out.
    bool Read(NetReader& reader);
    // A bike set-up word with each field held inside its range.
    static u16 ClampSetupWord(u16 word);
    bool operator==(const RiderLook& other) const;
};
