#pragma once
// A copy of the real program driven by its play script: started in its own
// directory with "play.txt" there (after any role arguments such as
// --net-host), its output in that directory's "output.txt", and ended with
// the test however the test ends.
//
// Sources: play_program.cpp.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test {

pid_t StartPlayProgram(const char *program, const std::string &directory, const std::vector<std::string> &roles = {});
// Waits for the program; kills it past the deadline. Its exit code, or -1.
int WaitPlayProgram(pid_t pid, std::chrono::steady_clock::time_point deadline);

} // namespace test
