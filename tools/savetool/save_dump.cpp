/*
 * Takes a career save file apart and prints it as text, one "name = value" line per field.
 * DumpBytes calls Parse, which checks the lengths and splits the bytes into a SaveFileView, and
 * then Dump, which prints the header and picks the settings or profile printer by kind and size.
 * Those printers decode the record and add their lines to one shared Out. They print the decoded
 * values before running Sanitize, so the text shows what the file holds and the closing notes tell
 * what a load would change. A bad checksum does not stop the dump; it shows in the text and in the
 * result of DumpBytes.
 */
#include "tools/savetool/save_dump.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "career/profile_record.h"
#include "career/saved_settings.h"
#include "core/files/checksum_stream.h"
#include "core/files/le_bytes.h"

namespace SaveDump {

namespace {

// Gathers the lines in memory, so that the caller gets the whole dump as one string.
class Out {
public:
    // The attribute lets the compiler check arguments against the format. The hidden this counts
    // as parameter 1, so the format is 2 and the arguments start at 3.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        // One line holds at most 1023 characters; vsnprintf cuts off the rest, which matters for
        // long rows such as those of DumpTable.
        char buffer[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        text_ += buffer;
        text_ += '\n';
    }
    void Raw(const std::string& s) { text_ += s; }
    std::string& Text() { return text_; }

private:
    std::string text_;
};

// A fixed text field as a quoted string: up to its terminator, bytes outside
// printable ASCII as \xNN; a field without a terminator says so.
std::string Quoted(const char* field, size_t size) {
    std::string s = "\"";
    size_t i = 0;
    for (; i < size && field[i]; ++i) {
        // Without the cast a byte above 0x7F could be negative where char is signed, and would
        // print with extra F digits in front.
        const u8 c = u8(field[i]);
        // The quote and the backslash are escaped as well, as \x22 and \x5C, so a quote inside a
        // field cannot be taken for its end.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            s += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        }
    }
    s += '"';
    // The loop reaches size only if it met no zero byte on the way.
    if (i == size) s += " (not terminated)";
    return s;
}

// Takes the field's size from its array type, so it cannot be given a plain pointer by mistake.
template <size_t N>
std::string Q(const char (&field)[N]) {
    return Quoted(field, N);
}

// Values joined by single spaces; count is the caller's promise that so many exist. Byte-sized
// values are promoted to int by to_string and appear as numbers, not characters.
template <typename T>
std::string List(const T* values, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) {
        if (i) s += ' ';
        s += std::to_string(values[i]);
    }
    return s;
}

void DumpMode(Out& out, u32 i, const ModeSettings& m) {
    // The string made by Q or List lives until the end of the whole call, so passing its c_str()
    // is valid here and in the lines like it; it must not be kept for later.
    out.Line("mode[%u].name = %s", i, Q(m.name).c_str());
    out.Line("mode[%u].named = %u", i, m.named);
    out.Line("mode[%u].bytes = %s", i, List(m.bytes, ModeSettings::kEventByteCount).c_str());
    out.Line("mode[%u].cheats = 0x%08X", i, m.cheats);
    out.Line("mode[%u].weights = %s", i, List(m.weights, ModeSettings::kWeightCount).c_str());
}

void DumpSettings(Out& out, const u8* bytes) {
    // Decoded into a heap object, as these records are large for the stack.
    auto r = std::make_unique<SavedSettings::Record>();
    SavedSettings::Decode(bytes, r.get());
    for (u32 i = 0; i < SettingsLayout::kBlockCount; ++i) DumpMode(out, i, r->modes[i]);
    out.Line("splitOrientation = %d", r->splitOrientation);
    out.Line("musicVolume = %d", r->sound.musicVolume);
    out.Line("effectsVolume = %d", r->sound.effectsVolume);
    out.Line("musicSource = %d", r->musicSource);
    out.Line("word3656 = %d", r->word3656);
    out.Line("soundtrack = \"%s\"", r->sound.soundtrack);
    for (const char* kind : {"score", "time"}) {
        // The first letter of the word chooses the table, 's' for scores and otherwise times, so a
        // new word in the list above needs a look here.
        const SavedSettings::Table* tables = kind[0] == 's' ? r->scores : r->times;
        for (u32 c = 0; c < SettingsLayout::kCircuitCount; ++c) {
            for (u32 e = 0; e < SettingsLayout::kTableEntries; ++e) {
                out.Line("%s[%u][%u] = %s %d", kind, c, e, Q(tables[c][e].name).c_str(), tables[c][e].value);
            }
        }
    }
    for (u32 n = 0; n < SettingsLayout::kRecentNameCount; ++n) {
        out.Line("recentName[%u] = %s", n, Q(r->recentNames[n]).c_str());
    }
    std::vector<std::string> notes;
    // Must stay behind the last field line: Sanitize changes the record, and fields printed after
    // it would show mended values instead of stored ones.
    SavedSettings::Sanitize(r.get(), &notes);
    for (const std::string& note : notes) out.Line("mended on load: %s", note.c_str());
}

void DumpKey(Out& out, const char* where, const char* name, const RiderKey& key) {
    out.Line("%s.%s = style %u colours 0x%08X 0x%08X 0x%08X code %s", where, name, key.style, key.colours[0],
             key.colours[1], key.colours[2], Q(key.code).c_str());
}

// One line per round, each grid entry written as key:kind:value, so an entry with key 12, kind 1
// and value 250 reads "12:1:250". Empty entries are printed too, which keeps the position in the
// row equal to the grid index.
void DumpTable(Out& out, const char* where, const char* name, const Season::Table& table) {
    for (u32 r = 0; r < Season::kRounds; ++r) {
        std::string row;
        for (u32 g = 0; g < Season::kGrid; ++g) {
            const StandingsEntry& e = table[r][g];
            if (g) row += ' ';
            row += std::to_string(e.key) + ":" + std::to_string(e.kind) + ":" + std::to_string(e.value);
        }
        out.Line("%s.%s[%u] = %s", where, name, r, row.c_str());
    }
}

// Prints a slot whether or not it is marked free, so leftovers in a free slot show as well. Each
// line carries the slot's prefix and can be understood on its own when two dumps are compared.
void DumpSeason(Out& out, u32 i, const Season& s) {
    // Seven characters of "season[", the digits, the bracket and the terminator: 16 bytes leave
    // room for seven digits.
    char where[16];
    std::snprintf(where, sizeof where, "season[%u]", i);
    out.Line("%s.free = %u", where, s.free);
    out.Line("%s.header = %s", where, List(s.header, 6).c_str());
    out.Line("%s.stats = number %d nationality %d bike %d ratings %s levels %s", where, s.stats.number,
             s.stats.nationality, s.stats.bike, List(s.stats.rating, 4).c_str(), List(s.stats.level, 4).c_str());
    out.Line("%s.rider.name = %s", where, Q(s.rider.name).c_str());
    out.Line("%s.rider.nickname = %s", where, Q(s.rider.nickname).c_str());
    DumpKey(out, where, "rider.initials", s.rider.initials);
    DumpKey(out, where, "rider.number", s.rider.number);
    for (u32 l = 0; l < SeasonLayout::kLiverySlots; ++l) {
        const LiverySlot& slot = s.rider.livery[l];
        out.Line("%s.rider.livery[%u] = kind %u text %s colour %s pair %s tail %s", where, l, slot.kind,
                 Q(slot.text).c_str(), List(slot.colour, 4).c_str(), List(slot.pair, 2).c_str(),
                 List(slot.tail, 5).c_str());
    }
    out.Line("%s.identity = %d", where, s.rider.identity);
    out.Line("%s.round = state %d index %d next %d counter %d finished %d", where, s.roundState, s.roundIndex,
             s.nextState, s.roundCounter, s.finished);
    out.Line("%s.number = %d", where, s.number);
    for (u32 c = 0; c < Season::kCircuits; ++c) {
        out.Line("%s.weather[%u] = %s", where, c, List(s.weather[c], 3).c_str());
    }
    for (u32 c = 0; c < Season::kCircuits; ++c) {
        out.Line("%s.challengesDone[%u] = %s", where, c, List(s.challengesDone[c], 16).c_str());
    }
    DumpTable(out, where, "results", s.results);
    DumpTable(out, where, "standings", s.standings);
    DumpTable(out, where, "pointsWon", s.pointsWon);
    out.Line("%s.careerPoints = %s", where, List(s.careerPoints, Season::kRounds).c_str());
    out.Line("%s.latestGain = %d", where, s.latestGain);
    out.Line("%s.smallestDifficulty = %d", where, s.smallestDifficulty);
}

// The array must hold an entry for each of ProfileRecord::kCircuits circuits, as no count is
// passed. Entries that are not set are printed too.
void DumpBestTimes(Out& out, const char* name, const BestTime* times) {
    for (u32 c = 0; c < ProfileRecord::kCircuits; ++c) {
        out.Line("%s[%u] = set %u new %u time %d rider 0x%08X", name, c, times[c].set, times[c].isNew, times[c].time,
                 times[c].rider);
    }
}

// Takes a count, unlike the times, because it serves both the circuits and the mini games, whose
// tables have their own lengths.
void DumpBestScores(Out& out, const char* name, const BestScore* scores, u32 count) {
    for (u32 c = 0; c < count; ++c) {
        out.Line("%s[%u] = set %u new %u score %d", name, c, scores[c].set, scores[c].isNew, scores[c].score);
    }
}

// The caller must have checked that bytes holds a full profile record, since only a pointer
// arrives here. Fields are printed just as decoded, even where the notes at the end say a load
// would replace them.
void DumpProfile(Out& out, const u8* bytes) {
    auto r = std::make_unique<ProfileRecord>();
    ProfileBytes::Decode(bytes, r.get());
    out.Line("name = %s", Q(r->name).c_str());
    out.Line("byte120 = %u", r->byte120);
    out.Line("word124 = %u", r->word124);
    out.Line("words128 = %s", List(r->words128, 5).c_str());
    DumpBestTimes(out, "bestTime", r->bestTimes);
    DumpBestTimes(out, "ownBestTime", r->ownBestTimes);
    DumpBestScores(out, "bestScore", r->bestScores, ProfileRecord::kCircuits);
    out.Line("option692 = %d", r->option692);
    out.Line("option696 = %d", r->option696);
    out.Line("nameDisplay = %d", r->nameDisplay);
    out.Line("playerAssist = %d", r->playerAssist);
    out.Line("option708 = %d", r->option708);
    out.Line("rumble = %d", r->rumble);
    out.Line("cameraType = %d", r->cameraType);
    const SingleRaceChoices& s = r->singleRace;
    out.Line("singleRace = track %d weather %d difficulty %d raceLength %d simulation %d word740 %d word744 %d "
             "variants %d",
             s.track, s.weather, s.difficulty, s.raceLength, s.simulation, s.word740, s.word744, s.variants);
    out.Line("singleRaceCheats = %u", s.cheats);
    const ArcadeChoices& a = r->arcade;
    out.Line("arcade = track %d weather %d difficulty %d simulation %d variants %d cheats %u", a.track, a.weather,
             a.difficulty, a.simulation, a.variants, a.cheats);
    const TimeTrialChoices& t = r->timeTrial;
    out.Line("timeTrial = track %d weather %d simulation %d ghostRider %d variants %d cheats %u", t.track, t.weather,
             t.simulation, t.ghostRider, t.variants, t.cheats);
    out.Line("seasonCounter = %d", r->seasonCounter);
    for (u32 i = 0; i < ProfileLayout::kSeasonCount; ++i) DumpSeason(out, i, r->seasons[i]);
    out.Line("currentSeason = %d", r->currentSeason);
    out.Line("chosenRider = %d", r->chosenRider);
    out.Line("controlMode = %d", r->controlMode);
    out.Line("controlOption = %d", r->controlOption);
    out.Line("bindings = %s", List(r->bindings, ProfileRecord::kBindings).c_str());
    out.Line("option144580 = %d", r->option144580);
    out.Line("option144584 = %d", r->option144584);
    for (u32 i = 0; i < ProfileLayout::kBikeSetupCount; ++i) {
        out.Line("bikeSetup[%u] = %s 0x%04X", i, Q(r->bikeSetups[i].name).c_str(), r->bikeSetups[i].word);
    }
    DumpBestScores(out, "miniGameScore", r->miniGameScores, ProfileLayout::kMiniGameCount);
    out.Line("progress = 0x%08X 0x%08X 0x%08X 0x%08X 0x%08X 0x%08X", r->progress.words[0], r->progress.words[1],
             r->progress.words[2], r->progress.words[3], r->progress.words[4], r->progress.words[5]);
    std::vector<std::string> notes;
    // The notes come last because Sanitize overwrites the fields it mends.
    ProfileBytes::Sanitize(r.get(), &notes);
    for (const std::string& note : notes) out.Line("mended on load: %s", note.c_str());
}

// Kind and size must both match, because the decoder reads a fixed layout from a bare pointer. A
// settings kind with another size counts as no career record, and just its header is printed.
bool IsSettings(const SaveFileView& f) {
    return f.kind == SettingsLayout::kSaveKind && f.size == SettingsLayout::kSize;
}
bool IsProfile(const SaveFileView& f) { return f.kind == ProfileLayout::kSaveKind && f.size == ProfileLayout::kSize; }

}  // namespace

// A wrong checksum is no failure here: both values are stored and the caller decides by
// ChecksumGood. On a size mismatch kind and size are already filled in, but the record stays
// empty. *out is reset first, so a view used again keeps nothing from an earlier file.
bool Parse(const u8* bytes, size_t count, SaveFileView* out, std::string* error) {
    *out = SaveFileView{};
    // The head is the 2-byte kind and the 4-byte size, the tail the 4-byte checksum. Ten bytes is
    // thus the shortest file accepted, with an empty record.
    constexpr size_t kHead = 6, kTail = 4;
    if (!bytes || count < kHead + kTail) {
        // A caller that does not want the reason may pass null for error.
        if (error) *error = "too short for a save file (" + std::to_string(count) + " bytes)";
        return false;
    }
    out->kind = LeBytes::LoadU16(bytes);
    out->size = LeBytes::LoadU32(bytes + 2);
    // Added up in 64 bits, since a size word of 0xFFFFFFFF plus 10 would wrap to 9 in 32 bits and
    // could pass for a tiny file. A file of 110 bytes must say 100.
    if (u64(out->size) + kHead + kTail != count) {
        if (error) {
            *error = "its size word says " + std::to_string(out->size) + " bytes of record, the file holds " +
                     std::to_string(count - kHead - kTail);
        }
        return false;
    }
    // The equality above guarantees that the record and the tail lie inside the bytes given, so no
    // further bounds check is needed.
    out->record.assign(bytes + kHead, bytes + kHead + out->size);
    const u8* tail = bytes + kHead + out->size;
    out->storedChecksum = LeBytes::LoadU32(tail);
    // Covers the head and the record but not the stored checksum itself; for a 100-byte record
    // that is the first 106 bytes.
    out->computedChecksum = Checksum::Of(bytes, kHead + out->size);
    return true;
}

// Expects a view that Parse has filled, where the record's length equals size; the tests on kind
// and size then also vouch for the bytes the printers read.
std::string Dump(const SaveFileView& file) {
    Out out;
    const char* what = IsSettings(file) ? "settings record" : IsProfile(file) ? "player profile" : "not a career record";
    out.Line("kind = %u (%s)", file.kind, what);
    out.Line("size = %u", file.size);
    // Shows the computed value next to a bad stored one, and carries on with the fields in either
    // case.
    if (file.ChecksumGood()) {
        out.Line("checksum = 0x%08X (good)", file.storedChecksum);
    } else {
        out.Line("checksum = 0x%08X (bad: the bytes give 0x%08X)", file.storedChecksum, file.computedChecksum);
    }
    if (IsSettings(file)) DumpSettings(out, file.record.data());
    if (IsProfile(file)) DumpProfile(out, file.record.data());
    return out.Text();
}

// *text is set on every path: to the reason when parsing fails, otherwise to the full dump. False
// can therefore come with a complete dump, when the checksum is bad, or with the header lines
// alone, when the record is of no known type.
bool DumpBytes(const u8* bytes, size_t count, std::string* text) {
    SaveFileView file;
    std::string error;
    if (!Parse(bytes, count, &file, &error)) {
        *text = "not a save file: " + error + "\n";
        return false;
    }
    *text = Dump(file);
    return file.ChecksumGood() && (IsSettings(file) || IsProfile(file));
}

}  // namespace SaveDump
