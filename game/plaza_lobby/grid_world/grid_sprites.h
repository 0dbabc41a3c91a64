#pragma once
// The grid world on a 2D screen. A character set loads the looks of up to
// 151 appearance codes (archive 146: shared banks, a palette and a sheet
// per code; archive 153: the room set of sixteen characters sharing one
// palette) in one of three kinds (0 full sheet, codes 0, 97, 252, 253
// only; 1 walking; 2 standing) and runs each character sprite's animation
// mode 0-9. A sprite set binds one sprite to each grid object, picks the
// mode from the object's status, keeps walk cycles continuous and orders
// sprites by row. The camera moves the sprite surface and scrolls a BG
// layer's 33 x 25-tile window over a room tilemap of at most 64 x 64 tiles.
//
// Missing or short members and codes outside the table are logged (and
// asserted): a code outside the table falls back to slot 0, a load that
// fails leaves its slot empty, a sprite of an unloaded code is not made
// and a sheet shorter than its kind's size sends only what it holds. A
// room tilemap over 64 tiles or shorter than its size says is clipped to
// what it holds. Main thread only.
//
// Sources: grid_char_set.cpp, grid_sprite_set.cpp, grid_camera.cpp.
#include "zul/types.h"

struct BgConfig;
struct GridCharSet;
struct GridCharSprite;
struct GridObject;
struct GridSprite;
struct GridSpriteSet;
struct GridBgMap;
struct PaletteData;
struct Sprite;
struct SpriteList;
struct SpriteRenderer;

inline constexpr u32 GRID_CHAR_SLOT_COUNT = 151;
inline constexpr u32 GRID_CHAR_ARCHIVE = 146;
inline constexpr u32 GRID_ROOM_ARCHIVE = 153;
inline constexpr u32 GRID_SHEET_LARGE = 6144;
inline constexpr u32 GRID_SHEET_WALKING = 5120;
inline constexpr u32 GRID_SHEET_STANDING = 2048;
inline constexpr u16 GRID_SHADOW_PRIORITY = 40001;
inline constexpr u32 GRID_MAP_MAX_TILES = 64;

enum GridCharKind : u32 {
    GRID_CHAR_KIND_FULL = 0,
    GRID_CHAR_KIND_WALKING = 1,
    GRID_CHAR_KIND_STANDING = 2,
};

enum GridVramType : u32 {
    GRID_VRAM_MAIN = 1,
    GRID_VRAM_SUB = 2,
    GRID_VRAM_BOTH = 3,
};

struct GridCharPlacement {
    s16 x;
    s16 y;
    u16 priority;
    u16 bgPriority;
};

// The slot of a code; -1 when it is not in the table.
s32 GridChar_FindSlot(u32 code);

// Character set (Part of every sprite set; usable alone).
GridCharSet *GridCharSet_Create(SpriteList *list, PaletteData *paletteData, u32 spriteCount, u32 heapId);
void GridCharSet_Delete(GridCharSet *set);
void GridCharSet_LoadCharacterByCode(GridCharSet *set, u32 code, u32 vramType, u32 kind, u32 heapId);
void GridCharSet_UnloadCharacterByCode(GridCharSet *set, u32 code);
u32 GridCharSet_IsCodeLoaded(const GridCharSet *set, u32 code);
void GridCharSet_LoadRoomSet(GridCharSet *set, u32 vramType, u32 kind, u32 heapId);
void GridCharSet_UnloadRoomSet(GridCharSet *set);
void GridCharSet_UnloadAll(GridCharSet *set);
void GridCharSet_LoadShadow(GridCharSet *set, u32 vramType, u16 priority, u32 heapId);
void GridCharSet_UnloadShadow(GridCharSet *set);
// What was sent to VRAM for a loaded code (0 when not loaded) and its
// cell bank id, for the set's users and tests.
u32 GridCharSet_GetSentSize(const GridCharSet *set, u32 code);
s32 GridCharSet_GetBankId(const GridCharSet *set, u32 code);

// Null when no record is free or the code's graphics are not loaded.
GridCharSprite *GridCharSprite_Add(GridCharSet *set, const GridCharPlacement *placement, u32 code, u32 heapId);
void GridCharSprite_Remove(GridCharSprite *sprite);
void GridCharSprite_SetMode(GridCharSprite *sprite, u32 mode, u32 direction);
void GridCharSprite_Step(GridCharSprite *sprite);
void GridCharSprite_SetPosition(GridCharSprite *sprite, s16 x, s16 y);
void GridCharSprite_SetShadowPosition(GridCharSprite *sprite, s16 x, s16 y);
void GridCharSprite_SetPriority(GridCharSprite *sprite, u16 value);
u16 GridCharSprite_GetPriority(const GridCharSprite *sprite);
void GridCharSprite_SetVisible(GridCharSprite *sprite, u32 visible);
u32 GridCharSprite_IsVisible(const GridCharSprite *sprite);
Sprite *GridCharSprite_GetMainSprite(GridCharSprite *sprite);
Sprite *GridCharSprite_GetShadowSprite(GridCharSprite *sprite);
u32 GridCharSprite_GetKind(const GridCharSprite *sprite);
u32 GridCharSprite_GetMode(const GridCharSprite *sprite);
u32 GridCharSprite_GetFrameCounter(const GridCharSprite *sprite);
void GridCharSprite_SetAnimFrame(GridCharSprite *sprite, u16 frame);
u16 GridCharSprite_GetAnimFrame(const GridCharSprite *sprite);

// Sprite set.
GridSpriteSet *GridSpriteSet_Create(SpriteList *list, PaletteData *paletteData, u32 count, u32 code, u32 kind,
    u32 vramType, u32 heapId);
GridSpriteSet *GridSpriteSet_CreatePlain(SpriteList *list, PaletteData *paletteData, u32 count, u32 vramType,
    u32 heapId);
void GridSpriteSet_Delete(GridSpriteSet *set);
void GridSpriteSet_LoadCharacter(GridSpriteSet *set, u32 code, u32 kind, u32 heapId);
void GridSpriteSet_UnloadCharacter(GridSpriteSet *set, u32 code);
u32 GridSpriteSet_IsCharacterLoaded(const GridSpriteSet *set, u32 code);
void GridSpriteSet_UnloadAllCharacters(GridSpriteSet *set);
void GridSpriteSet_LoadRoomSet(GridSpriteSet *set, u32 kind, u32 heapId);
GridCharSet *GridSpriteSet_GetCharSet(GridSpriteSet *set);
// Null when no record is free or the object's look is not loaded.
GridSprite *GridSpriteSet_AddSprite(GridSpriteSet *set, GridObject *object, u32 drawOrderFlag, u32 heapId);
void GridSprite_Remove(GridSprite *sprite);
void GridSpriteSet_UpdateAll(GridSpriteSet *set);
void GridSprite_SetAutoUpdate(GridSprite *sprite, u32 flag);
void GridSprite_PlayLoop(GridSprite *sprite);
void GridSprite_Face(GridSprite *sprite, u32 direction);
void GridSprite_StepAnimation(GridSprite *sprite);
void GridSprite_RefreshFromObject(GridSprite *sprite);
void GridSprite_SetPosition(GridSprite *sprite, u32 position);
void GridSprite_SetShadowPosition(GridSprite *sprite, u32 position);
void GridSprite_SetVisible(GridSprite *sprite, u32 visible);
u32 GridSprite_IsVisible(const GridSprite *sprite);
u16 GridSprite_GetPriority(const GridSprite *sprite);
GridCharSprite *GridSprite_GetCharSprite(GridSprite *sprite);

// Camera: top, then left, in pixels.
struct GridCameraPos {
    s16 top;
    s16 left;
};
struct GridBgMapDesc {
    u8 subScreen;
    u8 layer;
    u8 colorMode;
    u8 screenBase;
    u8 charBase;
    u8 extPaletteSlot;
    u8 priority;
    u8 mosaic;
    u32 archive;
    u32 member;
    u8 compressed;
};
void GridCamera_Clear(GridCameraPos *camera);
void GridCamera_TargetObject(GridCameraPos *camera, const GridObject *object);
s16 GridCamera_GetTop(const GridCameraPos *camera);
s16 GridCamera_GetLeft(const GridCameraPos *camera);
// Null when the view cannot be allocated; a missing room tilemap gives a
// view that shows nothing (logged).
GridBgMap *GridBgMap_Create(SpriteRenderer *renderer, BgConfig *config, const GridBgMapDesc *desc, u32 heapId);
void GridBgMap_Delete(GridBgMap *view);
void GridCamera_FollowPosition(GridBgMap *view, const GridCameraPos *camera);
// Draws the window at the last drawn tile column and row (a new view's
// first picture) and schedules the copy. Null: nothing.
void GridBgMap_Draw(GridBgMap *view);
// The room's size in tiles (0 x 0 without a tilemap).
void GridBgMap_GetSize(const GridBgMap *view, u32 *width, u32 *height);
