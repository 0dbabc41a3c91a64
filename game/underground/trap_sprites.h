#pragma once
// The sprites of a trap game or of the ping display on the main screen:
// one set of chars, palette, cells and animations from archive 50 and up
// to 35 sprites made from it, hidden until placed. Null when a member is
// missing or too short to be one; every call takes null and does nothing,
// so the games and the display run the same without their pictures.
//
// Sources: trap_sprites.cpp.
#include "zul/types.h"

struct TrapSprites;

inline constexpr u32 TRAP_SPRITES_MAX = 35;

TrapSprites *TrapSprites_New(u32 chars, u32 palette, u32 cells, u32 animations, u32 count, u32 heapId);
void TrapSprites_Free(TrapSprites *sprites);
void TrapSprites_Place(TrapSprites *sprites, u32 n, s32 x, s32 y, bool shown);
// Started over only when it changes.
void TrapSprites_SetAnimation(TrapSprites *sprites, u32 n, u32 animation);
// 20.12 on both axes; the sprite becomes affine (doubled in size when asked).
void TrapSprites_SetScale(TrapSprites *sprites, u32 n, s32 scale, bool doubleSize);
void TrapSprites_SetSemiTransparent(TrapSprites *sprites, u32 n);
// The chars of another member in place of the set's (the stage pictures).
void TrapSprites_ReplaceChars(TrapSprites *sprites, u32 member);
void TrapSprites_Update(TrapSprites *sprites);
