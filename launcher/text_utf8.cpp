#include "launcher/text_utf8.h"

namespace Launcher::Utf8 {

std::uint32_t DecodeOne(std::string_view text, std::size_t* pos) {
    const unsigned lead = static_cast<unsigned char>(text[*pos]);
    ++*pos;
    if (lead < 0x80) return lead;
    // n leading one bits: the lead keeps its low 8 - n bits and n - 1
    // continuation bytes follow (a stray 10xxxxxx counts one and stands
    // alone with its low seven bits, as the table texts were written).
    int n = 0;
    while (n < 8 && (lead & (0x80u >> n))) ++n;
    std::uint32_t c = n >= 8 ? 0 : lead & ((1u << (8 - n)) - 1);
    for (int i = 1; i < n; ++i) {
        if (*pos >= text.size()) return '?';
        const unsigned next = static_cast<unsigned char>(text[*pos]);
        if ((next & 0xC0) != 0x80) return '?';
        c = (c << 6) | (next & 0x3F);
        ++*pos;
    }
    return c;
}

std::string Encode(std::uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
        return out;
    }
    // Continuation bytes needed, and the lead byte's marker for each length.
    int extra = c < 0x800 ? 1 : c < 0x10000 ? 2 : c < 0x200000 ? 3 : c < 0x4000000 ? 4 : 5;
    static constexpr unsigned char kLeadMarks[] = {0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    out += char(kLeadMarks[extra] | (c >> (6 * extra)));
    for (int i = extra - 1; i >= 0; --i) out += char(0x80 | ((c >> (6 * i)) & 0x3F));
    return out;
}

std::string Clean(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::uint32_t c = DecodeOne(text, &pos);
        if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = '?';
        out += Encode(c);
    }
    return out;
}

}  // namespace Launcher::Utf8
