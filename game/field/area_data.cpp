/*
 * Keeps an area's id and its small archive record in one heap block, which is created zeroed,
 * filled by a separate load and then queried for the kind of light.
 */
#include "game/field/area_data.h"

#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

AreaData *AreaData_New(u32 areaId, BuildingAnimationSet *animations)
{
    (void)animations;
    auto *areaData = static_cast<AreaData *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(AreaData)));
    if (areaData != nullptr) {
        std::memset(areaData, 0, sizeof *areaData);
        areaData->areaId = areaId;
    }
    return areaData;
}

void AreaData_Load(AreaData *areaData)
{
    if (areaData == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Cleared first because the read may deliver fewer bytes than asked for; the rest then stays
    // zero.
    std::memset(areaData->record, 0, sizeof areaData->record);
    Archive_ReadMemberUpToById(areaData->record, ARCHIVE_ID_AREA_DATA, areaData->areaId, sizeof areaData->record);
}

void AreaData_Free(AreaData **areaData)
{
    if (areaData != nullptr && *areaData != nullptr) {
        Heap_Free(*areaData);
        *areaData = nullptr;
    }
}

u32 AreaData_GetLightKind(const AreaData *areaData)
{
    if (areaData == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // Bytes 6 and 7 are a little-endian 16-bit value: 0x03 then 0x00 gives 3.
    return static_cast<u32>(areaData->record[6] | areaData->record[7] << 8);
}

// A record that was never loaded is all zeros, so it reads as kind 0 and answers true.
bool AreaData_UsesAreaLight(const AreaData *areaData)
{
    const u32 kind = AreaData_GetLightKind(areaData);
    return kind == 0 || kind == 3;
}

int AreaData_BindMapTextures(const AreaData *areaData, void *modelFile)
{
    (void)areaData;
    (void)modelFile;
    return 1;
}
