// velkor_music: our music tool.
//   velkor_music --game NAME OUT.ogg
//       writes the game's piece NAME (a name of the game's music files) as
//       the data build does, and prints what its composer chose and its lint
//   velkor_music --list
//       prints every piece of the game: file, mood, key, mode, tempo,
//       length, form and lint (composed and played, not encoded)
//   velkor_music NAME OUT.ogg [SECONDS [CHANNELS [RATE]]]
//       writes the short test tune NAME (4 s, stereo, 44100 Hz unless given)
//   velkor_music --corpus FOLDER
//       writes the seed inputs of the Ogg reader's fuzz target
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/music/music_files.h"
#include "tools/music/ogg_corpus.h"
#include "tools/music/tune.h"

namespace {

// An existing file is replaced. A failed open sets the stream's fail state and the write leaves it
// set, so the test at the end reports that case too.
bool WriteBytes(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: velkor_music --game NAME OUT.ogg\n"
                 "       velkor_music --list\n"
                 "       velkor_music NAME OUT.ogg [SECONDS [CHANNELS [RATE]]]\n"
                 "       velkor_music --corpus FOLDER\n");
    return 2;
}

// Indexed by semitones above C: a key of 14 comes down to 2, "D".
const char* const kKeys[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

void Describe(const Music::MusicFile& f, const Music::PieceInfo& info, f64 seconds, const Music::LintReport* lint) {
    std::printf("%s: %s, %s %s, %.0f bpm, %.1f s", f.path.c_str(), Music::MoodName(f.mood), kKeys[info.key % 12],
                info.mode, info.bpm, seconds);
    // The seconds after each distance are the lag at which the piece comes nearest to itself, not
    // a place in it. When the lint stops early, as on a short piece, the figures stay 0 and only
    // the fault text counts.
    if (lint) {
        std::printf(", nearest repeat %.2f (whole, at %.1f s) %.2f (10 s, at %.1f s)%s%s", lint->wholeDistance,
                    lint->wholeLag, lint->windowDistance, lint->windowLag, lint->fault.empty() ? "" : ": ",
                    lint->fault.c_str());
    }
    std::printf("\n    %s\n", info.form.c_str());
}

int Game(const std::string& name, const std::string& out) {
    for (const Music::MusicFile& f : Music::GameMusicFiles()) {
        if (f.name != name) continue;
        Music::MadeFile made;
        std::string error;
        const bool ok = Music::MakeMusicFile(f, 1, &made, &error);
        // Described before ok is tested: a piece that fails its lint already has its info, seconds
        // and lint filled in, and those figures show why it was refused. A sting passes null
        // because its lint was never filled.
        Describe(f, made.info, made.seconds, f.mood == Music::Mood::kSting ? nullptr : &made.lint);
        if (!ok) {
            std::fprintf(stderr, "velkor_music: %s\n", error.c_str());
            return 1;
        }
        if (!WriteBytes(out, made.bytes)) {
            std::fprintf(stderr, "velkor_music: cannot write %s\n", out.c_str());
            return 1;
        }
        std::printf("    %zu bytes\n", made.bytes.size());
        return 0;
    }
    std::fprintf(stderr, "velkor_music: the game has no music named %s\n", name.c_str());
    return 1;
}

// Calls PieceSamples and Lint directly instead of MakeMusicFile, which skips the encoding and lets
// the list run on past a faulty piece. One fault is enough to make the exit code 1.
int List() {
    int faults = 0;
    for (const Music::MusicFile& f : Music::GameMusicFiles()) {
        Music::PieceInfo info;
        const std::vector<i16> pcm = Music::PieceSamples(f, &info);
        // The samples are interleaved, so they are divided by the channels first: 8114400 samples
        // in stereo are 4057200 frames, 92.0 s.
        const f64 seconds = f64(pcm.size() / f.channels) / 44100.0;
        if (f.mood == Music::Mood::kSting) {
            Describe(f, info, seconds, nullptr);
            continue;
        }
        const Music::LintReport lint = Music::Lint(pcm, f.channels, 44100, Music::kLintSeconds);
        faults += lint.fault.empty() ? 0 : 1;
        Describe(f, info, seconds, &lint);
    }
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--corpus") {
        const auto corpus = Music::OggCorpus();
        if (corpus.empty()) {
            std::fprintf(stderr, "velkor_music: the encoder failed\n");
            return 1;
        }
        for (const auto& [name, bytes] : corpus) {
            if (!WriteBytes(std::string(argv[2]) + "/" + name, bytes)) {
                std::fprintf(stderr, "velkor_music: cannot write %s\n", name.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--game") return Game(argv[2], argv[3]);
    if (argc == 2 && std::string(argv[1]) == "--list") return List();
    // The options were matched above by exact count, so one with too few or too many arguments
    // lands here, and its dash keeps it from being taken for a tune's name. The count is tested
    // first because argv[1] may not exist.
    if (argc < 3 || argc > 6 || argv[1][0] == '-') return Usage();
    Music::TuneShape shape;
    if (argc > 3) shape.seconds = std::atof(argv[3]);
    // Text that atoi cannot read gives 0 and a negative number wraps to a huge u32 (-1 becomes
    // 4294967295), so the range test below refuses both.
    if (argc > 4) shape.channels = u32(std::atoi(argv[4]));
    if (argc > 5) shape.rate = u32(std::atoi(argv[5]));
    // The range of seconds is negated as a whole so that a NaN, which atof accepts as "nan", is
    // refused too.
    if (!(shape.seconds >= 0.0 && shape.seconds <= 600.0) || shape.channels < 1 || shape.channels > 8 ||
        shape.rate < 8000 || shape.rate > 192000) {
        std::fprintf(stderr, "velkor_music: 0..600 seconds, 1..8 channels, 8000..192000 Hz\n");
        return 2;
    }
    std::vector<u8> bytes;
    std::string error;
    if (!Music::EncodeTune(argv[1], shape, 1, &bytes, &error)) {
        std::fprintf(stderr, "velkor_music: %s\n", error.c_str());
        return 1;
    }
    if (!WriteBytes(argv[2], bytes)) {
        std::fprintf(stderr, "velkor_music: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
