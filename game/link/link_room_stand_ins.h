#pragma once
// Stands in for the wireless link's services the overworld's map changes
// and scripts call that are not built yet; the wireless link (this module,
// game/link) replaces them.
//
// The link room's player table, which the field system keeps while the
// player is in the room, and the globe's record of the link players met in
// the session. Each has its final name and arguments and does the least:
// no table is made (nobody else is in the room) and no player is recorded.
//
// Sources: link_room_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;
struct GlobeData;

void LinkRoom_New(FieldSystem *fieldSystem);
void LinkRoom_Free(FieldSystem *fieldSystem);
// Adds each other connected player's two id words to the globe's list of
// met players unless present.
void Comm_RecordMetPlayers(GlobeData *globe);
