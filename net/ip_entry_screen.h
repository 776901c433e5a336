// The address entry: a pop-up in which the player types the IPv4 address of
// a host to join, optionally followed by ":" and a port. It edits an address
// (network byte order) and a port owned by the caller, and tells the
// callback 0 when the player accepted, -2 when they cancelled.
//
// Parameter words: 0 the title (a text id), 1 a pointer to the u32
// address, 2 a pointer to the u16 port (null: no port may be typed).
//
// Enter keeps the pop-up open while the text is no address ("abc", a port
// above 65535, 0.0.0.0 or the broadcast address); a text ending in ":" takes
// the game port 41455.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

namespace IpEntry {

constexpr u32 kTextSize = 32;  // at most 31 characters
constexpr u16 kDefaultPort = 41455;

struct Edit {
    char text[kTextSize] = {};
    u8 replace = 0;
};

// The text the entry opens with: the address as "a.b.c.d" (empty for 0),
// and ":port" when a port is given that is neither 0 nor 41455.
void Open(Edit& edit, u32 ip, const u16* port);
// One typed character: 27 cancels (-2); 10 accepts (0, with the address and
// port set) or, when the text is no address, changes nothing (-1); digits,
// "." and (with a port) ":" are appended; 8 deletes the last character.
// Anything else changes nothing (-1).
i32 Type(Edit& edit, u32 code, u32* ip, u16* port);
// The pad's buttons that the prompts show: back cancels as Escape does,
// confirm accepts as Enter does; anything else changes nothing (-1).
i32 Press(Edit& edit, u32 event, u32* ip, u16* port);
// The address and port a text gives; false (nothing set) when it gives none.
bool Accept(const char* text, u32* ip, u16* port);

}  // namespace IpEntry

class IpEntryScreen : public PopupScreen {
public:
    enum Word : u32 { kTitle = 0, kAddress = 1, kPort = 2 };

    IpEntryScreen();
    ~IpEntryScreen() override;

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    IpEntry::Edit edit;
    u32 frames = 0;  // blinks the cursor
    u32 typedAt = 0;  // the frame a key last typed into the box (0: none yet)

    static IpEntryScreen* instance;
};
