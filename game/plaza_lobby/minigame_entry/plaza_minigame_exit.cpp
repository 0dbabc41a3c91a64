// The entrance's own routine around the entry (the room's end with the
// minigame's exit code, or a step back and the result's message), the
// link's release on the way back from a minigame, and the entrance table.
#include "game/plaza_lobby/minigame_entry/plaza_minigame_calls.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_internal.h"
#include "game/plaza_lobby/system/lobby_system.h"

namespace {

// Message bank of the result texts; kResultMessages holds entry numbers inside it.
constexpr u32 kBank = 672;
constexpr u32 kStepAttributeFirst = 30;
constexpr u32 kSignAttributeFirst = 39;
constexpr u32 kStatusEntering = 12;
constexpr u32 kOwnRoutineStand = 0;
constexpr u32 kOwnRoutineWalk = 1;

// One row for each minigame, read by the getters below and by the exit machine, so status, exit
// code and guide topic stay together.
struct Entrance {
    u8 playingStatus;
    u8 exitCode;
    u8 guideTopic;
};

// Indexed by minigame number, not by attribute: step attribute 31 becomes minigame 1, which gives
// status 3, exit code 4 and guide topic 1.
const Entrance kEntrances[PLAZA_MINIGAMES] = {
    { 2, 3, 0 },
    { 3, 4, 1 },
    { 4, 5, 2 },
};

// Bank 672's message after each result (-1: none).
const s8 kResultMessages[] = { 4, 5, 6, 19, 17, -1, 29, 7, -1 };

// START pushes the entry and AFTER_ENTRY branches on its result. A match goes through TO_MINIGAME
// and ends the routine; any other result runs from STEP_BACK down to BACK_TO_CONTROL.
enum ExitState : s32 {
    EXIT_START = 0,
    EXIT_AFTER_ENTRY = 1,
    EXIT_TO_MINIGAME = 2,
    EXIT_STEP_BACK = 3,
    EXIT_WAIT_STAND = 4,
    EXIT_MESSAGE = 5,
    EXIT_WAIT_MESSAGE = 6,
    EXIT_BACK_TO_CONTROL = 7,
};

// Also the way out when the work block cannot be allocated or is gone in a later state. Nothing is
// freed here because there is no block on these paths. It returns 0, not 1, since the slot now
// runs the player control and has not ended.
s32 LeaveAtOnce(PlazaRoutineRun *run)
{
    // An attribute that names no entrance gives control back.
    const PlazaMinigameCalls *calls = PlazaMinigame_GetCalls();
    calls->setOwnRoutine(run->room, kOwnRoutineWalk);
    run->backToControl(run);
    return 0;
}

// The block is also what the state machine's args points to, so anything needed from it must be
// read before this call.
void FreeArgs(PlazaRoutineRun *run)
{
    run->freeWork(run);
    run->work = nullptr;
}

} // namespace

u32 PlazaMinigameEntry_GetMinigame(u32 stepAttribute)
{
    // The subtraction is unsigned, so 29 wraps to a huge number and is turned away by the lower
    // bound; 32 gives 2, and 33 gives 3, which fails the upper bound.
    const u32 g = stepAttribute - kStepAttributeFirst;
    return stepAttribute >= kStepAttributeFirst && g < PLAZA_MINIGAMES ? g : PLAZA_MINIGAME_NONE;
}

u32 PlazaMinigameEntry_GetSignMinigame(u32 checkAttribute)
{
    // Same mapping from the sign base: 40 gives 1, while 38 and 42 both give PLAZA_MINIGAME_NONE.
    const u32 g = checkAttribute - kSignAttributeFirst;
    return checkAttribute >= kSignAttributeFirst && g < PLAZA_MINIGAMES ? g : PLAZA_MINIGAME_NONE;
}

u32 PlazaMinigameEntry_GetExitCode(u32 minigame)
{
    return minigame < PLAZA_MINIGAMES ? kEntrances[minigame].exitCode : 0;
}

u32 PlazaMinigameEntry_GetPlayingStatus(u32 minigame)
{
    return minigame < PLAZA_MINIGAMES ? kEntrances[minigame].playingStatus : 0;
}

s32 PlazaMinigameEntry_GetResultMessage(u32 result)
{
    // sizeof counts entries only because they are one byte each; a wider element type would need a
    // real element count. Result 3 gives message 19, result 9 gives -1.
    return result < sizeof kResultMessages ? kResultMessages[result] : -1;
}

// Runs one state per call and returns 1 only when the room is ending for the minigame. All other
// paths return 0, including those that replace the routine with the player control.
s32 PlazaExit_MinigameRun(PlazaRoutineRun *run)
{
    const PlazaMinigameCalls *calls = PlazaMinigame_GetCalls();
    auto *args = static_cast<PlazaMinigameEntryArgs *>(run->work);
    // Every state after the first reads args, so a missing block must be caught before the switch.
    if (run->state != EXIT_START && args == nullptr) {
        return LeaveAtOnce(run);
    }
    switch (run->state) {
    case EXIT_START: {
        const u32 g = PlazaMinigameEntry_GetMinigame(run->attribute);
        if (g == PLAZA_MINIGAME_NONE) {
            return LeaveAtOnce(run);
        }
        // This block is handed to the entry as its argument and brings the result back, so it must
        // live until the entry has ended and the result has been used.
        args = static_cast<PlazaMinigameEntryArgs *>(run->allocWork(run, sizeof(PlazaMinigameEntryArgs)));
        run->work = args;
        if (args == nullptr) {
            return LeaveAtOnce(run);
        }
        *args = { 0, static_cast<u8>(g), static_cast<u8>(g), kEntrances[g].playingStatus };
        calls->setOwnRoutine(run->room, kOwnRoutineStand);
        LobbySystem_SetStatus(run->lobby, kStatusEntering);
        // The state has to be set before the push: pushEntry stores it in the slot, and the write
        // after the step is skipped. Otherwise the entrance would resume in EXIT_START and push
        // the entry again.
        run->state = EXIT_AFTER_ENTRY;
        run->pushEntry(run, args);
        return 0;
    }
    case EXIT_AFTER_ENTRY:
        // Reached only when the entry is off the slot again, so the result is final here.
        run->state = args->result == PLAZA_MINIGAME_MATCHED ? EXIT_TO_MINIGAME : EXIT_STEP_BACK;
        return 0;
    case EXIT_TO_MINIGAME: {
        // Copied out because the steps below go on using the minigame number up to the point where
        // the block is freed.
        const u32 g = args->minigame;
        calls->endRoom(run->room, kEntrances[g].exitCode);
        LobbySystem_JournalMinigame(run->lobby, g);
        LobbySystem_CountRecord118(run->lobby);
        LobbySystem_SetGuideDone(run->lobby, kEntrances[g].guideTopic);
        calls->writeReturn(run->room, g);
        calls->setMusicLock(run->lobby, 1);
        FreeArgs(run);
        return 1;
    }
    case EXIT_STEP_BACK:
        calls->stepBack(run->room);
        run->state = EXIT_WAIT_STAND;
        return 0;
    case EXIT_WAIT_STAND:
        // Polled each frame, so the message does not open while the step back is still under way.
        if (calls->isOwnStanding(run->room) != 0) {
            run->state = EXIT_MESSAGE;
        }
        return 0;
    case EXIT_MESSAGE: {
        const s32 message = PlazaMinigameEntry_GetResultMessage(args->result);
        // A declined offer (result 5) has no text and goes straight back to control.
        if (message < 0) {
            run->state = EXIT_BACK_TO_CONTROL;
            return 0;
        }
        // Only results 0 and 2 pass the minigame's name entry to the message; the others pass -1.
        const bool named = args->result == PLAZA_MINIGAME_CLOSED_BY_OWNER || args->result == PLAZA_MINIGAME_OFF;
        calls->printMessage(run->room, kBank, static_cast<u32>(message), named ? args->nameEntry : -1, 0);
        run->state = EXIT_WAIT_MESSAGE;
        return 0;
    }
    case EXIT_WAIT_MESSAGE:
        if (calls->isMessageDone(run->room) != 0) {
            calls->closeMessage(run->room);
            run->state = EXIT_BACK_TO_CONTROL;
        }
        return 0;
    // EXIT_BACK_TO_CONTROL lands here, as would an unknown state. The block is freed before
    // backToControl, because after that call the slot belongs to the player control.
    default:
        FreeArgs(run);
        LobbySystem_SetStatus(run->lobby, LOBBY_STATUS_FREE);
        calls->setOwnRoutine(run->room, kOwnRoutineWalk);
        run->backToControl(run);
        return 0;
    }
}

// Two states: the first asks for the teardown once, the second polls until the link reports online
// waiting and then ends the routine with 1.
s32 PlazaLinkRelease_Run(PlazaRoutineRun *run)
{
    const PlazaMinigameCalls *calls = PlazaMinigame_GetCalls();
    if (run->state == 0) {
        calls->setErrorCheck(0);
        // A link that is already waiting has no match to end, so both calls are skipped and the
        // next step finishes.
        if (calls->isOnlineWaiting() == 0) {
            calls->infoDelete();
            calls->endMatch();
        }
        run->state = 1;
        return 0;
    }
    return calls->isOnlineWaiting() != 0 ? 1 : 0;
}
