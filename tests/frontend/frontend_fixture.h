// What the frontend's screen tests share: the pads, a fresh settings record,
// a memory level of their own, the frontend's game flag and the texts of
// the test's choosing; put back as they were afterwards.
#pragma once

#include <gtest/gtest.h>

#include "career/saved_settings.h"
#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/text/text.h"
#include "platform/input/input.h"

namespace FrontendTest {

class Fixture : public ::testing::Test {
protected:
    using TextsFn = const char* (*)(TextId id);
    // words: the texts the screens look up.
    void Start(TextsFn words) {
        Text::SetLookupHook(words);
        App::active = 1;
        Pads::Init();
        SavedSettings::Create();
        Mem::MainContext().Push(0);
        Game::flags = Game::kFlagFrontend;
    }
    void Stop() {
        Mem::MainContext().Pop();
        Pads::Shutdown();
        Plat::Input::Shutdown();
        App::active = 0;
        Game::flags = 0;
        Text::SetLookupHook(nullptr);
        SavedSettings::Create();
    }
};

}  // namespace FrontendTest
