#pragma once
// The base PC menu the owner opens at the own base's PC (bank 639 in box
// 2): decorate, deposit, withdraw, the flag records and, from flag rank 3
// on, the radar submenu that switches the radar for a moment to the site
// list (mode 3), the spheres (2) or the traps (4). B closes it and frees
// the field's input; a closing link forces it shut.
//
// Sources: underground_base_pc_menu.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 UNDERGROUND_PC_NO_STATE = 0xFFFFFFFF;

// The field's input is already stopped by the caller.
void Underground_OpenBasePc(FieldSystem *fieldSystem);
u32 UndergroundBasePc_IsOpen();
// The menu's state (0-23), UNDERGROUND_PC_NO_STATE without one.
u32 UndergroundBasePc_GetState();
// The open list's rows: the main menu's 6 from flag rank 3, else 5; the
// goods lists' goods and the cancel row.
u32 UndergroundBasePc_GetMainRowCount();
// The goods list's remembered row (scroll + cursor): the deposit's or the
// withdraw's.
u32 UndergroundBasePc_GetListRow(bool withdraw);
// Carried goods `index` into the PC: 1, or 0 when the PC is full (or there
// is no such goods); nothing changes then.
u32 UndergroundBasePc_DepositGoods(u32 index, FieldSystem *fieldSystem);
// PC goods `index` into the carried goods: 1; -1 when it stands in the
// base; 0 when 40 are carried (or there is no such goods).
s32 UndergroundBasePc_WithdrawGoods(u32 index, FieldSystem *fieldSystem);
