#include "platform/input/script_player.h"

#include <algorithm>
#include <cstdio>

#include "platform/input/input.h"
#include "platform/input/script_keys.h"
#include "platform/input/script_pads.h"
#include "platform/window.h"

namespace Plat::Input {

namespace {

// Virtual keys that type a control character when pressed, as the window
// layer sends them for real keys.
constexpr int kVkBackspace = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B;

// One wheel notch, as the system counts it.
constexpr i32 kWheelDelta = 120;

// The code points of UTF-8 text the reader has checked.
std::vector<u32> CodePoints(const std::string& text) {
    std::vector<u32> out;
    for (size_t i = 0; i < text.size();) {
        const u8 c = u8(text[i]);
        const size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        u32 cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k <= n && i + k < text.size(); ++k) cp = (cp << 6) | (u8(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

bool EndsWithPng(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".png";
}

i32 Scale(i32 v, i32 from, i32 to) { return v * to / from; }

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, ScriptHost* host)
    : m_commands(std::move(commands)), m_host(host), m_keys(size_t(ScriptKeyCount())) {
    m_watched = 0;
    while (m_watched < m_commands.size() && m_commands[m_watched].op != ScriptOp::Await) ++m_watched;
    WritePads();
}

void ScriptPlayer::LogLine(const std::string& line) {
    m_selfLogging = true;
    m_host->Log(line.c_str());
    m_selfLogging = false;
}

void ScriptPlayer::LogApplied(const ScriptCommand& c, i64 step) {
    LogLine("Script: " + std::to_string(step) + " " + c.source + "\n");
}

void ScriptPlayer::OnLogLine(const char* line) {
    if (m_selfLogging || m_watched >= m_commands.size()) return;
    if (m_seen) {
        // Written after the watched await's line: the next await may be
        // waiting for it (two lines of one step, say).
        if (m_linesAfterSeen.size() < kLinesKeptAfterSeen) m_linesAfterSeen.emplace_back(line);
        return;
    }
    if (std::string_view(line).find(m_commands[m_watched].text) != std::string_view::npos) m_seen = true;
}

// The await has its line: the next await's text is looked for in the lines
// written since, and in those to come.
void ScriptPlayer::AwaitDone() {
    m_awaiting = false;
    m_seen = false;
    ++m_watched;
    while (m_watched < m_commands.size() && m_commands[m_watched].op != ScriptOp::Await) ++m_watched;
    std::vector<std::string> since;
    since.swap(m_linesAfterSeen);
    for (const std::string& line : since) OnLogLine(line.c_str());
}

bool ScriptPlayer::Finished() const {
    if (!m_ended && !m_stopped) return false;
    return m_nextRelease == INT64_MAX;
}

void ScriptPlayer::Step(i64 step) {
    if (step >= m_nextRelease) LetGo(step, true);
    if (!m_ended && !m_stopped && m_endAt >= 0 && step >= m_endAt) {
        // The script has ended: what it holds is let go, and the game runs on.
        LetGo(step, false);
        m_ended = true;
        LogLine("Script: " + std::to_string(step) + " end\n");
    }
    if (m_awaiting && !m_stopped) {
        if (m_seen) {
            AwaitDone();
        } else if (step >= m_awaitUntil) {
            const ScriptCommand& c = m_commands[m_watched];
            LogLine("Script: " + std::to_string(step) + " await \"" + c.text + "\" timed out after " +
                    std::to_string(c.steps) + " steps\n");
            m_stopped = true;
            m_awaiting = false;
            m_host->End(3);
        }
    }
    if (!m_typing.empty() && !m_stopped) TypeNext(step);
    while (!m_stopped && !m_awaiting && m_typing.empty() && m_next < m_commands.size() && step >= m_resumeAt) {
        const ScriptCommand& c = m_commands[m_next++];
        LogApplied(c, step);
        Apply(c, step);
    }
    if (!m_ended && !m_stopped && m_endAt < 0 && m_next == m_commands.size() && !m_awaiting && m_typing.empty()) {
        m_endAt = std::max(step + 1, m_resumeAt);
    }
    WritePads();
}

void ScriptPlayer::Apply(const ScriptCommand& c, i64 step) {
    const i64 until = c.steps == 0 ? kUntilReleased : step + i64(c.steps);
    switch (c.op) {
    case ScriptOp::Wait: m_resumeAt = step + i64(c.steps); break;
    case ScriptOp::Press: Hold(&m_pads[c.pad].controls[c.what], step + i64(c.steps)); break;
    case ScriptOp::Hold: Hold(&m_pads[c.pad].controls[c.what], kUntilReleased); break;
    case ScriptOp::Release: m_pads[c.pad].controls[c.what].until = kNotHeld; break;
    case ScriptOp::Stick: {
        Timed& t = m_pads[c.pad].sticks[c.what];
        t.x = c.x;
        t.y = c.y;
        Hold(&t, until);
        break;
    }
    case ScriptOp::Trigger: {
        Timed& t = m_pads[c.pad].triggers[c.what];
        t.x = c.x;
        Hold(&t, until);
        break;
    }
    case ScriptOp::Key: HoldKey(c.what, step + i64(c.steps)); break;
    case ScriptOp::KeyDown: HoldKey(c.what, kUntilReleased); break;
    case ScriptOp::KeyUp:
        if (m_keys[c.what].until != kNotHeld) {
            m_keys[c.what].until = kNotHeld;
            Key(c.what, false);
        }
        break;
    case ScriptOp::Type:
        m_typing = CodePoints(c.text);
        m_typed = 0;
        if (!m_typing.empty()) TypeNext(step);
        break;
    case ScriptOp::Mouse: MouseTo(c.x, c.y); break;
    case ScriptOp::MouseDown:
        if (m_buttons[c.what].until == kNotHeld) MouseButton(c.what, true);
        Hold(&m_buttons[c.what], kUntilReleased);
        break;
    case ScriptOp::MouseUp:
        if (m_buttons[c.what].until != kNotHeld) MouseButton(c.what, false);
        m_buttons[c.what].until = kNotHeld;
        break;
    case ScriptOp::Click:
        if (m_buttons[c.what].until == kNotHeld) MouseButton(c.what, true);
        Hold(&m_buttons[c.what], step + 1);
        break;
    case ScriptOp::Wheel: {
        KnowPointer();
        const u64 delta = u64(u16(i16(c.x * kWheelDelta)));
        InjectMessage({WM_MOUSEWHEEL, delta << 16, PackPoint(m_pointerX, m_pointerY)});
        break;
    }
    case ScriptOp::Connect: ScriptPads::SetAttached(c.pad, true); break;
    case ScriptOp::Disconnect: ScriptPads::SetAttached(c.pad, false); break;
    case ScriptOp::Grab: m_host->Grab((EndsWithPng(c.text) ? c.text : c.text + ".png").c_str()); break;
    case ScriptOp::Set: {
        const std::string problem = m_host->Set(c.text.c_str());
        if (!problem.empty()) LogLine("Script: " + std::to_string(step) + " set: " + problem + "\n");
        break;
    }
    case ScriptOp::Log: m_host->Log((c.text + "\n").c_str()); break;
    case ScriptOp::Await:
        m_awaiting = true;
        m_awaitUntil = step + i64(c.steps);
        if (m_seen) AwaitDone();
        break;
    case ScriptOp::Quit: PostMessage(WM_CLOSE); break;
    }
}

void ScriptPlayer::Hold(Timed* t, i64 until) {
    t->until = until;
    if (until < m_nextRelease) m_nextRelease = until;
}

// Lets go of what falls due now (timed presses), or of everything the
// script still holds (its end: timedToo false lets the timed ones run out).
void ScriptPlayer::LetGo(i64 step, bool timedToo) {
    i64 next = INT64_MAX;
    auto visit = [&](Timed& t, auto&& release) {
        if (t.until == kNotHeld) return;
        const bool due = timedToo ? t.until <= step : t.until == kUntilReleased;
        if (due) {
            t.until = kNotHeld;
            release();
        } else if (t.until != kUntilReleased && t.until < next) {
            next = t.until;
        }
    };
    auto nothing = [] {};
    for (ScriptPad& p : m_pads) {
        for (Timed& t : p.controls) visit(t, nothing);
        for (Timed& t : p.sticks) visit(t, nothing);
        for (Timed& t : p.triggers) visit(t, nothing);
    }
    for (size_t k = 0; k < m_keys.size(); ++k) visit(m_keys[k], [&] { Key(int(k), false); });
    for (int b = 0; b < 3; ++b) visit(m_buttons[b], [&] { MouseButton(b, false); });
    m_nextRelease = next;
}

bool ScriptPlayer::AltHeld() const {
    static const int alts[2] = {ScriptKeyByName("lalt"), ScriptKeyByName("ralt")};
    return m_keys[size_t(alts[0])].until != kNotHeld || m_keys[size_t(alts[1])].until != kNotHeld;
}

bool ScriptPlayer::ControlHeld() const {
    static const int controls[2] = {ScriptKeyByName("lctrl"), ScriptKeyByName("rctrl")};
    return m_keys[size_t(controls[0])].until != kNotHeld || m_keys[size_t(controls[1])].until != kNotHeld;
}

void ScriptPlayer::HoldKey(int key, i64 until) {
    const bool wasUp = m_keys[size_t(key)].until == kNotHeld;
    Hold(&m_keys[size_t(key)], until);
    if (wasUp) Key(key, true);
}

// The messages of a key going down or up, as the window layer makes them:
// the scan code in bits 16..23, the extended flag in bit 24, Alt in bit 29,
// the previous state and the transition in bits 30 and 31; while Alt is
// held they are system key messages. A press of Return, Backspace, Escape
// or Tab, or of a letter with Control held, also types its character.
void ScriptPlayer::Key(int key, bool down) {
    const KeyCodes codes = ScriptKeyCodes(key);
    if (codes.virtualKey == 0) return;
    const bool alt = AltHeld();
    i64 lParam = 1 | (i64(codes.scanCode) << 16);
    if (codes.extended) lParam |= i64(1) << 24;
    if (alt) lParam |= i64(1) << 29;
    if (!down) lParam |= (i64(1) << 30) | (i64(1) << 31);
    const u32 vk = u32(codes.virtualKey);
    if (!down) {
        InjectMessage({alt ? WM_SYSKEYUP : WM_KEYUP, vk, lParam});
        return;
    }
    InjectMessage({alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lParam});
    u32 ch = 0;
    if (vk == kVkReturn || vk == kVkBackspace || vk == kVkEscape || vk == kVkTab) {
        ch = vk;
    } else if (ControlHeld() && vk >= 'A' && vk <= 'Z') {
        ch = vk - 'A' + 1;
    }
    if (ch) InjectMessage({alt ? WM_SYSCHAR : WM_CHAR, ch, lParam});
}

// One character of the text; a line end is a press of Return.
void ScriptPlayer::TypeNext(i64 step) {
    const u32 cp = m_typing[m_typed++];
    if (cp == '\n') {
        static const int returnKey = ScriptKeyByName("return");
        HoldKey(returnKey, step + 1);
    } else {
        InjectMessage({AltHeld() ? WM_SYSCHAR : WM_CHAR, cp, 0});
    }
    if (m_typed >= m_typing.size()) {
        m_typing.clear();
        m_typed = 0;
        m_resumeAt = step + 1;
    }
}

// The pointer starts at the middle of the window.
void ScriptPlayer::KnowPointer() {
    if (m_pointerKnown) return;
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    m_pointerX = w / 2;
    m_pointerY = h / 2;
    m_pointerKnown = true;
}

void ScriptPlayer::MouseTo(i32 x, i32 y) {
    KnowPointer();
    if (x != m_pointerX || y != m_pointerY) OnMouseMotion(x - m_pointerX, y - m_pointerY);
    m_pointerX = x;
    m_pointerY = y;
    InjectMessage({WM_MOUSEMOVE, 0, PackPoint(x, y)});
}

void ScriptPlayer::MouseButton(int button, bool down) {
    static const u32 kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const u32 kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    KnowPointer();
    InjectMessage({down ? kDown[button] : kUp[button], 0, PackPoint(m_pointerX, m_pointerY)});
}

// The script pads' snapshots from what is held: the buttons in the game
// controller's numbering, the left stick moved by the four directions
// besides its own position, the triggers pulled fully by accelerate and
// brake. Y is up in the script and down on the controller's axis.
void ScriptPlayer::WritePads() {
    for (int p = 0; p < kScriptPads; ++p) {
        const ScriptPad& pad = m_pads[p];
        auto held = [&](int control) { return pad.controls[control].until != kNotHeld; };
        ControllerSnapshot s;
        s.gameController = true;
        s.axisCount = kAxisCount;
        s.buttonCount = kButtonCount;
        for (int b = 0; b < int(kButtonCount); ++b) s.buttons[b] = held(b) ? 1 : 0;
        i32 stick[2][2];
        for (int side = 0; side < 2; ++side) {
            const Timed& t = pad.sticks[side];
            stick[side][0] = t.until == kNotHeld ? 0 : t.x;
            stick[side][1] = t.until == kNotHeld ? 0 : t.y;
        }
        stick[0][0] += (held(kScriptRight) ? 127 : 0) - (held(kScriptLeft) ? 127 : 0);
        stick[0][1] += (held(kScriptUp) ? 127 : 0) - (held(kScriptDown) ? 127 : 0);
        for (int side = 0; side < 2; ++side) {
            const i32 x = std::clamp(stick[side][0], -127, 127);
            const i32 y = std::clamp(stick[side][1], -127, 127);
            s.axes[side == 0 ? kLeftX : kRightX] = Scale(x, 127, 32767);
            s.axes[side == 0 ? kLeftY : kRightY] = -Scale(y, 127, 32767);
        }
        i32 trigger[2];
        for (int side = 0; side < 2; ++side) {
            trigger[side] = pad.triggers[side].until == kNotHeld ? 0 : pad.triggers[side].x;
        }
        if (held(kScriptBrake)) trigger[0] = 255;
        if (held(kScriptAccelerate)) trigger[1] = 255;
        s.axes[kTriggerLeft] = Scale(trigger[0], 255, 32767);
        s.axes[kTriggerRight] = Scale(trigger[1], 255, 32767);
        m_snapshots[p] = s;
        ScriptPads::SetState(p, s);
    }
}

}  // namespace Plat::Input
