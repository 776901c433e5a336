/*
 * Tracks changes to a bike's best and last lap words and chooses which one to send next. Create
 * must have succeeded first; without a watch the other calls return early. Update compares each
 * word with its remembered copy and arms the repeats, then Pick reads the live word and uses one
 * up. Receive writes the word but not the remembered copy, so the next Update treats a value
 * differing from that copy as a fresh change.
 */
#include "racers/bike_stat_watch.h"

#include <new>

#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"

namespace bike_stat_watch {

void Store(i32* word, i32 value) { *word = value; }

void Watch(BikeStatWatch::Entry& entry, i32* word) {
    entry.word = word;
    entry.last = *word;
    entry.sendFrame = BikeStatWatch::kNeverSent;
    entry.apply = &Store;
    entry.repeats = 0;
}

}  // namespace bike_stat_watch

BikeStatWatch* BikeStatWatch::Create(Bike* bike) {
    // The entries keep raw pointers into the lap timer, so it must outlive the watch.
    if (!bike->lapTimer) return nullptr;
    bike->statWatch = new (std::nothrow) BikeStatWatch();
    if (!bike->statWatch) return nullptr;
    bike_stat_watch::Watch(bike->statWatch->entries[kBestLap], &bike->lapTimer->bestLap);
    bike_stat_watch::Watch(bike->statWatch->entries[kLastLap], &bike->lapTimer->lastLap);
    return bike->statWatch;
}

void BikeStatWatch::Update(Bike* bike) {
    BikeStatWatch* watch = bike->statWatch;
    if (!watch) return;
    for (Entry& e : watch->entries) {
        if (!e.word || *e.word == e.last) continue;
        e.last = *e.word;
        e.sendFrame = RaceClock::frame;
        e.repeats = kRepeats;
    }
}

i32 BikeStatWatch::Pick(Bike* bike, i32* value) {
    BikeStatWatch* watch = bike->statWatch;
    if (!watch) return -1;
    i32 best = -1;
    for (i32 i = 0; i < kEntries; ++i) {
        const Entry& e = watch->entries[i];
        if (!e.word) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const Entry& b = watch->entries[best];
        // A value not yet sent often enough goes first; among the rest, the
        // one that waited longest.
        const bool more = e.repeats > b.repeats;
        // Both tests are strict, so a full tie keeps the lower index. With no repeats left, a
        // never-sent entry beats one sent at frame -50, because kNeverSent is the smallest i32.
        const bool older = e.repeats == 0 && b.repeats == 0 && e.sendFrame < b.sendFrame;
        if (more || older) best = i;
    }
    if (best < 0) return -1;
    Entry& e = watch->entries[best];
    *value = *e.word;
    e.sendFrame = RaceClock::frame;
    if (e.repeats > 0) --e.repeats;
    return best;
}

void BikeStatWatch::Receive(Bike* bike, i32 entry, i32 value) {
    BikeStatWatch* watch = bike->statWatch;
    if (!watch || entry < 0 || entry >= kEntries) return;
    Entry& e = watch->entries[entry];
    if (!e.word || !e.apply || *e.word == value) return;
    e.apply(e.word, value);
}
