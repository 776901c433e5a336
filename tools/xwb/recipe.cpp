/*
 * Turns recipe text into a BankRecipe, one line at a time. ParseRecipe strips the comment, splits
 * the line into words and hands them to a LineReader, whose cursor the helpers advance as they
 * take values. A sample line appends a new sample, and layer, envelope and tremolo lines apply to
 * the latest one, so the order of lines matters. The first bad line ends the parse with its number
 * in the error, and the caller's bank is assigned only on success.
 */
#include "tools/xwb/recipe.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Xwb {

namespace {

// Sample lengths and rates beyond these are mistakes, not sounds.
constexpr f64 kMaxSeconds = 60.0;
constexpr u32 kMinRate = 1000;
constexpr u32 kMaxRate = 192000;

// A cursor over one line's words. It starts at 1 because word 0 is the directive, which
// ParseRecipe reads itself. Fail returns false so that a caller can report and leave in one
// statement.
struct LineReader {
    std::vector<std::string> words;
    size_t next = 1;
    std::string* error;
    int line;

    bool Fail(const std::string& why) {
        *error = "line " + std::to_string(line) + ": " + why;
        return false;
    }
    bool More() const { return next < words.size(); }
    bool Number(f64* out, const char* what) {
        if (!More()) return Fail(std::string("missing ") + what);
        const std::string& w = words[next++];
        char* end = nullptr;
        const f64 v = std::strtod(w.c_str(), &end);
        // The whole word must be a number: "440Hz" stops at the H and is refused, as are "inf",
        // "nan" and values too large for a double.
        if (end == w.c_str() || *end != 0 || !std::isfinite(v)) return Fail(std::string("bad ") + what + " '" + w + "'");
        *out = v;
        return true;
    }
    bool Word(std::string* out, const char* what) {
        if (!More()) return Fail(std::string("missing ") + what);
        *out = words[next++];
        return true;
    }
};

bool ParseWave(const std::string& w, Wave* wave) {
    if (w == "sine") *wave = Wave::Sine;
    else if (w == "square") *wave = Wave::Square;
    else if (w == "saw") *wave = Wave::Saw;
    else if (w == "triangle") *wave = Wave::Triangle;
    else return false;
    return true;
}

// The options a layer may take after its fixed words.
bool ParseLayerOptions(LineReader& r, Layer* layer) {
    // Options come in any order and a repeated one overwrites the earlier value. One that does not
    // suit the layer's kind, such as pan on a wav, falls through to the unknown-option error.
    while (r.More()) {
        const std::string key = r.words[r.next++];
        if (key == "gain") {
            if (!r.Number(&layer->gain, "gain")) return false;
        } else if (key == "pan" && layer->kind != Layer::Kind::Wav) {
            if (!r.Number(&layer->pan, "pan")) return false;
            if (layer->pan < -1.0 || layer->pan > 1.0) return r.Fail("pan outside -1..1");
        } else if (key == "at") {
            if (!r.Number(&layer->at, "start")) return false;
            if (layer->at < 0.0) return r.Fail("negative start");
        } else if (key == "for" && layer->kind != Layer::Kind::Wav) {
            if (!r.Number(&layer->duration, "duration")) return false;
            // Zero is refused because a stored duration of 0 means "to the sample's end".
            if (layer->duration <= 0.0) return r.Fail("duration must be positive");
        } else if (key == "to" && layer->kind == Layer::Kind::Tone) {
            if (!r.Number(&layer->frequencyEnd, "end frequency")) return false;
            // Both ends of a sweep must be above zero, since the synthesiser raises their ratio to
            // a power.
            if (layer->frequencyEnd <= 0.0) return r.Fail("frequency must be positive");
        } else if (key == "lowpass" && layer->kind == Layer::Kind::Noise) {
            if (!r.Number(&layer->lowpass, "cut-off")) return false;
            if (layer->lowpass <= 0.0) return r.Fail("cut-off must be positive");
        } else {
            return r.Fail("unknown option '" + key + "'");
        }
    }
    return true;
}

bool ParseSample(LineReader& r, SampleRecipe* s) {
    if (!r.Word(&s->name, "sample name") || !r.Number(&s->seconds, "length")) return false;
    if (s->seconds <= 0.0 || s->seconds > kMaxSeconds) return r.Fail("length outside 0..60 seconds");
    while (r.More()) {
        const std::string key = r.words[r.next++];
        if (key == "rate") {
            f64 rate = 0.0;
            if (!r.Number(&rate, "rate")) return false;
            // Checked while still a floating-point value, so the conversion to u32 is exact;
            // 22050.5 is refused rather than rounded.
            if (rate < kMinRate || rate > kMaxRate || rate != std::floor(rate)) return r.Fail("rate outside 1000..192000 Hz");
            s->rate = u32(rate);
        } else if (key == "stereo") {
            s->stereo = true;
        } else if (key == "loop") {
            s->loop = true;
        } else {
            return r.Fail("unknown option '" + key + "'");
        }
    }
    return true;
}

}  // namespace

bool ParseRecipe(const std::string& text, BankRecipe* bank, std::string* error) {
    BankRecipe out;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        const size_t hash = raw.find('#');
        // Cuts from the first "#" wherever it stands, even inside a word, so names and file paths
        // cannot contain one.
        if (hash != std::string::npos) raw.erase(hash);
        LineReader r;
        r.error = error;
        r.line = number;
        std::istringstream words(raw);
        // Splitting on white space also drops the carriage return of a CRLF line, and means that a
        // name or path cannot hold blanks.
        for (std::string w; words >> w;) r.words.push_back(w);
        if (r.words.empty()) continue;
        const std::string& directive = r.words[0];
        // Looked up afresh for each line, because adding a sample may move the vector's elements.
        SampleRecipe* current = out.samples.empty() ? nullptr : &out.samples.back();

        if (directive == "bank") {
            if (!r.Word(&out.name, "bank name")) return false;
        } else if (directive == "sample") {
            SampleRecipe s;
            s.line = number;
            if (!ParseSample(r, &s)) return false;
            out.samples.push_back(s);
            // ParseSample has already consumed every word or failed, so the check for leftover
            // words is not needed.
            continue;
        } else if (!current) {
            return r.Fail("'" + directive + "' before the first sample");
        } else if (directive == "tone") {
            Layer layer;
            std::string wave;
            if (!r.Word(&wave, "wave")) return false;
            if (!ParseWave(wave, &layer.wave)) return r.Fail("unknown wave '" + wave + "'");
            if (!r.Number(&layer.frequency, "frequency")) return false;
            if (layer.frequency <= 0.0) return r.Fail("frequency must be positive");
            // Set before the options are read so that "to" can override it; equal frequencies mean
            // no sweep, and the synthesiser fits only such steady tones to a loop.
            layer.frequencyEnd = layer.frequency;
            if (!ParseLayerOptions(r, &layer)) return false;
            current->layers.push_back(layer);
        } else if (directive == "noise") {
            Layer layer;
            layer.kind = Layer::Kind::Noise;
            if (!ParseLayerOptions(r, &layer)) return false;
            current->layers.push_back(layer);
        } else if (directive == "wav") {
            Layer layer;
            layer.kind = Layer::Kind::Wav;
            if (!r.Word(&layer.file, "file")) return false;
            if (!ParseLayerOptions(r, &layer)) return false;
            current->layers.push_back(layer);
        } else if (directive == "envelope") {
            // Filled in place, and a later envelope line replaces the sample's earlier one. A
            // failure halfway does no harm to the caller, as the whole recipe is still local.
            Envelope& e = current->envelope;
            if (!r.Number(&e.attack, "attack") || !r.Number(&e.decay, "decay") || !r.Number(&e.sustain, "sustain") ||
                !r.Number(&e.release, "release")) {
                return false;
            }
            if (e.attack < 0.0 || e.decay < 0.0 || e.release < 0.0 || e.sustain < 0.0 || e.sustain > 1.0) {
                return r.Fail("envelope times must not be negative and the sustain level lies in 0..1");
            }
            e.set = true;
        } else if (directive == "tremolo") {
            if (!r.Number(&current->tremoloHz, "rate") || !r.Number(&current->tremoloDepth, "depth")) return false;
            // The depth is how far the level dips: 0.25 swings it between 1 and 0.75, and 1
            // reaches silence.
            if (current->tremoloHz < 0.0 || current->tremoloDepth < 0.0 || current->tremoloDepth > 1.0) {
                return r.Fail("tremolo rate must not be negative and its depth lies in 0..1");
            }
        } else {
            return r.Fail("unknown directive '" + directive + "'");
        }
        // Catches extra words after directives with a fixed number of values: "tremolo 5 0.5 fast"
        // fails with "unexpected 'fast'".
        if (r.More()) return r.Fail("unexpected '" + r.words[r.next] + "'");
    }
    // Reached by empty text, or by one with nothing but comments and bank lines.
    if (out.samples.empty()) {
        *error = "the recipe has no samples";
        return false;
    }
    *bank = std::move(out);
    return true;
}

}  // namespace Xwb
