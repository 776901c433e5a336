// The console's commands: listing and changing directories of variables,
// saving them, the memory report and the requests to the main loop.
// Everything here runs on the main thread (see core/console/console.h).
#include <cstring>
#include <string>
#include <vector>

#include "core/tweak/owned_tweak.h"
#include "core/text/str.h"
#include "core/console/console.h"
#include "core/console/console_files.h"
#include "core/console/console_session.h"
#include "core/text/format.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_kinds.h"
#include "platform/memory_status.h"
#include "platform/window.h"

namespace Console {

namespace {

using Handler = bool (*)(ConsoleSession& session, const char* argument);

// One row of the command table. The handler returns whether the session stays open, not whether
// the command succeeded.
struct Command {
    const char* name;
    const char* help;
    Handler run;
};



// True when text begins with prefix, ASCII case ignored.
bool StartsWithNoCase(const char* text, const char* prefix, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        // The end-of-text test comes first, so a short text is never read past its terminator. The
        // prefix has no such test: length must not exceed its real length.
        if (text[i] == '\0' || Str::LowerAscii(text[i]) != Str::LowerAscii(prefix[i])) return false;
    }
    return true;
}

// The directory's name without its leading "/"; empty for the root.
const char* DirectoryName(const char* resolved) { return resolved + 1; }

// True when some variable lies in the directory (name = directory + "/...").
bool DirectoryExists(const char* name) {
    const size_t length = std::strlen(name);
    for (TweakVar* var : TweakRegistry::All()) {
        // The "/" test keeps part of a name from passing as a directory: for
        // "bike/data/setupbike", "bike/data" is one and "bike/da" is not. After a match the index
        // is at worst the terminator, so the read stays in range.
        if (StartsWithNoCase(var->Name(), name, length) && var->Name()[length] == '/') return true;
    }
    return false;
}

// Lists one level of the variable tree. No tree is stored: directories are worked out from the
// slashes in the variable names, in one pass over the registry. A variable directly in the
// directory prints its value, and a deeper one prints only the next directory on its path.
void List(ConsoleSession& session, const char* argument, bool ranges) {
    char resolved[ConsoleSession::kPathSize];
    session.ResolvePath(argument, resolved);
    const char* dir = DirectoryName(resolved);
    const size_t dirLength = std::strlen(dir);
    // Subdirectories already shown, lower case: each appears once, at the
    // first variable that lies in it.
    std::vector<std::string> shown;
    char value[TweakVar::kTextSize];
    char range[TweakVar::kTextSize];
    for (TweakVar* var : TweakRegistry::All()) {
        const char* name = var->Name();
        const char* rest = name;
        // For the root the length is 0, so no name is filtered out and rest stays the full name.
        if (dirLength > 0) {
            if (!StartsWithNoCase(name, dir, dirLength)) continue;
            if (name[dirLength] == '/') {
                // With directory "bike/data", the name "bike/data/setupbike" leaves "setupbike".
                rest = name + dirLength + 1;
            } else if (name[dirLength] == '\0') {
                // The directory names a variable: show it by its last part.
                const char* slash = std::strrchr(name, '/');
                rest = slash ? slash + 1 : name;
            } else {
                // The name only begins with the same letters, as "bike/data2" does for
                // "bike/data".
                continue;
            }
        }
        // No slash left means a variable of this level; otherwise the part before the slash is a
        // subdirectory.
        const char* slash = std::strchr(rest, '/');
        if (!slash) {
            var->ToString(value, sizeof value);
            if (ranges) {
                var->RangeString(range, sizeof range);
                // Name and padded value share 32 columns, so the ranges line up: a name of 10
                // characters pads its value to 22.
                session.Printf("%s = %-*s", rest, 32 - int(std::strlen(rest)), value);
                session.Printf(" %s\n", range);
            } else {
                session.Printf("%s = %s\n", rest, value);
            }
            continue;
        }
        std::string key(rest, size_t(slash - rest));
        // Names are matched without regard to case, so "Bike/a" and "bike/b" must give one
        // directory. It is shown in the spelling met first.
        for (char& c : key) c = Str::LowerAscii(c);
        bool seen = false;
        for (const std::string& s : shown) {
            if (s == key) {
                seen = true;
                break;
            }
        }
        if (seen) continue;
        shown.push_back(std::move(key));
        // The precision stops the output at the slash, as rest runs on to the end of the full
        // name. The escape codes switch to bright cyan and back to green.
        session.Printf("\033[1;36m%.*s/\033[0;32m\n", int(slash - rest), rest);
    }
}

// Declared early because kCommands needs its address, while its body walks kCommands and must come
// after it.
bool Help(ConsoleSession& session, const char*);

bool Ls(ConsoleSession& session, const char* argument) {
    List(session, argument, false);
    return true;
}

bool Range(ConsoleSession& session, const char* argument) {
    List(session, argument, true);
    return true;
}

bool Cd(ConsoleSession& session, const char* argument) {
    char resolved[ConsoleSession::kPathSize];
    session.ResolvePath(argument, resolved);
    // The root is accepted by itself: its name is empty, and DirectoryExists would then look for a
    // variable name that starts with "/".
    if (resolved[1] == '\0' || DirectoryExists(DirectoryName(resolved))) {
        // Copies the whole kPathSize buffer, terminator included. On failure the session keeps its
        // old directory.
        std::memcpy(session.directory, resolved, sizeof resolved);
    } else {
        session.Printf("\033[1;31m%s: no such directory\033[0;32m\n", resolved);
    }
    return true;
}

void RefuseName(ConsoleSession& session, const char* name) {
    session.Printf("\033[1;31m%s: not a file name the console may write\033[0;32m\n", name);
}

// False (after telling the session why) when the file that is there must not
// be replaced by text of the kind.
bool MayReplace(ConsoleSession& session, const char* name, ConsoleFiles::Kind kind) {
    // ReplaceRefusal gives the reason as text, and null means that the file may be written.
    const char* why = ConsoleFiles::ReplaceRefusal(name, kind);
    if (why) session.Printf("\033[1;31m%s %s: not replaced\033[0;32m\n", name, why);
    return why == nullptr;
}

void ReportWrite(ConsoleSession& session, const char* name, bool ok) {
    if (ok) {
        session.Printf("Saved %s\n", name);
    } else {
        session.Printf("\033[1;31m%s: could not be written\033[0;32m\n", name);
    }
}

// The name is checked before the file that may already be there, and both checks come before any
// writing. The default name passes through the same checks. A refusal still returns true, since it
// must not close the session.
bool SaveCommon(ConsoleSession& session, const char* argument, bool all) {
    const char* name = argument[0] ? argument : "velkor.cfg";
    if (!ConsoleFiles::NameAllowed(name)) {
        RefuseName(session, name);
        return true;
    }
    if (!MayReplace(session, name, ConsoleFiles::Kind::Settings)) return true;
    session.Printf(all ? "Saving all settings to %s\n" : "Saving modified settings to %s\n", name);
    ReportWrite(session, name, ConsoleFiles::SaveVariables(name, all));
    return true;
}

bool Save(ConsoleSession& session, const char* argument) { return SaveCommon(session, argument, false); }
bool SaveAll(ConsoleSession& session, const char* argument) { return SaveCommon(session, argument, true); }

// The report prints with %d, so larger values stop at 2147483647. Callers divide before clamping:
// 3 GiB shows that limit in bytes, yet the correct 3145728 in k.
i32 ClampToI32(u64 v) { return v > 0x7FFFFFFFu ? 0x7FFFFFFF : i32(v); }

// Formats into a buffer of kPrintfSize bytes and appends the result, so the report is built in
// small pieces rather than by one long call.
template <typename... T>
void AppendFormatted(std::string* out, const char* format, const T&... args) {
    char buffer[ConsoleSession::kPrintfSize];
    Format::Sprintf(buffer, sizeof buffer, format, args...);
    *out += buffer;
}

// Without an argument the report goes to the session, otherwise to the named file. The file checks
// come first, so a refused name costs no measuring.
bool Mem(ConsoleSession& session, const char* argument) {
    if (argument[0] && !ConsoleFiles::NameAllowed(argument)) {
        RefuseName(session, argument);
        return true;
    }
    if (argument[0] && !MayReplace(session, argument, ConsoleFiles::Kind::MemoryReport)) return true;
    size_t total = 0;
    size_t blocks = 0;
    // Mem before "::" is the namespace: that lookup passes over functions, so this handler's own
    // name does not get in the way.
    const size_t largest = Mem::MainContext().LargestFree(&total, &blocks);
    // Starting at zero, the figures print as 0k if the call leaves them unset.
    u64 physical = 0;
    u64 physicalFree = 0;
    Plat::PhysicalMemory(&physical, &physicalFree);

    std::string text;
    AppendFormatted(&text, "Total free memory:\t%d (%dk)\n", ClampToI32(total), ClampToI32(total / 1024));
    AppendFormatted(&text, "Largest free block:\t%d (%dk)\n", ClampToI32(largest), ClampToI32(largest / 1024));
    AppendFormatted(&text, "Number of blocks:\t%d\n", ClampToI32(blocks));
    AppendFormatted(&text, "\nTotal physical memory:\t%dk\n", ClampToI32(physical / 1024));
    AppendFormatted(&text, "Free physical memory:\t%dk\n", ClampToI32(physicalFree / 1024));

    if (!argument[0]) {
        session.Send(text.c_str());
        return true;
    }
    session.Printf("Saving memory data to %s\n", argument);
    ReportWrite(session, argument, ConsoleFiles::WriteText(argument, text));
    return true;
}

bool Vmode(ConsoleSession& session, const char*) {
    session.Printf("Requesting new video mode\n");
    if (newVideoModeRequest) newVideoModeRequest();
    return true;
}

bool Screenshot(ConsoleSession& session, const char*) {
    session.Printf("Requesting screenshot\n");
    if (screenshotRequest) screenshotRequest();
    return true;
}

bool SetupBike(ConsoleSession& session, const char*) {
    session.Printf("Requesting bike setup activation\n");
    // The bike code watches this switch and clears it once it has applied
    // the tweaked set-up.
    static OwnedTweak setupBike("bike/data/setupbike");
    // When there is no enum to set, the command only prints its line.
    if (TweakEnum* setup = setupBike.Enum()) {
        setup->index = setup->FirstAllowedFrom(1);
    }
    return true;
}

bool Msg(ConsoleSession& session, const char* argument) {
    size_t length = std::strlen(argument);
    // At most 79 characters are kept, leaving room for the terminator written below. An empty
    // argument therefore clears the message.
    if (length > kMessageSize - 1) length = kMessageSize - 1;
    std::memcpy(message, argument, length);
    message[length] = '\0';
    session.Printf("Sent message '%s'\n", message);
    return true;
}

bool Kill(ConsoleSession& session, const char*) {
    session.Printf("Terminating with extreme prejudice...\n");
    // Posted, not sent: the game shuts down through its normal path.
    Plat::PostMessage(Plat::WM_CLOSE);
    // The session stays open for now; Stop sends the queued reply and closes the socket when the
    // game ends.
    return true;
}

// The one handler that returns false. Execute passes it on, and the reply is then marked to close
// the connection once its text is sent.
bool Quit(ConsoleSession&, const char*) { return false; }

// Execute compares whole words, so "save" and "saveall" or "k" and "kill" may stand in any order.
// A new row is picked up by both Execute and Help; aliases repeat the handler.
const Command kCommands[] = {
    {"help", "display a list of commands", Help},
    {"ls", "list variables and their values", Ls},
    {"range", "list variables, including ranges", Range},
    {"cd", "change the current directory", Cd},
    {"save", "save modified variable settings (optional filename)", Save},
    {"saveall", "save all variable settings (optional filename)", SaveAll},
    {"mem", "display memory usage (optional filename)", Mem},
    {"vmode", "reset the video mode", Vmode},
    {"ss", "take a screenshot", Screenshot},
    {"setupbike", "request bike setup from tweaked data", SetupBike},
    {"msg", "print a message to the screen", Msg},
    {"kill", "kill (instant abort) the game", Kill},
    {"k", "kill (instant abort) the game", Kill},
    {"quit", "close the telnet connection", Quit},
    {"exit", "close the telnet connection", Quit},
    {"bye", "close the telnet connection", Quit},
    {"q", "close the telnet connection", Quit},
};

bool Help(ConsoleSession& session, const char*) {
    // Names are padded to 16 columns; the two lines after the loop carry their own spaces to reach
    // the same dash.
    for (const Command& command : kCommands) session.Printf("%-16s - %s\n", command.name, command.help);
    session.Printf("<var>=<value>    - set a variable\n");
    session.Printf("<value>          - change the previous variable\n");
    return true;
}

}  // namespace

// Tries the line as a command first and as a variable setting second, so a command wins over a
// variable of the same name when a blank or the end of the line follows.
bool Execute(ConsoleSession& session, const char* line) {
    for (const Command& command : kCommands) {
        const size_t length = std::strlen(command.name);
        if (!StartsWithNoCase(line, command.name, length)) continue;
        // The word must end here. "saveall" is passed over at "save" because an "a" follows, and
        // "range=3" runs no command but goes on to SetVariable.
        if (line[length] != '\0' && !Str::IsBlank(line[length])) continue;
        const char* start = line + length;
        while (Str::IsBlank(*start)) ++start;
        // Trailing blanks are no part of a file name or a message.
        std::string argument(start);
        while (!argument.empty() && Str::IsBlank(argument.back())) argument.pop_back();
        // The argument is never null, only empty, so handlers test its first character. The text
        // lasts just for this call; a handler that keeps it must copy it, as Msg does.
        return command.run(session, argument.c_str());
    }
    if (!SetVariable(session, line)) {
        session.Send("\033[1;31mUnknown command. Type 'help' for a list of options. \033[0;32m\n");
    }
    // A line that was not understood also keeps the session open.
    return true;
}

}  // namespace Console
