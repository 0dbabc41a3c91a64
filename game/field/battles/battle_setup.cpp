/*
 * Fills the trainer slots of a battle set-up from the trainer ids already stored in it, so the
 * ids, and the parties to be built into, must be in place before the call.
 */
#include "game/field/battles/battle_setup.h"

#include "game/data/storage/party.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/misc_data.h"

#include <cstring>

void BattleSetup_LoadTrainers(BattleSetup *setup, SaveData *save, u32 heapId)
{
    if (setup == nullptr) {
        Debug_AssertFailed();
        return;
    }
    for (u32 slot = 0; slot < BATTLE_SETUP_SLOTS; slot++) {
        u32 trainerId = setup->trainerIds[slot];
        if (trainerId == 0) {
            continue;
        }
        BattleTrainer &trainer = setup->trainers[slot];
        // Loaded before the rest of the slot, since the class decides where the name comes from
        // and the party is built from this record.
        TrainerData_Load(trainerId, &trainer.data);
        const MiscData *misc = save != nullptr ? SaveData_GetMiscDataConst(save) : nullptr;
        if (trainer.data.trainerClass == TRAINER_CLASS_RIVAL && misc != nullptr) {
            std::memcpy(trainer.name, MiscData_GetRivalNameChars(misc), sizeof trainer.name);
        } else {
            TrainerData_LoadName(trainerId, trainer.name, heapId);
        }
        if (setup->parties[slot] != nullptr) {
            u8 members[TRAINER_PARTY_BUFFER_SIZE];
            u32 size = TrainerParty_Load(trainerId, members);
            TrainerParty_Build(trainerId, &trainer.data, members, size, setup->parties[slot], heapId);
        }
        // Bits are only added: a type of 0x001 with a kind of 0x002 becomes 0x003.
        setup->battleType |= trainer.data.battleKind;
    }
}
