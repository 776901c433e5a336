// The network game state: composing a GameState of sixteen riders (their
// blocks packed from the bikes' state) and receiving it (every record
// decoded and placed), beside a memcpy of the same bytes. Aim: under 20 us.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/shell/game_flags.h"
#include "net/net_bytes.h"
#include "net/net_game_state.h"
#include "net/net_machine.h"
#include "net/net_session.h"
#include "platform/net/virtual_network.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start, int runs) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / runs;
}

// Sixteen bikes moving along; applied states are summed so that nothing is optimised away.
class BenchBikes final : public NetRaceBikes {
public:
    i32 RaceFrame() const override { return frame; }
    // Nothing to do: main sets the receiving side's frame itself before each Receive.
    void RaiseRemoteFrame(i32) override {}
    // Answers true for every index, so all sixteen riders have a state to pack. Position depends
    // on frame and index: frame 100 and index 3 give t = 4, so the bike is at (4, 1, -4), with
    // value 3003.
    bool Capture(i32 index, u8* flags, u8* key, u32* value, NetBikeState& s) override {
        *flags = 0x80;
        *key = 22;
        *value = u32(3000 + index);
        const f32 t = f32(frame) * 0.01f + f32(index);
        s.position = Vec3(t, 1.0f, -t);
        s.orientation = Quat(0.1f, 0.7f, 0.0f, 0.7f);
        s.velocity = Vec3(30.0f, 0.0f, 1.0f);
        s.spin = Vec3(0.5f, 0.0f, 0.01f);
        s.second = Vec3(0.0f, 0.2f, 0.0f);
        s.steer = 0.3f;
        s.a = 0.9f;
        s.b = 0.1f;
        s.c = 0.4f;
        s.e = -0.5f;
        s.lean = 0.02f;
        return true;
    }
    // Moves the position on by age sixtieths of a second: at 30 a second and an age of 2, x gains
    // 1.
    void Apply(i32, u8, u8, u32 value, const NetBikeState& s, i32 age) override {
        sum += s.position.x + s.velocity.x * f32(age) / 60.0f + s.a + f32(value);
    }
    i32 frame = 0;
    double sum = 0;
};

}  // namespace

int main() {
    Game::flags = Game::kFlagRaceRunning;
    Plat::Udp::VirtualNetwork network(1);
    NetMachine sendMachine(network.AddMachine(Plat::Udp::Ipv4(10, 0, 0, 1)), 41455, 41456);
    NetMachine receiveMachine(network.AddMachine(Plat::Udp::Ipv4(10, 0, 0, 2)), 41455, 41456);
    NetSession sender(sendMachine), receiver(receiveMachine);
    sender.local = sender.AddPlayer();
    sender.SetPlayerId(*sender.local, 4);
    receiver.local = receiver.AddPlayer();
    receiver.SetPlayerId(*receiver.local, 8);
    // The receiver needs its own entry for the sending player, under the same id 4 that the sender
    // uses for itself and that the records below name as their sender.
    NetPlayer& from = *receiver.AddPlayer();
    receiver.SetPlayerId(from, 4);
    for (NetSession* s : {&sender, &receiver}) {
        s->local->state = 5;
        s->riderRecordCount = 16;
        for (i32 r = 0; r < 16; ++r) s->records[r].sender = 4;
    }
    // States are captured from out and applied to in. The bytes pass straight from Compose to
    // Receive, so no network time is measured.
    BenchBikes out, in;
    u8 bytes[4096], copy[4096];
    const int runs = 200000;

    u32 length = 0;
    auto start = Clock::now();
    for (int i = 0; i < runs; ++i) {
        out.frame = i;
        // The receiver's race runs two frames ahead of the state it is given.
        in.frame = i + 2;
        length = NetGameStates::Compose(sender, out, bytes, sizeof bytes);
        NetReader r(bytes, length, 1);
        NetGameStates::Receive(receiver, from, r, in);
    }
    const double ours = MicrosecondsSince(start, runs);

    start = Clock::now();
    for (int i = 0; i < runs; ++i) {
        bytes[0] = u8(i);
        std::memcpy(copy, bytes, length);
        // Feeding the copy's last byte back into the source ties each copy to the one before, so
        // the loop cannot be reduced to a single copy.
        bytes[1] = copy[length - 1];
    }
    const double peer = MicrosecondsSince(start, runs);
    std::printf("game state of 16 riders (%u bytes) composed and applied: %.3f us (aim under 20 us)\n", length, ours);
    std::printf("memcpy of the same bytes: %.4f us\n", peer);
    // The test avoids dividing by a zero time. Printing in.sum is what keeps the applied states
    // from being optimised away.
    std::printf("ratio: %.1f x the memcpy (checksum %.0f)\n", peer > 0 ? ours / peer : 0.0, in.sum);
    return 0;
}
