// The game program's entry point.
#include "core/shell/app.h"

int main(int argc, char** argv) { return App::WinMain(argc, argv); }
