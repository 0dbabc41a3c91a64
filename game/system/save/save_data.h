#pragma once
// The save container: a 128 KiB image of the 38 save blocks in two pages,
// the tables that place each block in it, and the bookkeeping that maps the
// image onto the two slots of the backup flash ("save.bin"). Six extra
// record areas live only in the flash, each stored twice, and are read and
// written on demand. Blocks are reached through pointers into the image,
// which stay valid for the whole run.
//
// Sources: save_data.cpp (the container), save_block_table.cpp (the block
// table), save_load.cpp, save_write.cpp and save_extra.cpp (the extra areas).
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 SAVE_BLOCK_COUNT = 38;
inline constexpr u32 SAVE_PAGE_COUNT = 2;
inline constexpr u32 SAVE_IMAGE_SIZE = 0x20000;
// Slot 1 and the second copy of every extra area lie this far on.
inline constexpr u32 SAVE_HALF_SIZE = 0x40000;
inline constexpr u32 SAVE_SECTOR_SIZE = 4096;
inline constexpr u32 SAVE_SLOT_SECTORS = 32;
inline constexpr u32 SAVE_PAGE_FOOTER_SIZE = 20;
inline constexpr u32 SAVE_FOOTER_MAGIC = 0x20060623;
inline constexpr u32 EXTRA_SAVE_COUNT = 6;
inline constexpr u32 EXTRA_SAVE_FOOTER_SIZE = 16;
inline constexpr u32 EXTRA_SAVE_NO_KEY = 0xFFFFFFFF;

enum SaveBlockId : u32 {
    SAVE_BLOCK_SYSTEM_DATA = 0,
    SAVE_BLOCK_PLAYER_DATA = 1,
    SAVE_BLOCK_INDEX_PROGRESS = 7,
    SAVE_BLOCK_DAY_CARE = 8,
    SAVE_BLOCK_MISC_DATA = 10,
    SAVE_BLOCK_ENTRY_RULES = 13,
    SAVE_BLOCK_TV_DATA = 27,
    SAVE_BLOCK_GIFT_DATA = 31,
    SAVE_BLOCK_MIGRATED_CREATURES = 32,
    SAVE_BLOCK_BOX_STORAGE = 37,
};

enum ExtraSaveId : u32 {
    EXTRA_SAVE_HALL_OF_FAME = 0,
    EXTRA_SAVE_SPECIES_RECORDS = 1,
    EXTRA_SAVE_BATTLE_RECORDING = 2, // recordings 0-3 are areas 2-5
    EXTRA_SAVE_BATTLE_RECORDING_COUNT = 4,
};

// Results of saves and extra-area writes; steps of a step-by-step save also
// give 0 (go on) and 1 (all but the last page's whole footer is written).
enum SaveResult : s32 {
    SAVE_RESULT_CONTINUE = 0,
    SAVE_RESULT_LAST_STEP = 1,
    SAVE_RESULT_SUCCESS = 2,
    SAVE_RESULT_FAILURE = 3,
};

// Results of the slot scan.
enum SaveScanResult : s32 {
    SAVE_SCAN_EMPTY = 0,
    SAVE_SCAN_NEWEST = 1,
    SAVE_SCAN_OLDER = 2,
    SAVE_SCAN_UNUSABLE = 3,
};

// Results of extra-area reads.
enum ExtraSaveReadResult : s32 {
    EXTRA_SAVE_READ_OK = 1,
    EXTRA_SAVE_READ_NONE = 2,
};

enum SaveLoadFlag : u32 {
    SAVE_LOAD_OLDER_COPY = 1 << 0,
    SAVE_LOAD_UNUSABLE = 1 << 1,
    SAVE_LOAD_SPECIES_REPAIRED = 1 << 2,
    SAVE_LOAD_SPECIES_BROKEN = 1 << 3,
    SAVE_LOAD_RECORDING_REPAIRED = 1 << 4,
    SAVE_LOAD_RECORDING_BROKEN = 1 << 5,
};

enum SavePageMode : u32 {
    SAVE_PAGE_MODE_MAIN = 0,
    SAVE_PAGE_MODE_BOXES = 1,
    SAVE_PAGE_MODE_ALL = 2, // page 0, and page 1 when the boxes changed
};

// Rows of the block table come from the block modules: the data size and
// the new-game state written over the zero-filled stored area.
struct SaveBlockDesc {
    u32 id;
    u32 page;
    u32 (*getSize)();
    void (*init)(void *block);
};

struct ExtraSaveDesc {
    u32 id;
    u32 firstSector;
    u32 (*getSize)();
    void (*init)(void *data);
};

extern const SaveBlockDesc kSaveBlockTable[SAVE_BLOCK_COUNT];
extern const ExtraSaveDesc kExtraSaveTable[EXTRA_SAVE_COUNT];

struct SaveBlockInfo {
    u32 id;
    u32 size; // stored: data, padding to 4, CRC word
    u32 offset;
    u16 page;
};

struct SavePageInfo {
    u8 id;
    u8 firstSector;
    u8 sectorCount;
    u32 offset;
    u32 size; // footer included
};

// The last 20 bytes of each page, in the image and in each slot.
struct SavePageFooter {
    u32 globalCounter;
    u32 pageCounter;
    u32 size;
    u32 magic;
    u8 pageId;
    u8 reserved; // never written by the fill, never checked
    u16 crc;     // of the page's first size - 20 bytes
};
static_assert(sizeof(SavePageFooter) == 20);
static_assert(offsetof(SavePageFooter, pageCounter) == 4);
static_assert(offsetof(SavePageFooter, size) == 8);
static_assert(offsetof(SavePageFooter, magic) == 12);
static_assert(offsetof(SavePageFooter, pageId) == 16);
static_assert(offsetof(SavePageFooter, crc) == 18);

// Directly after an extra area's data.
struct ExtraSaveFooter {
    u32 magic;
    u32 generation;
    u32 dataSize;
    u16 id;
    u16 crc; // of the data and footer bytes 0-13
};
static_assert(sizeof(ExtraSaveFooter) == 16);
static_assert(offsetof(ExtraSaveFooter, generation) == 4);
static_assert(offsetof(ExtraSaveFooter, dataSize) == 8);
static_assert(offsetof(ExtraSaveFooter, id) == 12);
static_assert(offsetof(ExtraSaveFooter, crc) == 14);

struct SaveWriteState {
    u32 globalAdvanced;
    u32 firstPage;
    u32 currentPage;
    u32 endPage; // exclusive
    u32 lockId;
    u32 step; // 0-5
    u32 savedGlobalCounter;
    u32 savedPageCounters[SAVE_PAGE_COUNT];
    u32 pending;
};

struct SaveSlotCheck {
    u32 valid;
    u32 globalCounter;
    u32 pageCounter;
};

struct SaveData {
    u32 backupPresent;
    u32 dataExists;
    u32 newGame;
    u32 boxesChanged;
    u32 loadFlags;
    alignas(8) u8 image[SAVE_IMAGE_SIZE];
    u32 globalCounter;
    u32 pageCounters[SAVE_PAGE_COUNT];
    u8 currentSlot[SAVE_PAGE_COUNT];
    SaveBlockInfo blocks[SAVE_BLOCK_COUNT];
    SavePageInfo pages[SAVE_PAGE_COUNT];
    SaveWriteState write;
    u32 area0CopyInUse;
    u32 area0Generation;
};

// Layout and access.
SaveData *SaveData_Get();
void *SaveData_GetBlock(SaveData *save, u32 id);
const void *SaveData_GetBlockConst(const SaveData *save, u32 id);
u32 SaveData_GetBlockSize(u32 id);
u32 SaveData_InitBlockTable(SaveBlockInfo *records);
void SaveData_InitPageTable(SavePageInfo *pages, const SaveBlockInfo *records);
void SaveData_InitBlocks(u8 *image, const SaveBlockInfo *records);
void SaveData_Clear(SaveData *save);
u32 SaveData_GetPageFlashOffset(u32 slot, const SavePageInfo *page);
SavePageFooter *SaveData_GetPageFooter(SaveData *save, u8 *buffer, u32 page);
u16 SaveData_ComputeCrc(const SaveData *save, const void *data, u32 length);
u16 SaveData_ComputePageCrc(const SaveData *save, const void *pageStart, u32 pageSize);
void SaveData_FillPageFooter(SaveData *save, u8 *buffer, u32 page);
u32 SaveData_IsPageFooterValid(SaveData *save, u8 *buffer, u32 page);
void ExtraSaveFooter_Fill(const SaveData *save, void *data, u32 id, u32 dataSize);
u32 ExtraSaveFooter_IsValid(const SaveData *save, const void *data, u32 id, u32 dataSize);
u32 ExtraSaveFooter_GetGeneration(const void *data, u32 dataSize);
// On the global container; a mismatch is a failed check and 0.
u32 SaveData_CheckBlockCrc(u32 id);
void SaveData_UpdateBlockCrc(u32 id);

// State and flags.
u32 SaveData_HasBackupDevice(const SaveData *save);
u32 SaveData_Exists(const SaveData *save);
u32 SaveData_IsNewGame(const SaveData *save);
u32 SaveData_AreBoxesChanged(const SaveData *save);
u32 SaveData_GetLoadFlags(const SaveData *save);
u32 SaveData_WouldOverwrite(const SaveData *save);
// Every change to the storage boxes calls it.
SaveData *SaveData_MarkBoxesChanged();
u32 SaveData_IsExtraDataInitialised(const SaveData *save);
void SaveData_SetExtraDataInitialised(SaveData *save);

void *SaveData_GetTvData(SaveData *save);
void *SaveData_GetBoxStorage(SaveData *save);
void *SaveData_GetGiftData(SaveData *save);

// Loading, saving and erasing. Start-up makes the one container.
SaveData *SaveData_Init();
u32 SaveData_LoadCurrent(SaveData *save);
s32 SaveData_Save(SaveData *save);
s32 SaveData_SavePage(SaveData *save, u32 page);
void SaveData_BeginIncrementalSave(SaveData *save, u32 pageMode);
s32 SaveData_ContinueIncrementalSave(SaveData *save);
void SaveData_CancelIncrementalSave(SaveData *save);
// 1 when every sector was written, 0 when a write failed.
u32 SaveData_EraseAll(SaveData *save);

// Extra areas. Loads return a buffer of data size + 16 bytes from the head
// of the heap, which the caller frees, or null when none could be taken.
void SaveData_InitExtraAreas(SaveData *save);
void *SaveData_LoadHallOfFame(SaveData *save, u32 heapId, s32 *result);
s32 SaveData_SaveHallOfFame(SaveData *save, void *data);
void *SaveData_LoadSpeciesRecords(SaveData *save, u32 heapId, s32 *result);
s32 SaveData_SaveSpeciesRecords(SaveData *save, void *data);
void *SaveData_LoadBattleRecording(SaveData *save, u32 heapId, s32 *result, u32 slot);
s32 SaveData_SaveBattleRecording(SaveData *save, void *data, u32 slot);

// Steps of loading and saving.
s32 SaveData_ReadSlots(SaveData *save);
s32 SaveCounter_Compare(u32 a, u32 b);
// The number of valid copies; newest and other get a slot, 2 for none.
u32 SaveSlotCheck_PickNewest(const SaveSlotCheck *slot0, const SaveSlotCheck *slot1, u32 *newest, u32 *other);
u32 SaveData_LoadPages(SaveData *save);
void SaveData_CheckExtraAreas(SaveData *save, s32 *speciesResult, s32 *recordingResult);
void *SaveData_ReadExtraArea(SaveData *save, u32 heapId, u32 id, s32 *result);
s32 SaveData_WriteExtraArea(SaveData *save, u32 id, void *data);
void *SaveData_ReadLinkedExtraArea(SaveData *save, u32 heapId, u32 id, s32 *result, u32 *repaired);
s32 SaveData_WriteLinkedExtraArea(SaveData *save, u32 id, void *data);
