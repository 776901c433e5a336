// The UI's sound cues as a list, while the recorder lives.
#pragma once

#include <vector>

#include "core/types.h"
#include "ui/ui_services.h"

namespace UiTest {

class CueRecorder {
public:
    CueRecorder() {
        Cues().clear();
        UiServices::playCue = [](u32 id) { Cues().push_back(id); };
    }
    ~CueRecorder() { UiServices::playCue = nullptr; }
    CueRecorder(const CueRecorder&) = delete;
    CueRecorder& operator=(const CueRecorder&) = delete;
    static std::vector<u32>& Cues() {
        static std::vector<u32> cues;
        return cues;
    }
};

}  // namespace UiTest
