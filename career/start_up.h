// What game initialisation asks of career and player data.
#pragma once

namespace Nationalities {
// Builds the 42-entry nationality table (after the message texts are loaded).
void Init();
}  // namespace Nationalities

namespace Roster {
// Gives the circuit table's rows their localised texts (career/roster.h).
void ResolveTexts();
}  // namespace Roster

namespace SavedSettings {
// Builds the game-wide saved settings record and loads it from
// "save/settings" (written with the defaults when missing).
void CreateAndLoad();
}  // namespace SavedSettings

namespace Challenges {
// Fills the challenge table (career/challenge_table.h).
void BuildTable();
}  // namespace Challenges

namespace Unlockables {
// Fills the table of rewards (career/unlockables.h).
void BuildTable();
}  // namespace Unlockables
