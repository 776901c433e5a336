// Replay and ghost files.
//
// ReplayBikeRecord, 468 bytes: +0 u32 kind; +4 u8 flag byte; +5 the rider's
// name (40 bytes); +45 u8 the rider byte; +48 u32 the rider word; +52 i32
// player index; +56 the bike's model, +96 the entrant's further values
// (realism 3 x f32, off-road f32, pad i32, double-tap steps i32, roster
// rider i32 (-1 none), see-through u8, custom livery u8), +136 the display
// name (40 bytes each); +176 nine u32 (four ratings, grid slot, order, the
// three session words as f32); +212 u8 rain flag; +216 five f32 set-up
// values; +236, +256 the bike's and the rider's 20-byte livery blocks;
// +276 the eight 24-byte livery texts.
//
// The replay header, 9520 bytes: +0 u8 valid; +4 the recording's 7-word
// descriptor; +32 20 bike records; +9392 the catch-up's seed (u64, low word
// first); +9400 the cheat mask; +9404 weather, track, mode, AI difficulty,
// laps; +9424 five 0/1 bytes (no collisions, pit-lane start, catch-up,
// ghost bike, store replay); +9432 scoring mode, tag mode, race end;
// +9444 four 0/1 bytes of the start phases; +9448 the six message
// settings; +9472 the eleven stunt values; +9516 the time limit.
//
// The ghost header, 500 bytes: +0 u8 valid, +4 the descriptor, +32 the
// ghost's bike record.
#include "race/replay_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "career/profile_folders.h"
#include "career/roster.h"
#include "career/save_file.h"
#include "core/files/file_error.h"
#include "core/files/file_find.h"
#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/files/save_pair.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"
#include "core/memory/byte_buffer.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/entrant.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include <bit>
#include "race/state/race_end_settings.h"
#include "race/state/race_repeat.h"
#include "race/race_setup.h"
#include "race/replay.h"
#include "racers/ai_catchup.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/livery/livery_record.h"
#include "track/cheats.h"
#include "track/circuit_table.h"
#include "ui/alert_screen.h"

namespace replay_files {

// Copies text into a fixed field: at most size - 1 bytes, cut where a
// character begins, always terminated.
void CopyText(char* out, u32 size, const char* text) {
    std::memset(out, 0, size);
    if (!text) return;
    u32 n = u32(strnlen(text, size));
    if (n >= size) {
        n = size - 1;
        while (n > 0 && (u8(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, text, n);
}

// Reads a fixed text field from outside: forced terminated, cut at a
// character boundary.
void LoadText(char* out, u32 size, const u8* in) {
    char raw[64] = {};
    std::memcpy(raw, in, std::min<u32>(size, sizeof raw - 1));
    raw[std::min<u32>(size, sizeof raw - 1)] = 0;
    CopyText(out, size, raw);
}

struct Put {
    u8* p;
    void U32(u32 at, u32 v) { LeBytes::StoreU32(p + at, v); }
    void F32(u32 at, f32 v) { LeBytes::StoreF32(p + at, v); }
};

bool EnumOk(const TweakEnum& var, u32 v) { return v < var.NameCount() && var.IsAllowed(v); }
bool IntOk(const TweakInt& var, i32 v) { return v >= var.min && v <= var.max; }

ReplayFiles::Header g_header;
u8 g_headerBytes[ReplayFiles::kHeaderFileSize];
u8 g_ghostBytes[ReplayFiles::kGhostHeaderFileSize];
// Why the last loads failed, and the files they read.
ReplaySeal::Problem g_replayProblem = ReplaySeal::Problem::kNone;
ReplaySeal::Problem g_ghostProblem = ReplaySeal::Problem::kNone;
std::string g_replayPath, g_ghostPath;
ReplayBikeRecord g_ghostRecord;
// The last ghost load completed without an error.
bool g_ghostLoadOk = false;
// The last ghost load delivered a ghost (g_ghostRecord holds its rider).
bool g_ghostLoaded = false;

struct PendingLoad {
    void (*callback)(void*, i32) = nullptr;
    void* arg = nullptr;
};
PendingLoad g_replayLoad;
PendingLoad g_ghostLoad;

std::string ReplayFolder(const char* safeName) { return std::string("replay(noassert)|Replay ") + safeName; }

// The replay buffer's memory and the header block's descriptor.
ByteBuffer* ReplayBufferOrNull() { return Replay::Buffer(); }

void DescriptorWords(const BufferDescriptor& d, u32* out) {
    out[0] = d.base;
    out[1] = d.size;
    out[2] = u32(d.lapTime);
    out[3] = d.flag;
    out[4] = d.first;
    out[5] = d.last;
    out[6] = d.dataEnd;
}

BufferDescriptor FromWords(const u32* w) {
    BufferDescriptor d;
    d.base = w[0];
    d.size = w[1];
    d.lapTime = i32(w[2]);
    d.flag = w[3];
    d.first = w[4];
    d.last = w[5];
    d.dataEnd = w[6];
    return d;
}

// The data end the descriptor of a header block names (replays and ghosts
// both hold the descriptor at +4), read before anything else of it.
u32 DataEndOf(const u8* headerBytes) { return LeBytes::LoadU32(headerBytes + 4 + 4 * 6); }

// A recording loaded whole, against the seal behind its header block: what
// shows damage (or another version) after the save service's checksum.
ReplaySeal::Problem CheckLoaded(const u8* headerBytes, u32 headerSize, const ByteBuffer* buffer, const char** why) {
    if (!buffer) return ReplaySeal::Problem::kDamaged;
    return ReplaySeal::Check(ReplaySeal::Decode(headerBytes + headerSize), buffer->data, buffer->size,
                             DataEndOf(headerBytes), why);
}

// Whether a refused recording is kept as it is: one that is whole but
// could not be read or played (nothing shows it damaged).
bool KeptWhenRefused(ReplaySeal::Problem problem) {
    return problem == ReplaySeal::Problem::kUnreadable || problem == ReplaySeal::Problem::kUnplayable;
}

// The ghost the player asked for could not be ridden: the player is told,
// then the load answers: no ghost (one damaged or of another version, which
// the next lap may replace), or given up (one that could not be read, which
// is left alone).
struct GhostRefusal {
    void (*callback)(void*, i32) = nullptr;
    void* arg = nullptr;
    i32 result = Ghost::kNoGhost;
};
GhostRefusal g_ghostRefusal;
UiMenuItem g_ghostRefusedAnswer[2];

void OnGhostRefusalTaken(ScreenParams*, i32) {
    const GhostRefusal r = g_ghostRefusal;
    g_ghostRefusal = GhostRefusal();
    if (r.callback) r.callback(r.arg, r.result);
}

TextId GhostRefusalText(ReplaySeal::Problem problem) {
    switch (problem) {
    case ReplaySeal::Problem::kOtherVersion: return TextIds::kGhostOtherVersion;
    case ReplaySeal::Problem::kUnreadable: return TextIds::kGhostUnreadable;
    case ReplaySeal::Problem::kUnplayable: return TextIds::kGhostUnplayable;
    default: return TextIds::kGhostDamaged;
    }
}

void TellGhostRefused(ReplaySeal::Problem problem, i32 result) {
    g_ghostRefusal = {g_ghostLoad.callback, g_ghostLoad.arg, result};
    ScreenStack::AlertText message;
    message.format = "%s";
    message.args[0] = Text::Lookup(GhostRefusalText(problem));
    g_ghostRefusedAnswer[0] =
        UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(Text::Lookup(TextIds::kOk)), 0};
    g_ghostRefusedAnswer[1] = UiMenuItem{};
    ScreenStack::AlertMenu menu;
    menu.items = g_ghostRefusedAnswer;
    ScreenStack::ShowAlert(message, menu, OnGhostRefusalTaken, 3, -1, 0, 0);
}

void OnGhostLoaded(SaveFile::Record*, i32 result) {
    using ReplaySeal::Problem;
    ByteBuffer* a = Ghost::BufferA();
    u8 valid = 0;
    u32 words[7] = {};
    const char* why = nullptr;
    Problem problem = Problem::kNone;
    if (result != 0) {
        problem = ReplaySeal::Probe(g_ghostPath, ReplayFiles::kGhostHeaderFileSize);
        if (problem == Problem::kMissing) problem = Problem::kNone;
    } else if (!a) {
        problem = Problem::kUnreadable;
    } else {
        // The save service checked the header's checksum; the seal shows
        // whether the lap's data is its own. A lap whole and sealed that
        // holds what the game does not take is not damaged.
        if (g_ghostBytes[0] == 1) problem = CheckLoaded(g_ghostBytes, ReplayFiles::kGhostHeaderSize, a, &why);
        if (problem == Problem::kNone &&
            !ReplayFiles::DecodeGhostHeader(g_ghostBytes, &valid, words, &g_ghostRecord)) {
            problem = Problem::kUnplayable;
            why = "its header is not one the game can take";
        }
        if (problem == Problem::kNone && valid == 1 && !ByteBuffer::SetDescriptor(a, FromWords(words), &why))
            problem = Problem::kUnplayable;
    }
    g_ghostProblem = problem;
    const bool ok = result == 0 && problem == Problem::kNone && valid == 1;
    if (!ok && a) ByteBuffer::Clear(a);
    g_ghostLoaded = ok;
    if (problem != Problem::kNone) {
        // Damaged or of another version it counts as no ghost: the lap
        // ridden next may be saved over it. One that could not be read or
        // played may be sound: no lap is saved over it.
        const bool kept = KeptWhenRefused(problem);
        g_ghostLoadOk = !kept;
        Log::Printf("Ghost: the ghost is refused (%s): %s\n", ReplaySeal::Name(problem),
                    why ? why : kept ? "it could not be read; it is left as it is" : "it did not load");
        TellGhostRefused(problem, kept ? 1 : Ghost::kNoGhost);
        return;
    }
    g_ghostLoadOk = result == 0;
    if (g_ghostLoad.callback) g_ghostLoad.callback(g_ghostLoad.arg, result);
}

bool CopyFile(const std::string& from, const std::string& to) {
    FileReader reader;
    if (!reader.Open(SavePair::Quiet(from).c_str()) || !reader.Stream()) return false;
    const u64 size = reader.Stream()->Size();
    if (size > 0x4000000) return false;
    std::vector<u8> bytes(size_t(size) + 1);
    if (reader.Stream()->Read(bytes.data(), u32(size)) != u32(size)) return false;
    FileWriter writer;
    if (!writer.Open(SavePair::Quiet(to).c_str()) || !writer.Stream()) return false;
    return writer.Stream()->Write(bytes.data(), u32(size)) && writer.Close();
}

// The cheats that spoil a lap: no ghost is loaded or saved with one on.
bool GhostCheatOn() {
    return Cheats::render[Cheats::kMirrorTrack].Get() || Cheats::render[Cheats::kReverseTrack].Get() ||
           Cheats::render[Cheats::kTurbo].Get();
}

// The ghost load waiting for the player's answer to the load prompt.
struct GhostPrompt {
    std::string folder;
    i32 track = 0;
    void (*callback)(void*, i32) = nullptr;
    void* arg = nullptr;
    u32 generation = 0;
};
GhostPrompt g_prompt;
UiMenuItem g_promptAnswers[3];

void OnGhostPromptAnswer(ScreenParams* params, i32 answer) {
    // An answer to a prompt that a newer load replaced is dropped.
    if (!params || params->words[4] != std::uintptr_t(g_prompt.generation)) return;
    if (answer == 0) {
        Ghost::LoadFrom(g_prompt.folder.c_str(), g_prompt.track, g_prompt.callback, g_prompt.arg);
        return;
    }
    g_ghostLoadOk = false;
    if (ByteBuffer* a = Ghost::BufferA()) ByteBuffer::Clear(a);
    if (g_prompt.callback) g_prompt.callback(g_prompt.arg, 1);
}

// The save service's load prompt: the question with the circuit's name.
void AskGhostLoad(const std::string& folder, i32 track, void (*callback)(void*, i32), void* arg) {
    g_prompt.folder = folder;
    g_prompt.track = track;
    g_prompt.callback = callback;
    g_prompt.arg = arg;
    ++g_prompt.generation;
    const CircuitRow* row = CircuitTable::Row(track);
    ScreenStack::AlertText message;
    message.format = "%(%s%s)s";
    message.args[0] = row && row->texts[0][0] ? row->texts[0] : (row ? row->identifier : "");
    message.args[1] = "";
    message.args[2] = Text::Lookup(TextIds::kGhostLoadQuestion);
    g_promptAnswers[0] = UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(Text::Lookup(TextIds::kYes)), 0};
    g_promptAnswers[1] = UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(Text::Lookup(TextIds::kNo)), 0};
    g_promptAnswers[2] = UiMenuItem{};
    ScreenStack::AlertMenu menu;
    menu.items = g_promptAnswers;
    menu.flags = ScreenStack::kAlertBackAllowed;  // back answers no
    ScreenStack::ShowAlert(message, menu, OnGhostPromptAnswer, 3, -1, std::uintptr_t(g_prompt.generation), 0);
}

// Makes a replay's folder; *made says whether it was not there before.
// The file system's error, FileError::OK when it is there.
u32 MakeFolder(const std::string& folder, bool* made) {
    MakeDirectoryTask make;
    *made = make.Run(folder.c_str());
    if (*made) return FileError::OK;
    const u32 error = make.Error();
    return error == FileError::FILE_EXISTS ? FileError::OK : error != FileError::OK ? error : FileError::UNKNOWN_ERROR;
}

// Best laps that could not be written yet: each ghost file's bytes, kept
// until a write of them works or a newer lap of the same file takes their
// place. They are tried again at each change of game mode (as the players'
// profiles are saved) and before a ghost is loaded.
struct KeptGhost {
    std::string name;
    std::vector<u8> header;
    std::vector<u8> data;
    bool told = false;  // the player heard that it could not be written
};
std::vector<KeptGhost> g_keptGhosts;

void KeepGhost(const std::string& name, const u8* header, u32 headerSize, const u8* data, u32 dataSize) {
    KeptGhost lap{name, std::vector<u8>(header, header + headerSize), std::vector<u8>(data, data + dataSize)};
    for (KeptGhost& kept : g_keptGhosts) {
        if (kept.name == name) {
            kept = std::move(lap);
            return;
        }
    }
    g_keptGhosts.push_back(std::move(lap));
}

// Writes kept lap i: written, it is no longer kept; not written, it stays
// kept and the failure is logged with its cause (*error).
bool WriteKept(size_t i, u32* error) {
    KeptGhost& lap = g_keptGhosts[i];
    u32 failed = FileError::OK;
    if (SaveFile::SaveWithChecksum(lap.name.c_str(), lap.header.data(), u32(lap.header.size()), lap.data.data(),
                                   u32(lap.data.size()), ReplayFiles::kVersion, &failed)) {
        Log::Printf("Ghost: %s saved\n", lap.name.c_str());
        g_keptGhosts.erase(g_keptGhosts.begin() + long(i));
        return true;
    }
    if (failed == FileError::OK) failed = FileError::UNKNOWN_ERROR;
    SaveFile::LogWriteFailure(lap.name.c_str(), failed);
    if (error) *error = failed;
    return false;
}

// Writes every kept lap; when tell is set the player hears of those not
// told of yet that still cannot be written (once, with the first's cause).
// Gives the number left kept.
size_t WriteKeptGhosts(bool tell) {
    u32 untold = FileError::OK;
    for (size_t i = 0; i < g_keptGhosts.size();) {
        u32 error = FileError::OK;
        if (WriteKept(i, &error)) continue;
        if (tell && !g_keptGhosts[i].told) {
            g_keptGhosts[i].told = true;
            if (untold == FileError::OK) untold = error;
        }
        ++i;
    }
    if (untold != FileError::OK) {
        Log::Printf("Ghost: %u best laps kept to be saved later\n", unsigned(g_keptGhosts.size()));
        SaveFile::ShowNotWritten(untold, TextIds::kGhostNotSaved);
    }
    return g_keptGhosts.size();
}

bool RemoveFile(const std::string& path) {
    RemoveTask remove;
    return remove.Run(SavePair::Quiet(path).c_str());
}

}  // namespace replay_files

void ReplayBikeRecord::Fill(const Entrant& e, ReplayBikeRecord* r) {
    namespace rf = replay_files;
    *r = ReplayBikeRecord();
    r->kind = u32(e.kind);
    r->playerFlag = e.playerFlag;
    rf::CopyText(r->riderName, kTextSize, e.riderName);
    r->riderByte = e.riderByte;
    r->riderWord = e.riderWord;
    r->playerIndex = e.playerIndex;
    rf::CopyText(r->model, kTextSize, e.model);
    rf::CopyText(r->displayName, kTextSize, e.displayName ? e.displayName : e.name);
    // The further values, in the second text's place.
    u8* v = reinterpret_cast<u8*>(r->secondName);
    for (i32 i = 0; i < 3; ++i) LeBytes::StoreF32(v + 4 * i, e.realism[i]);
    LeBytes::StoreF32(v + 12, e.offRoad);
    LeBytes::StoreU32(v + 16, u32(e.controllerIndex));
    LeBytes::StoreU32(v + 20, u32(e.doubleTapSteps));
    i32 roster = -1;
    for (i32 i = 0; i < Roster::kRiders; ++i) {
        if (e.rider && Roster::GetRider(i) == e.rider) roster = i;
    }
    LeBytes::StoreU32(v + 24, u32(roster));
    v[28] = e.seeThrough;
    v[29] = e.customLivery;
    for (i32 i = 0; i < 4; ++i) r->words[i] = u32(e.ratings[i]);
    r->words[4] = u32(e.gridSlot);
    r->words[5] = u32(e.order);
    for (i32 i = 0; i < 3; ++i) r->words[6 + i] = std::bit_cast<u32>(e.sessionWords[i]);
    r->rainy = e.rainy;
    for (i32 i = 0; i < 5; ++i) r->setup[i] = std::bit_cast<u32>(e.setup[i]);
    for (i32 k = 0; k < 2; ++k) {
        const LiveryBlock& b = e.livery[k];
        LeBytes::StoreU32(r->livery[k], b.style);
        for (i32 c = 0; c < 3; ++c) LeBytes::StoreU32(r->livery[k] + 4 + 4 * c, b.colours[c]);
        std::memcpy(r->livery[k] + 16, b.spare, 4);
    }
    for (i32 t = 0; t < 8; ++t) {
        const LiveryText& l = e.liveryTexts[t];
        u8* p = r->liveryTexts[t];
        LeBytes::StoreU32(p, l.word);
        std::memcpy(p + 4, l.text, 9);
        std::memcpy(p + 13, l.colour, 4);
        std::memcpy(p + 17, l.markers, 2);
        std::memcpy(p + 19, l.spare, 5);
    }
}

void ReplayBikeRecord::Restore(Entrant* e, const ReplayBikeRecord& r) {
    e->kind = i32(r.kind);
    e->playerFlag = r.playerFlag;
    e->riderName = r.riderName;
    e->riderByte = r.riderByte;
    e->riderWord = r.riderWord;
    e->playerIndex = r.playerIndex;
    replay_files::CopyText(e->model, sizeof e->model, r.model);
    const u8* v = reinterpret_cast<const u8*>(r.secondName);
    for (i32 i = 0; i < 3; ++i) e->realism[i] = LeBytes::LoadF32(v + 4 * i);
    e->offRoad = LeBytes::LoadF32(v + 12);
    e->controllerIndex = i32(LeBytes::LoadU32(v + 16));
    e->doubleTapSteps = i32(LeBytes::LoadU32(v + 20));
    e->rider = Roster::GetRider(i32(LeBytes::LoadU32(v + 24)));
    e->seeThrough = v[28];
    e->customLivery = v[29];
    for (i32 i = 0; i < 4; ++i) e->ratings[i] = i32(r.words[i]);
    e->gridSlot = i32(r.words[4]);
    e->order = i32(r.words[5]);
    for (i32 i = 0; i < 3; ++i) e->sessionWords[i] = std::bit_cast<f32>(r.words[6 + i]);
    e->rainy = r.rainy;
    for (i32 i = 0; i < 5; ++i) e->setup[i] = std::bit_cast<f32>(r.setup[i]);
    for (i32 k = 0; k < 2; ++k) {
        LiveryBlock& b = e->livery[k];
        b.style = LeBytes::LoadU32(r.livery[k]);
        for (i32 c = 0; c < 3; ++c) b.colours[c] = LeBytes::LoadU32(r.livery[k] + 4 + 4 * c);
        std::memcpy(b.spare, r.livery[k] + 16, 4);
    }
    for (i32 t = 0; t < 8; ++t) {
        LiveryText& l = e->liveryTexts[t];
        const u8* p = r.liveryTexts[t];
        l.word = LeBytes::LoadU32(p);
        // Nine bytes of text, as a profile's slot holds them (the drawing
        // reads at most nine).
        std::memcpy(l.text, p + 4, 9);
        std::memcpy(l.colour, p + 13, 4);
        std::memcpy(l.markers, p + 17, 2);
        std::memcpy(l.spare, p + 19, 5);
    }
    e->SetName(r.displayName, false);
}

void ReplayBikeRecord::Encode(const ReplayBikeRecord& r, u8* out) {
    std::memset(out, 0, kSize);
    LeBytes::StoreU32(out, r.kind);
    out[4] = r.playerFlag;
    std::memcpy(out + 5, r.riderName, kTextSize);
    out[45] = r.riderByte;
    LeBytes::StoreU32(out + 48, r.riderWord);
    LeBytes::StoreU32(out + 52, u32(r.playerIndex));
    std::memcpy(out + 56, r.model, kTextSize);
    std::memcpy(out + 96, r.secondName, kTextSize);
    std::memcpy(out + 136, r.displayName, kTextSize);
    for (i32 i = 0; i < 9; ++i) LeBytes::StoreU32(out + 176 + 4 * i, r.words[i]);
    out[212] = r.rainy;
    for (i32 i = 0; i < 5; ++i) LeBytes::StoreU32(out + 216 + 4 * i, r.setup[i]);
    std::memcpy(out + 236, r.livery[0], 20);
    std::memcpy(out + 256, r.livery[1], 20);
    for (i32 t = 0; t < 8; ++t) std::memcpy(out + 276 + 24 * t, r.liveryTexts[t], 24);
}

bool ReplayBikeRecord::Decode(const u8* in, ReplayBikeRecord* r) {
    namespace rf = replay_files;
    ReplayBikeRecord d;
    d.kind = LeBytes::LoadU32(in);
    if (d.kind > u32(kEntrantRemotePlayer)) return false;
    // A slot without a bike: nothing reads the rest of it, and the game
    // writes it empty, as it takes it.
    if (d.kind == u32(kEntrantEmpty)) {
        *r = ReplayBikeRecord();
        return true;
    }
    d.playerFlag = in[4];
    rf::LoadText(d.riderName, kTextSize, in + 5);
    d.riderByte = in[45];
    d.riderWord = LeBytes::LoadU32(in + 48);
    d.playerIndex = i32(LeBytes::LoadU32(in + 52));
    rf::LoadText(d.model, kTextSize, in + 56);
    // The further values; nothing reads the bytes after them, which the
    // game writes as zeros and takes as such.
    std::memcpy(d.secondName, in + 96, kFurtherValuesSize);
    rf::LoadText(d.displayName, kTextSize, in + 136);
    for (i32 i = 0; i < 9; ++i) d.words[i] = LeBytes::LoadU32(in + 176 + 4 * i);
    d.rainy = in[212];
    for (i32 i = 0; i < 5; ++i) d.setup[i] = LeBytes::LoadU32(in + 216 + 4 * i);
    std::memcpy(d.livery[0], in + 236, 20);
    std::memcpy(d.livery[1], in + 256, 20);
    for (i32 t = 0; t < 8; ++t) {
        std::memcpy(d.liveryTexts[t], in + 276 + 24 * t, 24);
        // The element's kind is one the logo draws, as a profile's slot's.
        if (LeBytes::LoadU32(d.liveryTexts[t]) > u32(Livery::LogoText::kTriangle)) return false;
    }
    // A model name must name a file in the model folder: no separators,
    // and short enough for the entrant's field.
    for (const char* c = d.model; *c; ++c) {
        if (*c == '/' || *c == '\\' || *c == '|' || u8(*c) < 32) return false;
    }
    if (d.kind != 0 && !d.model[0]) return false;
    if (std::strlen(d.model) >= u32(Entrant::kModelNameSize)) return false;
    // The further values: a roster rider of the roster or none.
    const u8* further = reinterpret_cast<const u8*>(d.secondName);
    const i32 roster = i32(LeBytes::LoadU32(further + 24));
    if (roster < -1 || roster >= Roster::kRiders) return false;
    *r = d;
    return true;
}

namespace ReplayFiles {

void EncodeHeader(const Header& h, u8* out) {
    std::memset(out, 0, kHeaderSize);
    replay_files::Put p{out};
    out[0] = h.valid;
    for (u32 i = 0; i < 7; ++i) p.U32(4 + 4 * i, h.descriptor[i]);
    for (u32 i = 0; i < 20; ++i) ReplayBikeRecord::Encode(h.bikes[i], out + 32 + ReplayBikeRecord::kSize * i);
    p.U32(9392, u32(h.aiSeed));
    p.U32(9396, u32(h.aiSeed >> 32));
    p.U32(9400, h.cheatMask);
    p.U32(9404, h.weather);
    p.U32(9408, h.track);
    p.U32(9412, h.mode);
    p.U32(9416, h.aiDifficulty);
    p.U32(9420, h.numLaps);
    for (u32 i = 0; i < 5; ++i) out[9424 + i] = h.switches[i];
    p.U32(9432, h.scoringMode);
    p.U32(9436, h.tagMode);
    p.U32(9440, h.raceEnd);
    for (u32 i = 0; i < 4; ++i) out[9444 + i] = h.phases[i];
    for (u32 i = 0; i < 6; ++i) p.U32(9448 + 4 * i, h.messages[i]);
    for (u32 i = 0; i < 11; ++i) p.U32(9472 + 4 * i, u32(h.stunts[i]));
    p.U32(9516, u32(h.timeLimit));
}

bool DecodeHeader(const u8* in, Header* out, const char** why) {
    Header h;
    auto refuse = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    h.valid = in[0];
    if (h.valid > 1) return refuse("the valid byte is neither 0 nor 1");
    for (u32 i = 0; i < 7; ++i) h.descriptor[i] = LeBytes::LoadU32(in + 4 + 4 * i);
    for (u32 i = 0; i < 20; ++i) {
        if (!ReplayBikeRecord::Decode(in + 32 + ReplayBikeRecord::kSize * i, &h.bikes[i]))
            return refuse("a bike record is not one the game can take");
    }
    h.aiSeed = u64(LeBytes::LoadU32(in + 9392)) | u64(LeBytes::LoadU32(in + 9396)) << 32;
    h.cheatMask = LeBytes::LoadU32(in + 9400);
    h.weather = LeBytes::LoadU32(in + 9404);
    h.track = LeBytes::LoadU32(in + 9408);
    h.mode = LeBytes::LoadU32(in + 9412);
    h.aiDifficulty = LeBytes::LoadU32(in + 9416);
    h.numLaps = LeBytes::LoadU32(in + 9420);
    for (u32 i = 0; i < 5; ++i) h.switches[i] = in[9424 + i];
    h.scoringMode = LeBytes::LoadU32(in + 9432);
    h.tagMode = LeBytes::LoadU32(in + 9436);
    h.raceEnd = LeBytes::LoadU32(in + 9440);
    for (u32 i = 0; i < 4; ++i) h.phases[i] = in[9444 + i];
    for (u32 i = 0; i < 6; ++i) h.messages[i] = LeBytes::LoadU32(in + 9448 + 4 * i);
    for (u32 i = 0; i < 11; ++i) h.stunts[i] = i32(LeBytes::LoadU32(in + 9472 + 4 * i));
    h.timeLimit = i32(LeBytes::LoadU32(in + 9516));
    // Every value through its variable's allowed values and range.
    using namespace GameSettings;
    if (h.cheatMask >= (1u << Cheats::kCount)) return refuse("the cheat mask names no cheat");
    if (!replay_files::EnumOk(track, h.track) || !CircuitTable::Row(i32(h.track))) return refuse("the circuit is not in the table");
    if (!replay_files::EnumOk(weather, h.weather)) return refuse("the weather is out of range");
    if (!replay_files::EnumOk(mode, h.mode)) return refuse("the game mode is out of range");
    if (!replay_files::EnumOk(aiDifficulty, h.aiDifficulty)) return refuse("the difficulty is out of range");
    if (!replay_files::IntOk(numLaps, i32(h.numLaps))) return refuse("the laps are out of range");
    for (u8 s : h.switches) {
        if (s > 1) return refuse("an on/off byte is neither 0 nor 1");
    }
    for (u8 s : h.phases) {
        if (s > 1) return refuse("a start phase byte is neither 0 nor 1");
    }
    if (!replay_files::EnumOk(scoringMode, h.scoringMode) || !replay_files::EnumOk(tagMode, h.tagMode) ||
        !replay_files::EnumOk(raceEnd, h.raceEnd))
        return refuse("the scoring mode, tag mode or race end is out of range");
    TweakEnum* messages[6] = {&messageLeader,  &messageCrash,       &messageSplit,
                              &messageSection, &messageFastestLap, &messageWinner};
    for (u32 i = 0; i < 6; ++i) {
        if (!replay_files::EnumOk(*messages[i], h.messages[i])) return refuse("a message setting is out of range");
    }
    for (u32 i = 0; i < 11; ++i) {
        if (!replay_files::IntOk(stuntScores[i], h.stunts[i])) return refuse("a stunt value is out of range");
    }
    if (!replay_files::IntOk(timeLimit, h.timeLimit)) return refuse("the time limit is out of range");
    *out = h;
    if (why) *why = nullptr;
    return true;
}

bool DecodeGhostHeader(const u8* in, u8* valid, u32 (&descriptor)[7], ReplayBikeRecord* record) {
    if (in[0] > 1) return false;
    // A file of no lap (valid 0) rides nothing: its record is not read.
    ReplayBikeRecord taken;
    if (in[0] == 1 && !ReplayBikeRecord::Decode(in + 32, &taken)) return false;
    *valid = in[0];
    for (u32 i = 0; i < 7; ++i) descriptor[i] = LeBytes::LoadU32(in + 4 + 4 * i);
    *record = taken;
    return true;
}

void EncodeGhostHeader(u8 valid, const u32 (&descriptor)[7], const ReplayBikeRecord& record, u8* out) {
    std::memset(out, 0, kGhostHeaderSize);
    out[0] = valid;
    for (u32 i = 0; i < 7; ++i) LeBytes::StoreU32(out + 4 + 4 * i, descriptor[i]);
    ReplayBikeRecord::Encode(record, out + 32);
}

void HeaderOfRace(Header* h) {
    using namespace GameSettings;
    *h = Header();
    h->valid = 1;
    if (const ByteBuffer* b = Replay::Buffer()) replay_files::DescriptorWords(ByteBuffer::GetDescriptor(b), h->descriptor);
    for (i32 i = 0; i < 20; ++i) {
        const Bike* bike = i < Bikes::count ? Bikes::table[i] : nullptr;
        if (bike && bike->entrant) ReplayBikeRecord::Fill(*bike->entrant, &h->bikes[i]);
    }
    h->aiSeed = AiCatchup::SavedStream();
    for (i32 i = 0; i < i32(Cheats::kCount); ++i) {
        if (Cheats::render[i].Get()) h->cheatMask |= 1u << i;
    }
    h->weather = weather.Get();
    h->track = track.Get();
    h->mode = mode.Get();
    h->aiDifficulty = aiDifficulty.Get();
    h->numLaps = u32(numLaps.Get());
    h->switches[0] = noCollisions.Get();
    h->switches[1] = pitLaneStart.Get();
    h->switches[2] = aiCatchup.Get();
    h->switches[3] = ghostBike.Get();
    h->switches[4] = storeReplay.Get();
    h->scoringMode = scoringMode.Get();
    h->tagMode = tagMode.Get();
    h->raceEnd = raceEnd.Get();
    h->phases[0] = phaseStartingGrid.Get();
    h->phases[1] = phaseUmbrellaGirls.Get();
    h->phases[2] = phaseSpinCamera.Get();
    h->phases[3] = phaseStartingLights.Get();
    const TweakEnum* messages[6] = {&messageLeader,  &messageCrash,       &messageSplit,
                                    &messageSection, &messageFastestLap, &messageWinner};
    for (u32 i = 0; i < 6; ++i) h->messages[i] = messages[i]->Get();
    for (u32 i = 0; i < 11; ++i) h->stunts[i] = stuntScores[i].Get();
    h->timeLimit = timeLimit.Get();
}

bool ApplyHeader(const Header& h, const char** why) {
    using namespace GameSettings;
    // Checked again: the header may come from anywhere.
    u8 bytes[kHeaderSize];
    EncodeHeader(h, bytes);
    Header checked;
    if (!DecodeHeader(bytes, &checked, why)) return false;
    static Header s_kept;  // the entrants' texts point into it
    s_kept = checked;
    ResetDefaults();
    if (!RaceSetup::SetTrack(i32(h.track), i32(h.weather), (h.cheatMask & 2) != 0, (h.cheatMask & 4) != 0)) {
        if (why) *why = "the circuit could not be set";
        return false;
    }
    mode.Set(h.mode);
    aiDifficulty.Set(h.aiDifficulty);
    numLaps.Set(i32(h.numLaps));
    noCollisions.Set(h.switches[0] != 0);
    pitLaneStart.Set(h.switches[1] != 0);
    aiCatchup.Set(h.switches[2] != 0);
    ghostBike.Set(false);
    storeReplay.Set(true);
    scoringMode.Set(h.scoringMode);
    tagMode.Set(h.tagMode);
    raceEnd.Set(h.raceEnd);
    phaseStartingGrid.Set(false);
    phaseUmbrellaGirls.Set(false);
    phaseSpinCamera.Set(false);
    phaseStartingLights.Set(false);
    phaseDemoLap.Set(false);
    TweakEnum* messages[6] = {&messageLeader,  &messageCrash,       &messageSplit,
                              &messageSection, &messageFastestLap, &messageWinner};
    for (u32 i = 0; i < 6; ++i) messages[i]->Set(h.messages[i]);
    for (u32 i = 0; i < 11; ++i) stuntScores[i].Set(h.stunts[i]);
    timeLimit.Set(h.timeLimit);
    for (i32 i = 0; i < i32(Cheats::kCount); ++i) Cheats::render[i].Set((h.cheatMask >> i) & 1);
    RaceSetup::ClearEntrants();
    for (const ReplayBikeRecord& r : s_kept.bikes) {
        Entrant record;
        ReplayBikeRecord::Restore(&record, r);
        Entrant* e = RaceSetup::AddEntrantCopy(record);
        if (!e) break;
        e->rider = record.rider;
        e->controllerIndex = record.controllerIndex;
        e->playerIndex = record.playerIndex;
        for (i32 k = 0; k < 3; ++k) e->realism[k] = record.realism[k];
        e->offRoad = record.offRoad;
        e->doubleTapSteps = record.doubleTapSteps;
        e->seeThrough = record.seeThrough;
        e->customLivery = record.customLivery;
    }
    // The recorded race's draws again, from its seed: saved again, the
    // replay keeps it.
    AiCatchup::RestoreSavedStream(h.aiSeed);
    RaceRepeat::flag = 1;
    disableGridOverlay.Set(true);
    return true;
}

void SafeName(const char* name, char (&out)[kSlotNameSize]) {
    char cleaned[kSlotNameSize * 2] = {};
    u32 n = 0;
    for (const char* c = name ? name : ""; *c && n + 1 < sizeof cleaned; ++c) {
        const u8 b = u8(*c);
        const bool bad = b < 32 || b == 127 || *c == '/' || *c == '\\' || *c == '|' || *c == ':' || *c == '*' ||
                         *c == '?';
        cleaned[n++] = bad ? '_' : *c;
    }
    // ".." anywhere would climb out of the replay folder.
    for (u32 i = 0; i + 1 < n; ++i) {
        if (cleaned[i] == '.' && cleaned[i + 1] == '.') cleaned[i] = '_';
    }
    if (n == 0) cleaned[n++] = '_';
    replay_files::CopyText(out, kSlotNameSize, cleaned);
}

}  // namespace ReplayFiles

namespace replay_files {

// Whether a folder is one the game saves a replay in: "Replay " and a name
// the game makes (one SafeName leaves as it stands, which a slot holds
// whole). A folder made otherwise is passed over: the list would show a
// name that loads or deletes another folder, or none.
bool IsSlotFolder(const char* folder) {
    if (std::strncmp(folder, "Replay ", 7) != 0) return false;
    const char* name = folder + 7;
    char safe[ReplayFiles::kSlotNameSize];
    ReplayFiles::SafeName(name, safe);
    return std::strcmp(safe, name) == 0;
}

}  // namespace replay_files

namespace Replay {

i32 CountSlots() {
    if (!SaveFile::LoadingOn()) return 0;
    FindTask find("replay(noassert)|Replay *", FindObject::kFolders, 0);
    FindEntry entry;
    i32 n = 0;
    while (find.Next(&entry)) {
        if (replay_files::IsSlotFolder(entry.name + entry.nameOffset)) ++n;
    }
    return n;
}

i32 ListSlots(const Slot* anchor, bool backwards, SlotList* out) {
    *out = SlotList();
    if (!SaveFile::LoadingOn()) return 0;
    std::vector<Slot> all;
    FindTask find("replay(noassert)|Replay *", FindObject::kFolders, 0);
    FindEntry entry;
    while (find.Next(&entry)) {
        const char* name = entry.name + entry.nameOffset;
        if (!replay_files::IsSlotFolder(name)) continue;
        Slot s;
        replay_files::CopyText(s.name, sizeof s.name, name + 7);
        s.stamp = entry.lastWriteTime;
        all.push_back(s);
    }
    auto before = [](const Slot& a, const Slot& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : std::strcmp(a.name, b.name) < 0;
    };
    std::sort(all.begin(), all.end(), before);
    std::vector<Slot> picked;
    if (!backwards) {
        size_t start = 0;
        if (anchor) {
            while (start < all.size() && !before(*anchor, all[start])) ++start;
        }
        out->moreBefore = start > 0;
        for (size_t i = start; i < all.size() && picked.size() < size_t(ReplayFiles::kMaxSlots); ++i) picked.push_back(all[i]);
        out->moreAfter = start + picked.size() < all.size();
    } else {
        size_t end = all.size();
        if (anchor && anchor->stamp != 0) {
            end = 0;
            while (end < all.size() && before(all[end], *anchor)) ++end;
        }
        out->moreAfter = end < all.size();
        for (size_t i = end; i > 0 && picked.size() < size_t(ReplayFiles::kMaxSlots); --i) picked.push_back(all[i - 1]);
        out->moreBefore = end > picked.size();
    }
    for (const Slot& s : picked) out->slots[out->count++] = s;
    return out->count;
}

bool Exists(const char* name) {
    char safe[ReplayFiles::kSlotNameSize];
    ReplayFiles::SafeName(name, safe);
    FileReader reader;
    return reader.Open((replay_files::ReplayFolder(safe) + "/buffer").c_str());
}

bool Delete(const char* name) {
    char safe[ReplayFiles::kSlotNameSize];
    ReplayFiles::SafeName(name, safe);
    const std::string folder = replay_files::ReplayFolder(safe);
    replay_files::RemoveFile(folder + "/buffer");
    replay_files::RemoveFile(folder + "/buffer_");
    return SaveFolder::DeleteTree(folder.c_str());
}

bool Save(const char* name, u32* error) {
    if (error) *error = FileError::OK;
    ByteBuffer* buffer = Buffer();
    if (!SaveFile::LoadingOn() || !buffer || ByteBuffer::IsEmpty(buffer)) return false;
    char safe[ReplayFiles::kSlotNameSize];
    ReplayFiles::SafeName(name, safe);
    ReplayFiles::Header header;
    ReplayFiles::HeaderOfRace(&header);
    ReplayFiles::EncodeHeader(header, replay_files::g_headerBytes);
    const BufferDescriptor d = ByteBuffer::GetDescriptor(buffer);
    ReplaySeal::Encode(ReplaySeal::Of(buffer->data, d.dataEnd), replay_files::g_headerBytes + ReplayFiles::kHeaderSize);
    const std::string folder = replay_files::ReplayFolder(safe);
    const std::string path = folder + "/buffer";
    bool made = false;
    // A folder that could not be made is the cause, not the write into a
    // folder that is not there.
    u32 failed = replay_files::MakeFolder(folder, &made);
    SaveFile::CopyIcon();
    if (failed == FileError::OK &&
        SaveFile::SaveWithChecksum(path.c_str(), replay_files::g_headerBytes, ReplayFiles::kHeaderFileSize,
                                   buffer->data, buffer->size, ReplayFiles::kVersion, &failed)) {
        return true;
    }
    if (failed == FileError::OK) failed = FileError::UNKNOWN_ERROR;
    SaveFile::LogWriteFailure(path.c_str(), failed);
    // No folder left that lists as a replay without one.
    if (made) SaveFolder::DeleteTree(folder.c_str());
    if (error) *error = failed;
    return false;
}

ReplaySeal::Problem LastProblem() { return replay_files::g_replayProblem; }

void ApplyLoaded(SaveFile::Record*, i32 result) {
    namespace rf = replay_files;
    using ReplaySeal::Problem;
    const char* why = nullptr;
    Problem problem = Problem::kNone;
    ReplayFiles::Header header;
    ByteBuffer* buffer = rf::ReplayBufferOrNull();
    if (result != 0) {
        problem = ReplaySeal::Probe(rf::g_replayPath, ReplayFiles::kHeaderFileSize);
        why = problem == Problem::kOtherVersion ? "it was saved by another version of the game"
              : problem == Problem::kUnreadable ? "a file of it could not be read"
                                                : "it did not load";
    } else {
        // Only what proves damage makes it damaged: the header's checksum
        // (the save service's), the data file, the seal (the recording's
        // length and hash). A replay whole and sealed that holds what the
        // game does not take (a bike record, a setting, the recording's
        // links) is refused but kept: the list deletes only a damaged one.
        problem = rf::CheckLoaded(rf::g_headerBytes, ReplayFiles::kHeaderSize, buffer, &why);
        if (problem == Problem::kNone &&
            (!ReplayFiles::DecodeHeader(rf::g_headerBytes, &header, &why) || header.valid != 1)) {
            problem = Problem::kUnplayable;
            if (!why) why = "it was not saved from a race";
        }
        if (problem == Problem::kNone && !ByteBuffer::SetDescriptor(buffer, rf::FromWords(header.descriptor), &why))
            problem = Problem::kUnplayable;
        // A race that cannot be set up from it (its circuit's files) does
        // not make it damaged either.
        if (problem == Problem::kNone && !ReplayFiles::ApplyHeader(header, &why)) problem = Problem::kUnreadable;
    }
    rf::g_replayProblem = problem;
    if (problem != Problem::kNone) {
        if (buffer) ByteBuffer::Clear(buffer);
        Log::Printf("Replay: the replay is refused (%s): %s\n", ReplaySeal::Name(problem), why ? why : "");
    } else {
        rf::g_header = header;
    }
    if (rf::g_replayLoad.callback) {
        rf::g_replayLoad.callback(rf::g_replayLoad.arg, problem == Problem::kNone ? 0 : 1);
    }
}

void Load(const char* name, void (*callback)(void*, i32), void* arg) {
    ByteBuffer* buffer = Buffer();
    if (!SaveFile::LoadingOn() || !buffer) {
        // Not read at all: nothing is known of it (the last load's problem
        // must not stand for this one's: the list deletes a damaged one).
        replay_files::g_replayProblem = ReplaySeal::Problem::kUnreadable;
        if (callback) callback(arg, 1);
        return;
    }
    char safe[ReplayFiles::kSlotNameSize];
    ReplayFiles::SafeName(name, safe);
    replay_files::g_replayLoad = {callback, arg};
    std::memset(replay_files::g_headerBytes, 0, sizeof replay_files::g_headerBytes);
    const std::string path = replay_files::ReplayFolder(safe) + "/buffer";
    replay_files::g_replayPath = path;
    replay_files::g_replayProblem = ReplaySeal::Problem::kNone;
    SaveFile::LoadWithChecksum(path.c_str(), replay_files::g_headerBytes, ReplayFiles::kHeaderFileSize, buffer->data,
                               buffer->size, ReplayFiles::kVersion, ApplyLoaded, safe, "", 0, 0, 1,
                               1, nullptr);
}

}  // namespace Replay

namespace Ghost {

void FileName(const char* folder, i32 track, char* out, u32 size) {
    std::snprintf(out, size, "%s/ghost%d", folder ? folder : "", int(track));
}

namespace {

// The ghost player's lap as the ghost file of the circuit in folder, kept
// to be written; false when there is none to keep.
bool KeepLap(const char* folder, i32 track) {
    ByteBuffer* player = Player();
    if (!SaveFile::SavingOn() || !player || !folder || !folder[0]) return false;
    newBest = false;
    u32 words[7];
    replay_files::DescriptorWords(ByteBuffer::GetDescriptor(player), words);
    ReplayBikeRecord record;
    if (Bikes::count > 0 && Bikes::table[0] && Bikes::table[0]->entrant) {
        ReplayBikeRecord::Fill(*Bikes::table[0]->entrant, &record);
    }
    ReplayFiles::EncodeGhostHeader(1, words, record, replay_files::g_ghostBytes);
    ReplaySeal::Encode(ReplaySeal::Of(player->data, words[6]), replay_files::g_ghostBytes + ReplayFiles::kGhostHeaderSize);
    char name[256];
    FileName(folder, track, name, sizeof name);
    replay_files::KeepGhost(name, replay_files::g_ghostBytes, ReplayFiles::kGhostHeaderFileSize, player->data,
                            player->size);
    return true;
}

}  // namespace

bool SaveTo(const char* folder, i32 track, u32* error) {
    if (error) *error = FileError::OK;
    if (!KeepLap(folder, track)) return false;
    char name[256];
    FileName(folder, track, name, sizeof name);
    for (size_t i = 0; i < replay_files::g_keptGhosts.size(); ++i) {
        if (replay_files::g_keptGhosts[i].name == name) return replay_files::WriteKept(i, error);
    }
    return false;
}

bool SaveKept() { return replay_files::WriteKeptGhosts(true) == 0; }

i32 KeptCount() { return i32(replay_files::g_keptGhosts.size()); }

bool SaveNone(const char* folder, i32 track, u32* error) {
    if (error) *error = FileError::OK;
    ByteBuffer* a = BufferA();
    if (!SaveFile::SavingOn() || !a || !folder || !folder[0]) return false;
    u32 words[7];
    replay_files::DescriptorWords(ByteBuffer::GetDescriptor(a), words);
    ReplayFiles::EncodeGhostHeader(0, words, ReplayBikeRecord{}, replay_files::g_ghostBytes);
    ReplaySeal::Encode(ReplaySeal::Of(a->data, 0), replay_files::g_ghostBytes + ReplayFiles::kGhostHeaderSize);
    char name[256];
    FileName(folder, track, name, sizeof name);
    u32 failed = FileError::OK;
    if (SaveFile::SaveWithChecksum(name, replay_files::g_ghostBytes, ReplayFiles::kGhostHeaderFileSize, a->data,
                                   a->size, ReplayFiles::kVersion, &failed)) {
        return true;
    }
    if (failed == FileError::OK) failed = FileError::UNKNOWN_ERROR;
    SaveFile::LogWriteFailure(name, failed);
    if (error) *error = failed;
    return false;
}

bool SaveBest() {
    // Kept in the first bike's player's profile folder, when the ghost
    // loaded at the start did, and no cheat that spoils a lap is on; the
    // mode change that follows the race writes it (SaveKept).
    const Bike* first = Bikes::count > 0 ? Bikes::table[0] : nullptr;
    const i32 player = first && first->entrant ? first->entrant->playerIndex : -1;
    if (!SaveFile::SavingOn() || !replay_files::g_ghostLoadOk || player < 0 || player >= PlayerProfiles::kCount)
        return false;
    if (replay_files::GhostCheatOn()) return false;
    const PlayerProfile& profile = PlayerProfiles::Get(player);
    if (!profile.HasFile()) return false;
    return KeepLap(profile.folder, i32(GameSettings::track.Get()));
}

void LoadFrom(const char* folder, i32 track, void (*callback)(void*, i32), void* arg) {
    ByteBuffer* a = BufferA();
    if (!SaveFile::LoadingOn() || !SaveFile::SavingOn() || !a || !folder || !folder[0]) {
        replay_files::g_ghostLoadOk = false;
        if (callback) callback(arg, -1);
        return;
    }
    replay_files::g_ghostLoad = {callback, arg};
    std::memset(replay_files::g_ghostBytes, 0, sizeof replay_files::g_ghostBytes);
    char name[256];
    FileName(folder, track, name, sizeof name);
    replay_files::g_ghostPath = name;
    replay_files::g_ghostProblem = ReplaySeal::Problem::kNone;
    SaveFile::LoadWithChecksum(name, replay_files::g_ghostBytes, ReplayFiles::kGhostHeaderFileSize, a->data, a->size,
                               ReplayFiles::kVersion, replay_files::OnGhostLoaded, "", "", 0, 0, 1, 1, nullptr);
}

void Load(void (*callback)(void*, i32), void* arg) {
    replay_files::g_ghostLoaded = false;
    // A best lap kept from an earlier race goes to its file first, so that
    // the load finds it.
    replay_files::WriteKeptGhosts(false);
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : -1;
    const bool profileInUse = player >= 0 && player < PlayerProfiles::kCount && PlayerProfiles::Get(player).HasFile();
    if (!profileInUse || replay_files::GhostCheatOn()) {
        replay_files::g_ghostLoadOk = false;
        if (callback) callback(arg, -1);
        return;
    }
    const PlayerProfile& profile = PlayerProfiles::Get(player);
    const i32 track = i32(GameSettings::track.Get());
    char name[256];
    FileName(profile.folder, track, name, sizeof name);
    // Only a ghost that is not there is none: one that is there but does
    // not open is asked for and loaded as any other, so that the player
    // hears it could not be read and no lap is saved over it.
    bool missing = false;
    {
        FileReader probe;
        if (!probe.Open(SavePair::Quiet(name).c_str())) {
            missing = probe.Error() == FileError::FILE_NOT_FOUND || probe.Error() == FileError::PATH_NOT_FOUND;
        }
    }
    if (missing) {
        // Nothing to load: the ghost race starts without one, and the lap
        // it records may be saved as the first.
        if (ByteBuffer* a = BufferA()) ByteBuffer::Clear(a);
        replay_files::g_ghostLoadOk = SaveFile::LoadingOn() && SaveFile::SavingOn();
        if (callback) callback(arg, replay_files::g_ghostLoadOk ? kNoGhost : -1);
        return;
    }
    replay_files::AskGhostLoad(std::string(profile.folder), track, callback, arg);
}

const ReplayBikeRecord* LoadedRecord() { return replay_files::g_ghostLoaded ? &replay_files::g_ghostRecord : nullptr; }

ReplaySeal::Problem LastProblem() { return replay_files::g_ghostProblem; }

bool CopyBetweenFolders(const char* from, const char* to, i32 track) {
    if (!from || !to || !from[0] || !to[0]) return false;
    char source[256], target[256];
    FileName(from, track, source, sizeof source);
    FileName(to, track, target, sizeof target);
    auto quietHeader = [](const char* path) { return std::string(path); };
    // Data first, header last: a header is never left beside data that is
    // not its own.
    if (!replay_files::CopyFile(std::string(source) + "_", std::string(target) + "_")) {
        replay_files::RemoveFile(std::string(target) + "_");
        return false;
    }
    if (!replay_files::CopyFile(quietHeader(source), quietHeader(target))) {
        replay_files::RemoveFile(std::string(target) + "_");
        replay_files::RemoveFile(target);
        return false;
    }
    return true;
}

bool CopyBetweenPlayers(i32 from, i32 to, i32 track) {
    if (from < 0 || from >= PlayerProfiles::kCount || to < 0 || to >= PlayerProfiles::kCount) return false;
    const PlayerProfile& source = PlayerProfiles::Get(from);
    const PlayerProfile& target = PlayerProfiles::Get(to);
    if (!source.inUse || !target.inUse) return false;
    return CopyBetweenFolders(source.folder, target.folder, track);
}

}  // namespace Ghost
