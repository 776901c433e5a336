// The game program's entry point.
#include "game/app.h"

int main(int argc, char** argv) { return App::WinMain(argc, argv); }
