// A bike's presence in a network session: a local player who stands idle
// too long, or a bike the session has not updated for a while, is paused
// (taken out of the race step and faded out); a player back in the pits is
// put into the pit lane once; the entrant takes its rider set-up from the
// session's seat, and its kind follows the session's slot.
#include <algorithm>

#include "core/input/pads.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/bike_session.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bike_tweaks.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"

namespace bike_net_presence {

// Steps without a word from the session after which another machine's
// bike is paused.
constexpr i32 kSilentSteps = 300;
// The session player's state when it is back in the pits.
constexpr i32 kPlayerInPits = 7;
constexpr u16 kSeatBits = 3;

bool PadQuiet(const PadState& s) {
    if (s.buttons != 0 || s.steer != 0 || s.secondAxis != 0 || s.accelerate != 0 || s.brake != 0) return false;
    for (u8 v : s.extra) if (v != 0) return false;
    for (i8 v : s.stick) if (v != 0) return false;
    for (u8 v : s.trigger) if (v != 0) return false;
    return true;
}

// A local player stands idle: hardly moving, upright, still racing, nothing
// touched on the pad, the race under way.
bool Idle(const Bike* bike) {
    const Pad* pad = Pads::Get(bike->entrant->controllerIndex);
    return bike->displaySpeed <= 0.5f && bike->crashCount == 0 && !Bike::IsPastLapLimit(bike) &&
           (!pad || PadQuiet(pad->state)) && RaceClock::phase >= RaceClock::kRacing;
}

i32 NewKind(const NetBikeSlot& slot, u16 localId) {
    const bool computer = slot.computer || slot.id != slot.secondId;
    const bool local = u16(slot.id & ~kSeatBits) == u16(localId & ~kSeatBits);
    if (local) return computer ? kEntrantComputer : kEntrantLocalPlayer;
    return computer ? kEntrantRemoteComputer : kEntrantRemoteHuman;
}

}  // namespace bike_net_presence

void Bike::UpdateNetPresence(Bike* bike) {
    namespace np = bike_net_presence;
    NetBikeSession* session = NetBikeSessions::current;
    Entrant* e = bike->entrant;
    if (!session || !e) return;
    const NetBikeSlot* slot = session->Slot(bike->index);
    const NetSessionPlayer* player = nullptr;
    bool lookedUp = false;
    auto findPlayer = [&] {
        if (!lookedUp && slot) player = session->FindPlayerById(u16(slot->id & ~np::kSeatBits));
        lookedUp = true;
        return player;
    };

    if (e->kind == kEntrantLocalPlayer) {
        bike->idleCounter = np::Idle(bike) ? bike->idleCounter + 1 : 0;
        bike->netPaused = ScreenStack::AnyScreenWithFlags(Screen::kPausesRace, false) ||
                          (!session->BuiltInLocal() && bike->idleCounter > BikeTweaks::idlePauseTime.Get());
    }
    if (e->kind == kEntrantComputer) {
        bike->netPaused = 0;
    } else if (e->kind != kEntrantLocalPlayer && bike->framesSinceNetUpdate > np::kSilentSteps) {
        bike->netPaused = 1;
    }

    const f32 rate = BikeTweaks::netPauseFadeRate.Get();
    if (bike->netPaused) {
        bool backInPits = false;
        if (const NetSessionPlayer* p = findPlayer()) {
            if (!bike->netPlayerFound && p->state == np::kPlayerInPits) {
                bike->netPitCounter = 0;
                backInPits = true;
                PlaceInPitLane(bike);
            }
            bike->netPlayerFound = p->state == np::kPlayerInPits ? 1 : 0;
        }
        if (!backInPits) bike->inactive = 1;
        PadState::Clear(&bike->controls);
        bike->pauseFade = i32(std::min(f32(bike->pauseFade) + rate, BikeTweaks::netPauseFadeMax.Get()));
    } else {
        bike->pauseFade = i32(std::max(f32(bike->pauseFade) - rate, 0.0f));
    }

    if (slot && !slot->computer && (bike->markerNumber == 0 || !e->secondName || !e->secondName[0])) {
        if (const NetSessionPlayer* p = findPlayer()) {
            const NetSeat& seat = p->seats[slot->id & np::kSeatBits];
            if (seat.valid) {
                session->ApplySeat(seat, e);
                bike->markerNumber = seat.markerNumber;
                e->seeThrough = 0;
            }
        }
    }

    bike->framesSinceNetUpdate += 1;
    if (!slot) return;
    if (slot->secondId == 0) bike->inactive = bike->hidden = 1;
    const i32 kind = np::NewKind(*slot, session->LocalPlayerId());
    if (e->kind != kind) e->kind = kind;
}
