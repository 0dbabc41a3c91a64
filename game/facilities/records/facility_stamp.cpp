/*
 * Writes ownership and catch data into a creature and, in the adding variants, hands it to the
 * party afterwards. The D and E functions differ only in the letter they log and share helpers
 * that take the save out of the challenge state. The rental stamp also asks a registered callback
 * for a place, so registration has to come before the first rental.
 */
#include "game/facilities/records/facility_stamp.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_met.h"
#include "game/data/storage/party.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr u32 kStampHeap = 11;
// Null until registered. It is shared by the whole program, and a later registration replaces the
// earlier one.
u32 (*sPlaceNameOf)(u32 mapId) = nullptr;

u32 RentalPlace()
{
    if (sPlaceNameOf == nullptr) {
        GameLog_Print(GAME_LOG_SCRIPT, "facility stamp: no place names registered; place 0");
        return 0;
    }
    return sPlaceNameOf(FACILITY_RENTAL_MAP);
}

// The single place that tests the state and its save, so the D and E paths log the same message.
SaveData *StateSave(const FacilityChallengeSave *state, const char *facility)
{
    if (state == nullptr || state->save == nullptr) {
        GameLog_Print(GAME_LOG_SCRIPT, "facility %s stamp: no challenge save; the creature is left as it is", facility);
        return nullptr;
    }
    return state->save;
}

void StampFromState(const FacilityChallengeSave *state, CreatureRecord *c, const char *facility)
{
    if (SaveData *save = StateSave(state, facility); save != nullptr && c != nullptr) {
        Facility_StampPlayerCreature(save, c);
    }
}

// Returns 0 when the save, party or creature is missing, the same answer as for a full party; a
// caller cannot tell them apart by the result.
u32 AddFromState(const FacilityChallengeSave *state, Party *party, CreatureRecord *c, const char *facility)
{
    SaveData *save = StateSave(state, facility);
    if (save == nullptr || party == nullptr || c == nullptr) {
        return 0;
    }
    return Facility_AddPlayerCreatureToParty(save, party, c);
}

} // namespace

void FacilityStamp_RegisterPlaceNames(u32 (*placeNameOf)(u32 mapId))
{
    sPlaceNameOf = placeNameOf;
}

// Makes the player the catcher, then puts the loan owner's name and the old owner id over the
// result. The order matters: both go in after the catch and met data, so neither call can change
// them.
void Facility_StampRentalCreature(SaveData *save, CreatureRecord *c)
{
    // Read before any stamping, while the record still holds its own id.
    const u32 ownerId = Creature_GetValue(c, CREATURE_VALUE_OWNER_ID, nullptr);
    const TrainerInfo *player = SaveData_GetTrainerInfo(save);
    Creature_SetCatchData(c, player, FACILITY_RENTAL_BALL, 0, 0, kStampHeap);
    Creature_SetMetData(c, player, 0, RentalPlace(), kStampHeap);
    u16 name[9];
    // If the bank cannot be loaded, the buffer stays all terminators and the owner name is empty.
    std::fill(std::begin(name), std::end(name), 0xFFFF);
    if (void *bank = MessageLoader_LoadBank(ARCHIVE_ID_MESSAGES, FACILITY_LOAN_OWNER_BANK, kStampHeap)) {
        MessageLoader_CopyRawFromBank(bank, 0, name, std::size(name));
        MessageLoader_FreeBank(bank);
    }
    // Guarantees an end after at most eight characters, whatever was copied.
    name[8] = 0xFFFF;
    Creature_SetValue(c, CREATURE_VALUE_OWNER_NAME_CHARS, name);
    Creature_SetValue(c, CREATURE_VALUE_OWNER_ID, &ownerId);
}

// The stamp comes first, so the creature is already marked when it joins. If the party refuses it,
// the record stays stamped.
u32 Facility_AddRentalToParty(SaveData *save, Party *party, CreatureRecord *c)
{
    Facility_StampRentalCreature(save, c);
    return Party_AddCreature(party, c);
}

// Sets the catch data only; unlike for a rental, no place, owner name or owner id is written
// separately here.
void Facility_StampPlayerCreature(SaveData *save, CreatureRecord *c)
{
    Creature_SetCatchData(c, SaveData_GetTrainerInfo(save), FACILITY_RENTAL_BALL, 0, 0, kStampHeap);
}

u32 Facility_AddPlayerCreatureToParty(SaveData *save, Party *party, CreatureRecord *c)
{
    Facility_StampPlayerCreature(save, c);
    return Party_AddCreature(party, c);
}

// Game version 0 gives 252 or 253, any other version 0 or 97; the second of each pair is for a
// nonzero gender.
u16 Facility_GetPlayerActorGraphics(const TrainerInfo *profile)
{
    const u32 gender = TrainerInfo_GetGender(profile);
    if (TrainerInfo_GetGameVersion(profile) != 0) {
        return gender == 0 ? 0 : 97;
    }
    return gender == 0 ? 252 : 253;
}

void FacilityD_SetPlayerAsTrainer(const FacilityChallengeSave *state, CreatureRecord *c)
{
    StampFromState(state, c, "D");
}

u32 FacilityD_AddToParty(const FacilityChallengeSave *state, Party *party, CreatureRecord *c)
{
    return AddFromState(state, party, c, "D");
}

void FacilityE_SetPlayerAsTrainer(const FacilityChallengeSave *state, CreatureRecord *c)
{
    StampFromState(state, c, "E");
}

u32 FacilityE_AddToParty(const FacilityChallengeSave *state, Party *party, CreatureRecord *c)
{
    return AddFromState(state, party, c, "E");
}
