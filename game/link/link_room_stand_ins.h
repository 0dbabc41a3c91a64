#pragma once
// Stands in for the wireless link's services the overworld's map changes
// and scripts call that are not built yet; the wireless link (this module,
// game/link) replaces them.
//
// The link room's player table, which the field system keeps while the
// player is in the room. It has its final name and arguments and does the
// least: no table is made (nobody else is in the room).
//
// Sources: link_room_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;

void LinkRoom_New(FieldSystem *fieldSystem);
void LinkRoom_Free(FieldSystem *fieldSystem);

