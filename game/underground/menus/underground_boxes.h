#pragma once
// The visit's five message boxes by their use: 0 the menus and lists (bank
// 634), 1 link notices (638), 2 the people and their scripts, the base PC
// and records (636, 639, 640), 3 base decoration (637), 4 the lists'
// description line (626, 628, 630). Null without a visit.
//
// Sources: underground_boxes.cpp.
#include "zul/types.h"

struct UndergroundMessageBox;

inline constexpr u32 UNDERGROUND_BANK_GOODS_NAMES = 626;
inline constexpr u32 UNDERGROUND_BANK_ITEM_NAMES = 628;
inline constexpr u32 UNDERGROUND_BANK_TRAP_NAMES = 630;
inline constexpr u32 UNDERGROUND_BANK_MENUS = 634;
inline constexpr u32 UNDERGROUND_BANK_PEOPLE = 636;
inline constexpr u32 UNDERGROUND_BANK_BASE_PC = 639;
inline constexpr u32 UNDERGROUND_BANK_RECORDS = 640;

UndergroundMessageBox *Underground_GetMenuMessageBox();
UndergroundMessageBox *Underground_GetNoticeMessageBox();
UndergroundMessageBox *Underground_GetBaseMessageBox();
UndergroundMessageBox *Underground_GetDecorationMessageBox();
UndergroundMessageBox *Underground_GetListMessageBox();
