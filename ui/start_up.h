// What game initialisation asks of the UI toolkit besides the font: the
// icon table and its textures (ui/frontend_icons.h) and the bar layout
// (ui/bars.h).
#pragma once

#include "ui/bars.h"
#include "ui/frontend_icons.h"
