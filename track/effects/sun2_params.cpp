/*
 * Turns a circuit and a weather number into a settings path, cut to 255 characters by snprintf,
 * and has Tweak load it.
 */
#include "track/effects/sun2_params.h"

#include <cstdio>

#include "core/tweak/tweak_file.h"

namespace Sun2 {

void LoadParams(const char* circuit, int weather) {
    static const char* const kWords[3] = {"sunny", "cloudy", "rainy"};
    const char* word = weather >= 0 && weather < 3 ? kWords[weather] : kWords[0];
    char path[256];
    std::snprintf(path, sizeof path, "(noassert)|tracks/%s/%s-%s.sunparams", circuit, circuit, word);
    Tweak::LoadFile(path, false);
}

}  // namespace Sun2
