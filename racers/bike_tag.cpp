// Tag scoring: a bike's progress round the race in lap-position units, the
// sections of track it owns turning that progress into points (by
// "game/tag/mode"), and the share of them the tag row shows; and a wheel
// off the road marks the section as left.
#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "bike/bike_body.h"
#include "physics/surface_material.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/tag_share.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_sections.h"

namespace bike_tag {

// Concrete is not listed, so a wheel on it sets leftTrack, although UpdateWheelSurfaces resets
// offTrackCount for it.
bool OnTrackSurface(u32 material) {
    using SM = SurfaceMaterial::Material;
    return material == SM::kNone || material == SM::kTrack || material == SM::kDarkTrack ||
           material == SM::kPitlane || material == SM::kKerb;
}

}  // namespace bike_tag

namespace Tag {

// Integer division drops the remainder: in mode 2 with four bikes, 100 becomes 100 / 3 = 33. The
// count checks keep the divisor above zero.
i32 ShareOf(i32 value) {
    switch (GameSettings::tagMode.Get()) {
        case 0:
            return value;
        case 1: {
            const TrackSectionTable* sections = Track::current ? Track::current->sections : nullptr;
            return sections && sections->count > 0 ? value / sections->count : 0;
        }
        case 2:
            return Bikes::count >= 2 ? value / (Bikes::count - 1) : 0;
        default:
            return 0;
    }
}

}  // namespace Tag

void Bike::UpdateTagScore(Bike* bike) {
    const SplinePos& c = bike->splinePos;
    const TrackSectionTable* sections = Track::current ? Track::current->sections : nullptr;
    if (GameSettings::scoringMode.Get() == GameSettings::kScoreTag && sections) {
        // The u16 cast wraps the distance from the start line into 0 to 65535, and each lap adds
        // 65536. Position 1000 with the line at 3000 gives 63536, or 194608 with a lap counter of
        // 2.
        const f32 progress = f32(u16(c.lapPosition - Spline::startLinePosition)) + f32(c.lapCounter) * 65536.0f;
        i32 gain = 0;
        // The mark only moves forward, so riding back and covering the same stretch again earns
        // nothing. It also advances when the mode pays nothing, so that distance is not paid for
        // later.
        if (progress > bike->tagMark) {
            gain = i32(std::trunc(progress - bike->tagMark));
            bike->tagMark = progress;
        }
        i32 owned = 0;
        for (i32 i = 0; i < sections->count; ++i) {
            if (sections->sections[i].bestOwner == u32(bike->index)) ++owned;
        }
        const bool finished = IsPastLapLimit(bike);
        switch (GameSettings::tagMode.Get()) {
            case 0:
                // This mode replaces the score with the sections held now, so it can fall, and it
                // freezes from phase 9.
                if (RaceClock::phase < 9) bike->tagScore = owned;
                break;
            case 1:
                // A gain of 120 while owning 3 sections adds 360.
                if (!finished) bike->tagScore += gain * owned;
                break;
            case 2:
                if (!finished && c.segment >= 0 && Spline::count > 0) {
                    const i32 s = TrackSections::Find(*sections, u32(c.segment), u32(Spline::count));
                    if (s >= 0 && s < sections->count) {
                        const u32 owner = sections->sections[s].bestOwner;
                        // The rider's progress pays the section's owner, never the rider. The
                        // range check must precede the table lookup. Only the rider's own finish
                        // is tested, so an owner past the lap limit can still be paid.
                        if (owner != u32(bike->index) && owner < u32(Bikes::kMax) && Bikes::table[owner]) {
                            Bikes::table[owner]->tagScore += gain;
                        }
                    }
                }
                break;
            default:
                break;
        }
    }
    // The wheel check below applies in every scoring mode; only it needs the body.
    if (!bike->body) return;
    for (const Wheel& wheel : bike->body->wheels) {
        if (wheel.inContact && !bike_tag::OnTrackSurface(wheel.surface)) bike->leftTrack = 1;
    }
}
