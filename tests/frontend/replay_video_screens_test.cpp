// The saved replay list's paging, the scanning pop-up's least time, the
// full-screen video's fade and exit, and the video gallery's gating.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "career/progress.h"
#include "career/unlockables.h"
#include "frontend/extras_menu.h"
#include "frontend/replay_list_screen.h"
#include "frontend/video_gallery.h"
#include "frontend/video_screen.h"
#include "graphics/device_vars.h"
#include "sound/sound.h"
#include "ui/screen.h"

namespace replay_video_screens_test {

// A store of n replays stamped 1..n, listed as the replay store lists.
std::vector<Replay::Slot> g_store;

void Fill(int n) {
    g_store.clear();
    for (int i = 0; i < n; ++i) {
        Replay::Slot s;
        std::snprintf(s.name, sizeof s.name, "r%02d", i);
        s.stamp = u64(i + 1);
        g_store.push_back(s);
    }
}

bool Before(const Replay::Slot& a, const Replay::Slot& b) {
    return a.stamp != b.stamp ? a.stamp < b.stamp : std::strcmp(a.name, b.name) < 0;
}

i32 List(const Replay::Slot* anchor, bool backwards, Replay::SlotList* out) {
    *out = Replay::SlotList();
    std::vector<Replay::Slot> picked;
    if (!backwards) {
        size_t start = 0;
        if (anchor) {
            while (start < g_store.size() && !Before(*anchor, g_store[start])) ++start;
        }
        out->moreBefore = start > 0;
        for (size_t i = start; i < g_store.size() && picked.size() < 16; ++i) picked.push_back(g_store[i]);
        out->moreAfter = start + picked.size() < g_store.size();
    } else {
        size_t end = g_store.size();
        if (anchor && anchor->stamp != 0) {
            end = 0;
            while (end < g_store.size() && Before(g_store[end], *anchor)) ++end;
        }
        out->moreAfter = end < g_store.size();
        for (size_t i = end; i > 0 && picked.size() < 16; --i) picked.push_back(g_store[i - 1]);
        out->moreBefore = end > picked.size();
    }
    for (const Replay::Slot& s : picked) out->slots[out->count++] = s;
    return out->count;
}

void Remove(const char* name) {
    g_store.erase(std::remove_if(g_store.begin(), g_store.end(),
                                 [&](const Replay::Slot& s) { return std::strcmp(s.name, name) == 0; }),
                  g_store.end());
}

using namespace ReplayPaging;

TEST(ReplayPaging, TheSidesSwapWithTheDirection) {
    struct Case {
        bool forwards, first, second, earlier, later;
    } const cases[] = {
        {true, true, false, true, false},
        {true, false, true, false, true},
        {false, true, false, false, true},
        {false, false, true, true, false},
    };
    for (const Case& c : cases) {
        bool earlier = false, later = false;
        SideFlags(c.forwards, c.first, c.second, &earlier, &later);
        EXPECT_EQ(earlier, c.earlier) << c.forwards << c.first << c.second;
        EXPECT_EQ(later, c.later) << c.forwards << c.first << c.second;
    }
}

TEST(ReplayPaging, ElevenReplaysPageForwardAndBack) {
    Fill(11);
    Cursor cursor;
    Page page;
    Scan(&cursor, &page, List);
    EXPECT_EQ(page.count, 8);
    EXPECT_FALSE(page.earlier);
    EXPECT_TRUE(page.later);
    EXPECT_STREQ(page.slots[0].name, "r00");
    i32 pending = -1;
    // Down from a middle row moves the menu, not the page.
    EXPECT_EQ(PageMove(ScreenEvent::kDown, 3, page, &cursor, &pending), 0);
    EXPECT_EQ(PageMove(ScreenEvent::kDown, 7, page, &cursor, &pending), 1);
    EXPECT_EQ(pending, 0);
    Scan(&cursor, &page, List);
    EXPECT_EQ(page.count, 3);
    EXPECT_TRUE(page.earlier);
    EXPECT_FALSE(page.later);
    EXPECT_STREQ(page.slots[0].name, "r08");
    EXPECT_EQ(PageMove(ScreenEvent::kUp, 0, page, &cursor, &pending), -1);
    EXPECT_EQ(pending, 7);
    Scan(&cursor, &page, List);
    ASSERT_EQ(page.count, 8);
    EXPECT_STREQ(page.slots[0].name, "r00");
    EXPECT_STREQ(page.slots[7].name, "r07");
    EXPECT_FALSE(page.earlier);
    EXPECT_TRUE(page.later);
    // Up from the first page's first row stays.
    EXPECT_EQ(PageMove(ScreenEvent::kUp, 0, page, &cursor, &pending), 0);
}

TEST(ReplayPaging, AShortPageGoingBackRestartsForwards) {
    Fill(11);
    Cursor cursor;
    cursor.forwards = false;
    cursor.anchor = g_store[5];
    cursor.anchored = true;
    Page page;
    Scan(&cursor, &page, List);
    EXPECT_EQ(page.count, 8);
    EXPECT_TRUE(cursor.forwards);
    EXPECT_FALSE(cursor.anchored);
    EXPECT_STREQ(page.slots[0].name, "r00");
}

TEST(ReplayPaging, PendingSelectionsAreClampedToThePage) {
    struct Case {
        i32 pending, count, row;
    } const cases[] = {{7, 8, 7}, {7, 3, 2}, {0, 3, 0}, {7, 1, 0}, {7, 0, 0}, {-5, 4, 0}};
    for (const Case& c : cases) EXPECT_EQ(ClampPending(c.pending, c.count), c.row) << c.pending << " " << c.count;
}

TEST(ReplayPaging, DeletingReplays) {
    // The only replay of the last page: back a page, on its last row.
    Fill(9);
    Cursor cursor;
    cursor.anchor = g_store[7];
    cursor.anchored = true;
    Page page;
    Scan(&cursor, &page, List);
    ASSERT_EQ(page.count, 1);
    i32 pending = -1;
    AfterDelete(page, &cursor, &pending);
    Remove(page.slots[0].name);
    Scan(&cursor, &page, List);
    EXPECT_EQ(page.count, 8);
    EXPECT_EQ(ClampPending(pending, page.count), 7);
    EXPECT_FALSE(page.later);

    // One of three on the last page: the same page, one shorter.
    Fill(11);
    cursor = Cursor();
    cursor.anchor = g_store[7];
    cursor.anchored = true;
    Scan(&cursor, &page, List);
    ASSERT_EQ(page.count, 3);
    pending = -1;
    AfterDelete(page, &cursor, &pending);
    EXPECT_EQ(pending, -1);
    Remove(page.slots[0].name);
    Scan(&cursor, &page, List);
    EXPECT_EQ(page.count, 2);
    EXPECT_TRUE(page.earlier);

    // The only replay there is: an empty list.
    Fill(1);
    cursor = Cursor();
    Scan(&cursor, &page, List);
    ASSERT_EQ(page.count, 1);
    AfterDelete(page, &cursor, &pending);
    Remove(page.slots[0].name);
    Scan(&cursor, &page, List);
    EXPECT_EQ(page.count, 0);
    EXPECT_FALSE(page.earlier);
    EXPECT_FALSE(page.later);
}

TEST(ReplayScanPopup, StaysASecondOfStepsAfterTheRead) {
    // Lockstep steps of 1/60 s, in milliseconds as the clock rounds them.
    struct Case {
        i32 steps;
        bool done;
    } const cases[] = {{1, false}, {59, false}, {60, true}, {61, true}};
    for (const Case& c : cases) {
        const u32 ms = u32(u64(c.steps) * 1000000000ull / 60ull / 1000000ull);
        EXPECT_EQ(ScanShownLongEnough(ms), c.done) << c.steps;
    }
}

// Frames of the fade until it reports done (or the limit), with the peak.
struct FadeRun {
    i32 frames = 0;
    f32 peak = 0;
    bool done = false;
};
FadeRun Play(f32 length, i32 skipAt, i32 limit = 2000) {
    VideoFade::State s;
    FadeRun r;
    for (i32 f = 0; f < limit; ++f) {
        const f32 left = length - f32(f) * 0.04f / 2.4f;  // 1/60 s a frame
        if (VideoFade::Step(&s, left, f == skipAt, 1.0f, 0.018f)) {
            r.done = true;
            r.frames = f;
            return r;
        }
        r.peak = std::max(r.peak, s.fade);
    }
    r.frames = limit;
    return r;
}

TEST(VideoFade, EndsSkipsAndFailsAsTheTableSays) {
    // A normal end: in to full, out over the last second.
    const FadeRun normal = Play(4.0f, -1);
    EXPECT_TRUE(normal.done);
    EXPECT_FLOAT_EQ(normal.peak, 1.0f);
    EXPECT_NEAR(normal.frames, 180 + 56, 3);
    // A skip at frame 100 falls three times as fast.
    const FadeRun skipped = Play(4.0f, 100);
    EXPECT_TRUE(skipped.done);
    EXPECT_NEAR(skipped.frames - 100, 19, 2);
    // A movie shorter than the fade's start never fades in.
    const FadeRun shortOne = Play(0.5f, -1);
    EXPECT_TRUE(shortOne.done);
    EXPECT_EQ(shortOne.frames, 0);
    EXPECT_EQ(shortOne.peak, 0.0f);
    // A movie that did not open (no time left) ends at once.
    const FadeRun failed = Play(-1.0f, -1);
    EXPECT_TRUE(failed.done);
    EXPECT_EQ(failed.frames, 0);
}

// While a movie ends its sound goes down with its picture: the music from
// where the start put it, the video's own level from full, both silent
// when the picture is black; a skip takes them down three times as fast.
TEST(VideoFade, TheLevelsFollowThePictureOut) {
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "to its end");
        VideoFade::State s;
        Sound::musicLevel = 0.4f;
        Sound::streamKind5Level = 1.0f;
        i32 frames = 0, fading = 0;
        f32 lastVideo = 1.0f;
        for (; frames < 600; ++frames) {
            const f32 left = 3.0f - f32(frames) / 60.0f;
            if (VideoFade::Step(&s, left, skip && frames == 90, 1.0f, 0.018f)) break;
            VideoFade::FadeLevels(s, 0.4f);
            if (!s.ending) {
                EXPECT_FLOAT_EQ(Sound::streamKind5Level, 1.0f) << "frame " << frames;
                continue;
            }
            ++fading;
            EXPECT_FLOAT_EQ(Sound::streamKind5Level, s.fade);
            EXPECT_FLOAT_EQ(Sound::musicLevel, 0.4f * s.fade);
            EXPECT_LE(Sound::streamKind5Level, lastVideo);
            lastVideo = Sound::streamKind5Level;
        }
        EXPECT_LT(frames, 600);
        EXPECT_NEAR(fading, skip ? 19 : 56, 2);
        EXPECT_FLOAT_EQ(Sound::streamKind5Level, 0.0f);
        EXPECT_FLOAT_EQ(Sound::musicLevel, 0.0f);
    }
    Sound::musicLevel = 1.0f;
    Sound::streamKind5Level = 1.0f;
}

TEST(FullScreenVideo, TheExitRestoresTheMenusOnlyWithoutAQueuedVideo) {
    const bool videos = Dx::videos.Get();
    Dx::videos.Set(false);
    Sound::musicLevel = 0.4f;
    Sound::streamKind5Level = 0.0f;
    Unlockables::nextVideo = 33;
    FullScreenVideoScreen::RestoreMenus();
    EXPECT_FLOAT_EQ(Sound::musicLevel, 0.4f);
    EXPECT_FLOAT_EQ(Sound::streamKind5Level, 0.0f);
    Unlockables::nextVideo = -1;
    FullScreenVideoScreen::RestoreMenus();
    EXPECT_FLOAT_EQ(Sound::musicLevel, 1.0f);
    EXPECT_FLOAT_EQ(Sound::streamKind5Level, 1.0f);
    Dx::videos.Set(videos);
}

TEST(VideoGallery, LockedVideosAreGreyedAndTheEntryFollowsTheSwitch) {
    PlayerProfiles::activeCount = 1;
    PlayerProfiles::active[0] = 0;
    PlayerProfile& profile = PlayerProfiles::Get(0);
    const ProgressBits saved = profile.record.progress;
    profile.record.progress = ProgressBits();
    Progress::SetVideo(profile.record.progress, 18, true);
    auto gallery = std::make_unique<VideoGalleryScreen>();
    gallery->Build();
    ASSERT_GT(gallery->count, VideoGalleryScreen::kCircuitVideos);
    i32 circuitItems = 0, open = 0;
    for (i32 i = 0; i < gallery->count; ++i) {
        const i32 video = gallery->VideoOf(i);
        if (video < 0) {
            EXPECT_TRUE(gallery->items[i].flags & UiMenuFlag::kUnselectable);
            continue;
        }
        const bool dimmed = (gallery->items[i].flags & UiMenuFlag::kDimmed) != 0;
        EXPECT_EQ(dimmed, video != 18) << "video " << video;
        open += dimmed ? 0 : 1;
        if (((gallery->items[i].flags >> VideoGalleryScreen::kIndexShift) & 0xFF) == 0xFF) ++circuitItems;
    }
    EXPECT_EQ(circuitItems, VideoGalleryScreen::kCircuitVideos);
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(VideoGalleryScreen::Unlocked(18));
    EXPECT_FALSE(VideoGalleryScreen::Unlocked(19));

    // The description panel: nothing for a header (the videos' texts are
    // looked at in the gallery's run, where the texts are loaded).
    i32 line18 = -1, line19 = -1;
    for (i32 i = 0; i < gallery->count; ++i) {
        if (gallery->VideoOf(i) < 0) {
            EXPECT_EQ(gallery->DescriptionOf(i), "") << "line " << i;
        }
        if (gallery->VideoOf(i) == 18) line18 = i;
        if (gallery->VideoOf(i) == 19) line19 = i;
    }
    ASSERT_GE(line18, 0);
    ASSERT_GE(line19, 0);
    EXPECT_EQ(gallery->DescriptionOf(-1), "");
    EXPECT_EQ(gallery->DescriptionOf(gallery->count), "");
    // Coming back from a video the gallery opens on the line it started.
    ScreenParams back = VideoGalleryScreen::Params(line18);
    gallery->Enter(back);
    EXPECT_EQ(back.Int(MenuScreen::kSelection), line18);
    profile.record.progress = saved;
    PlayerProfiles::activeCount = 0;

    // A name longer than its buffer is cut at a character boundary.
    char name[VideoGalleryScreen::kNameSize];
    std::string longName(78, 'a');
    longName += "\xC3\xA9\xC3\xA9";
    VideoGalleryScreen::CopyName(name, longName.c_str());
    EXPECT_EQ(std::strlen(name), 78u);

    // The extras menu's videos line follows "dx/videos".
    const bool videos = Dx::videos.Get();
    ExtrasMenu extras;
    for (bool on : {false, true}) {
        Dx::videos.Set(on);
        ScreenParams params = ExtrasMenu::Params(0);
        extras.Enter(params);
        const u32 off = UiMenuFlag::kUnselectable;
        EXPECT_EQ((ExtrasMenu::Items()[ExtrasMenu::kVideos].flags & off) != 0, !on);
    }
    Dx::videos.Set(videos);
}

}  // namespace replay_video_screens_test
