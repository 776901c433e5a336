// Shared set-up of the pad tests: the window counts as active, the input
// layer has the focus, and the controller assignment is back to its
// defaults afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell/app.h"
#include "core/input/pads.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_var.h"
#include "platform/input/input.h"

struct PadsFixture : ::testing::Test {
    void SetUp() override {
        App::active = 1;
        Pads::textEntry = 0;
        Pads::confirmSuppressed = 0;
    }
    void TearDown() override {
        Pads::Shutdown();
        Plat::Input::SetForeground(false);
        Plat::Input::Shutdown();
        for (const std::string& line : m_restore) Tweak::ApplyLine(line.c_str(), false, false);
        App::active = 0;
    }
    // Applies a settings line and restores the variable's old value after the test.
    void Setting(const std::string& name, const std::string& value) {
        char old[512] = {};
        if (TweakVar* v = TweakRegistry::Find(name.c_str())) v->ToString(old, sizeof old);
        m_restore.insert(m_restore.begin(), name + " = " + old);
        Tweak::ApplyLine((name + " = " + value).c_str(), false, false);
    }
    static void Key(int code, bool down) { Plat::Input::OnKey(code, down); }
    static Pad& P(int i) { return *Pads::Get(i); }

    std::vector<std::string> m_restore;
};
