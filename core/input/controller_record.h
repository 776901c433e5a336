// The controller record the game and the launcher share, with nothing of
// either program in it (the launcher compiles it on its own):
//   - the action format: the 31 entries of the action table, each an action
//     number the pads dispatch on and the semantic that picks its default
//     control;
//   - device identifiers as the four signed 32-bit "portion" words the
//     settings file keeps them in;
//   - the settings keys of the assignment ("PCcontrol/<p>/count",
//     "PCcontrol/<p>/controller<c>/portion<k>") and of the flag that a device
//     has had its default mappings ("GUID-0x...-encountered");
//   - the user names "PLAYER 1" to "PLAYER 4" mappings are kept under.
#pragma once

#include <string>

#include "core/types.h"
#include "platform/input/input.h"

using Guid = Plat::Input::Guid;

// One entry of the action table: the action number the pad's reader
// dispatches on and the semantic that says which control it defaults to.
struct ActionEntry {
    u32 action;
    u32 semantic;
};

struct ActionFormatRecord {
    u32 size = 0;
    u32 actionSize = 0;
    u32 dataSize = 0;
    u32 actionCount = 0;
    const ActionEntry* actions = nullptr;
    Guid actionMap;
    u32 genre = 0;
    u32 bufferSize = 0;
    i32 axisMin = 0;
    i32 axisMax = 0;
    char mapName[32] = {};
};

namespace ActionFormat {
constexpr int kActionCount = 31;
// The action table, in table order.
extern const ActionEntry kActions[kActionCount];
// The action-map identifier {436ED8F0-89CF-472D-8A07-780C47951179}.
extern const Guid kActionMapGuid;
// The record Controls::InitActionFormat filled.
const ActionFormatRecord& Get();
}  // namespace ActionFormat

namespace Controls {
// Fills the global action format record: once at start, before the first
// device is made (the game's pads) or the controller dialog opens (the
// launcher).
void InitActionFormat();
}  // namespace Controls

namespace Controller {
constexpr int kPlayers = 4;
// Devices a player can have: the game keeps portion variables for four.
constexpr int kMaxDevices = 4;

// A device identifier from its four portion values: portion0 the first
// field, portion1 the second (low 16 bits) and third, portion2 and portion3
// the eight final bytes as two little-endian words.
Guid GuidFromPortions(const i32 portions[4]);
void PortionsFromGuid(const Guid& guid, i32 portions[4]);
bool SameGuid(const Guid& a, const Guid& b);

// "PCcontrol/<player>/count" and "PCcontrol/<player>/controller<c>/portion<k>".
std::string CountKey(int player);
std::string PortionKey(int player, int controller, int portion);
// "GUID-0x" and the four portion words in lower-case hexadecimal without
// leading zeros or separators, then "-encountered": true once the launcher
// has given the device its default mappings.
std::string EncounteredKey(const Guid& guid);
// The name a player's mappings are kept under: "PLAYER 1" .. "PLAYER 4"
// (player 0..3).
std::string UserName(int player);
}  // namespace Controller
