// Which devices each of the four local players uses, and the 31 game actions
// their controls map to. The game and the launcher share both: the
// assignment is kept in the settings file's "PCcontrol/..." variables, the
// action format names the actions.
#pragma once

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
// Fills the global record (once, before the first device is made).
void Build();
const ActionFormatRecord& Get();
}  // namespace ActionFormat

namespace Controller {
constexpr int kPlayers = 4;
constexpr int kMaxDevices = 4;

// A device identifier from its four portion values: portion0 the first
// field, portion1 the second (low 16 bits) and third, portion2 and portion3
// the eight final bytes as two little-endian words.
Guid GuidFromPortions(const i32 portions[4]);
void PortionsFromGuid(const Guid& guid, i32 portions[4]);
bool SameGuid(const Guid& a, const Guid& b);

// The assignment of a player as the settings give it. The count is limited
// to 0..4 (there are portion variables for four devices).
i32 AssignedCount(i32 player);
Guid AssignedGuid(i32 player, i32 controller);
}  // namespace Controller
