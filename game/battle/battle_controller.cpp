/*
 * Ends a battle by a preset result or a hook's answer instead of playing it out.
 * BattleController_RunTestSeam loads the battlers on step 0, then decides at most once a frame
 * until Finish stores an outcome. Seam and hook are file-wide state that lasts until set again, so
 * they must be set before the steps meant to use them.
 */
#include "game/battle/battle_controller.h"

#include "game/battle/battle_system.h"
#include "game/data/storage/party.h"

namespace {

constexpr u8 kWon = 1;
constexpr u32 kCaught = 4;

bool sHasSeam;
BattleControllerSeam sSeam;
BattleControllerHook sHook;

void Finish(BattleSystem *system, BattleContext *context, u32 outcome)
{
    system->outcome = static_cast<u8>(outcome);
    // With a hook alone these fields keep the values they had.
    if (sHasSeam) {
        system->caughtBattler = sSeam.caughtSlot;
        system->specialBallCount = sSeam.ballCount;
        system->tvCounter = sSeam.tvCounter;
        context->turnCount = static_cast<s32>(sSeam.battleStatB);
        context->levelUpSlots = sSeam.levelUpSlots;
    }
    // A catch fills the TV record in its capture sequence.
    if (outcome == kCaught) {
        const Party *wild = system->parties[1];
        BattleSystem_WriteTvRecord(system, Party_GetCount(wild) > 0 ? Party_GetCreature(wild, 0) : nullptr);
    }
    system->runFramesDecided = system->runFrames;
}

} // namespace

void BattleController_SetTestSeam(const BattleControllerSeam *seam)
{
    sHasSeam = seam != nullptr;
    // The seam is copied, so the caller's struct need not outlive the call; null resets it.
    sSeam = seam != nullptr ? *seam : BattleControllerSeam {};
}

void BattleController_SetTestHook(BattleControllerHook hook)
{
    sHook = hook;
}

bool BattleController_HasTestSeam()
{
    return sHasSeam || sHook != nullptr;
}

u32 BattleController_RunTestSeam(BattleSystem *system, BattleContext *context)
{
    if (system->outcome != 0) {
        return 1;
    }
    // Step 0 of the controller: every battler's record from its creature.
    if (context->controllerStep == 0) {
        for (u32 i = 0; i < system->battlerCount; i++) {
            BattleContext_LoadBattler(system, context, i, context->partySlot[i]);
        }
        context->controllerStep = 1;
    }
    // Asked once a frame: the second pass of a frame waits for the next.
    if (system->runFrames == system->runFramesDecided) {
        return 0;
    }
    const u32 frame = system->runFrames - 1;
    system->runFramesDecided = system->runFrames;
    // The hook takes precedence over the seam's frames and result; its 0 means undecided.
    if (sHook != nullptr) {
        const u32 result = sHook(system->setup, frame);
        if (result == 0) {
            return 0;
        }
        Finish(system, context, result);
        return 1;
    }
    const u32 frames = sHasSeam && sSeam.frames > 0 ? sSeam.frames : 1;
    // With frames at 3, frames 0 and 1 return 0 and frame 2 finishes.
    if (frame + 1 < frames) {
        return 0;
    }
    Finish(system, context, sHasSeam && sSeam.result != 0 ? sSeam.result : kWon);
    return 1;
}
