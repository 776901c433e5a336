#include "core/shell/shell_vars.h"

#include "core/tweak/tweak_kinds.h"

namespace {
// A primary language number; 0 asks the system.
TweakInt g_language("language", 0, -2147483647 - 1, 2147483647);
// The United States variant of the legal page.
TweakBool g_us("us", false);
TweakEnum g_startMode("main/start_mode", {"attract", "frontend", "game", "fish", "beast", "pinball", "cupid"}, 0);
TweakBool g_telnet("telnet", false);
}  // namespace

namespace ShellVars {
i32 Language() { return g_language.value; }
bool Us() { return g_us.Get(); }
i32 StartMode() { return i32(g_startMode.Get()); }
void SetStartMode(i32 mode) { g_startMode.Set(u32(mode)); }
bool Telnet() { return g_telnet.Get(); }
}  // namespace ShellVars
