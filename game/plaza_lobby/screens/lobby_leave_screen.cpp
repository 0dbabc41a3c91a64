// The exit screen's states: publish the own place (at most
// LOBBY_LEAVE_PUBLISH_FRAMES frames), disconnect, say goodbye.
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/screens/lobby_screen_internal.h"

namespace {

// The values are both the process's sub-state and the index into kStates, so the enum and that
// table must keep the same order.
enum LeaveState : u32 {
    LEAVE_WIPE_IN = 0,
    LEAVE_WAIT_WIPE_IN = 1,
    LEAVE_SAY_LEAVING = 2,
    LEAVE_PUBLISH = 3,
    LEAVE_WAIT_PUBLISHED = 4,
    LEAVE_DISCONNECT = 5,
    LEAVE_WAIT_GONE = 6,
    LEAVE_GOODBYE = 7,
    LEAVE_WAIT_GOODBYE = 8,
    LEAVE_WIPE_OUT = 9,
    LEAVE_WAIT_WIPE_OUT = 10,
    LEAVE_STATE_COUNT = 11,
};

constexpr u32 kLeavingEntry = 26;
constexpr u32 kGoodbyeEntry = 27;

// Work block of the running screen, for LobbyLeave_GetView only; null before Init, after a failed
// Create and after Exit.
LobbyEntryScreenWork *sShown;

struct Leave {
    LobbyEntryScreenWork *work;
    LobbyLeaveArgs *args;
};

const LobbyScreenLink &Link()
{
    return LobbyScreen_Link();
}

using StateHandler = u32 (*)(Leave &l, u32 state);

u32 WipeIn(Leave &, u32)
{
    LobbyScreen_WipeIn();
    return LEAVE_WAIT_WIPE_IN;
}

u32 WaitWipeIn(Leave &, u32 state)
{
    return LobbyScreen_IsWipeDone() ? LEAVE_SAY_LEAVING : state;
}

// The only place where the link and the lobby's data are checked; a loss found here skips
// publishing but still goes through disconnect, goodbye and the fade-out.
u32 SayLeaving(Leave &l, u32)
{
    LobbyMessageWindow_Show(&l.work->talkA, kLeavingEntry);
    LobbyMessageWindow_ShowWaitIcon(&l.work->talkA);
    // Nobody to tell the place to: straight to disconnecting.
    const bool lost = Link().isError() != 0 || Link().isLobbyError() != 0
        || LobbyScreen_Lobby().isDataCorrupted(l.args->lobby) != 0;
    return lost ? LEAVE_DISCONNECT : LEAVE_PUBLISH;
}

u32 Publish(Leave &l, u32)
{
    LobbyScreen_Lobby().publishOwnPlace(l.args->lobby);
    l.work->timer = LOBBY_LEAVE_PUBLISH_FRAMES;
    return LEAVE_WAIT_PUBLISHED;
}

u32 WaitPublished(Leave &l, u32 state)
{
    // The count drops before the test: from 900, the 900th call reaches 0 and gives up waiting,
    // while a place reported as published ends the wait on that same frame.
    l.work->timer--;
    return LobbyScreen_Lobby().isPlacePublished(l.args->lobby) != 0 || l.work->timer <= 0 ? LEAVE_DISCONNECT : state;
}

u32 Disconnect(Leave &, u32)
{
    Link().startDisconnect();
    return LEAVE_WAIT_GONE;
}

u32 WaitGone(Leave &l, u32 state)
{
    if (Link().exists() != 0) {
        return state;
    }
    // The presence is released only after the link reports that it no longer exists, so it stays
    // valid for as long as the disconnect is running.
    LobbyScreen_Lobby().freePresence(l.args->lobby);
    return LEAVE_GOODBYE;
}

u32 Goodbye(Leave &l, u32)
{
    LobbyMessageWindow_Show(&l.work->talkA, kGoodbyeEntry);
    l.work->timer = LOBBY_LEAVE_GOODBYE_FRAMES;
    return LEAVE_WAIT_GOODBYE;
}

u32 WaitGoodbye(Leave &l, u32 state)
{
    return --l.work->timer <= 0 ? LEAVE_WIPE_OUT : state;
}

u32 WipeOut(Leave &, u32)
{
    LobbyScreen_WipeOut();
    return LEAVE_WAIT_WIPE_OUT;
}

// Indexed by LeaveState. LobbyLeave_Main handles the last state itself before the lookup, so the
// null entry is never called.
constexpr StateHandler kStates[LEAVE_STATE_COUNT] = {
    WipeIn,
    WaitWipeIn,
    SayLeaving,
    Publish,
    WaitPublished,
    Disconnect,
    WaitGone,
    Goodbye,
    WaitGoodbye,
    WipeOut,
    nullptr, // the wait for the last wipe ends the screen
};

} // namespace

// Returns 1 even when nothing could be created; process->data is null then, and LobbyLeave_Main
// ends the screen on its first call.
s32 LobbyLeave_Init(Process *process, u32 *)
{
    auto *args = static_cast<LobbyLeaveArgs *>(Process_GetArgs(process));
    if (args == nullptr) {
        process->data = nullptr;
        return 1;
    }
    sShown = LobbyScreen_Create(process, args->save, false);
    if (sShown != nullptr) {
        Link().showWirelessIcon();
    }
    return 1;
}

s32 LobbyLeave_Main(Process *process, u32 *subState)
{
    auto *work = static_cast<LobbyEntryScreenWork *>(Process_GetData(process));
    auto *args = static_cast<LobbyLeaveArgs *>(Process_GetArgs(process));
    if (work == nullptr || args == nullptr) {
        return 1;
    }
    // The wait icon put up in SayLeaving stays through the goodbye and is erased only here, once
    // the picture is black.
    if (*subState == LEAVE_WAIT_WIPE_OUT) {
        if (!LobbyScreen_IsWipeDone()) {
            return 0;
        }
        LobbyMessageWindow_HideWaitIcon(&work->talkA);
        return 1;
    }
    // An unknown state must not index the table; going on from the disconnect still closes the
    // link and frees the presence.
    if (*subState >= LEAVE_STATE_COUNT) {
        *subState = LEAVE_DISCONNECT;
    }
    Leave l { work, args };
    *subState = kStates[*subState](l, *subState);
    return 0;
}

s32 LobbyLeave_Exit(Process *process, u32 *)
{
    if (auto *work = static_cast<LobbyEntryScreenWork *>(Process_GetData(process))) {
        // Cleared before the block is freed, so the view cannot read released memory.
        if (sShown == work) {
            sShown = nullptr;
        }
        LobbyScreen_Free(process, work);
    }
    return 1;
}

const ProcessTemplate LobbyLeave_ProcessTemplate = { LobbyLeave_Init, LobbyLeave_Main, LobbyLeave_Exit, -1 };

u32 LobbyLeave_GetView(LobbyScreenView *view)
{
    if (sShown == nullptr || view == nullptr) {
        return 0;
    }
    LobbyScreen_FillView(sShown, view);
    return 1;
}
