#include "tools/racesim/race_digest.h"

#include <bit>
#include <vector>

#include "bike/bike_body.h"
#include "bike/bike_shape.h"
#include "core/memory/byte_buffer.h"
#include "race/lap_timer.h"
#include "race/race_clock.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/rider.h"

namespace RaceSim {

namespace race_digest {

class Fnv {
public:
    void Bytes(const u8* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001B3ull;
        }
    }
    void Word(u32 v) {
        const u8 b[4] = {u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)};
        Bytes(b, 4);
    }
    void Int(i32 v) { Word(u32(v)); }
    void Float(f32 v) { Word(std::bit_cast<u32>(v)); }
    void Vec(const Vec3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    u64 Value() const { return hash_; }

private:
    u64 hash_ = 0xCBF29CE484222325ull;
};

// What a buffer-writing record put into buf, hashed.
template <typename F>
void Record(Fnv& h, F write) {
    static std::vector<u8> memory(64 * 1024);
    ByteBuffer buffer;
    buffer.data = memory.data();
    buffer.size = u32(memory.size());
    write(&buffer);
    h.Bytes(buffer.data, buffer.writePos);
}

void Cursor(Fnv& h, const SplinePos& c) {
    h.Word(c.lapPosition);
    h.Float(c.t);
    h.Int(c.segment);
    h.Int(c.lapCounter);
    h.Int(c.highestLap);
    h.Float(c.lateral);
}

void Timer(Fnv& h, const LapTimer& t) {
    for (i32 v : {i32(t.raceTime), t.lapStart, t.lastLap, t.bestLap, t.lapsDone, t.validLaps, i32(t.flagged),
                  t.progress, t.section}) {
        h.Int(v);
    }
}

}  // namespace race_digest

u64 RaceStateHash() {
    namespace rd = race_digest;
    rd::Fnv h;
    std::vector<u8> record;
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b) continue;
        if (b->body) {
            record.assign(b->body->StateSize(), 0);
            b->body->SaveState(record.data());
            h.Bytes(record.data(), record.size());
        }
        if (b->shape) {
            record.assign(b->shape->StateSize(), 0);
            b->shape->SaveState(record.data());
            h.Bytes(record.data(), record.size());
        }
        h.Vec(b->position);
        h.Vec(b->forward);
        h.Vec(b->up);
        h.Vec(b->velocity);
        rd::Cursor(h, b->splinePos);
        if (b->lapTimer) rd::Timer(h, *b->lapTimer);
        if (b->ai) rd::Record(h, [b](ByteBuffer* buffer) { b->ai->Save(buffer); });
        if (b->rider) rd::Record(h, [b](ByteBuffer* buffer) { b->rider->SaveState(buffer); });
    }
    h.Int(RaceClock::frame);
    h.Int(RaceClock::phase);
    return h.Value();
}

bool DigestFile::Open(const std::string& path, std::string* why) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) *why = path + " cannot be written";
    return file_ != nullptr;
}

void DigestFile::Line(i32 step) {
    if (!file_) return;
    std::fprintf(file_, "%d %d %d %016llx\n", step, RaceClock::frame, RaceClock::phase,
                 static_cast<unsigned long long>(RaceStateHash()));
}

DigestFile::~DigestFile() {
    if (file_) std::fclose(file_);
}

}  // namespace RaceSim
