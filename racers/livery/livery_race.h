// The custom liveries of a race: each custom entrant's records taken from
// its entrant (the bike's and the rider's livery blocks and the logo's
// elements), and the race start's builds in full form, each bike's texture
// put in its model's livery slot and each rider's on the rider, the sources
// freed afterwards.
#pragma once

#include "racers/livery/livery_record.h"

class Texture;
struct Entrant;
struct LiveryBlock;
struct LiveryText;

namespace Livery {

Record RecordOf(const LiveryBlock& block);
LogoText LogoTextOf(const LiveryText& element);
// Writes a record into an entrant's livery block.
void PutRecord(const Record& record, LiveryBlock* block);

// A custom entrant's bike livery (its logo drawn when an element shows)
// and its leathers, in full form or as the preview; null when the files
// do not read or the bike has no custom base.
Texture* BuildBikeOf(const Entrant& entrant, bool preview);
Texture* BuildRiderOf(const Entrant& entrant, bool preview);

// Builds the liveries of every custom entrant's bike (whose model was loaded
// with its livery slot) and rider, then Livery::UnloadCustom. The number
// of bikes given a livery.
i32 BuildForRace();

}  // namespace Livery
