// The address entry as a table of typed keys and the text, address, port
// and result they give.
#include <gtest/gtest.h>

#include <string>

#include "net/ip_entry_screen.h"
#include "platform/net/udp_socket.h"

namespace {

using Plat::Udp::Ipv4;

// Each row opens an edit on an address and an optional port, feeds its keys through Type one at a
// time, then checks the edit's text, the last result and the caller's address and port. A result
// of -1 keeps the entry going, 0 accepts and -2 cancels; only accepting rows may change the
// caller's values.
struct Case {
    const char* name;
    u32 openIp;
    u16 openPort;
    bool withPort;
    std::string keys;  // "\n" Enter, "\b" Backspace, "\x1b" Escape
    const char* text;  // the text after the keys
    i32 result;        // of the last key
    u32 ip;            // the address after the keys (unchanged: the opening one)
    u16 port;
};

TEST(IpEntry, TypedKeysGiveTheTextAddressPortAndResult) {
    const u32 opened = Ipv4(10, 0, 0, 7);
    // Longer than the text can hold: the surplus digits are dropped without ending the entry.
    const std::string longText(35, '1');
    const Case cases[] = {
        {"shown with the game port", opened, 41455, true, "", "10.0.0.7", -1, opened, 41455},
        {"shown with port 5000", opened, 5000, true, "", "10.0.0.7:5000", -1, opened, 5000},
        {"the first digit replaces", opened, 41455, true, "1.2.3.4\n", "1.2.3.4", 0, Ipv4(1, 2, 3, 4), 41455},
        {"backspace keeps the text", opened, 41455, true, "\b8\n", "10.0.0.8", 0, Ipv4(10, 0, 0, 8), 41455},
        {"a port", 0, 41455, true, "127.0.0.1:5000\n", "127.0.0.1:5000", 0, Ipv4(127, 0, 0, 1), 5000},
        {"a text ending in a colon", 0, 5000, true, "1.2.3.4:\n", "1.2.3.4:", 0, Ipv4(1, 2, 3, 4), 41455},
        {"no colon without a port", 0, 0, false, "1.2.3.4:9\n", "1.2.3.49", 0, Ipv4(1, 2, 3, 49), 0},
        {"letters are not typed", 0, 41455, true, "abc\n", "", -1, 0, 41455},
        {"a port above 65535", 0, 41455, true, "1.2.3.4:70000\n", "1.2.3.4:70000", -1, 0, 41455},
        {"the broadcast address", 0, 41455, true, "255.255.255.255\n", "255.255.255.255", -1, 0, 41455},
        {"five numbers", 0, 41455, true, "1.2.3.4.5\n", "1.2.3.4.5", -1, 0, 41455},
        {"the 32nd character", 0, 41455, true, longText, "1111111111111111111111111111111", -1, 0, 41455},
        {"escape", opened, 41455, true, "9\x1b", "9", -2, opened, 41455},
    };
    for (const Case& c : cases) {
        u32 ip = c.openIp;
        u16 port = c.openPort;
        IpEntry::Edit edit;
        IpEntry::Open(edit, ip, c.withPort ? &port : nullptr);
        // A row without keys never calls Type, so this is the result it is checked against.
        i32 result = -1;
        for (char key : c.keys) {
            const u32 code = key == '\n' ? 10u : key == '\b' ? 8u : u32(u8(key));
            result = IpEntry::Type(edit, code, &ip, c.withPort ? &port : nullptr);
            // Accepting or cancelling ends the entry, so no later key may overwrite that result.
            if (result != -1) break;
        }
        EXPECT_STREQ(edit.text, c.text) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(ip, c.ip) << c.name;
        EXPECT_EQ(port, c.port) << c.name;
    }
}

TEST(IpEntry, ThePadsBackCancelsAndItsConfirmAcceptsAsThePromptsShow) {
    const u32 opened = Ipv4(10, 0, 0, 7);
    struct PadCase {
        const char* name;
        std::string keys;
        u32 event;
        i32 result;
        u32 ip;
    };
    // Confirm accepts only a complete address: "1.2.3" gives -1 and leaves the opened one in
    // place.
    const PadCase cases[] = {
        {"back", "9", 0x200, -2, opened},
        {"confirm on an address", "1.2.3.4", 0x100, 0, Ipv4(1, 2, 3, 4)},
        {"confirm on no address", "1.2.3", 0x100, -1, opened},
        {"a move", "1.2.3.4", 0x40, -1, opened},
    };
    for (const PadCase& c : cases) {
        u32 ip = opened;
        u16 port = 41455;
        IpEntry::Edit edit;
        IpEntry::Open(edit, ip, &port);
        // No row types Enter or Escape, so the entry is still open when Press is called.
        for (char key : c.keys) IpEntry::Type(edit, u32(u8(key)), &ip, &port);
        EXPECT_EQ(IpEntry::Press(edit, c.event, &ip, &port), c.result) << c.name;
        EXPECT_EQ(ip, c.ip) << c.name;
    }
}

}  // namespace
