#pragma once
// The toolkit screens' drawing kit: layers from a table, a sprite set of
// archive 171's resource sets, the message printer on bank 411 and the two
// message windows, all owned by the screen that embeds the record. Each
// piece is loaded only when its archive members are there and long enough;
// a missing or short member is logged once with its number and that piece
// stays undrawn, so a damaged archive never stops the game's flow.
// Internal to the module; main thread only.
//
// Sources: minigame_graphics.cpp, minigame_screens_draw.cpp.
#include "game/graphics/bg/window.h"
#include "game/graphics/sprites/sprite_set.h"
#include "zul/types.h"

struct BgConfig;
struct MessageLoader;
struct String;
struct StringTemplate;
struct TrainerInfo;
struct WaitIcon;

inline constexpr u32 MINIGAME_ARCHIVE = 171;
inline constexpr u32 MINIGAME_MESSAGE_BANK = 411;
inline constexpr u32 MINIGAME_GAME_NAMES_BANK = 651;
inline constexpr u32 MINIGAME_ITEM_NAMES_BANK = 652;
inline constexpr s32 MINIGAME_SET_TOOL = 5000;
inline constexpr s32 MINIGAME_SET_COUNTER = 5001;

// A row of a screen's layer table (layers 0-3 main, 4-7 sub).
struct MinigameLayerRow {
    u8 layer;
    u16 bufferSize;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};

// Palette, characters, cells and animations of one sprite set.
struct MinigameSetMembers {
    u16 palette;
    u8 paletteCount;
    u16 chars;
    u16 cells;
    u16 anims;
};

inline constexpr u32 MINIGAME_TEXT_LENGTH = 128;
inline constexpr u32 MINIGAME_WINDOWS = 2;

struct MinigameGfx {
    u32 heapId;
    BgConfig *bg;
    u8 layerMask;
    u8 spritesUp;
    u8 transfersUp;
    u8 queueUp;
    u8 setLoaded[2];
    u8 windowsUp;
    u8 vip;
    u8 printer[MINIGAME_WINDOWS];
    SpriteSet sprites;
    MessageLoader *messages;
    MessageLoader *gameNames;
    MessageLoader *itemNames;
    StringTemplate *words;
    String *work;
    String *raw;
    String *windowText[MINIGAME_WINDOWS];
    Window windows[MINIGAME_WINDOWS];
    WaitIcon *waitIcon[MINIGAME_WINDOWS];
};

// True when the member is there and at least minSize bytes long; else the
// member is logged as not drawn.
bool MinigameGfx_HasMember(u32 member, u32 minSize = 16);

// Banks and modes, the layers of the table, the sprite transfers and a set
// for spriteCount sprites, the printer. False (nothing kept) without
// memory.
bool MinigameGfx_Init(MinigameGfx *gfx, const MinigameLayerRow *rows, u32 rowCount, u32 spriteCount, u32 heapId);
void MinigameGfx_Free(MinigameGfx *gfx);
// Loads set 5000 (index 0) or 5001 (index 1); nothing when a member fails.
void MinigameGfx_LoadSet(MinigameGfx *gfx, u32 index, const MinigameSetMembers &members);
// Null when the set is not loaded or the list is full.
Sprite *MinigameGfx_AddSprite(MinigameGfx *gfx, u32 index, s32 x, s32 y, u32 animation, u32 priority);
void MinigameGfx_MoveSprite(Sprite *sprite, s32 x, s32 y);
// Per frame: the sprites' animations; at V-blank: scheduled layer work,
// VRAM transfers and OAM.
void MinigameGfx_Frame(MinigameGfx *gfx);
void MinigameGfx_VBlank(MinigameGfx *gfx);

// Printer slots and formatting (message loaders absent: empty text).
void MinigameGfx_SetNameSlot(MinigameGfx *gfx, u32 slot, const TrainerInfo *profile);
void MinigameGfx_SetNumberSlot(MinigameGfx *gfx, u32 slot, u32 value, u32 digits);
void MinigameGfx_SetGameNameSlot(MinigameGfx *gfx, u32 slot, u32 kind);
void MinigameGfx_SetItemNameSlot(MinigameGfx *gfx, u32 slot, u32 item);
void MinigameGfx_SetCountrySlot(MinigameGfx *gfx, u32 slot, u32 country);
void MinigameGfx_SetRegionSlot(MinigameGfx *gfx, u32 slot, u32 country, u32 region);
void MinigameGfx_Format(MinigameGfx *gfx, u32 message, String *out);
// Colours are letter << 16 | shadow << 8 | background; 0 takes 15, 14, 0.
void MinigameGfx_PrintAt(MinigameGfx *gfx, Window *window, u32 message, u32 x, u32 y, u32 colours = 0);
void MinigameGfx_PrintRight(MinigameGfx *gfx, Window *window, u32 message, u32 rightEdge, u32 y);

// The two message windows (0 upper, 1 lower).
void MinigameGfx_InitWindows(MinigameGfx *gfx, bool vip, u32 frameStyle);
void MinigameGfx_PrintMessage(MinigameGfx *gfx, u32 window, u32 message);
void MinigameGfx_ClearMessage(MinigameGfx *gfx, u32 window);
u32 MinigameGfx_IsMessagePrinted(const MinigameGfx *gfx, u32 window);
// The turning icon of a window that waits for the others.
void MinigameGfx_ShowWaitIcon(MinigameGfx *gfx, u32 window, bool on);
