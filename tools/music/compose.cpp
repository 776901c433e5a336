#include "tools/music/compose.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Music {

namespace {

// A small generator of our own, seeded by the name and a salt, so that each
// decision draws from a stream of its own and one change leaves the others.
struct Rng {
    u64 state;
    Rng(const std::string& name, u64 salt) {
        u64 h = 14695981039346656037ull ^ (salt * 0x9E3779B97F4A7C15ull);
        for (char c : name) h = (h ^ u8(c)) * 1099511628211ull;
        state = h;
        Next();
    }
    u32 Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return u32(state >> 33);
    }
    f64 Unit() { return f64(Next()) / 2147483648.0; }
    i32 Below(i32 n) { return n > 0 ? i32(Next() % u32(n)) : 0; }
    bool Chance(f64 p) { return Unit() < p; }
    template <typename T, size_t N>
    const T& Pick(const T (&a)[N]) {
        return a[size_t(Below(i32(N)))];
    }
};

struct Mode {
    const char* name;
    i32 steps[7];
};
const Mode kMajor{"major", {0, 2, 4, 5, 7, 9, 11}};
const Mode kMinor{"minor", {0, 2, 3, 5, 7, 8, 10}};
const Mode kDorian{"dorian", {0, 2, 3, 5, 7, 9, 10}};
const Mode kMixolydian{"mixolydian", {0, 2, 4, 5, 7, 9, 10}};

i32 FloorDiv(i32 a, i32 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Chord progressions as scale degrees (0 the tonic), a chord a step.
const i32 kProgressions[][4] = {
    {0, 4, 5, 3}, {5, 3, 0, 4}, {0, 5, 3, 4}, {0, 3, 4, 3}, {0, 6, 5, 6}, {0, 3, 6, 2},
    {3, 4, 0, 5}, {0, 2, 3, 4}, {1, 4, 0, 5}, {5, 4, 3, 4}, {0, 5, 1, 4}, {3, 0, 4, 5},
};
constexpr i32 kProgressionCount = i32(sizeof kProgressions / sizeof kProgressions[0]);

enum class Part : u8 { kIntro, kVerse, kChorus, kBridge, kBreak, kOutro };
const char* PartName(Part p) {
    switch (p) {
        case Part::kIntro: return "intro";
        case Part::kVerse: return "verse";
        case Part::kChorus: return "chorus";
        case Part::kBridge: return "bridge";
        case Part::kBreak: return "break";
        case Part::kOutro: return "outro";
    }
    return "";
}

struct Section {
    Part part;
    i32 bars;
    i32 instance = 0;   // how many of this part came before
    i32 transpose = 0;  // semitones
};

// Bass figures, a bar of sixteenth steps: R root, O octave, F fifth, T
// third, '-' holds, '.' rests.
const char* const kRaceBass[] = {"R-R-R-R-R-R-R-R-", "R-O-R-O-R-O-R-O-", "R--R--F-R--R--O-",
                                 "R.RRR.RRR.RRR.RO", "R-.RR-.RO-.RR-.F"};
const char* const kMenuBass[] = {"R-----F-O-----F-", "R-------R---F---", "R---T---F---O---", "R-----R-F-------"};
const char* const kArcadeBass[] = {"R.O.R.O.R.O.R.O.", "R-.RO-.RR-.RO-.R", "R.R.O.R.F.R.O.R.", "R--RO-R-R--RF-O-"};
const char* const kHeldBass = "R---------------";

// Drum patterns: kick, snare (g a ghost note, c a clap), hats (x closed,
// o open, s shaker), each a bar of sixteenths.
struct Drums {
    const char* kick;
    const char* snare;
    const char* hats;
};
const Drums kRaceDrums[] = {
    {"x---x---x---x---", "----x-------x---", "x-o-x-o-x-o-x-o-"},
    {"x-----x-x-----x-", "----x--g-g--x---", "x-x-x-x-x-x-x-x-"},
    {"x---x---x---x---", "----x-------x---", "xxxxxxxxxxxxxxxx"},
    {"x--x--x---x--x--", "----x-------x--g", "x-xxx-xxx-xxx-xx"},
    {"x---x---x---x-x-", "----c-------c---", "--o---o---o---o-"},
};
const Drums kRaceHalfTime{"x---------x-----", "--------x-------", "x---x---x---x---"};
const Drums kMenuDrums[] = {
    {"x-------x-------", "----g-------g---", "s-ss-ss-s-ss-ss-"},
    {"x-----x---x-----", "----x-------x---", "x-x-x-x-x-x-x-x-"},
    {"x-------x-----x-", "----g-------g---", "ssssssssssssssss"},
};
const Drums kArcadeDrums[] = {
    {"x---x---x---x---", "----c-------c---", "--x---x---x---x-"},
    {"x--x--x-x--x--x-", "----x-------x---", "x-x-x-x-x-x-x-x-"},
    {"x---x---x---x---", "----x-------x---", "x-xox-xox-xox-xo"},
};

struct Style {
    Mood mood;
    Instrument lead, bass, pad;
    bool arp;
    f32 drumLevel;
    i32 leadOctave;  // the lead's register: tonic + 12 x this
};

class Composer {
public:
    Composer(const std::string& name, Mood mood) : name_(name), mood_(mood), rng_(name, 1) {
        style_.mood = mood;
        switch (mood) {
            case Mood::kRace: style_ = {mood, Instrument::kSawLead, Instrument::kSawBass, Instrument::kPad, true, 1.0f, 2}; break;
            case Mood::kMenu: style_ = {mood, Instrument::kKeys, Instrument::kRoundBass, Instrument::kSoftPad, false, 0.55f, 2}; break;
            default: style_ = {mood, Instrument::kPulseLead, Instrument::kSawBass, Instrument::kSoftPad, true, 0.8f, 2}; break;
        }
        // Key, mode and tempo.
        const i32 pitchClass = rng_.Below(12);
        tonic_ = 36 + pitchClass;  // C2 .. B2, the bass's octave
        if (tonic_ > 43) tonic_ -= 12;
        key_ = pitchClass;
        const f64 u = rng_.Unit();
        switch (mood) {
            case Mood::kRace:
                mode_ = u < 0.5 ? &kMinor : u < 0.7 ? &kDorian : u < 0.85 ? &kMixolydian : &kMajor;
                bpm_ = 126.0 + f64(rng_.Below(25));
                break;
            case Mood::kMenu:
                mode_ = u < 0.45 ? &kMajor : u < 0.65 ? &kMixolydian : u < 0.85 ? &kDorian : &kMinor;
                bpm_ = 84.0 + f64(rng_.Below(15));
                break;
            case Mood::kArcade:
                mode_ = u < 0.4 ? &kMajor : u < 0.6 ? &kMixolydian : u < 0.8 ? &kDorian : &kMinor;
                bpm_ = 116.0 + f64(rng_.Below(21));
                break;
            case Mood::kSting:
                mode_ = &kMajor;
                bpm_ = 110.0 + f64(rng_.Below(20));
                break;
        }
        beat_ = 60.0 / bpm_;
        step_ = beat_ / 4.0;
        // Three different progressions for verse, chorus and bridge.
        i32 picked[3];
        for (i32 i = 0; i < 3; ++i) {
            i32 p;
            do p = rng_.Below(kProgressionCount);
            while ((i > 0 && p == picked[0]) || (i > 1 && p == picked[1]));
            picked[i] = p;
        }
        verse_ = picked[0];
        chorus_ = picked[1];
        bridge_ = picked[2];
    }

    Score Piece(f64 minSeconds, PieceInfo* info) {
        if (mood_ == Mood::kSting) return Sting(minSeconds, info);
        std::vector<Section> form = Form(minSeconds);
        f64 t = 0.0;
        std::string formText;
        u32 bars = 0;
        for (const Section& s : form) {
            Play(s, t);
            t += f64(s.bars) * BarSeconds();
            bars += u32(s.bars);
            char line[48];
            std::snprintf(line, sizeof line, "%s%s %d", formText.empty() ? "" : ", ", PartName(s.part), s.bars);
            formText += line;
        }
        score_.seconds = t;
        score_.beat = beat_;
        if (info) *info = {bpm_, key_, mode_->name, bars, formText, Scale()};
        return score_;
    }

private:
    f64 BarSeconds() const { return 4.0 * beat_; }

    u16 Scale() const {
        u16 bits = 0;
        for (i32 step : mode_->steps) bits = u16(bits | 1u << ((key_ + step) % 12));
        return bits;
    }

    // The sections, grown until the piece lasts long enough.
    std::vector<Section> Form(f64 minSeconds) {
        std::vector<Section> form;
        switch (mood_) {
            case Mood::kRace:
                form = {{Part::kIntro, 4}, {Part::kVerse, 8}, {Part::kChorus, 8}, {Part::kVerse, 8},
                        {Part::kChorus, 8}, {Part::kBridge, 8}, {Part::kChorus, 8}, {Part::kOutro, 4}};
                break;
            case Mood::kMenu:
                form = {{Part::kIntro, 2}, {Part::kVerse, 8}, {Part::kChorus, 8}, {Part::kBridge, 8},
                        {Part::kChorus, 8}, {Part::kOutro, 2}};
                break;
            default:
                form = {{Part::kIntro, 4}, {Part::kVerse, 8}, {Part::kChorus, 8}, {Part::kBridge, 8},
                        {Part::kVerse, 8}, {Part::kChorus, 8}, {Part::kOutro, 4}};
                break;
        }
        auto seconds = [&] {
            i32 bars = 0;
            for (const Section& s : form) bars += s.bars;
            return f64(bars) * BarSeconds();
        };
        // Grow: a break before the last chorus, a longer intro, then a verse
        // before the bridge, until long enough.
        for (i32 growth = 0; seconds() < minSeconds && growth < 8; ++growth) {
            auto last = std::find_if(form.rbegin(), form.rend(), [](const Section& s) { return s.part == Part::kChorus; });
            const bool hasBreak = std::any_of(form.begin(), form.end(), [](const Section& s) { return s.part == Part::kBreak; });
            if (!hasBreak && last != form.rend()) {
                form.insert(last.base() - 1, Section{Part::kBreak, 4});
            } else if (form.front().bars < 8) {
                form.front().bars += 4;
            } else {
                auto bridge = std::find_if(form.begin(), form.end(), [](const Section& s) { return s.part == Part::kBridge; });
                form.insert(bridge, Section{Part::kVerse, 8});
            }
        }
        // Count each part's instances; the race's last chorus goes up a tone.
        i32 seen[6] = {};
        for (Section& s : form) s.instance = seen[i32(s.part)]++;
        if (mood_ == Mood::kRace) {
            for (auto s = form.rbegin(); s != form.rend(); ++s) {
                if (s->part == Part::kChorus) {
                    s->transpose = 2;
                    break;
                }
            }
        }
        return form;
    }

    // MIDI pitch of scale degree d above the tonic (the bass octave), moved
    // by the section's transposition.
    f32 Pitch(i32 degree, i32 transpose) const {
        const i32 octave = FloorDiv(degree, 7);
        return f32(tonic_ + transpose + 12 * octave + mode_->steps[degree - 7 * octave]);
    }

    // The chord degree of bar b of a section.
    i32 ChordOf(const Section& s, i32 bar) const {
        const i32* p;
        switch (s.part) {
            case Part::kChorus: {
                p = kProgressions[chorus_];
                const i32 chord = p[bar % 4];
                // The turnaround: the second time round ends on the fifth,
                // but the last chorus, which ends on the tonic.
                if (bar == s.bars - 1 && bar >= 4) return s.transpose != 0 || s.instance >= 2 ? 0 : 4;
                return chord;
            }
            case Part::kBridge: p = kProgressions[bridge_]; return p[(bar / 2) % 4];
            case Part::kBreak: p = kProgressions[chorus_]; return p[(bar / 2) % 2];
            case Part::kOutro: {
                const i32 outro[4] = {kProgressions[chorus_][0], 3, 4, 0};
                return outro[std::max(0, 4 - (s.bars - bar)) % 4];
            }
            case Part::kIntro: p = kProgressions[verse_]; return p[(bar / 2) % 4] == 0 ? 0 : (bar % 4 < 2 ? 0 : p[1]);
            case Part::kVerse:
                p = kProgressions[verse_];
                // A later verse starts the progression from its third chord.
                return p[(bar / 2 + 2 * s.instance) % 4];
        }
        return 0;
    }

    void Add(f64 start, f64 length, f32 pitch, f32 velocity, f32 pan, Instrument i) {
        score_.notes.push_back({start, length, pitch, {0, 0, 0}, velocity, pan, i});
    }

    void Play(const Section& s, f64 t0) {
        Rng rng(name_, 100 + u64(s.part) * 10 + u64(s.instance));
        const f64 bar = BarSeconds();
        i32 runStart = 0;
        for (i32 b = 0; b < s.bars; ++b) {
            const f64 t = t0 + f64(b) * bar;
            const i32 chord = ChordOf(s, b);
            // A chord held over several bars sounds as one.
            if (b + 1 == s.bars || ChordOf(s, b + 1) != chord || Answer(s, b + 1) != Answer(s, b)) {
                PlayChord(s, t0 + f64(runStart) * bar, b + 1 - runStart, b + 1 == s.bars, Answer(s, b), chord);
                runStart = b + 1;
            }
            PlayBass(s, b, t, chord, rng);
            PlayDrums(s, b, t, rng);
            if (style_.arp) PlayArp(s, b, t, chord);
        }
        PlayLead(s, t0, rng);
        if (s.part == Part::kBridge || (mood_ == Mood::kMenu && s.part == Part::kChorus)) PlayCounter(s, t0, rng);
    }

    // The chord bed: the triad (a seventh in the calm music) voiced near
    // the middle of the keyboard, held while the chord lasts.
    void PlayChord(const Section& s, f64 t, i32 bars, bool last, bool answer, i32 chord) {
        const f32 level = s.part == Part::kIntro || s.part == Part::kBreak || s.part == Part::kOutro ? 1.0f : 0.8f;
        const i32 tones = mood_ == Mood::kMenu ? 4 : 3;
        // The outro's last chord rings on.
        const f64 length = (f64(bars) - (s.part == Part::kOutro && last ? 0.2 : 0.0)) * BarSeconds();
        Note n{t, length, 0, {0, 0, 0}, level, 0.5f, style_.pad};
        for (i32 k = 0; k < tones; ++k) {
            f32 pitch = Pitch(chord + 2 * k, s.transpose) + 24.0f;
            // Inversions keep the voicing between G3 and G4 (a third
            // higher in the answer).
            const f32 top = answer ? 71.0f : 67.0f;
            while (pitch > top) pitch -= 12.0f;
            while (pitch < top - 12.0f) pitch += 12.0f;
            if (k == 0) n.pitch = pitch;
            else n.chord[k - 1] = pitch;
        }
        score_.notes.push_back(n);
    }

    // The bass figure of a section, and another for its answer.
    const char* BassFigure(const Section& s, Rng& rng, bool answer) {
        if (s.part == Part::kOutro || s.part == Part::kBreak) return kHeldBass;
        const i32 turn = answer ? 1 : 0;
        switch (mood_) {
            case Mood::kRace: {
                if (s.part == Part::kBridge) return kRaceBass[4 - turn];
                const i32 base = s.part == Part::kChorus ? 1 : 0;
                return kRaceBass[(base + 2 * s.instance + (s.part == Part::kIntro ? 2 : 0) + 3 * turn) % 5];
            }
            case Mood::kMenu: return kMenuBass[(i32(s.part) + s.instance + turn) % 4];
            default: return kArcadeBass[(i32(s.part) + s.instance + rng.Below(2) + turn) % 4];
        }
    }

    void PlayBass(const Section& s, i32 b, f64 t, i32 chord, Rng& rng) {
        // The intro of a race or arcade piece keeps the bass for its
        // second half.
        if (s.part == Part::kIntro && mood_ != Mood::kMenu && b < s.bars / 2) return;
        if (b == 0) figure_ = BassFigure(s, rng, false);
        if (b == s.bars / 2 && Answer(s, b)) figure_ = BassFigure(s, rng, true);
        const f32 root = Pitch(chord, s.transpose);
        for (i32 k = 0; k < 16; ++k) {
            const char c = figure_[k];
            if (c == '-' || c == '.') continue;
            i32 len = 1;
            while (k + len < 16 && figure_[k + len] == '-') ++len;
            f32 pitch = root;
            if (c == 'O') pitch = root + 12.0f;
            if (c == 'F') pitch = Pitch(chord + 4, s.transpose);
            if (c == 'T') pitch = Pitch(chord + 2, s.transpose);
            const f32 velocity = (k % 4 == 0 ? 1.0f : 0.8f) * (s.part == Part::kOutro ? 0.9f : 1.0f);
            Add(t + f64(k) * step_, f64(len) * step_ * 0.92, pitch, velocity, 0.5f, style_.bass);
        }
    }

    const Drums& DrumsOf(const Section& s, bool answer) const {
        const i32 turn = answer ? 1 : 0;
        switch (mood_) {
            case Mood::kRace:
                if (s.part == Part::kBridge) return answer ? kRaceDrums[4] : kRaceHalfTime;
                return kRaceDrums[((s.part == Part::kChorus ? 2 : 0) + 2 * s.instance + turn) % 5];
            case Mood::kMenu: return kMenuDrums[(i32(s.part) + s.instance + turn) % 3];
            default: return kArcadeDrums[(i32(s.part) + s.instance + turn) % 3];
        }
    }

    // The second half of a section of eight bars or more answers its first.
    static bool Answer(const Section& s, i32 b) { return s.bars >= 8 && b >= s.bars / 2; }

    void PlayDrums(const Section& s, i32 b, f64 t, Rng& rng) {
        const f32 level = style_.drumLevel;
        // A crash opens every section but the first and the quiet ones.
        if (b == 0 && (s.part == Part::kChorus || s.part == Part::kBridge || (s.part == Part::kVerse && s.instance > 0))) {
            Add(t, 0.1, 60, 0.9f * level, 0.65f, Instrument::kCrash);
        }
        const bool lastBar = b == s.bars - 1;
        if (s.part == Part::kOutro) {
            if (b == 0) Add(t, 0.1, 60, level, 0.5f, Instrument::kKick);
            if (lastBar) {
                Add(t, 0.1, 60, level, 0.5f, Instrument::kKick);
                Add(t, 0.1, 60, level, 0.35f, Instrument::kCrash);
            } else {
                for (i32 k = 0; k < 16; k += 4) Add(t + k * step_, 0.1, 60, 0.6f * level, 0.6f, Instrument::kClosedHat);
            }
            return;
        }
        if (s.part == Part::kBreak) {
            for (i32 k = 0; k < 16; k += 2) Add(t + k * step_, 0.1, 60, 0.5f * level, 0.6f, Instrument::kClosedHat);
            if (lastBar) Fill(t, 16, level, rng);
            return;
        }
        const Drums& d = DrumsOf(s, false);
        // The answer keeps the kick and the snare and plays other hats.
        const char* hats = Answer(s, b) ? DrumsOf(s, true).hats : d.hats;
        const bool intro = s.part == Part::kIntro;
        const bool fill = lastBar || (b % 4 == 3 && rng.Chance(0.5));
        const i32 fillFrom = lastBar ? (rng.Chance(0.5) ? 8 : 12) : 12;
        for (i32 k = 0; k < 16; ++k) {
            const f64 at = t + f64(k) * step_;
            if (fill && k >= fillFrom) break;
            if (d.kick[k] == 'x' && !(intro && b < s.bars / 2)) Add(at, 0.1, 60, level, 0.5f, Instrument::kKick);
            if (!intro || b >= s.bars - 2) {
                if (d.snare[k] == 'x') Add(at, 0.1, 60, level, 0.45f, Instrument::kSnare);
                if (d.snare[k] == 'g') Add(at, 0.1, 60, 0.35f * level, 0.45f, Instrument::kSnare);
                if (d.snare[k] == 'c') Add(at, 0.1, 60, 0.9f * level, 0.5f, Instrument::kClap);
            }
            const f32 accent = (k % 4 == 0 ? 1.0f : 0.7f) * f32(0.85 + 0.15 * rng.Unit());
            if (hats[k] == 'x') Add(at, 0.1, 60, accent * level, 0.62f, Instrument::kClosedHat);
            if (hats[k] == 'o') Add(at, 0.1, 60, accent * level, 0.62f, Instrument::kOpenHat);
            if (hats[k] == 's') Add(at, 0.1, 60, accent * level, 0.4f, Instrument::kShaker);
        }
        if (fill) Fill(t, fillFrom, level, rng);
    }

    // A fill from step `from` to the bar's end: toms falling or a snare
    // roll rising.
    void Fill(f64 t, i32 from, f32 level, Rng& rng) {
        const bool toms = rng.Chance(0.5);
        const i32 every = mood_ == Mood::kMenu ? 2 : 1;
        const i32 firstStep = from >= 16 ? 8 : from;
        for (i32 k = firstStep; k < 16; k += every) {
            const f64 at = t + f64(k) * step_;
            const f32 rise = 0.5f + 0.5f * f32(k - firstStep) / f32(16 - firstStep);
            if (toms) {
                Add(at, 0.1, 62.0f - 2.5f * f32(k - firstStep), rise * level, 0.3f + 0.05f * f32(k - firstStep), Instrument::kTom);
            } else {
                Add(at, 0.1, 60, rise * level * 0.8f, 0.45f, Instrument::kSnare);
            }
        }
    }

    // Sixteenth arpeggios of the chord in the chorus, the bridge and the
    // break (every other step in the intro's second half).
    void PlayArp(const Section& s, i32 b, f64 t, i32 chord) {
        const bool on = s.part == Part::kChorus || s.part == Part::kBridge || s.part == Part::kBreak ||
                        (s.part == Part::kIntro && b >= s.bars / 2);
        if (!on) return;
        // Up and down the chord; the answer falls from the top.
        static const i32 kRising[8] = {0, 2, 4, 7, 4, 2, 0, 2};
        static const i32 kFalling[8] = {9, 7, 4, 2, 4, 7, 4, 2};
        const i32* order = Answer(s, b) ? kFalling : kRising;
        const i32 every = s.part == Part::kIntro ? 2 : 1;
        for (i32 k = 0; k < 16; k += every) {
            const i32 degree = chord + order[(k + s.instance) % 8];
            const f32 pitch = Pitch(degree, s.transpose) + 36.0f;
            const f32 velocity = (k % 4 == 0 ? 1.0f : 0.65f) * (s.part == Part::kBreak ? 0.7f : 1.0f);
            Add(t + f64(k) * step_, step_ * 0.5, pitch, velocity, k % 2 ? 0.25f : 0.75f, Instrument::kArp);
        }
    }

    // The rhythm of a part's phrase: two bars of notes (start step, length),
    // the same for every instance of the part, so the part is known again.
    std::vector<std::pair<i32, i32>> Rhythm(Part part) {
        Rng rng(name_, 50 + u64(part));
        static const i32 kRaceLengths[] = {2, 2, 2, 3, 4, 4, 6};
        static const i32 kChorusLengths[] = {2, 4, 4, 6, 8, 3};
        static const i32 kCalmLengths[] = {4, 4, 6, 8, 12, 2};
        std::vector<std::pair<i32, i32>> notes;
        for (i32 at = 0; at < 32;) {
            i32 len = mood_ == Mood::kMenu ? rng.Pick(kCalmLengths)
                      : part == Part::kChorus ? rng.Pick(kChorusLengths)
                                              : rng.Pick(kRaceLengths);
            len = std::min(len, 32 - at);
            const f64 rest = mood_ == Mood::kMenu ? 0.3 : 0.18;
            if (at != 0 && rng.Chance(rest)) {
                at += len;
                continue;
            }
            notes.push_back({at, len});
            at += len;
        }
        return notes;
    }

    // The lead: the part's rhythm, pitches drawn afresh for each instance,
    // chord tones on the strong steps, steps of the scale between, and the
    // end of each four bars brought home to the chord.
    void PlayLead(const Section& s, f64 t0, Rng& rng) {
        if (s.part == Part::kIntro || (s.part == Part::kOutro && s.bars < 4)) return;
        const std::vector<std::pair<i32, i32>> rhythm = Rhythm(s.part == Part::kOutro ? Part::kChorus : s.part);
        const i32 base = 7 * style_.leadOctave;
        const i32 low = base + 2, high = base + 11 + (s.part == Part::kChorus ? 2 : 0);
        i32 degree = base + 4 + rng.Below(3);
        const f32 level = s.part == Part::kBreak ? 0.7f : s.part == Part::kBridge ? 0.75f : 1.0f;
        // The lead rests in the break's first half, and where the bridge's
        // counter-melody sings, in every other phrase.
        for (i32 phrase = 0; phrase * 2 < s.bars; ++phrase) {
            if (s.part == Part::kBreak && phrase == 0) continue;
            if (s.part == Part::kBridge && phrase % 2 == 1) continue;
            const bool answer = phrase % 2 == 1;
            for (size_t i = 0; i < rhythm.size(); ++i) {
                const auto [at, len] = rhythm[i];
                const i32 barInSection = phrase * 2 + at / 16;
                if (barInSection >= s.bars) break;
                const i32 chord = ChordOf(s, barInSection);
                const bool strong = at % 8 == 0;
                const bool phraseEnd = answer && i + 1 == rhythm.size();
                if (phraseEnd) {
                    degree = NearestChordTone(base + chord, degree, true, rng);
                } else if (strong) {
                    degree = NearestChordTone(base + chord, degree, false, rng);
                } else {
                    static const i32 kMoves[] = {-2, -1, -1, 1, 1, 2, 3, -3};
                    degree += rng.Pick(kMoves);
                }
                if (degree < low) degree += 2;
                if (degree > high) degree -= 2;
                const f64 start = t0 + f64(phrase * 32 + at) * step_;
                const f32 velocity = level * (strong ? 1.0f : 0.85f);
                Add(start, f64(len) * step_ * 0.9, Pitch(degree, s.transpose), velocity, 0.5f, style_.lead);
            }
        }
    }

    // The chord tone (root, third or fifth of the chord on degree root)
    // nearest to degree; at a phrase's end the root or the third.
    i32 NearestChordTone(i32 root, i32 degree, bool home, Rng& rng) {
        i32 best = degree, bestDistance = 1 << 20;
        const i32 tones = home ? 2 : 3;
        const i32 offset = rng.Chance(0.3) ? 1 : 0;
        for (i32 octave = -2; octave <= 2; ++octave) {
            for (i32 k = 0; k < tones; ++k) {
                const i32 candidate = root + 2 * ((k + offset) % tones) + 7 * octave;
                const i32 distance = std::abs(candidate - degree) * 2 + (candidate > degree ? 1 : 0);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = candidate;
                }
            }
        }
        return best;
    }

    // A slow counter-melody of bells: a chord tone on each half bar.
    void PlayCounter(const Section& s, f64 t0, Rng& rng) {
        const i32 base = 7 * (style_.leadOctave + 1);
        i32 degree = base;
        for (i32 b = 0; b < s.bars; ++b) {
            for (i32 half = 0; half < 2; ++half) {
                if (half == 1 && rng.Chance(0.4)) continue;
                degree = NearestChordTone(base + ChordOf(s, b), degree + (rng.Chance(0.5) ? 1 : -1), false, rng);
                const f64 start = t0 + (f64(b) + 0.5 * half) * BarSeconds();
                Add(start, BarSeconds() * 0.45, Pitch(degree, s.transpose), 0.8f, 0.7f, Instrument::kBell);
            }
        }
    }

    // A logo's jingle: a rising arpeggio over the tonic chord, a last
    // chord and its ring.
    Score Sting(f64 seconds, PieceInfo* info) {
        const i32 order[6] = {0, 2, 4, 7, 9, 11};
        const f64 stepTime = std::min(0.09, seconds / 24.0);
        for (i32 k = 0; k < 6; ++k) {
            Add(f64(k) * stepTime, stepTime * 2.0, Pitch(order[k], 0) + 36.0f, 0.8f, 0.2f + 0.12f * f32(k), Instrument::kBell);
        }
        const f64 hit = 6.0 * stepTime;
        const f64 ring = std::max(0.2, seconds - hit - 1.0);
        score_.notes.push_back({hit, ring, Pitch(0, 0) + 24.0f, {Pitch(2, 0) + 24.0f, Pitch(4, 0) + 24.0f, 0}, 1.0f, 0.5f,
                                Instrument::kSoftPad});
        Add(hit, ring, Pitch(0, 0), 1.0f, 0.5f, Instrument::kRoundBass);
        Add(hit, 0.1, 60, 0.7f, 0.5f, Instrument::kCrash);
        Add(hit, 0.1, 60, 0.8f, 0.5f, Instrument::kKick);
        score_.seconds = seconds;
        score_.beat = beat_;
        if (info) *info = {bpm_, key_, mode_->name, 0, "sting", Scale()};
        return score_;
    }

    std::string name_;
    Mood mood_;
    Rng rng_;
    Style style_{};
    const Mode* mode_ = &kMajor;
    i32 tonic_ = 36, key_ = 0;
    f64 bpm_ = 120, beat_ = 0.5, step_ = 0.125;
    i32 verse_ = 0, chorus_ = 1, bridge_ = 2;
    const char* figure_ = kHeldBass;
    Score score_;
};

}  // namespace

Score Compose(const std::string& name, Mood mood, f64 minSeconds, PieceInfo* info) {
    Composer composer(name, mood);
    return composer.Piece(minSeconds, info);
}

const char* MoodName(Mood mood) {
    switch (mood) {
        case Mood::kRace: return "race";
        case Mood::kMenu: return "menu";
        case Mood::kArcade: return "arcade";
        case Mood::kSting: return "sting";
    }
    return "";
}

}  // namespace Music
