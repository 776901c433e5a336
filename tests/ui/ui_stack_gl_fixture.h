// A screen stack drawn through the OpenGL device: the sample data's font
// and button pictures, the words the test gives its texts, the pads, and a
// stack in its own memory level, in the frontend.
#pragma once

#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/text/text.h"
#include "platform/input/input.h"
#include "tests/ui/ui_gl_fixture.h"
#include "ui/screen_stack.h"

namespace UiTest {

class UiStackGlTest : public UiGlTest {
protected:
    using WordsFn = const char* (*)(TextId id);
    explicit UiStackGlTest(WordsFn words) : words_(words) {}

    void SetUp() override {
        UiGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(LoadFont());
        FrontendIcons::Alloc();
        FrontendIcons::Load();
        Text::SetLookupHook(words_);
        App::active = 1;
        Pads::Init();
        Mem::MainContext().Push(0);
        Game::flags = Game::kFlagFrontend;
        ScreenStack::Init(16);
    }
    void TearDown() override {
        if (ScreenStack::Initialised()) Mem::MainContext().Pop();
        Pads::Shutdown();
        Plat::Input::Shutdown();
        App::active = 0;
        Game::flags = 0;
        Pads::textEntry = 0;
        Text::SetLookupHook(nullptr);
        UiGlTest::TearDown();
    }

private:
    WordsFn words_;
};

}  // namespace UiTest
