// The computer rider's debug drawing over a view (the race's switches
// "display/ai/target_pos" and "display/ai/obstacles"): what its last update
// steered at and which bikes it watched.
#pragma once

class AiController;

namespace Ai {

// A line from the bike to each of its two steering points, a post at each:
// the near one yellow, the far one orange.
void DrawTargetDebug(const AiController& ai);
// A line from the bike to each bike it watched: red for those in its path,
// blue for the others within reach.
void DrawObstaclesDebug(const AiController& ai);

}  // namespace Ai
