#pragma once
// The recorder's facility symbols screen: the five facility symbols
// spinning into a ring on the main engine's screen (each with the player
// and the facility's character once earned) and the facility points in
// four digits on the touch screen, left through the back button.
//
// The work block keeps every sprite's place, animation, palette and
// scale, so a run without the graphics walks the same states and only
// the drawing is missing.
//
// Sources: recorder_facility_screen.cpp.
#include "game/recorder/recorder_internal.h"
#include "zul/types.h"

struct SpriteHandle;
struct VarsFlags;

inline constexpr u32 RECORDER_TOP_FACILITY = 3;
inline constexpr u32 FACILITY_SYMBOLS = 5;
// Player copies, facility characters, symbols and digits, five of each.
inline constexpr u32 FACILITY_SPRITES = 20;
inline constexpr u32 FACILITY_SPIN_FRAMES = 18;

// Sprite slots of the work block, five of each.
enum FacilitySpriteGroup : u32 {
    FACILITY_SPRITE_PLAYER = 0,
    FACILITY_SPRITE_CHARACTER = 5,
    FACILITY_SPRITE_SYMBOL = 10,
    FACILITY_SPRITE_DIGIT = 15,
};

// Resource ids.
inline constexpr s32 FACILITY_SYMBOL_RESOURCE = 28282;
inline constexpr s32 FACILITY_DIGIT_RESOURCE = 29292;
inline constexpr s32 FACILITY_CHARACTER_RESOURCE = 18181; // + facility
inline constexpr s32 FACILITY_PLAYER_RESOURCE = 165535;

enum FacilitySound : u32 {
    FACILITY_SE_OPEN = 1377,
    FACILITY_SE_CLOSE = 1378,
    FACILITY_SE_BACK = 1379,
};

struct FacilitySpriteState {
    s16 x; // screen coordinates of its engine
    s16 y;
    u32 animation;
    u32 palette; // the palette number the screen gives it
    float scale;
    u8 affineMode;
    bool shown;
};

struct FacilityRecordWork {
    s32 fade;
    float scale[FACILITY_SYMBOLS];
    s32 radius[FACILITY_SYMBOLS];
    s32 angle[FACILITY_SYMBOLS];
    u32 symbolState[FACILITY_SYMBOLS];
    SpriteHandle *sprites[FACILITY_SPRITES];
    FacilitySpriteState look[FACILITY_SPRITES];
    u16 points;
    MenuButtonSprite back;
    SpriteHandle *spare; // the further button sprite, never shown
    AlphaFade blend;
    bool resourcesLoaded[8];
    u32 spinFrames; // frames of the running spin
};

// Symbol 0-4's state from its variable's value as the launch record holds
// them: 0 not earned, 1 earned, 2 the higher grade; anything above 2 counts
// as 0.
u32 FacilityRecord_GetSymbolState(const u16 *symbols, u32 symbol);
// The symbol's animation and palette row (0, 1, 4, 3, 2).
u32 FacilityRecord_GetSymbolRow(u32 symbol);
// Colours [first, first + count) of a 15-bit buffer become grey.
void Palette_ToGreyscale(u16 *colours, u32 first, u32 count);
// The five digit sprites of the points (capped at 9,999): animations and
// which are shown; the fifth is the unit sign.
void FacilityRecord_LayoutDigits(u32 points, u32 animations[5], bool shown[5]);
// A touch that begins at (x, y) presses the back button.
bool FacilityRecord_IsBackTouch(u32 x, u32 y);
// One frame of each spin; 1 while symbol 0's angle is not 0.
s32 FacilityRecord_SpinIn(RecorderAppContext *app, FacilityRecordWork *work);
s32 FacilityRecord_SpinOut(RecorderAppContext *app, FacilityRecordWork *work);
void FacilityRecord_PlaceSymbols(FacilityRecordWork *work);
// The screen's handlers by sub-state (0 open, 1 idle, 2 close).
s32 FacilityRecord_Run(RecorderAppContext *app);
