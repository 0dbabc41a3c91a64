/*
 * Gathers the player's data from the save into one fixed-layout record; the selector decides only
 * the party copy, the extra word and the result.
 */
#include "game/field_effects/facilities/facility_profile.h"

#include "game/data/blocks/block_access.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/world/globe_place.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

u32 FacilityProfile_Build(SaveData *save, u32 selector, FacilityProfileRecord *record)
{
    if (record == nullptr) {
        return 0;
    }
    // Cleared before the save is checked, so a null save still leaves a zeroed record.
    std::memset(record, 0, sizeof *record);
    if (save == nullptr) {
        return 0;
    }
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
    const TrainerInfo *info = SaveData_GetTrainerInfo(save);
    const GlobeData *globe = SaveData_GetGlobeData(save);
    const u32 shared = FacilityPlayer_UpdateFlag(player, FACILITY_PROFILE_SHARED_FLAG, FACILITY_OP_READ);
    u32 result = 1;
    if (selector != 0) {
        FacilityPlayer_CopyParty(player, 0, record->party);
    } else if (shared != 0) {
        FacilityPlayer_CopyParty(player, 1, record->party);
    } else {
        // Only the party stays zero here; name, place, id and sentences are still filled, so the
        // result is what tells the party is missing.
        result = 0;
    }
    const u16 *name = TrainerInfo_GetNameChars(info);
    if (name != nullptr) {
        // Copies all 16 bytes whatever the name's length; a null name leaves zeros.
        std::memcpy(record->name, name, sizeof record->name);
    }
    record->version = FACILITY_PROFILE_VERSION;
    record->kind = FACILITY_PROFILE_KIND;
    record->country = GlobeData_GetOwnCountry(globe);
    record->region = GlobeData_GetOwnRegion(globe);
    record->trainerId = TrainerInfo_GetId(info);
    const u32 gender = TrainerInfo_GetGender(info);
    std::memcpy(record->lastSentence, FacilityPlayer_GetSentence(save, 3), sizeof record->lastSentence);
    // Gender 1 is stored as 2, gender 0 as 0.
    record->gender = static_cast<u8>((gender & 1) << 1);
    record->appearance = static_cast<u8>(TrainerAppearance_Get(gender, TrainerInfo_GetAppearance(info), 1));
    for (u32 i = 0; i < 3; i++) {
        std::memcpy(record->sentences[i], FacilityPlayer_GetSentence(save, i), sizeof record->sentences[i]);
    }
    // With selector 0 this repeats flag 7 as read above; otherwise the value is cut to 16 bits.
    record->extra = static_cast<u16>(selector != 0 ? FacilityPlayer_GetValue(player) : shared);
    return result;
}
