/*
 * Replies and command acknowledgements are packed into four-byte payloads and appended to the
 * system's queue0, with 0 as the second argument for a reply and 2 for an acknowledgement. The
 * trainer and fade tasks acknowledge in their first run, free their record and remove themselves.
 * The player's tasks pass straight through to the AI ones, and the menu, bob and lineup functions
 * leave their arguments untouched.
 */
#include "game/battle/display/interim_channel.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/display/display_request_commands.h"
#include "game/battle/display/display_trainer_commands.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

namespace {

void Reply(BattleSystem *system, u32 battler, u32 value)
{
    // The value goes low byte first, whatever the host's byte order: 255 becomes 255, 0, 0, 0 and
    // 300 becomes 44, 1, 0, 0.
    const u8 payload[4] = { static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(value >> 16),
        static_cast<u8>(value >> 24) };
    BattleRing_Append(&system->queue0, 0, static_cast<u8>(battler), payload, sizeof payload);
}

// Record must have system, battler and command fields and be the type the task was started with.
// The acknowledgement reads the record, so it comes before Heap_Free.
template <typename Record> void EndTrainerTask(SysTask *task, void *data)
{
    auto *record = static_cast<Record *>(data);
    BattleChannel_SendDone(record->system, record->battler, record->command);
    Heap_Free(record);
    SysTask_Remove(task);
}

} // namespace

void BattleChannel_SendDone(BattleSystem *system, u32 battler, u32 command)
{
    // Command and net id are cut to eight bits each; two zero bytes bring the payload to the same
    // length as a reply.
    const u8 payload[4] = { static_cast<u8>(command), static_cast<u8>(system->ownNetId), 0, 0 };
    BattleRing_Append(&system->queue0, 2, static_cast<u8>(battler), payload, sizeof payload);
}

// The five value replies append entries of the same form, so an entry carries no mark of which
// question it answers.
void BattleChannel_SendActionReply(BattleSystem *system, u32 battler, u32 value) { Reply(system, battler, value); }
void BattleChannel_SendMoveReply(BattleSystem *system, u32 battler, u32 value) { Reply(system, battler, value); }
void BattleChannel_SendTargetReply(BattleSystem *system, u32 battler, u32 value) { Reply(system, battler, value); }
void BattleChannel_SendItemReply(BattleSystem *system, u32 battler, u32 value) { Reply(system, battler, value); }
void BattleChannel_SendPartyReply(BattleSystem *system, u32 battler, u32 value) { Reply(system, battler, value); }
void BattleChannel_SendWaitReply(BattleSystem *system, u32 battler) { Reply(system, battler, 1); }

// Zeroes just the command byte and leaves the payload after it. Code that still needs the command
// number has to read it before this call.
void BattlerDisplay_FreeCommandArea(BattlerDisplay *display) { display->commandArea[0] = 0; }
BattleGauge *BattlerDisplay_GetGauge(BattlerDisplay *display) { return display->gauge; }
SpriteHandle *BattlerDisplay_GetTrainerSprite(BattlerDisplay *display) { return display->trainerSprite; }
// Replaces the pointer without releasing the sprite held before.
void BattlerDisplay_SetTrainerSprite(BattlerDisplay *display, SpriteHandle *sprite) { display->trainerSprite = sprite; }
void BattlerDisplay_StopSpriteBob(BattlerDisplay *) {}

void BattleMenu_ScrollBackground(BattleBottomScreen *, s32, s32) {}
void BattleMenu_ShowScreen(ArchiveHandle *, ArchiveHandle *, BattleBottomScreen *, u32, u32, const void *) {}
void BattleMenu_SetActive(BattleBottomScreen *, u32) {}
void BattleMenu_HideBallRows(BattleBottomScreen *) {}
void BattleMenu_ShowEndNotice(BattleBottomScreen *, u32) {}
void BattleGauge_StopBob(BattleGauge *) {}
void PartyLineup_LoadGraphics(SpriteSystem *, SpriteManager *, PaletteData *) {}
void PartyLineup_UnloadGraphics(SpriteManager *) {}

void BattleDisplay_OpeningFlashTask(SysTask *task, void *data)
{
    Heap_Free(data);
    SysTask_Remove(task);
}
void BattleDisplay_TrainerEnterTask(SysTask *task, void *data) { EndTrainerTask<TrainerTaskRecord>(task, data); }
void BattleDisplay_TrainerThrowTask(SysTask *task, void *data) { EndTrainerTask<TrainerTaskRecord>(task, data); }
void BattleDisplay_TrainerLeaveTask(SysTask *task, void *data) { EndTrainerTask<TrainerTaskRecord>(task, data); }
void BattleDisplay_TrainerReturnTask(SysTask *task, void *data) { EndTrainerTask<TrainerTaskRecord>(task, data); }
// Needs its own record type, since the shared template finds the fields at the offsets of the type
// it is given.
void BattleDisplay_FadeOutTask(SysTask *task, void *data) { EndTrainerTask<FadeOutRecord>(task, data); }
void BattleDisplay_ForgetMoveTask(SysTask *task, void *data)
{
    auto *request = static_cast<DisplayRequest *>(data);
    // The reply 255 is queued ahead of the acknowledgement. Both read the request, so
    // DisplayRequest_End comes last.
    BattleChannel_SendPartyReply(request->system, request->battler, 255);
    BattleChannel_SendDone(request->system, request->battler, request->command);
    DisplayRequest_End(task, request);
}
void BattleDisplay_StartWaitMessage(BattleSystem *system, BattlerDisplay *display, const BattleMessage *)
{
    // Runs inside the caller rather than in a task, so both entries are queued on return. The
    // command byte must still be in the area at this point.
    BattleChannel_SendWaitReply(system, display->battler);
    BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
}

// The data is handed on unchanged, so a player's request must have the layout the AI task expects.
void BattleDisplay_PlayerActionTask(SysTask *task, void *data) { BattleDisplay_AiActionTask(task, data); }
void BattleDisplay_PlayerMoveTask(SysTask *task, void *data) { BattleDisplay_AiMoveTask(task, data); }
void BattleDisplay_PlayerTargetTask(SysTask *task, void *data) { BattleDisplay_AiTargetTask(task, data); }
void BattleDisplay_PlayerBagTask(SysTask *task, void *data) { BattleDisplay_AiBagTask(task, data); }
void BattleDisplay_PlayerPartyTask(SysTask *task, void *data) { BattleDisplay_AiPartyTask(task, data); }
void BattleDisplay_PlayerPromptTask(SysTask *task, void *data) { BattleDisplay_AiPromptTask(task, data); }
