/*
 * Brings the game's graphics up for tests. EnsureSharedGraphics makes a device on a recording
 * Direct3D when there is none and otherwise reuses it. A GraphicsRig opens a memory level of its
 * own, starts on the recorder or on GL, and when destroyed pops the level and resets the graphics
 * globals. KeptGraphicsRig holds one rig for the whole process, and TweakSnapshot puts tweak
 * values back after a test.
 */
#include "tests/support/recording_graphics.h"

#include <atomic>
#include <vector>

#include "core/shell/log.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/occlusion_query.h"
#include "graphics/render_frame.h"
#include "graphics/screenshot.h"
#include "graphics/video_mode.h"
#include "platform/gfx/gl/gl_backend.h"

namespace TestSupport {

namespace {
// The lines the log wrote while a rig was up.
std::string g_logText;
}  // namespace

void EnsureSharedGraphics() {
    // Made again when a test popped the level that held it.
    if (!Device::device) {
        Render::StartWith(Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full()));
        if (Gfx::Recorder* r = Gfx::RecorderOf(Render::d3d)) r->SetLogLimit(4096);
        Device::SetVideoMode();
    }
    // Done on every call, also for a device that was already there; the other state bits stay as
    // they are.
    Render::deviceState.fetch_or(Render::kDeviceReady);
}

// One entry per registered tweak. Only the array of the tweak's own kind is filled; other kinds
// keep just their flags. The pointers are borrowed, so the tweaks must outlive the snapshot.
struct TweakSnapshot::Saved {
    struct Entry {
        TweakVar* var;
        u32 flags;
        i32 i[3];
        f32 f[3];
        u32 e[3];
    };
    std::vector<Entry> entries;
};

TweakSnapshot::TweakSnapshot() : saved_(std::make_unique<Saved>()) {
    for (TweakVar* var : TweakRegistry::All()) {
        Saved::Entry e{var, var->flags, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        if (auto* v = dynamic_cast<TweakInt*>(var)) {
            e.i[0] = v->value, e.i[1] = v->min, e.i[2] = v->max;
        } else if (auto* f = dynamic_cast<TweakFloat*>(var)) {
            e.f[0] = f->value, e.f[1] = f->min, e.f[2] = f->max;
        } else if (auto* n = dynamic_cast<TweakEnum*>(var)) {
            e.e[0] = n->index, e.e[1] = n->mask, e.e[2] = n->limit;
        }
        saved_->entries.push_back(e);
    }
}

TweakSnapshot::~TweakSnapshot() {
    // Goes through the saved entries, not the registry, so a tweak registered since the snapshot
    // is left alone.
    for (const Saved::Entry& e : saved_->entries) {
        e.var->flags = e.flags;
        if (auto* v = dynamic_cast<TweakInt*>(e.var)) {
            v->value = e.i[0], v->min = e.i[1], v->max = e.i[2];
        } else if (auto* f = dynamic_cast<TweakFloat*>(e.var)) {
            f->value = e.f[0], f->min = e.f[1], f->max = e.f[2];
        } else if (auto* n = dynamic_cast<TweakEnum*>(e.var)) {
            n->index = e.e[0], n->mask = e.e[1], n->limit = e.e[2];
        }
    }
}

GraphicsRig::GraphicsRig() {
    g_logText.clear();
    Log::SetLineHook([](const char* line) { g_logText += line; });
    // Pushed before any start call, so that the destructor's Pop releases what was made on this
    // level.
    Mem::MainContext().Push(0);
}

GraphicsRig::~GraphicsRig() {
    // Must come before the Pop, while the device still exists; the ForgetAll calls come after it,
    // to drop what the globals still hold.
    Device::ResourcesLost();
    // The level's release records free the device and the Direct3D object.
    Mem::MainContext().Pop();
    Device::ForgetAll();
    OcclusionQuery::ForgetAll();
    Render::ForgetPrimitiveTables();
    Screenshot::counter = 0;
    // Unhooked last, so lines logged during the teardown are still collected.
    Log::SetLineHook(nullptr);
}

Gfx::Recorder& GraphicsRig::Start(const Gfx::CapsProfile& profile) {
    IDirect3D9* d3d = Gfx::CreateRecordingDirect3D(profile);
    recorder_ = Gfx::RecorderOf(d3d);
    Render::StartWith(d3d);
    return *recorder_;
}

bool GraphicsRig::StartGl() {
    IDirect3D9* d3d = Gfx::CreateGlDirect3D();
    if (!d3d) return false;
    // GL has no recorder; this also drops the one from an earlier Start.
    recorder_ = nullptr;
    Render::StartWith(d3d);
    return true;
}

bool GraphicsRig::StartGlWindowed(u32 width, u32 height) {
    if (!StartGl()) return false;
    Vmode::requested.width.Set(i32(width));
    Vmode::requested.height.Set(i32(height));
    Vmode::requested.windowed.Set(true);
    // False here means the video mode was not set, though GL itself started.
    return Device::SetVideoMode();
}

std::string GraphicsRig::LogText() const { return g_logText; }

GraphicsRig& KeptGraphicsRig() {
    // Made on the first call and never deleted, so its destructor does not run at exit, when other
    // statics may already be gone.
    static GraphicsRig* rig = [] {
        auto* r = new GraphicsRig();
        r->Start();
        Device::SetVideoMode();
        return r;
    }();
    return *rig;
}

}  // namespace TestSupport
