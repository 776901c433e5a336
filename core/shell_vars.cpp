/*
 * Keeps shell settings in file-private variables behind getters; the start mode begins as kAttract
 * and SetStartMode replaces it unchecked.
 */
#include "core/shell_vars.h"

namespace {
i32 g_language = 0;
bool g_us = false;
i32 g_startMode = ShellVars::kAttract;
bool g_telnet = false;
}  // namespace

namespace ShellVars {
i32 Language() { return g_language; }
bool Us() { return g_us; }
i32 StartMode() { return g_startMode; }
void SetStartMode(i32 mode) { g_startMode = mode; }
bool Telnet() { return g_telnet; }
}  // namespace ShellVars
