/*
 * Builds a row of party slots per battler: each row starts as 0, 1, 2 and so on, then the slots
 * already in battle are swapped to the front. partySlot must therefore be filled before the rows
 * are built.
 */
#include "game/battle/battle_context.h"

#include "game/battle/battle_system.h"

void BattleContext_InitPartyOrder(BattleSystem *system, BattleContext *context)
{
    for (u32 battler = 0; battler < BATTLE_MAX_BATTLERS; battler++) {
        for (u32 n = 0; n < BATTLE_PARTY_SLOTS; n++) {
            context->partyOrder[battler][n] = static_cast<u8>(n);
        }
    }
    for (u32 battler = 0; battler < BattleSystem_GetBattlerCount(system); battler++) {
        BattleContext_MoveSlotToFront(system, context, battler, context->partySlot[battler]);
    }
}

void BattleContext_MoveSlotToFront(BattleSystem *system, BattleContext *context, u32 battler, u32 partySlot)
{
    const u32 type = BattleSystem_GetBattleType(system);
    const u32 kind = BattleSystem_GetBattlerKind(system, battler);
    u32 row = battler & 3;
    u32 front = 0;
    const bool ownParty = (type & BATTLE_BIT_DOUBLE) == 0 || (type & (BATTLE_BIT_FOUR_PLAYERS | BATTLE_BIT_TWO_OPPONENTS)) != 0;
    // Battlers that share a party share one row, and the second of the pair takes place 1 so it
    // does not displace the first. With battler 0 in slot 2 and battler 2 in slot 3, row 0 goes 2,
    // 1, 0, 3 and then 2, 3, 0, 1.
    if (!(ownParty && ((type & BATTLE_BIT_TWO_OPPONENTS) == 0 || (kind & 1) != 0))) {
        row = battler & 1;
        front = kind == BATTLER_KIND_PLAYER_2 || kind == BATTLER_KIND_ENEMY_2 ? 1 : 0;
    }
    u8 *order = context->partyOrder[row];
    for (u32 i = 0; i < BATTLE_PARTY_SLOTS; i++) {
        if (order[i] == partySlot) {
            const u8 held = order[front];
            order[front] = order[i];
            order[i] = held;
            return;
        }
    }
}
