#include "net/net_rider_look.h"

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
    if (r.Remaining() < kWireSize) {
        r.Skip(kWireSize);
        return false;
    }
    rider = i8(r.U8());
    r.Read(ratings, 4);
    for (Scheme& s : schemes) {
        s.scheme = r.U8();
        r.Read(s.rgb, 12);
    }
    for (Livery& l : livery) {
        r.Text(l.text, 8);
        l.kind = kTextKind;
        if (u8(l.text[0]) == kKindMark) {
            const u8 kind = u8(l.text[1]);
            l.kind = kind < kLiveryKinds && kind != kTextKind ? kind : 0;
            std::memset(l.text, 0, sizeof l.text);
        }
        r.Read(l.rgb, 3);
        r.Read(l.extra, 7);
    }
    setupWord = r.U16();
    return true;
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
