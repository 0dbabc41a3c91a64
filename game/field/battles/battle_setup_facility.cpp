/*
 * Copies one facility trainer into a battler slot of an existing set-up, converting the class to a
 * byte and joining the two phrases into one message block.
 */
#include "game/field/battles/battle_setup_facility.h"

#include "game/data/facilities/facility_opponent_records.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/frame/game_log.h"

#include <algorithm>
#include <cstring>
#include <iterator>

void BattleSetup_SetFacilityTrainer(BattleSetup *setup, const FacilityTrainer *t, int, int slot, u32)
{
    if (setup == nullptr || t == nullptr || slot < 0 || slot >= static_cast<int>(BATTLE_SETUP_SLOTS)) {
        GameLog_Print(GAME_LOG_SCRIPT, "facility trainer: slot %d of a set-up refused", slot);
        return;
    }
    setup->trainerIds[slot] = t->trainerId;
    BattleTrainer &trainer = setup->trainers[slot];
    trainer.data.trainerClass = static_cast<u8>(t->trainerClass);
    // Filling the whole name first ends a shorter one with 0xFFFF and leaves no characters of an
    // earlier name behind it.
    std::fill(std::begin(trainer.name), std::end(trainer.name), 0xFFFF);
    for (u32 i = 0; i < FACILITY_NAME_LENGTH && t->name[i] != 0xFFFF; ++i) {
        trainer.name[i] = t->name[i];
    }
    // The win phrase comes first and the lose phrase directly after it; the assertion stops the
    // build if together they no longer fill the block exactly.
    static_assert(sizeof trainer.facilityMessages == sizeof t->win + sizeof t->lose);
    std::memcpy(trainer.facilityMessages, &t->win, sizeof t->win);
    std::memcpy(trainer.facilityMessages + sizeof t->win, &t->lose, sizeof t->lose);
}
