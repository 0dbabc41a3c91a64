/*
 * Supplies what a launcher needs to start a plaza minigame and remembers the last start.
 * PlazaGames_NewPlazaArgs builds the launch record, PlazaGames_GetTemplate picks the application,
 * and PlazaGames_FreePlazaArgs takes the record back with its profiles. Ball toss notes its launch
 * in sLastLaunch through a wrapper around its init.
 */
#include "game/plaza_games/plaza_games.h"

#include "game/plaza_games/ball_toss/ball_toss_app.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

namespace {

PlazaGameLaunch sLastLaunch;

s32 BallTossInit(Process *process, u32 *state)
{
    PlazaGames_NoteLaunch(MINIGAME_BALL_TOSS, static_cast<MinigameArgs *>(Process_GetArgs(process)));
    return BallToss_Init(process, state);
}

} // namespace

MinigameArgs *PlazaGames_NewPlazaArgs(u32 kind, SaveData *save, u32 heapId)
{
    auto *args = static_cast<MinigameArgs *>(Heap_AllocFromHead(heapId, sizeof(MinigameArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    // The null profile slots this leaves let a half-filled record be freed: if the third
    // allocation fails, the first two profiles are released and the last two slots skipped.
    std::memset(args, 0, sizeof *args);
    MinigameArgs_SetFlags(args, kind, true, false);
    args->save = save;
    for (TrainerInfo *&profile : args->profiles) {
        profile = TrainerInfo_New(heapId);
        if (profile == nullptr) {
            PlazaGames_FreePlazaArgs(args);
            return nullptr;
        }
    }
    return args;
}

void PlazaGames_FreePlazaArgs(MinigameArgs *args)
{
    if (args == nullptr) {
        return;
    }
    for (TrainerInfo *profile : args->profiles) {
        if (profile != nullptr) {
            Heap_Free(profile);
        }
    }
    Heap_Free(args);
}

const ProcessTemplate *PlazaGames_GetTemplate(u32 kind)
{
    switch (kind) {
    case MINIGAME_BALL_TOSS:
        return &BallToss_ProcessTemplate;
    case MINIGAME_BOUNCE:
        return &BounceGame_ProcessTemplate;
    case MINIGAME_BALLOON_POP:
        return &BalloonPop_ProcessTemplate;
    default:
        return nullptr;
    }
}

void PlazaGames_NoteLaunch(u32 kind, const MinigameArgs *args)
{
    sLastLaunch.kind = kind;
    // The kind must match the one the record was filled for, because bounce stores fromPlaza first
    // and the other games voiceChat.
    sLastLaunch.fromPlaza = MinigameArgs_IsFromPlaza(args, kind) ? 1 : 0;
    sLastLaunch.voiceChat = MinigameArgs_IsVoiceChatOn(args, kind) ? 1 : 0;
    sLastLaunch.save = args != nullptr ? args->save : nullptr;
    sLastLaunch.launches++;
}

PlazaGameLaunch PlazaGames_GetLastLaunch()
{
    return sLastLaunch;
}

void PlazaGames_ResetLaunches()
{
    sLastLaunch = {};
}

const ProcessTemplate BallToss_ProcessTemplate = { BallTossInit, BallToss_Main, BallToss_Exit, -1 };
