#include "game/scripts/engine/script_manager.h"

#include "game/data/trainers/trainer_data.h"

namespace {

// Trainer ids count from 1 in each of the two runs of trainer scripts.
constexpr u16 kFirstTrainerScripts = 3000;
constexpr u16 kSecondTrainerScripts = 5000;

} // namespace

u16 Script_GetTrainerIdFromScript(u16 scriptId)
{
    const u16 first = scriptId < kSecondTrainerScripts ? kFirstTrainerScripts : kSecondTrainerScripts;
    return static_cast<u16>(scriptId - first + 1);
}

bool Script_IsSecondTrainerScript(u16 scriptId)
{
    return scriptId >= kSecondTrainerScripts;
}

bool Script_IsDoubleBattleTrainer(u16 trainerId)
{
    return TrainerData_GetValue(trainerId, TRAINER_DATA_BATTLE_KIND) != 0;
}
