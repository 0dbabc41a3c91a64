#pragma once
// A copy of the real program driven by its play script: started in its own
// directory with "play.txt" there (after any role arguments such as
// --net-host), its output in that directory's "output.txt", and ended with
// the test however the test ends.
//
// Sources: play_program.cpp.
#include "zul/types.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test {

pid_t StartPlayProgram(const char *program, const std::string &directory, const std::vector<std::string> &roles = {});
// Waits for the program; kills it past the deadline. Its exit code, or -1.
int WaitPlayProgram(pid_t pid, std::chrono::steady_clock::time_point deadline);

// A saved game in the working directory, the player standing on the play
// tree's road at x facing down, named and numbered, with one party
// creature of each kind (personality first, first + 1, ...) at the tree's
// gift level; the start menu lists the party. False when it was not saved.
struct RoadParty {
    const char *trainerName;
    u32 trainerId;
    std::vector<u32> kinds;
    u32 firstPersonality;
};
bool SaveOnTheRoad(s32 x, const RoadParty &party);

} // namespace test
