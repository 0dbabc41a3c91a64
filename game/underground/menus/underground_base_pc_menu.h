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
// The main menu's rows: 6 from flag rank 3, else 5.
u32 UndergroundBasePc_GetMainRowCount();
