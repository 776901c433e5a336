/*
 * Maps circuits, riders, cheats, extras and videos to bit numbers in one shared set of 192, then
 * tests or sets them there. Tests pass through the debug override before the stored bit counts,
 * while setters write the stored bits whether or not it is on.
 */
#include "career/progress.h"

#include "core/tweak/tweak_kinds.h"

namespace progress_bits {

TweakBool g_everythingOpen("debugcheat/kiajkezrdurvt", false);

bool InRange(i32 n, i32 count) { return n >= 0 && n < count; }

// Out-of-range indexes name no bit: tests answer false, sets do nothing.
constexpr u32 kNoBit = 0xFFFFFFFFu;

// The range check keeps one group from reaching into the next: rider 22 would otherwise be bit 90,
// which is cheat 0. The last video, 79, gives 191, the highest bit there is.
u32 Bit(u32 first, i32 n, i32 count) { return InRange(n, count) ? first + u32(n) : kNoBit; }

}  // namespace progress_bits

namespace Progress {

bool EverythingOpen() { return progress_bits::g_everythingOpen.Get(); }

bool Test(const ProgressBits& bits, u32 bit) { return EverythingOpen() || bits.Get(bit); }

bool TestTrackFlag(const ProgressBits& bits, i32 track, i32 level) {
    // Both indexes are checked before they are combined, since circuit 17 at level 0 would give
    // bit 17, which is circuit 0 at level 1.
    if (!progress_bits::InRange(track, kCircuits) || !progress_bits::InRange(level, kLevels)) return EverythingOpen();
    return Test(bits, u32(track + kCircuits * level));
}

void SetTrackFlag(ProgressBits& bits, i32 track, i32 level, bool on) {
    if (!progress_bits::InRange(track, kCircuits) || !progress_bits::InRange(level, kLevels)) return;
    // Setting circuit 5 at level 2 sets bit 5 here and bit 39 below. Clearing level 0 leaves the
    // higher levels' bits as they are.
    if (on && level > 0) bits.Set(u32(track), true);
    bits.Set(u32(track + kCircuits * level), on);
}

bool TestRider(const ProgressBits& bits, i32 rider) { return Test(bits, progress_bits::Bit(kFirstRiderBit, rider, kRiders)); }
void SetRider(ProgressBits& bits, i32 rider, bool on) { bits.Set(progress_bits::Bit(kFirstRiderBit, rider, kRiders), on); }
bool TestCheat(const ProgressBits& bits, i32 cheat) { return Test(bits, progress_bits::Bit(kFirstCheatBit, cheat, kCheats)); }
void SetCheat(ProgressBits& bits, i32 cheat, bool on) { bits.Set(progress_bits::Bit(kFirstCheatBit, cheat, kCheats), on); }
bool TestExtra(const ProgressBits& bits, i32 extra) { return Test(bits, progress_bits::Bit(kFirstExtraBit, extra, kExtras)); }
void SetExtra(ProgressBits& bits, i32 extra, bool on) { bits.Set(progress_bits::Bit(kFirstExtraBit, extra, kExtras), on); }
bool TestLegend(const ProgressBits& bits) { return Test(bits, kLegendBit); }
void SetLegend(ProgressBits& bits, bool on) { bits.Set(kLegendBit, on); }
bool TestVideo(const ProgressBits& bits, i32 video) { return Test(bits, progress_bits::Bit(kFirstVideoBit, video, kVideos)); }
void SetVideo(ProgressBits& bits, i32 video, bool on) { bits.Set(progress_bits::Bit(kFirstVideoBit, video, kVideos), on); }

}  // namespace Progress
