// A small rider set-up for the rider tests: a 24-bone chain skeleton made
// with our skeleton writer, a clip for every row of both tables made with
// our clip encoder (plain clips of poseFrames frames for the pose table,
// packed clips of actionFrames frames for the action table), the
// successors resolved, and a bare bike for each rider.
#pragma once

#include <memory>
#include <vector>

#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/skeleton.h"
#include "racers/bike.h"
#include "racers/rider.h"
#include "tools/anim/clip_encoder.h"
#include "tools/anim/test_figure.h"

namespace rider_fixture {

constexpr u32 kBones = 24;

class RiderFixture {
public:
    explicit RiderFixture(u32 poseFrames = 6, u32 actionFrames = 4) {
        skeletonBytes_ = SkeletonWriter::Encode(TestFigure::Chain(kBones));
        skeleton_ = Skeleton::Parse(skeletonBytes_.data(), skeletonBytes_.size(), "rider test");
        Riders::skeleton = skeleton_;
        const ClipEncoder::Quantised pose = ClipEncoder::Quantise(TestFigure::ChainClip(kBones, poseFrames));
        const ClipEncoder::Quantised action = ClipEncoder::Quantise(TestFigure::ChainClip(kBones, actionFrames));
        plain_ = ClipEncoder::EncodePlain(pose);
        packed_ = ClipEncoder::EncodePacked(action);
        plainClip_ = AnimClip::Parse(plain_.data(), plain_.size(), skeleton_, "pose");
        packedClip_ = AnimClip::ParsePacked(packed_.data(), packed_.size(), skeleton_, "action");
        for (RiderAnim& r : RiderAnims::Poses()) r.clip = plainClip_;
        for (RiderAnim& r : RiderAnims::Actions()) r.clip = packedClip_;
        RiderAnims::ResolveNext(RiderAnims::PoseTable(), RiderAnims::kPoseRows);
        RiderAnims::ResolveNext(RiderAnims::ActionTable(), RiderAnims::kActionRows);
        RiderChoice::lastAction = nullptr;
        RaceClock::frame = 0;
        RaceClock::phase = 6;
    }
    ~RiderFixture() {
        riders_.clear();
        RiderAnims::Forget();
        Riders::skeleton = nullptr;
        RiderChoice::lastAction = nullptr;
        RaceClock::frame = 0;
        RaceClock::phase = 0;
    }
    RiderFixture(const RiderFixture&) = delete;
    RiderFixture& operator=(const RiderFixture&) = delete;

    // A rider on a new bare bike of the entrant kind, its random state set.
    Rider* Make(i32 kind = kEntrantLocalPlayer, u64 seed = 1) {
        auto slot = std::make_unique<Slot>();
        slot->entrant.kind = kind;
        slot->bike.entrant = &slot->entrant;
        slot->bike.index = i32(riders_.size());
        slot->rider = std::make_unique<Rider>(i32(riders_.size()), &slot->bike);
        slot->rider->random.state = seed;
        Rider* r = slot->rider.get();
        riders_.push_back(std::move(slot));
        return r;
    }

    const AnimClip* plainClip() const { return plainClip_; }
    const AnimClip* packedClip() const { return packedClip_; }

private:
    struct Slot {
        Entrant entrant;
        Bike bike;
        std::unique_ptr<Rider> rider;
    };
    std::vector<u8> skeletonBytes_, plain_, packed_;
    Skeleton* skeleton_ = nullptr;
    AnimClip* plainClip_ = nullptr;
    AnimClip* packedClip_ = nullptr;
    std::vector<std::unique_ptr<Slot>> riders_;
};

inline const char* Name(const Rider* r) { return r->row ? r->row->name : "(none)"; }

}  // namespace rider_fixture
