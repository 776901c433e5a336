// What game initialisation asks of career and player data.
#pragma once

namespace Nationalities {
// Builds the 42-entry nationality table (after the message texts are loaded).
void Init();
}  // namespace Nationalities

namespace Roster {
// Resolves the text identifiers of the roster tables.
void ResolveTexts();
}  // namespace Roster

namespace SavedSettings {
// Builds the game-wide saved settings record and loads it from
// "save/settings" (written with the defaults when missing).
void CreateAndLoad();
}  // namespace SavedSettings

namespace Challenges {
void BuildTable();
}  // namespace Challenges

namespace Unlockables {
void BuildTable();
}  // namespace Unlockables
