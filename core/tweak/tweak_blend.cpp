// Blended settings: a value text may end in a clause such as
//     bike/data/engine/TorqueMax = 1.2 #! ca: 1.0 1.5
// which sets the value between the two values 1.0 and 1.5 by the live blend
// factor "ca" (the plain 1.2 in front is what a reader without blending sees).
// The bike parameter loader sets the four factors from the rider's ratings
// before it applies a bike's files; until then they are 0.
#include "core/text/str.h"
#include "core/tweak/tweak_var.h"

#include <cstring>

namespace Tweak {
f32 blendFactors[kBlendCount] = {0.0f, 0.0f, 0.0f, 0.0f};
}

namespace {

constexpr size_t kBlendTextSize = 512;

// Per thread: the console thread applies lines while the main thread may be
// loading a file.
thread_local char t_fromText[kBlendTextSize];
thread_local char t_toText[kBlendTextSize];



const char* SkipBlank(const char* p) {
    while (Str::IsBlank(*p)) ++p;
    return p;
}

// Copies [begin, end) cut to the buffer, terminated.
void CopyCut(char* dst, const char* begin, size_t length) {
    if (length > kBlendTextSize - 1) length = kBlendTextSize - 1;
    std::memcpy(dst, begin, length);
    dst[length] = '\0';
}

}  // namespace

bool TweakVar::ParseBlend(const char* text, f32* factor, const char** fromText, const char** toText) {
    if (!text) return false;
    const char* p = SkipBlank(text);
    // The two marker characters "#!".
    for (int i = 0; i < 2; ++i) {
        if (*p == '\0') return false;
        ++p;
    }
    p = SkipBlank(p);

    if (p[0] == '\0' || p[1] == '\0') return false;
    const char k0 = Str::LowerAscii(p[0]);
    const char k1 = Str::LowerAscii(p[1]);
    static const char kKeys[Tweak::kBlendCount][2] = {{'c', 'a'}, {'b', 't'}, {'t', 'h'}, {'t', 'r'}};
    int key = -1;
    for (int i = 0; i < static_cast<int>(Tweak::kBlendCount); ++i) {
        if (kKeys[i][0] == k0 && kKeys[i][1] == k1) key = i;
    }
    if (key < 0) return false;  // includes "n" followed by white space: no blend

    // The key and one more character (the separator).
    p += 2;
    if (*p != '\0') ++p;
    p = SkipBlank(p);

    // First value: a bracketed group including its closing bracket, else a word.
    const char* begin = p;
    if (*p == '[' || *p == '(') {
        const char close = (*p == '[') ? ']' : ')';
        while (*p != '\0' && *p != close) ++p;
        if (*p == close) ++p;
    } else {
        while (*p != '\0' && !Str::IsBlank(*p)) ++p;
    }
    CopyCut(t_fromText, begin, static_cast<size_t>(p - begin));

    p = SkipBlank(p);
    CopyCut(t_toText, p, std::strlen(p));

    *factor = Tweak::blendFactors[key];
    *fromText = t_fromText;
    *toText = t_toText;
    return true;
}
