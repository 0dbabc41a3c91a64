/*
 * Works out trainer ids from two script ranges that both count from 1, so 3000 and 5000 each give
 * trainer 1, and reports a nonzero battle kind as a double battle.
 */
#include "game/scripts/script_manager.h"

#include "game/data/trainer_data.h"

namespace {

constexpr u16 kSecondTrainerScripts = 5000;

} // namespace

u16 Script_GetTrainerIdFromScript(u16 scriptId)
{
    return scriptId < kSecondTrainerScripts ? static_cast<u16>(scriptId - 2999) : static_cast<u16>(scriptId - 4999);
}

bool Script_IsSecondTrainerScript(u16 scriptId)
{
    return scriptId >= kSecondTrainerScripts;
}

bool Script_IsDoubleBattleTrainer(u16 trainerId)
{
    return TrainerData_GetValue(trainerId, TRAINER_DATA_BATTLE_KIND) != 0;
}
