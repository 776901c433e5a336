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
        w.Text(l.text, 8);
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
        if (std::strcmp(livery[i].text, o.livery[i].text) != 0 || std::memcmp(livery[i].rgb, o.livery[i].rgb, 3) != 0 ||
            std::memcmp(livery[i].extra, o.livery[i].extra, 7) != 0)
            return false;
    return true;
}
