/*
 * Holds the current session pointer, where null counts as no session running.
 */
#include "race/state/bike_session.h"

namespace NetBikeSessions {
NetBikeSession* current = nullptr;

bool OtherThanLocalRuns() { return current && current->Running() && !current->BuiltInLocal(); }
}  // namespace NetBikeSessions
