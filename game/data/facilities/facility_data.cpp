#include "game/data/facilities/facility_data.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockFacility = 23;

Sentence sScratchSentence;

FacilityFlags *FlagsAt(SaveData *save, u32 n)
{
    return reinterpret_cast<FacilityFlags *>(SaveData_GetFacilityData(save)->flags[n]);
}

} // namespace

u32 FacilityRecords_GetSize()
{
    return sizeof(FacilityData);
}

void FacilityRecords_Init(void *block)
{
    std::memset(block, 0, sizeof(FacilityData));
}

FacilityData *SaveData_GetFacilityData(SaveData *save)
{
    return static_cast<FacilityData *>(SaveData_GetBlock(save, kSaveBlockFacility));
}

TowerChallengeSave *SaveData_GetTowerChallengeSave(SaveData *save)
{
    return reinterpret_cast<TowerChallengeSave *>(SaveData_GetFacilityData(save)->suspendedChallenge);
}

FacilityBSavedChallenge *SaveData_GetFacilityBSaved(SaveData *save)
{
    return reinterpret_cast<FacilityBSavedChallenge *>(SaveData_GetFacilityData(save)->suspendedChallenge);
}

FacilityCSavedChallenge *SaveData_GetFacilityCSavedChallenge(SaveData *save)
{
    return reinterpret_cast<FacilityCSavedChallenge *>(SaveData_GetFacilityData(save)->suspendedChallenge);
}

FacilityDSavedChallenge *SaveData_GetFacilityDSavedChallenge(SaveData *save)
{
    return reinterpret_cast<FacilityDSavedChallenge *>(SaveData_GetFacilityData(save)->suspendedChallenge);
}

FacilityESavedChallenge *SaveData_GetFacilityESaved(SaveData *save)
{
    return reinterpret_cast<FacilityESavedChallenge *>(SaveData_GetFacilityData(save)->suspendedChallenge);
}

FacilityPlayer *SaveData_GetFacilityPlayer(SaveData *save)
{
    return reinterpret_cast<FacilityPlayer *>(SaveData_GetFacilityData(save)->player);
}

FacilityDownloads *SaveData_GetFacilityDownloads(SaveData *save)
{
    return reinterpret_cast<FacilityDownloads *>(SaveData_GetFacilityData(save)->downloads);
}

FacilityFlags *SaveData_GetFacilityFlags1(SaveData *save)
{
    return FlagsAt(save, 0);
}

FacilityFlags *SaveData_GetFacilityFlags2(SaveData *save)
{
    return FlagsAt(save, 1);
}

FacilityFlags *SaveData_GetFacilityFlags3(SaveData *save)
{
    return FlagsAt(save, 2);
}

FacilityFlags *SaveData_GetFacilityFlags4(SaveData *save)
{
    return FlagsAt(save, 3);
}

Sentence *Records_GetStoredSentence(SaveData *save, u32 n)
{
    if (n >= FACILITY_STORED_SENTENCES) {
        Debug_AssertFailed();
        std::memset(&sScratchSentence, 0, sizeof sScratchSentence);
        return &sScratchSentence;
    }
    return &SaveData_GetFacilityData(save)->sentences[n];
}

void Records_SetStoredSentence(SaveData *save, u32 n, const Sentence *sentence)
{
    if (n >= FACILITY_STORED_SENTENCES) {
        Debug_AssertFailed();
        return;
    }
    SaveData_GetFacilityData(save)->sentences[n] = *sentence;
}

Sentence *FacilityPlayer_GetSentence(SaveData *save, u32 n)
{
    return Records_GetStoredSentence(save, n);
}
