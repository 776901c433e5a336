// Graphics started on the recording backend for each test, on a memory level
// of its own, with every tweak variable put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/render_frame.h"
#include "graphics/video_mode.h"
#include "platform/gfx/recording/recorder.h"
#include "tests/support/recording_graphics.h"

namespace GfxTest {

class GraphicsTest : public testing::Test {
protected:
    // Surveys a recording adapter posing as profile.
    Gfx::Recorder& Start(const Gfx::CapsProfile& profile = Gfx::CapsProfile::Full()) { return rig.Start(profile); }
    // Surveys and sets the configured mode.
    Gfx::Recorder& StartWithMode(const Gfx::CapsProfile& profile = Gfx::CapsProfile::Full()) {
        Gfx::Recorder& r = Start(profile);
        EXPECT_TRUE(Device::SetVideoMode());
        return r;
    }
    Gfx::CallLog& Calls() { return rig.Recorder().Log(); }
    size_t Count(const char* method) { return Calls().Count(Gfx::Call(method)); }
    std::string Log() const { return rig.LogText(); }
    bool LogHas(const std::string& line) const { return Log().find(line) != std::string::npos; }

    TestSupport::GraphicsRig rig;
};

}  // namespace GfxTest
