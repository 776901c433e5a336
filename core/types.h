// Fixed-width integer names used throughout the game: the platform layer's,
// so that the floors above it and the layer itself speak of the same types.
#pragma once

#include "platform/types.h"
