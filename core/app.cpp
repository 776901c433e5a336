/*
 * Provides an entry point that ignores its arguments and returns 0.
 */
#include "core/app.h"

namespace App {
int WinMain(int, char**) { return 0; }
}
