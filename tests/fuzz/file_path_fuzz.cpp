// Fuzz target of the file system's paths, which reach it from files and the
// console ("mount(qualifiers)|path"): any text is split into its mount,
// qualifiers and path, tidied, and resolved to a real path. The mount name
// and the qualifier list end inside their fields, a tidied path has no
// empty, "." or ".." component and tidies to itself again, and a path that
// resolves lies under the program folder.
//
// Input: the path (cut at its first zero byte). Build as a libFuzzer target
// with -DVELKOR_FUZZ_FILE_PATH; the tests below replay the corpus
// tests/fuzz/corpus/file_path/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/files/file_path.h"
#include "core/files/file_system.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"

namespace FilePathFuzz {

std::string Run(TempMounts& mounts, const u8* data, size_t size) {
    const std::string path = std::string(reinterpret_cast<const char*>(data), size).c_str();

    char mount[FilePath::kNameSize];
    std::vector<char> qualifiers(FilePath::kQualifierSize, 'X');
    const char* rest = FilePath::Split(path.c_str(), mount, qualifiers.data(), qualifiers.size());
    if (rest < path.c_str() || rest > path.c_str() + path.size()) return "the path part lies outside the path";
    if (strnlen(mount, sizeof mount) >= sizeof mount) return "the mount name is not ended";
    size_t at = 0;
    while (at + 1 < qualifiers.size() && qualifiers[at] != 0) {
        const size_t word = strnlen(qualifiers.data() + at, qualifiers.size() - at);
        if (word >= FilePath::kNameSize) return "a qualifier word is longer than a word may be";
        at += word + 1;
    }
    if (at >= qualifiers.size() || qualifiers[at] != 0) return "the qualifier list is not ended";

    std::vector<char> tidy(path.begin(), path.end());
    tidy.push_back(0);
    if (FilePath::Normalise(tidy.data(), 0, '/')) {
        const std::string once = tidy.data();
        if (once.size() > path.size()) return "tidying made the path longer";
        // Its components, between a leading and a trailing separator.
        std::string inner = once;
        if (!inner.empty() && inner.front() == '/') inner.erase(0, 1);
        if (!inner.empty() && inner.back() == '/') inner.pop_back();
        if (inner.find('\\') != std::string::npos) return "a tidied path keeps a \"\\\"";
        const std::string wrapped = "/" + inner + "/";
        if (!inner.empty() && (wrapped.find("//") != std::string::npos || wrapped.find("/./") != std::string::npos ||
                               wrapped.find("/../") != std::string::npos)) {
            return "a tidied path keeps an empty, \".\" or \"..\" component: " + once;
        }
        if (!FilePath::Normalise(tidy.data(), 0, '/') || once != tidy.data()) return "tidying twice differs";
    }

    // A folder mount's path resolves under its root, which lies under the
    // program folder (a filter's path is the inner path itself).
    static const char* const kFolderMounts[] = {"", "data", "stdio", "music", "video", "settings",
                                                "save", "replay", "exe", "soundtracks"};
    bool folderMount = false;
    for (const char* m : kFolderMounts) folderMount = folderMount || std::strcmp(mount, m) == 0;
    char real[FilePath::kPathSize];
    if (folderMount && FileSystem::RealPath(path.c_str(), real, sizeof real)) {
        if (strnlen(real, sizeof real) >= sizeof real) return "the real path is not ended";
        const std::string root = mounts.Folder().string() + "/";
        if (real[0] == '/' && std::string(real).rfind(root, 0) != 0) return std::string(real) + " lies outside";
    }
    return "";
}

std::map<std::string, std::vector<u8>> Seeds() {
    return {
        {"save", TestSupport::FuzzBytes("checksum(noassert)|save(noassert)|Player 1")},
        {"qualifiers", TestSupport::FuzzBytes("stdio(a,t noassert;hash=12)|velkor.log")},
        {"tidying", TestSupport::FuzzBytes("data|tracks//oval/./../oval\\oval.spline")},
        {"climbing_out", TestSupport::FuzzBytes("exe|../../etc/passwd")},
        {"bare", TestSupport::FuzzBytes("tracks/a/b.spline")},
        {"long_words", TestSupport::FuzzBytes("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa("
                                              "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb,"
                                              "c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,1,2,3,4,5,6,7,8|x")},
        {"unclosed", TestSupport::FuzzBytes("save(noassert|x")},
    };
}

}  // namespace FilePathFuzz

#ifdef VELKOR_FUZZ_FILE_PATH
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TempMounts* mounts = KeptTempMounts("file_path_fuzz");
    TestSupport::FuzzAbortOn(FilePathFuzz::Run(*mounts, data, size));
    return 0;
}
#endif

namespace {

TEST(FilePathFuzz, ReplaysTheCorpus) {
    TempMounts mounts("file_path_fuzz");
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("file_path")) {
        EXPECT_EQ(FilePathFuzz::Run(mounts, bytes.data(), bytes.size()), "") << name;
        ++replayed;
    }
    EXPECT_GE(replayed, 7);
}

TEST(FilePathFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("file_path", FilePathFuzz::Seeds());
}

}  // namespace
