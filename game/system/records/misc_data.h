#pragma once
// Save block 10: berry plots, the map gimmick state, two names, favourite
// values, the recorder setting, a phrase sentence and the links that tie the
// extra record areas 1-5 to this save.
#include "game/system/text/phrase.h"
#include "zul/types.h"

#include <cstddef>

struct SaveData;
struct String;

inline constexpr u32 MISC_BERRY_PLOT_COUNT = 128;
inline constexpr u32 MISC_BERRY_PLOT_SIZE = 14;
inline constexpr u32 MISC_MAP_GIMMICK_SIZE = 36;
inline constexpr u32 MISC_RIVAL_NAME_LENGTH = 8;
inline constexpr u32 MISC_EXTRA_NAME_LENGTH = 11;
inline constexpr u32 MISC_LINKED_AREA_COUNT = 5;

struct MiscData {
    u8 berryPlots[MISC_BERRY_PLOT_COUNT * MISC_BERRY_PLOT_SIZE];
    u8 mapGimmickState[MISC_MAP_GIMMICK_SIZE];
    u16 rivalName[MISC_RIVAL_NAME_LENGTH];
    u16 extraName[MISC_EXTRA_NAME_LENGTH];
    u16 favourite;
    u8 favouriteSmall; // bits 0-6 a value, bit 7 a flag
    u8 flags;          // bit 0 extra areas initialised, bits 1-4 recorder setting
    u8 reserved1870[6];
    Sentence sentence;
    u32 linkKeys[MISC_LINKED_AREA_COUNT];
    u32 previousLinkKeys[MISC_LINKED_AREA_COUNT];
    u8 linkCopyInUse[MISC_LINKED_AREA_COUNT]; // 0 copy A, 1 copy B
    u8 reserved1929[3];
};
static_assert(sizeof(MiscData) == 1932);
static_assert(offsetof(MiscData, mapGimmickState) == 1792);
static_assert(offsetof(MiscData, rivalName) == 1828);
static_assert(offsetof(MiscData, extraName) == 1844);
static_assert(offsetof(MiscData, favourite) == 1866);
static_assert(offsetof(MiscData, favouriteSmall) == 1868);
static_assert(offsetof(MiscData, flags) == 1869);
static_assert(offsetof(MiscData, sentence) == 1876);
static_assert(offsetof(MiscData, linkKeys) == 1884);
static_assert(offsetof(MiscData, previousLinkKeys) == 1904);
static_assert(offsetof(MiscData, linkCopyInUse) == 1924);

u32 MiscData_GetSize();
void MiscData_Init(void *block);
MiscData *SaveData_GetMiscData(SaveData *save);
const MiscData *SaveData_GetMiscDataConst(const SaveData *save);
void *SaveData_GetBerryPlots(SaveData *save);
void *SaveData_GetMapGimmickState(SaveData *save);

const u16 *MiscData_GetRivalNameChars(const MiscData *misc);
void MiscData_SetRivalName(MiscData *misc, const String *name);
const u16 *MiscData_GetExtraNameChars(const MiscData *misc);
void MiscData_SetExtraName(MiscData *misc, const String *name);

void MiscData_SetFavourite(MiscData *misc, u16 value, u8 smallValue, u32 flag);
void MiscData_GetFavourite(const MiscData *misc, u16 *value, u8 *smallValue, u32 *flag);
void MiscData_GetSentence(const MiscData *misc, Sentence *sentence);
void MiscData_SetSentence(MiscData *misc, const Sentence *sentence);
u32 MiscData_GetRecorderSetting(const MiscData *misc);
void MiscData_SetRecorderSetting(MiscData *misc, u32 setting);
u32 MiscData_IsExtraDataInitialised(const MiscData *misc);
void MiscData_SetExtraDataInitialised(MiscData *misc);

// Areas 1-5; another area is a failed check (the getter then reports no
// data: both keys 0xFFFFFFFF, copy A).
void MiscData_GetLinkRecords(const MiscData *misc, u32 area, u32 *key, u32 *previousKey, u32 *copyInUse);
void MiscData_SetLinkRecords(MiscData *misc, u32 area, u32 key, u32 previousKey, u32 copyInUse);
