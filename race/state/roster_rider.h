// A rider the race set-up can put on the grid, as the entrant points to it:
// a roster rider or a player's own rider of a season (both kept by the
// career, career/roster.h). The racers read its identity and texture key
// through this interface.
#pragma once

#include "core/types.h"

struct Entrant;
struct RiderStats;

class RosterRider {
public:
    virtual ~RosterRider() = default;
    // The roster index 0..21, or a player's rider's season identity
    // (always negative).
    virtual i32 Identifier() const = 0;
    // True for a player's own rider (it never joins the used riders).
    virtual bool IsCreatedRider() const = 0;
    // Name, whether a player, bike model, ratings and livery into the entrant.
    virtual void FillEntrant(Entrant* entrant) const = 0;
    // The texture key ("rider07"); "" for a player's rider.
    virtual const char* Key() const = 0;
    virtual const char* Name() const = 0;
    virtual i32 RaceNumber() const = 0;
    // The race number, nationality, bike and four (rating, level) pairs.
    virtual const RiderStats& Stats() const = 0;
    // The team's name; a player's rider shows the nickname there.
    virtual const char* TeamName() const = 0;
};
