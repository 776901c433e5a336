// The video player over our test-pattern clips: frames reach the texture at
// 25 a second of game time (60 update steps), the clip pauses, loops and
// counts down below zero after its end, and a missing or damaged file leaves
// no movie, harmless calls and one log line that names it. Each frame's
// number is read back from the code cells the pattern draws.
#include <string>
#include <vector>

#include "graphics/texture.h"
#include "ui/video_player.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/temp_mounts.h"
#include "tools/video/movie_writer.h"

namespace {

constexpr u32 kClipFrames = 75;

class VideoPlayerTest : public GfxTest::GraphicsTest {
protected:
    void SetUp() override {
        StartWithMode();
        std::vector<u8> clip;
        std::string error;
        Movie::ClipShape shape;
        shape.frames = kClipFrames;
        ASSERT_TRUE(Movie::EncodeTestClip(shape, &clip, &error)) << error;
        mounts.Put("pcdata/videos/clip.vid", std::string(clip.begin(), clip.end()));
        VideoPlayer::Init();
        ASSERT_NE(VideoPlayer::GetTexture(), nullptr);
    }
    void TearDown() override { VideoPlayer::Shutdown(); }

    static void Steps(int n) {
        for (int i = 0; i < n; ++i) VideoPlayer::Decode();
    }

    // The frame number the texture shows, from the code cells of the
    // 320-pixel clip; -1 when a cell is neither clearly white nor black.
    static int ShownFrame() {
        auto* texture = static_cast<IDirect3DTexture9*>(VideoPlayer::GetTexture()->texture);
        D3DLOCKED_RECT locked{};
        if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return -2;
        int value = 0;
        for (u32 i = 0; i < Movie::kCodeCells; ++i) {
            const u8* p = static_cast<const u8*>(locked.pBits) + Movie::CellCentreY() * u32(locked.Pitch) +
                          2 * Movie::CellCentreX(320, i);
            const u32 pixel = u32(p[0]) | u32(p[1]) << 8;
            const u32 green = (pixel >> 5) & 63;
            if (green > 48) {
                value = value * 2 + 1;
            } else if (green < 16) {
                value = value * 2;
            } else {
                value = -1;
                break;
            }
        }
        texture->UnlockRect(0);
        return value;
    }

    TempMounts mounts{"video_player"};
};

TEST_F(VideoPlayerTest, FramesArriveAtTwentyFiveInSixtySteps) {
    VideoPlayer::Open("video|clip.vid", false);
    ASSERT_TRUE(VideoPlayer::IsOpen());
    EXPECT_EQ(VideoPlayer::MovieWidth(), 320u);
    EXPECT_EQ(VideoPlayer::MovieHeight(), 240u);
    EXPECT_FLOAT_EQ(VideoPlayer::TimeLeft(), 3.0f);
    // Two steps a frame, and every sixth step none: within each twelve
    // steps frames arrive at steps 2, 4, 7, 9 and 11.
    struct Grab {
        int step, frame;
    };
    const Grab grabs[] = {{2, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {11, 4}, {12, 4}, {14, 5},
                          {60, 24}, {61, 24}, {62, 25}, {120, 49}, {179, 74}};
    int done = 0;
    for (const Grab& g : grabs) {
        Steps(g.step - done);
        done = g.step;
        EXPECT_EQ(ShownFrame(), g.frame) << "after step " << g.step;
    }
    EXPECT_NEAR(VideoPlayer::Position(), 3.0f, 1e-6f);
}

TEST_F(VideoPlayerTest, AnEndedClipCountsDownBelowZeroAndKeepsItsLastFrame) {
    VideoPlayer::Open("video|clip.vid", false);
    Steps(179);
    EXPECT_NEAR(VideoPlayer::TimeLeft(), 0.0f, 1e-5f);
    Steps(1);
    EXPECT_NEAR(VideoPlayer::TimeLeft(), -1.0f / 60.0f, 1e-5f);
    // Paused, the countdown after the end still runs.
    VideoPlayer::Pause();
    Steps(59);
    EXPECT_NEAR(VideoPlayer::TimeLeft(), -1.0f, 1e-4f);
    EXPECT_EQ(ShownFrame(), 74);
}

TEST_F(VideoPlayerTest, PausedNeitherPictureNorTimeAdvances) {
    VideoPlayer::Open("video|clip.vid", false);
    Steps(24);  // frames 0..9
    ASSERT_EQ(ShownFrame(), 9);
    const f32 left = VideoPlayer::TimeLeft();
    VideoPlayer::Pause();
    Steps(100);
    EXPECT_EQ(ShownFrame(), 9);
    EXPECT_FLOAT_EQ(VideoPlayer::TimeLeft(), left);
    VideoPlayer::Resume();
    Steps(12);  // the cadence carries on where it stopped: five more frames
    EXPECT_EQ(ShownFrame(), 14);
}

TEST_F(VideoPlayerTest, ALoopingClipStartsAgainAfterItsLastFrame) {
    VideoPlayer::Open("video|clip.vid", true);
    Steps(179);
    EXPECT_EQ(ShownFrame(), 74);
    Steps(3);  // step 182: the 76th frame shown is the first again
    EXPECT_EQ(ShownFrame(), 0);
    Steps(2);
    EXPECT_EQ(ShownFrame(), 1);
    EXPECT_GT(VideoPlayer::TimeLeft(), 2.9f);
}

TEST_F(VideoPlayerTest, OpeningAnotherClipClosesTheFirst) {
    VideoPlayer::Open("video|clip.vid", false);
    Steps(60);
    VideoPlayer::Open("video|clip.vid", false);
    EXPECT_FLOAT_EQ(VideoPlayer::TimeLeft(), 3.0f);
    Steps(2);
    EXPECT_EQ(ShownFrame(), 0);
}

TEST_F(VideoPlayerTest, AMissingOrDamagedFileLeavesNoMovieAndSaysSoOnce) {
    std::vector<u8> clip;
    std::string error;
    ASSERT_TRUE(Movie::EncodeTestClip(Movie::ClipShape{}, &clip, &error));
    mounts.Put("pcdata/videos/noise.vid", std::string(300, 'x'));
    mounts.Put("pcdata/videos/headless.vid", std::string(clip.begin() + 2000, clip.end()));
    mounts.Put("pcdata/videos/empty.vid", "");
    for (const char* name : {"video|missing.vid", "video|noise.vid", "video|headless.vid", "video|empty.vid",
                             "nomount|clip.vid"}) {
        // A clip was playing: the failed open closes it all the same.
        VideoPlayer::Open("video|clip.vid", false);
        Steps(24);
        ASSERT_EQ(ShownFrame(), 9);
        const size_t logBefore = Log().size();
        VideoPlayer::Open(name, false);
        EXPECT_FALSE(VideoPlayer::IsOpen()) << name;
        EXPECT_LE(VideoPlayer::TimeLeft(), 0.0f) << name;
        Steps(30);
        VideoPlayer::Draw();
        EXPECT_EQ(ShownFrame(), 9) << name;
        EXPECT_LE(VideoPlayer::TimeLeft(), 0.0f) << name;
        const std::string added = Log().substr(logBefore);
        EXPECT_NE(added.find(name), std::string::npos) << added;
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
    }
}

TEST_F(VideoPlayerTest, ATruncatedClipPlaysWhatItHasAndEnds) {
    std::vector<u8> clip;
    std::string error;
    ASSERT_TRUE(Movie::EncodeTestClip(Movie::ClipShape{}, &clip, &error));
    mounts.Put("pcdata/videos/cut.vid", std::string(clip.begin(), clip.begin() + long(clip.size() / 2)));
    VideoPlayer::Open("video|cut.vid", false);
    ASSERT_TRUE(VideoPlayer::IsOpen());
    EXPECT_GT(VideoPlayer::TimeLeft(), 0.0f);
    EXPECT_LT(VideoPlayer::TimeLeft(), 3.0f);
    Steps(400);
    EXPECT_LT(VideoPlayer::TimeLeft(), 0.0f);
    const int shown = ShownFrame();
    EXPECT_GE(shown, 10);
    EXPECT_LT(shown, int(kClipFrames));
}

TEST(VideoPlayerRect, TheSpriteStopsAHundredthInsideTheMoviesLastTexel) {
    struct Case {
        u32 w, h;
        f32 u1, v1;
    };
    const Case cases[] = {{640, 480, 639.0f / 1024.0f - 0.01f, 479.0f / 512.0f - 0.01f},
                          {320, 240, 319.0f / 1024.0f - 0.01f, 239.0f / 512.0f - 0.01f},
                          {1024, 512, 1023.0f / 1024.0f - 0.01f, 511.0f / 512.0f - 0.01f}};
    for (const Case& c : cases) {
        f32 u0, v0, u1, v1;
        VideoPlayer::TextureRect(c.w, c.h, &u0, &v0, &u1, &v1);
        EXPECT_FLOAT_EQ(u0, 0.01f);
        EXPECT_FLOAT_EQ(v0, 0.01f);
        EXPECT_FLOAT_EQ(u1, c.u1) << c.w;
        EXPECT_FLOAT_EQ(v1, c.v1) << c.h;
    }
}

}  // namespace
