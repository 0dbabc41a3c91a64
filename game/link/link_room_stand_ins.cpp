/*
 * Both room functions are empty, so calling them changes nothing.
 */
#include "game/link/link_room_stand_ins.h"

void LinkRoom_New(FieldSystem *) {}

void LinkRoom_Free(FieldSystem *) {}

