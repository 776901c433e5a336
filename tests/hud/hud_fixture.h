// What the HUD tests share: the HUD's, the game's and the players'
// variables put back after each test, the race clock and the camera and
// bike tables borrowed and returned, and settings lines applied by text.
#pragma once

#include <gtest/gtest.h>

#include "core/shell/game_flags.h"
#include "core/tweak/tweak_file.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/tweak_values_guard.h"

namespace hud_test {

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = RaceClock::frame;
        phase_ = RaceClock::phase;
        flags_ = Game::flags;
        for (i32 i = 0; i < Cameras::kMaxActive; ++i) cameras_[i] = Cameras::active[i];
        cameraCount_ = Cameras::activeCount;
        for (i32 i = 0; i < Bikes::kMax; ++i) bikes_[i] = Bikes::table[i];
        bikeCount_ = Bikes::count;
        Game::flags = 0;
    }
    void TearDown() override {
        RaceClock::frame = frame_;
        RaceClock::phase = phase_;
        Game::flags = flags_;
        for (i32 i = 0; i < Cameras::kMaxActive; ++i) Cameras::active[i] = cameras_[i];
        Cameras::activeCount = cameraCount_;
        for (i32 i = 0; i < Bikes::kMax; ++i) Bikes::table[i] = bikes_[i];
        Bikes::count = bikeCount_;
    }
    static void Set(const char* line) { Tweak::ApplyLine(line, false, false); }
    // The camera table holds the cameras given (not owned by it).
    static void UseCameras(std::initializer_list<Camera*> cameras) {
        Cameras::activeCount = 0;
        for (Camera*& c : Cameras::active) c = nullptr;
        for (Camera* c : cameras) {
            c->index = Cameras::activeCount;
            Cameras::active[Cameras::activeCount++] = c;
        }
    }

    TestSupport::TweakValuesGuard vars_{"overlays/", "game/", "camera/", "gamedata/player/"};

private:
    i32 frame_ = 0, phase_ = 0;
    u32 flags_ = 0;
    Camera* cameras_[Cameras::kMaxActive] = {};
    i32 cameraCount_ = 0;
    Bike* bikes_[Bikes::kMax] = {};
    i32 bikeCount_ = 0;
};

}  // namespace hud_test
