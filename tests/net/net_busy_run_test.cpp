// The busy indicator drawn: a game process searches the LAN (its search goes
// only to its own port on 127.255.255.255) and grabs the indicator while it
// waits. The transmitter at the centre stands out from what is behind it,
// and the signal marks to its left and right mirror each other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/net/udp_socket.h"
#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace net_busy_run_test {

using TestSupport::PngPicture;

f32 Luma(const u8* c) { return 0.299f * f32(c[0]) + 0.587f * f32(c[1]) + 0.114f * f32(c[2]); }

// A pixel at screen units (x 0..1, y 0..0.75).
const u8* At(const PngPicture& p, f32 x, f32 y) {
    u32 px = u32(x * f32(p.width)), py = u32(y / 0.75f * f32(p.height));
    if (px >= p.width) px = p.width - 1;
    if (py >= p.height) py = p.height - 1;
    return p.At(px, py);
}

// Two ports nobody holds now.
u16 FreePort() {
    Plat::Udp::Transport& udp = Plat::Udp::System();
    const Plat::Udp::Socket s = udp.Open(0, false, nullptr);
    const u16 port = udp.LocalPort(s);
    udp.Close(s);
    return port;
}

TEST(NetBusyRun, TheIndicatorIsDrawnOverTheNetworkMenuWhileTheSearchWaits) {
    TestSupport::GameProcess game;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/net_busy.txt";
    const u16 gamePort = FreePort();
    u16 broadcastPort = FreePort();
    if (broadcastPort == gamePort) broadcastPort = u16(gamePort + 1);
    ASSERT_TRUE(game.StartInFolder(
        {"main/start_mode=frontend"},
        {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script, "VELKOR_AUDIO=null", "VELKOR_EXIT_AFTER_STEPS=480",
         "VELKOR_NET_PORTS=" + std::to_string(gamePort) + "," + std::to_string(broadcastPort),
         "VELKOR_NET_LAN=127.255.255.255:" + std::to_string(gamePort),
         "VELKOR_INSTANCE_NAME=velkor-test-netbusy-" + std::to_string(getpid())},
        "stderr.txt"));
    const int exitCode = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    ASSERT_EQ(exitCode, 0) << game.ReadFile("stderr.txt") << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_NE(log.find("Net: searching the LAN"), std::string::npos);
    EXPECT_NE(log.find("Net: search over, 0 sessions found"), std::string::npos);

    PngPicture p;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "net_busy.png", &p));
    ASSERT_GT(p.width, 0u);
    // The icon's centre square against the ring round it outside the icon.
    const f32 cy = 0.375f;
    f32 centre = 0, around = 0;
    int nc = 0, na = 0;
    for (f32 dy = -0.02f; dy <= 0.02f; dy += 0.004f) {
        for (f32 dx = -0.02f; dx <= 0.02f; dx += 0.004f) {
            centre += Luma(At(p, 0.5f + dx, cy + dy));
            ++nc;
        }
    }
    for (f32 dx = -0.02f; dx <= 0.02f; dx += 0.004f) {
        around += Luma(At(p, 0.5f + dx, cy - 0.08f)) + Luma(At(p, 0.5f + dx, cy + 0.08f));
        na += 2;
    }
    centre /= f32(nc);
    around /= f32(na);
    EXPECT_GT(std::fabs(centre - around), 15.0f) << "centre " << centre << ", around " << around;

    // The marks: the white pixels of the band beside the icon, the left ones
    // mirrored onto the right ones (what is behind them differs).
    const f32 y0 = cy - 0.034f - 0.03f, y1 = cy - 0.034f + 0.03f;
    auto white = [](const u8* c) {
        const int hi = std::max(c[0], std::max(c[1], c[2])), lo = std::min(c[0], std::min(c[1], c[2]));
        return lo > 150 && hi - lo < 40;
    };
    // Pixel columns mirror about the screen's middle: x and width - 1 - x.
    auto whiteNear = [&](u32 x, u32 y) {
        for (int dx = -1; dx <= 1; ++dx)
            if (white(p.At(u32(int(x) + dx), y))) return true;
        return false;
    };
    int both = 0, either = 0;
    const u32 py0 = u32(y0 / 0.75f * f32(p.height)), py1 = u32(y1 / 0.75f * f32(p.height));
    const u32 px0 = u32((0.5f + 0.032f) * f32(p.width)), px1 = u32((0.5f + 0.09f) * f32(p.width));
    for (u32 y = py0; y < py1; ++y) {
        for (u32 x = px0; x < px1; ++x) {
            const bool r = white(p.At(x, y)), l = white(p.At(p.width - 1 - x, y));
            if (!l && !r) continue;
            ++either;
            both += (r && whiteNear(p.width - 1 - x, y)) || (l && whiteNear(x, y));
        }
    }
    EXPECT_GT(either, 10);
    EXPECT_GT(f32(both), 0.6f * f32(either)) << both << " of " << either;
}

}  // namespace net_busy_run_test
