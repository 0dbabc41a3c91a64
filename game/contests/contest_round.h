#pragma once
// What every contest round shares besides the channel (contest_channel.h):
// the round screens' 3D set-up, text labels, the rotating stage sprites
// and the flash sequences.
//
// Sources: contest_round.cpp.
#include "game/graphics/sprites/char_transfer.h"
#include "zul/types.h"

struct Render3DState;
struct SysTask;

// Two 128 KiB texture slots and 16 KiB of palettes, linked managers; null
// when the state cannot be made (the round then runs undrawn).
Render3DState *ContestRound_Create3D(u32 heapId);
void ContestRound_Free3D(Render3DState *state);
// The 3D layer shown; translucent polygons in submission order, toon
// shading, alpha blend and anti-aliasing on, clear colour 0 alpha 0 depth
// 0x7FFF id 63, viewport (0, 0)-(255, 191).
void ContestRound_Setup3D();

inline constexpr u8 CONTEST_FLASH_ENDLESS = 255;
inline constexpr u32 CONTEST_FLASH_SOUND = 1528;

struct ContestFlashes {
    SysTask *task;
    void *context;
    u32 counter;
    const u16 *delays;
    u8 count;
    u8 position;
    u8 repeatsLeft; // 255 endless
};

// Each flash comes when the frame counter passes its delay (a 6-frame
// brightening from +4 on the main screen and sound 1528); after the last
// the list repeats while repeats are left. Null (nothing started) for no
// delays, a count of 0 or no room.
ContestFlashes *ContestFlashes_Start(u32 heapId, void *context, const u16 *delays, u32 count, u32 repeats,
    u32 taskPriority);
void ContestFlashes_Delete(ContestFlashes *flashes);
bool ContestFlashes_IsFadeDone();
// The task's step (the main list calls it each frame).
void ContestFlashes_Task(SysTask *task, void *data);

struct BgConfig;
struct PaletteData;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct TextSprite;
struct TextSpriteManager;

// A line of text shown as a text sprite (on the main screen unless the
// template asks for the sub screen).
struct ContestLabel {
    TextSprite *sprite;
    CharTransferRange chars;
    u16 width;
};

struct ContestLabelTemplate {
    u32 heapId;
    BgConfig *bg;
    SpriteManager *spriteManager;
    TextSpriteManager *textSprites;
    u32 font;
    u32 colours;
    u32 paletteOffset;
    s32 paletteId;
    s32 x;
    s32 y;
    u8 centred;
    u8 bgPriority;
    u16 spritePriority;
    s32 screen; // SPRITE_SCREEN_SUB for the lower screen; anything else the upper
};

// The label's left edge for text of the width at x: centred, x - width / 2.
s32 ContestLabel_Left(s32 x, u32 width, u32 centred);
// Prints the string at once into an off-screen window of ceil(width / 8) x
// 2 tiles and shows it at (left, y - 8) from freeable character VRAM of
// the template's screen.
// False (the label left empty) without the string, the VRAM or the sprite.
bool ContestLabel_Create(const ContestLabelTemplate *t, ContestLabel *label, const String *string);
void ContestLabel_Delete(ContestLabel *label);
void ContestLabel_SetPosition(ContestLabel *label, s32 x, s32 y, u32 centred);

inline constexpr u32 CONTEST_STAGE_SPRITES = 6;
inline constexpr u32 CONTEST_STAGE_CHARS = 73;
inline constexpr u32 CONTEST_STAGE_PALETTE = 7;
inline constexpr u32 CONTEST_STAGE_CELLS = 74;
inline constexpr u32 CONTEST_STAGE_ANIMS = 75;

struct ContestStageSpriteRow {
    s16 x;
    s16 y;
    s32 step; // rotation per frame, 65536 a turn
    u8 animation;
};
const ContestStageSpriteRow *ContestStageSprites_GetTable();

// The six rotating sprites along the stage's front.
struct ContestStageSprites {
    SpriteHandle *sprites[CONTEST_STAGE_SPRITES];
    SysTask *task;
};

// Archive 46 members 73 (characters), 7 (one main palette, also into the
// palette data when given), 74, 75; an id of -1 skips that resource. False
// when one asked for cannot be loaded.
bool ContestStageSprites_LoadResources(SpriteSystem *system, SpriteManager *manager, PaletteData *paletteData,
    s32 charId, s32 paletteId, s32 cellId, s32 animId);
void ContestStageSprites_UnloadResources(SpriteManager *manager, s32 charId, s32 paletteId, s32 cellId, s32 animId);
// False (nothing kept) when a sprite or the task cannot be made.
bool ContestStageSprites_Create(ContestStageSprites *stage, SpriteSystem *system, SpriteManager *manager,
    s32 charId, s32 paletteId, s32 cellId, s32 animId, u32 palette, u32 priority, u32 bgPriority,
    u32 taskPriority);
void ContestStageSprites_Delete(ContestStageSprites *stage);
void ContestStageSprites_Task(SysTask *task, void *data);
