#pragma once
// Ball toss's touch screen background: the four sub layers of archive 158
// in the own player's colours, and the cross-fade that brings the next
// background forward every tenth stroke. Members that are missing or
// short are logged once and leave the layers empty. Main thread only.
//
// Sources: ball_toss_screens.cpp, ball_toss_sprites.cpp, ball_toss_plates.cpp,
// ball_toss_combo_text.cpp.
#include "game/plaza_games/ball_toss/ball_toss.h"
#include "game/plaza_games/ball_toss/ball_toss_marks.h"
#include "game/plaza_games/ball_toss/ball_toss_scene.h"
#include "game/plaza_games/minigame_graphics.h"
#include "zul/types.h"

struct BgConfig;
struct TrainerInfo;

// 1 when archive 158's member has at least minSize bytes; else one line.
bool BallToss_HasMember(u32 member, u32 minSize);

// The layer rows the match's screen is made with: main 1 and 2, sub 0-3.
inline constexpr u32 BALL_TOSS_LAYER_COUNT = 6;
extern const MinigameLayerRow BALL_TOSS_LAYERS[BALL_TOSS_LAYER_COUNT];

// The floor layer's palette for own index 0-3 (0 outside).
u16 BallToss_FloorPalette(u32 own);
// 1 when the backgrounds were loaded.
u32 BallToss_LoadTouchBackground(BgConfig *bg, u32 own, u32 heapId);
// The flash's layer order and blend, each frame.
void BallToss_ApplyFlash(BgConfig *bg, BallTossFlash *flash);
// The finish darkens the whole touch screen to level -14 over 24 frames,
// one step a call from *frames = 0; 1 once it has.
u32 BallToss_StepFinishFade(u32 *frames);

// The touch screen's sprites: balls still over it, the aim marker, the
// tap markers (archive 158 members 4-7, one resource set of four palettes).
struct Sprite;
struct BallTossSprites;
BallTossSprites *BallToss_NewSprites(u32 own, u32 heapId);
void BallToss_FreeSprites(BallTossSprites *sprites);
void BallToss_PlaceSprites(BallTossSprites *sprites, const BallTossView *view, const BallTossGame *game,
    const BallTossTap *taps, bool aimShown, BallTossPoint aim);
// The demonstration's hand (archive 171 members 20-23) while it is shown,
// at its animation frame; before the placing of the same frame.
void BallToss_PlaceHand(BallTossSprites *sprites, const BallTossDemo *demo);
u32 BallToss_IsHandShown(const BallTossSprites *sprites);
// Sprites shown after the last placing (tests read it).
u32 BallToss_CountShownSprites(const BallTossSprites *sprites);

// The upper screen's sprites: each player's three score markers and the
// combo display's plate (archive 158 members 0-3 and 8-11) with its two
// digits (archive 14 member 6's palette; without it the plate shows alone).
struct BallTossUpperSprites;
BallTossUpperSprites *BallToss_NewUpperSprites(BgConfig *bg, u32 heapId);
void BallToss_FreeUpperSprites(BallTossUpperSprites *sprites);
void BallToss_PlaceUpperSprites(BallTossUpperSprites *sprites, const BallTossMarkerSet *markers, u32 count,
    const BallTossComboDisplay *combo);
u32 BallToss_CountShownUpperSprites(const BallTossUpperSprites *sprites);
// The number the plate's digits show (-1 before the first or without
// them), and whether they are shown.
s32 BallToss_GetComboDigits(const BallTossUpperSprites *sprites);
u32 BallToss_AreComboDigitsShown(const BallTossUpperSprites *sprites);

// The plate's digits (ball_toss_combo_text.cpp): a text sprite on the plate
// sprite, redrawn when the number changes. Null without the text-sprite
// cells, the palette, memory or character space.
struct BallTossComboText;
struct SpriteList;
BallTossComboText *BallToss_NewComboText(BgConfig *bg, SpriteList *list, Sprite *plate, s32 paletteId, u32 heapId);
void BallToss_FreeComboText(BallTossComboText *text);
void BallToss_PlaceComboText(BallTossComboText *text, const BallTossComboDisplay *combo);
s32 BallToss_GetComboTextNumber(const BallTossComboText *text);
u32 BallToss_IsComboTextShown(const BallTossComboText *text);

// The upper screen's text layers: main layer 1's message window (bank
// 407's first message in a standard frame) and main layer 2's plates with
// the other players' names (archive 158 members 18-22). Both are hidden
// until the start's countdown shows them.
// Plates sit at BallToss_PlateTiles.
struct BallTossPlayerLabel {
    const TrainerInfo *profile;  // null: an empty plate
    u8 vip;
};
struct BallTossPlates;
// players: count entries by player index. Null without memory or for an
// own index outside the count.
BallTossPlates *BallToss_NewPlates(BgConfig *bg, u32 own, u32 count, const BallTossPlayerLabel *players,
    u32 heapId);
void BallToss_FreePlates(BallTossPlates *plates);
// The countdown's start: the frame and both layers shown.
void BallToss_ShowPlates(BallTossPlates *plates);
// Play's start: the window and its frame cleared, the plates hidden.
void BallToss_EndPlates(BallTossPlates *plates);
u32 BallToss_CountPlates(const BallTossPlates *plates);
