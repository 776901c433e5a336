// Every message type written and read back through a datagram, the slot
// payloads likewise, and malformed messages refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "net/net_bytes.h"
#include "net/net_datagram.h"
#include "net/net_messages.h"
#include "net/net_slot_payload.h"
#include "platform/net/udp_socket.h"

namespace {

using Bytes = std::vector<u8>;

// Returns the type byte and fields just as NetMessage::Write lays them down, cut to w.used. Two
// results can therefore be compared byte for byte. A failed write is reported with EXPECT because
// gtest's ASSERT macros need a function that returns void.
template <typename Message>
Bytes NetWritten(const Message& m) {
    u8 buffer[2048];
    NetWriter w(buffer, sizeof buffer);
    EXPECT_TRUE(NetMessage::Write(w, m));
    return Bytes(buffer, buffer + w.used);
}

// The message as the only one after another, through a datagram and back.
NetReader NetThroughDatagram(const Bytes& message, NetOutgoing& out, u8* type) {
    // A message without fields goes in front, so the walk has to step over one message to reach
    // the one under test. The caller owns out, so the datagram's bytes are still there when it
    // reads on with the returned reader.
    const u8 before[] = {NetMsg::kLeave};
    out.Clear();
    out.Append(before, 1);
    out.Append(message.data(), u32(message.size()));
    const u32 n = out.Finish();
    NetMessageWalk walk;
    EXPECT_TRUE(walk.Begin(NetReader(out.bytes, n)));
    NetReader r;
    EXPECT_TRUE(walk.Next(r, *type));
    // The first call gives the kLeave in front; this one overwrites r and type with the message
    // under test.
    EXPECT_TRUE(walk.Next(r, *type));
    return r;
}

// Writes the message, reads it back through a datagram, then writes the copy again and compares
// the bytes. That covers every field the writer puts out without naming it, and AtEnd shows that
// the reader left nothing over. A field the writer skips would not be noticed, so callers also
// check chosen values of the returned copy.
template <typename Message>
Message NetRoundTrip(const Message& m, u8 expectedType) {
    const Bytes written = NetWritten(m);
    NetOutgoing out;
    u8 type = 0;
    NetReader r = NetThroughDatagram(written, out, &type);
    EXPECT_EQ(type, expectedType);
    Message back;
    EXPECT_TRUE(NetMessage::Read(r, back));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(NetWritten(back), written) << "type " << int(expectedType);
    return back;
}

// The public and private addresses differ, so a reader that swapped them or dropped the private
// one would show.
NetAddress NetSampleAddress() {
    NetAddress a;
    const u32 inside = Plat::Udp::Ipv4(192, 168, 0, 7);
    a.Set(Plat::Udp::Ipv4(81, 2, 3, 4), 41455, 0, &inside);
    return a;
}

// The riders get different names, keys and colours, so records that come back in the wrong order
// are noticed. The caller must keep riders within the array; the tests here ask for at most 4.
NetPlayerInfo NetSampleInfo(u8 riders) {
    NetPlayerInfo info;
    // The mask clears the low two bits, as in the other player ids used here (8, 12, 0x44). 0x1234
    // has them clear already and stays as it is.
    info.id = 0x1234 & 0xFFFC;
    info.riderCount = riders;
    info.address = NetSampleAddress();
    info.bandwidth = 640;
    for (u8 i = 0; i < riders; ++i) {
        std::snprintf(info.riders[i].name, sizeof info.riders[i].name, "Rider number %d", i);
        info.riders[i].key[0] = 0x1234u + i;
        info.riders[i].key[1] = 0xDEADBEEFu;
        // Kept to 0 or 1, because the reader turns any non-zero flag into 1 and another value
        // would not be written back as the same byte.
        info.riders[i].flag = i & 1;
        info.riders[i].colour = u8(1 + i);
    }
    return info;
}

// Sets a few fields deep inside the arrays and leaves the rest at their defaults, so a read that
// slips by some bytes puts a value in the wrong place.
RiderLook NetSampleLook() {
    RiderLook look;
    look.rider = RiderLook::kOwnRider;
    look.ratings[2] = 47;
    look.schemes[1].rgb[3][2] = 200;
    std::strcpy(look.livery[5].text, "Bolt");
    look.setupWord = 0x1234;
    return look;
}

TEST(NetMessages, EveryTypeComesBackThroughADatagram) {
    {
        const u8 payload[] = {1, 2, 3};
        // The first value, 7, comes back as the message type, and Read needs that type handed to
        // it. The update therefore cannot go through NetRoundTrip, whose Read call takes no type.
        NetSlotUpdate m{7, 99, payload, 3};
        u8 buffer[64];
        NetWriter w(buffer, sizeof buffer);
        ASSERT_TRUE(NetMessage::Write(w, m));
        NetOutgoing out;
        u8 type = 0;
        NetReader r = NetThroughDatagram(Bytes(buffer, buffer + w.used), out, &type);
        EXPECT_EQ(type, 7);
        NetSlotUpdate back;
        ASSERT_TRUE(NetMessage::Read(r, type, back));
        EXPECT_EQ(back.sequence, 99u);
        EXPECT_EQ(Bytes(back.payload, back.payload + back.payloadLength), Bytes(payload, payload + 3));
    }
    NetAck ack;
    // Eleven different values, 1, 1001 up to 10001, so that no two entries can change places
    // unseen.
    for (int k = 0; k < 11; ++k) ack.applied[k] = u32(k * 1000 + 1);
    // The count is not sent: the reader gets it from the bytes left after the 44 of applied, two
    // for each id. Here 6 bytes give 3.
    ack.unknownCount = 3;
    ack.unknownIds[0] = 8;
    ack.unknownIds[1] = 12;
    ack.unknownIds[2] = 0x3FFC;
    EXPECT_EQ(NetRoundTrip(ack, NetMsg::kAck).unknownCount, 3);

    NetRiderSetup setup;
    setup.sequence = 5;
    setup.riderCount = 2;
    // looks[0] stays at its default, so two riders read in the wrong order would fail the
    // comparison below.
    setup.looks[1] = NetSampleLook();
    // A negative value shows that the sign survives the trip.
    setup.values[0] = -1;
    setup.values[1] = 123456;
    const NetRiderSetup setupBack = NetRoundTrip(setup, NetMsg::kRiderSetup);
    EXPECT_EQ(setupBack.riderCount, 2);
    EXPECT_TRUE(setupBack.looks[1] == setup.looks[1]);
    EXPECT_EQ(setupBack.values[0], -1);

    NetJoin join;
    join.ridersWanted = 2;
    join.address = NetSampleAddress();
    EXPECT_EQ(NetRoundTrip(join, NetMsg::kJoin).address.privateIp, join.address.privateIp);

    NetJoinAccepted accepted;
    accepted.id = 0x44;
    accepted.colours[3] = 19;
    accepted.address = NetSampleAddress();
    EXPECT_EQ(NetRoundTrip(accepted, NetMsg::kJoinAccepted).colours[3], 19);

    NetHostInfo hostInfo;
    hostInfo.raceNumber = 7;
    hostInfo.host = NetSampleInfo(4);
    const NetHostInfo hostBack = NetRoundTrip(hostInfo, NetMsg::kHostInfo);
    EXPECT_STREQ(hostBack.host.riders[3].name, "Rider number 3");
    EXPECT_EQ(hostBack.host.address.port, 41455);

    // Both types carry the same body, so the type is passed to Write separately and the body is
    // read with NetPlayerInfo's own Read.
    for (u8 type : {NetMsg::kPlayerInfo, NetMsg::kPeerInfo}) {
        const NetPlayerInfo info = NetSampleInfo(3);
        u8 buffer[512];
        NetWriter w(buffer, sizeof buffer);
        ASSERT_TRUE(NetMessage::Write(w, type, info));
        // One type byte, then 15 bytes (id 2, rider count 1, address 10, bandwidth 2), then 110
        // for each rider: 100 of name, 8 of key, flag and colour. Three riders make 346.
        EXPECT_EQ(w.used, 1u + 15 + 3 * 110);
        NetOutgoing out;
        u8 got = 0;
        NetReader r = NetThroughDatagram(Bytes(buffer, buffer + w.used), out, &got);
        EXPECT_EQ(got, type);
        NetPlayerInfo back;
        ASSERT_TRUE(back.Read(r));
        EXPECT_EQ(back.riders[2].key[1], 0xDEADBEEFu);
        EXPECT_EQ(back.bandwidth, 640);
    }

    NetHostStatus status;
    status.sequenceSum = 1000;
    status.setupSequence = 3;
    // The tail is optional and has no mark of its own in the message: the fields before it take 8
    // bytes, and a message that ends there reads as having none. Both forms are tried, first
    // without and then with the tail.
    EXPECT_FALSE(NetRoundTrip(status, NetMsg::kHostStatus).hasTail);
    status.hasTail = true;
    status.tailKind = NetHostStatus::kTailSecondsLeft;
    status.tailValue = 300;
    EXPECT_EQ(NetRoundTrip(status, NetMsg::kHostStatus).tailValue, 300);

    NetProgress progress;
    progress.state = 0x35;
    progress.count = 3;
    progress.keys[0] = 0;
    // The three values need one, three and four bytes, so different lengths of the compact form
    // are written and read.
    progress.values[0] = 255;
    progress.keys[1] = 21;
    progress.values[1] = 0x10000;
    progress.keys[2] = 55;
    progress.values[2] = 0x1000000;
    EXPECT_EQ(NetRoundTrip(progress, NetMsg::kProgress).values[2], 0x1000000u);

    // These types are a type byte and nothing more, so the reader must be at its end as soon as
    // the walk returns it.
    for (u8 type : {NetMsg::kLeave, NetMsg::kSessionFull, NetMsg::kRemoved, NetMsg::kRemovedOther,
                    NetMsg::kSessionClosed, NetMsg::kEndOfData, NetMsg::kSearch}) {
        u8 buffer[4];
        NetWriter w(buffer, sizeof buffer);
        ASSERT_TRUE(NetMessage::WriteEmpty(w, type));
        NetOutgoing out;
        u8 got = 0;
        const NetReader r = NetThroughDatagram(Bytes(buffer, buffer + w.used), out, &got);
        EXPECT_EQ(got, type);
        EXPECT_TRUE(r.AtEnd());
    }

    NetGameState state;
    state.frameWord = 0xC123;
    state.count = 2;
    state.records[0].head = 0x83;
    state.records[0].valueKey = 22;
    state.records[0].value = 70000;
    // The last of the block's 56 bytes, so a block copied short would show.
    state.records[0].block[55] = 0x77;
    // No value is set for this record. It still takes a key and a value byte on the wire, and must
    // come back with kNoValueKey.
    state.records[1].head = 0x45;
    const NetGameState stateBack = NetRoundTrip(state, NetMsg::kGameState);
    EXPECT_EQ(stateBack.records[1].valueKey, NetGameState::kNoValueKey);
    EXPECT_EQ(stateBack.records[0].block[55], 0x77);

    NetSearchReply reply;
    reply.host = NetSampleAddress();
    reply.riders = 3;
    reply.freeSlots = 13;
    std::strcpy(reply.name, "The host");
    reply.racing = 1;
    reply.optionMean = 50;
    reply.option = 2;
    reply.optionWord = 0x0302;
    reply.options[3] = 9;
    // The type byte and 72 bytes of fields. The cut reply in the malformed cases has 70 bytes and
    // no type byte, so it is two short.
    EXPECT_EQ(NetWritten(reply).size(), 73u);
    EXPECT_EQ(NetRoundTrip(reply, NetMsg::kSearchReply).optionWord, 0x0302);

    NetChat chat;
    chat.ack = 4;
    chat.count = 2;
    chat.lines[0].number = 5;
    std::strcpy(chat.lines[0].text, "hello");
    // The text is left empty: the line is then its four-byte number and a single zero, and must
    // still count as a line.
    chat.lines[1].number = 6;
    const NetChat chatBack = NetRoundTrip(chat, NetMsg::kChat);
    EXPECT_STREQ(chatBack.lines[0].text, "hello");
    EXPECT_STREQ(chatBack.lines[1].text, "");
}

// Writes each of the eleven slots from one filled payload, reads it back and writes the copy
// again. The slot number is not part of the bytes, so Read is told it and must keep it in the
// payload, or the second Write would choose another layout.
TEST(NetMessages, SlotPayloadsComeBack) {
    for (u8 k = 0; k < 11; ++k) {
        NetSlotPayload p;
        p.slot = k;
        p.raceNumber = 3;
        p.slot1Sequence = 17;
        p.raceKind = NetSlotPayload::kNoPoints | 3;
        // The last of the 136 settings bytes that slot 1 carries.
        p.raceSettings[135] = 0x5A;
        // Slots 0 and 1 hold no list, so their count is 0. Slots 4 to 7 hold up to 4 entrants
        // each, and the others up to 16 entries; the counts here are those limits, and the
        // malformed cases go past them.
        p.count = k == 1 || k == 0 ? 0 : (k >= 4 && k <= 7 ? 4 : 16);
        for (int i = 0; i < 16; ++i) {
            p.players[i] = {u16(4 * (i + 1)), u8(0x12)};
            p.numbers[i] = {u16(4 * (i + 1) + 1), u32(i * 77)};
            // Slot 8 sends two bytes a record, so its values stay small (2 to 62). The other
            // values use the full 32 bits, which a narrower write would cut.
            p.perRecord[i] = k == 8 ? u32(4 * i + 2) : u32(0xFFFFFFFF - i);
        }
        // The last of the four entrants, reached correctly only if the three before it are read at
        // their full 180 bytes.
        p.entrants[3].owner = 9;
        p.entrants[3].entrantByte = 0x85;
        p.entrants[3].look = NetSampleLook();
        // The largest payloads are those of slots 4 to 7: 9 bytes and 4 entrants of 180 make 729.
        u8 buffer[768];
        NetWriter w(buffer, sizeof buffer);
        ASSERT_TRUE(p.Write(w)) << int(k);
        NetReader r(buffer, w.used);
        NetSlotPayload back;
        ASSERT_TRUE(back.Read(r, k)) << int(k);
        EXPECT_EQ(back.count, p.count) << int(k);
        if (k >= 4 && k <= 7) {
            EXPECT_EQ(back.raceKind, p.raceKind) << int(k);
        }
        u8 again[768];
        NetWriter w2(again, sizeof again);
        back.Write(w2);
        // A failed second write would leave fewer bytes, so this comparison catches that as well.
        EXPECT_EQ(Bytes(again, again + w2.used), Bytes(buffer, buffer + w.used)) << int(k);
    }
}

// Malformed messages: each reader refuses, whatever the rest holds.
TEST(NetMessages, MalformedMessagesAreRefused) {
    // The byte lists here hold fields without the type byte, since the walk has already taken it
    // when a message's Read gets its reader.
    auto fields = [](std::initializer_list<int> bytes) {
        Bytes b;
        for (int v : bytes) b.push_back(u8(v));
        return b;
    };
    // All five riders' bytes are present, so the refusal has to come from the count and not from
    // running out of data.
    const Bytes info5 = [] {
        Bytes b = {0x08, 0x00, 5};  // id, five riders
        b.resize(3 + 10 + 2 + 5 * 110, 0);
        return b;
    }();
    const Bytes infoCut = [] {
        NetPlayerInfo info = NetSampleInfo(2);
        u8 buffer[512];
        NetWriter w(buffer, sizeof buffer);
        info.Write(w);
        return Bytes(buffer, buffer + w.used - 1);  // the second rider's colour is missing
    }();
    // 44 bytes of applied and five whole two-byte ids: nothing is cut, there is just one id too
    // many for the reader to take.
    const Bytes ackFiveIds = [] {
        Bytes b(44 + 10, 0);
        return b;
    }();
    // The state byte, then 17 complete pairs of a key and a one-byte value.
    const Bytes progress17 = [] {
        Bytes b = {0x01};
        for (int i = 0; i < 17; ++i) b.insert(b.end(), {u8(i), 0x05});
        return b;
    }();
    // The frame word, then 17 whole records of 59 bytes: head, key without a value, zero value
    // byte and the 56-byte block. In all 1005 bytes.
    const Bytes state17 = [] {
        Bytes b = {0x00, 0x00};
        for (int i = 0; i < 17; ++i) {
            b.insert(b.end(), {u8(i), 0x3F, 0x00});
            b.resize(b.size() + 56, 0);
        }
        return b;
    }();
    const Bytes chatUnterminated = fields({0, 0, 0, 0, 1, 0, 0, 0, 'h', 'i'});
    // The four bytes of ack, then nine complete lines of six bytes: number, one letter and the
    // closing zero.
    const Bytes chatNine = [] {
        Bytes b(4, 0);
        for (int i = 0; i < 9; ++i) b.insert(b.end(), {u8(i + 1), 0, 0, 0, 'x', 0});
        return b;
    }();
    // The sequence, then five riders of 181 bytes, a look of 177 and a value of 4. No count is
    // sent, so the reader has to find five from the length.
    const Bytes setupFive = [] {
        Bytes b(4, 0);
        b.resize(4 + 5 * (177 + 4), 0);
        return b;
    }();
    // The reader is wrapped in a function because the calls differ: some are members, some are
    // overloads of NetMessage::Read, and slot payloads also need their slot number.
    struct Case {
        const char* name;
        std::function<bool(NetReader&)> read;
        Bytes fields;
    };
    // The cut cases end inside a field or an entry. An ack of 45 bytes has one byte after the 44,
    // half an id; slot 9 with 4 + 6 bytes has one value and half of the next; slot 10 with 7 has
    // one six-byte pair and a byte over.
    const Case cases[] = {
        {"player info with five riders", [](NetReader& r) { NetPlayerInfo m; return m.Read(r); }, info5},
        {"player record cut short", [](NetReader& r) { NetPlayerInfo m; return m.Read(r); }, infoCut},
        {"host info cut in its record", [](NetReader& r) { NetHostInfo m; return NetMessage::Read(r, m); },
         fields({1, 0, 0, 0, 8, 0})},
        {"ack with five ids", [](NetReader& r) { NetAck m; return NetMessage::Read(r, m); }, ackFiveIds},
        {"ack with an odd byte", [](NetReader& r) { NetAck m; return NetMessage::Read(r, m); }, Bytes(45, 0)},
        {"ack cut short", [](NetReader& r) { NetAck m; return NetMessage::Read(r, m); }, Bytes(43, 0)},
        {"rider set-up of five riders", [](NetReader& r) { NetRiderSetup m; return NetMessage::Read(r, m); },
         setupFive},
        {"rider set-up cut in a look", [](NetReader& r) { NetRiderSetup m; return NetMessage::Read(r, m); },
         Bytes(4 + 100, 0)},
        {"join cut short", [](NetReader& r) { NetJoin m; return NetMessage::Read(r, m); }, Bytes(15, 0)},
        {"status tail of one byte", [](NetReader& r) { NetHostStatus m; return NetMessage::Read(r, m); },
         Bytes(9, 0)},
        {"progress of 17 values", [](NetReader& r) { NetProgress m; return NetMessage::Read(r, m); }, progress17},
        {"progress value cut", [](NetReader& r) { NetProgress m; return NetMessage::Read(r, m); },
         fields({1, 0xC0, 1, 2})},
        {"game state of 17 records", [](NetReader& r) { NetGameState m; return NetMessage::Read(r, m); }, state17},
        {"game state record cut", [](NetReader& r) { NetGameState m; return NetMessage::Read(r, m); },
         fields({0, 0, 1, 0x3F, 0, 1, 2})},
        {"search reply cut", [](NetReader& r) { NetSearchReply m; return NetMessage::Read(r, m); }, Bytes(70, 0)},
        {"chat text without its zero", [](NetReader& r) { NetChat m; return NetMessage::Read(r, m); },
         chatUnterminated},
        {"chat of nine lines", [](NetReader& r) { NetChat m; return NetMessage::Read(r, m); }, chatNine},
        {"slot 1 short of 136 bytes", [](NetReader& r) { NetSlotPayload p; return p.Read(r, 1); }, Bytes(135, 0)},
        {"slot 2 entry cut", [](NetReader& r) { NetSlotPayload p; return p.Read(r, 2); }, fields({8, 0, 2, 12, 0})},
        {"slot 2 of 24 machines", [](NetReader& r) { NetSlotPayload p; return p.Read(r, 2); }, Bytes(24 * 3, 0)},
        {"slot 4 of five entrants", [](NetReader& r) { NetSlotPayload p; return p.Read(r, 4); },
         Bytes(9 + 5 * 180, 0)},
        {"slot 8 of 17 records", [](NetReader& r) { NetSlotPayload p; return p.Read(r, 8); }, Bytes(4 + 34, 0)},
        {"slot 9 value cut", [](NetReader& r) { NetSlotPayload p; return p.Read(r, 9); }, Bytes(4 + 6, 0)},
        {"slot 10 pair cut", [](NetReader& r) { NetSlotPayload p; return p.Read(r, 10); }, Bytes(7, 0)},
    };
    for (const Case& c : cases) {
        NetReader r(c.fields.data(), u32(c.fields.size()));
        EXPECT_FALSE(c.read(r)) << c.name;
        // Even when it refuses, a reader must not have moved past the end of its bytes.
        EXPECT_LE(r.cursor, r.length) << c.name;
    }
}

// A long chat line is cut to the line buffer, never written past it.
TEST(NetMessages, LongChatLineIsCutToItsBuffer) {
    // An ack of 9 and a line numbered 7, whose text follows as 400 letters and a zero.
    Bytes fields = {9, 0, 0, 0, 7, 0, 0, 0};
    fields.insert(fields.end(), 400, 'a');
    fields.push_back(0);
    NetReader r(fields.data(), u32(fields.size()));
    NetChat chat;
    ASSERT_TRUE(NetMessage::Read(r, chat));
    // The part of the text that does not fit must be skipped up to its zero; read on as a new
    // line, it would spoil the count.
    EXPECT_EQ(chat.count, 1);
    EXPECT_EQ(std::strlen(chat.lines[0].text), NetChat::kTextCapacity - 1);
}

// Wire texts are terminated on receipt whatever they hold.
TEST(NetMessages, FixedTextsAreTerminatedOnReceipt) {
    Bytes fields = {0x08, 0x00, 1};
    fields.resize(3 + 10 + 2, 0);
    // Fills the whole name field with letters and no zero, so the terminator has to come from the
    // reader, in a buffer longer than the field.
    fields.insert(fields.end(), 100, 'N');
    // Eight bytes of key, then a flag of 7 and a colour of 3.
    fields.insert(fields.end(), {1, 0, 0, 0, 0, 0, 0, 0, 7, 3});
    NetReader r(fields.data(), u32(fields.size()));
    NetPlayerInfo info;
    ASSERT_TRUE(info.Read(r));
    EXPECT_EQ(std::strlen(info.riders[0].name), 100u);
    EXPECT_EQ(info.riders[0].flag, 1);  // any non-zero flag reads as 1
}

}  // namespace
