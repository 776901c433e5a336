// Session text, paths and variable settings.
#include "core/text/str.h"
#include "core/console/console_session.h"

#include <cstring>

#include "core/text/format.h"
#include "core/tweak/tweak_var.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Appends at most what keeps the text within kPathSize - 1 characters.
void AppendLimited(char* text, size_t* length, const char* more) {
    while (*more && *length < ConsoleSession::kPathSize - 1) text[(*length)++] = *more++;
    text[*length] = '\0';
}

// Cuts [from, to) out of the text. The + 1 moves the terminator along with the tail, so the text
// stays ended; from <= to <= *length must hold.
void RemoveRange(char* text, size_t* length, size_t from, size_t to) {
    std::memmove(text + from, text + to, *length - to + 1);
    *length -= to - from;
}

}  // namespace

void ConsoleSession::Reset() {
    std::strcpy(directory, "/");
    previousName[0] = '\0';
    output.clear();
}

// Text that already holds "\r\n" would come out as "\r\r\n", so callers pass bare "\n".
void ConsoleSession::Send(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') output += '\r';
        output += *p;
    }
}

// Newlines are converted after formatting, so those inside string arguments become "\r\n" too.
void ConsoleSession::PrintfArgs(const char* format, const Format::Arg* args, size_t count) {
    char buffer[kPrintfSize];
    Format::VSprintf(buffer, sizeof buffer, format, args, count);
    Send(buffer);
}

// The path is built in a local buffer and copied out last, so out may overlap name or directory.
void ConsoleSession::ResolvePath(const char* name, char* out) const {
    char path[kPathSize];
    size_t length = 0;
    path[0] = '\0';
    if (name[0] == '/') {
        AppendLimited(path, &length, name);
    } else {
        // From the root this gives "//name"; the loop below folds the double slash.
        AppendLimited(path, &length, directory);
        if (name[0] != '\0') {
            AppendLimited(path, &length, "/");
            AppendLimited(path, &length, name);
        }
    }
    for (size_t i = 0; i + 1 < length;) {
        if (path[i] == '/' && path[i + 1] == '/') {
            // i stays put after a removal, so a run such as "///" shrinks to one "/".
            RemoveRange(path, &length, i, i + 1);
        } else {
            ++i;
        }
    }
    // "/cars/../tracks" matches at i = 5; start walks back to 0, and removing [0, 8) leaves
    // "/tracks". At the root, "/.." has no component before it and only removes itself.
    for (size_t i = 0; i + 2 < length;) {
        if (path[i] == '/' && path[i + 1] == '.' && path[i + 2] == '.' && (path[i + 3] == '/' || path[i + 3] == '\0')) {
            size_t start = i;
            while (start > 0 && path[start - 1] != '/') --start;
            if (start > 0) --start;  // the "/" before the component
            RemoveRange(path, &length, start, i + 3);
            // Scanning resumes at the cut, where another "/.." may now begin, as in "/a/b/../..".
            i = start;
        } else {
            ++i;
        }
    }
    if (length > 1 && path[length - 1] == '/') path[--length] = '\0';
    // Every path starts with "/"; only removing everything leaves it empty.
    if (length == 0) std::strcpy(path, "/");
    std::memcpy(out, path, kPathSize);
}

namespace Console {

void SendBanner(ConsoleSession& session) {
    session.Printf(
        "\n\033[1;33mVelkor2 - PC (build #5 2003-02-09, release), built Apr 28 2003\033[0m\n\n\033[1;30m%s:\033[0m ",
        session.directory);
}

void SendPrompt(ConsoleSession& session) { session.Printf("\n\033[1;30m%s:\033[0m ", session.directory); }

// True means the line was taken as a setting, even if no such variable exists; the name is
// remembered in that case too.
bool SetVariable(ConsoleSession& session, const char* line) {
    const char* value;
    if (const char* equals = std::strchr(line, '=')) {
        size_t length = size_t(equals - line);
        while (length > 0 && Str::IsBlank(line[length - 1])) --length;
        // A longer name does not fit the field: it is cut.
        if (length > ConsoleSession::kPathSize - 1) length = ConsoleSession::kPathSize - 1;
        std::memcpy(session.previousName, line, length);
        session.previousName[length] = '\0';
        value = equals + 1;
        while (Str::IsBlank(*value)) ++value;
    } else {
        if (session.previousName[0] == '\0') return false;
        // Without "=", only a line starting like a word or a number passes as a value.
        if (!IsLetter(line[0]) && !IsDigit(line[0]) && line[0] != '-' && line[0] != '.') return false;
        value = line;
    }

    char path[ConsoleSession::kPathSize];
    session.ResolvePath(session.previousName, path);
    // ResolvePath guarantees the leading "/", which the registry lookup leaves out.
    TweakVar* var = TweakRegistry::Find(path + 1);
    if (!var) {
        session.Printf("\033[1;31m%s: no such variable\033[0;32m\n", session.previousName);
        return true;
    }
    var->SetFromText(value, true);
    char text[TweakVar::kTextSize];
    // The reply shows the value read back from the variable, not the text typed.
    var->ToString(text, sizeof text);
    session.Printf("%s = %s\n", session.previousName, text);
    return true;
}

bool RunLine(ConsoleSession& session, const char* line) {
    session.Send("\033[0;32m");
    const bool keep = Execute(session, line);
    session.Send("\033[0m");
    if (keep) SendPrompt(session);
    return keep;
}

}  // namespace Console
