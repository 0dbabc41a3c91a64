// The entry screen's states, one handler each: the question, connecting,
// the error and its retry question, and the disconnection that ends a
// visit that never got in.
#include "game/plaza_lobby/screens/lobby_entry_screen.h"
#include "game/plaza_lobby/screens/lobby_screen_internal.h"

#include "game/data/records/game_records.h"
#include "game/plaza_lobby/subapps/lobby_app_calls.h"
#include "game/sound/sound.h"
#include "game/system/frame/clock.h"
#include "game/system/input/input.h"
#include "game/system/menu/string_list.h"

namespace {

// The values index kStates, so a state added or moved here needs the same change in that table.
enum EntryState : u32 {
    ENTRY_WIPE_IN = 0,
    ENTRY_WAIT_WIPE_IN = 1,
    ENTRY_ASK = 2,
    ENTRY_ANSWER = 3,
    ENTRY_CONNECT = 4,
    ENTRY_WAIT_LOGIN = 5,
    ENTRY_WAIT_ROOM = 6,
    ENTRY_WIPE_OUT = 7,
    ENTRY_WAIT_WIPE_OUT = 8,
    ENTRY_SHOW_ERROR = 9,
    ENTRY_WAIT_ERROR = 10,
    ENTRY_ASK_RETRY = 11,
    ENTRY_RETRY_ANSWER = 12,
    ENTRY_WAIT_RETRY_GONE = 13,
    ENTRY_GIVE_UP = 14,
    ENTRY_WAIT_GONE = 15,
    ENTRY_STATE_COUNT = 16,
};

constexpr u32 kQuestionEntry = 17;
constexpr u32 kConnectingEntry = 23;
constexpr u32 kRetryEntry = 88;
constexpr u32 kServiceErrorEntry = 32;

// Work of the screen now up, read by LobbyEntry_GetView; Init sets it and Exit clears it.
LobbyEntryScreenWork *sShown;

struct Entry {
    LobbyEntryScreenWork *work;
    LobbyEntryArgs *args;
};

const LobbyScreenLink &Link()
{
    return LobbyScreen_Link();
}

// The link lost, the lobby service stopped, or the lobby's own data
// damaged: each ends the connection.
bool ConnectionLost(const Entry &e)
{
    return Link().isError() != 0 || Link().isLobbyError() != 0
        || LobbyScreen_Lobby().isDataCorrupted(e.args->lobby) != 0;
}

// Talk A and B share their place: hiding either clears both.
void HideTalk(Entry &e, LobbyMessageWindow *which)
{
    // Declining the first question passes talkA although the question was shown in talkB: hiding A
    // clears the shared place, and B then only needs its wait icon removed and its shown entry
    // reset.
    LobbyMessageWindow *other = which == &e.work->talkA ? &e.work->talkB : &e.work->talkA;
    LobbyMessageWindow_Hide(which);
    LobbyMessageWindow_HideWaitIcon(other);
    other->shownEntry = LOBBY_NO_ENTRY;
}

using StateHandler = u32 (*)(Entry &e, u32 state);

u32 WipeIn(Entry &, u32)
{
    LobbyScreen_WipeIn();
    return ENTRY_WAIT_WIPE_IN;
}

u32 WaitWipeIn(Entry &, u32 state)
{
    return LobbyScreen_IsWipeDone() ? ENTRY_ASK : state;
}

// With skipQuestion set no menu is opened, so the Answer state is bypassed as well.
u32 Ask(Entry &e, u32)
{
    if (e.args->skipQuestion != 0) {
        return ENTRY_CONNECT;
    }
    LobbyMessageWindow_Show(&e.work->talkB, kQuestionEntry);
    LobbyScreen_OpenYesNo(e.work);
    return ENTRY_ANSWER;
}

u32 Answer(Entry &e, u32 state)
{
    const intptr_t answer = LobbyScreen_ProcessYesNo(e.work);
    if (answer == MENU_NOTHING_CHOSEN) {
        return state;
    }
    // Choice 0 is yes; any other result, once something was chosen, declines.
    if (answer == 0) {
        return ENTRY_CONNECT;
    }
    HideTalk(e, &e.work->talkA);
    return ENTRY_WIPE_OUT;
}

// Reached from the question, from skipQuestion and from a retry. A retry arrives here only after
// WaitRetryGone has seen the old link gone, so two connections do not overlap.
u32 Connect(Entry &e, u32)
{
    Link().startLobby(e.args->save, LobbyScreen_Lobby().getOwnProfile(e.args->lobby));
    LobbyMessageWindow_Show(&e.work->talkB, kConnectingEntry);
    LobbyMessageWindow_ShowWaitIcon(&e.work->talkB);
    return ENTRY_WAIT_LOGIN;
}

// Removes the wait icon only; the connecting text stays up until ShowError hides both talk
// windows.
u32 LoseConnection(Entry &e)
{
    LobbyMessageWindow_HideWaitIcon(&e.work->talkB);
    return ENTRY_SHOW_ERROR;
}

u32 WaitLogin(Entry &e, u32 state)
{
    // A loss in the frame the login completes wins.
    if (ConnectionLost(e)) {
        return LoseConnection(e);
    }
    if (Link().isLoginDone() == 0) {
        return state;
    }
    // Runs once per connection, since the state moves on in the same call. ShowError frees the
    // presence, so a successful retry publishes it anew.
    LobbyScreen_Lobby().publishPresence(e.args->lobby);
    return ENTRY_WAIT_ROOM;
}

// The one place a visit counts as entered: the score event, the entry time and the entered flag
// are all set here, and a loss seen in the same frame prevents all three. The save and the entry
// time are optional.
u32 WaitRoom(Entry &e, u32 state)
{
    if (ConnectionLost(e)) {
        return LoseConnection(e);
    }
    if (Link().isLobbyRunning() == 0) {
        return state;
    }
    LobbyMessageWindow_HideWaitIcon(&e.work->talkB);
    if (e.work->save != nullptr) {
        GameRecords_AddScore(SaveData_GetGameRecords(e.work->save), LOBBY_ENTRY_SCORE_EVENT);
    }
    if (e.args->entryTime != nullptr) {
        *e.args->entryTime = Clock_GetSeconds();
    }
    e.args->entered = 1;
    return ENTRY_WIPE_OUT;
}

u32 WipeOut(Entry &, u32)
{
    LobbyScreen_WipeOut();
    return ENTRY_WAIT_WIPE_OUT;
}

// Picks the error's source. With a link error record, its code is the number shown and code and
// type select the message; without one, the lobby's client error number goes with the fixed
// service message. Code and type are kept in the work because WaitError judges them later.
u32 ShowError(Entry &e, u32)
{
    LobbyEntryScreenWork *w = e.work;
    s32 code = 0;
    s32 type = 0;
    w->linkError = Link().getErrorRecord(&code, &type) != 0 ? 1 : 0;
    w->errorCode = code;
    w->errorType = type;
    u32 message = kServiceErrorEntry;
    if (w->linkError != 0) {
        w->errorNumber = code;
        message = LobbyAppCalls_GetErrorMessageEntry(code, type);
    } else {
        w->errorNumber = LobbyScreen_Lobby().getClientErrorNumber(e.args->lobby);
    }
    // Also reached when the connection was lost before login, where publishPresence has not yet
    // run for this attempt.
    LobbyScreen_Lobby().freePresence(e.args->lobby);
    LobbyMessageWindow_Hide(&w->talkA);
    LobbyMessageWindow_Hide(&w->talkB);
    LobbyMessageWindow_SetNumber(&w->error, w->errorNumber);
    LobbyMessageWindow_Show(&w->error, message);
    return ENTRY_WAIT_ERROR;
}

u32 WaitError(Entry &e, u32 state)
{
    if ((Input_NewKeys() & INPUT_KEY_A) == 0) {
        return state;
    }
    const LobbyEntryScreenWork *w = e.work;
    // Damaged own data cannot be mended by connecting again.
    if (LobbyScreen_Lobby().isDataCorrupted(e.args->lobby) != 0
        || (w->linkError != 0 && LobbyAppCalls_IsErrorFatal(w->errorCode, w->errorType) != 0)) {
        return ENTRY_GIVE_UP;
    }
    return ENTRY_ASK_RETRY;
}

u32 AskRetry(Entry &e, u32)
{
    LobbyMessageWindow_Hide(&e.work->error);
    LobbyMessageWindow_Show(&e.work->talkA, kRetryEntry);
    LobbyScreen_OpenYesNo(e.work);
    return ENTRY_RETRY_ANSWER;
}

// Yes has to take the old link down before connecting again, so it starts the disconnect here and
// waits. No leaves the disconnect to GiveUp.
u32 RetryAnswer(Entry &e, u32 state)
{
    const intptr_t answer = LobbyScreen_ProcessYesNo(e.work);
    if (answer == MENU_NOTHING_CHOSEN) {
        return state;
    }
    if (answer != 0) {
        return ENTRY_GIVE_UP;
    }
    Link().startDisconnect();
    return ENTRY_WAIT_RETRY_GONE;
}

u32 WaitRetryGone(Entry &, u32 state)
{
    return Link().exists() == 0 ? ENTRY_CONNECT : state;
}

// Comes either straight from the error window or from the retry question in talkA, so all the
// windows are hidden whichever was up.
u32 GiveUp(Entry &e, u32)
{
    LobbyMessageWindow_Hide(&e.work->talkA);
    LobbyMessageWindow_Hide(&e.work->talkB);
    LobbyMessageWindow_Hide(&e.work->error);
    Link().startDisconnect();
    return ENTRY_WAIT_GONE;
}

// Holds the screen until the link no longer exists. The entered flag is still 0 on this path,
// which tells the starter of the screen that the visit failed.
u32 WaitGone(Entry &e, u32 state)
{
    if (Link().exists() != 0) {
        return state;
    }
    LobbyMessageWindow_Hide(&e.work->talkA);
    LobbyMessageWindow_Hide(&e.work->talkB);
    return ENTRY_WIPE_OUT;
}

// Indexed by EntryState, in the same order. Each handler returns the next state, or the state it
// was given to be called again on the next update.
constexpr StateHandler kStates[ENTRY_STATE_COUNT] = {
    WipeIn,
    WaitWipeIn,
    Ask,
    Answer,
    Connect,
    WaitLogin,
    WaitRoom,
    WipeOut,
    nullptr, // the wait for the last wipe ends the screen
    ShowError,
    WaitError,
    AskRetry,
    RetryAnswer,
    WaitRetryGone,
    GiveUp,
    WaitGone,
};

} // namespace

s32 LobbyEntry_Init(Process *process, u32 *)
{
    auto *args = static_cast<LobbyEntryArgs *>(Process_GetArgs(process));
    if (args == nullptr) {
        process->data = nullptr;
        return 1;
    }
    // Cleared up front so that every way out other than WaitRoom's success reports a visit that
    // did not get in.
    args->entered = 0;
    Sound_SetSceneAndPlayBgm(LOBBY_ENTRY_SOUND_SCENE, LOBBY_ENTRY_MUSIC, 1);
    sShown = LobbyScreen_Create(process, args->save, true);
    return 1;
}

// Runs one handler per call and stores its result as the next state, so a change of state takes
// effect on the following call. Returns 1 to end the screen, at once if the work or the arguments
// are null.
s32 LobbyEntry_Main(Process *process, u32 *subState)
{
    auto *work = static_cast<LobbyEntryScreenWork *>(Process_GetData(process));
    auto *args = static_cast<LobbyEntryArgs *>(Process_GetArgs(process));
    if (work == nullptr || args == nullptr) {
        return 1;
    }
    // Must come before the table lookup, because this state's slot in kStates is null and calling
    // it would crash. For comparison, an out-of-range 16 becomes 7, runs WipeOut and stores 8, and
    // so ends here too.
    if (*subState == ENTRY_WAIT_WIPE_OUT) {
        return LobbyScreen_IsWipeDone() ? 1 : 0;
    }
    // An unknown state ends the visit the way declining does.
    if (*subState >= ENTRY_STATE_COUNT) {
        *subState = ENTRY_WIPE_OUT;
    }
    Entry e { work, args };
    *subState = kStates[*subState](e, *subState);
    return 0;
}

s32 LobbyEntry_Exit(Process *process, u32 *)
{
    if (auto *work = static_cast<LobbyEntryScreenWork *>(Process_GetData(process))) {
        // Cleared before the work is freed, so LobbyEntry_GetView cannot read freed memory; the
        // comparison leaves the pointer alone if it refers to another screen's work.
        if (sShown == work) {
            sShown = nullptr;
        }
        LobbyScreen_Free(process, work);
    }
    return 1;
}

const ProcessTemplate LobbyEntry_ProcessTemplate = { LobbyEntry_Init, LobbyEntry_Main, LobbyEntry_Exit, -1 };

// Returns 0 and leaves the view untouched when no entry screen is up.
u32 LobbyEntry_GetView(LobbyScreenView *view)
{
    if (sShown == nullptr || view == nullptr) {
        return 0;
    }
    LobbyScreen_FillView(sShown, view);
    return 1;
}
