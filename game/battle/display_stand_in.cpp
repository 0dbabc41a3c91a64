/*
 * Moves messages from the two rings to where they are used, and runs and logs the commands that
 * arrive. BattleChannel_ReceiveOne fills a battler's command area, and BattleDisplay_RunStep later
 * dispatches what is there. A nonzero first byte marks the area as taken, which holds back the
 * next command. The log and the command sizes are shared by all battles.
 */
#include "game/battle/display_stand_in.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/display/display_stand_ins.h"
#include "game/battle/engine/battle_script.h"

#include <cstring>

namespace {

enum Kind : u8 {
    KIND_REPLY = 0,
    KIND_COMMAND = 1,
    KIND_ACK = 2,
};

BattleDisplayLog sLog;
// The size of the command in each area, for the log.
u16 sCommandSize[BATTLE_MAX_BATTLERS];

u32 ReadWord(const u8 *area)
{
    // Byte 0 is the command, so the word starts at byte 1, lowest byte first.
    return area[1] | (area[2] << 8) | (area[3] << 16) | (static_cast<u32>(area[4]) << 24);
}

} // namespace

const BattleDisplayLog *BattleDisplay_GetLog()
{
    return &sLog;
}

void BattleDisplay_ResetLog()
{
    sLog = {};
    BattleDisplay_ResetStandIns();
    BattleDisplay_ResetRefusedCount();
}

u32 BattleDisplay_ReadField(const BattleDisplayLogEntry &entry, u32 offset, u32 width)
{
    u32 value = 0;
    // Offset 46 with width 4 reads bytes 46 and 47 and leaves the upper half 0. Width may be at
    // most 4.
    for (u32 i = 0; i < width && offset + i < BATTLE_DISPLAY_LOG_PAYLOAD; i++) {
        value |= static_cast<u32>(entry.payload[offset + i]) << (8 * i);
    }
    return value;
}

void BattleChannel_ReceiveOne(BattleSystem *system, u32 ring)
{
    BattleRing *queue = ring == 0 ? &system->queue0 : &system->queue1;
    const u8 *message = BattleRing_Peek(queue);
    if (message == nullptr) {
        return;
    }
    const u8 kind = message[0];
    const u32 battler = message[1];
    const u32 size = message[2] | (message[3] << 8);
    const u8 *payload = message + BATTLE_RING_HEADER_SIZE;
    if (battler < system->battlerCount) {
        if (kind == KIND_COMMAND) {
            BattlerDisplay *display = system->battlers[battler];
            if (display->commandArea[0] != 0) {
                // The message stays at the head, so everything behind it in this ring waits too.
                return; // busy: offered again next frame
            }
            const u32 kept = size < BATTLER_COMMAND_AREA_SIZE ? size : BATTLER_COMMAND_AREA_SIZE;
            // Cleared first so that a short command isn't followed by bytes of the previous one.
            std::memset(display->commandArea, 0, BATTLER_COMMAND_AREA_SIZE);
            std::memcpy(display->commandArea, payload, kept);
            sCommandSize[battler] = static_cast<u16>(kept);
        } else if (kind == KIND_REPLY) {
            std::memcpy(system->ctx->replyArea[battler], payload, size < BATTLE_REPLY_AREA_SIZE ? size : BATTLE_REPLY_AREA_SIZE);
            sLog.replies++;
        } else if (kind == KIND_ACK) {
            sLog.acknowledged++;
            // An empty or zero acknowledgement is counted but removes nothing.
            if (size >= 1 && payload[0] != 0) {
                BattleContext_RemovePendingCommand(system->ctx, 0, battler, payload[0]);
            }
        }
    }
    // Messages with an unknown kind or battler are dropped here, so they can't block the ring.
    BattleRing_Advance(queue);
}

void BattleDisplay_RunStep(BattleSystem *system, u32 battler)
{
    BattlerDisplay *display = BattleSystem_GetBattler(system, battler);
    if (display == nullptr || display->commandArea[0] == 0) {
        return;
    }
    const u8 command = display->commandArea[0];
    const u32 value = ReadWord(display->commandArea);
    // A full log stops recording, but commands still run.
    if (sLog.count < BATTLE_DISPLAY_LOG_SIZE) {
        BattleDisplayLogEntry &entry = sLog.entries[sLog.count++];
        entry = { static_cast<u8>(battler), command, value, sCommandSize[battler], {} };
        std::memcpy(entry.payload, display->commandArea, BATTLE_DISPLAY_LOG_PAYLOAD);
    }
    BattleDisplay_Dispatch(system, display);
}
