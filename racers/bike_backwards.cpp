// The backwards detector: four samples of how far round the race the bike
// has come, taken every 1 / "bike/backdetect/speed" steps; a bike that has
// gained less than "bike/backdetect/threshold" of a lap over about three
// sample periods is going the wrong way (or not at all). Silent until the
// samples are all there and the race has run four periods.
#include "core/tweak/tweak_kinds.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bike_tweaks.h"
#include "track/spline.h"

void Bike::UpdateBackwardsDetect(Bike* bike) {
    const SplinePos& c = bike->splinePos;
    const f32 p = f32(c.lapCounter) + f32(u16(c.lapPosition - Spline::startLinePosition)) / 65536.0f;
    const f32 speed = BikeTweaks::backdetectSpeed.Get();
    bike->backTimer += speed;
    if (bike->backTimer >= 1.0f) {
        for (i32 i = 0; i < 3; ++i) {
            bike->backSamples[i] = bike->backSamples[i + 1];
            bike->backValid[i] = bike->backValid[i + 1];
        }
        bike->backSamples[3] = p;
        bike->backValid[3] = 1;
        bike->backTimer = 0.0f;
    }
    if (!bike->backValid[0] || f32(RaceClock::frame) < 4.0f / speed) {
        bike->goingBackwards = 0;
        return;
    }
    const f32 t = bike->backTimer;
    const f32 old = (1.0f - t) * bike->backSamples[0] + t * bike->backSamples[1];
    bike->goingBackwards = p - old < BikeTweaks::backdetectThreshold.Get() ? 1 : 0;
}
