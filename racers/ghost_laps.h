// A ghost bike rides a recorded lap again on the lap the first bike rides
// now: each state it loads puts it on the first bike's lap count. Where the
// two stand on either side of the start line (the ghost just over it while
// the first bike is not yet, or the other way round) the ghost's count is
// one on or one back, so that the race order, the gap line and the lap
// limit see it lead or trail the bike it rides against by the way it does.
#pragma once

#include "core/types.h"

struct Bike;

namespace GhostLaps {

// The ghost's laps on from the first bike's: +1 when the ghost leads over
// the line, -1 when the first bike does, else 0. Each position is the
// 16-bit way from the start line round the lap; the shorter way round
// between them says which one leads.
i32 LinesAhead(u16 ghostAlong, u16 firstAlong);

// The ghost's lap counts (the cursor's counted and highest lap, the bike's
// lap) from the first bike's, moved by LinesAhead, and its lap limit moved
// with its lap so that it is finished, or not, as it was when recorded.
void TakeFirstBikesLap(Bike* ghost, const Bike& first);

}  // namespace GhostLaps
