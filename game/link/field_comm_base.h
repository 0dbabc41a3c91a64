#pragma once
// What the field asks of the underground's link state when a map starts:
// the layout of the base being visited (none outside a base) and the map
// block the base lies in. Until the underground's visits arrive, the
// visit's code (or a test) sets both here; nothing is visited by default.
//
// Sources: field_comm_base.cpp.
#include "zul/types.h"

struct BaseLayout;
struct FieldSystem;

// Null when no base is visited.
const BaseLayout *FieldComm_GetBaseLayout(FieldSystem *fieldSystem);
void FieldComm_SetBaseLayout(const BaseLayout *layout);

// 0 without underground state.
u32 Underground_GetBaseBlockX();
u32 Underground_GetBaseBlockZ();
void Underground_SetBaseBlock(u32 blockX, u32 blockZ);
