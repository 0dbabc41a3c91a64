/*
 * Looks up a move's effect number in the context's table and compares it with a short fixed list;
 * a move past the table gives false before the table is read.
 */
#include "game/battle/engine/rules_stand_ins.h"

#include "game/battle/battle_context.h"
#include "game/data/kinds/move_data.h"

bool BattleRules_IsMoveEffectInList(const BattleContext *context, u32 move)
{
    static const u16 kEffects[] = { 41, 87, 88, 89, 144, 227 };
    if (move >= MOVE_COUNT) {
        return false;
    }
    const u32 effect = MoveData_GetRecordField(&context->aiArea.moveTable[move], MOVE_VALUE_EFFECT);
    for (u16 e : kEffects) {
        if (effect == e) {
            return true;
        }
    }
    return false;
}
