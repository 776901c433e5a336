// The recording backend's control panel: the call log, failure injection,
// scripted lost devices and cooperative-level answers, query timing and the
// capability profile the backend poses as. One recorder is shared by a
// recording Direct3D object, its devices and their resources.
#pragma once

#include "platform/gfx/caps_profile.h"
#include "platform/gfx/recording/call_log.h"

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class IDirect3D9;
class IDirect3DDevice9;

namespace Gfx {

class Recorder {
public:
    explicit Recorder(CapsProfile profile) : profile_(std::move(profile)) {}

    CallLog& Log() { return log_; }
    const CapsProfile& Profile() const { return profile_; }

    // The n-th call of `method` from now (1 = the next) answers `code` instead
    // of running. With sticky set, every call from the n-th on does.
    void FailNth(const std::string& method, u32 n, HRESULT code, bool sticky = false);
    void ClearFailures() { failures_.clear(); }

    // The n-th Present from now (1 = the next) reports the device lost.
    void ScriptPresentLost(u32 n) { presentLostIn_ = n; }
    // TestCooperativeLevel answers these, in order, before it answers from the
    // device's own state again.
    void ScriptCooperativeLevel(std::initializer_list<HRESULT> answers) {
        cooperative_.insert(cooperative_.end(), answers.begin(), answers.end());
    }
    // After each Issue(END), GetData answers "not ready" k times first.
    void SetQueryNotReady(u32 k) { queryNotReady_ = k; }
    // The pixel count occlusion queries report.
    void SetQueryResult(u32 pixels) { queryResult_ = pixels; }

    // The log keeps at most this many calls; past it the older half is dropped,
    // so a long run on the recording backend does not grow without end.
    void SetLogLimit(size_t calls) { logLimit_ = calls < 2 ? 2 : calls; }
    // Calls dropped from the front of the log so far.
    size_t DroppedCalls() const { return dropped_; }

    // Called by the backend at the start of every method: logs the call and
    // answers an injected failure (or D3D_OK to go on).
    HRESULT Enter(const char* method, std::initializer_list<u64> args);
    bool TakePresentLost();
    bool TakeCooperativeAnswer(HRESULT* answer);
    u32 QueryNotReady() const { return queryNotReady_; }
    u32 QueryResult() const { return queryResult_; }

private:
    struct Failure {
        std::string method;
        u32 remaining;
        bool sticky;
        HRESULT code;
    };
    CapsProfile profile_;
    CallLog log_;
    std::vector<Failure> failures_;
    u32 presentLostIn_ = 0;
    std::deque<HRESULT> cooperative_;
    u32 queryNotReady_ = 0;
    u32 queryResult_ = 0;
    size_t logLimit_ = size_t{1} << 20;
    size_t dropped_ = 0;
};

// A recording Direct3D object posing as the given card.
IDirect3D9* CreateRecordingDirect3D(const CapsProfile& profile);
// The recorder behind a recording Direct3D object or device; null for others.
Recorder* RecorderOf(IDirect3D9* d3d);
Recorder* RecorderOf(IDirect3DDevice9* device);

}  // namespace Gfx
