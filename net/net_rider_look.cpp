/*
 * Turns a rider's appearance into a fixed block of 177 bytes and back, and compares two of them.
 * Write and Read must walk the fields in the same order with the same widths: 1 + 4 + 2 * 13 + 8 *
 * 18 + 2 bytes. Read pulls the rider, ratings, livery kinds and set-up word into range and keeps
 * the colours as they come.
 */
#include "net/net_rider_look.h"

#include <algorithm>
#include <cstring>

#include "net/net_bytes.h"

bool RiderLook::Write(NetWriter& w) const {
    w.U8(u8(rider));
    w.Bytes(ratings, 4);
    for (const Scheme& s : schemes) {
        w.U8(s.scheme);
        w.Bytes(s.rgb, 12);
    }
    for (const Livery& l : livery) {
        char text[9] = {};
        if (l.kind == kTextKind) {
            for (u32 i = 0; i < 8 && l.text[i]; ++i) text[i] = l.text[i];
            // A text never begins with the mark of a kind.
            if (u8(text[0]) == kKindMark) text[0] = '?';
        } else {
            text[0] = char(kKindMark);
            text[1] = char(l.kind < kLiveryKinds ? l.kind : 0);
        }
        w.Text(text, 8);
        w.Bytes(l.rgb, 3);
        w.Bytes(l.extra, 7);
    }
    w.U16(setupWord);
    return !w.overflow;
}

bool RiderLook::Read(NetReader& r) {
    // One check for the whole block up front means a short message never leaves the look half
    // overwritten.
    if (r.Remaining() < kWireSize) {
        r.Skip(kWireSize);
        return false;
    }
    // Each byte from a peer is brought into its range: a rider of the
    // roster or the player's own, ratings as a record keeps them.
    rider = i8(r.U8());
    // Byte 0xFF arrives as -1, the player's own rider; 22 or -2 becomes roster rider 0.
    if (rider < kOwnRider || rider >= kRosterRiders) rider = 0;
    r.Read(ratings, 4);
    for (u8& rating : ratings)
        if (rating > kMostRating) rating = kMostRating;
    for (Scheme& s : schemes) {
        s.scheme = r.U8();
        r.Read(s.rgb, 12);
    }
    for (Livery& l : livery) {
        r.Text(l.text, 8);
        l.kind = kTextKind;
        if (u8(l.text[0]) == kKindMark) {
            const u8 kind = u8(l.text[1]);
            // A marked slot that claims to be text contradicts itself, so kind 1 becomes 0 just as
            // kinds from 6 up do.
            l.kind = kind < kLiveryKinds && kind != kTextKind ? kind : 0;
            std::memset(l.text, 0, sizeof l.text);
        }
        r.Read(l.rgb, 3);
        r.Read(l.extra, 7);
    }
    setupWord = ClampSetupWord(r.U16());
    return true;
}

u16 RiderLook::ClampSetupWord(u16 word) {
    // Tyres and gearing take 0..2, the three sliders 0..10 (each -1..1 once
    // unpacked for the bike).
    const u32 a = std::min<u32>(word & 3u, 2u);
    const u32 b = std::min<u32>((word >> 2) & 3u, 2u);
    const u32 c = std::min<u32>((word >> 4) & 15u, 10u);
    const u32 d = std::min<u32>((word >> 8) & 15u, 10u);
    const u32 e = std::min<u32>((word >> 12) & 15u, 10u);
    // With all bits set, 0xFFFF, the fields clamp to 2, 2, 10, 10 and 10 and pack to 0xAAAA.
    return u16(a | b << 2 | c << 4 | d << 8 | e << 12);
}

bool RiderLook::operator==(const RiderLook& o) const {
    if (rider != o.rider || std::memcmp(ratings, o.ratings, 4) != 0 || setupWord != o.setupWord) return false;
    for (int i = 0; i < 2; ++i)
        if (schemes[i].scheme != o.schemes[i].scheme || std::memcmp(schemes[i].rgb, o.schemes[i].rgb, 12) != 0)
            return false;
    for (int i = 0; i < 8; ++i)
        if (livery[i].kind != o.livery[i].kind || std::strcmp(livery[i].text, o.livery[i].text) != 0 ||
            std::memcmp(livery[i].rgb, o.livery[i].rgb, 3) != 0 || std::memcmp(livery[i].extra, o.livery[i].extra, 7) != 0)
            return false;
    return true;
}
