/*
 * Turns a save and a fixed block id into a typed pointer. The getters all go through BlockBytes
 * and differ in the id, the cast and, for two of them, an extra step: a CRC check or a byte
 * offset.
 */
#include "game/data/blocks/block_access.h"

#include "game/system/save/save_data.h"

namespace {

enum : u32 {
    kSaveBlockUnderground = 12,
    kSaveBlockJournal = 18,
    kSaveBlockSpecialRibbons = 24,
    kSaveBlockSpecialEncounters = 25,
    kSaveBlockGlobe = 30,
};

u8 *BlockBytes(SaveData *save, u32 id)
{
    return static_cast<u8 *>(SaveData_GetBlock(save, id));
}

} // namespace

Journal *SaveData_GetJournal(SaveData *save)
{
    return reinterpret_cast<Journal *>(BlockBytes(save, kSaveBlockJournal));
}

SpecialRibbons *SaveData_GetSpecialRibbons(SaveData *save)
{
    return reinterpret_cast<SpecialRibbons *>(BlockBytes(save, kSaveBlockSpecialRibbons));
}

SpecialEncounters *SaveData_GetSpecialEncounters(SaveData *save)
{
    return reinterpret_cast<SpecialEncounters *>(BlockBytes(save, kSaveBlockSpecialEncounters));
}

// The check runs on every call, before the pointer is fetched, and takes the block id alone.
GlobeData *SaveData_GetGlobeData(SaveData *save)
{
    SaveData_CheckBlockCrc(kSaveBlockGlobe);
    return reinterpret_cast<GlobeData *>(BlockBytes(save, kSaveBlockGlobe));
}

UndergroundData *SaveData_GetUnderground(SaveData *save)
{
    return reinterpret_cast<UndergroundData *>(BlockBytes(save, kSaveBlockUnderground));
}

// Views the same block as SaveData_GetUnderground, so a write through one shows through the other.
UndergroundBase *SaveData_GetUndergroundBase(SaveData *save)
{
    return reinterpret_cast<UndergroundBase *>(BlockBytes(save, kSaveBlockUnderground));
}

// BlockBytes returns u8 *, so the offset counts bytes: the 60-byte record covers bytes 80 to 139
// of the block.
UndergroundRecords *SaveData_GetUndergroundRecords(SaveData *save)
{
    return reinterpret_cast<UndergroundRecords *>(BlockBytes(save, kSaveBlockUnderground) + UNDERGROUND_RECORDS_OFFSET);
}
