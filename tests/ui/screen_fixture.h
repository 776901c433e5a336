// What the menu and screen tests share: the cues played, the pads with
// events written straight into their pressed and repeat words, a screen
// stack in its own memory level, and the stack's trace as lines without
// their step numbers.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "platform/input/input.h"
#include "tests/support/log_capture.h"
#include "tests/ui/cue_recorder.h"
#include "tests/ui/pad_events.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"
#include "ui/ui_services.h"

namespace UiTest {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        App::active = 1;
        Pads::Init();
        Mem::MainContext().Push(0);
        Game::flags = Game::kFlagFrontend;
        ScreenStack::SetTrace(true);
        ScreenStack::Init(16);
        log.Text().clear();
    }
    void TearDown() override {
        ScreenStack::SetTrace(false);
        Mem::MainContext().Pop();
        Alerts::ForgetWaiting();
        Pads::Shutdown();
        Plat::Input::Shutdown();
        App::active = 0;
        Game::flags = 0;
        UiServices::saveChanged = nullptr;
    }

    static void Set(i32 pad, u32 pressed, u32 repeat) { SetPad(pad, pressed, repeat); }
    static void Release() { ReleasePads(); }
    // One update with the bits, then none.
    static void UpdateWith(u32 pressed) { UpdateWithPress(pressed); }

    // The trace since the last call, one "LAYER CLASS OPERATION [RESULT]" a
    // line, without the settings saves.
    std::vector<std::string> Trace() {
        std::vector<std::string> lines;
        std::istringstream in(log.Text());
        std::string line;
        while (std::getline(in, line)) {
            const std::string tag = "Screen: ";
            if (line.compare(0, tag.size(), tag) != 0) continue;
            const size_t afterStep = line.find(' ', tag.size());
            const std::string rest = line.substr(afterStep + 1);
            // The settings save has a test of its own.
            if (rest != "- - Save") lines.push_back(rest);
        }
        log.Text().clear();
        return lines;
    }

    TestSupport::LogCapture log;
    CueRecorder cues;
};

}  // namespace UiTest
