/*
 * Creates a season, resets it for a new year of play, converts it to and from its saved bytes and
 * repairs values read from a file. Encode and Decode are mirror images that place every field at a
 * SeasonLayout offset, so a change to one needs the same change in the other. Decode takes the
 * bytes unchecked; Sanitize has to follow before a value is used as an index or a name as a
 * string. The three round tables share one set of helpers for writing, reading, emptying and
 * checking.
 */
#include "career/season_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "career/record_bytes.h"
#include "career/record_checks.h"
#include "career/rider_styles.h"
#include "core/maths/random.h"

namespace {

// Bounds both the draw in RiderStats::Init and the check in Season::Sanitize, so a drawn value is
// never out of range on loading.
constexpr i32 kSeasonNationalities = 42;
constexpr i32 kSeasonBikeValues = 10;
constexpr i32 kSeasonRosterSize = 22;
constexpr i32 kSeasonPlayers = 4;
constexpr i32 kSeasonSlots = 10;

// Within a key the style is at byte 0, the three colours at 4, 8 and 12, and the code from 16.
// DecodeKey relies on the same places.
void EncodeKey(const RiderKey& key, u8* out, size_t at) {
    using namespace RecordBytes;
    PutU32(out, at, key.style);
    for (u32 i = 0; i < 3; ++i) PutU32(out, at + 4 + 4 * i, key.colours[i]);
    PutChars(out, at + 16, key.code, sizeof key.code);
}

void DecodeKey(RiderKey* key, const u8* in, size_t at) {
    using namespace RecordBytes;
    key->style = GetU32(in, at);
    for (u32 i = 0; i < 3; ++i) key->colours[i] = GetU32(in, at + 4 + 4 * i);
    GetChars(in, at + 16, key->code, sizeof key->code);
}

void EncodeTable(const Season::Table& table, u8* out, size_t at) {
    using namespace RecordBytes;
    for (u32 r = 0; r < Season::kRounds; ++r) {
        for (u32 g = 0; g < Season::kGrid; ++g) {
            // Entries lie round after round: entry 2 of round 1 has the index kGrid + 2. Each
            // holds key, kind and value at bytes 0, 4 and 8.
            const size_t e = at + (size_t(r) * Season::kGrid + g) * SeasonLayout::kEntrySize;
            PutI32(out, e, table[r][g].key);
            PutI32(out, e + 4, table[r][g].kind);
            PutI32(out, e + 8, table[r][g].value);
        }
    }
}

// Stores whatever key and kind the bytes hold; SanitizeTable is what later rejects the bad ones.
void DecodeTable(Season::Table& table, const u8* in, size_t at) {
    using namespace RecordBytes;
    for (u32 r = 0; r < Season::kRounds; ++r) {
        for (u32 g = 0; g < Season::kGrid; ++g) {
            const size_t e = at + (size_t(r) * Season::kGrid + g) * SeasonLayout::kEntrySize;
            table[r][g].key = GetI32(in, e);
            table[r][g].kind = GetI32(in, e + 4);
            table[r][g].value = GetI32(in, e + 8);
        }
    }
}

void EmptyTable(Season::Table& table) {
    for (auto& round : table) std::fill(std::begin(round), std::end(round), StandingsEntry{});
}

// A bad entry is replaced whole instead of being clamped, since a clamped key would name a
// different rider. Its value goes with it.
void SanitizeTable(Season::Table& table, const char* where, const char* name, std::vector<std::string>* notes) {
    for (u32 r = 0; r < Season::kRounds; ++r) {
        for (u32 g = 0; g < Season::kGrid; ++g) {
            if (table[r][g].InRange()) continue;
            char line[96];
            // Written before the entry is reset, so the note shows the rejected key and kind.
            // snprintf cuts a line that does not fit.
            std::snprintf(line, sizeof line, "%s round %u entry %u (%d, %d) emptied", name, r, g, table[r][g].key,
                          table[r][g].kind);
            RecordChecks::Note(notes, where, line);
            table[r][g] = StandingsEntry{};
        }
    }
}

}  // namespace

// Decides by kind how the key is to be read, so a key that is fine for one kind can fail for
// another: as a roster rider, 21 passes and 22 does not. The value is not examined.
bool StandingsEntry::InRange() const {
    switch (kind) {
    case kEmpty: return true;
    case kPlayerRider: return PlayerIndex() < kSeasonPlayers && SeasonSlot() < kSeasonSlots;
    case kRosterRider: return key >= 0 && key < kSeasonRosterSize;
    // A kind read from a file can be any number, so unknown ones are refused here.
    default: return false;
    }
}

// One generator shared by the callers that pass its address; each Init advances it by one draw.
Random RiderStats::nationalityDraws;

RiderStats RiderStats::Init(Random* random) {
    RiderStats s;
    // The remainder keeps the result in 0..41: a draw of 100 gives 100 % 42 = 16. random is
    // dereferenced, so it must not be null.
    s.nationality = i32(random->Next() % u32(kSeasonNationalities));
    return s;
}

// Season::Make passes a null source, so the SetText calls on the names have to go on accepting
// one.
PlayerRiderRecord PlayerRiderRecord::Make(const char* source) {
    PlayerRiderRecord r;
    RecordBytes::SetText(r.name, source);
    RecordBytes::SetText(r.nickname, source);
    RecordBytes::SetText(r.initials.code, "   ");
    RecordBytes::SetText(r.number.code, "23");
    // A new rider's keys wear their design's colours until others are chosen.
    RiderStyles::DefaultColours(i32(r.number.style), r.number.colours);
    RiderStyles::DefaultColours(i32(r.initials.style), r.initials.colours);
    for (LiverySlot& slot : r.livery) RecordBytes::SetText(slot.text, "Velkor");
    // Marks a rider without an identity; SeasonCursor::SelectOrCreate puts the season's earlier
    // one back over it.
    r.identity = -1;
    return r;
}

Season Season::Make(Random* random) {
    Season s;
    s.stats = RiderStats::Init(random);
    s.rider = PlayerRiderRecord::Make(nullptr);
    // NewSeason adds one before use, so starting from -1 gives the first season the number 0.
    s.number = -1;
    s.NewSeason();
    return s;
}

// Clears the progress of one season only. Rider, statistics, weather, challengesDone, careerPoints
// and latestGain are left as they are, so a caller wanting them fresh must set them itself.
void Season::NewSeason() {
    // Wraps from 999 to 0, which keeps the number inside the 0..999 that Sanitize allows.
    number = (number + 1) % 1000;
    roundState = 1;
    nextState = 1;
    roundIndex = 0;
    roundCounter = 0;
    finished = 0;
    EmptyTable(results);
    EmptyTable(standings);
    EmptyTable(pointsWon);
    // Starts at the top of the 0..4 range that Sanitize allows.
    smallestDifficulty = 4;
}

// Writes field by field instead of copying the struct, so member order and padding in memory do
// not affect the saved bytes. out must have room for the whole season.
void Season::Encode(u8* out) const {
    using namespace RecordBytes;
    PutU32(out, SeasonLayout::kFree, free);
    for (u32 i = 0; i < 6; ++i) PutI32(out, SeasonLayout::kHeader + 4 * i, header[i]);
    const size_t st = SeasonLayout::kStats;
    PutI32(out, st, stats.number);
    PutI32(out, st + 4, stats.nationality);
    PutI32(out, st + 8, stats.bike);
    for (u32 i = 0; i < 4; ++i) {
        // Rating and level alternate, eight bytes a pair: for i = 1 the rating is at st + 20 and
        // the level at st + 24.
        PutI32(out, st + 12 + 8 * i, stats.rating[i]);
        PutI32(out, st + 16 + 8 * i, stats.level[i]);
    }
    const size_t rd = SeasonLayout::kRider;
    PutChars(out, rd + SeasonLayout::kRiderName, rider.name, sizeof rider.name);
    PutChars(out, rd + SeasonLayout::kRiderNickname, rider.nickname, sizeof rider.nickname);
    EncodeKey(rider.initials, out, rd + SeasonLayout::kRiderInitials);
    EncodeKey(rider.number, out, rd + SeasonLayout::kRiderNumber);
    for (u32 i = 0; i < SeasonLayout::kLiverySlots; ++i) {
        const LiverySlot& slot = rider.livery[i];
        // A livery slot is packed without alignment: kind at 0, text from 4, then colour at 13,
        // pair at 17 and tail at 19, ending at byte 24. The text thus has nine bytes; a longer one
        // would run into the colours.
        const size_t at = rd + SeasonLayout::kRiderLivery + i * SeasonLayout::kLiverySlotSize;
        PutU32(out, at, slot.kind);
        PutChars(out, at + 4, slot.text, sizeof slot.text);
        for (u32 b = 0; b < 4; ++b) PutU8(out, at + 13 + b, slot.colour[b]);
        for (u32 b = 0; b < 2; ++b) PutU8(out, at + 17 + b, slot.pair[b]);
        for (u32 b = 0; b < 5; ++b) PutU8(out, at + 19 + b, slot.tail[b]);
    }
    PutI32(out, SeasonLayout::kIdentity, rider.identity);
    PutI32(out, SeasonLayout::kRoundState, roundState);
    PutI32(out, SeasonLayout::kRoundIndex, roundIndex);
    PutI32(out, SeasonLayout::kNextState, nextState);
    PutI32(out, SeasonLayout::kRoundCounter, roundCounter);
    PutI32(out, SeasonLayout::kFinished, finished);
    PutI32(out, SeasonLayout::kNumber, number);
    for (u32 c = 0; c < kCircuits; ++c) {
        // Weather takes four bytes a value, three values a circuit: circuit 2, value 1 is at 4 *
        // (2 * 3 + 1) = 28. The challenge marks below take one byte each, so circuit 2, mark 1 is
        // at 33.
        for (u32 s = 0; s < 3; ++s) PutI32(out, SeasonLayout::kWeather + 4 * (c * 3 + s), weather[c][s]);
        for (u32 n = 0; n < 16; ++n) PutU8(out, SeasonLayout::kChallenges + c * 16 + n, challengesDone[c][n]);
    }
    EncodeTable(results, out, SeasonLayout::kRoundResults);
    EncodeTable(standings, out, SeasonLayout::kStandings);
    EncodeTable(pointsWon, out, SeasonLayout::kPointsWon);
    for (u32 r = 0; r < kRounds; ++r) PutI32(out, SeasonLayout::kCareerPoints + 4 * r, careerPoints[r]);
    PutI32(out, SeasonLayout::kLatestGain, latestGain);
    PutI32(out, SeasonLayout::kSmallestDifficulty, smallestDifficulty);
}

// Overwrites every field that Encode writes, without checking any. Names may arrive without an end
// mark and indexes out of range until Sanitize has run.
void Season::Decode(const u8* in) {
    using namespace RecordBytes;
    free = GetU32(in, SeasonLayout::kFree);
    for (u32 i = 0; i < 6; ++i) header[i] = GetI32(in, SeasonLayout::kHeader + 4 * i);
    const size_t st = SeasonLayout::kStats;
    stats.number = GetI32(in, st);
    stats.nationality = GetI32(in, st + 4);
    stats.bike = GetI32(in, st + 8);
    for (u32 i = 0; i < 4; ++i) {
        stats.rating[i] = GetI32(in, st + 12 + 8 * i);
        stats.level[i] = GetI32(in, st + 16 + 8 * i);
    }
    const size_t rd = SeasonLayout::kRider;
    GetChars(in, rd + SeasonLayout::kRiderName, rider.name, sizeof rider.name);
    GetChars(in, rd + SeasonLayout::kRiderNickname, rider.nickname, sizeof rider.nickname);
    DecodeKey(&rider.initials, in, rd + SeasonLayout::kRiderInitials);
    DecodeKey(&rider.number, in, rd + SeasonLayout::kRiderNumber);
    for (u32 i = 0; i < SeasonLayout::kLiverySlots; ++i) {
        LiverySlot& slot = rider.livery[i];
        const size_t at = rd + SeasonLayout::kRiderLivery + i * SeasonLayout::kLiverySlotSize;
        slot.kind = GetU32(in, at);
        GetChars(in, at + 4, slot.text, sizeof slot.text);
        for (u32 b = 0; b < 4; ++b) slot.colour[b] = GetU8(in, at + 13 + b);
        for (u32 b = 0; b < 2; ++b) slot.pair[b] = GetU8(in, at + 17 + b);
        for (u32 b = 0; b < 5; ++b) slot.tail[b] = GetU8(in, at + 19 + b);
    }
    rider.identity = GetI32(in, SeasonLayout::kIdentity);
    roundState = GetI32(in, SeasonLayout::kRoundState);
    roundIndex = GetI32(in, SeasonLayout::kRoundIndex);
    nextState = GetI32(in, SeasonLayout::kNextState);
    roundCounter = GetI32(in, SeasonLayout::kRoundCounter);
    finished = GetI32(in, SeasonLayout::kFinished);
    number = GetI32(in, SeasonLayout::kNumber);
    for (u32 c = 0; c < kCircuits; ++c) {
        for (u32 s = 0; s < 3; ++s) weather[c][s] = GetI32(in, SeasonLayout::kWeather + 4 * (c * 3 + s));
        for (u32 n = 0; n < 16; ++n) challengesDone[c][n] = GetU8(in, SeasonLayout::kChallenges + c * 16 + n);
    }
    DecodeTable(results, in, SeasonLayout::kRoundResults);
    DecodeTable(standings, in, SeasonLayout::kStandings);
    DecodeTable(pointsWon, in, SeasonLayout::kPointsWon);
    for (u32 r = 0; r < kRounds; ++r) careerPoints[r] = GetI32(in, SeasonLayout::kCareerPoints + 4 * r);
    latestGain = GetI32(in, SeasonLayout::kLatestGain);
    smallestDifficulty = GetI32(in, SeasonLayout::kSmallestDifficulty);
}

// Works in place and passes where and notes to each check, so a change can be traced to its
// record. Fields it does not touch, such as identity, careerPoints and the header words, keep the
// values from the file.
void Season::Sanitize(const char* where, std::vector<std::string>* notes) {
    RecordChecks::Clamp(&stats.nationality, 0, kSeasonNationalities - 1, where, "nationality", notes);
    RecordChecks::Clamp(&stats.bike, 0, kSeasonBikeValues - 1, where, "bike", notes);
    RecordChecks::Terminate(rider.name, sizeof rider.name, where, "rider name", notes);
    RecordChecks::Terminate(rider.nickname, sizeof rider.nickname, where, "nickname", notes);
    // The style is unsigned, so bytes meant as -1 read as 4294967295 and are caught by the upper
    // bound.
    RecordChecks::Clamp(&rider.initials.style, 0u, u32(RiderKey::kStyleCount - 1), where, "initials style", notes);
    RecordChecks::Clamp(&rider.number.style, 0u, u32(RiderKey::kStyleCount - 1), where, "number style", notes);
    RecordChecks::Terminate(rider.initials.code, sizeof rider.initials.code, where, "initials", notes);
    RecordChecks::Terminate(rider.number.code, sizeof rider.number.code, where, "number text", notes);
    for (LiverySlot& slot : rider.livery) {
        RecordChecks::Clamp(&slot.kind, 0u, LiverySlot::kKinds - 1, where, "livery kind", notes);
        RecordChecks::Terminate(slot.text, sizeof slot.text, where, "livery text", notes);
    }
    RecordChecks::Clamp(&roundState, 1, 4, where, "round state", notes);
    RecordChecks::Clamp(&nextState, 1, 4, where, "next round state", notes);
    // The index selects a table row and must stay below kRounds. The counter on the next line may
    // reach kRounds itself, and SeasonCursor::Resume brings it back to a valid index.
    RecordChecks::Clamp(&roundIndex, 0, i32(kRounds) - 1, where, "round index", notes);
    RecordChecks::Clamp(&roundCounter, 0, i32(kRounds), where, "round counter", notes);
    RecordChecks::Clamp(&number, 0, 999, where, "season number", notes);
    for (auto& sessions : weather) {
        for (i32& w : sessions) RecordChecks::Clamp(&w, 0, 2, where, "weather", notes);
    }
    // Table entries are checked last and separately, because a key's valid range depends on its
    // kind and a plain clamp cannot express that.
    SanitizeTable(results, where, "results", notes);
    SanitizeTable(standings, where, "standings", notes);
    SanitizeTable(pointsWon, where, "points won", notes);
    RecordChecks::Clamp(&smallestDifficulty, 0, 4, where, "smallest difficulty", notes);
}
