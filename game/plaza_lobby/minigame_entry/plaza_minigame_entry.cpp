// PlazaMinigameEntry: the offer to join, the recruit and its window, the
// owner's cancel, the link's set-up over three sync points, and the way out
// of every failure through the match's end. One handler per state; the
// checks of the link run before the state's own step each frame.
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_calls.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_internal.h"
#include "game/plaza_lobby/system/lobby_system.h"

#include <cstring>

namespace {

constexpr u32 kBank = 672;
constexpr u32 kSoundOffer = 1501;
constexpr u32 kSoundCancel = 1500;
constexpr u32 kKeyB = 0x2;
// Size of the block each player shares; only its first four bytes carry data, the rest are zero.
constexpr u32 kSharedBlockSize = 70;
// More arrivals in one frame than link ids is a peer misbehaving.
constexpr u32 kPendingLimit = 16;

// The values index kHandlers, and LinkLost compares ranges of them (9 to 14 and 17 to 22). A state
// added or moved has to keep both in step.
enum State : s32 {
    ALLOC = 0,
    CHECK_OPEN = 1,
    OFFER = 2,
    OPEN_MENU = 3,
    CHOOSE = 4,
    RULES = 5,
    JOIN = 6,
    RECRUITING = 7,
    TIME_UP = 8,
    LINK_SETUP = 9,
    SEND_INFO = 10,
    ACCEPT = 11,
    CLEAR_SHARED = 12,
    SEND_USER = 13,
    READ_USERS = 14,
    ANNOUNCE = 15,
    CANCEL_ASK = 16,
    CANCEL_WAIT = 17,
    CANCEL_MENU = 18,
    CANCEL_CHOOSE = 19,
    BACK_TO_RECRUITING = 20,
    CONNECTED_IN_QUESTION = 21,
    TIME_UP_IN_QUESTION = 22,
    ENDING = 23,
    WAIT_IDLE = 24,
    WAIT_MESSAGE = 25,
    SYNC_SEND = 26,
    SYNC_WAIT = 27,
    FINISH = 28,
    STATE_COUNT = 29,
};

struct EntryWork {
    u16 framesLeft;
    // Set once this player, as the owner, has closed the recruit, so that StepAccept does so a
    // single time.
    u8 ownClosed;
    // The state to go to after WAIT_MESSAGE or SYNC_WAIT. One field is enough because the two
    // waits never overlap.
    u8 keptState;
    u8 syncDelay;
    u8 syncPoint;
    u8 lastAnnounced;
    u8 menuOpen;
    // How many had joined when the match connected. The link set-up fails as soon as fewer are
    // left.
    u16 required;
    u16 syncResend;
    u32 ownUserId;
    // Frames left for the time-up wait and the link set-up together. StepJoin sets it, and no
    // later state refills it.
    s32 timeout;
    u32 lastCallShown;
    PlazaRecruitWindow window;
    u8 windowOpen;
    u8 yesNoOpen;
    u8 iconPending;
};
// The work block is allocated with the constant and not with sizeof, so a struct that outgrew it
// would write past its end.
static_assert(sizeof(EntryWork) <= PLAZA_MINIGAME_ENTRY_WORK_SIZE);

// Rebuilt on each call of the routine. Anything that must last until the next frame belongs in the
// work block or in the run.
struct Entry {
    PlazaRoutineRun *run;
    EntryWork *w;
    PlazaMinigameEntryArgs *args;
    const PlazaMinigameCalls *calls;
    u32 g;
};

// The way out once a match may be running: ENDING takes the link down and waits for it before the
// routine finishes.
void Fail(Entry &e, u8 result)
{
    e.args->result = result;
    e.run->state = ENDING;
}

// The way out while no match has been started; it skips ENDING, as there is nothing to take down.
void End(Entry &e, u8 result)
{
    e.args->result = result;
    e.run->state = FINISH;
}

void Print(Entry &e, u32 entry, bool withName, bool atOnce)
{
    e.calls->printMessage(e.run->room, kBank, entry, withName ? static_cast<s32>(e.args->nameEntry) : -1,
        atOnce ? 1 : 0);
}

// Prints letter by letter and parks the routine in WAIT_MESSAGE until the text is done, then goes
// on to the given state.
void PrintThen(Entry &e, u32 entry, bool withName, s32 next)
{
    Print(e, entry, withName, false);
    e.w->keptState = static_cast<u8>(next);
    e.run->state = WAIT_MESSAGE;
}

// Parks the routine at a sync point and goes on to the given state once the point is reached. With
// a delay of 0 the first signal leaves on the next frame.
void Sync(Entry &e, u32 point, s32 next)
{
    e.w->keptState = static_cast<u8>(next);
    e.w->syncPoint = static_cast<u8>(point);
    e.w->syncDelay = 0;
    e.w->syncResend = 0;
    e.run->state = SYNC_SEND;
}

// A removed icon gives its cells back at the next V-blank, so the new one
// comes a frame later, over the new text.
void RenewWaitIcon(Entry &e)
{
    e.calls->showWaitIcon(e.run->room, 0);
    e.w->iconPending = 1;
}

void OpenWindow(Entry &e, u32 frames)
{
    PlazaRecruitWindow_Open(&e.w->window, e.run->room, e.g, 1, frames);
    PlazaRecruitWindow_Update(&e.w->window, e.run->room, 1);
    e.w->windowOpen = 1;
}

void CloseWindow(Entry &e)
{
    // The flag makes this harmless to repeat: the owner's question closes the window early, and
    // Finish asks for it again.
    if (e.w->windowOpen != 0) {
        PlazaRecruitWindow_Close(&e.w->window, e.run->room);
        e.w->windowOpen = 0;
    }
}

u32 Joined(const Entry &e)
{
    return LobbyClient_GetRecruitJoined(e.g);
}

void Announce(Entry &e, u32 count)
{
    // While recruiting, only the own slot is named and the others stay 0; StepAnnounce later sends
    // the full list with the flag set to 1.
    const u8 slots[LOBBY_MINIGAME_POSITIONS] = { static_cast<u8>(LobbySystem_GetOwnSlot()), 0, 0, 0 };
    e.calls->sendActivityNews(e.run->lobby, e.g, count, slots, 0);
    e.w->lastAnnounced = static_cast<u8>(count);
}

// The owner tells the plaza how many have joined so far (not the full 4:
// the start's news follows).
void AnnounceChange(Entry &e)
{
    const u32 joined = Joined(e);
    // The comparison keeps this from sending news every frame. After an announced 1, a second
    // player gives one message with 2, and nothing more until the count changes again.
    if (LobbyClient_IsMatching() != 0 && joined != e.w->lastAnnounced && joined != LOBBY_RECRUIT_PLACES) {
        Announce(e, joined);
    }
}

void PrintConnected(Entry &e)
{
    // Four joined gives entry 16, two or three give entry 18, the same text that is shown when
    // time runs out.
    Print(e, Joined(e) == LOBBY_RECRUIT_PLACES ? 16 : 18, false, true);
}

// The failed checks of the link set-up, the time-out and the matching
// machine, by state.
bool LinkLost(Entry &e)
{
    const s32 s = e.run->state;
    // The sync states count as set-up because all of the routine's sync points lie within it.
    // ANNOUNCE is left out, but the sync that follows it is checked again.
    const bool setup = (s >= LINK_SETUP && s <= READ_USERS) || s == SYNC_SEND || s == SYNC_WAIT;
    const bool waiting = setup || s == TIME_UP;
    const bool recruiting = waiting || s == RECRUITING || (s >= CANCEL_WAIT && s <= TIME_UP_IN_QUESTION);
    if (setup) {
        const u32 n = e.w->required;
        // Both the lobby's count and the link's count must hold: a player may drop out of either
        // one first.
        if (Joined(e) < n || e.calls->connectedCount() < n || e.calls->matchPhase() == 0) {
            return true;
        }
    }
    if (waiting) {
        // An owner left alone has nobody to play with, so waiting longer is pointless.
        if (LobbyClient_IsMatching() != 0 && Joined(e) <= 1) {
            return true;
        }
        // Fails only below zero: starting from 2, the checks leave 1, 0 and -1, and the third one
        // ends the wait.
        e.w->timeout--;
        if (e.w->timeout < 0) {
            return true;
        }
    }
    if (recruiting) {
        const u32 step = e.calls->onlineStep();
        if (step >= 2 && step <= 5) {
            return true;
        }
    }
    return false;
}

void StepAlloc(Entry &e)
{
    e.run->state = CHECK_OPEN;
}

void StepCheckOpen(Entry &e)
{
    // A running cooldown is reported ahead of a closed attraction when both apply. No match exists
    // yet, so End is enough.
    if (LobbySystem_IsCooldownRunning(e.run->lobby) != 0) {
        End(e, PLAZA_MINIGAME_BLOCKED);
    } else if (LobbySystem_GetEvent15State(e.run->lobby) != 0) {
        End(e, PLAZA_MINIGAME_OFF);
    } else {
        e.calls->playSound(kSoundOffer);
        e.run->state = OFFER;
    }
}

void StepOffer(Entry &e)
{
    PrintThen(e, 0, true, OPEN_MENU);
}

void StepOpenMenu(Entry &e)
{
    e.calls->openMenu(e.run->room, PLAZA_MINIGAME_MENU_JOIN);
    e.w->menuOpen = 1;
    e.run->state = CHOOSE;
}

void StepChoose(Entry &e)
{
    const s32 value = e.calls->processMenu(e.run->room, PLAZA_MINIGAME_MENU_JOIN);
    if (value == PLAZA_MENU_WAITING) {
        return;
    }
    // The menu is closed before acting on the value, and its flag cleared, so that Finish does not
    // close it a second time.
    e.calls->closeMenu(e.run->room, PLAZA_MINIGAME_MENU_JOIN);
    e.w->menuOpen = 0;
    if (value == 0) {
        e.run->state = JOIN;
    } else if (value == 1) {
        // Value 2 and a cancel both reach the last branch and decline.
        e.run->state = RULES;
    } else {
        End(e, PLAZA_MINIGAME_DECLINED);
    }
}

void StepRules(Entry &e)
{
    // Each minigame has its own rules text: minigame 2 shows entry 36. Going back to OFFER prints
    // the offer again and then reopens the menu.
    PrintThen(e, 34 + e.g, true, OFFER);
}

void StepJoin(Entry &e)
{
    // Asked again because the player may have left the menu open for any length of time since
    // StepCheckOpen.
    if (LobbySystem_GetEvent15State(e.run->lobby) != 0) {
        End(e, PLAZA_MINIGAME_OFF);
        return;
    }
    // An existing recruit must have a free place, be open and have time left. Without one these
    // tests are skipped, and the player goes on to start the match.
    if (LobbyClient_HasRecruit(e.g) != 0) {
        if (LobbyClient_GetRecruitFree(e.g) == 0 || LobbyClient_IsRecruitOpen(e.g) == 0) {
            End(e, PLAZA_MINIGAME_FULL);
            return;
        }
        if (LobbyClient_GetRecruitTimeLeft(e.g) == 0) {
            End(e, PLAZA_MINIGAME_BLOCKED);
            return;
        }
    }
    const u32 frames = LobbyClient_GetRecruitTimeLeft(e.g);
    e.w->framesLeft = static_cast<u16>(frames);
    e.w->timeout = PLAZA_MINIGAME_LINK_FRAMES;
    if (frames <= PLAZA_MINIGAME_LAST_CALL_FRAMES) {
        e.w->lastCallShown = 1;
        Print(e, 11, false, true);
    } else {
        Print(e, 10, false, true);
    }
    e.calls->showWaitIcon(e.run->room, 1);
    e.calls->startMatch(e.g);
    // Asked only after startMatch, since the answer depends on the match just begun. The count of
    // 1 is the owner alone.
    if (LobbyClient_IsMatching() != 0) {
        Announce(e, 1);
    }
    OpenWindow(e, frames);
    e.run->state = RECRUITING;
}

void StepRecruiting(Entry &e)
{
    // The order of the checks below decides between events of one frame: a failed or connected
    // match is handled before the B button, so a cancel cannot discard a connection already made.
    const u32 phase = e.calls->matchPhase();
    const u32 joined = Joined(e);
    const u32 frames = LobbyClient_GetRecruitTimeLeft(e.g);
    e.w->framesLeft = static_cast<u16>(frames);
    PlazaRecruitWindow_SetTime(&e.w->window, frames);
    // The flag shows the last call once. It also switches off the B button below, so nobody can
    // back out in the closing stretch.
    if (frames <= PLAZA_MINIGAME_LAST_CALL_FRAMES && e.w->lastCallShown == 0) {
        e.calls->showWaitIcon(e.run->room, 0);
        e.w->lastCallShown = 1;
        Print(e, 11, false, true);
        RenewWaitIcon(e);
    }
    PlazaRecruitWindow_Update(&e.w->window, e.run->room, 0);
    if (phase == 0) {
        Fail(e, PLAZA_MINIGAME_FAILED);
        return;
    }
    if (phase == 2) {
        // Set this early because the successful path never writes the result again; only a later
        // failure replaces it.
        e.args->result = PLAZA_MINIGAME_MATCHED;
        e.calls->showWaitIcon(e.run->room, 0);
        PrintConnected(e);
        RenewWaitIcon(e);
        // Taken at this moment as the number that LinkLost holds the set-up to.
        e.w->required = static_cast<u16>(joined);
        PlazaRecruitWindow_SetTime(&e.w->window, 0);
        e.run->state = LINK_SETUP;
        return;
    }
    if ((e.calls->keysPressed() & kKeyB) != 0 && e.w->lastCallShown == 0) {
        e.calls->playSound(kSoundCancel);
        e.args->result = PLAZA_MINIGAME_CANCELLED;
        e.calls->showWaitIcon(e.run->room, 0);
        // The owner is asked first, as others may be waiting in the recruit. A player who merely
        // joined leaves at once. If the owner decides to stay, a later outcome overwrites the
        // cancelled result.
        e.run->state = LobbyClient_IsMatching() != 0 ? CANCEL_ASK : ENDING;
        return;
    }
    if (LobbyClient_IsMatching() != 0) {
        AnnounceChange(e);
        if (frames == 0 && joined <= 1) {
            Fail(e, PLAZA_MINIGAME_ALONE);
            return;
        }
    }
    // A recruit that still exists but is no longer open was ended by its owner.
    if (LobbyClient_HasRecruit(e.g) != 0 && LobbyClient_IsRecruitOpen(e.g) == 0) {
        Fail(e, PLAZA_MINIGAME_CLOSED_BY_OWNER);
        return;
    }
    // Time is up but the match has not connected yet. TIME_UP goes on waiting for it, limited by
    // the timeout.
    if (frames == 0) {
        e.calls->showWaitIcon(e.run->room, 0);
        Print(e, 18, false, true);
        RenewWaitIcon(e);
        e.run->state = TIME_UP;
    }
}

void StepTimeUp(Entry &e)
{
    PlazaRecruitWindow_SetTime(&e.w->window, 0);
    const u32 step = e.calls->onlineStep();
    const u32 phase = e.calls->matchPhase();
    // Later findings replace earlier ones.
    s32 next = -1;
    u8 result = e.args->result;
    if (step == 3 || step == 4) {
        next = ENDING;
        result = PLAZA_MINIGAME_FAILED;
    }
    if (phase == 0) {
        next = ENDING;
        result = PLAZA_MINIGAME_FAILED;
    } else if (phase == 2) {
        next = LINK_SETUP;
        result = PLAZA_MINIGAME_MATCHED;
        e.w->required = static_cast<u16>(Joined(e));
    } else if (LobbyClient_HasRecruit(e.g) != 0 && LobbyClient_IsRecruitOpen(e.g) == 0) {
        next = ENDING;
        result = PLAZA_MINIGAME_CLOSED_BY_OWNER;
    }
    // With no finding, nothing is stored and the state repeats next frame.
    if (next >= 0) {
        e.args->result = result;
        e.run->state = next;
    }
}

void StepLinkSetup(Entry &e)
{
    LobbySystem_SetStatus(e.run->lobby, e.args->playingStatus);
    e.calls->prepareLink();
    e.calls->infoCreate(LobbySystem_GetSaveData(e.run->lobby), LobbySystem_GetOwnTrainerInfo(e.run->lobby));
    e.calls->setTransferMode(0);
    // The info tables are created before the sync and the own info is sent after it, so that no
    // player's info comes in before the others are ready for it.
    Sync(e, 17, SEND_INFO);
}

void StepSendInfo(Entry &e)
{
    e.calls->infoSendOwn();
    // The own entry is accepted by hand, so that the count in StepAccept includes this player when
    // compared with the number joined.
    e.calls->infoAccept(e.calls->currentNetId());
    e.run->state = ACCEPT;
}

void StepAccept(Entry &e)
{
    // Takes several arrivals in one frame; the limit keeps the loop finite even if arrivals never
    // stop.
    for (u32 i = 0; i < kPendingLimit; i++) {
        const u32 id = e.calls->infoFindPending();
        if (id == PLAZA_NO_PENDING_PLAYER) {
            break;
        }
        e.calls->infoAccept(id);
    }
    if (e.calls->infoCountAccepted() >= Joined(e)) {
        // Only the owner closes the recruit, and only after everyone is accepted. All players then
        // wait for the closed state before going on, so the group can no longer grow.
        if (LobbyClient_IsMatching() != 0 && e.w->ownClosed == 0) {
            LobbyClient_CloseRecruit();
            e.w->ownClosed = 1;
        }
        if (LobbyClient_IsRecruitClosed() != 0) {
            e.run->state = CLEAR_SHARED;
        }
    } else if (LobbyClient_IsRecruitClosed() != 0) {
        // The recruit closed while this player still lacks somebody's info, so the missing one
        // will not be waited for.
        Fail(e, PLAZA_MINIGAME_FAILED);
    }
}

void StepClearShared(Entry &e)
{
    e.calls->clearShared();
    LobbySystem_ClearMinigameMembers(e.run->lobby);
    // Clearing comes before the sync and sending after it. Otherwise a slow player could wipe a
    // block that a quicker one had already sent.
    Sync(e, 14, SEND_USER);
}

void StepSendUser(Entry &e)
{
    e.w->ownUserId = static_cast<u32>(LobbySystem_GetOwnUserId());
    u8 block[kSharedBlockSize] {};
    for (u32 i = 0; i < 4; i++) {
        // The user id goes out lowest byte first: 0x00012345 becomes 45, 23, 01, 00.
        block[i] = static_cast<u8>(e.w->ownUserId >> (8 * i));
    }
    // A send that is not taken leaves the state as it is, and the block is built and sent again
    // next frame.
    if (e.calls->sendShared(e.calls->currentNetId(), block) != 0) {
        e.run->state = READ_USERS;
    }
}

void StepReadUsers(Entry &e)
{
    // Runs again each frame until all blocks are in, entering the known members anew each time.
    // The count is capped so that link ids stay within the member positions.
    u32 count = e.calls->infoCountAccepted();
    if (count > LOBBY_MINIGAME_POSITIONS) {
        count = LOBBY_MINIGAME_POSITIONS;
    }
    const u32 own = e.calls->currentNetId();
    const s32 owner = LobbyClient_GetRecruitOwner();
    // The owner needs no proof of being present; the others must find the owner among the blocks
    // received.
    bool ownerFound = LobbyClient_IsMatching() != 0;
    bool all = true;
    bool stranger = false;
    for (u32 id = 0; id < count; id++) {
        if (id == own) {
            LobbySystem_SetOwnMinigameMember(e.run->lobby, id);
            continue;
        }
        const auto *block = static_cast<const u8 *>(e.calls->getShared(id));
        if (block == nullptr) {
            all = false;
            continue;
        }
        const s32 userId = static_cast<s32>(static_cast<u32>(block[0]) | static_cast<u32>(block[1]) << 8
            | static_cast<u32>(block[2]) << 16 | static_cast<u32>(block[3]) << 24);
        // A player the room does not list cannot be in this game.
        if (LobbyClient_FindUserInRoom(userId) < 0) {
            stranger = true;
            continue;
        }
        LobbySystem_SetMinigameMember(e.run->lobby, userId, id);
        if (userId == owner) {
            ownerFound = true;
        }
    }
    // A stranger fails the entry at once, even while other blocks are missing. A missing owner
    // counts only when all have arrived, since the owner's block may still be on its way.
    if (stranger) {
        Fail(e, PLAZA_MINIGAME_FAILED);
    } else if (all) {
        if (ownerFound) {
            e.run->state = ANNOUNCE;
        } else {
            Fail(e, PLAZA_MINIGAME_FAILED);
        }
    }
}

void StepAnnounce(Entry &e)
{
    e.calls->setErrorCheck(1);
    if (LobbyClient_IsMatching() != 0) {
        u8 members[LOBBY_MINIGAME_POSITIONS] {};
        LobbySystem_GetMinigameMembers(e.run->lobby, members);
        e.calls->sendActivityNews(e.run->lobby, e.g, Joined(e), members, 1);
    }
    e.calls->showWaitIcon(e.run->room, 0);
    // The last sync lets the players leave together. FINISH is reached without ENDING, so the link
    // stays up for the game.
    Sync(e, 18, FINISH);
}

void StepCancelAsk(Entry &e)
{
    Print(e, 26, false, false);
    CloseWindow(e);
    e.run->state = CANCEL_WAIT;
}

// While the owner's question is open: the match may connect, time may run
// short or out; each takes the question away.
void CheckRecruit(Entry &e)
{
    // Changes the state only when something has happened; callers compare the state afterwards to
    // see whether their question still stands.
    const u32 phase = e.calls->matchPhase();
    if (phase == 0) {
        Fail(e, PLAZA_MINIGAME_FAILED);
        return;
    }
    if (phase == 2) {
        e.w->required = static_cast<u16>(Joined(e));
        e.run->state = CONNECTED_IN_QUESTION;
        return;
    }
    AnnounceChange(e);
    const u32 frames = LobbyClient_GetRecruitTimeLeft(e.g);
    if (frames > PLAZA_MINIGAME_LAST_CALL_FRAMES) {
        return;
    }
    // Time remains but the last call has begun, so the player returns to the window, where
    // cancelling is no longer possible.
    if (frames > 0) {
        e.run->state = BACK_TO_RECRUITING;
    } else if (Joined(e) <= 1) {
        Fail(e, PLAZA_MINIGAME_ALONE);
    } else {
        e.run->state = TIME_UP_IN_QUESTION;
    }
}

void StepCancelWait(Entry &e)
{
    CheckRecruit(e);
    // The state is compared first, so that a finished message does not override what CheckRecruit
    // has just decided.
    if (e.run->state == CANCEL_WAIT && e.calls->isMessageDone(e.run->room) != 0) {
        e.run->state = CANCEL_MENU;
    }
}

void StepCancelMenu(Entry &e)
{
    e.calls->openMenu(e.run->room, PLAZA_MINIGAME_MENU_YES_NO);
    e.w->yesNoOpen = 1;
    e.run->state = CANCEL_CHOOSE;
}

void CloseYesNo(Entry &e)
{
    e.calls->closeMenu(e.run->room, PLAZA_MINIGAME_MENU_YES_NO);
    e.w->yesNoOpen = 0;
}

void StepCancelChoose(Entry &e)
{
    // The menu is read before the recruit is checked, so an answer given this frame counts even if
    // the match connects in the same frame.
    const s32 value = e.calls->processMenu(e.run->room, PLAZA_MINIGAME_MENU_YES_NO);
    if (value == 0) {
        CloseYesNo(e);
        // Only an owner who calls off the recruit gets the cooldown, which makes StepCheckOpen
        // turn the next attempts away while it runs.
        LobbySystem_StartCooldown(e.run->lobby);
        Fail(e, PLAZA_MINIGAME_CANCELLED);
        return;
    }
    if (value != PLAZA_MENU_WAITING) {
        CloseYesNo(e);
        e.run->state = BACK_TO_RECRUITING;
        return;
    }
    CheckRecruit(e);
    // CheckRecruit moved on without an answer, so the open question is taken off the screen here.
    if (e.run->state != CANCEL_CHOOSE) {
        CloseYesNo(e);
    }
}

void StepBackToRecruiting(Entry &e)
{
    const u32 frames = LobbyClient_GetRecruitTimeLeft(e.g);
    e.w->framesLeft = static_cast<u16>(frames);
    // The window was closed when the question was asked and has to be opened anew with the time
    // that is left now.
    OpenWindow(e, frames);
    if (frames <= PLAZA_MINIGAME_LAST_CALL_FRAMES) {
        e.w->lastCallShown = 1;
        Print(e, 11, false, true);
    } else {
        Print(e, 10, false, true);
    }
    e.calls->showWaitIcon(e.run->room, 1);
    e.run->state = RECRUITING;
}

void StepConnectedInQuestion(Entry &e)
{
    e.args->result = PLAZA_MINIGAME_MATCHED;
    PrintConnected(e);
    e.calls->showWaitIcon(e.run->room, 1);
    OpenWindow(e, 0);
    e.run->state = LINK_SETUP;
}

void StepTimeUpInQuestion(Entry &e)
{
    Print(e, 18, false, true);
    e.calls->showWaitIcon(e.run->room, 1);
    OpenWindow(e, 0);
    e.run->state = TIME_UP;
}

void StepEnding(Entry &e)
{
    e.calls->infoDelete();
    e.calls->endMatch();
    e.run->state = WAIT_IDLE;
}

void StepWaitIdle(Entry &e)
{
    // The routine stays until the match is idle, so that a new attempt does not start on one still
    // ending.
    if (e.calls->matchPhase() == 0) {
        e.run->state = FINISH;
    }
}

void StepWaitMessage(Entry &e)
{
    if (e.calls->isMessageDone(e.run->room) != 0) {
        e.run->state = e.w->keptState;
    }
}

void StepSyncSend(Entry &e)
{
    if (e.w->syncDelay > 0) {
        e.w->syncDelay--;
        return;
    }
    e.calls->startSync(e.w->syncPoint);
    e.run->state = SYNC_WAIT;
}

void StepSyncWait(Entry &e)
{
    // A peer that missed the first one hears it again.
    if (++e.w->syncResend >= PLAZA_MINIGAME_SYNC_RESEND_FRAMES) {
        e.calls->startSync(e.w->syncPoint);
        e.w->syncResend = 0;
    }
    if (e.calls->isSyncReached(e.w->syncPoint) != 0) {
        e.run->state = e.w->keptState;
    }
}

// Does nothing because Run itself tests for FINISH after the handler; the table still needs an
// entry to call.
void StepFinish(Entry &)
{
}

using Handler = void (*)(Entry &e);

// Indexed by state, so the order must be that of the enum. A handler left out would shift those
// after it and leave a null at the end.
constexpr Handler kHandlers[STATE_COUNT] = {
    StepAlloc,
    StepCheckOpen,
    StepOffer,
    StepOpenMenu,
    StepChoose,
    StepRules,
    StepJoin,
    StepRecruiting,
    StepTimeUp,
    StepLinkSetup,
    StepSendInfo,
    StepAccept,
    StepClearShared,
    StepSendUser,
    StepReadUsers,
    StepAnnounce,
    StepCancelAsk,
    StepCancelWait,
    StepCancelMenu,
    StepCancelChoose,
    StepBackToRecruiting,
    StepConnectedInQuestion,
    StepTimeUpInQuestion,
    StepEnding,
    StepWaitIdle,
    StepWaitMessage,
    StepSyncSend,
    StepSyncWait,
    StepFinish,
};

s32 Finish(Entry &e)
{
    // Shared by success and failure. The flags tell which menus are still up, for instance when
    // the link was lost during the owner's question.
    e.w->iconPending = 0;
    e.calls->showWaitIcon(e.run->room, 0);
    e.calls->closeMessage(e.run->room);
    if (e.w->menuOpen != 0) {
        e.calls->closeMenu(e.run->room, PLAZA_MINIGAME_MENU_JOIN);
    }
    if (e.w->yesNoOpen != 0) {
        e.calls->closeMenu(e.run->room, PLAZA_MINIGAME_MENU_YES_NO);
    }
    CloseWindow(e);
    e.run->freeWork(e.run);
    // Null work together with state 0 is what makes Run allocate afresh, so the same run can be
    // started again.
    e.run->work = nullptr;
    e.run->state = 0;
    return 1;
}

} // namespace

// Called once per frame: 0 asks for another call, 1 says the routine is over and the result stands
// in the arguments.
s32 PlazaMinigameEntry_Run(PlazaRoutineRun *run)
{
    auto *args = static_cast<PlazaMinigameEntryArgs *>(run->argument);
    if (args == nullptr || args->minigame >= PLAZA_MINIGAMES) {
        // Nothing to enter: the routine ends at once with a failure.
        if (args != nullptr) {
            args->result = PLAZA_MINIGAME_FAILED;
        }
        if (run->work != nullptr) {
            run->freeWork(run);
            run->work = nullptr;
        }
        return 1;
    }
    if (run->state == ALLOC && run->work == nullptr) {
        run->work = run->allocWork(run, PLAZA_MINIGAME_ENTRY_WORK_SIZE);
    }
    Entry e { run, static_cast<EntryWork *>(run->work), args, PlazaMinigame_GetCalls(), args->minigame };
    if (e.w == nullptr || run->state < 0 || run->state >= STATE_COUNT) {
        args->result = PLAZA_MINIGAME_FAILED;
        // With a work block, a state out of range goes to FINISH, so that windows and memory are
        // still released. Without one there is nothing to release.
        run->state = e.w != nullptr ? FINISH : run->state;
        if (e.w == nullptr) {
            return 1;
        }
    }
    // Comes before the handler, so a handler that hides the icon this frame has the last word.
    if (e.w->iconPending != 0) {
        e.w->iconPending = 0;
        e.calls->showWaitIcon(run->room, 1);
    }
    // A lost link switches to ENDING before the handler is looked up, so the match is ended in
    // this same frame.
    if (LinkLost(e)) {
        Fail(e, PLAZA_MINIGAME_FAILED);
    }
    kHandlers[run->state](e);
    // Tested after the handler, so a state that ends the routine is cleaned up without waiting a
    // frame.
    return run->state == FINISH ? Finish(e) : 0;
}
