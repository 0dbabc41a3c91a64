#pragma once
// Creature pictures drawn as textured quads of the 3D engine in its 2D
// view. A manager owns one 256 x 256 canvas of 4-bit texels holding up to
// four pictures (two 80 x 80 frames each) and a strip of shadow images,
// and six 16-colour palette slots (four pictures, two shadow kinds).
// Pictures change through numbered attributes; their files load lazily in
// the next CreatureSprite_DrawAll, and the changed canvas and palettes go
// to texture memory in the next CreatureSprite_UploadToVram (V-blank).
//
// Picture members must hold 160 x 80 texels at 4 bits (6,400 bytes of
// character data); a shorter one is refused before anything is copied.
// Shadow kind 3 has no palette slot: it draws and writes nothing. A
// current frame other than 0 or 1 draws frame 0. Main thread only.
//
// Sources: creature_sprite.cpp (manager, slots, attributes, fades, frame
// scripts), creature_sprite_chars.cpp (unscrambling, spots, the canvas
// and palette rebuilds) and creature_sprite_draw.cpp (drawing, uploads).
#include "g2d_resource/g2d_records.h"
#include "game/data/creature/creature_picture.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/palette_proxy.h"
#include "zul/types.h"

inline constexpr u32 CREATURE_SPRITE_SLOT_COUNT = 4;
inline constexpr u32 CREATURE_SPRITE_FRAME_SCRIPT_LENGTH = 10;
inline constexpr u32 CREATURE_SPRITE_CANVAS_SIZE = 32768;
inline constexpr u32 CREATURE_SPRITE_PALETTE_SLOTS = 6;
inline constexpr u32 CREATURE_SPRITE_PALETTE_SIZE = CREATURE_SPRITE_PALETTE_SLOTS * 32;
inline constexpr u32 CREATURE_PICTURE_WIDTH = 160;  // texels, both frames
inline constexpr u32 CREATURE_PICTURE_HEIGHT = 80;
inline constexpr u32 CREATURE_PICTURE_ROW_BYTES = 80;
inline constexpr u32 CREATURE_PICTURE_BYTES = CREATURE_PICTURE_ROW_BYTES * CREATURE_PICTURE_HEIGHT;
inline constexpr u32 CREATURE_PICTURE_WORDS = CREATURE_PICTURE_BYTES / 2;

// The shadow strip and its colours.
inline constexpr u32 CREATURE_SHADOW_ARCHIVE = 117;
inline constexpr u32 CREATURE_SHADOW_CHARACTER_MEMBER = 251;
inline constexpr u32 CREATURE_SHADOW_PALETTE_MEMBER = 252;

enum CreatureSpriteAttribute : u32 {
    CREATURE_SPRITE_X = 0,
    CREATURE_SPRITE_Y,
    CREATURE_SPRITE_Z,
    CREATURE_SPRITE_X_OFFSET,
    CREATURE_SPRITE_Y_OFFSET,
    CREATURE_SPRITE_Z_OFFSET,
    CREATURE_SPRITE_HIDDEN,
    CREATURE_SPRITE_ROTATION_X,
    CREATURE_SPRITE_ROTATION_Y,
    CREATURE_SPRITE_ROTATION_Z,
    CREATURE_SPRITE_ROTATION_CENTER_X,  // 10
    CREATURE_SPRITE_ROTATION_CENTER_Y,
    CREATURE_SPRITE_SCALE_X,
    CREATURE_SPRITE_SCALE_Y,
    CREATURE_SPRITE_PARTIAL_DRAW,
    CREATURE_SPRITE_PARTIAL_X,
    CREATURE_SPRITE_PARTIAL_Y,
    CREATURE_SPRITE_PARTIAL_WIDTH,
    CREATURE_SPRITE_PARTIAL_HEIGHT,
    CREATURE_SPRITE_SHADOW_X,
    CREATURE_SPRITE_SHADOW_Y,  // 20
    CREATURE_SPRITE_SHADOW_X_OFFSET,
    CREATURE_SPRITE_SHADOW_Y_OFFSET,
    CREATURE_SPRITE_ALPHA,
    CREATURE_SPRITE_DIFFUSE_RED,
    CREATURE_SPRITE_DIFFUSE_GREEN,
    CREATURE_SPRITE_DIFFUSE_BLUE,
    CREATURE_SPRITE_AMBIENT_RED,
    CREATURE_SPRITE_AMBIENT_GREEN,
    CREATURE_SPRITE_AMBIENT_BLUE,
    CREATURE_SPRITE_FADING,  // 30
    CREATURE_SPRITE_FADE_COLOR,
    CREATURE_SPRITE_FADE_FRACTION,
    CREATURE_SPRITE_FADE_TARGET,
    CREATURE_SPRITE_FADE_WAIT,
    CREATURE_SPRITE_FLIP_H,
    CREATURE_SPRITE_FLIP_V,
    CREATURE_SPRITE_SUPPRESSED,
    CREATURE_SPRITE_CURRENT_FRAME,
    CREATURE_SPRITE_NONE,
    CREATURE_SPRITE_MOSAIC,  // 40
    CREATURE_SPRITE_ELEVATION,
    CREATURE_SPRITE_SHADOW_KIND,
    CREATURE_SPRITE_SHADOW_X_FOLLOWS,
    CREATURE_SPRITE_SHADOW_Y_FOLLOWS,
    CREATURE_SPRITE_SHADOW_SIZE_FOLLOWS,
    CREATURE_SPRITE_SHADOW_SIZE,
    CREATURE_SPRITE_ATTRIBUTE_COUNT,
};

// Bits of the first flag byte.
inline constexpr u8 CREATURE_SPRITE_ACTIVE = 1u << 0;
inline constexpr u8 CREATURE_SPRITE_POLYGON_ID_SHIFT = 1;
inline constexpr u8 CREATURE_SPRITE_REBUILD_CHARS = 1u << 7;
// Of the second.
inline constexpr u8 CREATURE_SPRITE_RELOAD_PALETTE = 1u << 0;

// Bits of the flag word.
inline constexpr u32 CREATURE_SPRITE_FLAG_HIDDEN = 1u << 0;
inline constexpr u32 CREATURE_SPRITE_FLAG_PARTIAL = 1u << 1;
inline constexpr u32 CREATURE_SPRITE_FLAG_ALPHA_SHIFT = 2;
inline constexpr u32 CREATURE_SPRITE_FLAG_FLIP_H = 1u << 9;
inline constexpr u32 CREATURE_SPRITE_FLAG_FLIP_V = 1u << 10;
inline constexpr u32 CREATURE_SPRITE_FLAG_SUPPRESSED = 1u << 11;
inline constexpr u32 CREATURE_SPRITE_FLAG_FADING = 1u << 12;
inline constexpr u32 CREATURE_SPRITE_FLAG_MOSAIC_SHIFT = 13;

// Bits of the shadow flag byte.
inline constexpr u8 CREATURE_SHADOW_KIND_MASK = 3;
inline constexpr u8 CREATURE_SHADOW_X_FOLLOWS = 1u << 2;
inline constexpr u8 CREATURE_SHADOW_Y_FOLLOWS = 1u << 3;
inline constexpr u8 CREATURE_SHADOW_SIZE_FOLLOWS = 1u << 4;
inline constexpr u8 CREATURE_SHADOW_SIZE_SHIFT = 5;

// Manager flags.
inline constexpr u32 CREATURE_SPRITE_MANAGER_HIDE_SHADOWS = 1u << 0;

// The block the callback may change.
struct CreatureSpriteTransform {
    s16 x;  // centre in view pixels, y down
    s16 y;
    s32 z;  // toward the viewer, -1024 to 1024
    s16 xOffset;
    s16 yOffset;
    s32 zOffset;
    s16 scaleX;  // 256 = 1.0
    s16 scaleY;
    u16 rotationX;
    u16 rotationY;
    u16 rotationZ;
    s16 centerX;  // of the rotation, from the position
    s16 centerY;
};

struct CreatureSpriteShadow {
    u8 flags;
    s8 elevation;  // the picture is drawn this many pixels higher
    s16 x;
    s16 y;
    s16 xOffset;
    s16 yOffset;
};

// Frame, duration, x offset, one byte not read. A frame of -1 ends the
// script; below -1 it loops back to entry -frame - 2, duration times.
struct CreatureSpriteFrame {
    s8 frame;
    u8 duration;
    s8 xOffset;
    u8 unused;
};
static_assert(sizeof(CreatureSpriteFrame) == 4);

struct CreatureSpriteFrameState {
    u8 running;
    u8 position;
    u8 wait;
    u8 currentFrame;
    u8 loopCounters[CREATURE_SPRITE_FRAME_SCRIPT_LENGTH];
};

struct CreatureSprite;
using CreatureSpriteCallback = void (*)(CreatureSprite *sprite, CreatureSpriteTransform *transform);

struct CreatureSprite {
    u8 flags;
    u8 paletteFlags;
    CreaturePictureSpec spec;
    CreaturePictureSpec savedSpec;
    CreatureSpriteTransform transform;
    u8 partialX;
    u8 partialY;
    u8 partialWidth;
    u8 partialHeight;
    u8 fadeFraction;
    u8 fadeTarget;
    u8 fadeWait;
    u8 fadeDelay;
    u32 fadeColor;
    u32 colors;  // diffuse r, g, b in bits 0-14, ambient in 15-29
    u32 flagWord;
    CreatureSpriteFrameState frames;
    CreatureSpriteCallback callback;
    CreatureSpriteShadow shadow;
    CreatureSpriteShadow savedShadow;
    CreatureSpriteFrame frameScript[CREATURE_SPRITE_FRAME_SCRIPT_LENGTH];
};

struct CreatureSpriteManager {
    CreatureSprite sprites[CREATURE_SPRITE_SLOT_COUNT];
    ImageProxy imageProxy;
    PaletteProxy paletteProxy;
    u32 heapId;
    u32 textureVramAddress;
    u32 textureVramSize;
    u32 paletteVramAddress;
    u32 paletteVramSize;
    u8 *canvas;
    u16 *palette;          // working: what is uploaded
    u16 *unfadedPalette;   // as loaded
    CharacterData canvasRecord;
    PaletteBlock paletteRecord;
    u8 texturePending;
    u8 palettePending;
    u8 keepMatrix;
    u32 flags;
};

// The stand-alone frame player: a frame script stepped without a sprite.
struct CreatureSpriteFramePlayer {
    CreatureSpriteFrameState state;
    const CreatureSpriteFrame *script;
};

// Null when the heap has no room.
CreatureSpriteManager *CreatureSprite_NewManager(u32 heapId);
void CreatureSprite_FreeManager(CreatureSpriteManager *manager);
void CreatureSprite_DrawAll(CreatureSpriteManager *manager);
void CreatureSprite_UploadToVram(CreatureSpriteManager *manager);
// Sizes are cut to the canvas (32,768) and the working palette (192).
void CreatureSprite_SetTextureVram(CreatureSpriteManager *manager, u32 address, u32 size);
void CreatureSprite_SetPaletteVram(CreatureSpriteManager *manager, u32 address, u32 size);
void CreatureSprite_SetKeepMatrix(CreatureSpriteManager *manager, u8 flag);
void CreatureSprite_SetManagerFlags(CreatureSpriteManager *manager, u32 bits);
void CreatureSprite_ClearManagerFlags(CreatureSpriteManager *manager, u32 bits);

// Null (after the failed check) when all four slots are active.
CreatureSprite *CreatureSprite_Add(CreatureSpriteManager *manager, const CreaturePictureSpec *spec, s32 x, s32 y,
    s32 z, u32 polygonId, const CreatureSpriteFrame *frameScript, CreatureSpriteCallback callback);
// An active slot is reported and initialised anyway; null for a slot of 4 or more.
CreatureSprite *CreatureSprite_AddAt(CreatureSpriteManager *manager, const CreaturePictureSpec *spec, s32 x, s32 y,
    s32 z, u32 polygonId, u32 slot, const CreatureSpriteFrame *frameScript, CreatureSpriteCallback callback);
void CreatureSprite_Delete(CreatureSprite *sprite);
void CreatureSprite_DeleteAll(CreatureSpriteManager *manager);
// False, after the failed check, for null.
bool CreatureSprite_IsActive(const CreatureSprite *sprite);

void CreatureSprite_SetAttribute(CreatureSprite *sprite, u32 id, s32 value);
// Signed fields sign-extended; 0 after a failed check for 39 and above 46.
s32 CreatureSprite_GetAttribute(const CreatureSprite *sprite, u32 id);
void CreatureSprite_AddToAttribute(CreatureSprite *sprite, u32 id, s32 amount);
void CreatureSprite_SetPartialDraw(CreatureSprite *sprite, u8 x, u8 y, u8 width, u8 height);

void CreatureSprite_StartFade(CreatureSprite *sprite, u8 fraction, u8 target, u8 delay, u32 color);
void CreatureSprite_StartFadeAll(CreatureSpriteManager *manager, u8 fraction, u8 target, u8 delay, u32 color);
void CreatureSprite_StopFade(CreatureSprite *sprite);
bool CreatureSprite_IsFading(const CreatureSprite *sprite);

void CreatureSprite_SetScaleAnchorRow(CreatureSprite *sprite, s32 row);
void CreatureSprite_SetAnimationScript(CreatureSprite *sprite, const CreatureSpriteFrame *script);
void CreatureSprite_RestartAnimation(CreatureSprite *sprite);
u8 CreatureSprite_IsAnimating(const CreatureSprite *sprite);
void CreatureSprite_RequestReload(CreatureSprite *sprite);
const CreaturePictureSpec *CreatureSprite_GetSpec(const CreatureSprite *sprite);
void CreatureSprite_SaveSpec(CreatureSprite *sprite);
void CreatureSprite_RestoreSpec(CreatureSprite *sprite);

void CreatureSprite_InitFramePlayer(CreatureSpriteFramePlayer *player, const CreatureSpriteFrame *script);
// -1 when not running, else the current frame (0 on the step that ends).
s32 CreatureSprite_StepFramePlayer(CreatureSpriteFramePlayer *player);

// On 6,400 bytes of picture data (80 bytes a row, 80 rows): spots move by
// the personality bytes; with bothFrames also in frame 1, 66 texels on.
void CreaturePicture_DrawSpots(u8 *characters, u32 personality, bool bothFrames);
// On 3,200 words; archives 165 and 166 run from the last word back.
void CreatureSprite_UnscrambleChars(void *characters, u32 archiveId);
void CreatureSprite_ApplySpots(u8 *characters, const CreaturePictureSpec *spec);
