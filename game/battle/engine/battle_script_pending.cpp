/*
 * Tracks commands that have been issued but not yet finished, as byte slots for each pair of
 * player and battler, where 0 marks a free slot. Adding fills the first free slot, removing clears
 * the first match, and the wait is over once the whole table is zero. The frame counter grows
 * while waiting and is reset by the check that finds the table empty.
 */
#include "game/battle/engine/battle_script.h"

#include "game/battle/battle_context.h"
#include "game/system/frame/debug_assert.h"

#include <algorithm>
#include <cstring>

namespace {

// Stands in for the link layer's auxiliary flag until the link hand-shake
// issue: link battles run locally, so the flag is only counted.
u32 sWaitAlarms;

u8 *Row(BattleContext *context, u32 player, u32 battler)
{
    if (player >= BATTLE_MAX_BATTLERS || battler >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        return nullptr;
    }
    return context->pendingCommands[player][battler];
}

} // namespace

void BattleContext_AddPendingCommand(BattleContext *context, u32 player, u32 battler, u32 command)
{
    u8 *row = Row(context, player, battler);
    if (row == nullptr) {
        return;
    }
    // Equal commands take a slot each, so a command added twice must be removed twice.
    for (u32 i = 0; i < BATTLE_PENDING_SLOTS; i++) {
        if (row[i] == 0) {
            row[i] = static_cast<u8>(command);
            return;
        }
    }
    Debug_AssertFailed();
}

void BattleContext_RemovePendingCommand(BattleContext *context, u32 player, u32 battler, u32 command)
{
    u8 *row = Row(context, player, battler);
    // Command 0 is refused because it would match a free slot and pass for a removal.
    if (row == nullptr || command == 0) {
        Debug_AssertFailed();
        return;
    }
    for (u32 i = 0; i < BATTLE_PENDING_SLOTS; i++) {
        if (row[i] == static_cast<u8>(command)) {
            row[i] = 0;
            return;
        }
    }
    Debug_AssertFailed();
}

u32 BattleContext_ArePendingCommandsDone(BattleContext *context)
{
    const u8 *bytes = &context->pendingCommands[0][0][0];
    if (std::any_of(bytes, bytes + sizeof context->pendingCommands, [](u8 b) { return b != 0; })) {
        return 0;
    }
    context->pendingWaitFrames = 0;
    return 1;
}

void BattleContext_CountWaitFrame(BattleContext *context)
{
    // Stops at the maximum, since signed overflow is undefined.
    if (context->pendingWaitFrames < INT32_MAX) {
        context->pendingWaitFrames++;
    }
    // Counts each frame past the limit, not each wait.
    if (context->pendingWaitFrames > static_cast<s32>(BATTLE_WAIT_FRAMES_LIMIT)) {
        sWaitAlarms++;
    }
}

void BattleContext_ClearReply(BattleContext *context, u32 battler)
{
    if (battler < BATTLE_MAX_BATTLERS) {
        std::memset(context->replyArea[battler], 0, BATTLE_REPLY_AREA_SIZE);
        context->replyPresent[battler] = 0;
    }
}

u32 BattleContext_GetWaitAlarmCount()
{
    return sWaitAlarms;
}
