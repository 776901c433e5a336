// The music stream's cost: the stream thread's CPU time per second of music
// (opening the file and decoding it into the ring of blocks, as a player
// refills; aim: under 1% of a core) and so the decoding speed as a multiple
// of real time, beside plain libvorbisfile decoding the same file from
// memory in the same run (its peer: the codec alone, no file system, no
// ring). The mixer's side (taking a block and adding it into the mix) is
// printed as well. A 30-second stereo tune of our music tool, the best of
// three rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/files/file_system.h"
#include "core/shell/app.h"
#include "sound/stream_log.h"
#include "sound/stream_player.h"
#include "tools/music/music_files.h"

namespace {

constexpr f64 kSeconds = 30.0;
constexpr u32 kPartFrames = 1024;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

f64 Since(Clock::time_point start) { return std::chrono::duration<f64>(Clock::now() - start).count(); }

struct Costs {
    f64 stream = 0.0;  // seconds of the stream thread's work
    f64 mixer = 0.0;
    f64 music = 0.0;  // seconds of music played
};

// One play of the file to its end through a player, as the two threads
// would: a refill before each mixed part.
Costs PlayOurs(StreamPlayer* player) {
    Costs c;
    std::vector<i32> part(2 * kPartFrames);
    Clock::time_point t = Clock::now();
    player->Open("bench", 4);
    player->gain.Set(1.0f);
    c.stream += Since(t);
    u32 parts = 0;
    while (player->kind.Get() != 0 && !player->finished.Get()) {
        t = Clock::now();
        player->Refill();
        c.stream += Since(t);
        std::fill(part.begin(), part.end(), 0);
        t = Clock::now();
        player->MixInto(part.data(), kPartFrames);
        c.mixer += Since(t);
        ++parts;
    }
    t = Clock::now();
    if (player->kind.Get() != 0) player->Close();
    c.stream += Since(t);
    c.music = f64(parts) * kPartFrames / 44100.0;
    return c;
}

struct Memory {
    const std::vector<u8>* bytes;
    size_t at;
};

size_t MemRead(void* out, size_t size, size_t count, void* source) {
    Memory& m = *static_cast<Memory*>(source);
    size_t n = std::min(size * count, m.bytes->size() - m.at);
    std::memcpy(out, m.bytes->data() + m.at, n);
    m.at += n;
    return size ? n / size : 0;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    Memory& m = *static_cast<Memory*>(source);
    const i64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? i64(m.at) : i64(m.bytes->size());
    const i64 to = base + offset;
    if (to < 0 || to > i64(m.bytes->size())) return -1;
    m.at = size_t(to);
    return 0;
}

long MemTell(void* source) { return long(static_cast<Memory*>(source)->at); }

// The peer: the codec alone over the bytes in memory.
Costs PlayPeer(const std::vector<u8>& bytes) {
    Costs c;
    Memory memory{&bytes, 0};
    const ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
    const Clock::time_point t = Clock::now();
    OggVorbis_File decoder;
    if (ov_open_callbacks(&memory, &decoder, nullptr, 0, callbacks) < 0) return c;
    const vorbis_info* info = ov_info(&decoder, -1);
    const f64 channels = info ? info->channels : 2;
    std::vector<char> buffer(4096);
    int section = 0;
    u64 total = 0;
    for (long n; (n = ov_read(&decoder, buffer.data(), int(buffer.size()), 0, 2, 1, &section)) != 0;) {
        if (n > 0) total += u64(n);
    }
    ov_clear(&decoder);
    c.stream = Since(t);
    c.music = f64(total) / (2.0 * channels * 44100.0);
    return c;
}

}  // namespace

int main() {
    std::vector<u8> bytes;
    std::string error;
    if (!Music::EncodeTune("bench tune", {kSeconds, 2, 44100}, 1, &bytes, &error)) {
        std::fprintf(stderr, "bench_music_stream: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velkor_bench_music";
    std::filesystem::create_directories(folder / "pcdata/music");
    std::ofstream(folder / "pcdata/music/bench.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    FileSystem::SetProgramFolder((folder.string() + "/").c_str());
    FileSystem::Start();
    App::active = 1;

    StreamPlayer* player = StreamPlayer::Create(0, kPartFrames, 44100);
    if (!player) return 1;
    Costs ours{1e30, 1e30, 0.0}, peer{1e30, 0.0, 0.0};
    for (int round = 0; round < kRounds; ++round) {
        const Costs o = PlayOurs(player);
        const Costs p = PlayPeer(bytes);
        ours.stream = std::min(ours.stream, o.stream);
        ours.mixer = std::min(ours.mixer, o.mixer);
        ours.music = o.music;
        peer.stream = std::min(peer.stream, p.stream);
        peer.music = p.music;
    }
    StreamLog::Flush();
    std::filesystem::remove_all(folder);
    if (ours.music <= 0.0 || peer.music <= 0.0) {
        std::fprintf(stderr, "bench_music_stream: nothing was decoded\n");
        return 1;
    }
    const f64 oursPerSecond = ours.stream / ours.music;
    const f64 peerPerSecond = peer.stream / peer.music;
    std::printf("music stream, %.0f s of 44.1 kHz stereo Ogg Vorbis, best of %d\n", ours.music, kRounds);
    std::printf("%-34s %12s %14s\n", "", "core %", "x real time");
    std::printf("%-34s %11.3f%% %13.0fx\n", "stream thread (open, refill)", 100.0 * oursPerSecond, 1.0 / oursPerSecond);
    std::printf("%-34s %11.3f%% %13.0fx\n", "libvorbisfile alone, from memory", 100.0 * peerPerSecond,
                1.0 / peerPerSecond);
    std::printf("%-34s %11.3f%%\n", "mixer (blocks into the mix)", 100.0 * ours.mixer / ours.music);
    std::printf("stream thread / libvorbisfile alone: %.2f\n", oursPerSecond / peerPerSecond);
    return 0;
}
