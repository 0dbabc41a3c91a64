#pragma once
// The ground platforms the creatures stand on: one sprite for each side,
// pictured by the battle's terrain and coloured by the background's
// palette variant, drawn behind the BG layers of higher priority. Both
// start outside the screen's width; the entry tasks bring them in, the
// capture and the background copy for move animations hide them, the
// battle's teardown frees them. Resources come from archive 27 under the
// side's ids (characters 20013 or 20014, cells 20005 or 20006) and the
// shared palette id 20009, which the second side finds taken and keeps.
//
// Bounds: a terrain above 23 is a failed check and stands as 0. Without
// the battle's sprite system, archive 27 or a member that loads, the
// platform has no sprite and every call on it does nothing; what did load
// is unloaded again. Heap 5; main thread.
//
// Sources: battle_platform.cpp.
#include "zul/types.h"

struct BattleSystem;
struct SpriteHandle;

inline constexpr u32 BATTLE_PLATFORM_ARCHIVE = 27;
inline constexpr u32 BATTLE_PLATFORM_TERRAINS = 24;
inline constexpr s32 BATTLE_PLATFORM_PALETTE_ID = 20'009;
// Where the platform's colours also go on the main screen: BG palette 7.
inline constexpr u32 BATTLE_PLATFORM_BG_COLOUR = 112;

struct BattlePlatform {
    SpriteHandle *sprite;
    BattleSystem *battleSystem;
    u8 side;    // 0 player's side, 1 enemy's
    u8 terrain; // 0-23
};

// The archive members of a side's picture for a terrain (0-23) and
// palette variant (0-2).
struct BattlePlatformMembers {
    u32 chars;
    u32 palette;
    u32 cells;
    u32 anims;
};
void BattlePlatform_GetMembers(u32 side, u32 terrain, u32 variant, BattlePlatformMembers *out);

void BattlePlatform_Init(BattlePlatform *platform, BattleSystem *system, u32 side, u32 terrain);
bool BattlePlatform_LoadResources(BattlePlatform *platform);
void BattlePlatform_AddSprite(BattlePlatform *platform);
void BattlePlatform_SetVisible(BattlePlatform *platform, u32 on);
void BattlePlatform_Free(BattlePlatform *platform);

// A side's platform sliding home with a battler on it, shared by the
// trainer and wild creature entries. Another battler's task may move the
// side's shared platform, so its sprite tells where it is (else *x, the
// slide's own count). Battler types 0-3 move it 8 pixels a frame; 4 and 5
// ride their partner's.
inline constexpr s16 BATTLE_PLATFORM_HOME_X[2] = { 64, 192 };
inline constexpr s16 BATTLE_PLATFORM_HOME_Y[2] = { 136, 88 };
s16 BattlePlatform_SlideX(SpriteHandle *sprite, s16 x);
void BattlePlatform_Place(SpriteHandle *sprite, s16 *x, s16 newX, s16 y);
void BattlePlatform_StepSlide(SpriteHandle *sprite, s16 *x, u32 battlerType);
// The side's 4-bit characters as loaded, for the background copy the move
// animations draw on; null (size 0) while the platform has no sprite.
const u8 *BattlePlatform_GetChars(const BattlePlatform *platform, u32 *size);
