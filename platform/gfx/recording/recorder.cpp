/*
 * Decides what each recorded call answers and logs it. Enter runs the scripted failures against
 * the call, stores the outcome with it and returns it. The lost-device countdown and the
 * cooperative-level answers are separate scripts, used up one step per Take call.
 */
#include "platform/gfx/recording/recorder.h"

#include <algorithm>

namespace Gfx {

void Recorder::FailNth(const std::string& method, u32 n, HRESULT code, bool sticky) {
    failures_.push_back({method, std::max<u32>(n, 1), sticky, code});
}

HRESULT Recorder::Enter(const char* method, std::initializer_list<u64> args) {
    GfxCall call;
    call.method = method;
    call.args.assign(args.begin(), args.end());
    HRESULT result = D3D_OK;
    for (auto it = failures_.begin(); it != failures_.end();) {
        if (it->method != call.method) {
            ++it;
            continue;
        }
        // Entries for one method count down side by side, also on calls another entry fails: with
        // n = 1 and n = 3, the first and third calls fail.
        if (it->remaining > 1) {
            --it->remaining;
            ++it;
            continue;
        }
        // When several entries fall due on one call, the earliest added gives the code; the others
        // that are not sticky are used up with it.
        if (result == D3D_OK) result = it->code;
        if (it->sticky) {
            ++it;
        } else {
            it = failures_.erase(it);
        }
    }
    call.injected = result;
    // With a limit of 4, the fifth call first drops the oldest 2. Indices into the log taken
    // earlier then point at other calls.
    if (log_.Size() >= logLimit_) {
        size_t half = logLimit_ / 2;
        log_.DropFront(half);
        dropped_ += half;
    }
    log_.Add(std::move(call));
    return result;
}

bool Recorder::TakePresentLost() {
    if (presentLostIn_ == 0) return false;
    // Set to 3, this answers false, false, true, and then rests at 0.
    return --presentLostIn_ == 0;
}

bool Recorder::TakeCooperativeAnswer(HRESULT* answer) {
    if (cooperative_.empty()) return false;
    *answer = cooperative_.front();
    cooperative_.pop_front();
    return true;
}

}  // namespace Gfx
