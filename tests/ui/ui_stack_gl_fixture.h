// A screen stack drawn through the OpenGL device: the sample data's font
// and button pictures, the words the test gives its texts, the pads, and a
// stack in its own memory level, in the frontend.
#pragma once

#include "core/text/text.h"
#include "tests/ui/stack_rig.h"
#include "tests/ui/ui_gl_fixture.h"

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
        StartStack();
    }
    void TearDown() override {
        StopStack();
        Text::SetLookupHook(nullptr);
        UiGlTest::TearDown();
    }

private:
    WordsFn words_;
};

}  // namespace UiTest
