// The network side of the race's bikes over the running session: bike i
// is rider record i, its slot the record's sender (the machine that drives
// it) and owner; a record without a sender is nobody's. Entrant kinds follow
// the slots, so a computer rider changes hands with its sender.
#pragma once

#include "race/state/bike_session.h"

struct NetSession;

class NetRaceSeats final : public NetBikeSession {
public:
    // The session the bikes read; null: none runs.
    NetSession* session = nullptr;
    bool builtInLocal = false;

    bool Running() const override;
    bool BuiltInLocal() const override { return builtInLocal; }
    u16 LocalPlayerId() const override;
    const NetBikeSlot* Slot(i32 bikeIndex) const override;
    const NetSessionPlayer* FindPlayerById(u16 id) const override;
    void ApplySeat(const NetSeat& seat, Entrant* entrant) override;

    static NetRaceSeats& Get();

private:
    mutable NetBikeSlot slot_;
    mutable NetSessionPlayer player_;
};
