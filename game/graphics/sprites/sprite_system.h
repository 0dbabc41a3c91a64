#pragma once
// The sprite system: what most screens use to put sprites on both displays.
// An application owns one SpriteSystem (its heap, the rendering set-up and
// a 2D renderer with the standard main and sub surfaces) and SpriteManagers
// (a sprite list and the resource collections its sprites draw from),
// loads resources by id singly or from resource list files, and adds
// sprites from small templates; a SpriteHandle keeps a sprite with the
// header made for it. Pixel positions are whole pixels; a sprite on
// screen 2 lies 192 pixels lower in the shared plane.
//
// Loading under a taken id is refused (false or -1) without an assertion;
// a load that fails reports by Debug_AssertFailed and loads nothing.
// Creation of the records is the system core's (sprite_system_setup.h).
// Main thread only.
#include "game/graphics/sprites/cell_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "zul/types.h"

struct ArchiveHandle;
struct PaletteData;

struct SpriteSystem {
    s32 heapId;
    s32 managerCount;
    u32 ownsOam;
    // 0 when the character and palette transfer managers are another
    // system's (the field's): freeing this one leaves them.
    u32 ownsTransfers;
    CellTransferState *cellTransferStates;
    SpriteRenderer renderer;
};

struct SpriteManager {
    SpriteList *spriteList;
    SpriteResourceHeaderList *headerList;
    SpriteResourceTable *tables;
    SpriteResourceCollection *collections[SPRITE_RESOURCE_TYPE_COUNT];
    SpriteResourceList *lists[SPRITE_RESOURCE_TYPE_COUNT];
    s32 counts[SPRITE_RESOURCE_TYPE_COUNT];
    s32 collectionCount;
};

struct SpriteHandleTemplate {
    s16 x, y, z;
    u16 sequence;
    s32 priority;
    s32 palette;
    s32 screen;
    s32 resourceIds[SPRITE_RESOURCE_TYPE_COUNT];
    s32 bgPriority;
    s32 vramTransfer;
};

struct SpriteHeaderTemplate {
    s32 headerIndex;
    s16 x, y, z;
    u16 sequence;
    s32 priority;
    s32 palette;
    s32 screen;
};

struct SpriteResourcePaths {
    const char *paths[SPRITE_RESOURCE_TYPE_COUNT];  // the multi-cell list null when none
    const char *headerList;
};

struct SpriteHandle {
    Sprite *sprite;
    SpriteResourceHeader *header;
    SpriteResourceHeaderList *headerList;
    s32 vramTransfer;
};

inline constexpr s32 SPRITE_SCREEN_MAIN = 1;
inline constexpr s32 SPRITE_SCREEN_SUB = 2;

bool SpriteSystem_InitResources(SpriteSystem *system, SpriteManager *manager, const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT]);
bool SpriteSystem_LoadResourcesFromTables(SpriteSystem *system, SpriteManager *manager, const SpriteResourcePaths *paths);
void SpriteSystem_FreeManager(SpriteSystem *system, SpriteManager *manager);
void SpriteSystem_FreeManagerFromTables(SpriteSystem *system, SpriteManager *manager);
void SpriteSystem_Free(SpriteSystem *system);
SpriteList *SpriteSystem_GetSpriteList(SpriteManager *manager);

void SpriteSystem_UpdateSprites(SpriteManager *manager);
void SpriteSystem_UpdateCellTransfers();
void SpriteSystem_TransferOam();

bool SpriteSystem_LoadChars(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 vramType, s32 id);
bool SpriteSystem_LoadCharsFromOpenArchive(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 vramType, s32 id);
bool SpriteSystem_LoadCharsPermanent(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 vramType, s32 id);
bool SpriteSystem_LoadCharsWithCurrentMapping(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 vramType, s32 id);
bool SpriteSystem_LoadCharsFromOpenArchiveWithCurrentMapping(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 vramType, s32 id);
s8 SpriteSystem_LoadPalette(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 paletteCount, s32 vramType, s32 id);
s8 SpriteSystem_LoadPaletteFromOpenArchive(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 paletteCount, s32 vramType, s32 id);
s8 SpriteSystem_LoadPaletteWithPaletteData(PaletteData *paletteData, u32 kind, SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 paletteCount, s32 vramType, s32 id);
s8 SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(PaletteData *paletteData, u32 kind, SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 paletteCount, s32 vramType, s32 id);
bool SpriteSystem_LoadCellBank(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 id);
bool SpriteSystem_LoadCellBankFromOpenArchive(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 id);
bool SpriteSystem_LoadCellAnimBank(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 id);
bool SpriteSystem_LoadCellAnimBankFromOpenArchive(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 id);
void SpriteSystem_ReplaceChars(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 id);
void SpriteSystem_ReplaceCharsFromOpenArchive(SpriteSystem *system, SpriteManager *manager, ArchiveHandle *handle, u32 member, int compressed, s32 id);
void SpriteSystem_ReplacePalette(SpriteSystem *system, SpriteManager *manager, u32 archive, u32 member, int compressed, s32 id);
bool SpriteSystem_UnloadChars(SpriteManager *manager, s32 id);
bool SpriteSystem_UnloadPalette(SpriteManager *manager, s32 id);
bool SpriteSystem_UnloadCellBank(SpriteManager *manager, s32 id);
bool SpriteSystem_UnloadCellAnimBank(SpriteManager *manager, s32 id);
PaletteProxy *SpriteSystem_GetPaletteProxy(SpriteManager *manager, s32 id);
s32 SpriteSystem_GetPaletteIndex(SpriteManager *manager, s32 id, s32 vramType);

SpriteHandle *SpriteSystem_AddSprite(SpriteSystem *system, SpriteManager *manager, const SpriteHandleTemplate *handleTemplate);
Sprite *SpriteSystem_AddSpriteFromHeaderList(SpriteSystem *system, SpriteManager *manager, const SpriteHeaderTemplate *headerTemplate);
void SpriteSystem_RemoveSprite(Sprite *sprite);
// A handle's manager keeps it live until its delete or the manager's free.
// A handle deleted twice, or used after either, is refused by the delete
// and by every SpriteHandle_ call below without being read (getters give
// 0); the first refusal is logged.
void SpriteHandle_Delete(SpriteHandle *handle);

// Sprite settings in pixels, 20.12 and floats.
void SpriteSystem_SetSpritePosition(Sprite *sprite, s16 x, s16 y);
void SpriteSystem_GetSpritePosition(const Sprite *sprite, s16 *x, s16 *y);
void SpriteSystem_SetSpritePositionWithSubOffset(Sprite *sprite, s16 x, s16 y, s32 subOffset);
void SpriteSystem_GetSpritePositionWithSubOffset(const Sprite *sprite, s16 *x, s16 *y, s32 subOffset);
void SpriteSystem_MoveSprite(Sprite *sprite, s16 dx, s16 dy);
void SpriteSystem_SetSpriteRotation(Sprite *sprite, u16 angle);
void SpriteSystem_AddSpriteRotation(Sprite *sprite, s32 angle);
void SpriteSystem_SetSpriteAffineScale(Sprite *sprite, float x, float y);
void SpriteSystem_AddSpriteAffineScale(Sprite *sprite, float x, float y);
void SpriteSystem_GetSpriteAffineScale(const Sprite *sprite, float *x, float *y);
void SpriteSystem_TickSpriteAnimation(Sprite *sprite);

void SpriteHandle_TickAnimation(SpriteHandle *handle);
void SpriteHandle_TickAnimationTwice(SpriteHandle *handle);
void SpriteHandle_UpdateAnimation(SpriteHandle *handle, s32 amount);
u32 SpriteHandle_GetAnimationCount(SpriteHandle *handle);
void SpriteHandle_SetAnimation(SpriteHandle *handle, u32 sequence);
void SpriteHandle_SetAnimationIfChanged(SpriteHandle *handle, u32 sequence);
u16 SpriteHandle_GetAnimation(SpriteHandle *handle);
void SpriteHandle_SetAutoAnimate(SpriteHandle *handle, u8 flag);
void SpriteHandle_SetAnimSpeed(SpriteHandle *handle, s32 speed);
bool SpriteHandle_IsAnimating(SpriteHandle *handle);
void SpriteHandle_SetAnimFrame(SpriteHandle *handle, u16 frame);
u16 SpriteHandle_GetAnimFrame(SpriteHandle *handle);
void SpriteHandle_SetDrawFlag(SpriteHandle *handle, u8 flag);
u8 SpriteHandle_GetDrawFlag(SpriteHandle *handle);
void SpriteHandle_SetExplicitPalette(SpriteHandle *handle, u32 palette);
void SpriteHandle_SetPaletteOffset(SpriteHandle *handle, u32 offset);
u8 SpriteHandle_GetPaletteOffset(SpriteHandle *handle);
void SpriteHandle_SetOamPriority(SpriteHandle *handle, u8 priority);
u8 SpriteHandle_GetOamPriority(SpriteHandle *handle);
void SpriteHandle_SetPriority(SpriteHandle *handle, u16 priority);
u16 SpriteHandle_GetPriority(SpriteHandle *handle);
void SpriteHandle_SetPosition(SpriteHandle *handle, s16 x, s16 y);
void SpriteHandle_GetPosition(SpriteHandle *handle, s16 *x, s16 *y);
void SpriteHandle_Move(SpriteHandle *handle, s16 dx, s16 dy);
void SpriteHandle_SetPositionFx(SpriteHandle *handle, s32 x, s32 y);
void SpriteHandle_GetPositionFx(SpriteHandle *handle, s32 *x, s32 *y);
void SpriteHandle_MoveFx(SpriteHandle *handle, s32 dx, s32 dy);
void SpriteHandle_SetAffineMode(SpriteHandle *handle, u8 mode);
void SpriteHandle_SetAffineScale(SpriteHandle *handle, float x, float y);
void SpriteHandle_AddAffineScale(SpriteHandle *handle, float x, float y);
void SpriteHandle_GetAffineScale(SpriteHandle *handle, float *x, float *y);
void SpriteHandle_SetRotation(SpriteHandle *handle, u16 angle);
void SpriteHandle_AddRotation(SpriteHandle *handle, s32 angle);
void SpriteHandle_SetFlipMode(SpriteHandle *handle, u8 flip);
void SpriteHandle_SetAffineTranslation(SpriteHandle *handle, s16 x, s16 y);
void SpriteHandle_SetMosaic(SpriteHandle *handle, s32 mosaic);
void SpriteHandle_SetObjMode(SpriteHandle *handle, s32 mode);
u32 SpriteHandle_GetUserAttribute(SpriteHandle *handle);
