// Graphics on the recording backend for tests: a device that draws nothing
// and logs every call, posing as any card.
#pragma once

#include <memory>
#include <string>

#include "platform/gfx/caps_profile.h"
#include "platform/gfx/recording/recorder.h"

namespace TestSupport {

// A device for test programs that only need frames to be drawn (the main
// loop, the mode switch): made once on the base memory level and kept for the
// program, like the game's own. Every call marks it ready again.
void EnsureSharedGraphics();

// Every tweak variable's value, range, mask and flags, put back when it goes:
// the adapter survey narrows variables for good.
class TweakSnapshot {
public:
    TweakSnapshot();
    ~TweakSnapshot();
    TweakSnapshot(const TweakSnapshot&) = delete;
    TweakSnapshot& operator=(const TweakSnapshot&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// Graphics started afresh on a memory level of its own, with the log's lines
// captured; everything goes with the level when the rig goes.
class GraphicsRig {
public:
    GraphicsRig();
    ~GraphicsRig();
    GraphicsRig(const GraphicsRig&) = delete;
    GraphicsRig& operator=(const GraphicsRig&) = delete;

    // The survey (Render::StartWith) on a recording object posing as profile.
    Gfx::Recorder& Start(const Gfx::CapsProfile& profile = Gfx::CapsProfile::Full());
    // The survey on the OpenGL backend; false when no OpenGL 4.5 context can
    // be made (Recorder() is then not to be used).
    bool StartGl();
    // The same, then a windowed video mode of that size set; false when
    // either fails.
    bool StartGlWindowed(u32 width, u32 height);
    Gfx::Recorder& Recorder() { return *recorder_; }
    // The log written so far.
    std::string LogText() const;

private:
    TweakSnapshot tweaks_;
    Gfx::Recorder* recorder_ = nullptr;
};

// A recording rig with the configured video mode, made once and kept for
// the rest of the process, as a fuzz target's entry point keeps its device.
GraphicsRig& KeptGraphicsRig();

}  // namespace TestSupport
