#include "core/tweak/command_line.h"

#include <cstring>

namespace CommandLine {

u8 host = 0;
char connectAddress[272];
char port[64];

namespace {

// Copies a word into a fixed buffer, cut to fit (the buffers are the sizes
// the network code expects).
void CopyCut(char* out, std::size_t size, const char* word) {
    std::size_t n = std::strlen(word);
    if (n >= size) n = size - 1;
    std::memcpy(out, word, n);
    out[n] = 0;
}

// A word given in quotes (kept by a shell that was itself quoted) loses them.
std::string Unquote(const char* word) {
    std::string w = word;
    if (!w.empty() && (w[0] == '"' || w[0] == '\'')) {
        const char q = w[0];
        const std::size_t end = w.find(q, 1);
        w = w.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    return w;
}

}  // namespace

std::vector<std::string> Parse(int argc, const char* const* argv) {
    host = 0;
    connectAddress[0] = 0;
    port[0] = 0;
    std::vector<std::string> settings;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (word[0] == '-') {
            if (std::strcmp(word, "-host") == 0) {
                host = 1;
            } else if (std::strcmp(word, "-connect") == 0) {
                CopyCut(connectAddress, sizeof(connectAddress), i + 1 < argc ? argv[++i] : "");
            } else if (std::strcmp(word, "-port") == 0) {
                CopyCut(port, sizeof(port), i + 1 < argc ? argv[++i] : "");
            }
            continue;  // other "-" words are ignored
        }
        std::string w = Unquote(word);
        if (!w.empty()) settings.push_back(w);
    }
    return settings;
}

}  // namespace CommandLine
