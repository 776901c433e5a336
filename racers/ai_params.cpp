#include "racers/ai_params.h"

#include <cstdio>

#include "core/tweak/tweak_file.h"

namespace Ai {

void LoadParams(const char* circuit) {
    char path[256];
    std::snprintf(path, sizeof path, "(noassert)|tracks/%s/%s.aiparams", circuit, circuit);
    Tweak::LoadFile(path, false);
}

}  // namespace Ai
