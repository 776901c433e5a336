// The split screen's race: every player signed on at this machine on the
// grid, each riding on their own pad with a view of their own, under the
// current race rules (the set-up's), with the computer riders the rules
// ask for. Nothing of it goes over the network.
#pragma once

namespace SplitScreenStart {

// The most players a split-screen race takes (one view each).
constexpr int kMostPlayers = 4;

// Writes the game settings and the entrants; false (and nothing written)
// with fewer than two players signed on.
bool Write();

}  // namespace SplitScreenStart
