/*
 * Each of the three templates has an init step that hands its game number to Keep, while the
 * shared main and exit step only returns 1. Keep overwrites sLast with the newest start, and a
 * start without arguments still counts, with a null save and argument 0. MinigameApps_GetLastRun
 * returns a copy; MinigameApps_ResetRuns also zeroes the run count.
 */
#include "game/minigames/plaza_minigames.h"

#include <cstring>

namespace {

PlazaMinigameRun sLast;

void Keep(Process *process, u32 game)
{
    const auto *args = static_cast<const PlazaMinigameArgs *>(Process_GetArgs(process));
    sLast.game = game;
    sLast.runs++;
    sLast.save = args != nullptr ? args->save : nullptr;
    sLast.argument = 0;
    if (args == nullptr) {
        return;
    }
    // Bounce reads four bytes at offset 4 as one u32; the others read only byte 0, so 0 to 255.
    if (game == PLAZA_MINIGAME_BOUNCE) {
        std::memcpy(&sLast.argument, args->data + 4, 4);
    } else {
        sLast.argument = args->data[0];
    }
}

s32 BallTossInit(Process *process, u32 *)
{
    Keep(process, PLAZA_MINIGAME_BALL_TOSS);
    return 1;
}

s32 BounceInit(Process *process, u32 *)
{
    Keep(process, PLAZA_MINIGAME_BOUNCE);
    return 1;
}

s32 BalloonPopInit(Process *process, u32 *)
{
    Keep(process, PLAZA_MINIGAME_BALLOON_POP);
    return 1;
}

s32 Done(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate BallToss_ProcessTemplate = { BallTossInit, Done, Done, -1 };
const ProcessTemplate BounceGame_ProcessTemplate = { BounceInit, Done, Done, -1 };
const ProcessTemplate BalloonPop_ProcessTemplate = { BalloonPopInit, Done, Done, -1 };

PlazaMinigameRun MinigameApps_GetLastRun()
{
    return sLast;
}

void MinigameApps_ResetRuns()
{
    sLast = {};
}
