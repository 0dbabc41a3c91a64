#pragma once
// Sprite resources: the six kinds of 2D sprite file (characters, palettes,
// cell banks, cell-animation banks, multi-cell banks, multi-cell-animation
// banks) loaded from archive members under small caller-chosen ids, kept
// one kind per collection, registered with the OBJ VRAM managers, and
// packaged into the resource header a sprite is made from. Resource list
// files (a type word, then 24-byte rows) and header list files (32-byte
// rows) describe whole sets; both end at a row whose first field is -2 or,
// failing that, at their last whole row.
//
// A load whose member cannot be read or unpacked, whose heap has no room,
// or whose id is taken returns null and leaves the collection as it was.
// A header whose character, palette, cell or named cell-animation resource
// is missing is not made (it stays zeroed). Precondition failures call
// Debug_AssertFailed and carry on with the safe result. Main thread only.
#include "g2d_resource/g2d_records.h"
#include "game/graphics/sprites/resource_collection.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/palette_proxy.h"
#include "zul/types.h"

struct ArchiveHandle;

enum SpriteResourceType : u32 {
    SPRITE_RESOURCE_CHARS = 0,
    SPRITE_RESOURCE_PALETTE = 1,
    SPRITE_RESOURCE_CELL_BANK = 2,
    SPRITE_RESOURCE_CELL_ANIM_BANK = 3,
    SPRITE_RESOURCE_MULTI_CELL_BANK = 4,
    SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK = 5,
    SPRITE_RESOURCE_TYPE_COUNT = 6,
};

struct SpriteResource {
    ResourceCollectionEntry *entry;  // null: the slot is free
    u32 type;
    void *record;  // the kind's unpacked record, from the collection's heap
};

struct SpriteResourceCollection {
    ResourceCollection *idTable;
    SpriteResource *resources;
    u32 capacity;
    u32 type;
    u32 heapId;
};

struct SpriteResourceList {
    SpriteResource **slots;
    u32 capacity;
    u32 count;
};

// One row of a resource list file, as stored.
struct SpriteResourceTableRow {
    s32 archive;
    s32 member;
    s32 compressed;
    s32 id;
    s32 vramType;
    s32 paletteCount;
};
static_assert(sizeof(SpriteResourceTableRow) == 24);

struct SpriteResourceTable {
    SpriteResourceTableRow *rows;
    s32 count;
    u32 type;
};

struct SpriteResourceHeader {
    ImageProxy *imageProxy;
    const CharacterData *charData;  // per-frame transfer only
    PaletteProxy *paletteProxy;
    CellBank *cellBank;
    AnimBank *cellAnimBank;
    MultiCellBank *multiCellBank;
    AnimBank *multiCellAnimBank;
    s32 vramTransfer;
    u8 bgPriority;
};

struct SpriteResourceHeaderList {
    SpriteResourceHeader *headers;
    u32 count;
};

inline constexpr s32 SPRITE_RESOURCE_LIST_END = -2;
inline constexpr s32 SPRITE_RESOURCE_NONE = -1;
inline constexpr u32 SPRITE_RESOURCE_ROW_SIZE = 24;
inline constexpr u32 SPRITE_HEADER_ROW_SIZE = 32;

SpriteResourceCollection *SpriteResource_NewCollection(u32 capacity, u32 type, u32 heapId);
void SpriteResource_FreeCollection(SpriteResourceCollection *collection);
SpriteResourceList *SpriteResource_NewList(u32 capacity, u32 heapId);
void SpriteResource_FreeList(SpriteResourceList *list);
bool SpriteResourceList_Add(SpriteResourceList *list, SpriteResource *resource);
bool SpriteResource_RemoveWithList(SpriteResourceCollection *collection, SpriteResourceList *list, s32 id);
bool SpriteResource_UnloadCharsWithList(SpriteResourceCollection *collection, SpriteResourceList *list, s32 id);
bool SpriteResource_UnloadPaletteWithList(SpriteResourceCollection *collection, SpriteResourceList *list, s32 id);

SpriteResource *SpriteResource_LoadChars(SpriteResourceCollection *collection, u32 archive, u32 member, int compressed, s32 id, s32 vramType, u32 heapId);
SpriteResource *SpriteResource_LoadPalette(SpriteResourceCollection *collection, u32 archive, u32 member, int compressed, s32 id, s32 vramType, s32 paletteCount, u32 heapId);
SpriteResource *SpriteResource_LoadOther(SpriteResourceCollection *collection, u32 archive, u32 member, int compressed, s32 id, u32 type, u32 heapId);
SpriteResource *SpriteResource_LoadCharsFromOpenArchive(SpriteResourceCollection *collection, ArchiveHandle *handle, u32 member, int compressed, s32 id, s32 vramType, u32 heapId);
SpriteResource *SpriteResource_LoadCharsFromOpenArchiveWithTailFlag(SpriteResourceCollection *collection, ArchiveHandle *handle, u32 member, int compressed, s32 id, s32 vramType, u32 heapId, int fromTail);
SpriteResource *SpriteResource_LoadPaletteFromOpenArchive(SpriteResourceCollection *collection, ArchiveHandle *handle, u32 member, int compressed, s32 id, s32 vramType, s32 paletteCount, u32 heapId);
SpriteResource *SpriteResource_LoadPaletteFromOpenArchiveWithTailFlag(SpriteResourceCollection *collection, ArchiveHandle *handle, u32 member, int compressed, s32 id, s32 vramType, s32 paletteCount, u32 heapId, int fromTail);
SpriteResource *SpriteResource_LoadFromOpenArchive(SpriteResourceCollection *collection, ArchiveHandle *handle, u32 member, int compressed, s32 id, u32 type, u32 heapId);

// True when the new file was read and unpacked; otherwise the old data stays.
bool SpriteResource_ReplaceChars(SpriteResourceCollection *collection, SpriteResource *resource, u32 archive, u32 member, int compressed, u32 heapId);
bool SpriteResource_ReplaceCharsFromOpenArchive(SpriteResourceCollection *collection, SpriteResource *resource, ArchiveHandle *handle, u32 member, int compressed, u32 heapId);
bool SpriteResource_ReplacePalette(SpriteResourceCollection *collection, SpriteResource *resource, u32 archive, u32 member, int compressed, u32 heapId);

bool SpriteResource_IsIdUnused(const SpriteResourceCollection *collection, s32 id);
SpriteResource *SpriteResource_FindById(const SpriteResourceCollection *collection, s32 id);
s32 SpriteResource_GetId(const SpriteResource *resource);
u32 SpriteResource_GetType(const SpriteResource *resource);
s32 SpriteResource_GetVramType(const SpriteResource *resource);
void SpriteResource_SetVramType(SpriteResource *resource, s32 vramType);
s32 SpriteResource_GetPaletteCount(const SpriteResource *resource);
CharacterData *SpriteResource_GetCharData(const SpriteResource *resource);
PaletteBlock *SpriteResource_GetPaletteData(const SpriteResource *resource);
CellBank *SpriteResource_GetCellBank(const SpriteResource *resource);
AnimBank *SpriteResource_GetCellAnimBank(const SpriteResource *resource);
MultiCellBank *SpriteResource_GetMultiCellBank(const SpriteResource *resource);
AnimBank *SpriteResource_GetMultiCellAnimBank(const SpriteResource *resource);
void SpriteResource_Remove(SpriteResourceCollection *collection, SpriteResource *resource);
void SpriteResource_RemoveAll(SpriteResourceCollection *collection);
void SpriteResource_DiscardFileData(SpriteResource *resource);

// Rows up to the -2 row or the last whole row within fileSize.
void SpriteResourceTable_Load(const void *file, u32 fileSize, SpriteResourceTable *table, u32 heapId);
void SpriteResourceTable_Free(SpriteResourceTable *table);
u32 SpriteResourceTable_GetEntrySize();
SpriteResourceTable *SpriteResourceTable_GetEntry(SpriteResourceTable *tables, s32 n);
s32 SpriteResourceTable_GetCount(const SpriteResourceTable *table);
s32 SpriteResourceTable_GetRowId(const SpriteResourceTable *table, s32 n);
s32 SpriteResourceTable_GetRowMember(const SpriteResourceTable *table, s32 n);
s32 SpriteResourceTable_GetRowCompressed(const SpriteResourceTable *table, s32 n);
s32 SpriteResourceTable_GetRowVramType(const SpriteResourceTable *table, s32 n);
s32 SpriteResourceTable_GetRowPaletteCount(const SpriteResourceTable *table, s32 n);
SpriteResource *SpriteResource_LoadFromTableRow(SpriteResourceCollection *collection, const SpriteResourceTable *table, s32 n, u32 heapId);
s32 SpriteResource_LoadFromTable(SpriteResourceCollection *collection, const SpriteResourceTable *table, SpriteResourceList *list, u32 heapId);

bool SpriteResource_TransferChars(SpriteResource *resource);
bool SpriteResource_TransferCharsFreeable(SpriteResource *resource);
bool SpriteResource_TransferCharsWithCurrentMapping(SpriteResource *resource);
bool SpriteResource_TransferCharsFreeableWithCurrentMapping(SpriteResource *resource);
void SpriteResource_TransferCharList(const SpriteResourceList *list);
void SpriteResource_TransferCharListFreeable(const SpriteResourceList *list);
void SpriteResource_RetransferChars(SpriteResource *resource);
void SpriteResource_RetransferCharsFrom(SpriteResource *resource, const SpriteResource *source);
void SpriteResource_ReleaseCharVram(const SpriteResource *resource);
void SpriteResource_ReleaseCharVramOfList(const SpriteResourceList *list);
ImageProxy *SpriteResource_GetImageProxy(const SpriteResource *resource);
ImageProxy *SpriteResource_GetVramTransferImageProxy(const SpriteResource *charResource, const SpriteResource *cellResource);
void SpriteResource_ReleaseImageProxy(const ImageProxy *proxy);

bool SpriteResource_TransferPaletteLinear(SpriteResource *resource);
bool SpriteResource_TransferPalette(SpriteResource *resource);
void SpriteResource_TransferPaletteListLinear(const SpriteResourceList *list);
void SpriteResource_TransferPaletteList(const SpriteResourceList *list);
void SpriteResource_RetransferPalette(SpriteResource *resource);
void SpriteResource_ReleasePaletteVram(const SpriteResource *resource);
void SpriteResource_ReleasePaletteVramOfList(const SpriteResourceList *list);
PaletteProxy *SpriteResource_GetPaletteProxy(const SpriteResource *resource, ImageProxy *imageProxy);
s32 SpriteResource_GetPaletteIndex(const SpriteResource *resource, s32 vramType);

// True when made; false leaves the header zeroed.
bool SpriteResource_MakeHeader(SpriteResourceHeader *header, s32 charId, s32 paletteId, s32 cellId, s32 animId,
    s32 multiCellId, s32 multiCellAnimId, s32 vramTransfer, u32 bgPriority, const SpriteResourceCollection *charCollection,
    const SpriteResourceCollection *paletteCollection, const SpriteResourceCollection *cellCollection,
    const SpriteResourceCollection *animCollection, const SpriteResourceCollection *multiCellCollection,
    const SpriteResourceCollection *multiCellAnimCollection);
void SpriteResource_ClearHeader(SpriteResourceHeader *header);
// Rows up to the -2 row or the last whole row within rowsSize; null when
// the heap has no room.
SpriteResourceHeaderList *SpriteResource_MakeHeaderList(const void *rows, u32 rowsSize, u32 heapId,
    const SpriteResourceCollection *charCollection, const SpriteResourceCollection *paletteCollection,
    const SpriteResourceCollection *cellCollection, const SpriteResourceCollection *animCollection,
    const SpriteResourceCollection *multiCellCollection, const SpriteResourceCollection *multiCellAnimCollection);
void SpriteResource_FreeHeaderList(SpriteResourceHeaderList *list);
