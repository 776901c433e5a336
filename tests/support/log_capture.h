// Collects the log's lines while it lives.
#pragma once

#include <string>

#include "core/shell/log.h"

namespace TestSupport {

class LogCapture {
public:
    LogCapture() {
        Text().clear();
        Log::SetLineHook([](const char* line) { Text() += line; });
    }
    ~LogCapture() { Log::SetLineHook(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // One string shared by all captures, so the hook needs no object to reach it. It outlives a
    // capture and stays readable until the next one clears it.
    static std::string& Text() {
        static std::string text;
        return text;
    }
};

}  // namespace TestSupport
