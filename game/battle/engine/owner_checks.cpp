/*
 * Reads sides, owners and gauge state from the battle system and the battler records, and hands a
 * caught creature its catch data. The owner test and the catch data both take trainer 0 as the
 * player and give up without one. The functions keep no state of their own and can be called in
 * any order.
 */
#include "game/battle/engine/owner_checks.h"

#include "game/battle/battle_system.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_met.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "game/system/window/small_ui.h"

namespace {

constexpr u32 kNameCompareCount = 7;
constexpr u32 kGaugeWidth = 48;

} // namespace

// A side without a battler gives the count, which is not a valid battler, so callers must compare
// before indexing.
u32 BattleRules_FindFirstBattlerOfSide(BattleSystem *system, BattleContext *, u32 side)
{
    const u32 count = BattleSystem_GetBattlerCount(system);
    for (u32 b = 0; b < count && b < BATTLE_MAX_BATTLERS; b++) {
        if (BattleSystem_GetBattlerSide(system, b) == side) {
            return b;
        }
    }
    return count;
}

// Id, gender and name must all agree. The gender sits in the high four bits of genderAndOrigin.
bool Battler_IsPlayerFirstOwner(BattleSystem *system, BattleContext *context)
{
    const TrainerInfo *player = BattleSystem_GetTrainerInfo(system, 0);
    if (player == nullptr || context->attacker < 0 || context->attacker >= static_cast<s32>(BATTLE_MAX_BATTLERS)) {
        return false;
    }
    const BattlerRecord &r = context->battlers[context->attacker];
    // The stored name has room for 8 characters and may fill them all.
    u16 name[BATTLE_TRAINER_NAME_CHARS + 1];
    // Copied so that a terminator can follow a name that fills all 8 places. The comparison stops
    // after 7 characters.
    for (u32 i = 0; i < BATTLE_TRAINER_NAME_CHARS; i++) {
        name[i] = r.trainerName[i];
    }
    name[BATTLE_TRAINER_NAME_CHARS] = CHAR_END;
    return TrainerInfo_GetId(player) == r.trainerId
        && TrainerInfo_GetGender(player) == static_cast<u32>(r.genderAndOrigin >> 4)
        && CharArray_CompareN(TrainerInfo_GetNameChars(player), name, kNameCompareCount) == 0;
}

void BattleRules_RecordCaughtCreature(BattleSystem *system, BattleContext *context, CreatureRecord *creature)
{
    const TrainerInfo *player = BattleSystem_GetTrainerInfo(system, 0);
    if (creature == nullptr || player == nullptr) {
        return;
    }
    // The ball is normally the item in msgItem; in a park battle it is the one already stored in
    // the creature.
    u32 ball = static_cast<u32>(context->msgItem);
    if ((BattleSystem_GetBattleType(system) & BATTLE_BIT_PARK) != 0) {
        ball = Creature_GetValue(creature, CREATURE_VALUE_BALL, nullptr);
    }
    Creature_SetCaughtData(creature, player, ball, BattleSystem_GetPlaceNameId(system), BattleSystem_GetTerrain(system),
        BATTLE_HEAP);
}

u32 Battler_GetGaugeAlertKind(const BattleContext *context, u32 battler, u32, u32)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    const BattlerRecord &r = context->battlers[battler];
    if ((r.status & 0xFF) != 0) {
        return BATTLE_GAUGE_ALERT;
    }
    // Reached only without a status condition. The level is worked out for a bar 48 wide, and
    // levels 3 and 4 raise no alert.
    const u32 level = HpBar_GetColourLevel(static_cast<u16>(r.hp), static_cast<u16>(r.maxHp), kGaugeWidth);
    return level != 3 && level != 4 ? BATTLE_GAUGE_ALERT : 0;
}
