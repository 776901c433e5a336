#include "tools/circuit/scenery_style.h"

#include <algorithm>
#include <array>

#include "tools/circuit/circuit_generator.h"
#include "track/circuit_table.h"

namespace Circuit {

namespace scenery_style {

// The land's colours: gains over the foliage's and the grass's own
// colours (the circuit's texture lists carry them) and the hills' tint.
struct ClimateLook {
    f32 foliage[3], grass[3], hills[3];
    f32 hillChance, hillLow, hillHigh;  // the chance of hills on the horizon, their heights
};
const ClimateLook kClimateLooks[kClimates] = {
    {{0.95f, 1.08f, 0.9f}, {0.92f, 1.06f, 0.86f}, {0.85f, 1.0f, 1.05f}, 0.6f, 35, 70},   // lush
    {{1.5f, 1.2f, 0.75f}, {1.8f, 1.1f, 1.3f}, {1.5f, 1.15f, 0.8f}, 0.5f, 25, 55},       // dry
    {{2.1f, 1.0f, 0.55f}, {1.3f, 1.02f, 0.9f}, {1.25f, 0.95f, 0.85f}, 0.7f, 40, 80},    // autumn
    {{0.65f, 0.8f, 0.85f}, {0.78f, 0.9f, 1.05f}, {0.8f, 0.9f, 1.25f}, 0.9f, 70, 120},   // northern, mountains
    {{1.25f, 1.12f, 0.8f}, {1.45f, 1.06f, 1.1f}, {1.3f, 1.1f, 0.95f}, 0.5f, 30, 60},    // olive groves
};

}  // namespace scenery_style

SceneryStyle StyleOf(const GeneratedCircuit& c) {
    using Draw = SceneryDraw;
    Draw draw(c.seed * 2654435761u ^ (c.row + 1) * 40503u);
    SceneryStyle s;
    s.treeKinds[0] = draw.Below(3);
    s.treeKinds[1] = (s.treeKinds[0] + 1 + draw.Below(2)) % 3;
    s.treeShare = f32(draw.Between(0.25, 0.75));
    const f64 hillDraw = draw.Unit();
    const f64 heightDraw = draw.Unit();
    draw.Below(4);  // was the land's colour, before the climates
    s.standKind = draw.Below(4);
    s.standHalfLength = 7 + draw.Below(6);
    s.standHeight = f32(draw.Between(5, 10));
    s.standColour = draw.Below(4);
    static const u8 kBuildings[4][3] = {{255, 255, 255}, {255, 230, 200}, {210, 225, 255}, {235, 235, 215}};
    const u32 building = draw.Below(4);
    for (int k = 0; k < 3; ++k) s.buildingTint[k] = kBuildings[building][k];
    s.towerHeight = f32(draw.Between(16, 30));
    s.billboardFirst = draw.Below(4);
    // The climate: dry country where the circuit's clear-day haze is warm,
    // else one of the others by the seed, neighbours in the calendar apart.
    const CircuitRow* row = CircuitTable::Row(i32(c.row));
    const EnvironmentPreset* clear = row ? &row->presets[kWeatherSunny] : nullptr;
    if (clear && clear->fogR > clear->fogB) {
        s.climate = kDry;
    } else {
        static const u32 kOthers[4] = {kLush, kAutumn, kNorthern, kOlive};
        s.climate = kOthers[(draw.Below(4) + c.row) % 4];
    }
    const scenery_style::ClimateLook& look = scenery_style::kClimateLooks[s.climate];
    for (int k = 0; k < 3; ++k) {
        s.foliage[k] = look.foliage[k];
        s.grass[k] = look.grass[k];
        s.hillTint[k] = look.hills[k];
    }
    s.hills = hillDraw < look.hillChance;
    s.hillHeight = f32(look.hillLow + (look.hillHigh - look.hillLow) * heightDraw);
    // The start line's plan, from draws of its own so that the choices
    // above stay as they were.
    Draw plan(c.seed * 40503u ^ (c.row + 7) * 2246822519u);
    s.standKind = plan.Below(kStandKinds);
    // The plan's three most visible choices (the stands' sides, the
    // gantry's kind, the colour of its steel) dealt to the circuits from a
    // shuffled deck of their 36 combinations, so no two share all three.
    static const std::array<u8, 36> kDeck = [] {
        std::array<u8, 36> deck;
        for (u32 k = 0; k < deck.size(); ++k) deck[k] = u8(k);
        Draw shuffle(0x57A27u);
        for (u32 k = u32(deck.size()) - 1; k > 0; --k) std::swap(deck[k], deck[shuffle.Below(k + 1)]);
        return deck;
    }();
    const u32 dealt = kDeck[c.row % kDeck.size()];
    s.standSides = dealt % kStandSidesCount;
    plan.Below(kStandSidesCount);
    s.standCentre = 1 + i32(plan.Below(8));
    s.pitStandHalfLength = 4 + plan.Below(5);
    s.pitStandCentre = 2 + i32(plan.Below(8));
    s.pitStandColour = (s.standColour + 1 + plan.Below(3)) % 4;
    static const f32 kPitHeights[3] = {6.0f, 8.5f, 11.5f};
    s.pitHeight = kPitHeights[plan.Below(3)];
    s.towerSide = plan.Below(2);
    s.towerAt = i32(plan.Below(17)) - 4;
    s.towerKind = plan.Below(kTowerKinds);
    s.gantryKind = dealt / kStandSidesCount % kGantryKinds;
    plan.Below(kGantryKinds);
    s.gantryAt = 1 + i32(plan.Below(5));
    s.gridTrees = plan.Below(3);
    s.gridBoards = plan.Unit() < 0.6;
    // The pit building's and the tower's paint, the gantry's steel.
    static const u8 kPitTints[5][3] = {
        {255, 255, 255}, {255, 205, 160}, {185, 205, 255}, {240, 240, 190}, {205, 205, 210}};
    const u32 pitTint = plan.Below(5);
    // The gantry's steel: red, yellow, blue, green or black.
    static const u32 kPaints[4] = {0, 1, 2, 4};
    s.gantryPaint = kPaints[dealt / (u32(kStandSidesCount) * u32(kGantryKinds))];
    plan.Below(4);
    for (int k = 0; k < 3; ++k) s.pitTint[k] = kPitTints[pitTint][k];
    return s;
}

std::vector<StandSpan> StandSpansOf(const SceneryStyle& style, int pitSide) {
    std::vector<StandSpan> spans;
    if (style.standSides != kStandOnPits) {
        spans.push_back({1 - pitSide, style.standCentre - int(style.standHalfLength),
                         style.standCentre + int(style.standHalfLength), false});
    }
    if (style.standSides != kStandAway) {
        spans.push_back({pitSide, style.pitStandCentre - int(style.pitStandHalfLength),
                         style.pitStandCentre + int(style.pitStandHalfLength), true});
    }
    return spans;
}

}  // namespace Circuit
