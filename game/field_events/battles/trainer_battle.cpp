/*
 * Picks the battle type from two trainer ids and a partner id, and tells whether a battle result
 * is a loss.
 */
#include "game/field_events/battles/trainer_battle.h"

u32 TrainerBattle_ChooseType(u16 trainerA, u16 trainerB, u16 partner)
{
    if (trainerB != 0 && trainerB != trainerA) {
        return partner != 0 ? TRAINER_BATTLE_TWO_TRAINERS_WITH_PARTNER : TRAINER_BATTLE_TWO_TRAINERS;
    }
    return trainerA == trainerB ? TRAINER_BATTLE_DOUBLE : TRAINER_BATTLE_SINGLE;
}

bool TrainerBattle_IsLoss(u32 result)
{
    return !BattleResult_IsNotLoss(result);
}
