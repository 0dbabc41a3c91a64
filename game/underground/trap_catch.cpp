// Catching, ending, releasing and freeing; the caught player's effect and
// the other machines' view of him; the traps' ticker news.
#include "game/data/records/game_records.h"
#include "game/data/underground/underground_block.h"
#include "game/link/comm_keys.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/underground/dig_sites.h"
#include "game/underground/trap_games.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kHost = 0;
constexpr u32 kPlayers = 8;
// The reason under which an own effect holds the input. Whatever adds it must see it removed
// again, or the player stays stopped.
constexpr u32 kEffectStop = 16;
constexpr u32 kTaskPriority = 100;
constexpr u32 kSoundCaught = 1570;
constexpr u32 kSoundBurst = 1545;
constexpr u32 kSoundEscape = 1547;
constexpr u32 kSoundTurn = 1515;
constexpr u32 kSoundPush = 1631;
constexpr u32 kRescueScore = 34;
constexpr u32 kRecordHitOthers = 7;
constexpr u32 kRecordTimesCaught = 8;
constexpr u32 kRecordFreed = 9;
constexpr u32 kSpinFrames = 8;

// Facing 0 up, 1 down, 2 left, 3 right.
constexpr s32 kStepX[4] = { 0, 0, -1, 1 };
// Z grows downward, so a step up is -1. Both step tables are indexed by the facing.
constexpr s32 kStepZ[4] = { -1, 1, 0, 0 };
// Kinds 1-4 (and 5-8) push up, right, down, left.
constexpr u8 kPushDirection[4] = { 0, 3, 1, 2 };
// Clockwise: up to right, right to down, down to left, left to up.
constexpr u8 kClockwise[4] = { 3, 2, 0, 1 };

// Decides which step function, hold and clean-up a trap kind gets. Kinds in no family fall to
// None, and neither None nor Empty starts an own effect.
enum class Family : u8 { None, Push, Sink, Controls, Game, Alert, Empty };

Family FamilyOf(u32 kind)
{
    if (kind >= 1 && kind <= 8) {
        return Family::Push;
    }
    if (kind == 11 || kind == 12) {
        return Family::Sink;
    }
    if (kind == 13 || kind == 14) {
        return Family::Controls;
    }
    // Must be tested before the game range below, which also spans 24 to 27; the other way round,
    // kind 25 would start a game instead of an alert.
    if (kind >= 24 && kind <= 27) {
        return Family::Alert;
    }
    if (kind >= 18 && kind <= 31) {
        return Family::Game;
    }
    return kind == 33 ? Family::Empty : Family::None;
}

bool IsAlert(u32 kind)
{
    return FamilyOf(kind) == Family::Alert;
}

const UndergroundLinkOps &Link()
{
    return UndergroundLink_Get();
}

u32 OwnId()
{
    return Link().ownId();
}

bool OnHost()
{
    return OwnId() == kHost;
}

TrapManager *Traps()
{
    return TrapManager_Get();
}

// Reads the save through the manager, so the manager must exist when this is called.
UndergroundBlock *Block()
{
    return UndergroundBlock_Get(UndergroundField_GetSaveData(Traps()->fieldSystem));
}

UndergroundMessageBox *Box()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[0] : nullptr;
}

void AddRecord(u32 word)
{
    UndergroundBlock_AddRecord(Block(), word, 1);
}

void Broadcast(u32 command, const void *data, u32 size)
{
    Link().sendServer(command, data, size);
}

void ClearNaturalSlot(u32 slot)
{
    UndergroundBlock *block = Block();
    if (block != nullptr && slot < UNDERGROUND_NATURAL_TRAPS) {
        block->naturalTrapKinds[slot] = 0;
        // A position takes three bytes, so slot 4 starts at byte 12.
        UndergroundBlock_PackPosition(block->naturalTrapPositions + 3 * slot, 0, 0);
    }
}

} // namespace

// The common first step of every own effect: the trap's name and message
// 70 at once, the own input held.
void TrapManager_BeginEffect()
{
    TrapManager *traps = Traps();
    if (traps == nullptr) {
        return;
    }
    s32 x = 0;
    s32 z = 0;
    s32 facing = 0;
    if (UndergroundField_GetAvatarTile(traps->fieldSystem, &x, &z, &facing)) {
        UndergroundField_AddTrapBurst(traps->fieldSystem, x, z);
    } else {
        Sound_PlayEffect(kSoundBurst);
    }
    UndergroundMessageBox_SetTrapName(Box(), 0, traps->ownKind);
    UndergroundMessageBox_ShowEntryAtOnce(Box(), TRAP_MSG_CAUGHT, 0, nullptr);
    CommPlayer_AddStopReason(kEffectStop);
}

// Sends the player to the tile he came from, worked out from the stored catch and not from where
// he stands. With the trap at x 10 and direction 3 (right), he is turned left and asks for x 9.
// The catch must therefore be in lastCatch before any effect starts.
void TrapManager_RequestStepOff(u32 direction)
{
    if (Traps() == nullptr) {
        return;
    }
    const TrapRecord &at = Traps()->lastCatch[OwnId() < kPlayers ? OwnId() : 0].trap;
    const u32 back = Direction_Opposite(direction & 3);
    CommPlayer_SetOwnDirection(back);
    CommPlayer_SendOwnPositionAt(1, static_cast<u16>(at.x + kStepX[back]), static_cast<u16>(at.z + kStepZ[back]));
}

namespace {

void BeginEffect()
{
    TrapManager_BeginEffect();
}

void RequestStepOff(u32 direction)
{
    TrapManager_RequestStepOff(direction);
}

void CloseBox()
{
    UndergroundMessageBox_Close(Box());
}

// With onTrap set it tests the trap's own tile, otherwise the neighbouring tile that
// RequestStepOff asks for. False too when the avatar has no tile, so callers that wait on it also
// count frames.
bool IsAtTrapTile(u32 direction, bool onTrap)
{
    s32 x = 0;
    s32 z = 0;
    s32 facing = 0;
    if (!UndergroundField_GetAvatarTile(Traps()->fieldSystem, &x, &z, &facing)) {
        return false;
    }
    const TrapRecord &at = Traps()->lastCatch[OwnId() < kPlayers ? OwnId() : 0].trap;
    const u32 back = Direction_Opposite(direction & 3);
    const s32 tx = onTrap ? at.x : at.x + kStepX[back];
    const s32 tz = onTrap ? at.z : at.z + kStepZ[back];
    return x == tx && z == tz;
}

// Tells the host that the own effect is over. The effect itself stays until the host's ended
// message comes back through TrapManager_HandleTrapEnded.
void SendDone()
{
    Link().send(TRAP_CMD_DONE, nullptr, 0);
}

// The sink's depth (20.12): 2.0 for kind 11, 3.0 for kind 12; the escape
// jump's heights.
constexpr s32 kOne = 4096;
constexpr s32 kJumpHeights[5] = { -1, 3, 7, 11, 15 };
constexpr u32 kSinkModel = 32;

void SetHeight(s32 height)
{
    UndergroundField_SetAvatarHeight(Traps()->fieldSystem, height);
}

void RemoveSinkModel(TrapEffect &e)
{
    UndergroundField_RemoveTrapModel(Traps()->fieldSystem, e.marker);
    e.marker = nullptr;
}

void FreeEffect()
{
    TrapManager *traps = Traps();
    traps->effectRunning = 0;
    traps->effect = {};
}

// The frame of the own push: after the opening, command 38 in the 28th
// frame and the dim and pose three frames later.
void StepPush(TrapEffect &e)
{
    // States 0 to 3 take one frame each, then state 4 counts. Count 28 thus falls in the effect's
    // 32nd frame and count 31 in its 35th. From state 6 on nothing happens here until
    // FinishEffect.
    switch (e.state) {
    case 0:
        BeginEffect();
        e.state++;
        break;
    case 1:
    case 2:
    case 3:
        e.state++;
        break;
    case 4:
        e.counter++;
        // An exact match, so the command goes out once. The host compares the kind with the one it
        // has on record before it starts the slide.
        if (e.counter == 28) {
            const u8 kind = Traps()->ownKind;
            Link().send(TRAP_CMD_PUSH_START, &kind, 1);
        }
        if (e.counter >= 31) {
            CommPlayer_RemoveStopReason(kEffectStop);
            CloseBox();
            Sound_PlayEffect(kSoundPush);
            e.state = 5;
        }
        break;
    case 5:
        e.state = 6;
        break;
    default:
        break;
    }
}

// The usual path is 0 to 5, then 7 while the player is stuck. TrapManager_HandleSinkEscape moves
// it to 14, from where it reports and passes through 9 to 8. A catch without a record goes from 14
// through 11 and 12 instead, stepping off before it reports.
void StepSink(TrapEffect &e)
{
    s32 x = 0;
    s32 z = 0;
    s32 facing = 0;
    switch (e.state) {
    case 0:
        BeginEffect();
        e.counter = 0;
        e.state++;
        break;
    case 1:
    case 2:
    case 3:
        e.state++;
        break;
    case 4:
        e.counter++;
        // Waits for the avatar to stand on the trap's tile, but gives up on the 61st count so that
        // the effect cannot hang here.
        if (e.counter > 60 || IsAtTrapTile(e.direction, true)) {
            e.counter = 0;
            e.state = 5;
        }
        break;
    case 5:
        e.counter++;
        if (e.counter > 30) {
            CommPlayer_RemoveStopReason(kEffectStop);
            CloseBox();
            e.state = 7;
            const bool deep = e.kind == 12;
            if (UndergroundField_GetAvatarTile(Traps()->fieldSystem, &x, &z, &facing)) {
                e.marker = UndergroundField_AddTrapModel(Traps()->fieldSystem, x, z, deep ? 3 : 2, kSinkModel);
            }
            // Kind 11 gives -2 * 4096 = -8192, kind 12 gives -12288.
            SetHeight((deep ? -3 : -2) * kOne);
        }
        break;
    case 7:
        // The sound plays when the facing differs from the last one seen, so holding one direction
        // stays silent. The starting facing was stored by TrapManager_StartOwnEffect.
        if (UndergroundField_GetAvatarTile(Traps()->fieldSystem, &x, &z, &facing) && facing != e.lastFacing) {
            Sound_PlayEffect(kSoundTurn);
            e.lastFacing = static_cast<u8>(facing);
            e.jump = 0;
        }
        break;
    case 11:
        // Cleared because the step off is asked for here; otherwise a later FinishEffect with
        // stepOff set would ask for it a second time.
        e.noRecord = 0;
        CommPlayer_RemoveStopReason(kEffectStop);
        RequestStepOff(e.direction);
        e.counter = 0;
        e.state = 12;
        break;
    case 12:
        e.counter++;
        // Reports once the player stands beside the trap, or after 61 frames if he never gets
        // there.
        if (IsAtTrapTile(e.direction, false) || e.counter > 60) {
            SendDone();
            e.state = 8;
        }
        break;
    case 9:
        // Runs one frame after the last jump height, so that height is shown for a frame before
        // the avatar is back on the ground.
        SetHeight(0);
        e.state = 8;
        break;
    case 14:
        // The escape jump, then the report.
        SetHeight(kJumpHeights[e.jump < 5 ? e.jump : 4] * kOne);
        // One height per frame for jump 0 to 4; the fifth frame removes the model and chooses
        // between reporting at once and stepping off first.
        if (++e.jump >= 5) {
            RemoveSinkModel(e);
            if (e.noRecord != 0) {
                e.state = 11;
            } else {
                SendDone();
                e.state = 9;
            }
        }
        break;
    default:
        break;
    }
}

// Shows the opening for 30 counts and changes the keys on the 31st. State 1 then ends the work
// here, but the key effect lasts until FinishEffect clears it.
void StepControls(TrapEffect &e)
{
    if (e.state != 0) {
        return;
    }
    e.counter++;
    if (e.counter == 1) {
        BeginEffect();
    }
    if (e.counter > 30) {
        CloseBox();
        e.state = 1;
        if (Traps()->ownKind == 13) {
            Comm_SetKeyEffectMirror();
        } else {
            Comm_SetKeyEffectRandom();
        }
        CommPlayer_RemoveStopReason(kEffectStop);
    }
}

// Alerts: the opening, then the player has got free at once.
void StepOpening(TrapEffect &e)
{
    // States 0 to 5 take a frame each and state 6 lasts 31 counts. State 7 then reports at once,
    // or for a catch without a record goes through 11 and 12 to step off first.
    switch (e.state) {
    case 0:
        BeginEffect();
        e.counter = 0;
        e.state++;
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        e.state++;
        break;
    case 6:
        e.counter++;
        if (e.counter > 30) {
            CloseBox();
            e.state = 7;
        }
        break;
    case 7:
        if (e.noRecord != 0) {
            e.state = 11;
        } else {
            SendDone();
            e.state = 8;
        }
        break;
    case 11:
        CommPlayer_RemoveStopReason(kEffectStop);
        e.noRecord = 0;
        RequestStepOff(e.direction);
        e.counter = 0;
        e.state = 12;
        break;
    case 12:
        // The step off gets nine frames here, without a check that the player has arrived.
        if (++e.counter > 8) {
            SendDone();
            e.state = 8;
        }
        break;
    default:
        break;
    }
}

// The end (command 42) and the abort of the own effect.
void FinishEffect(u32 kind, bool stepOff)
{
    // Takes the kind as an argument because the effect may already be gone while ownKind is still
    // set. The callers reset ownKind themselves afterwards.
    TrapManager *traps = Traps();
    // The keys and the sound go back even when a pause took the effect.
    if (FamilyOf(kind) == Family::Controls) {
        Comm_ClearKeyEffect();
    }
    // Games never set effectRunning, so they must be passed on before the test below, which would
    // otherwise return without ending the game.
    if (FamilyOf(kind) == Family::Game) {
        TrapGame_Finish(stepOff ? 1 : 0);
        return;
    }
    if (traps->effectRunning == 0) {
        return;
    }
    // A copy is enough, since FreeEffect clears the manager's own one at the end.
    TrapEffect e = traps->effect;
    switch (FamilyOf(kind)) {
    case Family::Push:
        Sound_StopEffect(kSoundPush, 0);
        break;
    case Family::Sink:
        RemoveSinkModel(e);
        SetHeight(0);
        // noRecord is still set here only if state 11 has not yet asked for the step off, so the
        // request is not doubled.
        if (stepOff && e.noRecord != 0) {
            RequestStepOff(e.direction);
        }
        CommPlayer_RemoveStopReason(kEffectStop);
        break;
    case Family::Alert:
        if (stepOff && e.noRecord != 0) {
            RequestStepOff(e.direction);
        }
        CommPlayer_RemoveStopReason(kEffectStop);
        break;
    default:
        break;
    }
    FreeEffect();
}

// Turns the other caught players on the spot, as this machine shows them. Pushed players and those
// with changed keys keep their facing.
void StepSpinWatches()
{
    TrapManager *traps = Traps();
    for (u32 n = 0; n < kPlayers; n++) {
        TrapSpinWatch &watch = traps->spin[n];
        if (watch.active == 0) {
            continue;
        }
        const s32 facing = CommPlayer_GetDirection(n);
        // A facing outside 0 to 3 would index past kClockwise, so the watch is dropped for good
        // instead.
        if (facing < 0 || facing > 3) {
            watch = {};
            continue;
        }
        const Family family = FamilyOf(watch.kind);
        if (family == Family::Push || family == Family::Controls) {
            continue;
        }
        // The count rises before the test, so the first turn comes in the eighth frame. Starting
        // from up, the player faces right, down, left and up again after 32 frames.
        if (++watch.counter % kSpinFrames == 0) {
            CommPlayer_SetDirection(n, kClockwise[facing]);
        }
    }
}

void Task(SysTask *, void *)
{
    TrapManager *traps = Traps();
    if (traps == nullptr) {
        return;
    }
    // Set by TrapManager_HandleRescued for the rescuer. His input comes back in the first frame in
    // which the message box is found closed.
    if (traps->unfreezeOnClose != 0 && UndergroundMessageBox_IsOpen(Box()) == 0) {
        traps->unfreezeOnClose = 0;
        CommPlayer_RestartInput();
    }
    StepSpinWatches();
    // Tested after the spin watches, because other players have to turn even when this one is not
    // caught.
    if (traps->effectRunning == 0) {
        return;
    }
    TrapEffect &e = traps->effect;
    switch (FamilyOf(e.kind)) {
    case Family::Push:
        StepPush(e);
        break;
    case Family::Sink:
        StepSink(e);
        break;
    case Family::Controls:
        StepControls(e);
        break;
    case Family::Alert:
        StepOpening(e);
        break;
    default:
        break;
    }
}

const void *Profile(u32 id)
{
    return Link().profile(id);
}

// The message with up to two players' names in slots 0 and 1.
u32 FormatNames(u32 message, u32 first, u32 second, String *out)
{
    // Passing kPlayers as the second player means that the message has one name. A missing profile
    // for a player who was asked for gives 0 and leaves `out` unchanged.
    const auto *a = static_cast<const TrainerInfo *>(Profile(first));
    const auto *b = second < kPlayers ? static_cast<const TrainerInfo *>(Profile(second)) : nullptr;
    if (a == nullptr || out == nullptr || (second < kPlayers && b == nullptr)) {
        return 0;
    }
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_MESSAGE_BANK, UNDERGROUND_HEAP_ID);
    StringTemplate *words = StringTemplate_New(UNDERGROUND_HEAP_ID);
    u32 done = 0;
    if (loader != nullptr && words != nullptr) {
        StringTemplate_SetPlayerName(words, 0, a);
        if (b != nullptr) {
            StringTemplate_SetPlayerName(words, 1, b);
        }
        String *text = MessageLoader_GetNewFormattedString(words, loader, message, UNDERGROUND_HEAP_ID);
        // The length must be below the capacity, so a text of exactly the capacity is dropped
        // rather than cut.
        if (text != nullptr && String_GetLength(text) < out->capacity) {
            String_Copy(out, text);
            done = 1;
        }
        if (text != nullptr) {
            String_Free(text);
        }
    }
    if (words != nullptr) {
        StringTemplate_Free(words);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    return done;
}

// Null while no task runs; this keeps a second start from creating another task and a second stop
// from removing one twice.
SysTask *sTask;

// Guards the handlers of the host's rulings, so that a result sent by any other player is ignored.
bool FromHost(u32 netId)
{
    return Traps() != nullptr && netId == kHost;
}

// Guards the handlers of the players' requests: the host alone acts on them, and the sender's id
// says whose trap is meant.
bool FromPlayerOnHost(u32 netId)
{
    return Traps() != nullptr && netId < kPlayers && OnHost();
}

} // namespace

void TrapManager_StartTask()
{
    if (sTask == nullptr) {
        sTask = SysTask_Create(Task, nullptr, kTaskPriority);
    }
}

void TrapManager_StopTask()
{
    if (sTask != nullptr) {
        SysTask_Remove(sTask);
        sTask = nullptr;
    }
}

// Sets the hold that goes with the family: 3 for pushes, 4 for sinks, 1 for changed keys, 2 for
// alerts and games. Sinks also get an escape count, 10 for kind 11 and 20 for kind 12.
void TrapManager_MarkCaught(u32 n, u32 kind)
{
    if (n >= kPlayers) {
        return;
    }
    switch (FamilyOf(kind)) {
    case Family::Push:
        Underground_SetHold(n, 3);
        CommPlayer_HoldSlide(n);
        break;
    case Family::Sink:
        Underground_SetHold(n, 4);
        CommPlayer_SetEscapeCount(n, kind == 11 ? 10 : 20);
        break;
    case Family::Controls:
        Underground_SetHold(n, 1);
        CommPlayer_SetStepCountdown(n, 30);
        break;
    case Family::Alert:
    case Family::Game:
        Underground_SetHold(n, 2);
        break;
    default:
        break;
    }
    UndergroundFlags_ShowCaught(n);
}

// Undoes MarkCaught for the kind it was called with, so the old kind must still be known. For
// alerts and games the hold stays, which is why TrapManager_EndTrap and TrapManager_Rescue clear
// it themselves.
void TrapManager_UnmarkCaught(u32 n, u32 kind)
{
    if (n >= kPlayers) {
        return;
    }
    switch (FamilyOf(kind)) {
    case Family::Push:
        Underground_ClearHold(n);
        CommPlayer_StopSlide(n);
        break;
    case Family::Sink:
        Underground_ClearHold(n);
        CommPlayer_ClearEscapeCount(n);
        break;
    case Family::Controls:
        Underground_ClearHold(n);
        CommPlayer_ClearStepCountdown(n);
        break;
    default:
        break;
    }
    UndergroundFlags_ShowFreed(n);
}

u32 TrapManager_CheckPlayer(u32 n)
{
    if (Traps() == nullptr || n >= kPlayers || CommPlayer_GetPlayerInputState(n) == 0) {
        return 0;
    }
    return TrapManager_CatchOnTile(n);
}

// Returns 1 when the player was caught. The trap record is used up by the catch, so a second
// player on the same tile finds nothing of it.
u32 TrapManager_CatchOnTile(u32 n)
{
    TrapManager *traps = Traps();
    if (traps == nullptr || n >= kPlayers || UndergroundDig_IsPlayerDigging(n) != 0) {
        return 0;
    }
    TrapRecord *record = TrapManager_FindTrap(CommPlayer_GetRulingX(n), CommPlayer_GetRulingZ(n));
    if (record == nullptr) {
        return 0;
    }
    // A player who is still caught changes traps: the old one is undone first, or its slide or
    // count would run on beside the new one.
    if (traps->caughtKind[n] != 0) {
        Underground_ClearHold(n);
        TrapManager_UnmarkCaught(n, traps->caughtKind[n]);
    }
    const u8 kind = record->kind;
    TrapManager_MarkCaught(n, kind);
    // Holds a copy of the record, since the message and the clean-up below need it independently
    // of the list. Group numbers from TRAP_NATURAL_GROUP up mark a trap that no player laid, whose
    // slot in the save block is emptied too.
    TrapEventRecord event { *record, static_cast<u8>(TrapManager_GetGroup(record)), static_cast<u8>(n) };
    if (event.owner >= TRAP_NATURAL_GROUP) {
        ClearNaturalSlot(record->slot);
    }
    Broadcast(TRAP_CMD_CAUGHT, &event, sizeof event);
    traps->caughtKind[n] = kind;
    // Must stay last, as `record` is read up to this point.
    TrapManager_DeleteRecord(record);
    return 1;
}

// The same ruling for a catch that has no trap in the list: the event is built from the arguments,
// no record is deleted and no natural slot is cleared.
void TrapManager_CatchWithoutRecord(u32 n, u32 owner, u32 kind, u16 x, u16 z, u32 direction)
{
    TrapManager *traps = Traps();
    if (traps == nullptr || n >= kPlayers || kind < 1 || kind > TRAP_KINDS) {
        return;
    }
    if (traps->caughtKind[n] != 0) {
        TrapManager_UnmarkCaught(n, traps->caughtKind[n]);
    }
    TrapManager_MarkCaught(n, kind);
    // The last byte packs the player, the direction in bits 4 and 5, and the no-record flag.
    // Player 2 with direction 3 gives 0x32 before the flag is added, and TrapManager_HandleCaught
    // shifts the 3 out again.
    const TrapEventRecord event { { x, z, static_cast<u8>(kind), 0 }, static_cast<u8>(owner),
        static_cast<u8>(n | (direction & 3) << 4 | TRAP_EVENT_NO_RECORD) };
    Broadcast(TRAP_CMD_CAUGHT, &event, sizeof event);
    traps->caughtKind[n] = static_cast<u8>(kind);
}

void TrapManager_HandleCaught(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId) || size < sizeof(TrapEventRecord) || data == nullptr) {
        return;
    }
    TrapEventRecord event;
    // Copied out because the received bytes need not be aligned for the struct.
    std::memcpy(&event, data, sizeof event);
    const u32 n = event.flags & TRAP_EVENT_PLAYER_MASK;
    const u32 kind = event.trap.kind;
    if (n >= kPlayers || kind < 1 || kind > TRAP_KINDS) {
        return;
    }
    TrapManager *traps = Traps();
    Sound_PlayEffect(kSoundCaught);
    // Must come before TrapManager_StartOwnEffect, whose step functions read the trap's tile from
    // here.
    traps->lastCatch[n] = event;
    // Each alert kind has its own message: kind 26 gives TRAP_NEWS_ALERT + 2. The other kinds set
    // a flag on the stored copy, which TrapManager_PollCatchText picks up.
    if (IsAlert(kind)) {
        traps->alertNews[n] = static_cast<u8>(TRAP_NEWS_ALERT + kind - 24);
    } else {
        traps->lastCatch[n].flags |= TRAP_EVENT_NEWS;
    }
    const u32 own = OwnId();
    if (n == own) {
        TrapManager_StartOwnEffect(n, kind, (event.flags & TRAP_EVENT_NO_RECORD) != 0 ? 1 : 0, event.flags >> 4 & 3);
        AddRecord(kRecordTimesCaught);
    } else {
        TrapManager_StartSpinWatch(n, kind);
    }
    // Runs on the machine of the player who laid the trap. Catching himself does not count as
    // hitting another, but the trap is still taken off his own list and saved.
    if (event.owner == own) {
        if (n != own) {
            AddRecord(kRecordHitOthers);
        }
        UndergroundField_CountTrapHit(traps->fieldSystem);
        TrapManager_RemoveOwnTrap(event.trap.x, event.trap.z);
        TrapManager_SaveOwnTraps();
    }
}

void TrapManager_StartOwnEffect(u32 n, u32 kind, u32 noRecord, u32 direction)
{
    TrapManager *traps = Traps();
    if (traps == nullptr || kind < 1 || kind > TRAP_KINDS) {
        return;
    }
    // Ends the effect that may still be running. It resets ownKind to 0, so the new kind has to be
    // stored after it.
    TrapManager_AbortOwnEffect(n, 1);
    traps->ownKind = static_cast<u8>(kind);
    const Family family = FamilyOf(kind);
    if (family == Family::None || family == Family::Empty) {
        return;
    }
    if (family == Family::Game) {
        Underground_SetHold(n, 2);
        TrapGame_Start(kind, noRecord, direction);
        return;
    }
    s32 x = 0;
    s32 z = 0;
    s32 facing = 0;
    UndergroundField_GetAvatarTile(traps->fieldSystem, &x, &z, &facing);
    // The state and the counter start at 0, and the step functions rely on that.
    traps->effect = { 0, static_cast<u8>(kind), static_cast<u8>(direction & 3), static_cast<u8>(noRecord != 0),
        static_cast<u8>(facing), 0, 0 };
    traps->effectRunning = 1;
    if (family == Family::Sink) {
        Underground_SetHold(n, 4);
    } else if (family == Family::Controls) {
        Underground_SetHold(n, 1);
        // Holds the input from the catch on, since StepControls opens the effect only when the
        // task next runs.
        CommPlayer_AddStopReason(kEffectStop);
    } else if (family != Family::Push) {
        Underground_SetHold(n, 2);
    }
}

void TrapManager_AbortOwnEffect(u32 n, u32 stepOff)
{
    TrapManager *traps = Traps();
    if (traps == nullptr || traps->ownKind == 0) {
        return;
    }
    FinishEffect(traps->ownKind, stepOff != 0);
    // The host has already set the hold of a new catch in MarkCaught by the time this runs.
    // Clearing it here would lose the hold of a push, which TrapManager_StartOwnEffect does not
    // set again.
    if (OwnId() != kHost) {
        Underground_ClearHold(n);
    }
    CommPlayer_RemoveStopReason(kEffectStop);
    Sound_PlayEffect(kSoundBurst);
    CloseBox();
    traps->ownKind = 0;
}

void TrapManager_HandlePushStart(u32 netId, u32 size, const void *data, void *)
{
    if (!FromPlayerOnHost(netId) || size < 1 || data == nullptr) {
        return;
    }
    const u32 kind = static_cast<const u8 *>(data)[0];
    // A rescue or release that reached the host first leaves nothing to
    // push: between honest players that is no fault.
    if (kind != Traps()->caughtKind[netId]) {
        std::fprintf(stderr, "traps: push start of kind %u for player %u, who holds %u\n", kind, netId,
            Traps()->caughtKind[netId]);
        return;
    }
    if (FamilyOf(kind) == Family::Push) {
        // Kinds 5 to 8 repeat the directions of 1 to 4 with the last argument set: kind 6 gives
        // index 5 % 4 = 1, a push to the right.
        CommPlayer_StartSlide(netId, kPushDirection[(kind - 1) % 4], kind >= 5 ? 1 : 0);
    }
}

void TrapManager_HandleSinkEscape(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId) || size < 1 || data == nullptr) {
        return;
    }
    TrapManager *traps = Traps();
    const u32 n = static_cast<const u8 *>(data)[0];
    if (n < kPlayers && n == OwnId() && FamilyOf(traps->ownKind) == Family::Sink && traps->effectRunning != 0) {
        // Enters the jump from whatever state the sink is in; StepSink has no way into state 14 by
        // itself.
        traps->effect.state = 14;
        traps->effect.jump = 0;
        Sound_PlayEffect(kSoundEscape);
    }
}

void TrapManager_EndTrap(u32 n)
{
    TrapManager *traps = Traps();
    if (traps == nullptr || n >= kPlayers) {
        return;
    }
    // A second report for the same trap finds no hold left, so the end is broadcast once.
    if (Underground_IsHeld(n) != 0) {
        Underground_ClearHold(n);
        TrapManager_UnmarkCaught(n, traps->caughtKind[n]);
        // Bytes are the kind, the player, 1, and whether to step off, here 0. The kind has to be
        // read before it is reset below.
        const u8 ended[4] = { traps->caughtKind[n], static_cast<u8>(n), 1, 0 };
        Broadcast(TRAP_CMD_ENDED, ended, sizeof ended);
    }
    traps->caughtKind[n] = 0;
}

void TrapManager_OnCountEnded(u32 n, u32)
{
    if (OnHost()) {
        TrapManager_EndTrap(n);
    }
}

void TrapManager_HandleTrapDone(u32 netId, u32, const void *, void *)
{
    if (FromPlayerOnHost(netId)) {
        TrapManager_EndTrap(netId);
    }
}

void TrapManager_HandleTrapEnded(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    // The size and null tests come before the player byte is read.
    if (!FromHost(netId) || size < 4 || bytes == nullptr || bytes[1] >= kPlayers) {
        return;
    }
    TrapManager *traps = Traps();
    const u32 kind = bytes[0];
    const u32 n = bytes[1];
    TrapManager_StopSpinWatch(n);
    if (n == OwnId() && traps->ownKind != 0) {
        // Runs before ownKind is reset, as it needs the kind to choose the clean-up.
        FinishEffect(traps->ownKind, bytes[3] != 0);
        traps->ownKind = 0;
    }
    // Alerts have news of their own from the moment of the catch, so getting free from one is not
    // announced.
    if (!IsAlert(kind)) {
        traps->escapedNews[n] = 1;
    }
    if (OwnId() != kHost) {
        Underground_ClearHold(n);
    }
}

// Frees the sender without a broadcast, unlike TrapManager_EndTrap. With the no-record flag gone,
// TrapManager_IsNoRescueCatch answers 0 for him again.
void TrapManager_HandleRelease(u32 netId, u32, const void *, void *)
{
    if (!FromPlayerOnHost(netId)) {
        return;
    }
    TrapManager *traps = Traps();
    Underground_ClearHold(netId);
    if (traps->caughtKind[netId] != 0) {
        TrapManager_UnmarkCaught(netId, traps->caughtKind[netId]);
    }
    traps->caughtKind[netId] = 0;
    traps->lastCatch[netId].flags &= static_cast<u8>(~TRAP_EVENT_NO_RECORD);
}

u32 TrapManager_IsNoRescueCatch(u32 n)
{
    return Traps() != nullptr && n < kPlayers && (Traps()->lastCatch[n].flags & TRAP_EVENT_NO_RECORD) != 0 ? 1 : 0;
}

// The message needs the kind, so caughtKind is reset after it is sent. With his input state at 0
// the rescuer is passed over by TrapManager_CheckPlayer.
void TrapManager_Rescue(u32 rescuer, u32 caught)
{
    TrapManager *traps = Traps();
    if (traps == nullptr || rescuer >= kPlayers || caught >= kPlayers) {
        return;
    }
    Underground_ClearHold(caught);
    TrapManager_UnmarkCaught(caught, traps->caughtKind[caught]);
    const u8 rescued[3] = { static_cast<u8>(rescuer), static_cast<u8>(caught), traps->caughtKind[caught] };
    Broadcast(TRAP_CMD_RESCUED, rescued, sizeof rescued);
    traps->caughtKind[caught] = 0;
    CommPlayer_SetPlayerInputState(rescuer, 0);
}

void TrapManager_HandleRescued(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (!FromHost(netId) || size < 3 || bytes == nullptr || bytes[0] >= kPlayers || bytes[1] >= kPlayers) {
        return;
    }
    TrapManager *traps = Traps();
    const u32 p = bytes[0];
    const u32 q = bytes[1];
    const u32 own = OwnId();
    if (p == own) {
        AddRecord(kRecordFreed);
        if (SaveData *save = UndergroundField_GetSaveData(traps->fieldSystem); save != nullptr) {
            GameRecords_AddScore(SaveData_GetGameRecords(save), kRescueScore);
        }
        CommPlayer_StopInput();
        UndergroundMessageBox_SetPlayerName(Box(), 0, static_cast<const TrainerInfo *>(Profile(q)));
        UndergroundMessageBox_ShowEntry(Box(), TRAP_MSG_FREED, 1, nullptr);
        // The input stopped above stays stopped until Task sees the message closed.
        traps->unfreezeOnClose = 1;
    }
    TrapManager_StopSpinWatch(q);
    if (q == own && traps->ownKind != 0) {
        // Freed by another: no step off.
        FinishEffect(traps->ownKind, false);
        traps->ownKind = 0;
        CommPlayer_RemoveStopReason(kEffectStop);
        CloseBox();
    }
    if (own != kHost) {
        Underground_ClearHold(q);
    }
    // Kept under the rescuer's number for the ticker. Player 0 is a valid value here, so an empty
    // entry is TRAP_NOBODY and not zero.
    traps->rescued[p] = static_cast<u8>(q);
}

void TrapManager_SendCaughtMask()
{
    TrapManager *traps = Traps();
    if (traps == nullptr) {
        return;
    }
    u8 mask = 0;
    for (u32 n = 0; n < kPlayers; n++) {
        // One bit per player, eight in all, which just fills the byte: players 0 and 3 caught give
        // 1 + 8 = 9.
        mask |= traps->caughtKind[n] != 0 ? static_cast<u8>(1 << n) : 0;
    }
    Broadcast(TRAP_CMD_CAUGHT_MASK, &mask, 1);
}

void TrapManager_HandleCaughtMask(u32 netId, u32 size, const void *data, void *)
{
    // The flag display that shows caught players is the flags' own; until
    // it exists the mask is taken and shows nothing.
    if (!FromHost(netId) || size < 1 || data == nullptr) {
        return;
    }
}

void TrapManager_StartSpinWatch(u32 n, u32 kind)
{
    TrapManager *traps = Traps();
    // While paused no watch is started, and a catch in that time does not get one later.
    if (traps == nullptr || traps->paused != 0 || n >= kPlayers) {
        return;
    }
    traps->spin[n] = { 1, static_cast<u8>(kind), 0 };
}

void TrapManager_StopSpinWatch(u32 n)
{
    if (Traps() != nullptr && n < kPlayers) {
        Traps()->spin[n] = {};
    }
}

void TrapManager_StopAllSpinWatches()
{
    for (u32 n = 0; Traps() != nullptr && n < kPlayers; n++) {
        Traps()->spin[n] = {};
    }
}

// Hands out at most one text per call and leaves the rest for later calls, so the caller keeps
// polling while it gets 1.
u32 TrapManager_PollCatchText(String *out)
{
    TrapManager *traps = Traps();
    if (traps == nullptr) {
        return 0;
    }
    for (u32 n = 0; n < kPlayers; n++) {
        TrapEventRecord &last = traps->lastCatch[n];
        if ((last.flags & TRAP_EVENT_NEWS) != 0) {
            // Cleared before the text is made: news that cannot be formatted is dropped and the
            // search goes on, instead of failing again at each poll.
            last.flags &= static_cast<u8>(~TRAP_EVENT_NEWS);
            // An owner number below kPlayers is a player and is named as the second one; for a
            // trap without such an owner the message names the victim alone.
            const u32 done = last.owner < kPlayers ? FormatNames(TRAP_NEWS_CAUGHT_BY, n, last.owner, out)
                                                   : FormatNames(TRAP_NEWS_CAUGHT, n, kPlayers, out);
            if (done != 0) {
                return 1;
            }
        }
        if (traps->rescued[n] != TRAP_NOBODY) {
            const u32 freed = traps->rescued[n];
            traps->rescued[n] = TRAP_NOBODY;
            if (FormatNames(TRAP_NEWS_RESCUE, n, freed, out) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

// Works like TrapManager_PollCatchText for the other news. Lower player numbers come first, and
// for one player the alert goes before the disarming and the escape.
u32 TrapManager_PollEventText(String *out)
{
    TrapManager *traps = Traps();
    if (traps == nullptr) {
        return 0;
    }
    for (u32 n = 0; n < kPlayers; n++) {
        if (traps->alertNews[n] != 0) {
            // The entry is the message number itself, with 0 for no news, so it must be read
            // before it is cleared.
            const u32 message = traps->alertNews[n];
            traps->alertNews[n] = 0;
            if (FormatNames(message, n, kPlayers, out) != 0) {
                return 1;
            }
        }
        if (traps->disarmNews[n] != 0) {
            traps->disarmNews[n] = 0;
            if (FormatNames(TRAP_NEWS_DISARMED, n, kPlayers, out) != 0) {
                return 1;
            }
        }
        if (traps->escapedNews[n] != 0) {
            traps->escapedNews[n] = 0;
            if (FormatNames(TRAP_NEWS_ESCAPED, n, kPlayers, out) != 0) {
                return 1;
            }
        }
    }
    return 0;
}
