// The save tool's career commands, which run the game's own career code on
// a saved profile and write it back:
//   unlocks FILE mode=M track=T pos=P [difficulty=D]
//       sets the profile's last race (game mode, circuit, finishing place
//       counted from 1, AI difficulty) and grants every reward it has
//       earned, without announcing; prints each reward granted with its
//       announcement and description.
//   season FILE [--seed N] [difficulty=D] [rounds=R] [--spend]
//       begins a season in the profile's first free slot and plays its
//       first R rounds (all sixteen by default), the player finishing each
//       in a place drawn from the seed; with --spend the credits earned before
//       the last round go into the rider's ratings; prints the weather, each round's points
//       and gain and the championship after the last round played.
// The texts are the English message file beside the tool
// (pcdata/text/English.msg).
#pragma once

#include <string>
#include <vector>

namespace SaveTool {

// Runs a command on its arguments (after the command word and the file);
// the printed text goes to *out, a failure's reason to *error. Exit code 0
// done, 1 the file could not be read, written or is no profile, 2 a wrong
// argument.
int RunUnlocks(const std::string& file, const std::vector<std::string>& args, const std::string& textFile,
               std::string* out, std::string* error);
int RunSeason(const std::string& file, const std::vector<std::string>& args, const std::string& textFile,
              std::string* out, std::string* error);

}  // namespace SaveTool
