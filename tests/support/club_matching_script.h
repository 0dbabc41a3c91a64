#pragma once
// A scripted club matching screen for the tests of what the club does after
// it: registered in the real application's place, each run reports the
// next choice of the script (8, leave the club, once it is used up) with
// its value, and stays up until the hold answers true. Clearing the script
// puts back the application that was registered before it.
#include "zul/types.h"

#include <vector>

namespace test {

void ClubMatchingScript_Set(std::vector<u32> choices, u32 value = 0);
// The screen stays up, a frame at a time, until the hold answers true (the
// real screen waits for its link and for the player); run counts from 1.
using ClubMatchingHoldFn = bool (*)(u32 run);
void ClubMatchingScript_SetHold(ClubMatchingHoldFn hold);
void ClubMatchingScript_Clear();
// After the program's start-up registered the real screen: a script that is
// set takes its place again (and the real one is what clearing restores).
void ClubMatchingScript_KeepInPlace();
// Runs of the scripted screen since the script was set, and the request
// kind it saw last.
u32 ClubMatchingScript_GetRuns();
u32 ClubMatchingScript_GetLastKind();

} // namespace test
