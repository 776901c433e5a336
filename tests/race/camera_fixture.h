// What the camera tests share: a bike standing (or riding) where a test puts
// it, the race's camera table and bike table put back after each test, and
// the camera, track and weather variables restored.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "career/saved_settings.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/tweak_values_guard.h"
#include "track/cheats.h"

namespace camera_test {

// A bike at p facing f (level), riding at the velocity a step.
inline void Place(Bike& bike, const Vec3& p, const Vec3& f = Vec3(0, 0, 1), const Vec3& v = Vec3()) {
    bike.position = p;
    Vec3::Normalize(bike.forward, f);
    bike.up = Vec3(0, 1, 0);
    bike.velocity = v;
}

inline f32 Distance(const Vec3& a, const Vec3& b) { return Vec3::Length(a - b); }

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFlags_ = Game::flags;
        savedSplit_ = SavedSettings::game.record.splitOrientation;
        savedStep_ = MainLoop::stepCount;
        savedFrame_ = RaceClock::frame;
        savedPhase_ = RaceClock::phase;
        for (i32 i = 0; i < Bikes::kMax; ++i) savedBikes_[i] = Bikes::table[i];
        savedBikeCount_ = Bikes::count;
        Cameras::Release();
        Game::flags = 0;
        SavedSettings::game.record.splitOrientation = 0;
        Bikes::count = 0;
        for (Bike*& b : Bikes::table) b = nullptr;
        Cheats::ResetInitAndRender();
    }
    void TearDown() override {
        if (borrowed_) DropCameras();
        Cameras::Release();
        Cheats::ResetInitAndRender();
        Game::flags = savedFlags_;
        SavedSettings::game.record.splitOrientation = savedSplit_;
        MainLoop::stepCount = savedStep_;
        RaceClock::frame = savedFrame_;
        RaceClock::phase = savedPhase_;
        for (i32 i = 0; i < Bikes::kMax; ++i) Bikes::table[i] = savedBikes_[i];
        Bikes::count = savedBikeCount_;
    }

    // The camera table holds the cameras given (not owned by it).
    void UseCameras(std::initializer_list<Camera*> cameras) {
        borrowed_ = true;
        Cameras::activeCount = 0;
        for (Camera* c : cameras) Cameras::active[Cameras::activeCount++] = c;
    }
    // Forgets the borrowed cameras before Release could delete them.
    void DropCameras() {
        for (Camera*& c : Cameras::active) c = nullptr;
        Cameras::activeCount = 0;
    }

    TestSupport::TweakValuesGuard vars_{"camera/", "gamedata/player/", "track/", "display/haze/", "game/",
                                        "vmode/current/"};

private:
    bool borrowed_ = false;
    u32 savedFlags_ = 0;
    i32 savedSplit_ = 0;
    i32 savedStep_ = 0;
    i32 savedFrame_ = 0;
    i32 savedPhase_ = 0;
    Bike* savedBikes_[Bikes::kMax] = {};
    i32 savedBikeCount_ = 0;
};

}  // namespace camera_test
