// The record mixing corner's process: start, the four phases, the 31
// states, the keys, the parent's player monitor and the end.
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_field.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/mixing/record_mix_corner.h"
#include "game/link/union/union_room_visitors.h"
#include "game/link/wireless_icon.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"

#include <bit>
#include <cstring>

namespace {

// Runs one visit to the corner as a process whose step is a phase: fade in, run, alone, fade out.
// In the run phase CornerMain calls one handler per frame from kStates, and each handler moves
// work->state on and returns the phase to continue in. Link callbacks also write work->state
// through RecordMix_OnLinkEvent and RecordMix_OnPlayerJoined, so a state can change between two
// frames without its handler doing it. The parent, link id 0, also watches the player count each
// frame, while a child watches that the parent is still there. The exchange goes from SendStart
// through WaitBlocks, Merge, Record and Save, and a finished mix leads to the end sync and out of
// the corner.
constexpr u32 kParentHeap = HEAP_ID_APPLICATION;
constexpr u32 kHeap = RECORD_MIX_HEAP_ID;
constexpr u32 kSoundScene = 52;
constexpr u32 kStartLimit = 3;
constexpr u32 kIdleLimit = 2;
constexpr u32 kWipeIn = 17;
constexpr u32 kWipeOut = 16;
constexpr u32 kPaletteTaskPriority = 5;
constexpr u32 kJournalMixing = 12;
constexpr u32 kScoreMixing = 20;
constexpr u32 kNoticeFrames = 60;
constexpr u32 kEndDelayFrames = 45;
constexpr u32 kLeaveStableFrames = 30;
constexpr s32 kLeftCountdown = 300;
constexpr u32 kSaveFadeFrames = 8;
constexpr u32 kKeysLocked = INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_UP | INPUT_KEY_DOWN;

u32 OwnId()
{
    return Comm_GetCurrentNetId();
}

bool IsParent()
{
    return OwnId() == 0;
}

u32 Connected()
{
    return Comm_GetConnectedCount();
}

u32 NewKeys()
{
    return Input_GetState()->newKeys;
}

void SetBeacon(u32 activity)
{
    if (FieldComm_GetBeaconActivity() != activity) {
        FieldComm_SetBeaconActivity(activity);
    }
}

void SendClosed(u8 closed)
{
    Comm_SendServerCommand(RECORD_MIX_CMD_CLOSED, &closed, 1);
}

// Parks the machine in PrintWait until the message is out, then goes to next. There is one
// afterWait slot, so a second call before the first wait ends replaces its target.
void Wait(RecordMixWork *work, u32 next)
{
    work->afterWait = next;
    work->state = RECORD_MIX_PRINT_WAIT;
}

// The handler must return this value: the phase change is what makes CornerMain stop running
// states and poll the wipe instead.
u32 FadeOut(RecordMixWork *)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, kWipeOut, kWipeOut, SCREEN_WIPE_BLACK, 16, 1, kHeap);
    return RECORD_MIX_PHASE_FADE_OUT;
}

// True when the known profiles match the count the parent last settled on and no leave request is
// pending. The mix and end questions take answers only while this holds.
bool CountsSteady(const RecordMixWork *work)
{
    return RecordMix_CountProfiles() == work->expectedCount && work->leaveBitmap == 0;
}

void Refuse()
{
    Sound_PlayEffect(RECORD_MIX_SE_REFUSED);
}

// A locked question: its keys sound the refusal and change nothing.
void RefuseKeys()
{
    if ((NewKeys() & kKeysLocked) != 0) {
        Refuse();
    }
}

// Errors are off while players gather, so this is also the way back after a refused leave or a
// departure. A parent with nobody linked yet shows no greeting and goes straight on to idle.
u32 Greet(RecordMixWork *work)
{
    CommState_SetErrorCheck(0, 1);
    if (!IsParent()) {
        RecordMix_ShowMessage(work, RECORD_MIX_MSG_CHILD_HELLO, false);
    } else if (Connected() > 1) {
        RecordMix_ShowMessage(work, RECORD_MIX_MSG_PARENT_HELLO, false);
    }
    Wait(work, RECORD_MIX_IDLE);
    return work->phase;
}

u32 JoinedWait(RecordMixWork *work)
{
    Wait(work, RECORD_MIX_JOINED);
    return work->phase;
}

u32 Joined(RecordMixWork *work)
{
    if (IsParent()) {
        SendClosed(0);
    }
    work->state = RECORD_MIX_IDLE;
    return work->phase;
}

// A is tested before B, so pressing both counts as A. A child's A does nothing, not even the
// refusal sound.
u32 Idle(RecordMixWork *work)
{
    const u32 keys = NewKeys();
    const bool steady = work->leaveBitmap == 0;
    if ((keys & INPUT_KEY_A) != 0) {
        if (!IsParent()) {
            return work->phase;
        }
        if (RecordMix_CountProfiles() == work->expectedCount && steady) {
            RecordMix_ShowMessage(work, RECORD_MIX_MSG_MIX_PROMPT, false);
            Wait(work, RECORD_MIX_MIX_MENU);
            // Closing and fixing the limit at the connected count keeps the group unchanged while
            // the question is up. The "no" answer in MixAnswer undoes both.
            SendClosed(1);
            RecordMix_SetEntryLimit(work, 0);
        } else {
            Refuse();
        }
    } else if ((keys & INPUT_KEY_B) != 0) {
        // The parent judges from its own counts, a child from the closed flag. With 3 connected
        // and 2 expected, for example, the parent's B is refused until the counts agree.
        const bool allowed = IsParent() ? Connected() == work->expectedCount && steady : work->closed == 0;
        if (allowed) {
            RecordMix_ShowMessage(work, RECORD_MIX_MSG_LEAVE_PROMPT, false);
            Wait(work, RECORD_MIX_LEAVE_MENU);
            if (IsParent()) {
                SendClosed(1);
                RecordMix_SetEntryLimit(work, 0);
            }
        } else {
            Refuse();
        }
    } else if (IsParent() && work->overCount == 0 && Connected() == work->expectedCount) {
        SendClosed(0);
    }
    return work->phase;
}

// Shared by the three menu states. The increment relies on each answer state directly following
// its menu state in the enum: 4 to 5, 11 to 12 and 22 to 23.
u32 OpenMenu(RecordMixWork *work)
{
    RecordMix_OpenYesNo(work);
    work->state++;
    return work->phase;
}

u32 LeaveAnswer(RecordMixWork *work)
{
    const bool busy = IsParent() ? work->leaveBitmap != 0 : work->closed != 0;
    if (busy) {
        RefuseKeys();
        return work->phase;
    }
    // A player is linked whose profile is not known yet, or the reverse, so the question stays
    // open without reading an answer this frame.
    if (RecordMix_CountProfiles() != Connected()) {
        return work->phase;
    }
    switch (RecordMix_StepYesNo(work)) {
    case 1:
        // The parent cannot leave alone: its yes leads to a second question about ending the
        // corner for everyone. A child only asks here, and keeps ownLeave set while it waits for
        // the reply.
        if (IsParent()) {
            RecordMix_ShowMessage(work, RECORD_MIX_MSG_END_PROMPT, false);
            Wait(work, RECORD_MIX_END_MENU);
        } else {
            work->ownNotice = RecordMixNotice { static_cast<u8>(OwnId()), 0, 0, 0 };
            work->noticeUnsent = 1;
            work->ownLeave = 1;
            work->leaveFrames = 0;
            work->state = RECORD_MIX_LEAVE_ASKED;
        }
        break;
    case 2:
        if (IsParent()) {
            SendClosed(0);
            RecordMix_SetEntryLimit(work, 1);
        }
        Wait(work, RECORD_MIX_GREET);
        break;
    default:
        break;
    }
    return work->phase;
}

// Nothing here ends the wait. The parent's reply, arriving as event 7 or 8, sets the state, and
// WatchParent covers a parent that has gone.
u32 LeaveAsked(RecordMixWork *work)
{
    work->leaveFrames = 0;
    return work->phase;
}

// An accepted child goes only after the parent's count, its own connected count and its profile
// count have agreed for 31 calls in a row. One mismatch ends the attempt as a refusal, so nobody
// leaves while another player is joining or going.
u32 LeaveAccepted(RecordMixWork *work)
{
    const u32 connected = Connected();
    if (work->parentCount == connected && connected == RecordMix_CountProfiles()) {
        if (++work->leaveFrames > kLeaveStableFrames) {
            work->ownNotice = RecordMixNotice { static_cast<u8>(OwnId()), 0, 1, 0 };
            work->noticeUnsent = 1;
            work->state = RECORD_MIX_LEAVING;
        }
    } else {
        work->state = RECORD_MIX_LEAVE_REFUSED;
    }
    return work->phase;
}

u32 LeaveRefused(RecordMixWork *work)
{
    // While ownLeave is set, departures of other members are ignored, so it must be cleared before
    // returning to the greeting.
    work->ownLeave = 0;
    Wait(work, RECORD_MIX_GREET);
    return work->phase;
}

u32 Leaving(RecordMixWork *work)
{
    RecordMix_ShowMessage(work, RECORD_MIX_MSG_LEAVING, false);
    Wait(work, RECORD_MIX_FADE_DELAY);
    return work->phase;
}

u32 FadeDelay(RecordMixWork *work)
{
    if (++work->frames > kNoticeFrames) {
        return FadeOut(work);
    }
    return work->phase;
}

// The parent's yes sends the end command and enters the same Ending state the children reach
// through event 13. A no reopens the corner to one more player.
u32 EndAnswer(RecordMixWork *work)
{
    if (!CountsSteady(work)) {
        RefuseKeys();
        return work->phase;
    }
    switch (RecordMix_StepYesNo(work)) {
    case 1:
        work->state = RECORD_MIX_ENDING;
        Comm_SendServerCommand(RECORD_MIX_CMD_END, nullptr, 0);
        RecordMix_SetSlotName(work, 0);
        break;
    case 2:
        SendClosed(0);
        RecordMix_SetEntryLimit(work, 1);
        work->state = RECORD_MIX_GREET;
        break;
    default:
        break;
    }
    return work->phase;
}

// Parent and children show different texts but then share the same delay and sync, so they leave
// the corner together.
u32 Ending(RecordMixWork *work)
{
    if (IsParent()) {
        RecordMix_ShowMessage(work, RECORD_MIX_MSG_LEAVING, false);
    } else {
        RecordMix_SetSlotName(work, 0);
        RecordMix_ShowMessage(work, RECORD_MIX_MSG_PARENT_ENDS, false);
    }
    work->frames = 0;
    Wait(work, RECORD_MIX_ENDING_DELAY);
    return work->phase;
}

u32 EndingDelay(RecordMixWork *work)
{
    if (++work->frames > kEndDelayFrames) {
        work->state = RECORD_MIX_END_SYNC;
    }
    return work->phase;
}

u32 EndSync(RecordMixWork *work)
{
    CommTiming_StartSync(RECORD_MIX_END_SYNC_POINT);
    work->state = RECORD_MIX_END_SYNC_WAIT;
    return work->phase;
}

u32 EndSyncWait(RecordMixWork *work)
{
    // Alone, no one is left to meet.
    if (CommTiming_IsSyncReached(RECORD_MIX_END_SYNC_POINT) != 0 || Connected() <= 1) {
        // Errors go off before the fade: from here on the other consoles drop their links, which
        // must not count as an error.
        CommState_SetErrorCheck(0, 0);
        return FadeOut(work);
    }
    return work->phase;
}

u32 Alone(RecordMixWork *work)
{
    if (RecordMix_IsPrinted(work)) {
        RecordMix_ShowMessage(work, RECORD_MIX_MSG_ALONE, false);
    }
    work->state = RECORD_MIX_ALONE_WAIT;
    return work->phase;
}

u32 AloneWait(RecordMixWork *work)
{
    if (RecordMix_IsPrinted(work)) {
        work->state = RECORD_MIX_FADE_DELAY;
    }
    return work->phase;
}

// Cuts off any message in progress and shows the notice at once. The connected count is noted here
// so the hold can tell when the leaver's link has really dropped.
u32 MemberLeft(RecordMixWork *work)
{
    RecordMix_StopPrinter(work);
    RecordMix_ShowMessage(work, RECORD_MIX_MSG_LEFT, true);
    work->state = RECORD_MIX_MEMBER_LEFT_WAIT;
    if (IsParent()) {
        RecordMix_SetEntryLimit(work, 0);
    }
    work->connectedSnapshot = Connected();
    work->countdown = kLeftCountdown;
    return work->phase;
}

// A snapshot of 0 means the leaver is gone. Once 0 it stays 0, as a further mismatch only writes 0
// again.
void NoteLeaverGone(RecordMixWork *work)
{
    if (work->connectedSnapshot != Connected()) {
        work->connectedSnapshot = 0;
    }
}

u32 MemberLeftWait(RecordMixWork *work)
{
    NoteLeaverGone(work);
    work->frames = 0;
    work->state = RECORD_MIX_MEMBER_LEFT_HOLD;
    return work->phase;
}

// Holds the notice for more than 60 frames and until the connected count has changed. The
// countdown from 300 bounds this: it is below zero on the 302nd call, which clears the snapshot
// itself, so a link that does not drop cannot hold the corner here.
u32 MemberLeftHold(RecordMixWork *work)
{
    NoteLeaverGone(work);
    if (work->countdown < 0) {
        work->connectedSnapshot = 0;
    }
    work->countdown--;
    if (++work->frames > kNoticeFrames && work->connectedSnapshot == 0) {
        work->state = RECORD_MIX_GREET;
        if (IsParent()) {
            RecordMix_SetEntryLimit(work, 1);
        }
    }
    return work->phase;
}

u32 MixAnswer(RecordMixWork *work)
{
    if (!CountsSteady(work)) {
        RefuseKeys();
        return work->phase;
    }
    switch (RecordMix_StepYesNo(work)) {
    case 1:
        work->state = RECORD_MIX_SEND_START;
        work->mixCount = static_cast<u8>(RecordMix_CountProfiles());
        break;
    case 2:
        SendClosed(0);
        RecordMix_SetEntryLimit(work, 1);
        Wait(work, RECORD_MIX_GREET);
        break;
    default:
        break;
    }
    return work->phase;
}

// Tries the start command each frame until it is taken, then sends no more. The state is left by
// RecordMix_StartExchange, whose exchange event sets WAIT_BLOCKS.
u32 SendStart(RecordMixWork *work)
{
    if (work->startSent == 0 && Comm_SendServerCommand(RECORD_MIX_CMD_START, nullptr, 0) != 0) {
        work->startSent = 1;
    }
    return work->phase;
}

// Every connected player's block, each sender's once; none missing of a
// player who was there when the exchange started (one lost since is the
// link error screen's) or whose profile is known.
bool AllBlocksIn(const RecordMixWork *work)
{
    // The connected count includes this console, so its own block must come in too. With
    // exchangeBits 0b00111 and receivedBits 0b00101, id 1 is missing and the wait goes on even if
    // the count matches.
    if (work->receivedCount != Connected() || (work->receivedBits & work->exchangeBits) != work->exchangeBits) {
        return false;
    }
    for (u32 id = 0; id < RECORD_MIX_PLAYERS; id++) {
        if (CommInfo_GetPlayerProfile(id) != nullptr && (work->receivedBits & 1u << id) == 0) {
            return false;
        }
    }
    return true;
}

u32 WaitBlocks(RecordMixWork *work)
{
    if (AllBlocksIn(work)) {
        work->state = RECORD_MIX_MERGE;
    }
    return work->phase;
}

// The blocks lie one after another by link id, so the address of the first byte serves as the
// whole array. Without a save the merge is skipped but the states still run on, which keeps this
// console in step for the end sync.
u32 Merge(RecordMixWork *work)
{
    if (work->save != nullptr) {
        RecordMix_MergeAll(work->save, &work->received[0][0], OwnId());
        work->merged = 1;
    }
    work->state = RECORD_MIX_RECORD;
    return work->phase;
}

void AddJournalEntry(RecordMixWork *work)
{
    if (work->args == nullptr || work->args->journalPage == nullptr) {
        return;
    }
    if (JournalEntry *entry = JournalEntry_New(kHeap); entry != nullptr) {
        entry->interaction[0] = kJournalMixing;
        Journal_AddEntry(static_cast<JournalPage *>(work->args->journalPage), entry, JOURNAL_ENTRY_INTERACTION);
    }
}

// Runs for a single frame and prepares the save: soft reset is held off until Save releases it,
// and the journal entry and score are added before the first save step.
u32 Record(RecordMixWork *work)
{
    // Only the corner's own bit: the other owners' stay as they are.
    System_InhibitSoftReset(RECORD_MIX_SOFT_RESET_BIT);
    AddJournalEntry(work);
    if (work->args != nullptr && work->args->gameRecords != nullptr) {
        GameRecords_AddScore(static_cast<GameRecords *>(work->args->gameRecords), kScoreMixing);
    }
    CommLinkedSave_Init(&work->saveProgress);
    work->state = RECORD_MIX_SAVE;
    return work->phase;
}

// Called each frame until the linked save step returns nonzero. Only then are the exchange's
// sound, sprite animation and palette cycle stopped. Clearing exchange lets the player list redraw
// and the parent watch again.
u32 Save(RecordMixWork *work)
{
    if (work->save != nullptr && SaveData_LinkedSaveStep(work->save, SAVE_PAGE_MODE_ALL, &work->saveProgress) == 0) {
        return work->phase;
    }
    work->saved = work->save != nullptr ? 1 : 0;
    Sound_StopEffect(RECORD_MIX_SE_EXCHANGE, kSaveFadeFrames);
    RecordMix_ShowMessage(work, RECORD_MIX_MSG_SAVED, false);
    RecordMix_SetSpriteAnimation(work, 0, 0);
    work->cycle.active = 0;
    work->frames = 0;
    System_AllowSoftReset(RECORD_MIX_SOFT_RESET_BIT);
    work->exchange = 0;
    Wait(work, RECORD_MIX_SAVED_DELAY);
    return work->phase;
}

u32 SavedDelay(RecordMixWork *work)
{
    // The old value is compared, so from 0 the move comes on the 62nd call, one later than a
    // pre-increment would give.
    if (work->frames++ > kNoticeFrames) {
        work->state = RECORD_MIX_END_SYNC;
    }
    return work->phase;
}

u32 PrintWait(RecordMixWork *work)
{
    if (RecordMix_IsPrinted(work) && work->afterWait < RECORD_MIX_STATES) {
        work->state = work->afterWait;
    }
    return work->phase;
}

using StateHandler = u32 (*)(RecordMixWork *work);
// Indexed by RecordMixState, so the order must match the enum exactly. A new state needs its
// handler at the same position: a missing entry at the end would compile as a null pointer.
constexpr StateHandler kStates[RECORD_MIX_STATES] = { Greet, JoinedWait, Joined, Idle, OpenMenu, LeaveAnswer,
    LeaveAsked, LeaveAccepted, LeaveRefused, Leaving, FadeDelay, OpenMenu, EndAnswer, Ending, EndingDelay, EndSync,
    EndSyncWait, Alone, AloneWait, MemberLeft, MemberLeftWait, MemberLeftHold, OpenMenu, MixAnswer, SendStart,
    WaitBlocks, Merge, Record, Save, SavedDelay, PrintWait };

u32 AnnounceGone(u32 netId, void *)
{
    const RecordMixNotice notice { static_cast<u8>(netId), static_cast<u8>(Connected()), 1, 0 };
    return Comm_SendServerCommand(RECORD_MIX_CMD_NOTICE, &notice, sizeof(notice));
}

// Bit 0 is masked out because the parent does not announce itself: profile bits 0b01011 are passed
// on as 0b01010, ids 1 and 3.
void AnnounceVanished(RecordMixWork *work)
{
    const u32 bits = CommMembers_GetProfileBits(RECORD_MIX_PLAYERS) & ~1u;
    CommMembers_AnnounceVanished(&work->watch, bits, work->exchange == 0, RECORD_MIX_PLAYERS, AnnounceGone, nullptr);
}

// Parent only. Acts when the profile count differs from the last one seen, and returns the phase
// to go to. The surplus test above that runs every frame, so the closed notice repeats until
// expectedCount catches up.
u32 MonitorPlayers(RecordMixWork *work)
{
    AnnounceVanished(work);
    const u32 n = RecordMix_CountProfiles();
    if (n > work->expectedCount) {
        SendClosed(1);
        work->overCount = 1;
    } else {
        work->overCount = 0;
    }
    // Without any profile (no link at all) the count never moves: alone.
    if (n == work->lastProfileCount && n != 0) {
        return RECORD_MIX_PHASE_RUN;
    }
    if (n == RECORD_MIX_PLAYERS) {
        SetBeacon(RECORD_MIX_BEACON_FULL);
        RecordMix_SetEntryLimit(work, 1);
    } else if (n <= 1) {
        // Somebody is still linked though at most one profile is known. Leaving lastProfileCount
        // unchanged makes the next frame test again, so a profile still on its way does not end
        // the corner.
        if (Connected() > 1 || CommMembers_GetConnectedBitmap() > 1) {
            return RECORD_MIX_PHASE_RUN;
        }
        work->state = RECORD_MIX_ALONE;
        RecordMix_SetEntryLimit(work, -1);
        RecordMix_CloseYesNo(work);
        work->lastProfileCount = n;
        return RECORD_MIX_PHASE_ALONE;
    } else {
        SetBeacon(RECORD_MIX_BEACON);
        // The limit is a fixed number built from the connected count, so it is worked out again in
        // the same mode after a loss. Open with 4 connected it was 5; with 3 left it becomes 4.
        if (n < work->lastProfileCount) {
            if (work->entryMode == RECORD_MIX_ENTRY_OPEN) {
                RecordMix_SetEntryLimit(work, 1);
            } else if (work->entryMode == RECORD_MIX_ENTRY_CLOSED) {
                RecordMix_SetEntryLimit(work, 0);
            }
        }
        work->expectedCount = Connected();
    }
    work->lastProfileCount = n;
    return RECORD_MIX_PHASE_RUN;
}

// A child whose parent is gone before the exchange would wait for ever: no
// answer, no end. It leaves as after an accepted request.
void WatchParent(RecordMixWork *work)
{
    // States 13 to 16 already lead out and are tested as a range, so their order in the enum
    // matters. The print wait before the fade delay counts as leaving too; without that test the
    // leaving message would start again every frame.
    if (Comm_IsPlayerConnected(0) != 0 || work->exchange != 0 || work->state == RECORD_MIX_LEAVING
        || work->state == RECORD_MIX_FADE_DELAY || (work->state >= RECORD_MIX_ENDING && work->state <= RECORD_MIX_END_SYNC_WAIT)
        || (work->state == RECORD_MIX_PRINT_WAIT && work->afterWait == RECORD_MIX_FADE_DELAY)) {
        return;
    }
    RecordMix_CloseYesNo(work);
    work->ownLeave = 1;
    work->state = RECORD_MIX_LEAVING;
}

// Sends the queue refused, tried again each frame.
void RetrySends(RecordMixWork *work)
{
    if (work->noticeUnsent != 0
        && Comm_SendCommand(RECORD_MIX_CMD_NOTICE, &work->ownNotice, sizeof(work->ownNotice)) != 0) {
        work->noticeUnsent = 0;
    }
    if (work->blockUnsent != 0
        && Comm_SendCommandByRef(RECORD_MIX_CMD_BLOCK, work->ownBlock, RECORD_MIX_BLOCK_SIZE) != 0) {
        work->blockUnsent = 0;
    }
}

// The first good call sets everything up and sets step to 1, and the next one reports done. A
// failed heap or allocation returns with step still 0, so another call starts over; the heap test
// avoids creating the heap twice.
s32 CornerInit(Process *process, u32 *step)
{
    if (*step != 0) {
        return 1;
    }
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    if (!Heap_Exists(kHeap) && Heap_Create(kParentHeap, kHeap, RECORD_MIX_CORNER_HEAP_SIZE) == 0) {
        return 0;
    }
    auto *work = static_cast<RecordMixWork *>(Process_AllocData(process, sizeof(RecordMixWork), kHeap));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof(*work));
    work->args = static_cast<RecordMixArgs *>(Process_GetArgs(process));
    work->save = work->args != nullptr ? work->args->save : nullptr;
    // After the zero fill these fields need other "none" values, because 0 would be a real
    // printer, message or palette number.
    work->printer = RECORD_MIX_NO_PRINTER;
    work->lastMessage = 0xFF;
    work->lastCycledPalette = -1;
    // Two is the smallest group that can mix. A parent with only its own profile has 1 against 2,
    // so its A is refused.
    work->expectedCount = 2;
    work->state = RECORD_MIX_GREET;
    Input_SetKeyRepeat(4, 8);
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, kWipeIn, kWipeIn, SCREEN_WIPE_BLACK, 16, 1, kHeap);
    RecordMixScreen_Setup(work);
    Sound_SetSceneAndPlayBgm(kSoundScene, 0, 0);
    RecordMixComm_SetTable(work);
    CommState_SetService7();
    if (IsParent()) {
        work->entryLimit = kStartLimit;
        CommState_SetServiceParam(kStartLimit);
    }
    if (IsParent()) {
        FieldComm_SetBeaconActivity(RECORD_MIX_BEACON);
    }
    WirelessIcon_Show();
    if (work->save != nullptr) {
        // The block is built once, on entry, from the records as they are then. Its checksum is
        // added only when the exchange starts.
        RecordMix_ExportAll(work->save, work->ownBlock);
    }
    work->vblankTask = SysTask_CreateOnVBlankList(RecordMix_PaletteTask, work, kPaletteTaskPriority);
    *step = 1;
    return 0;
}

u32 RunHandler(RecordMixWork *work)
{
    return work->state < RECORD_MIX_STATES ? kStates[work->state](work) : work->phase;
}

s32 CornerMain(Process *process, u32 *step)
{
    auto *work = static_cast<RecordMixWork *>(Process_GetData(process));
    if (work == nullptr) {
        return 1;
    }
    if (IsParent() && work->leaveBitmap != 0) {
        // A player who asked to leave and then lost the link is dropped from the requests.
        // Otherwise its bit would keep the parent's A and B refused.
        work->leaveBitmap &= CommMembers_GetConnectedBitmap();
    }
    // Handlers return work->phase to stay where they are, so it has to match the step before any
    // of them runs.
    work->phase = *step;
    RetrySends(work);
    s32 done = 0;
    switch (work->phase) {
    case RECORD_MIX_PHASE_FADE_IN:
        if (ScreenWipe_IsDone()) {
            *step = RECORD_MIX_PHASE_RUN;
            // Only a child that finds at least two others announces itself: with profiles for ids
            // 0, 1 and 2 it does, with just the parent and itself it does not.
            if (!IsParent() && RecordMix_CountProfiles() > 2) {
                Comm_SendCommand(RECORD_MIX_CMD_ARRIVED, nullptr, 0);
            }
        }
        break;
    case RECORD_MIX_PHASE_RUN: {
        u32 next = RunHandler(work);
        if (work->exchange == 0) {
            RecordMix_RedrawPlayerList(work);
        }
        RecordMix_UpdatePlayerSprites(work);
        if (IsParent()) {
            const u32 monitored = MonitorPlayers(work);
            // The monitor's answer counts only if the handler wanted to stay in the run phase, so
            // a fade-out already started is not overruled.
            if (next == RECORD_MIX_PHASE_RUN) {
                next = monitored;
            }
        } else {
            WatchParent(work);
        }
        *step = next;
        break;
    }
    // The states still run, but the monitor no longer does, so the parent cannot be sent back to
    // the start of the alone sequence.
    case RECORD_MIX_PHASE_ALONE:
        *step = RunHandler(work);
        break;
    default:
        done = ScreenWipe_IsDone() ? 1 : 0;
        break;
    }
    work->phase = *step;
    RecordMixScreen_Update(work);
    return done;
}

// Takes things down in order of use: the V-blank task and the screen first, then the command
// table, which still points at the work, and only then the work and the heap it came from. The
// null tests let it run after a setup that never got its memory.
s32 CornerExit(Process *process, u32 *)
{
    auto *work = static_cast<RecordMixWork *>(Process_GetData(process));
    if (work != nullptr) {
        if (work->vblankTask != nullptr) {
            SysTask_Remove(work->vblankTask);
            work->vblankTask = nullptr;
        }
        RecordMix_CloseYesNo(work);
        RecordMixScreen_Teardown(work);
    }
    // Late commands still parse with their sizes, with no corner to reach.
    RecordMixComm_SetTable(nullptr);
    CommState_SetServiceParam(kIdleLimit);
    CommState_ReturnToIdleCycle();
    if (work != nullptr && work->args != nullptr) {
        UnionRoomVisitors_ClearEntries(work->args->visitors);
    }
    if (work != nullptr) {
        // Releases the corner's bit here as well, in case it ends after Record has set it and
        // before Save has cleared it.
        System_AllowSoftReset(RECORD_MIX_SOFT_RESET_BIT);
    }
    Display_SetTopEngine(1);
    FieldComm_SetBeaconActivity(0);
    VBlank_SetCallback(nullptr, nullptr);
    Process_FreeData(process);
    if (Heap_Exists(kHeap)) {
        Heap_Destroy(kHeap);
    }
    return 1;
}

RecordMixFigureIndex sFigureIndex = nullptr;

} // namespace

void RecordMix_SetFigureIndex(RecordMixFigureIndex lookup)
{
    sFigureIndex = lookup;
}

// The remainder keeps any lookup result inside the 16 figures. Without a lookup, appearance 35
// gives 35 % 16 = 3.
u32 RecordMix_FigureIndex(u32 gender, u32 appearance)
{
    const u32 index = sFigureIndex != nullptr ? sFigureIndex(gender, appearance) : appearance;
    return index % RECORD_MIX_FIGURES;
}

u32 RecordMix_CountProfiles()
{
    return static_cast<u32>(std::popcount(CommMembers_GetProfileBits(RECORD_MIX_PLAYERS)));
}

// Stores the limit, the mode and hands the limit to the link. With 3 connected, n 0 gives 3 and n
// 1 gives 4; with 5 connected, n 1 would give 6 and is cut to 5. The mode is kept so
// MonitorPlayers can apply it again later.
void RecordMix_SetEntryLimit(RecordMixWork *work, s32 n)
{
    if (work == nullptr || !IsParent()) {
        return;
    }
    u32 limit = 0;
    if (n < 0) {
        limit = 1;
        work->entryMode = RECORD_MIX_ENTRY_ALONE;
    } else {
        limit = Connected() + static_cast<u32>(n);
        limit = limit < RECORD_MIX_PLAYERS ? limit : RECORD_MIX_PLAYERS;
        work->entryMode = n == 1 ? RECORD_MIX_ENTRY_OPEN : RECORD_MIX_ENTRY_CLOSED;
    }
    work->entryLimit = limit;
    CommState_SetServiceParam(limit);
}

void RecordMix_OnExchangeStart(RecordMixWork *work)
{
    RecordMix_SetTitle(work, RECORD_MIX_MSG_TITLE_EXCHANGE);
    RecordMix_SetSpriteAnimation(work, 0, RECORD_MIX_CENTRE_EXCHANGE);
    work->cycle.active = 1;
}

// Clears the receive bookkeeping and notes who is connected before anything is sent, as
// AllBlocksIn compares against both. The block is sealed before the send because the receiver gets
// its checksum with it. A refused send is left to RetrySends.
void RecordMix_StartExchange(RecordMixWork *work)
{
    work->receivedCount = 0;
    work->receivedBits = 0;
    work->exchangeBits = CommMembers_GetConnectedBitmap() & ((1u << RECORD_MIX_SLOTS) - 1);
    work->exchange = 1;
    RecordMix_SealBlock(work->ownBlock);
    work->blockUnsent = Comm_SendCommandByRef(RECORD_MIX_CMD_BLOCK, work->ownBlock, RECORD_MIX_BLOCK_SIZE) == 0;
    RecordMix_OnExchangeStart(work);
    RecordMix_OnLinkEvent(work, RECORD_MIX_EVENT_EXCHANGE, 0);
    CommState_SetErrorCheck(1, 1);
    Sound_PlayEffect(RECORD_MIX_SE_EXCHANGE);
}

// Event numbers are the numbers of the states they lead to, which is why events 7 and 8 are stored
// directly as the state. Changing either enum means changing both.
void RecordMix_OnLinkEvent(RecordMixWork *work, u32 kind, u32 netId)
{
    if (work == nullptr) {
        return;
    }
    switch (kind) {
    case RECORD_MIX_EVENT_RESTART:
        RecordMix_ClearMessage(work);
        work->state = RECORD_MIX_JOINED;
        break;
    case RECORD_MIX_EVENT_LEAVE_ACCEPTED:
    case RECORD_MIX_EVENT_LEAVE_REFUSED:
        work->state = kind;
        break;
    case RECORD_MIX_EVENT_ENDED:
        RecordMix_CloseYesNo(work);
        work->state = RECORD_MIX_ENDING;
        break;
    case RECORD_MIX_EVENT_MEMBER_LEAVES:
        if (work->ownLeave != 0 || netId >= RECORD_MIX_PLAYERS) {
            return;
        }
        // The name is set before the own-id test, so the template also holds it when the notice is
        // about this player.
        RecordMix_SetSlotName(work, netId);
        if (netId == OwnId()) {
            return;
        }
        RecordMix_CloseYesNo(work);
        if (IsParent()) {
            work->leaveBitmap &= ~(1u << netId);
            // Marks the member as already announced, so the monitor does not announce the same
            // departure again when the link drops.
            work->watch.noticed |= 1u << netId;
        }
        work->state = RECORD_MIX_MEMBER_LEFT;
        break;
    case RECORD_MIX_EVENT_EXCHANGE:
        RecordMix_StopPrinter(work);
        RecordMix_ShowMessage(work, RECORD_MIX_MSG_EXCHANGE, false);
        RecordMix_CloseYesNo(work);
        work->state = RECORD_MIX_WAIT_BLOCKS;
        break;
    default:
        break;
    }
}

// Only an idle corner shows the arrival and, at the parent, closes until Joined reopens it. In any
// other state just the expected count is updated and pending leave requests are dropped, so the
// current question or notice is not interrupted.
void RecordMix_OnPlayerJoined(RecordMixWork *work, u32 kind, u32 netId)
{
    if (work == nullptr || netId >= RECORD_MIX_PLAYERS) {
        return;
    }
    if (work->state == RECORD_MIX_IDLE) {
        if (kind != 1) {
            Debug_AssertFailed();
            return;
        }
        RecordMix_SetSlotName(work, netId);
        RecordMix_SetEntryLimit(work, 1);
        work->state = RECORD_MIX_JOINED_WAIT;
        work->expectedCount = Connected();
        work->leaveBitmap = 0;
        if (IsParent()) {
            SendClosed(1);
        }
        return;
    }
    work->leaveBitmap = 0;
    work->expectedCount = Connected();
}

const ProcessTemplate RecordMix_ProcessTemplate { CornerInit, CornerMain, CornerExit, -1 };
