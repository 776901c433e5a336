// velkor_challenges lint PROGRAM_FOLDER: reads every challenge folder of
// the table back through the game's readers (tools/challenges/challenge_lint.h);
// exit code 0 when all are sound, 1 otherwise, each fault on a line.
// velkor_challenges --corpus FOLDER: writes the fuzz corpus of the boxes and
// arrows readers (good files and damaged ones).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/challenges/challenge_courses.h"
#include "tools/challenges/challenge_lint.h"

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "lint") {
        std::vector<std::string> problems;
        const bool ok = ChallengeLint::Run(std::string(argv[2]) + "/", &problems);
        for (const std::string& p : problems) std::printf("%s\n", p.c_str());
        if (ok) std::printf("challenges: every folder is sound\n");
        return ok ? 0 : 1;
    }
    if (command == "--corpus") {
        std::string why;
        if (!ChallengeCourses::WriteCorpus(argv[2], &why)) {
            std::fprintf(stderr, "velkor_challenges: %s\n", why.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: velkor_challenges lint PROGRAM_FOLDER\n       velkor_challenges --corpus FOLDER\n");
    return 2;
}
