/*
 * Keeps the cheat switches in three parallel arrays and moves them one way, from active to init to
 * render, by whole-array copies. A packed word is unpacked into the active layer or turned into
 * text. During a race Update overrides part of the render layer with a weighted pick that depends
 * on the step counter and on which cheats are unlocked. The pictures are loaded separately and
 * need a graphics device.
 */
#include "track/cheats.h"

#include <iterator>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/maths/random.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/text/str.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/effects/render_cheats.h"
#include "graphics/texture.h"

namespace Cheats {

// Indexed by Cheat number, so the order must follow the enum; kCount fixes the length but does not
// catch two swapped names.
const char* const kNames[kCount] = {"none",   "mirror_track", "reverse_track",   "toon",   "wireframe",
                                    "grow_color", "sketch",   "brringadingding", "emboss", "kill_color",
                                    "turbo",  "pop_video",    "mosaic",          "edged",  "kalidescope"};

// Each switch is tied to its cheat by position alone: a new cheat needs a row at the same index in
// this array, init and render.
TweakBool active[kCount] = {
    {"cheats/none", false},
    {"cheats/mirror_track", false},
    {"cheats/reverse_track", false},
    {"cheats/toon", false},
    {"cheats/wireframe", false},
    {"cheats/grow_color", false},
    {"cheats/sketch", false},
    {"cheats/brringadingding", false},
    {"cheats/emboss", false},
    {"cheats/kill_color", false},
    {"cheats/turbo", false},
    {"cheats/pop_video", false},
    {"cheats/mosaic", false},
    {"cheats/edged", false},
    {"cheats/kalidescope", false},
};
TweakBool init[kCount] = {
    {"cheats/init/none", false},
    {"cheats/init/mirror_track", false},
    {"cheats/init/reverse_track", false},
    {"cheats/init/toon", false},
    {"cheats/init/wireframe", false},
    {"cheats/init/grow_color", false},
    {"cheats/init/sketch", false},
    {"cheats/init/brringadingding", false},
    {"cheats/init/emboss", false},
    {"cheats/init/kill_color", false},
    {"cheats/init/turbo", false},
    {"cheats/init/pop_video", false},
    {"cheats/init/mosaic", false},
    {"cheats/init/edged", false},
    {"cheats/init/kalidescope", false},
};
TweakBool render[kCount] = {
    {"cheats/render/none", false},
    {"cheats/render/mirror_track", false},
    {"cheats/render/reverse_track", false},
    {"cheats/render/toon", false},
    {"cheats/render/wireframe", false},
    {"cheats/render/grow_color", false},
    {"cheats/render/sketch", false},
    {"cheats/render/brringadingding", false},
    {"cheats/render/emboss", false},
    {"cheats/render/kill_color", false},
    {"cheats/render/turbo", false},
    {"cheats/render/pop_video", false},
    {"cheats/render/mosaic", false},
    {"cheats/render/edged", false},
    {"cheats/render/kalidescope", false},
};

// Refers to the array element itself, so the copy and reset functions below change what its
// readers see.
TweakBool& initReverseTrack = init[kReverseTrack];

Pictures pictures;

bool (*anyLocalPlayerUnlocked)(u32 cheat) = nullptr;

namespace cheats {

// Texts of table 0.
constexpr TextId kNoCheatText = TextIds::kCheatNoCheat;
// The alone form is used when the text comes first, the joined form when another text stands
// before it.
constexpr TextId kBrringAlone = TextIds::kCheatBellName, kBrringJoined = TextIds::kCheatBellJoined;
constexpr TextId kTurboAlone = TextIds::kCheatTurboName, kTurboJoined = TextIds::kCheatTurboJoined;

// kNoText marks a number that is not one of the ten exclusive cheats, including brringadingding
// and turbo; both callers test for it.
TextId ExclusiveText(u32 n) {
    switch (n) {
        case kToon: return 1137;
        case kWireframe: return TextIds::kCheatWireframeName;
        case kGrowColor: return 22;
        case kSketch: return 1136;
        case kEmboss: return 1131;
        case kKillColor: return 23;
        case kPopVideo: return 1134;
        case kMosaic: return 24;
        case kEdged: return 1130;
        case kKalidescope: return 25;
        default: return Text::kNoText;
    }
}

// A weight is relative to the sum of the rows taking part: with all ten in, the sum is 266 and
// toon's chance is 35 in 266.
struct PickRow {
    Cheat cheat;
    u32 weight;
};
// The random pick's rows in the order they are walked.
constexpr PickRow kPickTable[] = {{kToon, 35},      {kWireframe, 23}, {kGrowColor, 23}, {kSketch, 35},
                                  {kEmboss, 23},    {kKillColor, 23}, {kPopVideo, 23},  {kEdged, 35},
                                  {kMosaic, 23},    {kKalidescope, 23}};
// Switched off before every pick.
constexpr Cheat kPickedOff[] = {kWireframe, kPopVideo, kEdged,  kEmboss,      kSketch,
                                kKillColor, kGrowColor, kMosaic, kKalidescope, kToon};

Texture* LoadPicture(const char* path) {
    FileReader reader(path);
    if (!reader.IsOpen() || !reader.Stream()) return nullptr;
    return Texture::Load(reader.Stream(), false);
}

// Looks at the pointer on each call, so Pick can be handed this function before the hook is
// installed and simply finds nothing unlocked.
bool AnyLocalPlayerUnlocked(u32 cheat) { return anyLocalPlayerUnlocked && anyLocalPlayerUnlocked(cheat); }

}  // namespace cheats

void LoadFiles() {
    using cheats::LoadPicture;
    if (!Device::device) return;
    pictures.sketch = LoadPicture("misc/sketch.cheat");
    pictures.toonEdge = LoadPicture("misc/toon_edge.cheat");
    pictures.toonLight = LoadPicture("misc/toon_light.cheat");
    // The sketch composition draws its pencil over this paper.
    Render::sketchPaper = pictures.sketch;
}

void ApplyPacked(u16 word) {
    // For 0x4003 the number is 3: toon goes on, the other nine exclusive cheats off,
    // brringadingding on and turbo off. A number of 0, or one outside kExclusive, turns all ten
    // off.
    const u32 number = word & kPackedNumberMask;
    for (Cheat c : kExclusive) active[c].Set(number == c);
    active[kBrringadingding].Set((word & kPackedBrringadingding) != 0);
    active[kTurbo].Set((word & kPackedTurbo) != 0);
}

// Writes at most three entries, which out must have room for. 0xC000 gives brringadingding's alone
// form, then turbo's joined form, and returns 2.
u32 DescribeTexts(u16 word, TextId out[3]) {
    u32 count = 0;
    const TextId exclusive = cheats::ExclusiveText(word & kPackedNumberMask);
    if (exclusive != Text::kNoText) out[count++] = exclusive;
    if (word & kPackedBrringadingding) {
        out[count] = count ? cheats::kBrringJoined : cheats::kBrringAlone;
        ++count;
    }
    if (word & kPackedTurbo) {
        out[count] = count ? cheats::kTurboJoined : cheats::kTurboAlone;
        ++count;
    }
    if (count == 0) out[count++] = cheats::kNoCheatText;
    return count;
}

void Describe(u16 word, char* buffer, u32 size) {
    if (!buffer || size == 0) return;
    // Must come before the loop, which measures and appends to the text already in the buffer.
    buffer[0] = '\0';
    TextId texts[3];
    const u32 count = DescribeTexts(word, texts);
    for (u32 i = 0; i < count; ++i) {
        const size_t used = Str::Length(buffer);
        const char* text = Text::Lookup(texts[i]);
        // One byte stays reserved for the terminator: with size 8 and 5 characters used, at most 2
        // more are added. Once the buffer is full, later texts are skipped.
        if (text && used + 1 < size) Str::AppendN(buffer, text, size - 1 - used);
    }
}

TextId NameText(i32 n) {
    switch (n) {
        case kBrringadingding: return cheats::kBrringAlone;
        case kTurbo: return cheats::kTurboAlone;
        default: break;
    }
    // The range is tested while n is still signed, so a negative number never reaches the cast.
    // Toon's own number, 3, falls outside it and gets its text from the fallback below.
    const TextId text = n >= i32(kWireframe) && n <= i32(kKalidescope) ? cheats::ExclusiveText(u32(n)) : Text::kNoText;
    return text != Text::kNoText ? text : cheats::ExclusiveText(kToon);
}

// The active layer is left alone, so the player's choice survives to be copied when the next race
// loads.
void ResetInitAndRender() {
    for (u32 i = 0; i < kCount; ++i) {
        init[i].Set(false);
        render[i].Set(false);
    }
}

void CopyActiveToInit() {
    for (u32 i = 0; i < kCount; ++i) init[i].Set(active[i].Get());
}

// Copies from init, not active, so a choice changed after the race loaded does not slip in here.
void CopyInitToRender() {
    for (u32 i = 0; i < kCount; ++i) render[i].Set(init[i].Get());
}

u32 Pick(i32 stepCount, bool all, bool (*unlocked)(u32 cheat)) {
    bool counted[std::size(cheats::kPickTable)] = {};
    u32 sum = 0;
    for (u32 i = 0; i < std::size(cheats::kPickTable); ++i) {
        // With all set, unlocked is not called and may be null; without it, a null unlocked counts
        // no row. The answer is kept in counted so that both loops work on the same rows.
        counted[i] = all || (unlocked && unlocked(cheats::kPickTable[i].cheat));
        if (counted[i]) sum += cheats::kPickTable[i].weight;
    }
    // Also keeps the remainder below from dividing by zero.
    if (sum == 0) return kNone;
    Random sequence;
    // A local generator, seeded afresh for each pick, so the result depends only on the arguments
    // and no shared random sequence is advanced.
    sequence.state = u64(i64(stepCount));
    i64 left = i64(sequence.Next() % sum);
    for (u32 i = 0; i < std::size(cheats::kPickTable); ++i) {
        if (!counted[i]) continue;
        // Each counted row takes its weight off the draw, and the one that brings it below zero
        // wins. With all rows in, a draw of 40 leaves 5 after toon's 35, then -18 after
        // wireframe's 23, so wireframe is picked. left has to be signed for this test.
        left -= cheats::kPickTable[i].weight;
        if (left < 0) return cheats::kPickTable[i].cheat;
    }
    return kNone;
}

void Update(bool all) {
    if (!(Game::flags & Game::kFlagRaceRunning)) return;
    // Done before the shader and multisample test, so the ten picture effects go off even when no
    // pick follows. This also drops any of them that CopyInitToRender brought over; the circuit
    // cheats, brringadingding and turbo keep their values.
    for (Cheat c : cheats::kPickedOff) render[c].Set(false);
    if (!Dx::pixelShader.Get() || Vmode::current.multisamples.Get() != 17) return;
    const u32 picked = Pick(MainLoop::stepCount, all, cheats::AnyLocalPlayerUnlocked);
    // Without this test an empty pick would switch on render[kNone].
    if (picked != kNone) render[picked].Set(true);
}

}  // namespace Cheats
