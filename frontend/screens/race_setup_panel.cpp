/*
 * Converts race rules between their byte block, the network session and the text lines of the
 * panel. The host's Publish copies the front of its encoded rules into the session; SessionRules
 * on a client lays those bytes over its own rules, and FoundRules does the like for a search
 * result. Lines reads the resulting bytes and Draw puts the strings on screen. CurrentRace and
 * ChooseCircuit read and write the packed race list the rules carry, so they must agree on its bit
 * layout.
 */
#include "frontend/screens/race_setup_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "career/mode_settings.h"
#include "career/record_layout.h"
#include "career/saved_settings.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "frontend/rules_editor.h"
#include "graphics/frame_notes.h"
#include "net/net_direct_session.h"
#include "net/net_session.h"
#include "net/net_slot_payload.h"
#include "ui/draw_2d.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace RaceSetupPanel {

namespace {

// Positions in ModeSettings::bytes, which the functions below index directly. They have to follow
// any change to that layout.
constexpr u32 kRpKindByte = 84, kStartByte = 81, kDifficultyByte = 83, kCountByte = 78;
constexpr u32 kRpAiShareByte = 75, kCircuitsByte = 0, kWeatherByte = 1, kVariantCByte = 2, kVariantDByte = 3;
constexpr u32 kRpLastCircuit = 16;
constexpr u8 kRpQualifyKind = 3;
constexpr f32 kRpLinePoints = 13.0f;

// Longer lines are cut at 159 characters by snprintf, which still ends the string.
std::string Line(TextId label, const char* value) {
    char line[160];
    std::snprintf(line, sizeof line, "%s: %s", Text::Lookup(label), value);
    return line;
}

}  // namespace

ModeSettings SessionRules(const NetSession* session) {
    ModeSettings rules = SavedSettings::currentRules;
    if (!session || !session->active || session->isHost) return rules;
    // A block of nothing but zeros counts as not yet published, so the client goes on showing its
    // own rules until the host's arrive.
    bool any = false;
    for (u8 b : session->raceSettings) any = any || b != 0;
    if (!any) return rules;
    u8 block[ModeLayout::kSize] = {};
    // The client's own rules fill the block first, because the session carries just the leading
    // bytes. Whatever lies beyond kRaceSettingsSize then decodes to local values instead of zeros.
    rules.Encode(block);
    std::memcpy(block, session->raceSettings, NetSlotPayload::kRaceSettingsSize);
    rules.Decode(block);
    return rules;
}

ModeSettings FoundRules(const NetFoundSession& found) {
    ModeSettings rules = SavedSettings::currentRules;
    u8 block[ModeLayout::kSize] = {};
    rules.Encode(block);
    // Stops the build if the search options could outgrow the block they are unpacked into.
    static_assert(NetSearchOptions::kBlockBytes <= ModeLayout::kSize);
    NetSearchOptions::Unpack(found, block);
    rules.Decode(block);
    return rules;
}

void Publish(NetSession& session) {
    // A client must not publish: that would overwrite the settings it received from the host.
    if (!session.isHost) return;
    // A series starts on the list its rules build.
    if (SavedSettings::currentRules.bytes[ModeSettings::kRaceCount] == 0) SavedSettings::currentRules.Apply();
    u8 block[ModeLayout::kSize] = {};
    SavedSettings::currentRules.Encode(block);
    std::memcpy(session.raceSettings, block, NetSlotPayload::kRaceSettingsSize);
}

Race CurrentRace(const ModeSettings& rules) {
    // As a race reads it (NetRaceSettings): the list's current entry.
    const u8* b = rules.bytes;
    // An index beyond the list falls back to the first race, which keeps the read inside the race
    // entries.
    const u32 current = b[ModeSettings::kCurrentRace] < ModeSettings::kMaxRaces ? b[ModeSettings::kCurrentRace] : 0;
    const u8 packed = b[ModeSettings::kFirstRace + current];
    Race race;
    race.circuit = i32(std::min<u32>(ModeSettingsByte::GetModeIndex(packed), kRpLastCircuit));
    race.weather = i32(ModeSettingsByte::GetChoice(packed));
    // The low two bits already have the form of Race::variants: 1 is mirrored, 2 reversed, 3 both.
    race.variants = i32(packed & 3u);
    return race;
}

// Out-of-range input is clamped, not refused: circuit 20 becomes 16 and weather 5 becomes 2.
// Variants 2 gives mirrored 0 and reversed 1; higher bits are dropped.
void ChooseCircuit(ModeSettings& rules, i32 circuit, i32 weather, i32 variants) {
    const u32 c = u32(std::clamp<i32>(circuit, 0, i32(kRpLastCircuit)));
    const u32 w = u32(std::clamp(weather, 0, 2));
    const u32 mirrored = u32(variants) & 1u, reversed = (u32(variants) >> 1) & 1u;
    u8* b = rules.bytes;
    // Zero here means a chosen circuit, which makes Lines print its name instead of one of the
    // "every circuit" texts.
    b[kCircuitsByte] = 0;
    b[kWeatherByte] = u8(w);
    // The packed race keeps its reversed flag in bit 1, its mirrored one in
    // bit 0, as the variant settings at bytes 2 and 3 stand.
    b[kVariantCByte] = u8(reversed);
    b[kVariantDByte] = u8(mirrored);
    b[ModeSettings::kFirstRace] = ModeSettingsByte::Pack(c, w, reversed, mirrored);
    // A count of 1 also keeps Publish from calling Apply, which it does for an empty list.
    b[ModeSettings::kRaceCount] = 1;
    b[ModeSettings::kCurrentRace] = 0;
}

// Yields nine lines whatever the rules are, the number Max() sizes the panel for.
std::vector<std::string> Lines(const ModeSettings& r, i32 riders, i32 places) {
    using RulesEditor::OptionText;
    std::vector<std::string> lines;
    const u8* b = r.bytes;
    lines.push_back(Line(TextIds::Lobby::kPanelMode, OptionText(RulesEditor::kKind, b[kRpKindByte])));
    // The circuit of the current race, or the whole list.
    if (b[kCircuitsByte] == 0) {
        const u32 circuit = u32(CurrentRace(r).circuit);
        lines.push_back(Line(TextIds::Lobby::kPanelTrack,
                             Text::Lookup(TextId(TextIds::kCircuitNameFirst +
                                                 std::min<u32>(circuit, TextIds::kCircuitCount - 1)))));
    } else {
        lines.push_back(Line(TextIds::Lobby::kPanelTrack,
                             Text::Lookup(b[kCircuitsByte] == 1 ? TextIds::Lobby::kEveryCircuit
                                                                : TextIds::Lobby::kEveryCircuitShuffled)));
    }
    lines.push_back(Line(TextIds::Lobby::kPanelWeather, OptionText(RulesEditor::kWeather, b[kWeatherByte])));
    char value[64];
    // The length as a race runs it: a qualifying round's minutes, else laps.
    if (b[kRpKindByte] == kRpQualifyKind) {
        std::snprintf(value, sizeof value, "%d %s", i32(b[kCountByte]), Text::Lookup(TextIds::Lobby::kMinutes));
        lines.push_back(Line(TextIds::Lobby::kPanelTimeLimit, value));
    } else {
        std::snprintf(value, sizeof value, "%d", i32(b[kCountByte]));
        lines.push_back(Line(TextIds::Lobby::kPanelLaps, value));
    }
    lines.push_back(Line(TextIds::Lobby::kPanelDifficulty, OptionText(RulesEditor::kDifficulty, b[kDifficultyByte])));
    std::snprintf(value, sizeof value, "%d%%", i32(b[kRpAiShareByte]));
    lines.push_back(Line(TextIds::Lobby::kPanelComputer, value));
    lines.push_back(Line(TextIds::Lobby::kPanelGrid, OptionText(RulesEditor::kStart, b[kStartByte])));
    // Qualifying shows as on when start byte 1 is set for a race of another kind; a qualifying
    // round itself (kind 3) shows off.
    lines.push_back(Line(TextIds::Lobby::kPanelQualifying,
                         Text::Lookup(b[kStartByte] == 1 && b[kRpKindByte] != 3 ? TextIds::kOn : TextIds::kOff)));
    char placesLine[96];
    std::snprintf(placesLine, sizeof placesLine, "%s: %d/%d", Text::Lookup(TextIds::Lobby::kPanelPlaces), riders,
                  places);
    lines.push_back(placesLine);
    return lines;
}

// Right of the lobby's rider list, whose status column reaches 0.62.
Vec2 Min() { return Vec2{0.635f, 0.215f}; }
// Nine rows of 0.0205 and 0.012 of margin give a height of 0.1965, so the bottom lies at 0.4115.
// Draw takes the margin off again and gets back a step of 0.0205.
Vec2 Max() { return Vec2{0.985f, 0.215f + 9.0f * 0.0205f + 0.012f}; }

void Draw(const std::vector<std::string>& lines, const Vec2& min, const Vec2& max, f32 alpha) {
    if (alpha <= 0.0f) return;
    // Capped at 1 because the products below are narrowed to u8: 1.5 would give 382, which does
    // not fit.
    const f32 a = alpha > 1.0f ? 1.0f : alpha;
    Ui2D::SetOrtho43();
    UiRect::Draw(min, max, Colour{10, 16, 36, u8(160.0f * a)}, 0);
    FrameNotes::AddBox("panel", min.x, min.y, max.x, max.y);
    UiRect::Draw(min, Vec2{min.x + 0.004f, max.y}, Colour{200, 30, 40, u8(230.0f * a)}, 0);
    const TextStyle style = TextStyle::Sized(kRpLinePoints, Colour{230, 230, 230, u8(255.0f * a)});
    // The rows share the height evenly, so more lines move closer together. An empty list divides
    // by 1 instead of 0.
    const f32 step = (max.y - min.y - 0.012f) / f32(lines.empty() ? 1 : lines.size());
    f32 y = min.y + 0.006f;
    for (const std::string& line : lines) {
        UiText::DrawLineClipped(Vec2{min.x + 0.014f, y}, style, line.c_str(), min, Vec2{max.x - 0.006f, max.y}, 0);
        y += step;
    }
}

}  // namespace RaceSetupPanel
