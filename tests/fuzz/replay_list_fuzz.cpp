// Fuzz target of the replay folder's listing as the replay list screen pages
// through it: the folders in the save folder are the input, so whatever
// names a player's save folder holds (names the game would not make, names
// longer than a slot, equal times) the pages must agree with the disk:
// paging forwards from the start and back from the end shows every replay
// once, in time order, at most eight a page, and every name shown opens
// that replay (the name the screen loads and deletes by).
//
// Input: records of a time byte, a length byte and that many bytes of a
// name; each makes the folder "Replay NAME" holding a "buffer" file, its
// time the byte's seconds after a fixed day. Names the disk cannot hold
// (empty, ".", "..", longer than 240 bytes, holding "/" or a zero byte)
// are passed over.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_REPLAY_LIST; the tests
// below replay the corpus tests/fuzz/corpus/replay_list/.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontend/replay_list_screen.h"
#include "race/replay_files.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "ui/screen.h"

namespace ReplayListFuzz {

TempMounts& Folder() {
    static TempMounts* mounts = KeptTempMounts("fuzz_replay_list");
    mounts->MakeCurrent();
    return *mounts;
}

bool Holdable(const std::string& name) {
    return !name.empty() && name.size() <= 240 && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// Makes the input's replay folders.
void Make(const u8* data, size_t size) {
    const std::filesystem::path root = Folder().Folder() / "save";
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::filesystem::create_directories(root, ignored);
    const auto day = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    for (size_t at = 0; at + 2 <= size;) {
        const u8 time = data[at];
        const size_t length = data[at + 1];
        at += 2;
        const std::string name(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
        at += name.size();
        if (!Holdable(name)) continue;
        const std::filesystem::path folder = root / ("Replay " + name);
        std::error_code failed;
        std::filesystem::create_directory(folder, failed);
        if (failed) continue;
        std::ofstream(folder / "buffer", std::ios::binary) << "a replay";
        std::filesystem::last_write_time(folder, day + std::chrono::seconds(time), failed);
    }
}

// The pages one way until there is none further (at most one a replay
// and one more: a page that comes back is a fault).
std::vector<ReplayPaging::Page> Walk(bool forwards, i32 most) {
    using namespace ReplayPaging;
    std::vector<Page> pages;
    Cursor cursor;
    Page page;
    Scan(&cursor, &page, Replay::ListSlots);
    pages.push_back(page);
    while (i32(pages.size()) <= most) {
        i32 pending = 0;
        const u32 event = forwards ? ScreenEvent::kDown : ScreenEvent::kUp;
        if (PageMove(event, forwards ? page.count - 1 : 0, page, &cursor, &pending) == 0) break;
        Scan(&cursor, &page, Replay::ListSlots);
        pages.push_back(page);
    }
    return pages;
}

// A name as the game saves a replay under it.
std::string Saved(const char* name) {
    char safe[ReplayFiles::kSlotNameSize];
    ReplayFiles::SafeName(name, safe);
    return safe;
}

std::string Run(const u8* data, size_t size) {
    Make(data, size);
    const i32 count = Replay::CountSlots();
    // Forwards from the start.
    std::vector<ReplayPaging::Page> pages = Walk(true, count + 1);
    std::vector<std::string> shown;
    std::vector<std::pair<u64, std::string>> order;
    for (const ReplayPaging::Page& page : pages) {
        if (page.count < 0 || page.count > ReplayPaging::kPageSize) return "a page of more than eight";
        for (i32 i = 0; i < page.count; ++i) {
            const Replay::Slot& s = page.slots[i];
            if (!std::memchr(s.name, 0, sizeof s.name)) return "a name without its end";
            const std::pair<u64, std::string> place(s.stamp, s.name);
            if (!order.empty() && place <= order.back()) return "the pages are out of time order";
            order.push_back(place);
            shown.emplace_back(s.name);
            // The screen loads and deletes by the name it shows.
            if (Saved(s.name) != s.name || !Replay::Exists(s.name))
                return "the replay shown as \"" + std::string(s.name) + "\" opens as another or none";
        }
    }
    if (i32(pages.size()) > count + 1) return "the pages do not end";
    const std::set<std::string> distinct(shown.begin(), shown.end());
    if (distinct.size() != shown.size()) return "a replay shown twice";
    if (i32(shown.size()) != count) return "the pages show another number of replays than the count";
    // Back from the last page: the same replays.
    std::set<std::string> back;
    for (const ReplayPaging::Page& page : Walk(false, count + 1)) {
        for (i32 i = 0; i < page.count; ++i) back.insert(page.slots[i].name);
    }
    if (count > 0 && back.empty()) return "the pages back show nothing";
    for (const std::string& name : back) {
        if (!distinct.count(name)) return "a page back shows a replay the pages forwards did not";
    }
    return "";
}

// Input: the records.
std::vector<u8> Input(const std::vector<std::pair<u8, std::string>>& folders) {
    std::vector<u8> bytes;
    for (const auto& [time, name] : folders) {
        bytes.push_back(time);
        bytes.push_back(u8(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    return bytes;
}

std::map<std::string, std::vector<u8>> Seeds() {
    std::vector<std::pair<u8, std::string>> twenty;
    for (int i = 0; i < 20; ++i) twenty.emplace_back(u8(i % 3), Saved(("lap " + std::to_string(i)).c_str()));
    const std::string longest = Saved(std::string(200, 'x').c_str());
    return {
        {"none", {}},
        {"one", Input({{5, Saved("Brands evening")}})},
        {"twenty_in_three_seconds", Input(twenty)},
        {"names_the_game_makes", Input({{1, Saved("a/b")}, {2, Saved("..")}, {3, Saved("what?")}, {4, longest}})},
        {"names_the_game_does_not_make",
         Input({{1, "a..b"}, {1, "a:b"}, {2, "a_b"}, {3, std::string(100, 'y')}, {3, std::string(100, 'y') + "z"}})},
    };
}

}  // namespace ReplayListFuzz

#ifdef VELKOR_FUZZ_REPLAY_LIST
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(ReplayListFuzz::Run(data, size));
    return 0;
}
#endif

namespace {

TEST(ReplayListFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("replay_list")) {
        EXPECT_EQ(ReplayListFuzz::Run(bytes.data(), bytes.size()), "") << name;
        ++replayed;
    }
    EXPECT_GE(replayed, 5);
}

TEST(ReplayListFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("replay_list", ReplayListFuzz::Seeds());
}

}  // namespace
