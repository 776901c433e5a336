// The challenge folders: every course of the challenge table laid on the
// generated circuits (tools/challenges/), then, once the archives are
// packed, read back by the lint through the game's file system. A fault
// fails the sample-data build. Runs after every other generator, since the
// courses stand on the circuits' files.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/challenges/challenge_courses.h"
#include "tools/challenges/challenge_lint.h"

namespace DataGen {

bool WriteChallenges(const std::string& root) {
    std::vector<ChallengeCourses::Course> courses;
    std::string why;
    if (!ChallengeCourses::MakeAll(root + "pcdata/", &courses, &why) ||
        !ChallengeCourses::WriteAll(root + "pcdata/", courses, &why)) {
        std::fprintf(stderr, "datagen: challenges: %s\n", why.c_str());
        return false;
    }
    return true;
}

bool LintChallenges(const std::string& root) {
    std::vector<std::string> problems;
    if (!ChallengeLint::Run(root, &problems)) {
        for (const std::string& p : problems) std::fprintf(stderr, "datagen: %s\n", p.c_str());
        return false;
    }
    return true;
}

}  // namespace DataGen
