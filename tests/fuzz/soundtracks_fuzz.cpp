// Fuzz target of the soundtrack folders as the sound options menu lists
// them and the music stream picks from them: names on the disk are the
// input, so whatever bytes a player's collection holds (Latin-1 names,
// backslashes, overlong forms, wildcards, names near the length limits)
// the listing and the pick must agree: every folder offered holds music,
// and every pick from it names a file that opens.
//
// Input: records of a kind byte, a length byte and that many bytes of a
// name. Kind bit 0 makes a folder below "soundtracks/" (else a file in the
// last folder made, or beside the folders before any); the file's name
// ends in ".ogg" unless kind bit 1 is set. Names the disk cannot hold
// (empty, ".", "..", longer than 255 bytes, holding "/" or a zero byte)
// are passed over.
//
// Built with -DVELKOR_FUZZ_SOUNDTRACKS and -fsanitize=fuzzer it is a
// libFuzzer target; the tests below replay tests/fuzz/corpus/soundtracks/,
// whose seeds the second test makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "career/saved_settings.h"
#include "core/files/file_path.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/text/str.h"
#include "sound/music_pick.h"
#include "sound/soundtracks.h"
#include "sound/stream_inputs.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"

namespace soundtracks_fuzz {

constexpr const char* kTune = "not decoded: the pick only names the file";

TempMounts& Folder() {
    static TempMounts* mounts = KeptTempMounts("fuzz_soundtracks");
    mounts->MakeCurrent();
    return *mounts;
}

bool Holdable(const std::string& name) {
    return !name.empty() && name.size() < 256 && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Makes the input's folders and files; the number of entries made.
int Make(const TempMounts& folder, const u8* data, size_t size) {
    const std::filesystem::path root = folder.Folder() / "soundtracks";
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::filesystem::create_directories(root, ignored);
    std::filesystem::path last = root;
    int made = 0;
    for (size_t at = 0; at + 2 <= size;) {
        const u8 kind = data[at];
        const size_t length = data[at + 1];
        at += 2;
        std::string name(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
        at += name.size();
        if (!(kind & 1) && !(kind & 2)) name += ".ogg";
        if (!Holdable(name)) continue;
        std::error_code failed;
        if (kind & 1) {
            std::filesystem::create_directory(root / name, failed);
            if (!failed) last = root / name;
        } else if (!std::filesystem::is_directory(last / name, failed)) {
            std::ofstream(last / name, std::ios::binary) << kTune;
        }
        made += failed ? 0 : 1;
    }
    return made;
}

// The folders offered; a problem when a pick from one of them fails.
std::string Check(std::vector<std::string>* offered) {
    char name[Soundtracks::kNameSize];
    for (bool more = Soundtracks::FirstFolder(name); more && offered->size() < 64; more = Soundtracks::NextFolder(name)) {
        offered->push_back(name);
    }
    for (const std::string& folder : *offered) {
        Str::CopyN(SavedSettings::sound.soundtrack, folder.c_str(), sizeof SavedSettings::sound.soundtrack);
        StreamInputs::Publish();
        for (int pick = 0; pick < 3; ++pick) {
            char path[FilePath::kPathSize];
            if (!Soundtracks::PickFile(path, sizeof path)) return "a folder offered gives no pick: " + folder;
            FileReader reader;
            if (!reader.Open(path) || !reader.Stream()) return std::string("a pick names no file: ") + path;
        }
    }
    return "";
}

size_t FuzzOne(const u8* data, size_t size) {
    TempMounts& folder = Folder();
    Make(folder, data, size);
    SoundStream::SeedPicks(size);
    std::vector<std::string> offered;
    const std::string problem = Check(&offered);
    SavedSettings::sound.soundtrack[0] = 0;
    StreamInputs::Publish();
    TestSupport::FuzzAbortOn(problem);
    return offered.size();
}

TEST(SoundtracksFuzz, TheCorpusListsOnlyFoldersWhosePicksOpen) {
    int files = 0;
    size_t offered = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("soundtracks")) {
        const size_t n = FuzzOne(bytes.data(), bytes.size());
        if (name.rfind("good_", 0) == 0) {
            EXPECT_GE(n, 1u) << name;
        } else if (name.rfind("none_", 0) == 0) {
            EXPECT_EQ(n, 0u) << name;
        }
        offered += n;
        ++files;
    }
    EXPECT_GE(files, 8);
    EXPECT_GE(offered, 6u);
}

// A record of the input.
std::vector<u8> Entry(u8 kind, const std::string& name) {
    // Byte by byte: gcc's bounds warning misreads an insert after a
    // two-byte list as a copy past it.
    std::vector<u8> out;
    out.reserve(2 + name.size());
    out.push_back(kind);
    out.push_back(u8(name.size()));
    for (const char c : name) out.push_back(u8(c));
    return out;
}

std::vector<u8> Join(std::initializer_list<std::vector<u8>> parts) {
    std::vector<u8> out;
    for (const std::vector<u8>& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    constexpr u8 kFolder = 1, kFile = 0, kOther = 2;
    const std::string longName(150, 'n');
    return {
        {"good_two_folders", Join({Entry(kFolder, "Rock"), Entry(kFile, "one"), Entry(kFile, "two"),
                                   Entry(kFolder, "Jazz"), Entry(kFile, "three")})},
        {"good_latin1_folder_and_file", Join({Entry(kFolder, "Caf\xE9"), Entry(kFile, "Caf\xE9")})},
        {"good_utf8_names", Join({Entry(kFolder, "Caf\xC3\xA9"), Entry(kFile, "\xE2\x82\xAC")})},
        {"good_overlong_slash", Join({Entry(kFolder, "x\xC0\xAFy"), Entry(kFile, "a\xC0\xAF" "b")})},
        {"good_wildcards", Join({Entry(kFolder, "*?"), Entry(kFile, "?"), Entry(kFolder, "a*"), Entry(kFile, "*")})},
        {"good_beside_a_backslash", Join({Entry(kFolder, "Mixed"), Entry(kFile, "a\\b"), Entry(kFile, "plain")})},
        {"good_long_folder", Join({Entry(kFolder, longName), Entry(kFile, "short")})},
        {"none_too_long_a_path", Join({Entry(kFolder, longName), Entry(kFile, longName)})},
        {"none_backslashes", Join({Entry(kFolder, "Rock\\Pop"), Entry(kFile, "one"), Entry(kFolder, "Back"),
                                   Entry(kFile, "a\\b")})},
        {"none_no_music", Join({Entry(kFolder, "Notes"), Entry(kOther, "readme.txt"), Entry(kFolder, "Empty")})},
        {"none_music_outside_folders", Join({Entry(kFile, "loose")})},
    };
}

TEST(SoundtracksFuzz, TheCorpusHoldsTheSeeds) { TestSupport::ExpectCorpusHoldsSeeds("soundtracks", Seeds()); }

}  // namespace soundtracks_fuzz

#ifdef VELKOR_FUZZ_SOUNDTRACKS
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    soundtracks_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
