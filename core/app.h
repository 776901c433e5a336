// The application shell: entry point, game window, fatal-error path.
#pragma once

namespace App {
int WinMain(int argc, char** argv);
}
