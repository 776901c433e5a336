/*
 * Simulates four game controllers from snapshots kept in one static state, and merges them with a
 * real backend. Setters change that state; the backend lists and opens the pads that are attached,
 * and their ports read the current snapshot. A generation count records changes of the set of
 * pads.
 */
#include "platform/input/script_pads.h"

#include <cstdio>
#include <memory>

namespace Plat::Input {

namespace {

struct PadsState {
    bool enabled = false;
    bool attached[ScriptPads::kCount] = {};
    ControllerSnapshot state[ScriptPads::kCount];
    u32 generation = 0;  // + 1 whenever a pad comes or goes
};

// The free functions, the backend and every port share this one object, and nothing here locks it.
PadsState& State() {
    static PadsState s;
    return s;
}

bool ValidPad(int pad) { return pad >= 0 && pad < ScriptPads::kCount; }

// A snapshot of a game controller at rest.
ControllerSnapshot AtRest() {
    ControllerSnapshot s;
    s.gameController = true;
    s.axisCount = kAxisCount;
    s.buttonCount = kButtonCount;
    return s;
}

// Holds just the pad's number, so an open port fails its reads while the pad is detached and works
// again after a reconnect, without being reopened.
class ScriptPort final : public ControllerPort {
public:
    explicit ScriptPort(int pad) : pad_(pad) {}
    bool Attached() override { return ScriptPads::Attached(pad_); }
    bool Read(ControllerSnapshot* out) override {
        if (!Attached()) return false;
        *out = State().state[pad_];
        return true;
    }
    bool CanRumble() override { return false; }
    bool Rumble(u16, u16) override { return false; }

private:
    int pad_;
};

// Takes ownership of the real backend, which may be null; each method then answers for the script
// pads alone.
class ScriptBackend final : public ControllerBackend {
public:
    explicit ScriptBackend(ControllerBackend* real) : real_(real) {}

    // Script pads need no polling: SetState has already stored what the next Read copies.
    void Update() override {
        if (real_) real_->Update();
    }

    std::vector<ControllerInfo> Enumerate() override {
        std::vector<ControllerInfo> list = real_ ? real_->Enumerate() : std::vector<ControllerInfo>();
        for (int pad = 0; pad < ScriptPads::kCount; ++pad) {
            if (!ScriptPads::Attached(pad)) continue;
            ControllerInfo info;
            info.instance = ScriptPads::InstanceOf(pad);
            info.gameController = true;
            std::snprintf(info.name, sizeof info.name, "Script pad %d", pad);
            list.push_back(info);
        }
        return list;
    }

    ControllerPort* Open(const Guid& instance) override {
        for (int pad = 0; pad < ScriptPads::kCount; ++pad) {
            if (!SameGuid(instance, ScriptPads::InstanceOf(pad))) continue;
            // A script pad's identifier is settled here even when the pad is detached, so the real
            // backend is never asked for it.
            return ScriptPads::Attached(pad) ? new ScriptPort(pad) : nullptr;
        }
        return real_ ? real_->Open(instance) : nullptr;
    }

    // Both counts only grow, so their sum changes whenever either does.
    u32 Generation() override { return (real_ ? real_->Generation() : 0) + State().generation; }

private:
    std::unique_ptr<ControllerBackend> real_;
};

}  // namespace

namespace ScriptPads {

// Starts afresh even when already on: connections made since are undone and the stored snapshots
// replaced. The generation rises on every call.
void Enable(bool on) {
    PadsState& s = State();
    s.enabled = on;
    for (int pad = 0; pad < kCount; ++pad) {
        s.attached[pad] = on && pad == 0;
        s.state[pad] = AtRest();
    }
    ++s.generation;
}

bool Enabled() { return State().enabled; }

Guid InstanceOf(int pad) {
    // "VKSCRIPT" marks them; the pad's number in the last field.
    Guid g;
    // The identifiers are fixed and differ only in data3, 0x100 for pad 0 up to 0x103 for pad 3,
    // so the same pad is found again in every run.
    g.data1 = 0x56534350u;
    g.data2 = 0x7654;
    g.data3 = u16(0x100 + pad);
    const char mark[8] = {'V', 'K', 'S', 'C', 'R', 'I', 'P', 'T'};
    for (int i = 0; i < 8; ++i) g.data4[i] = u8(mark[i]);
    return g;
}

void SetAttached(int pad, bool attached) {
    PadsState& s = State();
    // Repeating the present state leaves the generation alone, so a second connect of the same pad
    // does not look like a change.
    if (!ValidPad(pad) || s.attached[pad] == attached) return;
    s.attached[pad] = attached;
    ++s.generation;
}

// The range check comes first because it guards the array index. A flag set while the pads are off
// has no effect here, and the next Enable overwrites it.
bool Attached(int pad) { return ValidPad(pad) && State().enabled && State().attached[pad]; }

// Stored whether or not the pad is attached, so a pad connected later reads its latest snapshot at
// once.
void SetState(int pad, const ControllerSnapshot& state) {
    if (ValidPad(pad)) State().state[pad] = state;
}

ControllerBackend* CreateBackendBeside(ControllerBackend* real) { return new ScriptBackend(real); }

}  // namespace ScriptPads

// Names the pad even while it is detached, so player 2 gets pad 2's identifier before a script
// connects it.
std::vector<Guid> PlayerDevices(int player) {
    if (!ScriptPads::Enabled() || !ValidPad(player)) return {};
    return {ScriptPads::InstanceOf(player)};
}

}  // namespace Plat::Input
