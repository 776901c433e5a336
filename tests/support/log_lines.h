// Lines of a game's log as the end-to-end tests read them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

// The lines that start with the tag, without the tag and the step number
// after it ("Screen: 41 3 AlertScreen Leave" gives "3 AlertScreen Leave").
inline std::vector<std::string> TaggedLines(const std::string& log, const std::string& tag) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(tag, 0) != 0) continue;
        const size_t afterStep = line.find(' ', tag.size());
        out.push_back(line.substr(afterStep + 1));
    }
    return out;
}

}  // namespace TestSupport
