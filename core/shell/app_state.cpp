// The application state every floor reads, and the two abnormal ends: they
// log, let the shell stop what it runs, tell the user, and end the program.
#include "core/shell/app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/memory/mode_heap.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "platform/gfx/result_name.h"
#include "platform/window.h"

namespace App {

std::atomic<u32> active{0};
i32 focusCountdown = 0;
u8 firstShow = 1;
int exitStatus = 0;
ReadErrorHook readErrorHook = nullptr;
AbortStep abortStop = nullptr;
AbortStep abortEnd = nullptr;

namespace {

[[noreturn]] void EndProgram() {
    ModeHeap::PopLast();
    Plat::DestroyWindow();
    if (abortEnd) abortEnd();
    std::exit(1);
}

}  // namespace

void FatalError(const char* message, u32 code) {
    char text[1024 + 64];
    if (code == 0) {
        std::snprintf(text, 1024, "%s", message);
    } else {
        // The code's name where the graphics layer knows it, else its number.
        char number[16];
        const char* name = Gfx::ResultName(HRESULT(code));
        if (!name) {
            std::snprintf(number, sizeof number, "0x%08X", code);
            name = number;
        }
        std::snprintf(text, 1024, "%s\n\n%s", message, name);
    }
    Log::Printf("Fatal error:\n%s\n", text);
    Log::SetKeepOpen(false);
    std::strcat(text, "\n ");
    if (abortStop) abortStop();
    Plat::MessageBox(text, "Velkor2 - fatal error");
    EndProgram();
}

void ReadErrorAbort() {
    Log::Printf("Aborting due to read error\n");
    if (abortStop) abortStop();
    // The texts come from the loaded table; before it is there, English.
    const char* text = Text::Lookup(TextIds::kReadError);
    const char* title = Text::Lookup(TextIds::kReadErrorTitle);
    if (!text || !text[0]) text = "The game could not read one of its files and has to close.";
    if (!title || !title[0]) title = "Read error";
    Plat::MessageBox(text, title);
    EndProgram();
}

}  // namespace App

namespace Registry {
bool ReadString(const char*, const char*, char*, u32) { return false; }
bool ReadDword(const char*, const char*, u32*) { return false; }
}  // namespace Registry
