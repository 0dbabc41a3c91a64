#pragma once
// The bounce scene's 2D part from archive 164: the seven BG layers and
// their palettes (with the upper screen's player panels coloured by the
// players' order), the sprite sets of the icons and banner backs (9000),
// the banner fronts (9002), the touch sparks (9003), the curtains (9004),
// the level marks (9005, loaded for the palettes' places), the particles (9006) and the toolkit's demo hand (9007, archive 171).
// Each frame the icons show the game's icon pair, drop and badge; the
// curtains, particles, banner, sparks and hand follow the game's and the
// effects' state; the backgrounds darken with the meters' dims and move
// apart with the group meter's scroll.
//
// Bounds: every member is checked where it is loaded; a missing or short
// one is logged with its number and what it feeds stays undrawn. Link ids and
// slots outside the four-entry tables reach nothing. Main thread only.
//
// Sources: bounce_scenery.cpp, bounce_windows.cpp, bounce_backdrop.cpp.
#include "game/graphics/bg/window.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/plaza_games/bounce/bounce_game.h"
#include "zul/types.h"

struct BgConfig;
struct MinigameGfx;
struct MinigamePlayerTable;

inline constexpr u32 BOUNCE_ARCHIVE = 164;
// Opened with the round's archives and closed at its end; nothing of it is read.
inline constexpr u32 BOUNCE_BUCKET_ARCHIVE = 158;
inline constexpr u32 BOUNCE_SETS = 7;
inline constexpr u32 BOUNCE_BANNER_PARTS = 4;
inline constexpr s32 BOUNCE_ICON_Y = 48; // upper screen pixels

struct BounceScenery {
    u32 heapId;
    u8 spritesUp;
    u8 setLoaded[BOUNCE_SETS]; // 9000, 9003, 9004, 9005, 9006, 9002, 9007
    SpriteSet sprites;
    Sprite *icons[BOUNCE_PLAYERS][3]; // by link id: A, B, C
    Sprite *curtains[BOUNCE_CURTAINS];
    Sprite *particles[BOUNCE_PARTICLES];
    Sprite *banner[BOUNCE_BANNER_PARTS]; // fronts 0-1 (lower), backs 2-3 (upper)
    Sprite *sparks[BOUNCE_SPARK_SLOTS * 3];
    Sprite *hand; // the demo's, from the toolkit's archive
    u8 windowsReady; // font palette and frame loaded
    u8 namesUp;
    u8 helpUp;
    Window names[3]; // by icon slot
    Window help;
    // Palette 0 of the main and sub backgrounds as loaded and as darkened.
    u16 unfaded[2][16];
    u16 faded[2][16];
    s32 dimShown;
    BgConfig *bg;
    s32 scrollShown[3];
};

// The backgrounds' palette 0 kept as loaded (bounce_backdrop.cpp), then
// darkened by the meters' dims and the layers parted by the group
// meter's scroll each frame; without a BG configuration only the palettes.
void BounceScenery_KeepBackdrop(BounceScenery *scenery, BgConfig *bg);
void BounceScenery_DrawBackdrop(BounceScenery *scenery, const BounceGame *game);

// The table layers of the scene for MinigameGfx_Init.
const struct MinigameLayerRow *BounceScenery_LayerRows(u32 *count);
// True when archive 164 holds the member with at least minSize bytes; else
// it is logged as not drawn.
bool BounceScenery_HasMember(u32 member, u32 minSize = 16);
// Loads the layers' graphics and palettes into gfx's layers, the sprite
// sets and the sprites. order: link ids by order position (255 none).
// Null without memory; the pieces whose members fail stay undrawn.
BounceScenery *BounceScenery_New(MinigameGfx *gfx, const BounceGame *game, const s32 *order, u32 heapId);
void BounceScenery_Free(BounceScenery *scenery);
// The pair by the icons' animations (BounceGame_IconPairOf); waiting for a
// link id without icons.
u8 BounceScenery_GetIconPair(const BounceScenery *scenery, u32 linkId);
void BounceScenery_SetIconPair(BounceScenery *scenery, u32 linkId, u8 pair);
// One frame: the icons advance 2 frames and take the game's pairs and
// drops; the curtains and particles follow the effects; the sprites draw.
void BounceScenery_Draw(BounceScenery *scenery, const BounceGame *game);

// The upper screen's windows on layer 7 (bounce_windows.cpp): the font
// palette and the standard frame; a name window over each other player's
// icon slot from tilemap 79-81 by the player count; the help window with
// entry 0 of bank 410. Showing twice or removing what is not up does
// nothing.
void BounceScenery_LoadWindowGraphics(BounceScenery *scenery, MinigameGfx *gfx);
void Bounce_ShowNameWindows(BounceScenery *scenery, MinigameGfx *gfx, const MinigamePlayerTable *table,
    const BounceGame *game);
void Bounce_RemoveNameWindows(BounceScenery *scenery, MinigameGfx *gfx);
void Bounce_ShowHelpWindow(BounceScenery *scenery, MinigameGfx *gfx);
void Bounce_RemoveHelpWindow(BounceScenery *scenery);
