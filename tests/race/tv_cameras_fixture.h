// What the television camera tests share: the circuit's camera tables set
// by a test and put back after it, and the race order.
#pragma once

#include <vector>

#include "racers/race_order.h"
#include "tests/race/camera_fixture.h"
#include "track/track_cameras.h"

namespace tv_camera_test {

// The fixture swaps the circuit's global camera tables and the race order for ones a test
// supplies. SetUp saves the current values and leaves the circuit with no cameras and an empty
// order, the Use methods then point the globals at the test's own data, and TearDown puts the
// saved values back. The tables are borrowed and not copied, so a vector handed to a Use method
// must outlive every update that reads it and must not be resized meanwhile.
class TvCameraTest : public camera_test::CameraTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so this class's changes lie wholly
        // inside its own.
        CameraTest::SetUp();
        savedTrack_ = {TrackCameras::trackCamCount, TrackCameras::trackCams};
        savedTolvar_ = {TrackCameras::tolvarCamCount, TrackCameras::tolvarCams};
        savedHeliCount_ = TrackCameras::heliCamCount;
        savedHeli_ = TrackCameras::heliCams;
        savedBrelt_ = TrackCameras::breltCams;
        savedOrderCount_ = RaceOrder::count;
        // All kMax entries are saved, not just the first count, because UseBikes may overwrite
        // places past the old count.
        for (i32 i = 0; i < RaceOrder::kMax; ++i) savedOrder_[i] = RaceOrder::order[i];
        TrackCameras::trackCamCount = TrackCameras::tolvarCamCount = TrackCameras::heliCamCount = 0;
        TrackCameras::trackCams = TrackCameras::tolvarCams = nullptr;
        TrackCameras::heliCams = nullptr;
        TrackCameras::breltCams = CameraRecords();
        RaceOrder::count = 0;
        RaceClock::frame = 1000;
    }
    void TearDown() override {
        TrackCameras::trackCamCount = savedTrack_.first;
        TrackCameras::trackCams = savedTrack_.second;
        TrackCameras::tolvarCamCount = savedTolvar_.first;
        TrackCameras::tolvarCams = savedTolvar_.second;
        TrackCameras::heliCamCount = savedHeliCount_;
        TrackCameras::heliCams = savedHeli_;
        TrackCameras::breltCams = savedBrelt_;
        RaceOrder::count = savedOrderCount_;
        for (i32 i = 0; i < RaceOrder::kMax; ++i) RaceOrder::order[i] = savedOrder_[i];
        CameraTest::TearDown();
    }
    void UseFirstSet(std::vector<TrackCamera>& set) {
        TrackCameras::trackCamCount = i32(set.size());
        // An empty set becomes a null pointer with a count of 0, the same state SetUp leaves.
        TrackCameras::trackCams = set.empty() ? nullptr : set.data();
    }
    void UseSecondSet(std::vector<TrackCamera>& set) {
        TrackCameras::tolvarCamCount = i32(set.size());
        TrackCameras::tolvarCams = set.empty() ? nullptr : set.data();
    }
    void UseHeli(std::vector<HeliCamera>& path) {
        TrackCameras::heliCamCount = i32(path.size());
        TrackCameras::heliCams = path.empty() ? nullptr : path.data();
    }
    // The bikes given, in this race order, each numbered by its place in
    // the bike table.
    void UseBikes(std::initializer_list<Bike*> bikes) {
        i32 i = 0;
        for (Bike* b : bikes) {
            // The first bike given leads the race and has index 0; its place in the list serves as
            // both table slot and race order. The list must not exceed RaceOrder::kMax.
            b->index = i;
            Bikes::table[i] = b;
            RaceOrder::order[i] = b;
            ++i;
        }
        Bikes::count = RaceOrder::count = i;
    }

private:
    std::pair<i32, TrackCamera*> savedTrack_, savedTolvar_;
    i32 savedHeliCount_ = 0;
    HeliCamera* savedHeli_ = nullptr;
    CameraRecords savedBrelt_;
    i32 savedOrderCount_ = 0;
    Bike* savedOrder_[RaceOrder::kMax] = {};
};

// A trackside camera at eye, aimed at what it frames, its window from
// trackPos to windowEnd.
inline TrackCamera Trackside(const Vec3& eye, i32 trackPos, i32 windowEnd, u32 flags = 0x1) {
    TrackCamera c;
    c.flags = flags;
    c.eye = eye;
    c.direction = Vec3(0, 0, 1);
    c.fov = 0.8f;
    c.reach = 14;
    // The look points lie 20 to either side and 10 ahead along z: an eye at (0, 5, 0) gets (-20,
    // 5, 10) and (20, 5, 10).
    c.lookBefore = eye + Vec3(-20, 0, 10);
    c.lookAfter = eye + Vec3(20, 0, 10);
    c.slideFrom = trackPos;
    c.trackPos = trackPos;
    c.windowEnd = windowEnd;
    c.zoomPos = trackPos;
    return c;
}

}  // namespace tv_camera_test
