#pragma once
// What an item id is: mail (137-148, one per mail design 0-11), berry
// (149-212, berry index = item - 149), machine (328-427: technique machines
// 0-91, then the 8 hidden machines), the items with a TV topic, and the
// type of the type-boosting hold effects. Ids past 467 are none of these.
//
// Sources: item.cpp, machine_moves.cpp.
#include "zul/types.h"

inline constexpr u32 ITEM_MAIL_FIRST = 137;
inline constexpr u32 ITEM_MAIL_COUNT = 12;
inline constexpr u32 ITEM_BERRY_FIRST = 149;
inline constexpr u32 ITEM_BERRY_COUNT = 64;
inline constexpr u32 ITEM_MACHINE_FIRST = 328;
inline constexpr u32 ITEM_MACHINE_COUNT = 100;
inline constexpr u32 ITEM_HIDDEN_MACHINE_FIRST = 420;

bool Item_IsMail(u32 item);
bool Item_IsBerry(u32 item);
bool Item_HasTvTopic(u32 item);
// Items 137-148 for designs 0-11, else 0.
u32 Item_FromMailDesign(u32 design);
u32 MailDesign_GetItem(u32 design);
// item + 107 for a berry or a later item (its low byte the berry index),
// else -1.
s32 Item_GetBerryIndex(u32 item);
// The type of hold effects 126-141, else 0.
u32 Item_GetTypeForHoldEffect(u32 holdEffect);
// item - 72 for a machine (its low byte the machine index 0-99), else 0.
u32 Item_GetMachineIndex(u32 item);
// The move a machine item teaches, else 0. Technique machines 0-91 are
// found once in the program file "arm9.bin" of the data tree, just before
// the hidden machines' 8 moves; without it they teach 0.
u32 Item_GetTmMove(u32 item);

// The 8 moves of the hidden machines, which cannot be forgotten.
bool Move_IsHmMove(u32 move);
bool Move_IsHiddenMachineMove(u32 move);
bool Move_IsUnforgettable(u32 move);
