#pragma once
// The daily objects of gimmick kind 10: up to 23 props (models 559-578 by
// object index 0-19) present while their daily event flags (2455 + index)
// are set; their areas block the player's steps, and talking into one runs
// the object's script (21 + index; index 5's script 10100 only when the
// player faces up).
//
// Sources: daily_objects.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 DAILY_OBJECT_ROW_COUNT = 23;
inline constexpr u32 DAILY_OBJECT_FIRST_MODEL = 559;
inline constexpr u16 DAILY_OBJECT_FIRST_SCRIPT = 21;
inline constexpr u16 DAILY_OBJECT_UP_SCRIPT = 10100;

// The work lives in the map context's gimmick slot until the teardown.
void DailyObjectGimmick_Setup(FieldSystem *fieldSystem);
void DailyObjectGimmick_Teardown(FieldSystem *fieldSystem);
int DailyObjectGimmick_IsBlocked(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 height, int *blocked);
// 1 when an object's script was started.
int DailyObjectGimmick_TryInteract(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 direction);
// For tests: props placed by the setup (0 without work).
u32 DailyObjectGimmick_CountPlaced(FieldSystem *fieldSystem);
