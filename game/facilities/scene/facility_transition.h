#pragma once
// The battle-entry transition before a special opponent's battle: a white
// flash, a band opening across the middle of the main screen over an
// animated background on BG1 (windows 0 and 1), a burst of four zooming
// sprites, the opponent's silhouette sliding in from the right, then the
// picture in colour with the opponent's name while the rest is darkened,
// and a fade to white. One main-list task (priority 1000) runs 19 states,
// one a frame; graphics come from archive 112 (six rows of members and
// fixed burst and name members), the name from bank 618.
//
// Bounds: a number outside 1-6, archive 112 that cannot be opened or a
// member it needs missing or short: nothing is made, the done flag reads 1
// at once, logged. The done flag (may be null) reads 0 until the frame of
// state 18. What the transition leaves on screen stays (windows with the
// band, BG1, white screens); everything else is freed after state 18 or
// by FacilityBattleTransition_StopAll (the room's teardown).
#include "zul/types.h"

struct BgConfig;
struct PaletteData;
struct SpriteManager;
struct SpriteSystem;

inline constexpr u32 FACILITY_TRANSITION_ARCHIVE = 112;
inline constexpr u32 FACILITY_TRANSITION_BANK = 618;
inline constexpr u32 FACILITY_TRANSITION_ROWS = 6;

struct FacilityBattleTransitionInfo {
    u32 trainerId;
    u8 picturePalette;
    u8 pictureChars;
    u8 pictureCells;
    u8 pictureAnimation;
    u8 backgroundPalette;
    u8 backgroundTiles;
    u8 backgroundTilemap;
    u8 pad;
};
static_assert(sizeof(FacilityBattleTransitionInfo) == 12);

// Null for a number outside 1-6.
const FacilityBattleTransitionInfo *FacilityBattleTransition_GetInfo(u32 number);
void FacilityBattleTransition_Start(u32 number, BgConfig *config, SpriteSystem *spriteSystem,
    SpriteManager *spriteManager, PaletteData *palette, u16 *done, s16 x, s16 y);
// The transition that writes this flag forgets it (its owner goes first).
void FacilityBattleTransition_ForgetDoneFlag(const u16 *done);
// Every running transition ends now: its sprites, tasks and archive go,
// its done flag reads 1.
void FacilityBattleTransition_StopAll();

// What a running transition shows (tests); false when none runs.
struct FacilityBattleTransitionView {
    u32 state;
    u8 windows[8];
    s32 visibleBurst;
    s32 burstScale[4]; // 20.12
    s32 slideX;        // pixels
    s16 pictureX;
    s16 pictureY;
    u8 pictureShown;
    u8 nameShown;
    u32 nameWidth;
    u32 paletteIndex;
    u32 paletteMask;    // main OBJ palette slots the transition loaded
    u32 picturePalette; // 14 when the picture has none
};
bool FacilityBattleTransition_Inspect(FacilityBattleTransitionView *view);
u32 FacilityBattleTransition_CountRunning();
