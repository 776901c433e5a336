#include "core/files/file_path.h"

#include <cstring>

namespace FilePath {

namespace {
inline bool IsWordEnd(char c) { return c == ' ' || c == ',' || c == ';' || c == ')' || c == '|' || c == 0; }
inline bool IsSkip(char c) { return c == ' ' || c == ',' || c == ';'; }
inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }
}  // namespace

size_t MountNameLength(const char* path) {
    if (!path) return 0;
    const size_t n = std::strcspn(path, "|(");
    return path[n] ? n : 0;
}

const char* Split(const char* path, char* mount, char* qualifiers, size_t qualifiersSize) {
    if (mount) mount[0] = 0;
    if (qualifiers && qualifiersSize > 0) qualifiers[0] = 0;
    if (!path) return "";
    const char* bar = std::strchr(path, '|');
    if (!bar) return path;
    const char* open = static_cast<const char*>(std::memchr(path, '(', size_t(bar - path)));
    const char* nameEnd = open ? open : bar;
    if (mount) {
        size_t n = size_t(nameEnd - path);
        if (n > kNameSize - 1) n = kNameSize - 1;
        std::memcpy(mount, path, n);
        mount[n] = 0;
    }
    if (open && qualifiers && qualifiersSize > 0) {
        size_t used = 0;  // bytes of whole words written; the list's end byte is kept free
        const char* p = open + 1;
        for (;;) {
            while (IsSkip(*p)) ++p;
            if (*p == ')' || *p == '|' || *p == 0) break;
            const char* word = p;
            while (!IsWordEnd(*p)) ++p;
            size_t length = size_t(p - word);
            if (length > kNameSize - 1) length = kNameSize - 1;
            // The word, its terminator and the list's final empty word.
            if (used + length + 2 <= qualifiersSize) {
                std::memcpy(qualifiers + used, word, length);
                qualifiers[used + length] = 0;
                used += length + 1;
            }
            if (*p == ')' || *p == '|' || *p == 0) break;
        }
        qualifiers[used] = 0;
    }
    return bar + 1;
}

bool Normalise(char* path, size_t start, char separator) {
    const size_t length = std::strlen(path);
    if (start > length) return true;
    const char* in = path + start;
    const char* end = path + length;
    const bool leading = in < end && IsSeparator(*in);
    const bool trailing = length > start && IsSeparator(path[length - 1]);
    // Written text never passes the text still to read, so the work is done
    // in place; the ends are kept as pointers because a separator may be
    // written over the old terminator.
    char* w = path + start;
    // A leading separator is kept only when there is no root before it.
    if (leading && start == 0) *w++ = separator;
    char* const firstComponent = w;
    while (in < end) {
        while (in < end && IsSeparator(*in)) ++in;
        if (in == end) break;
        const char* part = in;
        while (in < end && !IsSeparator(*in)) ++in;
        const size_t n = size_t(in - part);
        if (n == 1 && part[0] == '.') continue;
        if (n == 2 && part[0] == '.' && part[1] == '.') {
            if (w == firstComponent) return false;
            // Back over the separator after the last component, then the component.
            --w;
            while (w > firstComponent && w[-1] != separator) --w;
            continue;
        }
        std::memmove(w, part, n);
        w += n;
        *w++ = separator;
    }
    // Components were written each with a separator after; keep the last
    // one only when the path ended with one (a folder path).
    if (w > firstComponent && !trailing) --w;
    *w = 0;
    return true;
}

}  // namespace FilePath
