// One console session as the main thread sees it: the current directory, the
// variable the last setting line named, and the reply being built. The
// console thread owns the socket; lines reach the session through the queue
// in core/console/console.h and replies go back the same way.
#pragma once

#include <string>

#include "core/text/format.h"
#include "core/types.h"

struct ConsoleSession {
    static constexpr size_t kPathSize = 80;        // 79 characters and the terminator
    static constexpr size_t kPrintfSize = 1056;    // one formatted piece of output

    char directory[kPathSize] = "/";
    char previousName[kPathSize] = "";
    // The bytes to send, with every "\n" already turned into "\r\n".
    std::string output;

    // Back to the state after accept: directory "/", no previous name.
    void Reset();
    // Appends text to the output, turning every "\n" into "\r\n".
    void Send(const char* text);
    // Formats with the game's formatter into kPrintfSize bytes and sends it.
    void PrintfArgs(const char* format, const Format::Arg* args, size_t count);
    template <typename... T>
    void Printf(const char* format, const T&... args) {
        const Format::Arg list[] = {Format::Arg(args)..., Format::Arg()};
        PrintfArgs(format, list, sizeof...(T));
    }

    // Resolves a name against the current directory into out (kPathSize
    // bytes): "/x" as it is, else directory "/" name; "//" becomes "/", "/.."
    // removes itself and the component before, a trailing "/" goes; the
    // result always starts with "/" and is "/" for the root.
    void ResolvePath(const char* name, char* out) const;
};

namespace Console {

// The text sent when a session opens, and after each command that keeps it.
void SendBanner(ConsoleSession& session);
void SendPrompt(ConsoleSession& session);

// Runs one received line: a command, else a variable setting, else the
// unknown-command answer. False when the session is to be closed.
bool Execute(ConsoleSession& session, const char* line);
// "name = value" or, after one, a bare value for the same variable. False
// when the line is neither (the caller then answers "Unknown command").
bool SetVariable(ConsoleSession& session, const char* line);

// The whole reply to one line as a client receives it: the output colour,
// the command's output, the reset, then the prompt (unless the command
// closes the session). Returns Execute's result.
bool RunLine(ConsoleSession& session, const char* line);

}  // namespace Console
