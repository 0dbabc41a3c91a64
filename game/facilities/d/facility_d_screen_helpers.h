#pragma once
// Facility D's screen toolkit, shared by its party and opponent screens:
// one sprite context with seven fixed resource sets (facility graphics,
// an item icon, the party list's marks, four creature icons), sprite
// handles with a home position, the two window layouts, two frame
// helpers, the rank records and the cursor position helpers. Everything
// is taken from heap 100, which each screen makes in its init step.
//
// A resource whose archive member is missing or short is not loaded
// (logged); sprites that need it are not made (null), and every handle
// call takes a null handle as a no-op. Window set numbers past 1 add or
// remove nothing. Main thread only.
//
// Sources: facility_d_screen_helpers.cpp.
#include "game/graphics/bg/window.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "zul/types.h"

#include <cstdint>

struct BgConfig;
struct Party;
struct SaveData;
struct StringTemplate;

inline constexpr u32 FACILITY_D_SCREEN_HEAP = 100;
inline constexpr u32 FACILITY_D_SPRITE_CAPACITY = 40;
inline constexpr u32 FACILITY_D_SPRITE_SETS = 7;
inline constexpr u32 FACILITY_D_RESOURCE_KINDS = 4;
inline constexpr u32 FACILITY_D_PARTY_WINDOWS = 18;
inline constexpr u32 FACILITY_D_OPPONENT_WINDOWS = 12;

// Resource ids (one per set) of the four collections.
enum FacilityDSpriteSetId : u8 {
    FACILITY_D_SET_GRAPHICS = 0,
    FACILITY_D_SET_ITEM_ICON = 1,
    FACILITY_D_SET_MARKS = 2,
    FACILITY_D_SET_CREATURE_ICON = 3, // 3-6; 4-6 share set 3's palette, cells and animations
};

struct FacilityDSprites {
    SpriteList *spriteList;
    SpriteRenderer renderer;
    SpriteResourceCollection *collections[FACILITY_D_RESOURCE_KINDS];
    SpriteResource *resources[FACILITY_D_SPRITE_SETS * FACILITY_D_RESOURCE_KINDS];
};

struct FacilityDIcon {
    s16 homeX;
    s16 homeY;
    Sprite *sprite;
};

struct FacilityDWindowSet {
    const WindowTemplate *templates;
    u32 count;
};

void FacilityDSprites_Init(FacilityDSprites *sprites, Party *party, u32 linked);
void FacilityDSprites_Free(FacilityDSprites *sprites);
// Null when a resource is missing or the list is full. Screen 0 main, any
// other value sub (y 192).
Sprite *FacilityDSprites_AddSprite(FacilityDSprites *sprites, u32 charId, u32 paletteId, u32 cellId, u32 animation,
    u32 listPriority, u32 bgPriority, u32 screen);
void FacilityDSprites_SetItemIcon(FacilityDSprites *sprites, u32 item);
void FacilityDSprites_SetItemIconPalette(FacilityDSprites *sprites, u32 item);

// Null when the heap has no room or the sprite cannot be made.
FacilityDIcon *FacilityDIcon_New(FacilityDSprites *sprites, u32 charId, u32 paletteId, u32 cellId, u32 animation,
    s16 x, s16 y, u32 bgPriority);
// Always 0; a null handle is a failed check.
u32 FacilityDIcon_Free(FacilityDIcon *icon);
void FacilityDIcon_SetVisible(FacilityDIcon *icon, u32 visible);
void FacilityDIcon_SetPosition(FacilityDIcon *icon, u16 x, u16 y);
void FacilityDIcon_SetHome(FacilityDIcon *icon, s16 x, s16 y);
// Hop 1: y is home - 3 on frame 0 of the animation, home + 1 otherwise.
void FacilityDIcon_PlaceAtHome(FacilityDIcon *icon, u32 hop);
void FacilityDIcon_SetAnimation(FacilityDIcon *icon, u32 n);
// Nothing when sequence n already runs.
void FacilityDIcon_ChangeAnimation(FacilityDIcon *icon, u32 n);
bool FacilityDIcon_IsAnimating(const FacilityDIcon *icon);
void FacilityDIcon_SetBgPriority(FacilityDIcon *icon, u32 priority);
struct CreatureRecord;
void FacilityDIcon_SetCreaturePalette(FacilityDIcon *icon, const CreatureRecord *creature);
// Sequence 11 at (x, y), shown, with sounds 1507 and 1622.
void FacilityDIcon_PlayFlash(FacilityDIcon *icon, u16 x, u16 y);

// Set 0: the party screen's 18 windows; set 1: the opponent screen's 12.
const FacilityDWindowSet *FacilityD_GetWindowSet(u32 n);
void FacilityD_AddWindows(BgConfig *config, Window *windows, u32 n);
void FacilityD_RemoveWindows(Window *windows, u32 n);
void FacilityD_DrawStandardFrame(BgConfig *config, Window *window);
void FacilityD_DrawMessageBoxFrame(Window *window, u32 style);

// Archive 150's pictures for the screens' layers: false (logged with the
// screen's name) when the member is missing, short or of another size.
struct ArchiveHandle;
struct String;
bool FacilityD_HasMember(ArchiveHandle *archive, u32 member, u32 least);
bool FacilityD_LoadTiles(BgConfig *config, ArchiveHandle *archive, u32 layer, u32 member, const char *screen);
// The layer's tilemap is cleared first, and its copy scheduled.
bool FacilityD_LoadTilemap(BgConfig *config, ArchiveHandle *archive, u32 layer, u32 member, const char *screen);
// Text at once: x the left edge (0), the centre (1) or the right edge (2),
// measured in font 0; colours letter << 16 | shadow << 8 | background.
void FacilityD_PrintText(Window *window, u32 font, const String *text, s32 x, u32 y, u32 align, u32 colours);

// What both screens' displays take down alike once their sprites, VRAM
// transfers and message loaders are gone; any part may be null.
// windowSet names the set the windows came from (0 party, 1 opponents).
struct NumberFont;
struct FacilityDDisplayParts {
    BgConfig *bg;
    ArchiveHandle *archive;
    Window *windows;
    u32 windowCount;
    u32 windowSet;
    StringTemplate *strings;
    String *raw;
    String *text;
    NumberFont *numbers;
};
// Frees the parts and turns every layer off.
void FacilityD_FreeDisplayParts(const FacilityDDisplayParts &parts);
// A display record of size zeroed bytes from the heap, with the V-blank
// callback off, every layer hidden and its BG configuration made into bg
// (null when there was no room: the record stays, drawing nothing). Null,
// logged with what, when the record itself has no room.
void *FacilityD_NewDisplay(u32 heapId, size_t size, const char *what, BgConfig **bg);
// A loaded display's layers on (main BG0, BG1, BG3 and sprites; sub BG0
// and sprites), with the wireless icon when linked.
void FacilityD_ShowDisplayLayers(bool linked);
// One V-blank of a display: its layers' scheduled updates, the VRAM
// transfers and the sprites.
void FacilityD_RunDisplayVBlank(BgConfig *bg);

// Kinds 0 restore, 1 rental, 2 information; 0 without the record ids or
// with a mode past 3 or a kind past 2.
u16 FacilityD_GetRank(SaveData *save, u32 mode, u32 kind);
void FacilityD_SetPartnerName(StringTemplate *stringTemplate, u32 slot);
// Sounds only on a choice or a cancel: the list's cursor callbacks already
// sound its moves.
void FacilityD_PlayListSound(intptr_t listResult, u32 sound);

u8 FacilityD_GetPartySlot(u8 count, u8 position);
u8 FacilityD_PositionFromChoice(u8 count, u8 code);
