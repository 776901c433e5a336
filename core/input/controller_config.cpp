/*
 * Holds the settings variables for each player's device count and device identifiers, an
 * identifier being split over four integers. They are built once through Vars(), which a
 * namespace-scope reference calls during static initialisation. The getters read the variables on
 * each call, so a changed setting shows at the next call.
 */
#include "core/input/controller_config.h"

#include <memory>

#include "core/tweak/tweak_kinds.h"

namespace Controller {

namespace {

// The assignment variables, registered at start-up under the shared
// record's keys ("PCcontrol/p/count", "PCcontrol/p/controllerC/portionK"). Player 0 defaults to one device, the
// system keyboard.
struct AssignmentVars {
    std::unique_ptr<TweakInt> count[kPlayers];
    std::unique_ptr<TweakInt> portion[kPlayers][kMaxDevices][4];

    AssignmentVars() {
        i32 keyboard[4];
        PortionsFromGuid(Plat::Input::kSysKeyboard, keyboard);
        for (int p = 0; p < kPlayers; ++p) {
            count[p] = std::make_unique<TweakInt>(CountKey(p), p == 0 ? 1 : 0, INT32_MIN, INT32_MAX);
        }
        for (int p = 0; p < kPlayers; ++p) {
            for (int c = 0; c < kMaxDevices; ++c) {
                for (int k = 0; k < 4; ++k) {
                    const i32 def = (p == 0 && c == 0) ? keyboard[k] : 0;
                    portion[p][c][k] = std::make_unique<TweakInt>(PortionKey(p, c, k), def, INT32_MIN, INT32_MAX);
                }
            }
        }
    }
};

AssignmentVars& Vars() {
    // Built on first use, so a getter called from another static initialiser still finds the
    // variables registered.
    static AssignmentVars vars;
    return vars;
}

// Registered with the other variables before main().
[[maybe_unused]] const AssignmentVars& g_registered = Vars();

}  // namespace

i32 AssignedCount(i32 player) {
    if (player < 0 || player >= kPlayers) return 0;
    const i32 n = Vars().count[player]->value;
    // The variables accept any integer: -3 gives 0 and 9 gives 4.
    return n < 0 ? 0 : n > kMaxDevices ? kMaxDevices : n;
}

Guid AssignedGuid(i32 player, i32 controller) {
    if (player < 0 || player >= kPlayers || controller < 0 || controller >= kMaxDevices) return Guid();
    i32 portions[4];
    for (int k = 0; k < 4; ++k) portions[k] = Vars().portion[player][controller][k]->value;
    return GuidFromPortions(portions);
}

}  // namespace Controller
