#include "track/track.h"

Track* Track::current = nullptr;
